// The view commands: font size, toolbar, model, the sheets of the tree and the help contents.
#include "core/AppController.h"
#include "core/AppSettings.h"
#include "core/CommandTable.h"
#include "text/NameTable.h"
#include "text/ScriptCell.h"

void AppController::AddViewCommands() {
    commands_.Add(
        CL_Menu_View_FontSize,
        [this](CellRequest& r) {
            settings_.fontPercentage = r.index;
            CloseSheet();
        },
        [this](CellRequest& r) {
            CommandTable::CheckedWhen(r, r.index == settings_.fontPercentage);
        });
    commands_.Add(
        CL_Menu_View_ToolBar,
        [this](CellRequest&) {
            settings_.toolbarVisible = !settings_.toolbarVisible;
            if (MainWindowView* window = Window()) {
                window->SetToolBarVisible(settings_.toolbarVisible);
            }
        },
        [this](CellRequest& r) { CommandTable::CheckedWhen(r, settings_.toolbarVisible); });
    commands_.Add(
        CL_Model, [this](CellRequest& r) { ChangeModel(r.index, true); },
        [this](CellRequest& r) { CommandTable::CheckedWhen(r, r.index == settings_.modelIndex); });
    // The Edit menu mirrors the shown sheet's popup menu; it has no command of its own.
    commands_.Add(CL_Menu_Edit_Top, {});
    // A tree node opens its sheet.
    commands_.Add(CallSheet, [this](CellRequest& r) {
        MainWindowView* window = Window();
        if (window != nullptr && r.cell != nullptr && r.cell->argument) {
            window->OpenSheet(*r.cell->argument);
        }
    });
    commands_.Add(CL_Help_Contents, [this](CellRequest&) {
        if (MainWindowView* window = Window()) {
            window->ShowHelp(QByteArray());
        }
    });
}
