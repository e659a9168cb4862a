// The maintenance commands, bound to no menu of the main script: the compare window, the two
// corrections of the working image, and the trace and EEPROM windows.
#include "base/Messages.h"
#include "core/CommandTable.h"
#include "core/indEnviron.h"
#include "core/indMain.h"
#include "data/ImagePrep.h"
#include "text/NameTable.h"

void indMain::AddMaintenanceCommands() {
    commands_.Add(CL_Menu_Debug_Compare,
                  [this](CellRequest&) { Bus().Send(kMsgOpenCompareWindow); });
    commands_.Add(CL_Menu_Debug_CorrectComp, [this](CellRequest&) {
        PrepareForOutput(WorkingImage, DefaultImage, environ_.modelIndex, environ_.destinationCode,
                         &gatewayMarks_);
        Bus().Post(kMsgOpenCompareWindow);
        Bus().Post(kMsgRepaintLogic);
    });
    commands_.Add(CL_Menu_Debug_CautionCorrectComp, [this](CellRequest&) {
        PrepareForTransmit(WorkingImage, DefaultImage, Context());
        Bus().Post(kMsgOpenCompareWindow);
        Bus().Post(kMsgRepaintLogic);
    });
    commands_.Add(CL_Menu_Debug_Window, [this](CellRequest&) { Bus().Post(kMsgOpenTraceWindow); });
    commands_.Add(CL_Menu_Debug_EeWindow,
                  [this](CellRequest&) { Bus().Post(kMsgOpenEepromWindow); });
}
