// Menus and toolbars built from the scripts of the real database, and the states that the
// queries of their cell logics set.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "MainDatabase.h"
#include "base/EventBus.h"
#include "base/Messages.h"
#include "data/CellRequest.h"
#include "text/GtexDatabase.h"
#include "text/GtexTables.h"
#include "text/ScriptCell.h"
#include "ui/ScriptMenu.h"
#include "ui/ScriptToolBar.h"

namespace {

// Builds the list of action texts and writes each separator as "-", so that a whole menu or bar
// can be compared with one QStringList.
QStringList Texts(const QList<QAction*>& actions) {
    QStringList texts;
    for (const QAction* action : actions) {
        // A separator shows a plain line: a text would be drawn beside it.
        EXPECT_TRUE(!action->isSeparator() || action->text().isEmpty());
        // A separator's own text is never used here: the check just above requires that text to be
        // empty.
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return texts;
}

TEST(MenuTest, TheMainMenuHasTheScriptsStructureAndShortcuts) {
    QMenuBar bar;
    // The menu bar gets the top-level items of the "GI_Menu_Main" script, and Build() must run
    // before any item or shortcut can be looked up.
    ScriptMenu menu(nullptr, &bar, MainDatabase(), "GI_Menu_Main", nullptr);
    menu.Build();
    EXPECT_EQ(Texts(bar.actions()),
              QStringList({"&File", "&Edit", "&View", "COM &Port", "&Clone", "&Model", "&Help"}));
    QMenu* file = bar.actions().at(0)->menu();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Texts(file->actions()), QStringList({"&New", "&Open...", "&Save", "Save &As...", "-",
                                                   "&Print", "-", "Recent File", "Recent File",
                                                   "Recent File", "Recent File", "-", "E&xit"}));
    // Index 5 of the File menu is "&Print" (New 0, Open 1, Save 2, Save As 3, separator 4), so its
    // menu must be the sub-menu listed next.
    QMenu* print = file->actions().at(5)->menu();
    ASSERT_NE(print, nullptr) << "a deeper line makes a sub-menu";
    EXPECT_EQ(Texts(print->actions()), QStringList({"&Current Sheet...", "&All..."}));

    struct Shortcut {
        int32_t logic;
        const char* keys;
    };
    const Shortcut shortcuts[] = {
        {CL_Menu_File_New, "Ctrl+N"},  {CL_Menu_File_Open, "Ctrl+O"}, {CL_Menu_File_Save, "Ctrl+S"},
        {CL_Menu_File_Exit, "Alt+F4"}, {CL_Menu_Clone_Adj, "F12"},    {CL_Help_Contents, "F1"},
        {CL_Menu_File_SaveAs, ""},     {CL_Menu_Edit_Undo, "Ctrl+Z"},
    };
    for (const Shortcut& s : shortcuts) {
        // The key text tells which entry failed, since the loop checks every entry with the same
        // assertions.
        SCOPED_TRACE(s.keys);
        QAction* item = menu.FindItemByLogic(s.logic);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->shortcut(), QKeySequence(QString::fromLatin1(s.keys)));
    }
    // Redo is checked with shortcuts(), not shortcut(), because it carries two key sequences and
    // shortcut() would show only the first.
    QAction* redo = menu.FindItemByLogic(CL_Menu_Edit_Redo);
    ASSERT_NE(redo, nullptr);
    EXPECT_EQ(redo->shortcuts(),
              QList<QKeySequence>({QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}))
        << "\"; \" separates further shortcuts";
    const ScriptCell* size150 = menu.CellOf(menu.FindItemByLogic(CL_Menu_View_FontSize));
    ASSERT_NE(size150, nullptr);
    // CellOf maps the action back to the script cell that made it, so this checks that
    // FindItemByLogic returns the first of the Font Size items, not a later one.
    EXPECT_EQ(size150->index, 60) << "the first Font Size item";
}

TEST(MenuTest, QueryStatesHideDisableCheckAndRename) {
    QMenuBar bar;
    ScriptMenu menu(nullptr, &bar, MainDatabase(), "GI_Menu_Main", nullptr);
    uint8_t answer = 0;
    // Answers the way the dispatcher does: the state bits and a new caption in the request.
    menu.SetRunner([&answer](CellRequest& request, bool) {
        if (request.cell->cellLogic == CL_Menu_File_Save) {
            request.itemState = answer;
            // The new caption is used only when the caption bit is set: with any other bits the
            // item must keep "&Save".
            if (answer & kItemCaption) {
                request.text = QByteArray("&Store");
            }
        }
    });
    menu.Build();
    QAction* save = menu.FindItemByLogic(CL_Menu_File_Save);
    struct Case {
        const char* what;
        uint8_t bits;
        bool visible, enabled, checked;
        const char* text;
    };
    const Case cases[] = {
        {"bit 3 hides (Qt disables hidden actions)", 0x08, false, false, false, "&Save"},
        {"no bit shows it again", 0x00, true, true, false, "&Save"},
        {"bit 4 disables", 0x10, true, false, false, "&Save"},
        {"bit 2 checks", 0x04, true, true, true, "&Save"},
        {"bit 5 renames", 0x20, true, true, false, "&Store"},
    };
    // The cases run in order on the same action, so each one also checks that the state set by the
    // case before it is undone, for example that a hidden item shows again once bit 3 is cleared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answer = c.bits;
        // RefreshState runs the queries again through the runner, and the action's visible,
        // enabled, checked and text values are read only after that.
        menu.RefreshState();
        EXPECT_EQ(save->isVisible(), c.visible);
        EXPECT_EQ(save->isEnabled(), c.enabled);
        EXPECT_EQ(save->isChecked(), c.checked);
        EXPECT_EQ(save->text(), QString::fromLatin1(c.text));
    }
}

