// The memory-channel grid as a screen reader sees it: an accessible table of 200 lines with its
// captions and channel numbers as headers, the states of its cells, and the events that let a
// reader speak the cell under the cursor and a value just typed.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <vector>

#include "MainDatabase.h"
#include "SheetCells.h"
#include "base/EventBus.h"
#include "data/CellDispatcher.h"
#include "data/ChannelRecord.h"
#include "data/SheetExport.h"
#include "text/GtexTables.h"
#include "text/SheetModel.h"
#include "ui/SelectionPopup.h"
#include "ui/SheetGrid.h"
#include "ui/SheetGridAccessible.h"

namespace {

// One accessibility event as the bridge would get it: its kind and the cell it names.
struct ToldEvent {
    // The kind of the event, as QAccessible reports it.
    QAccessible::Event type;
    QString name;
    // Row and column stay −1 when the event's target is not a table cell or has no interface.
    int row;
    int column;
    QString value;  // of a value change
};

// The sink is a plain function pointer and cannot capture, so the recorder reaches the fixture's
// list through this global; it is null outside a test, and then events are dropped.
std::vector<ToldEvent>* g_told = nullptr;

void RecordEvent(QAccessibleEvent* event) {
    if (g_told == nullptr) {
        return;
    }
    // Only the event type is known at this point; the name and the cell's position are filled in
    // below when the event has a target.
    ToldEvent told{event->type(), {}, -1, -1, {}};
    if (QAccessibleInterface* target = event->accessibleInterface()) {
        told.name = target->text(QAccessible::Name);
        if (QAccessibleTableCellInterface* cell = target->tableCellInterface()) {
            told.row = cell->rowIndex();
            told.column = cell->columnIndex();
        }
    }
    if (event->type() == QAccessible::ValueChanged) {
        // Only value-change events carry a value, so the cast is done only after the type has been
        // checked.
        told.value = static_cast<QAccessibleValueChangeEvent*>(event)->value().toString();
    }
    g_told->push_back(told);
}

class GridAccessibilityTest : public ::testing::Test {
protected:
    // The bus and the event sink are set before the sheet and the grid are created, so events that
    // the grid sends while being built and shown are routed and recorded too.
    GridAccessibilityTest() : context_(MainDatabase()), dispatcher_(context_) {
        EventBus::SetInstance(&events_);
        SheetGridAccessible::SetEventSink(&RecordEvent);
        g_told = &told_;
        context_.setup.modelIndex = 0;
        context_.setup.destinationCode = 1;
        context_.StartDefaultDocument();
        // Channel 17 gets 146520000, which the tests expect to read back as the text "146.5200".
        PutChannel(context_.working, 17, 146520000);
        environment_.database = &MainDatabase();
        environment_.modelIndex = 0;
        environment_.destinationCode = 1;
        // The environment uses the same model index and destination code as the document, so the
        // sheet shows the channels just written.
        sheet_ = CreateSheet("[St_ColCut]GI_Sheet_MemoryCH,0,0", environment_);
        sheet_->Build();
        grid_ = std::make_unique<SheetGrid>(*sheet_, environment_, dispatcher_);
        grid_->resize(1000, 600);
        grid_->show();
        // Window activation and focus, followed by processEvents(), let the grid have focus and
        // its cursor cell before a test starts.
        grid_->activateWindow();
        grid_->setFocus();
        QApplication::processEvents();
    }
    ~GridAccessibilityTest() override {
        // The grid is destroyed first, while the sink and the list still exist, so events it sends
        // during destruction are still recorded safely; only then are the global and the sink
        // cleared.
        grid_.reset();
        g_told = nullptr;
        SheetGridAccessible::SetEventSink(nullptr);
        EventBus::SetInstance(nullptr);
    }

    QAccessibleInterface* Table() { return QAccessible::queryAccessibleInterface(grid_.get()); }
    QAccessibleTableInterface* TableOf() { return Table()->tableInterface(); }
    // The table cell of a channel's line bound to logic.
    QAccessibleInterface* CellOf(int32_t logic, int32_t index) {
        // The sheet gives a column and a line; TablePosition turns them into the accessible
        // table's column (x) and row (y), and cellAt takes the row first.
        const QPoint cell = SelectableCellOf(*sheet_, logic, index);
        auto* table = static_cast<SheetGridAccessible*>(Table());
        const QPoint position = table->TablePosition(cell.x(), cell.y());
        // A negative x means the sheet cell has no place in the accessible table; the cellAt call
        // below is still made.
        EXPECT_GE(position.x(), 0) << "no table cell of logic " << logic << " index " << index;
        return TableOf()->cellAt(position.y(), position.x());
    }
    void GoTo(int32_t logic, int32_t index) {
        const QPoint cell = SelectableCellOf(*sheet_, logic, index);
        // SetCurrent returns false when the cell cannot take the cursor; the test stops at that
        // point instead of going on from a wrong position.
        ASSERT_TRUE(grid_->SetCurrent(cell.x(), cell.y()));
    }
    static QStringList Names(const QList<QAccessibleInterface*>& cells) {
        QStringList names;
        for (QAccessibleInterface* cell : cells) {
            names << cell->text(QAccessible::Name);
        }
        return names;
    }

