// The main window with the real text database: the tree that follows the transceiver's options,
// sheets opened from the tree and reopened where they were left, the warning marks, the
// toolbar, the status bar and the panels, the maintenance and help commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSplitter>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "ImageAssertions.h"
#include "MainWindowFixture.h"
#include "RunEvents.h"
#include "SheetCells.h"
#include "base/EventBus.h"
#include "base/Messages.h"
#include "core/AppController.h"
#include "core/AppSettings.h"
#include "data/CellDispatcher.h"
#include "data/ChannelListEdit.h"
#include "data/ChannelRecord.h"
#include "data/ImageMap.h"
#include "text/GtexDatabase.h"
#include "text/NameTable.h"
#include "text/ScriptCell.h"
#include "text/SheetModel.h"
#include "ui/HelpViewer.h"
#include "ui/InformationDialog.h"
#include "ui/MainWindow.h"
#include "ui/NavigationTree.h"
#include "ui/ScriptStatusBar.h"
#include "ui/ScriptToolBar.h"
#include "ui/dialogs/WidgetPortDialogs.h"

namespace {

using Answer = UserInteraction::Answer;

constexpr char kChannelSheet[] = "[St_ColCut]GI_Sheet_MemoryCH,0,0";
constexpr char kScanEdgeSheet[] = "[St_ColCut]GI_Sheet_ScanEdge,1";
// Long enough for the tree's selection delay and a few runs of the periodic task.
constexpr int kSettle = 5000;

class MainWindowTest : public MainWindowFixture {
protected:
    // The window for a transceiver with the given options; the settings live in a temporary
    // folder, and splitterV is the stored width of the left panel.
    void Open(int optionCode = 0, bool digital = false, int splitterV = 180, int model = 0) {
        NewWindowSettings();
        env_->destinationCode = 1;
        env_->optionCode = static_cast<int8_t>(optionCode);
        env_->digital = digital;
        env_->splitterV = splitterV;
        env_->modelIndex = static_cast<int8_t>(model);
        PlaceWindow();
        OpenMainWindow();
    }

    // A change to the document (a byte that the output preparation leaves alone).
    void ChangeDocument() {
        main_->WorkingImage.SetByte(4, main_->WorkingImage.GetByte(4) ^ 0x21);
        main_->CheckModified();
        ASSERT_TRUE(main_->IsModified());
    }

