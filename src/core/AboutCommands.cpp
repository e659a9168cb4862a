// The About command: the product text in a box whose key buffer is one of the two entrances to
// Maker Reserved mode (the command line is the other).
#include "core/AboutBox.h"
#include "core/AppController.h"
#include "core/CommandTable.h"
#include "text/GtexDatabase.h"
#include "text/GtexTables.h"
#include "text/NameTable.h"

void AppController::AddAboutCommands() {
    commands_.Add(CL_Help_About, [this](CellRequest&) { ShowAbout(); });
}

void AppController::ShowAbout() {
    MainWindowView* window = Window();
    if (window == nullptr) {
        return;
    }
    AboutBoxContent content;
    content.caption = QString::fromLatin1(MainGtex().GetFirstLine("GI_App_About_Caption"));
    content.label = QString::fromLatin1(MainGtex().GetText("GI_App_About_Label_Reg"));
    content.button = QString::fromLatin1(MainGtex().GetFirstLine("GI_App_About_Button"));
    content.accessWord = QByteArray(MainGtexAccessWord());
    // Without the digital unit the word is ignored silently, as on the command line.
    content.accessWordTyped = [this] {
        if (MakerModeAvailable()) {
            EnterMakerReserved();
        }
    };
    window->ShowAbout(content);
}
