/*
 * Registers Help > About in the command table and, when a window exists, fills the About box from
 * the main text database before handing it to the window. The box's callback asks the host again
 * at the moment the word is typed. It enters Maker Reserved mode only when the host allows it.
 */
#include "core/AboutCommands.h"

#include "core/AboutBox.h"
#include "core/AppControllerBase.h"
#include "core/CommandHost.h"
#include "core/CommandTable.h"
#include "text/GtexDatabase.h"
#include "text/GtexTables.h"
#include "text/NameTable.h"

void AboutCommand::AddTo(CommandTable& commands) {
    // The request is not read; running the command only calls ShowAbout.
    commands.Add(CL_Help_About, [this](CellRequest&) { ShowAbout(); });
}

void AboutCommand::ShowAbout() {
    AppControllerBase& document = host_.Document();
    MainWindowView* window = document.Window();
    if (window == nullptr) {
        return;
    }
    GtexDatabase& database = document.MainGtex();
    AboutBoxContent content;
    content.caption = QString::fromLatin1(database.GetFirstLine("GI_App_About_Caption"));
    content.label = QString::fromLatin1(database.GetText("GI_App_About_Label_Reg"));
    content.button = QString::fromLatin1(database.GetFirstLine("GI_App_About_Button"));
    // Copied into the content, so the box's key buffer does not depend on the table after this
    // returns.
    content.accessWord = QByteArray(MainGtexAccessWord());
    // Without the digital unit the word is ignored silently, as on the command line.
    content.accessWordTyped = [this] {
        if (host_.MakerModeAvailable()) {
            host_.Document().EnterMakerReserved();
        }
    };
    window->ShowAbout(content);
}