    // The tree's captions in display order, one level of indentation per depth.
    QStringList Captions() {
        QStringList captions;
        for (QTreeWidgetItem* node : Tree().Nodes()) {
            int depth = 0;
            for (QTreeWidgetItem* p = node->parent(); p != nullptr; p = p->parent()) {
                ++depth;
            }
            captions << QString(depth, QLatin1Char(' ')) + node->text(0);
        }
        return captions;
    }
    QTreeWidgetItem* Node(const char* callString) { return Tree().FindNodeByArgument(callString); }
    // The grid cell of a channel's column.
    QPoint CellOf(int32_t logic, int32_t index) {
        return SelectableCellOf(*window_->Sheet(), logic, index);
    }
    void PutChannel(int index, uint32_t frequency) {
        ::PutChannel(main_->WorkingImage, index, frequency);
    }
};

TEST_F(MainWindowTest, TheTreeShowsTheNodesOfTheTransceiversOptions) {
    const QStringList fixed = {"RT-A20",    " Memory CH",    "  0 - 199", "  Program scan edge",
                               "  CALL CH", " DTMF Autodial"};
    struct Case {
        const char* what;
        int optionCode;
        bool digital;
        QStringList after;  // the nodes after DTMF Autodial
    } cases[] = {
        {"no option: neither pager nor call signs", 0, false, {" Common Setting"}},
        {"the DTMF decoder adds the pager memory", 1, false, {" PGR Memory", " Common Setting"}},
        {"the digital unit adds the call signs and the TX message",
         3,
         true,
         {" Call Sign", "  My Call Sign", "  Your Call Sign", "  Repeater Call Sign", " TX Message",
          " Common Setting"}},
        {"the digital unit's code without the digital flag adds nothing",
         3,
         false,
         {" Common Setting"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.optionCode, c.digital);
        EXPECT_EQ(Captions(), fixed + c.after);
        TearDown();
        SetUp();
    }
}

TEST_F(MainWindowTest, OptionsReportedLaterInsertAndRemoveNodes) {
    Open(0);
    // A transceiver with the digital unit is read: its nodes arrive without a rebuild...
    env_->optionCode = 3;
    env_->digital = true;
    bus_.Send(kMsgRefreshTree);
    EXPECT_EQ(Captions().mid(6),
              (QStringList{" Call Sign", "  My Call Sign", "  Your Call Sign",
                           "  Repeater Call Sign", " TX Message", " Common Setting"}));
    // ...and go again, children included, when one with the DTMF decoder follows.
    env_->optionCode = 1;
    bus_.Send(kMsgRefreshTree);
    EXPECT_EQ(Captions().mid(6), (QStringList{" PGR Memory", " Common Setting"}));
}

TEST_F(MainWindowTest, TheMakerNodeAndPanelAppearOnlyInMakerReservedMode) {
    Open(3, true);
    EXPECT_EQ(Node("GI_Sheet_Maker"), nullptr);
    const int panels = window_->StatusBar()->PanelCount();
    ui_.answers = {Answer::Ok};
    main_->EnterMakerReserved();
    ASSERT_NE(Node("GI_Sheet_Maker"), nullptr);
    EXPECT_EQ(Captions().last(), " Maker Reserved");
    EXPECT_EQ(window_->StatusBar()->PanelCount(), panels + 1);
}

TEST_F(MainWindowTest, TheTopNodeNamesTheModel) {
    Open(0, false, 180, 1);
    EXPECT_EQ(Tree().TopNode()->text(0), "RT-B20");
    ui_.answers = {Answer::Ok};
    MenuCommand(CL_Model, 0);
    EXPECT_EQ(Tree().TopNode()->text(0), "RT-A20");
}

TEST_F(MainWindowTest, PanelsFollowTheStoredSplitterAndTheStatusBarRule) {
    Open(0, false, 0);
    EXPECT_EQ(window_->LeftPanelWidth(), 8) << "a stored width of 0 gives the narrowest panel";

    ScriptStatusBar& bar = *window_->StatusBar();
    int others = 0;
    for (int n = 1; n < bar.PanelCount(); ++n) {
        others += bar.PanelRect(n).width();
    }
    EXPECT_EQ(bar.PanelRect(0).width(), std::max(100, bar.width() - others));
    EXPECT_EQ(bar.PanelRect(bar.PanelCount() - 1).width(), bar.height());

    // Message 4 puts its text into panel 0.
    const QByteArray text = "Reading";
    bus_.Send(kMsgStatusText, 0x000000FF, 0x00FFFFFF, text);
    EXPECT_EQ(bar.StatusText(), "Reading");
}

TEST_F(MainWindowTest, TheToolbarRunsTheMenusCommandsAndFollowsTheViewSetting) {
    Open();
    ScriptToolBar& toolbar = *window_->ToolBar();
    QStringList buttons;
    for (int n = 0; n < toolbar.ButtonCount(); ++n) {
        if (!toolbar.Action(n)->text().isEmpty()) {  // separators have no caption
            buttons << toolbar.Action(n)->text();
        }
    }
    EXPECT_EQ(buttons,
              (QStringList{"New", "Open", "Save", "Clone Read", "Clone Write", "Clone Info."}));
    EXPECT_TRUE(window_->ToolBarHost()->isVisible());

    // Its Open button asks for a file, as File > Open does.
    toolbar.Action(1)->trigger();
    ASSERT_EQ(ui_.dialogs.size(), 1u);
    EXPECT_FALSE(ui_.dialogs[0].save);

    MenuCommand(CL_Menu_View_ToolBar);
    EXPECT_FALSE(window_->ToolBarHost()->isVisible());
    EXPECT_FALSE(env_->toolbarVisible);
}

TEST_F(MainWindowTest, TheSelectedNodesSheetOpensOnceTheSelectionRests) {
    Open();
    // The top node is selected after the build, and its sheet comes with the periodic task.
    ASSERT_EVENTUALLY_EQ(window_->SheetCall(), QByteArray("GI_Sheet_TopPage"), kSettle);

    Tree().Control()->setCurrentItem(Node(kChannelSheet));
    EXPECT_EQ(window_->SheetCall(), "GI_Sheet_TopPage") << "nothing happens before the delay";
    ASSERT_EVENTUALLY_EQ(window_->SheetCall(), QByteArray(kChannelSheet), kSettle);
    ASSERT_NE(window_->Grid(), nullptr);
    const auto* splitter = window_->findChild<QSplitter*>();
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(window_->Grid()->parentWidget(), splitter->widget(1)) << "in the right panel";
}

TEST_F(MainWindowTest, ASheetComesBackWhereItWasLeft) {
    Open();
    ShowSheet(kChannelSheet);
    SheetGrid* grid = window_->Grid();
    const QPoint far = CellOf(CL_Mch_Dup, 150);
    ASSERT_TRUE(grid->SetCurrent(far.x(), far.y()));
    const int32_t top = grid->TopRow();
    ASSERT_GT(top, window_->Sheet()->FixedRows()) << "the grid has scrolled";

    ShowSheet(kScanEdgeSheet);
    ShowSheet(kChannelSheet);
    EXPECT_EQ(window_->Grid()->Current(), far);
    EXPECT_EQ(window_->Grid()->TopRow(), top);

    // A new font size closes the sheet; it reopens in the new size at the same place.
    MenuCommand(CL_Menu_View_FontSize, 120);
    EXPECT_EQ(window_->Sheet(), nullptr);
    ASSERT_EVENTUALLY(window_->Sheet() != nullptr, kSettle);
    EXPECT_EQ(env_->fontPercentage, 120);
    EXPECT_EQ(window_->SheetCall(), kChannelSheet);
    EXPECT_EQ(window_->Grid()->Current(), far);
    EXPECT_EQ(window_->History().Size(), 2) << "one entry per sheet";
}

// Work without a mouse: Enter on a tree node goes into its sheet, also when the sheet is
// still to come after the tree's selection delay; the tree's selection is drawn in the
// selection colour only while the tree has the keyboard.
TEST_F(MainWindowTest, EnterInTheTreeGoesIntoTheSheet) {
    Open();
    ShowSheet(kChannelSheet);
    QTreeWidget* tree = Tree().Control();
    tree->setFocus();
    ASSERT_TRUE(tree->hasFocus());
    const QColor selection = QApplication::palette(tree).color(QPalette::Highlight);
    EXPECT_EQ(tree->palette().color(QPalette::Highlight), selection);
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_TRUE(window_->Grid()->hasFocus());
    EXPECT_NE(tree->palette().color(QPalette::Highlight), selection)
        << "the tree's selected node shows that the keys go elsewhere";

    tree->setFocus();
    EXPECT_EQ(tree->palette().color(QPalette::Highlight), selection);
    tree->setCurrentItem(Node(kScanEdgeSheet));
    QTest::keyClick(tree, Qt::Key_Enter);
    ASSERT_EVENTUALLY_EQ(window_->SheetCall(), QByteArray(kScanEdgeSheet), kSettle);
    EXPECT_TRUE(window_->Grid()->hasFocus()) << "the new sheet took the keyboard";
}

TEST_F(MainWindowTest, EditingACellMarksTheDocumentModifiedWithoutATitleMarker) {
    Open();
    ShowSheet(kChannelSheet);
    SheetGrid* grid = window_->Grid();
    const QPoint cell = CellOf(CL_Mch_Freq, 3);
    ASSERT_TRUE(grid->SetCurrent(cell.x(), cell.y()));
    grid->setFocus();
    // The first key opens the in-place editor, which takes the rest.
    QTest::keyClicks(grid, "1");
    ASSERT_TRUE(grid->EditorVisible());
    QTest::keyClicks(grid->Editor(), "46.52");
    QTest::keyClick(grid->Editor(), Qt::Key_Return);
    EXPECT_TRUE(main_->IsModified());
    EXPECT_EQ(window_->windowTitle(), "Untitled - TL-R55");
    ChannelRecord r;
    DecodeRecord(main_->WorkingImage, r, ChannelKindForModel(0), 3);
    EXPECT_EQ(r.rxFrequency, 146520000u);
}

TEST_F(MainWindowTest, TreeNodesCarryTheMarksOfTheSettingChecks) {
    Open();
    PutChannel(5, 155000000);  // outside the transmit band of destination 1
    int errors = -1;
    int warnings = -1;
    main_->RecomputeWarnings(&errors, &warnings);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(Tree().OverlayOf(Node(kChannelSheet)), NavigationTree::kOverlayWarning);
    EXPECT_EQ(Tree().OverlayOf(Node(kScanEdgeSheet)), -1);
    QTreeWidgetItem* folder = Node("GI_Sheet_TreeTop");
    EXPECT_EQ(Tree().OverlayOf(folder), NavigationTree::kOverlayWarning)
        << "a collapsed folder shows what lies inside";
    EXPECT_EQ(Tree().OverlayOf(Tree().TopNode()), -1) << "the expanded top node does not";

    // Expanding the folder recomputes the marks: it no longer carries one itself.
    folder->setExpanded(true);
    EXPECT_EQ(Tree().OverlayOf(folder), -1);

    PutChannel(5, 145000000);
    main_->RecomputeWarnings(&errors, &warnings);
    EXPECT_EQ(warnings, 0);
    EXPECT_EQ(Tree().OverlayOf(Node(kChannelSheet)), -1);
}

TEST_F(MainWindowTest, TheDebugCompareWindowListsTheChangesSinceTheLastLook) {
    Open();
    main_->WorkingImage.SetByte(0x0010, main_->WorkingImage.GetByte(0x0010) ^ 0x5A);
    QStringList shown;
    const auto readAndClose = [&shown] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        if (auto* text = dialog->findChild<QPlainTextEdit*>()) {
            shown = text->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }
        dialog->reject();
    };
    QTimer::singleShot(0, readAndClose);
    MenuCommand(CL_Menu_Debug_Compare);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("0010 : ")) << shown[0].toStdString();

