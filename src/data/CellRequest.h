// CellRequest, what the grid, menus and dialogs hand the cell-logic dispatcher, with its keys,
// marks and states, and the canvas and editor interfaces the dispatcher calls back.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QRect>
#include <cstdint>
#include <functional>
#include <span>

#include "data/RefreshBits.h"

class ScriptCell;
struct CellRequest;

// What the grid, the menus and the dialogs hand to the cell-logic dispatcher for every paint,
// key, dialog answer and command, and what they get back. The grid and the dispatcher meet
// only here: the dispatcher never holds a widget, it asks the two small interfaces below.

/// Where a cell is being painted. The grid implements it with QPainter, the printer with its
/// own canvas; cell logics only dim the text or fill pillar cells.
class CellCanvas {
public:
    virtual ~CellCanvas() = default;
    /// Fills rect with a colour (0x00BBGGRR).
    virtual void FillRect(const QRect& rect, uint32_t colour) = 0;
    /// The colour the cell's text is drawn in (0x00BBGGRR).
    virtual void SetTextColour(uint32_t colour) = 0;
    /// Fills a polygon (cell coordinates of the canvas) in the colour the cell's text is
    /// drawn in, so that a drawn mark such as a tick follows the selection colours. Canvases
    /// that only collect texts ignore it.
    virtual void FillTextPolygon(std::span<const QPoint> /*points*/) {}
};

/// A bit-set value travels to and from the bit-set editor shifted so that its first flag is
/// bit kBitSetTopBit - 1: the editor's check cell i shows bit kBitSetTopBit - i.
constexpr int kBitSetTopBit = 26;

/// What a cell logic asks of the grid that shows the cell: the selection popup and the
/// in-place editor. Requests without a grid (printing, export) never reach these.
class CellEditorHost {
public:
    virtual ~CellEditorHost() = default;
    /// Opens the selection popup on the selection sheet listSheet, with its cursor on the
    /// list cell of listLogic and currentValue. Choosing a cell later dispatches a copy of
    /// context with the chosen cell's request as answer, kCommitAnswer and kKeyNone.
    virtual void OpenSelection(const CellRequest& context, QByteArrayView listSheet,
                               int32_t listLogic, int32_t currentValue) = 0;
    /// Opens the in-place editor on the cell with request.text, selStart and selLength.
    /// Closing it with a commit dispatches kKeyEnter with the typed text and kCommitEntry.
    virtual void StartInlineEdit(const CellRequest& request) = 0;
    /// Opens the bit-set editor for the flags first..last of a value aligned so that its
    /// first flag is bit kBitSetTopBit - 1, with a BitSetLabel heading each flag and a set flag
    /// drawn as markStyle (BitSetMarkStyle). OK dispatches the aligned value in decimal as a
    /// commit-1 entry.
    virtual void OpenBitSet(const CellRequest& context, int32_t alignedValue, int32_t first,
                            int32_t last, int32_t labelType, int32_t markStyle) = 0;
    /// Puts the texts the sheet shows for the lines of records first..last on the system
    /// clipboard, tab-separated, the heading line first (a channel Copy).
    virtual void CopyLinesToClipboard(int32_t /*first*/, int32_t /*last*/) {}
};

/// What heads each flag k (first..last) of the bit-set editor.
enum BitSetLabel : int32_t {
    kBitSetLabelHex = 1,        ///< k in hexadecimal
    kBitSetLabelDigit = 2,      ///< k in decimal, 10 shown as 0
    kBitSetLabelLetter = 3,     ///< 'A' for 1, 'B' for 2, ...
    kBitSetLabelSentence = 4,   ///< kGpsSentenceNames; at most three may be set
    kBitSetLabelBitNumber = 5,  ///< "B" and last - k: B7 down to B0
};

/// How the bit-set editor shows a set flag.
enum BitSetMarkStyle : int32_t {
    kBitSetMarkLetter = 0,  ///< the letter "o"
    kBitSetMarkTick = 1,    ///< a drawn tick
};

