// The grid on the memory-channel sheet of the real database: cursor keys at the table's edges,
// the line selection, the in-place editor and the selection popup, driven by QTest events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <functional>

#include "MainDatabase.h"
#include "MessageLog.h"
#include "SheetCells.h"
#include "base/EventBus.h"
#include "data/CellDispatcher.h"
#include "data/ChannelRecord.h"
#include "data/DefaultImageTable.h"
#include "data/ImageMap.h"
#include "data/SheetExport.h"
#include "text/GtexDatabase.h"
#include "text/GtexTables.h"
#include "text/SheetModel.h"
#include "ui/PopupPlacement.h"
#include "ui/SelectionPopup.h"
#include "ui/SheetGrid.h"

namespace {

// Counts the user actions that reach the dispatcher.
class CountingContext : public ImageDispatchContext {
public:
    // Every override call counts as one user action; tests reset the counter and then read how
    // many presses reached the dispatcher.
    CountingContext() : ImageDispatchContext(MainDatabase()) {}
    void RestartSettleTimer() override { ++userActions; }
    int userActions = 0;
};

class GridTest : public ::testing::Test {
protected:
    GridTest() : dispatcher_(context_) {
        EventBus::SetInstance(&events_);
        context_.setup.modelIndex = 0;
        context_.setup.destinationCode = 1;
        context_.StartDefaultDocument();
        // Channel 0 gets 145000000, which the editor test expects to show as text containing
        // "145".
        PutChannel(0, 145000000);
        environment_.database = &MainDatabase();
        environment_.modelIndex = 0;
        environment_.destinationCode = 1;
        sheet_ = CreateSheet("[St_ColCut]GI_Sheet_MemoryCH,0,0", environment_);
        sheet_->Build();
        grid_ = std::make_unique<SheetGrid>(*sheet_, environment_, dispatcher_);
        grid_->resize(1000, 600);
        grid_->show();
        grid_->activateWindow();
        grid_->setFocus();
        QApplication::processEvents();
    }
    ~GridTest() override {
        grid_.reset();
        EventBus::SetInstance(nullptr);
    }

    void PutChannel(int index, uint32_t frequency) {
        ::PutChannel(context_.working, index, frequency);
    }
    ChannelRecord Channel(int index) {
        ChannelRecord r;
        // The record is decoded from the working image on each call, so it shows what has been
        // stored, not what the grid is showing.
        DecodeRecord(context_.working, r, ChannelKindForModel(0), index);
        return r;
    }
    // The cell of the channel's line bound to logic.
    QPoint CellOf(int32_t logic, int32_t index) {
        const QPoint cell = SelectableCellOf(*sheet_, logic, index);
        EXPECT_GE(cell.x(), 0) << "no cell of logic " << logic << " index " << index;
        return cell;
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // While the editor is open, keys must go to it; sent to the grid, Return and Escape would
        // not commit or cancel the edit.
        QWidget* target = grid_->EditorVisible() ? static_cast<QWidget*>(grid_->Editor())
                                                 : static_cast<QWidget*>(grid_.get());
        QTest::keyClick(target, key, modifiers);
    }