    // The next look starts from there.
    QTimer::singleShot(0, readAndClose);
    MenuCommand(CL_Menu_Debug_Compare);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(MainWindowTest, HelpOpensTheContentsAndTheTopicOfACell) {
    Open();
    MenuCommand(CL_Help_Contents);
    ASSERT_NE(window_->Help(), nullptr);
    EXPECT_TRUE(window_->Help()->isVisible());
    EXPECT_TRUE(window_->Help()->CurrentUrl().toString().endsWith("index.html"));

    // The popup's Help on a frequency cell opens that column's topic.
    ShowSheet(kChannelSheet);
    const QPoint cell = CellOf(CL_Mch_Freq, 3);
    CellRequest request;
    request.cell = &window_->Sheet()->CellAt(cell.x(), cell.y());
    request.command = CL_PMenu_Help;
    main_->Dispatcher().Dispatch(request, false);
    EXPECT_EQ(window_->Help()->CurrentUrl().fragment(), "IDH011001");

    // F1 on the grid explains the current cell; the scan edges have topics of their own.
    ShowSheet(kScanEdgeSheet);
    const QPoint edge = CellOf(CL_Mch_Freq, 201);
    ASSERT_TRUE(window_->Grid()->SetCurrent(edge.x(), edge.y()));
    window_->activateWindow();
    window_->Grid()->setFocus();
    QTest::keyClick(window_->Grid(), Qt::Key_F1);
    EXPECT_EQ(window_->Help()->CurrentUrl().fragment(), "IDH021001");
}

TEST_F(MainWindowTest, ClosingTheWindowAsksToSaveAndCancelKeepsItOpen) {
    Open();
    MainWindow& window = *window_;
    ChangeDocument();
    ui_.answers = {Answer::Cancel};
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    ui_.answers = {Answer::No};
    EXPECT_TRUE(window.close());
    EXPECT_EQ(ui_.asked.size(), 2u);
}

TEST_F(MainWindowTest, TheWindowsMenuRunsTheControllersCommands) {
    Open();
    MainWindow& window = *window_;
    QMenuBar* bar = window.menuBar();
    ASSERT_EQ(bar->actions().size(), 7);
    EXPECT_EQ(bar->actions().at(0)->text(), "&File");
    QMenu* file = bar->actions().at(0)->menu();
    ASSERT_NE(file, nullptr);

    // The model items show the stored model as checked.
    QMenu* model = bar->actions().at(5)->menu();
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->actions().size(), 2);
    EXPECT_TRUE(model->actions().at(0)->isChecked());
    EXPECT_FALSE(model->actions().at(1)->isChecked());