/// Keys of a request; printable characters are their own codes.
enum CellKey : int32_t {
    kKeyNone = 0,  ///< paint or text only
    kKeyBackspace = 8,
    kKeyEnter = 13,
    kKeySpace = 32,
    kKeyExecute = 256,  ///< treated as Enter
};

/// Commit states of a request.
enum CellCommit : uint8_t {
    kCommitNone = 0,
    kCommitEntry = 1,   ///< editText is a finished entry
    kCommitAnswer = 2,  ///< answer is a confirmed selection
};

/// What a converter (and so the dispatcher) reports besides the text.
enum CellOut : uint8_t {
    kOutNone = 0,
    kOutDialog = 1,      ///< a dialog was opened
    kOutInlineEdit = 2,  ///< inline editing started with text, selStart and selLength
};

/// Mark bits of a request. Bits 0-1 may name where the grid draws a warning or error mark;
/// without one the cell's alignment decides (left side for right-aligned text, else after the
/// text).
enum CellMark : uint8_t {
    kMarkLeftSide = 0x01,
    kMarkRightSide = 0x02,
    kMarkAfterText = 0x03,
    kMarkPositionMask = 0x03,
    kMarkWarning = 0x04,
    kMarkError = 0x08,
    kMarkChanged = 0x10,  ///< the text differs from the image the document is compared with
};

/// State bits of a menu item or toolbar button, answered by the query of its command (kKeyNone).
/// They are the cell's option bits 2 to 5, so that a builder can copy them into the item's cell.
enum CellItemState : uint8_t {
    kItemChecked = 0x04,    ///< check mark, or a pressed toolbar button
    kItemHidden = 0x08,     ///< the menu item is not shown
    kItemDisabled = 0x10,   ///< the item cannot be chosen
    kItemCaption = 0x20,    ///< the item's caption becomes request.text
    kItemStateMask = 0x3C,  ///< all of the above: the option bits a query sets
};

/// One request to the cell-logic dispatcher.
struct CellRequest {
    // --- in ---
    const CellRequest* answer = nullptr;  ///< the chosen list cell when a selection returns
    CellEditorHost* grid = nullptr;       ///< none when only the text is wanted
    const ScriptCell* cell = nullptr;     ///< the cell: category, cell logic, index, caption
    CellCanvas* canvas = nullptr;         ///< present while painting
    QRect rect;                           ///< the cell's rectangle on canvas
    int32_t key = kKeyNone;
    int32_t command = 0;  ///< a CL_PMenu_ code, or 0
    QByteArray editText;  ///< the typed text, with kCommitEntry
    uint8_t commit = kCommitNone;
    // Multi-line selection of channel sheets: the first and last selected record.
    bool rangeActive = false;
    int32_t rangeFirst = 0;
    int32_t rangeLast = 0;
    /// Called at the end of a dispatch with the refresh bits when repainting is needed.
    std::function<void(const CellRequest& request, int32_t refreshBits)> refresh;

    // --- out ---
    QByteArray text;
    int32_t selStart = 0;
    int32_t selLength = 0;
    uint8_t marks = 0;
    uint8_t out = kOutNone;  ///< CellOut of the converter that handled the request
    uint8_t itemState = 0;   ///< CellItemState of a command's query; cleared on every dispatch
    int32_t move = 0;        ///< 1: move the caret to logic/index and replay replayKey there
    int32_t replayKey = 0;
    int32_t category = 0;
    int32_t logic = 0;
    int32_t index = 0;
    /// With inline editing: the most characters the cell stores (0: the editor's own limit),
    /// and whether the cell keeps letters in upper case, so that the editor shows them so.
    int32_t editLimit = 0;
    bool editUpperCase = false;
    /// Why a finished entry was refused (the value stays as it was); empty when it was taken.
    QByteArray refusal;
};
