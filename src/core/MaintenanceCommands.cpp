/*
 * Registers the maintenance commands in the command table. Each handler reaches the document and
 * the dispatch target through host_ and asks for windows through bus messages. The two correction
 * commands first rework the working image against the default image, and only then request the
 * compare window and a repaint. The trace and EEPROM entries share one state callback that hides
 * and disables them unless Maker Reserved mode is on.
 */
#include "core/MaintenanceCommands.h"

#include "base/Messages.h"
#include "core/AppControllerBase.h"
#include "core/CommandHost.h"
#include "core/CommandTable.h"
#include "data/DispatchContext.h"
#include "data/ImagePrep.h"
#include "text/NameTable.h"

void MaintenanceCommands::AddTo(CommandTable& commands) {
    commands.Add(CL_Menu_Debug_Compare,
                 [this](CellRequest&) { host_.Document().Bus().Send(kMsgOpenCompareWindow); });
    commands.Add(CL_Menu_Debug_CorrectComp, [this](CellRequest&) {
        AppControllerBase& document = host_.Document();
        DispatchContext& target = host_.DispatchTarget();
        const TransceiverSetup setup = target.Setup();
        // Works from the model index and destination code of the setup copied above and from the
        // target's gateways; the compare window and repaint are requested only after the image is
        // prepared.
        PrepareForOutput(document.WorkingImage, document.DefaultImage, setup.modelIndex,
                         setup.destinationCode, &target.Gateways());
        document.Bus().Post(kMsgOpenCompareWindow);
        document.Bus().Post(kMsgRepaintLogic);
    });
    commands.Add(CL_Menu_Debug_CautionCorrectComp, [this](CellRequest&) {
        AppControllerBase& document = host_.Document();
        PrepareForTransmit(document.WorkingImage, document.DefaultImage,
                           host_.DispatchTarget().Setup().Checks());
        document.Bus().Post(kMsgOpenCompareWindow);
        document.Bus().Post(kMsgRepaintLogic);
    });
    // The trace and EEPROM windows are for the maker's maintenance work: their menu items (and
    // so their shortcuts) exist only while Maker Reserved mode is on.
    const auto makerOnly = [this](CellRequest& r) {
        // Only adds flags and never clears them, so with the mode on the item keeps whatever state
        // the table already gave it.
        if (!host_.MakerReservedMode()) {
            r.itemState |= kItemHidden | kItemDisabled;
        }
    };
    commands.Add(
        CL_Menu_Debug_Window,
        [this](CellRequest&) { host_.Document().Bus().Post(kMsgOpenTraceWindow); }, makerOnly);
    commands.Add(
        CL_Menu_Debug_EeWindow,
        [this](CellRequest&) { host_.Document().Bus().Post(kMsgOpenEepromWindow); }, makerOnly);
}
