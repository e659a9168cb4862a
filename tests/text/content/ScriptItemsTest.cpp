// The menu, toolbar, tree, popup and check-list scripts read item by item as their builders
// read them: level, caption, binding, index, shortcut, image and flags of every item.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ContentTestSupport.h"
#include "text/NameTable.h"
#include "text/ScriptCell.h"

namespace {

// One parsed script item. Trailing members have defaults, so expected lists may omit the image and
// flags: image -1 and flags 0.
struct ScriptItem {
    int level;
    std::string caption;
    int logic;
    int index;
    std::string argument;  // shortcut text, or the sheet call of tree nodes and checks
    int image = -1;
    int flags = 0;  // option bits 2..5 as Flag0..Flag3 = 1, 2, 4, 8
};

// The items of a script: each body line parsed with the basic cell as template. Indented
// bodies put the level before the '+'; toolbar and check-list lines have none.
class ScriptReader {
public:
    // Without basicKey, the template is stem_BasicCell and the items are stem_Body. With basicKey,
    // the template comes from that key and the items from the stem key itself:
    // ("GI_Tree_Branch_CallSign", "GI_Tree_Main_BasicCell") parses the main tree's basic cell and
    // reads the branch entry's lines.
    explicit ScriptReader(const char* stem, const char* basicKey = nullptr) {
        const QByteArray s(stem);
        const QByteArray basic = basicKey ? QByteArray(basicKey) : s + "_BasicCell";
        // The basic cell is parsed with no template, so it holds only its own settings.
        ParseCell(basic_, db_.Reader().GetFirstLine(basic), db_.Reader(), nullptr, nullptr);
        lines_ = db_.Body(basicKey ? s : s + "_Body");
    }

    // For indented scripts the level is the position of '+': a line "  +..." is level 2. Without
    // indentation plus is -1, so the whole line is parsed and the level is clamped to 0.
    std::vector<ScriptItem> Items(bool indented) {
        std::vector<ScriptItem> items;
        for (const QByteArray& line : lines_) {
            const qsizetype plus = indented ? line.indexOf('+') : -1;
            // EXPECT, not ASSERT: a line missing its '+' is still parsed whole as a level-0 item
            // so later items are checked too.
            EXPECT_TRUE(!indented || plus >= 0) << line.constData();
            ScriptCell cell;
            // The basic cell is the template, so settings an item does not state come from it.
            ParseCell(cell, QByteArrayView(line).sliced(plus + 1), db_.Reader(), nullptr, &basic_);
            int flags = 0;
            // Packs HasFlag(0..3) into bits 1, 2, 4, 8: an item with only HasFlag(2) set has flags
            // 4.
            for (int n = 0; n < 4; ++n) {
                flags |= cell.HasFlag(n) ? 1 << n : 0;
            }
            // An absent argument compares equal to an empty one through value_or("").
            items.push_back({static_cast<int>(std::max<qsizetype>(plus, 0)),
                             cell.Caption().toStdString(), cell.cellLogic, cell.index,
                             cell.argument.value_or("").toStdString(), cell.imageIndex, flags});
        }
        return items;
    }
    // Lets a caller parse the same body lines with the same template, as the popup test does.
    const ScriptCell& Basic() const { return basic_; }

private:
    // Each reader owns its database; lines_ keeps the body lines parsed in Items.
    MainDatabase db_;
    ScriptCell basic_;
    QList<QByteArray> lines_;
};

// ASSERT on the size returns from this helper only, so mismatched lengths skip the per-item checks
// and do not index past either vector.
void ExpectItems(const std::vector<ScriptItem>& actual, const std::vector<ScriptItem>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ScriptItem& a = actual[i];
        const ScriptItem& e = expected[i];
        SCOPED_TRACE(testing::Message() << "item " << i << " \"" << e.caption << "\"");
        EXPECT_EQ(a.level, e.level);
        EXPECT_EQ(a.caption, e.caption);
        // A wrong logic also prints the actual logic's name, easier to read than the number.
        EXPECT_EQ(a.logic, e.logic) << CellLogicName(a.logic).constData();
        EXPECT_EQ(a.index, e.index);
        EXPECT_EQ(a.argument, e.argument);
        EXPECT_EQ(a.image, e.image);
        EXPECT_EQ(a.flags, e.flags);
    }
}

// Items with no cell logic, such as separators "-", carry the CL_None code.
const int N = CL_None;