    // Declared first, so the list is destroyed last, after everything that might report events
    // into it.
    std::vector<ToldEvent> told_;
    EventBus events_;
    ImageDispatchContext context_;
    CellDispatcher dispatcher_;
    SheetEnvironment environment_;
    std::unique_ptr<SheetModel> sheet_;
    std::unique_ptr<SheetGrid> grid_;
};

TEST_F(GridAccessibilityTest, TheSheetIsATableOfItsChannelLinesUnderItsCaptions) {
    ASSERT_NE(TableOf(), nullptr) << "the grid is no accessible table";
    EXPECT_EQ(Table()->role(), QAccessible::Table);
    EXPECT_EQ(Table()->text(QAccessible::Name), "Memory CH");
    // The test expects 200 rows, one per channel, with no row for the heading lines.
    EXPECT_EQ(TableOf()->rowCount(), 200) << "one row per channel, the heading lines are headers";

    // The columns are those the CSV export writes, with the captions of its heading line.
    const SheetTexts shown = ShownTexts(*sheet_, dispatcher_);
    QStringList captions;
    // The loop stops at the first line whose first text is "CH". Line breaks inside a caption
    // become spaces and runs of spaces are collapsed, which is how a two-line heading is expected
    // to read.
    for (std::size_t r = 0; r < shown.rows.size() && captions.isEmpty(); ++r) {
        if (shown.texts[r].front() == "CH") {
            for (const QByteArray& text : shown.texts[r]) {
                captions << QString::fromLatin1(text).replace('\n', ' ').simplified();
            }
        }
    }
    ASSERT_EQ(TableOf()->columnCount(), captions.size());
    for (int column = 0; column < TableOf()->columnCount(); ++column) {
        EXPECT_EQ(TableOf()->columnDescription(column), captions[column]) << column;
    }
    // Row 17 is described as "CH 17", which matches the channel number used for the frequency cell
    // below.
    EXPECT_EQ(TableOf()->rowDescription(17), "CH 17");

    // A cell: its text, its headers and its place.
    QAccessibleInterface* frequency = CellOf(CL_Mch_Freq, 17);
    ASSERT_NE(frequency, nullptr);
    EXPECT_EQ(frequency->role(), QAccessible::Cell);
    EXPECT_EQ(frequency->text(QAccessible::Name), "146.5200");
    QAccessibleTableCellInterface* cell = frequency->tableCellInterface();
    EXPECT_EQ(cell->rowIndex(), 17);
    // The frequency cell has two column headers, which the test expects in the order shown.
    EXPECT_EQ(Names(cell->columnHeaderCells()), QStringList({"Operating Freq", "Frequency"}));
    EXPECT_EQ(Names(cell->rowHeaderCells()), QStringList({"CH 17"}));
    EXPECT_EQ(cell->table(), Table());
    EXPECT_EQ(Table()->child(Table()->indexOfChild(frequency)), frequency);
    // Querying the same cell again must give the same interface pointer, not a new object; the
    // child and indexOfChild round trip above depends on that too.
    EXPECT_EQ(CellOf(CL_Mch_Freq, 17), frequency) << "a cell keeps its interface";

    // A group heading merged over several columns is one heading, read once.
    QAccessibleInterface* group = cell->columnHeaderCells().at(1);
    // The Dup cell's second column header is expected to be the very same interface object as the
    // frequency cell's, and its column extent to be greater than one.
    QAccessibleInterface* dupGroup =
        CellOf(CL_Mch_Dup, 17)->tableCellInterface()->columnHeaderCells().at(1);
    EXPECT_EQ(group, dupGroup);
    EXPECT_EQ(group->role(), QAccessible::ColumnHeader);
    EXPECT_GT(group->tableCellInterface()->columnExtent(), 1);
}

TEST_F(GridAccessibilityTest, CellStatesTellWhatTheCellAllows) {
    PutChannel(context_.working, 5, 155000000);  // outside the transmit band of destination 1
    // Focus is set again before moving the cursor, so the focused state of the cursor cell can be
    // checked.
    grid_->setFocus();
    GoTo(CL_Mch_Freq, 17);
    const auto table = static_cast<SheetGridAccessible*>(Table());
    const int32_t line = SelectableCellOf(*sheet_, CL_Mch_Freq, 17).y();
    QPoint numberCell(-1, -1);
    // The scan keeps the last column on the cursor's line bound to the channel-number logic. If
    // there is none, numberCell stays (−1, −1) and the case below has no valid cell.
    for (int32_t column = 0; column < sheet_->ColCount(); ++column) {
        if (sheet_->CellAt(column, line).cellLogic == CL_Misc_ChNo_0Base) {
            numberCell = table->TablePosition(column, line);
        }
    }

    struct Case {
        const char* what;
        QAccessibleInterface* cell;
        bool focused;
        bool selected;
        bool readOnly;
        const char* description;
    };
    // Only the channel number and the offset of a simplex channel are expected to be read-only,
    // and only the out-of-band frequency on channel 5 gets a description.
    const Case cases[] = {
        {"the cell under the cursor", CellOf(CL_Mch_Freq, 17), true, true, false, ""},
        {"another channel's frequency", CellOf(CL_Mch_Freq, 18), false, false, false, ""},
        {"the channel number, which cannot be edited",
         TableOf()->cellAt(numberCell.y(), numberCell.x()), false, false, true, ""},
        {"the offset of a simplex channel, dimmed", CellOf(CL_Mch_Offset_Freq, 17), false, false,
         true, ""},
        {"a frequency outside the bands", CellOf(CL_Mch_Freq, 5), false, false, false,
         "Warning mark"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.cell, nullptr);
        const QAccessible::State state = c.cell->state();
        EXPECT_EQ(bool(state.focused), c.focused);
        EXPECT_EQ(bool(state.selected), c.selected);
        EXPECT_EQ(bool(state.readOnly), c.readOnly);
        EXPECT_EQ(c.cell->text(QAccessible::Description), QString::fromLatin1(c.description));
    }
    // The table's focus child must be the same interface as the cursor cell, in line with the
    // interface-identity check in the first test.
    EXPECT_EQ(Table()->focusChild(), CellOf(CL_Mch_Freq, 17));

    // A line selection selects whole rows.
    QTest::keyClick(grid_.get(), Qt::Key_Down, Qt::ShiftModifier);
    // One Shift+Down from channel 17 selects two whole rows, 17 and 18, and every cell in row 18
    // then reports selected, including the Dup cell.
    EXPECT_EQ(TableOf()->selectedRows(), QList<int>({17, 18}));
    EXPECT_TRUE(CellOf(CL_Mch_Dup, 18)->state().selected);
}

TEST_F(GridAccessibilityTest, TheCursorAndATypedValueAreToldAsTheyHappen) {
    // The cursor starts one line above channel 17, so one Down key moves it onto the channel whose
    // frequency is known.
    GoTo(CL_Mch_Freq, 16);
    told_.clear();
    QTest::keyClick(grid_.get(), Qt::Key_Down);
    // Exactly one event is expected for the move: a focus event for the new cell, carrying its row
    // and text.
    ASSERT_EQ(told_.size(), 1u);
    EXPECT_EQ(told_[0].type, QAccessible::Focus);
    EXPECT_EQ(told_[0].row, 17);
    EXPECT_EQ(told_[0].name, "146.5200");

    told_.clear();
    // The first digit goes to the grid and opens the editor holding that digit; the next two go to
    // the editor, giving "147", which is stored as 147.0000.
    QTest::keyClicks(grid_.get(), "1");
    ASSERT_TRUE(grid_->EditorVisible());
    QTest::keyClicks(grid_->Editor(), "47");
    QTest::keyClick(grid_->Editor(), Qt::Key_Return);
    std::vector<QAccessible::Event> types;
    for (const ToldEvent& event : told_) {
        // Other rows may get events too; only those for row 17 are checked, and they must be a
        // name change followed by a value change, both with the new text.
        if (event.row == 17) {
            types.push_back(event.type);
            EXPECT_EQ(event.name, "147.0000");
        }
    }
    EXPECT_EQ(types, (std::vector<QAccessible::Event>{QAccessible::NameChanged,
                                                      QAccessible::ValueChanged}));
    ASSERT_FALSE(told_.empty());
    // The value change is the last event sent, so the new value is the last thing a screen reader
    // hears.
    EXPECT_EQ(told_.back().value, "147.0000");

    // Focus coming back to the grid tells its cell again, once the focus change is done.
    grid_->clearFocus();
    told_.clear();
    grid_->setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(told_.empty());
    EXPECT_EQ(told_.back().type, QAccessible::Focus);
    EXPECT_EQ(told_.back().name, "147.0000");
}

TEST_F(GridAccessibilityTest, TheSelectionListIsATableWhoseCursorIsTold) {
    GoTo(CL_Mch_Dup, 17);
    // Return on the Dup cell opens the selection list, a grid of its own that is checked as an
    // accessible table too.
    QTest::keyClick(grid_.get(), Qt::Key_Return);
    SelectionPopup* popup = grid_->Selection();
    ASSERT_NE(popup, nullptr);
    SheetGrid* list = popup->Grid();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(table->tableInterface(), nullptr);
    ASSERT_NE(table->focusChild(), nullptr);
    // The list's cursor starts on the current value, which is "OFF" because channel 17 was stored
    // with duplex off.
    EXPECT_EQ(table->focusChild()->text(QAccessible::Name), "OFF");
    told_.clear();
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_FALSE(told_.empty());
    EXPECT_EQ(told_.back().type, QAccessible::Focus);
    EXPECT_EQ(told_.back().name, "-DUP");
    // Escape closes the list without changing the value, so no popup stays open when the fixture
    // is torn down.
    QTest::keyClick(list, Qt::Key_Escape);
}

}  // namespace
