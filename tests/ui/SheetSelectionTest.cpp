// The grid's selection and cell layout without a widget: the memory-channel sheet as the grid
// shows it, the repaints named to a recorder.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "MainDatabase.h"
#include "SheetCells.h"
#include "text/NameTable.h"
#include "text/SheetModel.h"
#include "ui/GridGeometry.h"
#include "ui/SheetSelection.h"

namespace {

// Each test gets a fresh fixture: the memory-channel sheet for model 0 and destination 1 over
// MainDatabase, built, and a selection whose two callbacks record what the grid would repaint.
class SheetSelectionTest : public ::testing::Test {
protected:
    SheetSelectionTest() {
        environment_.database = &MainDatabase();
        environment_.modelIndex = 0;
        environment_.destinationCode = 1;
        sheet_ = CreateSheet("[St_ColCut]GI_Sheet_MemoryCH,0,0", environment_);
        sheet_->Build();
        selection_ = std::make_unique<SheetSelection>(
            *sheet_,
            [this](int32_t column, int32_t row) {
                // Single-cell repaints arrive as (column, row) and collect in changed_; the second
                // callback stands for repainting everything and only sets allChanged_.
                changed_.insert({column, row});
            },
            [this] { allChanged_ = true; });
    }

    // A QPoint with the column in x and the row in y, the form every selection call here takes.
    QPoint CellOf(int32_t logic, int32_t index) const {
        return SelectableCellOf(*sheet_, logic, index);
    }
    // The channel numbers whose lines are highlighted.
    std::set<int32_t> HighlightedChannels() const {
        std::set<int32_t> channels;
        for (int32_t row = 0; row < sheet_->RowCount(); ++row) {
            for (int32_t column = 0; column < sheet_->ColCount(); ++column) {
                const CellCapsule& capsule = sheet_->CapsuleAt(column, row);
                // Only the frequency cell of each line counts, so a line with several highlighted
                // cells adds its channel once.
                if (capsule.lineHighlighted && capsule.cell.cellLogic == CL_Mch_Freq) {
                    channels.insert(capsule.cell.index);
                }
            }
        }
        return channels;
    }