    // With an empty recent list one disabled "Recent File" item stands for it.
    int shownRecent = 0;
    for (QAction* item : file->actions()) {
        if (item->text() == "Recent File" && item->isVisible()) {
            ++shownRecent;
            EXPECT_FALSE(item->isEnabled());
        }
    }
    EXPECT_EQ(shownRecent, 1);

    // File > New on a modified document asks to save first.
    ChangeDocument();
    ui_.answers = {Answer::No};
    QAction* newItem = file->actions().at(0);
    ASSERT_EQ(newItem->text(), "&New");
    newItem->trigger();
    EXPECT_EQ(ui_.asked.size(), 1u);
    EXPECT_FALSE(main_->IsModified());
}

// The channel sheet of a window whose channels 0-19 are in use, the cursor on channel first,
// with the keyboard's focus; every question is a modal window with its own event loop, as the
// real message box is (the grid loses the focus and its popup menu while a command waits).
class ChannelKeysTest : public MainWindowTest {
protected:
    void OpenChannels(int first) {
        Open();
        for (int index = 0; index < 20; ++index) {
            PutChannel(index, 145000000 + static_cast<uint32_t>(index) * 25000);
        }
        main_->ResetUndoHistory();
        ShowSheet(kChannelSheet);
        grid_ = window_->Grid();
        const QPoint cell = CellOf(CL_Mch_Freq, first);
        ASSERT_TRUE(grid_->SetCurrent(cell.x(), cell.y()));
        window_->activateWindow();
        grid_->setFocus();
        QApplication::processEvents();
        ui_.whileAsking = [] {
            QDialog box;
            QTimer::singleShot(20, &box, &QDialog::accept);
            box.exec();
        };
    }
    // The channel of the cursor's line.
    int Line() const {
        return grid_->Sheet().CellAt(grid_->Current().x(), grid_->Current().y()).index;
    }
    void Press(Qt::Key key, int times = 1, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        for (int i = 0; i < times; ++i) {
            if (!grid_->hasFocus() || !window_->isActiveWindow()) {
                // The window's shortcuts work only once it is active again.
                window_->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
                grid_->setFocus();
            }
            QTest::keyClick(grid_, key, mods);
            QApplication::processEvents();
        }
    }
    // The channel's frequency, 0 when it is not in use.
    uint32_t Frequency(int index) {
        ChannelRecord r;
        DecodeRecord(main_->WorkingImage, r, ChannelKindForModel(0), index);
        return r.inUse != 0 ? r.rxFrequency : 0u;
    }