// Items sharing one logic are told apart by index: recent files 0 to 3, font sizes by percent 60
// to 150, COM ports 1 to 4, speeds 0 and 1, models 0 and 1.
TEST(ScriptItemsTest, MainMenu) {
    ScriptReader menu("GI_Menu_Main");
    ExpectItems(menu.Items(true),
                {
                    {0, "&File", CL_Null, 0, ""},
                    {1, "&New", CL_Menu_File_New, 0, "Ctrl+N"},
                    {1, "&Open...", CL_Menu_File_Open, 0, "Ctrl+O"},
                    {1, "&Save", CL_Menu_File_Save, 0, "Ctrl+S"},
                    {1, "Save &As...", CL_Menu_File_SaveAs, 0, ""},
                    {1, "-", N, 0, ""},
                    {1, "&Print", CL_Null, 0, ""},
                    {2, "&Current Sheet...", CL_Menu_File_Print_Current, 0, ""},
                    {2, "&All...", CL_Menu_File_Print_All, 0, ""},
                    {1, "-", N, 0, ""},
                    {1, "Recent File", CL_Menu_File_Recent, 0, ""},
                    {1, "Recent File", CL_Menu_File_Recent, 1, ""},
                    {1, "Recent File", CL_Menu_File_Recent, 2, ""},
                    {1, "Recent File", CL_Menu_File_Recent, 3, ""},
                    {1, "-", N, 0, ""},
                    {1, "E&xit", CL_Menu_File_Exit, 0, "Alt+F4"},
                    {0, "&Edit", CL_Menu_Edit_Top, 0, ""},
                    {1, "&Undo", CL_Menu_Edit_Undo, 0, "Ctrl+Z"},
                    {1, "&Redo", CL_Menu_Edit_Redo, 0, "Ctrl+Y; Ctrl+Shift+Z"},
                    {1, "-", N, 0, ""},
                    {0, "&View", CL_Null, 0, ""},
                    {1, "Font &Size", CL_Null, 0, ""},
                    {2, "&1   60% (Small)", CL_Menu_View_FontSize, 60, ""},
                    {2, "&2   80%", CL_Menu_View_FontSize, 80, ""},
                    {2, "&3  100% (Standard)", CL_Menu_View_FontSize, 100, ""},
                    {2, "&4  120%", CL_Menu_View_FontSize, 120, ""},
                    {2, "&5  150% (Big)", CL_Menu_View_FontSize, 150, ""},
                    {1, "-", N, 0, ""},
                    {1, "&Toolbar", CL_Menu_View_ToolBar, 0, ""},
                    {0, "COM &Port", CL_Null, 0, ""},
                    {1, "COM &1", CL_Menu_Port_Com, 1, ""},
                    {1, "COM &2", CL_Menu_Port_Com, 2, ""},
                    {1, "COM &3", CL_Menu_Port_Com, 3, ""},
                    {1, "COM &4", CL_Menu_Port_Com, 4, ""},
                    {1, "&More...", CL_Menu_Port_Usb, 0, ""},
                    {1, "-", N, 0, ""},
                    {1, "&Normal Speed", CL_Menu_Com_Speed, 0, ""},
                    {1, "&High Speed", CL_Menu_Com_Speed, 1, ""},
                    {0, "&Clone", CL_Null, 0, ""},
                    {1, "&Read <- TR", CL_Menu_Clone_Read, 0, ""},
                    {1, "&Write -> TR", CL_Menu_Clone_Write, 0, ""},
                    {1, "-", N, 0, ""},
                    {1, "&Information", CL_Menu_Clone_Info, 0, ""},
                    {1, "&Go Adjust Mode", CL_Menu_Clone_Adj, 0, "F12"},
                    {0, "&Model", CL_Null, 0, ""},
                    {1, "RT-&A20", CL_Model, 0, ""},
                    {1, "RT-&B20", CL_Model, 1, ""},
                    {0, "&Help", CL_Null, 0, ""},
                    {1, "&Contents", CL_Help_Contents, 0, "F1"},
                    {1, "Communication &Trace...", CL_Menu_Debug_Window, 0, "Ctrl+Shift+T"},
                    {1, "&EEPROM Debug...", CL_Menu_Debug_EeWindow, 0, "Ctrl+Shift+E"},
                    {1, "-", N, 0, ""},
                    {1, "&About TL-R55", CL_Help_About, 0, ""},
                });
}

