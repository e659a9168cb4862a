// ScriptCell, one parsed cell of a sheet, menu, toolbar or tree, with its font, layout and option
// bits and colours, and the parser of cell text.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QFont>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "text/NameTable.h"

class GtexDatabase;

// Colour values of cell records: 0x00BBGGRR for a plain colour, 0x800000nn for the system
// colour with index nn, which the screen and the printer resolve each in their own palette.
inline constexpr uint32_t kSystemColourFlag = 0x80000000u;
inline constexpr uint32_t clWindow = 0x80000005u;
inline constexpr uint32_t clWindowText = 0x80000008u;
inline constexpr uint32_t clGrayText = 0x80000011u;
inline constexpr uint32_t clHighlight = 0x8000000Du;
inline constexpr uint32_t clHighlightText = 0x8000000Eu;
inline constexpr uint32_t clBtnFace = 0x8000000Fu;

inline bool IsSystemColour(uint32_t colour) {
    return (colour & kSystemColourFlag) != 0;
}

/// The colour for drawing: plain colours as they are, system colours from the application
/// palette (or fixed light-theme values where there is no GUI).
QColor ColourToQColor(uint32_t colour);

/// Font of a cell, a sheet title or a menu: the aspects a font specification can change.
/// Height and size are two views of one value, as in the scripts' font model: setting one
/// recomputes the other at 96 pixels per inch. A negative height is the character height
/// without internal leading.
struct ScriptFont {
    enum Style : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
    enum Pitch : uint8_t { fpDefault, fpFixed, fpVariable };

    uint8_t charset = 1;  ///< DEFAULT_CHARSET
    QByteArray faceName;  ///< empty: the platform's default face
    uint32_t colour = clWindowText;
    int32_t height = -11;
    int32_t size = 8;
    uint8_t style = 0;  ///< Style bits
    uint8_t pitch = fpDefault;

    void SetHeight(int32_t pixels);
    void SetSize(int32_t points);

    /// The Qt font for measuring and drawing (charset and colour are not part of it).
    QFont ToQFont() const;

    bool operator==(const ScriptFont&) const = default;
};

/// The @ch0..@ch9 variables of one sheet build, all 0 at creation.
using CellVariables = std::array<int32_t, 10>;

/// Layout bits of a cell record.
enum CellLayout : uint8_t {
    kAlignHMask = 0x03,  ///< 0 left, 1 centre, 2 right
    kAlignVMask = 0x0C,  ///< 0 top, 1 middle, 2 bottom (shifted by 2)
    kAutoWidth = 0x10,
    kAutoHeight = 0x20,
    kMergeLeft = 0x40,
    kBottomRule = 0x80,
};

/// Option bits of a cell record; Flag0..Flag3 are bits 2 to 5.
enum CellOption : uint8_t {
    kSelectable = 0x01,
    kFollowsRow = 0x02,
    kFlag0 = 0x04,
};

/// A parsed cell text: one cell of a sheet, a menu item, a toolbar button or a tree node.
/// Fields left unset by its text are inherited from the template (the basic cell of its sheet,
/// menu or tree); font and popup-menu name stay inherited until the text sets them.
class ScriptCell {
public:
    ScriptCell() = default;
    virtual ~ScriptCell() = default;
    ScriptCell(const ScriptCell&) = delete;
    ScriptCell& operator=(const ScriptCell&) = delete;

    const ScriptCell* templ = nullptr;   ///< not owned
    CellVariables* variables = nullptr;  ///< only attached while the text is parsed
    int32_t category = CT_None;
    int32_t cellLogic = CL_None;
    int32_t index = 0;
    std::optional<QByteArray> argument;
    int32_t imageIndex = -1;
    uint8_t layout = 0;
    uint8_t options = 0;
    uint32_t colour = clWindow;
    std::unique_ptr<ScriptFont> font;
    std::optional<QByteArray> popupMenu;
    std::optional<QByteArray> caption;

    /// The caption, empty when there is none.
    QByteArray Caption() const { return caption.value_or(QByteArray()); }
    /// The own font, else the template's effective font; nullptr at the end of the chain.
    const ScriptFont* EffectiveFont() const;
    /// The own non-empty popup-menu name, else the template's; nothing at the end.
    std::optional<QByteArray> EffectivePopupMenu() const;

    int HorizontalAlignment() const { return layout & kAlignHMask; }
    int VerticalAlignment() const { return (layout & kAlignVMask) >> 2; }
    bool IsSelectable() const { return (options & kSelectable) != 0; }
    bool HasFlag(int n) const { return (options & (kFlag0 << n)) != 0; }
};

/// Parses the first cell of text (up to the first unescaped '|') into record and returns the
/// text after that '|', or nothing when the cell was the last of the text. The record is
/// reset from templ first; with countOnly set nothing else happens (the caller only counts
/// cells). Cell models are read from database. A variable reference with no variables
/// attached ends the program ("Ch No. Error").
std::optional<QByteArrayView> ParseCell(ScriptCell& record, QByteArrayView text,
                                        GtexDatabase& database, CellVariables* variables,
                                        const ScriptCell* templ, bool countOnly = false);

/// Applies flag letters and (properties) left to right; used for blocks and cell models.
void ApplyAttributes(ScriptCell& record, QByteArrayView attributes, GtexDatabase& database);

/// Applies a font specification "charset,face,colour,height,size,style,pitch"; missing,
/// empty and unknown fields leave that aspect of the font unchanged.
void ApplyFont(QByteArrayView specification, ScriptFont& font);

/// Makes destination a full copy of source, owned strings and font included.
void CopyCell(ScriptCell& destination, const ScriptCell& source);

/// Frees the owned strings and the font and inherits everything else from the template.
void ResetCell(ScriptCell& record);