    SheetGrid* grid_ = nullptr;
};

TEST_F(ChannelKeysTest, KeysEditChannelLinesAndCtrlZTakesEveryEditBack) {
    OpenChannels(3);
    const EepromImage original(main_->WorkingImage);
    SheetGrid* grid = grid_;
    const auto line = [this] { return Line(); };
    const auto press = [this](Qt::Key key, int times = 1,
                              Qt::KeyboardModifiers mods = Qt::NoModifier) {
        Press(key, times, mods);
    };
    const auto frequency = [this](int index) { return Frequency(index); };

    press(Qt::Key_Down, 2, Qt::ShiftModifier);
    press(Qt::Key_C, 1, Qt::ControlModifier);
    EXPECT_EQ(main_->ChannelClipboard().First(), 3);
    EXPECT_EQ(main_->ChannelClipboard().Count(), 3);
    EXPECT_TRUE(grid->SelectionActive()) << "the copied lines stay selected";
    const QStringList copied = QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(copied.size(), 4) << "the heading and three lines";
    EXPECT_TRUE(copied[0].startsWith("CH\tOperating Freq\t"));
    EXPECT_TRUE(copied[1].startsWith("3\t145.0750\t"));
    ASSERT_EVENTUALLY_EQ(main_->StatusText(), QString(" Copied"), kSettle);

    press(Qt::Key_Down, 5);
    ASSERT_EQ(line(), 10);
    ui_.answers = {Answer::Ok};
    press(Qt::Key_V, 1, Qt::ControlModifier);
    EXPECT_EQ(ui_.asked.size(), 1u) << "overwriting 10-12";
    EXPECT_EQ(frequency(10), 145075000u);
    EXPECT_EQ(frequency(12), 145125000u);

    press(Qt::Key_Up, 6);
    ASSERT_EQ(line(), 4);
    ui_.answers = {Answer::Ok};
    press(Qt::Key_Delete);
    EXPECT_EQ(frequency(4), 145125000u) << "5 moved up to 4";
    press(Qt::Key_Up, 4);
    ASSERT_EQ(line(), 0);
    press(Qt::Key_Insert);
    EXPECT_EQ(frequency(0), 0u);
    EXPECT_EQ(frequency(1), 145000000u);

    press(Qt::Key_Z, 3, Qt::ControlModifier);
    EXPECT_TRUE(ImagesMatch(original, main_->WorkingImage));
    EXPECT_FALSE(main_->CanUndo());
    press(Qt::Key_Y, 1, Qt::ControlModifier);
    EXPECT_EQ(frequency(10), 145075000u) << "redo pastes again";
}

