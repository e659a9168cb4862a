// CellDispatcher, where every cell request of a sheet meets the transceiver's data, and the
// result of the setting checks (the sheets with errors and with warnings).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <cstdint>

#include "data/CellColours.h"
#include "data/CellRequest.h"
#include "data/ChannelRecord.h"
#include "data/Converters.h"
#include "data/ListCodec.h"

class DispatchContext;

/// What the setting checks found: the call strings of the sheets with an error, and of those
/// with a warning but no error, in the check list's order.
struct CheckListResult {
    QList<QByteArray> errorSheets;
    QList<QByteArray> warningSheets;
    int Errors() const { return static_cast<int>(errorSheets.size()); }
    int Warnings() const { return static_cast<int>(warningSheets.size()); }
};

/// The cell-logic dispatcher: the one place where a cell of a sheet meets the transceiver's
/// data. Every paint, key, dialog answer and popup command of a cell comes here as a
/// CellRequest; the dispatcher decodes the addressed record of the working image afresh,
/// runs the cell logic's handler with its converter, writes a change straight back and
/// reports text, marks and what must be repainted. It keeps no state between requests.
class CellDispatcher {
public:
    explicit CellDispatcher(DispatchContext& context);
    CellDispatcher(const CellDispatcher&) = delete;
    CellDispatcher& operator=(const CellDispatcher&) = delete;

    /// Handles one request. notify allows the refresh callback. Returns the converter's out
    /// byte: 0 nothing special, 1 a dialog was opened, 2 inline editing was started. The
    /// popup or editor has already been asked for through request.grid; the result only
    /// tells the grid what happened (a dialog clears the multi-selection).
    int Dispatch(CellRequest& request, bool notify);

    /// Runs every line of the check list (GI_WarningCheckList) through the dispatcher.
    CheckListResult RunCheckList();

private:
    // Per-request state while a handler runs.
    struct Work {
        CellRequest& request;
        ChannelRecord record;
        int32_t refreshBits = kRefreshSameCell;
    };

    bool RedirectEmptyRecord(Work& work);
    void RunHandler(Work& work);
    bool RunChannelHandler(Work& work);
    bool RunMiscHandler(Work& work);

    // The channel columns: a table of descriptors, the editors they name and the handlers of
    // the columns that are special.
    struct ChannelColumn;
    static const ChannelColumn kChannelColumns[];
    void Selection(Work& work, QByteArrayView list, uint8_t& field);
    void ListEntry(Work& work, QByteArrayView list, uint8_t& field, ListMatch match);
    void HexByte(Work& work, uint8_t& field);
    void CallSignPick(Work& work, QByteArrayView list, uint8_t& field, CallSignList callSigns);
    void Frequency(Work& work);
    void Offset(Work& work);
    void DigitalCode(Work& work);
    void ScrambleCode(Work& work);
    void PagerPick(Work& work);
    void NameMode(Work& work);
    void Name(Work& work);
    void Store(Work& work);
    void Dim(Work& work, bool dimmed);
    void Pillar(Work& work, int percent);
    void CheckRecords(Work& work, int32_t first, int32_t last);

    DispatchContext& context_;
};