    EventBus events_;
    CountingContext context_;
    CellDispatcher dispatcher_;
    SheetEnvironment environment_;
    std::unique_ptr<SheetModel> sheet_;
    std::unique_ptr<SheetGrid> grid_;
};

TEST_F(GridTest, TheCursorStartsOnChannelZeroAndStopsAtTheTableEdges) {
    const QPoint start = CellOf(CL_Mch_Freq, 0);
    EXPECT_EQ(grid_->Current(), start);

    // Right along the line: at the last data column the cursor stays and the cell logic
    // gets the edge key instead.
    QPoint before;
    int moves = 0;
    // The counter is reset before each press, so after the loop it counts only the last press, the
    // one that did not move the cursor. The loop stops at ColCount() presses, so it cannot run
    // forever if the cursor keeps moving.
    do {
        before = grid_->Current();
        context_.userActions = 0;
        Key(Qt::Key_Right);
        ++moves;
    } while (grid_->Current() != before && moves < sheet_->ColCount());
    EXPECT_EQ(grid_->Current().y(), start.y());
    EXPECT_GT(grid_->Current().x(), start.x());
    EXPECT_EQ(context_.userActions, 1) << "the edge key reached the cell logic once";

    // Down to the last channel and once more: it stays on channel 199.
    grid_->SetCurrent(start.x(), start.y());
    // The test expects 21 Page Down presses from channel 0 to leave the cursor on channel 199, the
    // last line.
    for (int i = 0; i < 21; ++i) {
        Key(Qt::Key_PageDown);
    }
    const QPoint last = CellOf(CL_Mch_Freq, 199);
    EXPECT_EQ(grid_->Current(), last);
    Key(Qt::Key_Down);
    EXPECT_EQ(grid_->Current(), last);
    // Home and End are swallowed.
    Key(Qt::Key_Home);
    Key(Qt::Key_End);
    EXPECT_EQ(grid_->Current(), last);
}

TEST_F(GridTest, ShiftDownHighlightsWholeLinesUntilAPlainMove) {
    const QPoint start = grid_->Current();
    for (int i = 0; i < 3; ++i) {
        Key(Qt::Key_Down, Qt::ShiftModifier);
    }
    EXPECT_TRUE(grid_->SelectionActive());
    // Three Shift+Down presses from the start mark four lines, start to start + 3; line start + 4
    // is checked to stay unmarked.
    for (int32_t row = start.y(); row < start.y() + 5; ++row) {
        SCOPED_TRACE(row);
        const bool inside = row < start.y() + 4;
        EXPECT_EQ(sheet_->CapsuleAt(start.x(), row).marked, inside);
        // Only the columns to the right of the fixed columns take part in the highlight.
        for (int32_t column = sheet_->FixedCols(); column < sheet_->ColCount(); ++column) {
            ASSERT_EQ(sheet_->CapsuleAt(column, row).lineHighlighted, inside) << column;
        }
    }
    Key(Qt::Key_Down);
    EXPECT_FALSE(grid_->SelectionActive());
    for (int32_t row = start.y(); row < start.y() + 5; ++row) {
        EXPECT_FALSE(sheet_->CapsuleAt(sheet_->ColCount() - 1, row).lineHighlighted) << row;
    }
}

TEST_F(GridTest, TheEditorStoresWithEnterAndRestoresWithEscape) {
    // Channel 1 is empty: typing on its frequency starts the editor with the character.
    const QPoint frequency1 = CellOf(CL_Mch_Freq, 1);
    grid_->SetCurrent(frequency1.x(), frequency1.y());
    // The first character goes to the grid, which opens the editor holding it; the rest goes to
    // the editor, giving "146.5", stored as 146500000 Hz on a channel that is now in use.
    QTest::keyClicks(grid_.get(), "1");
    ASSERT_TRUE(grid_->EditorVisible());
    QTest::keyClicks(grid_->Editor(), "46.5");
    Key(Qt::Key_Return);
    EXPECT_FALSE(grid_->EditorVisible());
    EXPECT_EQ(Channel(1).inUse, 1);
    EXPECT_EQ(Channel(1).rxFrequency, 146500000u);
    EXPECT_EQ(grid_->Current(), frequency1) << "Enter commits and keeps the cursor";

    // Escape leaves channel 0 as it was.
    const QPoint frequency0 = CellOf(CL_Mch_Freq, 0);
    grid_->SetCurrent(frequency0.x(), frequency0.y());
    Key(Qt::Key_Return);
    ASSERT_TRUE(grid_->EditorVisible());
    // The editor's text is read before typing, so it must show the stored value of channel 0, and
    // the value must be unchanged after Escape.
    const QString shown = grid_->Editor()->toPlainText();
    QTest::keyClicks(grid_->Editor(), "147");
    Key(Qt::Key_Escape);
    EXPECT_FALSE(grid_->EditorVisible());
    EXPECT_EQ(Channel(0).rxFrequency, 145000000u);
    EXPECT_TRUE(shown.contains("145")) << shown.toStdString();
}

TEST_F(GridTest, EnterOnDupChoosesFromTheSelectionPopup) {
    const QPoint dup = CellOf(CL_Mch_Dup, 0);
    grid_->SetCurrent(dup.x(), dup.y());
    Key(Qt::Key_Return);
    SelectionPopup* popup = grid_->Selection();
    ASSERT_NE(popup, nullptr);
    SheetGrid* list = popup->Grid();
    const ScriptCell& start = list->Sheet().CellAt(list->Current().x(), list->Current().y());
    // The list starts on index 0, the current value, because channel 0 was stored with duplex off.
    EXPECT_EQ(start.index, 0) << "the cursor starts on the current value (OFF)";
    EXPECT_TRUE(list->IsDialog());

    // Down twice reaches "+DUP", once more wraps round to "OFF" in the dialog sheet.
    QTest::keyClick(list, Qt::Key_Down);
    // The order is OFF, then "-DUP", then "+DUP", so two presses reach "+DUP" and a third goes
    // back to the first selectable cell.
    QTest::keyClick(list, Qt::Key_Down);
    const QPoint plus = list->Current();
    EXPECT_EQ(list->Sheet().CellAt(plus.x(), plus.y()).Caption(), "+DUP");
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->Current().y(), list->Sheet().FirstSelectableCell()->y());
    // The cursor is set back to "+DUP" before Return, and the test expects that choice to be
    // stored as duplex 2.
    list->SetCurrent(plus.x(), plus.y());
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(Channel(0).duplex, 2);
    QApplication::processEvents();
    // Posted deferred deletions are carried out so that Selection() can be checked for null after
    // the popup has closed itself.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(grid_->Selection(), nullptr) << "the popup closed itself";
}

TEST_F(GridTest, EscapeInThePopupChangesNothing) {
    const QPoint dup = CellOf(CL_Mch_Dup, 0);
    grid_->SetCurrent(dup.x(), dup.y());
    Key(Qt::Key_Return);
    ASSERT_NE(grid_->Selection(), nullptr);
    QTest::keyClick(grid_->Selection()->Grid(), Qt::Key_Down);
    QTest::keyClick(grid_->Selection()->Grid(), Qt::Key_Escape);
    // The popup may be gone already or may still exist marked as cancelled; either way channel 0's
    // duplex must remain 0.
    EXPECT_TRUE(grid_->Selection() == nullptr || grid_->Selection()->Cancelled());
    EXPECT_EQ(Channel(0).duplex, 0);
}