// Saving leaves the sheet as the user sees it: the pasted lines stay selected, so the Delete
// that follows takes all three of them.
TEST_F(ChannelKeysTest, SaveKeepsThePastedLinesSelectedForTheDeleteThatFollows) {
    OpenChannels(10);
    ASSERT_EQ(main_->SaveFile(dir_.filePath("lines.qcf")), 0);
    Press(Qt::Key_Down, 2, Qt::ShiftModifier);
    Press(Qt::Key_C, 1, Qt::ControlModifier);
    Press(Qt::Key_Down, 88);
    ASSERT_EQ(Line(), 100);
    Press(Qt::Key_V, 1, Qt::ControlModifier);
    ASSERT_EQ(Frequency(102), 145300000u);
    const int topRow = grid_->TopRow();
    const QPoint cursor = grid_->Current();

    Press(Qt::Key_S, 1, Qt::ControlModifier);
    EXPECT_FALSE(main_->IsModified());
    RunEventsFor(300);  // a few runs of the periodic task, which reopens closed sheets
    ASSERT_EQ(window_->Grid(), grid_) << "the sheet was not built anew";
    EXPECT_TRUE(grid_->SelectionActive());
    EXPECT_EQ(grid_->Current(), cursor);
    EXPECT_EQ(grid_->TopRow(), topRow);

    ui_.asked.clear();
    ui_.answers = {Answer::Ok};
    Press(Qt::Key_Delete);
    ASSERT_EQ(ui_.asked.size(), 1u);
    EXPECT_EQ(ui_.asked[0].text, "Deleting. Are you sure?\n\nCH 100-102");
    for (int index = 100; index <= 102; ++index) {
        EXPECT_EQ(Frequency(index), 0u) << index;
    }
    Press(Qt::Key_Z, 1, Qt::ControlModifier);
    EXPECT_EQ(Frequency(100), 145250000u);
    EXPECT_EQ(Frequency(102), 145300000u);
}

// A sheet closed and reopened for the same document (Clone Information adopts the
// transceiver's options) comes back with its selection; another document starts without one.
TEST_F(ChannelKeysTest, AReopenedSheetKeepsItsSelectionUntilTheDocumentIsReplaced) {
    OpenChannels(4);
    Press(Qt::Key_Down, 3, Qt::ShiftModifier);
    // In this order: the selection kept survives the first close for the second to forget.
    struct Case {
        const char* what;
        AppController::Selection selection;
        bool selectionAfter;
    } cases[] = {
        {"closed for the same document", AppController::Selection::kKeep, true},
        {"closed for another document", AppController::Selection::kForget, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        main_->CloseSheet(c.selection);
        ASSERT_EQ(window_->Grid(), nullptr);
        ASSERT_EVENTUALLY(window_->Grid() != nullptr, kSettle);
        grid_ = window_->Grid();
        EXPECT_EQ(grid_->SelectionActive(), c.selectionAfter);
        EXPECT_EQ(Line(), 7) << "the cursor stays where it was";
    }
}

// A plain click moves the cursor and nothing more; only a drag (or Shift+click) selects lines.
TEST_F(ChannelKeysTest, PlainClicksSelectOneLineAndADragSelectsTheRange) {
    OpenChannels(0);
    QWidget* viewport = grid_->viewport();
    const auto centre = [this](int index) {
        const QPoint cell = CellOf(CL_Mch_Freq, index);
        return grid_->CellRect(cell.x(), cell.y()).center();
    };
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, centre(4));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, centre(10));
    EXPECT_EQ(Line(), 10);
    EXPECT_FALSE(grid_->SelectionActive());

    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, centre(12));
    EXPECT_TRUE(grid_->SelectionActive()) << "Shift+click extends from the clicked line";
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, centre(3));
    EXPECT_FALSE(grid_->SelectionActive()) << "a plain click ends the selection";

    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, centre(4));
    QTest::mouseMove(viewport, centre(6));
    QTest::mouseMove(viewport, centre(8));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, centre(8));
    EXPECT_TRUE(grid_->SelectionActive());
    ui_.answers = {Answer::Ok};
    Press(Qt::Key_Delete);
    ASSERT_EQ(ui_.asked.size(), 1u);
    EXPECT_EQ(ui_.asked[0].text, "Deleting. Are you sure?\n\nCH 4-8");
    EXPECT_EQ(Frequency(4), 145225000u) << "9 moved up to 4";

    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, centre(0));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, centre(2));
    ui_.asked.clear();
    ui_.answers = {Answer::Ok};
    Press(Qt::Key_Delete);
    ASSERT_EQ(ui_.asked.size(), 1u);
    EXPECT_EQ(ui_.asked[0].text, "Deleting. Are you sure?\n\nCH 2");
    EXPECT_EQ(Frequency(1), 145025000u);
    EXPECT_EQ(Frequency(2), 145075000u) << "only channel 2 was deleted";
}