TEST(ScriptItemsTest, Toolbars) {
    // Toolbar lines have no '+', so every item is level 0; the image field holds the button's
    // image index.
    ScriptReader main("GI_ToolBar_Main");
    std::vector<ScriptItem> expected = {
        {0, "New", CL_Menu_File_New, 0, "", 0},
        {0, "Open", CL_Menu_File_Open, 0, "", 1},
        {0, "Save", CL_Menu_File_Save, 0, "", 2},
        {0, "-", N, 0, ""},
        {0, "Clone Read", CL_Menu_Clone_Read, 0, "", 7},
        {0, "Clone Write", CL_Menu_Clone_Write, 0, "", 8},
        {0, "Clone Info.", CL_Menu_Clone_Info, 0, "", 9},
    };
    // Both toolbars end in ten separators after their buttons.
    expected.insert(expected.end(), 10, {0, "-", N, 0, ""});
    ExpectItems(main.Items(false), expected);

    ScriptReader edit("GI_ToolBar_CEdit");
    expected = {
        {0, "Pen", N, 0, "", 10}, {0, "Box fill", N, 0, "", 11}, {0, "Slider", N, 0, "", 12}};
    expected.insert(expected.end(), 10, {0, "-", N, 0, ""});
    ExpectItems(edit.Items(false), expected);
}

TEST(ScriptItemsTest, NavigationTree) {
    const std::vector<ScriptItem> callSigns = {
        {2, "My Call Sign", CallSheet, 0, "[St_ColCut]GI_Sheet_My_Callsign,3", 2, 4},
        {2, "Your Call Sign", CallSheet, 0, "GI_Sheet_You_Callsign", 2, 4},
        {2, "Repeater Call Sign", CallSheet, 0, "GI_Sheet_Repeater_Callsign", 2, 4},
    };
    // Tree nodes all bind CallSheet; the argument names the sheet to open, with an optional
    // bracketed prefix and trailing numbers, and image and flags differ per node.
    std::vector<ScriptItem> expected = {
        {0, "", CallSheet, 0, "GI_Sheet_TopPage", 0},
        {1, "Memory CH", CallSheet, 0, "GI_Sheet_TreeTop", 1},
        {2, "0 - 199", CallSheet, 0, "[St_ColCut]GI_Sheet_MemoryCH,0,0", 2},
        {2, "Program scan edge", CallSheet, 0, "[St_ColCut]GI_Sheet_ScanEdge,1", 2},
        {2, "CALL CH", CallSheet, 0, "[St_ColCut]GI_Sheet_CallCh,2", 2},
        {1, "DTMF Autodial", CallSheet, 0, "GI_Sheet_DTMF_Autodial", 2},
        {1, "PGR Memory", CallSheet, 0, "GI_Sheet_PGR_Memory", 2, 2},
        {1, "Call Sign", CallSheet, 0, "GI_Sheet_TreeTop2", 1, 4},
    };
    expected.insert(expected.end(), callSigns.begin(), callSigns.end());
    expected.insert(expected.end(),
                    {
                        {1, "TX Message", CallSheet, 0, "GI_Sheet_Tx_Message", 2, 4},
                        {1, "Common Setting", CallSheet, 0, "[St_Common]GI_Sheet_Common,0", 2},
                        {1, "Maker Reserved", CallSheet, 0, "GI_Sheet_Maker", 3, 1},
                    });
    ScriptReader tree("GI_Tree_Main");
    ExpectItems(tree.Items(true), expected);

    // The branch repeats the call-sign nodes at the top level, for insertion under the folder.
    std::vector<ScriptItem> branch = callSigns;
    // Levels set to 0 match the branch entry, whose call-sign items are the same nodes at the top
    // level.
    for (ScriptItem& item : branch) {
        item.level = 0;
    }
    // The branch entry is read with the main tree's basic cell as template, from its own key
    // rather than a _Body key.
    ScriptReader extra("GI_Tree_Branch_CallSign", "GI_Tree_Main_BasicCell");
    ExpectItems(extra.Items(true), branch);
}