    SheetEnvironment environment_;
    std::unique_ptr<SheetModel> sheet_;
    std::unique_ptr<SheetSelection> selection_;
    std::set<std::pair<int32_t, int32_t>> changed_;
    bool allChanged_ = false;
};

TEST_F(SheetSelectionTest, AShiftMoveSelectsWholeLinesAndAPlainMoveEndsTheSelection) {
    // Line multi-select is what makes a Shift move highlight whole lines rather than single cells.
    ASSERT_EQ(sheet_->MultiSelect(), SheetModel::kMultiSelectLine);
    const QPoint two = CellOf(CL_Mch_Freq, 2);
    const QPoint five = CellOf(CL_Mch_Freq, 5);
    selection_->SetAnchor(two);
    // Shift+Down three times from channel 2, as the grid hands each step in.
    QPoint current = two;
    for (int32_t channel = 3; channel <= 5; ++channel) {
        const QPoint next = CellOf(CL_Mch_Freq, channel);
        // The first argument is the cell being left; each step passes the previous step's target.
        selection_->Extend(current, next.x(), next.y(), true);
        current = next;
    }
    EXPECT_TRUE(selection_->Active());
    EXPECT_EQ(selection_->Anchor(), two);
    EXPECT_EQ(HighlightedChannels(), (std::set<int32_t>{2, 3, 4, 5}));
    // Asked from channel 5, the range runs from the anchor's channel to it: (2, 5).
    const auto range = selection_->IndexRange(five);
    ASSERT_TRUE(range.has_value());
    EXPECT_EQ(*range, std::make_pair(2, 5));
    EXPECT_TRUE(changed_.count({five.x(), five.y()})) << "the grid repaints the new cell";
    EXPECT_TRUE(selection_->IsDrawnSelected(two.x(), two.y(), five));

    // A move without Shift ends it: the new cell is the anchor, no line stays highlighted.
    const QPoint six = CellOf(CL_Mch_Freq, 6);
    selection_->Extend(current, six.x(), six.y(), false);
    EXPECT_FALSE(selection_->Active());
    EXPECT_EQ(selection_->Anchor(), six);
    EXPECT_TRUE(HighlightedChannels().empty());
    EXPECT_TRUE(allChanged_) << "the highlights went in one repaint";
    EXPECT_FALSE(selection_->IndexRange(six).has_value());
    EXPECT_FALSE(selection_->IsDrawnSelected(two.x(), two.y(), six));
}

TEST_F(SheetSelectionTest, ARangeThatMovedWithALineCommandIsSelectedAgainWithItsAnchor) {
    // Channels 10 to 12 with the anchor on the cell of the last argument, channel 12.
    selection_->SelectIndexRange(CL_Mch_Freq, 10, 12, 12);
    EXPECT_TRUE(selection_->Active());
    EXPECT_EQ(selection_->Anchor(), CellOf(CL_Mch_Freq, 12));
    EXPECT_EQ(HighlightedChannels(), (std::set<int32_t>{10, 11, 12}));

    // Restore takes anchor then current; the same cell twice selects nothing and returns false.
    EXPECT_FALSE(selection_->Restore(CellOf(CL_Mch_Freq, 3), CellOf(CL_Mch_Freq, 3)))
        << "one cell is no selection";
    selection_->Clear();
    EXPECT_FALSE(selection_->Active());
    // Anchor below current still gives the lines in order: anchor 3 and current 1 highlight 1, 2
    // and 3.
    EXPECT_TRUE(selection_->Restore(CellOf(CL_Mch_Freq, 3), CellOf(CL_Mch_Freq, 1)));
    EXPECT_EQ(HighlightedChannels(), (std::set<int32_t>{1, 2, 3}));
}

TEST_F(SheetSelectionTest, CursorStepsLandOnSelectableCellsOnly) {
    const QPoint first = CellOf(CL_Mch_Freq, 0);
    // Channel 199 is taken as the last line, so a step down from it has nowhere to go.
    const QPoint last = CellOf(CL_Mch_Freq, 199);
    struct Case {
        const char* what;
        QPoint from;
        int dx;
        int dy;
        bool wrap;
        QPoint expected;
    };
    const Case cases[] = {
        {"down to the next channel", first, 0, 1, false, CellOf(CL_Mch_Freq, 1)},
        {"up from channel 0 stays", first, 0, -1, false, first},
        {"down from the last channel stays", last, 0, 1, false, last},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint target = selection_->StepTarget(c.from, c.dx, c.dy, c.wrap, c.from);
        EXPECT_EQ(target, c.expected);
        // Whatever the step, the target must be a cell the cursor may rest on.
        EXPECT_TRUE(selection_->IsSelectable(target.x(), target.y()));
    }
    // Wrapping (selection lists) runs on at the top of the next column.
    const QPoint wrapped = selection_->StepTarget(last, 0, 1, true, last);
    EXPECT_EQ(wrapped.y(), first.y());
    EXPECT_GT(wrapped.x(), last.x());
    // Right from the frequency: the next selectable column of the same line.
    const QPoint right = selection_->StepTarget(first, 1, 0, false, first);
    EXPECT_GT(right.x(), first.x());
    EXPECT_EQ(right.y(), first.y());
}

TEST_F(SheetSelectionTest, TheGeometryFindsEveryCellWhereItDrawsIt) {
    GridGeometry geometry(*sheet_);
    const QPoint cell = CellOf(CL_Mch_Freq, 3);
    const QRect rect = geometry.CellRect(cell.x(), cell.y());
    ASSERT_FALSE(rect.isEmpty());
    // One round trip: the centre of the rect drawn for a cell maps back to that cell.
    EXPECT_EQ(geometry.CellAt(rect.center()), cell);
    // A point outside every cell gives (-1, -1).
    EXPECT_EQ(geometry.CellAt(QPoint(-1, -1)), QPoint(-1, -1));

    // Scrolled down past it, the cell has no place; the fixed heading rows keep theirs.
    geometry.SetTopRow(cell.y() + 1);
    EXPECT_TRUE(geometry.CellRect(cell.x(), cell.y()).isEmpty());
    EXPECT_EQ(geometry.CellRect(0, 0).top(), 0);
    // Showing it again scrolls back as little as possible: it becomes the first row.
    EXPECT_EQ(geometry.TopRowShowing(cell.y(), 600), cell.y());
    const int height = 400;
    const int32_t last = geometry.LastVisibleRow(height);
    // With the top back at the first row below the headings, a row five past the earlier last
    // visible row needs the top moved down at least five rows.
    geometry.SetTopRow(sheet_->FixedRows());
    EXPECT_GE(geometry.TopRowShowing(last + 5, height), sheet_->FixedRows() + 5);
    // The highest top row never passes the sheet's last row.
    EXPECT_LE(geometry.MaxTopRow(height), sheet_->RowCount() - 1);
}

}  // namespace