// Whatever window of ours closes gives the keyboard back to the sheet that had it: a cursor
// key then moves the cursor.
TEST_F(ChannelKeysTest, TheSheetKeepsTheKeyboardAfterOurWindowsClose) {
    OpenChannels(3);
    const auto portDialogs = std::make_unique<WidgetPortDialogs>(window_.get(), *main_);
    main_->SetPortDialogs(portDialogs.get());
    const auto forget = qScopeGuard([this] { main_->SetPortDialogs(nullptr); });
    struct Case {
        const char* what;
        std::function<void()> open;
        Qt::Key closeKey;
        std::function<bool()> closesNow;  // none: as soon as the window is there
    };
    const auto showInformationOverAClosedSheet = [this] {
        window_->ShowInformation("TL-R55", "GI_Sheet_CloneInfo");
        main_->CloseSheet();
    };
    const Case cases[] = {
        {"Help > About, Escape", [this] { MenuCommand(CL_Help_About); }, Qt::Key_Escape, {}},
        {"Clone > Information, OK once the sheet is rebuilt", showInformationOverAClosedSheet,
         Qt::Key_Enter, [this] { return window_->Grid() != nullptr; }},
        {"Clone > Information, OK before the sheet is rebuilt",
         [&] {
             showInformationOverAClosedSheet();
             for (QWidget* shown : QApplication::topLevelWidgets()) {
                 if (qobject_cast<InformationDialog*>(shown) != nullptr && shown->isVisible()) {
                     QTest::keyClick(shown->focusWidget() != nullptr ? shown->focusWidget() : shown,
                                     Qt::Key_Enter);
                 }
             }
             ASSERT_EQ(window_->Grid(), nullptr) << "closed before the sheet is back";
         },
         Qt::Key_unknown,
         {}},
        {"COM Port > More..., Cancel",
         [this] { MenuCommand(CL_Menu_Port_Usb); },
         Qt::Key_Escape,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid_ = window_->Grid();
        ASSERT_NE(grid_, nullptr);
        window_->activateWindow();
        grid_->setFocus();
        const int before = Line();
        // The window opens and is closed by its key, once it is there, while the command
        // waits (a modal one).
        QTimer closer;
        closer.setInterval(20);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (dialog == nullptr) {
                dialog = QApplication::activeWindow();
            }
            if (dialog == nullptr || dialog == window_.get() || (c.closesNow && !c.closesNow())) {
                return;
            }
            closer.stop();
            QTest::keyClick(dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog,
                            c.closeKey);
        });
        if (c.closeKey != Qt::Key_unknown) {  // else the window is closed by open itself
            closer.start();
        }
        c.open();
        ASSERT_EVENTUALLY(!closer.isActive(), kSettle) << "the window opened and was closed";
        RunEventsFor(600);
        ASSERT_EVENTUALLY(window_->Grid() != nullptr && window_->isEnabled(), kSettle);
        grid_ = window_->Grid();
        ASSERT_EVENTUALLY(QApplication::focusWidget() == grid_, kSettle)
            << "the keyboard is with "
            << (QApplication::focusWidget() != nullptr
                    ? QApplication::focusWidget()->metaObject()->className()
                    : "no control");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_EQ(Line(), before + 1);
    }
}

// The in-place editor holds only what the cell stores, as the cell stores it; an entry that is
// not a number is refused with a word in the status bar.
TEST_F(ChannelKeysTest, TheEditorTakesWhatTheCellStoresAndRefusesWhatIsNoNumber) {
    OpenChannels(3);
    const QPoint name = CellOf(CL_Mch_Name, 3);
    ASSERT_TRUE(grid_->SetCurrent(name.x(), name.y()));
    QTest::keyClick(grid_, Qt::Key_A);  // the first letter opens the editor
    ASSERT_TRUE(grid_->EditorVisible());
    QTest::keyClicks(grid_->Editor(), "bcdefghij");
    EXPECT_EQ(grid_->Editor()->toPlainText(), "ABCDE");
    QTest::keyClick(grid_->Editor(), Qt::Key_Return);
    ChannelRecord r;
    DecodeRecord(main_->WorkingImage, r, ChannelKindForModel(0), 3);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(r.name.data()), 5), "ABCDE");

    const QPoint frequency = CellOf(CL_Mch_Freq, 3);
    ASSERT_TRUE(grid_->SetCurrent(frequency.x(), frequency.y()));
    QTest::keyClick(grid_, Qt::Key_Return);
    ASSERT_TRUE(grid_->EditorVisible());
    grid_->Editor()->selectAll();
    QTest::keyClicks(grid_->Editor(), "1.4.6");
    QTest::keyClick(grid_->Editor(), Qt::Key_Return);
    EXPECT_EQ(Frequency(3), 145075000u) << "the value stays";
    ASSERT_EVENTUALLY_EQ(main_->StatusText(),
                         QString(" \"1.4.6\" is not a number: the value was not changed."),
                         kSettle);
    ASSERT_TRUE(grid_->SetCurrent(frequency.x(), frequency.y()));
    QTest::keyClick(grid_, Qt::Key_Return);
    grid_->Editor()->selectAll();
    QTest::keyClicks(grid_->Editor(), "146,5");
    QTest::keyClick(grid_->Editor(), Qt::Key_Return);
    EXPECT_EQ(Frequency(3), 146500000u);
}