TEST_F(GridTest, ARightClickOnAHeaderCellOpensNothing) {
    const QRect header = grid_->CellRect(CellOf(CL_Mch_Freq, 0).x(), 3);
    QTest::mouseClick(grid_->viewport(), Qt::RightButton, {}, header.center());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(grid_->Current(), CellOf(CL_Mch_Freq, 0));
}

// Without a mouse the menu key (or Shift+F10) opens the cursor cell's popup menu below the cell.
TEST_F(GridTest, TheMenuKeyOpensThePopupMenuBelowTheCursorCell) {
    const QPoint dup = CellOf(CL_Mch_Dup, 4);
    grid_->SetCurrent(dup.x(), dup.y());
    const QRect cell = grid_->CellRect(dup.x(), dup.y());
    struct Case {
        const char* key;
        std::function<void()> press;
    };
    const Case cases[] = {
        {"the menu key",
         [this] {
             // A keyboard-reason context menu event with null positions stands in for the menu
             // key, so the grid has to place the menu from the cursor cell, not from a mouse
             // position.
             QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), QPoint());
             QApplication::sendEvent(grid_.get(), &key);
         }},
        {"Shift+F10", [this] { Key(Qt::Key_F10, Qt::ShiftModifier); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        c.press();
        QMenu* menu = grid_->PopupMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(QApplication::activePopupWidget(), menu);
        // The menu's top-left must sit at the cursor cell's bottom-left corner, mapped from the
        // viewport to screen coordinates.
        EXPECT_EQ(menu->pos(), grid_->viewport()->mapToGlobal(cell.bottomLeft()));
        // The menu is closed so that the next case starts with no popup open, and the cursor must
        // still be on the Dup cell.
        menu->close();
        EXPECT_EQ(grid_->Current(), dup);
    }
}

// The Edit menu mirrors the shown sheet's popup; its items must go with the grid that built
// them, and the grids of popups and maintenance windows do not take the Edit menu over.
TEST_F(GridTest, TheEditMenuMirrorIsClearedWithTheGridAndOnlyTheSheetsGridMirrors) {
    MessageLog log;
    events_.Register(&MessageLog::Callback, &log);
    const auto showGrid = [this](bool mirrors) {
        grid_ = std::make_unique<SheetGrid>(*sheet_, environment_, dispatcher_);
        grid_->SetMirrorsPopup(mirrors);
        grid_->resize(1000, 600);
        grid_->show();
        grid_->activateWindow();
        grid_->setFocus();
        QApplication::processEvents();
    };
    // The fixture's grid is dropped first, so messages it would send on destruction happen before
    // the log is checked.
    grid_.reset();

    // The log is cleared before each step, so each check sees only the messages of that step.
    log.types.clear();
    showGrid(true);
    EXPECT_TRUE(log.Saw(kMsgMirrorPopup)) << "the sheet's popup is mirrored";
    log.types.clear();
    // Destroying a grid that mirrors must send the clear request, so the Edit menu keeps no item
    // whose builder is gone.
    grid_.reset();
    EXPECT_TRUE(log.Saw(kMsgClearMirror)) << "no mirrored item outlives its builder";

    log.types.clear();
    showGrid(false);
    grid_.reset();
    EXPECT_FALSE(log.Saw(kMsgMirrorPopup));
    EXPECT_FALSE(log.Saw(kMsgClearMirror));
    events_.Unregister(&MessageLog::Callback, &log);
}

TEST(SelectionPopupPlacement, StaysInsideTheWorkArea) {
    const QRect work(0, 0, 800, 600);
    const QSize size(100, 80);
    struct Case {
        const char* what;
        QRect cell;
        QPoint expected;
    };
    // With a 100×80 popup in an 800×600 work area: room below gives (100 + 8, 100 + 20). At the
    // bottom-right it goes above, 570 − 80 = 490, and left of the cell, 740 − 100 = 640. Only the
    // right edge gives 800 − 100 = 700. A cell from 40 to 580 leaves no room above or below, so
    // the popup is placed at 600 − 80 = 520.
    const Case cases[] = {
        {"room below: 8 pixels right of the cell's left edge", QRect(100, 100, 60, 20),
         QPoint(108, 120)},
        {"bottom-right corner: above and left of the cell", QRect(740, 570, 60, 20),
         QPoint(640, 490)},
        {"bottom only: above, left edge kept", QRect(100, 570, 60, 20), QPoint(108, 490)},
        {"right only: aligned with the right edge", QRect(740, 100, 60, 20), QPoint(700, 120)},
        {"no room above or below: aligned with the bottom", QRect(100, 40, 60, 540),
         QPoint(108, 520)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PopupPlacement(c.cell, size, work), c.expected);
    }
}

}  // namespace