TEST(MenuTest, APopupMenuIsMirroredUnderTheEditItem) {
    EventBus events;
    // The bus must be installed before the builders exist, because the mirror and clear requests
    // below reach the main menu only through it.
    EventBus::SetInstance(&events);
    {
        QMenuBar main;
        ScriptMenu mainBuilder(nullptr, &main, MainDatabase(), "GI_Menu_Main", nullptr);
        mainBuilder.Build();
        QAction* edit = mainBuilder.FindItemByLogic(CL_Menu_Edit_Top);
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(edit->menu(), nullptr);
        const QStringList own({"&Undo", "&Redo", "-"});
        EXPECT_EQ(Texts(edit->menu()->actions()), own);

        QMenu popup;
        std::vector<int32_t> clicked;
        ScriptMenu popupBuilder(
            nullptr, &popup, MainDatabase(), "GI_PMenu_UpDn", nullptr,
            [&clicked](const ScriptCell& cell) { clicked.push_back(cell.cellLogic); });
        popupBuilder.Build();
        EXPECT_EQ(Texts(popup.actions()), QStringList({"Edit...", "-", "Up", "Down", "-", "Help"}));
        // The request names the popup's builder (passed as an integer), the logic of the menu item
        // that receives the copy, and the popup script to mirror.
        events.Send(kMsgMirrorPopup, reinterpret_cast<intptr_t>(&popupBuilder), CL_Menu_Edit_Top,
                    "GI_PMenu_UpDn");
        EXPECT_EQ(Texts(edit->menu()->actions()),
                  own + QStringList({"Edit...", "-", "Up", "Down", "-", "Help"}));
        // Index 5 is "Up": the Edit menu's own three items come first, then "Edit...", the
        // separator and "Up".
        QAction* up = edit->menu()->actions().at(5);
        edit->menu()->actions().at(5)->trigger();
        EXPECT_EQ(clicked, std::vector<int32_t>{CL_PMenu_CarryUp}) << "clicks go to the popup";
        // The mirrored item shows Ctrl+Up, but the key stays with the sheet's own popup item.
        EXPECT_EQ(up->shortcut(), QKeySequence("Ctrl+Up"));
        // With Qt::WidgetShortcut the key fires only while the action's own widget has focus, so
        // the copied item can show Ctrl+Up without taking that key from the sheet.
        EXPECT_EQ(up->shortcutContext(), Qt::WidgetShortcut);
        events.Send(kMsgClearMirror, CL_Menu_Edit_Top);
        EXPECT_EQ(Texts(edit->menu()->actions()), own) << "Undo and Redo stay";
    }
    EventBus::SetInstance(nullptr);
}

TEST(ToolBarTest, TwoDashLinesGiveTwoEightPixelSeparators) {
    // The two null pointers are passed straight to the constructor, and Build() must run before
    // any button, cell or action is queried.
    ScriptToolBar toolbar(nullptr, MainDatabase(), "GI_ToolBar_Main", nullptr, nullptr);
    toolbar.Build();
    // At least nine buttons are needed so that indices 7 and 8, checked below, exist.
    ASSERT_GE(toolbar.ButtonCount(), 9);
    EXPECT_EQ(toolbar.Cell(0).Caption(), "New");
    EXPECT_EQ(toolbar.Cell(0).cellLogic, CL_Menu_File_New);
    EXPECT_EQ(toolbar.Action(4)->toolTip(), "Clone Read");
    // Cells 7 and 8 come from two "-" lines next to each other, and each one must become its own
    // separator widget of kSeparatorWidth, not be merged into one.
    for (int n : {7, 8}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(toolbar.Cell(n).Caption(), "-");
        ASSERT_NE(toolbar.ButtonWidget(n), nullptr);
        EXPECT_EQ(toolbar.ButtonWidget(n)->width(), ScriptToolBar::kSeparatorWidth);
    }
    EXPECT_EQ(toolbar.RowCount(), 1);
}

}  // namespace