// Undo and Redo show where their step was made: its sheet, the cursor on its cell, a word in
// the status bar.
TEST_F(ChannelKeysTest, UndoAndRedoShowTheSheetAndCellOfTheirStep) {
    OpenChannels(3);
    QTest::keyClick(grid_, Qt::Key_1);
    QTest::keyClicks(grid_->Editor(), "46.5");
    QTest::keyClick(grid_->Editor(), Qt::Key_Return);
    ASSERT_EQ(Frequency(3), 146500000u);
    const QString caption = Node(kChannelSheet)->text(0).trimmed();

    ShowSheet(kScanEdgeSheet);
    grid_ = window_->Grid();
    Press(Qt::Key_Z, 1, Qt::ControlModifier);
    EXPECT_EQ(Frequency(3), 145075000u);
    ASSERT_EVENTUALLY_EQ(window_->SheetCall(), QByteArray(kChannelSheet), kSettle);
    grid_ = window_->Grid();
    EXPECT_EQ(grid_->Current(), CellOf(CL_Mch_Freq, 3));
    ASSERT_EVENTUALLY_EQ(main_->StatusText(), " Undone: " + caption, kSettle);

    const QPoint elsewhere = CellOf(CL_Mch_Freq, 15);
    ASSERT_TRUE(grid_->SetCurrent(elsewhere.x(), elsewhere.y()));
    Press(Qt::Key_Y, 1, Qt::ControlModifier);
    EXPECT_EQ(Frequency(3), 146500000u);
    EXPECT_EQ(grid_->Current(), CellOf(CL_Mch_Freq, 3)) << "the same sheet: the cursor moves";
    ASSERT_EVENTUALLY_EQ(main_->StatusText(), " Redone: " + caption, kSettle);
}

}  // namespace

namespace {

TEST_F(MainWindowTest, TheCloneMenuSwitchesTheWritesSafetyStepsOnlyWhenTheUserDoes) {
    Open();
    QMenu* clone = nullptr;
    for (QAction* top : window_->menuBar()->actions()) {
        if (top->text().remove('&') == "Clone") {
            clone = top->menu();
        }
    }
    ASSERT_NE(clone, nullptr);
    const auto item = [clone](const QString& caption) -> QAction* {
        for (QAction* action : clone->actions()) {
            if (action->text().remove('&') == caption) {
                return action;
            }
        }
        ADD_FAILURE() << "no Clone > " << caption.toStdString();
        return nullptr;
    };
    QAction* preview = item("Preview Changes Before Writing");
    QAction* verify = item("Verify After Writing");
    ASSERT_NE(item("Restore From Backup..."), nullptr);
    ASSERT_TRUE(preview != nullptr && verify != nullptr);
    emit clone->aboutToShow();
    EXPECT_TRUE(preview->isChecked()) << "on by default";
    EXPECT_TRUE(verify->isChecked());

    preview->trigger();
    EXPECT_FALSE(env_->previewWrites);
    EXPECT_TRUE(env_->verifyWrites);
    // A refresh of the script-built menu leaves the window's own items and the setting alone.
    bus_.Send(kMsgRefreshMenus);
    QApplication::processEvents();
    EXPECT_FALSE(env_->previewWrites);
    EXPECT_TRUE(env_->verifyWrites);
    emit clone->aboutToShow();
    EXPECT_FALSE(preview->isChecked());
    EXPECT_TRUE(verify->isChecked());
}

}  // namespace