TEST(ScriptItemsTest, WarningCheckListNamesTheTreeNodesItMarks) {
    ScriptReader checks("GI_WarningCheckList", "GI_Form_Main_BasicCell");
    // The three arguments equal those of the memory, scan-edge and call nodes of the navigation
    // tree.
    ExpectItems(checks.Items(false),
                {
                    {0, "", CL_Check_MemoryCH, 0, "[St_ColCut]GI_Sheet_MemoryCH,0,0"},
                    {0, "", CL_Check_MemoryCHS, 0, "[St_ColCut]GI_Sheet_ScanEdge,1"},
                    {0, "", CL_Check_MemoryCHC, 0, "[St_ColCut]GI_Sheet_CallCh,2"},
                });
}

TEST(ScriptItemsTest, PopupMenus) {
    // Shared expected items: clear and clearDel differ only in the Del shortcut.
    const ScriptItem edit{0, "Edit...", CL_PMenu_Edit, 0, "Enter"};
    const ScriptItem sep{0, "-", N, 0, ""};
    const ScriptItem up{0, "Up", CL_PMenu_CarryUp, 0, "Ctrl+Up"};
    const ScriptItem down{0, "Down", CL_PMenu_CarryDown, 0, "Ctrl+Down"};
    const ScriptItem del{0, "Delete", CL_PMenu_Delete, 0, "Del"};
    const ScriptItem clear{0, "Clear", CL_PMenu_Clear, 0, ""};
    const ScriptItem clearDel{0, "Clear", CL_PMenu_Clear, 0, "Del"};
    const ScriptItem insert{0, "Insert", CL_PMenu_Insert, 0, "Ins"};
    const ScriptItem copy{0, "Copy", CL_PMenu_Copy, 0, "Ctrl+C"};
    const ScriptItem paste{0, "Paste", CL_PMenu_Paste, 0, "Ctrl+V"};
    const ScriptItem help{0, "Help", CL_PMenu_Help, 0, ""};
    const std::vector<ScriptItem> bulk = {
        {0, "Fill Down", CL_PMenu_FillDown, 0, "Ctrl+D"},
        {0, "Fill Series...", CL_PMenu_FillSeries, 0, ""},
        {0, "Sort Lines...", CL_PMenu_SortLines, 0, ""},
        {0, "Compact", CL_PMenu_Compact, 0, ""},
        sep,
        {0, "Find...", CL_PMenu_Find, 0, "Ctrl+F"},
        {0, "Find Next", CL_PMenu_FindNext, 0, "F3"},
        sep,
    };
    // The channel menu chains edit, clipboard, move and delete groups, then the bulk commands,
    // then Help.
    std::vector<ScriptItem> channelItems = {edit,  sep, copy,   paste, sep, up,
                                            down,  sep, clear,  del,   insert, sep};
    channelItems.insert(channelItems.end(), bulk.begin(), bulk.end());
    channelItems.push_back(help);
    struct Case {
        const char* key;
        std::vector<ScriptItem> items;
    };
    const Case cases[] = {
        {"GI_PMenu_NoItem", {{0, "No item", CL_PMenu_NoItem, 0, ""}}},
        {"GI_PMenu_Edit", {edit, sep, help}},
        {"GI_PMenu_UpDn", {edit, sep, up, down, sep, help}},
        {"GI_PMenu_Delete", {edit, sep, up, down, sep, del, sep, help}},
        {"GI_PMenu_Clear", {edit, sep, clearDel, sep, help}},
        {"GI_PMenu_InsertDelete", {edit, sep, up, down, sep, clear, del, insert, sep, help}},
        {"GI_PMenu_CopyPaste", {edit, sep, copy, paste, sep, up, down, sep, del, sep, help}},
        {"GI_PMenu_Channel_NO_TX", channelItems},
        {"GI_PMenu_fAnotherCopy", {copy, sep, up, down, sep, del, sep, help}},
        {"GI_PMenu_CopyOnly", {copy, sep, help}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ScriptReader popup(c.key);
        const std::vector<ScriptItem> items = popup.Items(true);
        ExpectItems(items, c.items);
        // Every command item is a popup command: the basic cell or the item sets the category.
        MainDatabase db;
        for (const QByteArray& line : db.Body(QByteArray(c.key) + "_Body")) {
            ScriptCell cell;
            // indexOf returns -1 for a line with no '+', so sliced(0) parses the whole line.
            ParseCell(cell, QByteArrayView(line).sliced(line.indexOf('+') + 1), db.Reader(),
                      nullptr, &popup.Basic());
            if (cell.cellLogic != CL_None) {
                EXPECT_EQ(cell.category, CT_PopupMenu) << line.constData();
            }
        }
    }
}

}  // namespace
