// The maintenance commands: the compare window and the two corrections of the working image
// (bound to no menu), and the trace and EEPROM windows (in the Help menu while Maker Reserved
// mode is on).
#include "base/Messages.h"
#include "core/AppController.h"
#include "core/AppSettings.h"
#include "core/CommandTable.h"
#include "data/ImagePrep.h"
#include "text/NameTable.h"

void AppController::AddMaintenanceCommands() {
    commands_.Add(CL_Menu_Debug_Compare,
                  [this](CellRequest&) { Bus().Send(kMsgOpenCompareWindow); });
    commands_.Add(CL_Menu_Debug_CorrectComp, [this](CellRequest&) {
        PrepareForOutput(WorkingImage, DefaultImage, settings_.modelIndex,
                         settings_.destinationCode, &gatewayMarks_);
        Bus().Post(kMsgOpenCompareWindow);
        Bus().Post(kMsgRepaintLogic);
    });
    commands_.Add(CL_Menu_Debug_CautionCorrectComp, [this](CellRequest&) {
        PrepareForTransmit(WorkingImage, DefaultImage, Context());
        Bus().Post(kMsgOpenCompareWindow);
        Bus().Post(kMsgRepaintLogic);
    });
    // The trace and EEPROM windows are for the maker's maintenance work: their menu items (and
    // so their shortcuts) exist only while Maker Reserved mode is on.
    const auto makerOnly = [this](CellRequest& r) {
        if (!MakerReservedMode()) {
            r.itemState |= kItemHidden | kItemDisabled;
        }
    };
    commands_.Add(
        CL_Menu_Debug_Window, [this](CellRequest&) { Bus().Post(kMsgOpenTraceWindow); }, makerOnly);
    commands_.Add(
        CL_Menu_Debug_EeWindow, [this](CellRequest&) { Bus().Post(kMsgOpenEepromWindow); },
        makerOnly);
}
