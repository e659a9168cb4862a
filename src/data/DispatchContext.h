// DispatchContext, what the cell-logic dispatcher needs of the application, with the channel
// list command and context help interfaces it reaches through it.
#pragma once

#include <cstdint>

#include "data/ImagePrep.h"
#include "data/RadioInformation.h"
#include "data/SettingChecks.h"
#include "data/TransceiverNames.h"
#include "text/SheetEnvironment.h"

class EepromImage;
class ScriptCell;
class ValueTextCache;
class GtexDatabase;
struct CellRequest;
struct ChannelRecord;

/// The popup commands Copy to Insert over whole channel lines (the channel clipboard).
class ChannelListEditor {
public:
    virtual ~ChannelListEditor() = default;
    /// Runs command (CL_PMenu_Copy .. CL_PMenu_Insert) for the clicked line `record` inside
    /// the block blockFirst..blockLast; the request carries the selected range and takes the
    /// new caret line (index with move = 1).
    virtual void RunCommand(int32_t command, CellRequest& request, const ChannelRecord& record,
                            int32_t blockFirst, int32_t blockLast) = 0;
};

/// The popup commands over many channel lines at once: Fill Down, Fill Series, Sort Lines,
/// Compact, Find and Find Next (IsChannelBulkCommand).
class ChannelBulkEditor {
public:
    virtual ~ChannelBulkEditor() = default;
    /// Runs command for the cursor's cell (request.logic and request.index, of category
    /// request.category); the request carries the selected range and takes the new caret line.
    virtual void RunBulkCommand(int32_t command, CellRequest& request) = 0;
};

/// Opens the help at the topic of a cell logic.
class ContextHelp {
public:
    virtual ~ContextHelp() = default;
    /// scanEdge: the cell belongs to a scan-edge channel, whose columns have topics of their own.
    virtual void ShowCellHelp(int32_t cellLogic, bool scanEdge) = 0;
};

/// What the cell-logic dispatcher needs of the application controller: the document's images,
/// the configured transceiver, the text database with its value-text cache, and the controller
/// operations that follow every edit. The controller implements it; tests fill it in code.
class DispatchContext {
public:
    virtual ~DispatchContext() = default;

    virtual EepromImage& WorkingImage() = 0;
    virtual const EepromImage& DefaultImage() const = 0;
    /// The snapshot the EEPROM debug window compares the working image with; none where
    /// there is no such snapshot (the bytes then show no difference marks).
    virtual const EepromImage* CompareImage() const { return nullptr; }
    virtual TransceiverSetup Setup() const = 0;
    virtual GtexDatabase& Database() = 0;
    virtual ValueTextCache& ValueTexts() = 0;
    /// The information block of the last information read (all zero before the first one).
    virtual RadioInformation LastInformation() const = 0;
    /// The repeater call signs' gateway marks, kept beside the working image.
    virtual GatewayMarks& Gateways() = 0;
    /// Posts a numbered message on the application's event manager; nothing happens where
    /// there is none.
    virtual void Post(uint8_t type) = 0;

    /// Restarts the 250 ms settle timer of the warning re-check.
    virtual void RestartSettleTimer() = 0;
    /// Compares WorkingImage with the saved snapshot and updates the modified flag.
    virtual void TestModified() = 0;
    /// A user action (a key, an entry, an answer or a command) starts; nested actions join
    /// the outermost one. Whatever it changes in the document becomes one undo step at the
    /// matching EndUserAction. A context without a history does nothing.
    virtual void BeginUserAction() {}
    virtual void EndUserAction() {}

    /// The channel clipboard's editor; nullptr while there is none (the commands do nothing).
    virtual ChannelListEditor* ListEditor() = 0;
    /// The editor of many channel lines at once; nullptr where there is none.
    virtual ChannelBulkEditor* BulkEditor() { return nullptr; }
    /// The context-help opener; nullptr while there is none.
    virtual ContextHelp* Help() = 0;

    /// Runs a command of the application (the CL_Menu_, CL_Model and CL_Help_ cell logics, and
    /// %CallSheet, which opens the sheet its argument names):
    /// with kKeyEnter the command itself, with kKeyNone the query that answers the item's
    /// request.itemState (and, with kItemCaption, its caption in request.text). Returns true
    /// when the command is known here; a context without commands knows none.
    virtual bool RunCommand(CellRequest&) { return false; }

    /// True when the cell's text differs from the image the document is being compared with
    /// (the grid marks it); a context without a comparison marks nothing.
    virtual bool ShowsChange(const ScriptCell&) const { return false; }
};

/// A context for work away from the application controller (an import's private copy, the
/// command-line tool, tests): posts go nowhere, and there is no settle timer, modified flag,
/// channel clipboard or help.
class DetachedDispatchContext : public DispatchContext {
public:
    void Post(uint8_t) override {}
    void RestartSettleTimer() override {}
    void TestModified() override {}
    ChannelListEditor* ListEditor() override { return nullptr; }
    ContextHelp* Help() override { return nullptr; }
};
