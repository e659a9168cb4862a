// The bit-set editor on the Common sheet of the real database: its generated sheet, the ways a
// changed value is taken or discarded for the linked banks and the GPS sentences, the limit of
// three sentences, and the ticks and error marks it draws.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include "MainDatabase.h"
#include "base/EventBus.h"
#include "base/Messages.h"
#include "data/CellDispatcher.h"
#include "data/DefaultImageTable.h"
#include "data/ImageMap.h"
#include "data/SheetExport.h"
#include "text/NameTable.h"
#include "text/SheetModel.h"
#include "ui/SheetGrid.h"
#include "ui/dialogs/BitSetPopup.h"

namespace {

// Where the settings live (offsets of the common block at 0x18E0).
constexpr int32_t kBankLinkA = 0x18FC;  // ten bytes, banks A to J
constexpr int32_t kGpsMode = 0x1912;    // index into the sentence-set table

// Index 16 of the sentence-set table: "RMC, GGA, GLL".
constexpr uint8_t kRmcGgaGll = 16;
// Index 13: "RMC, GSA".
constexpr uint8_t kRmcGsa = 13;

// Pure colours for the mark images, so that a painted mark is found by its pixels.
const QColor kWarningColour(0, 200, 0);
const QColor kErrorColour(250, 0, 250);
constexpr int kMarkSize = 12;

// Counts the requests that reach the cell logics as user actions (keys, entries, answers).
class CountingContext : public ImageDispatchContext {
public:
    CountingContext() : ImageDispatchContext(MainDatabase()) {}
    void RestartSettleTimer() override { ++userActions; }
    int userActions = 0;
};

class BitSetEditorTest : public ::testing::Test {
protected:
    BitSetEditorTest() : dispatcher_(context_) {
        EventBus::SetInstance(&events_);
        // A transceiver with the digital unit, so that the GPS rows are on the sheet.
        context_.setup.modelIndex = 0;
        context_.setup.destinationCode = 1;
        context_.setup.optionCode = 3;
        context_.setup.digital = true;
        context_.StartDefaultDocument();
        environment_ = context_.setup.Sheets(MainDatabase());
        sheet_ = CreateSheet("[St_Common]GI_Sheet_Common,0", environment_);
        sheet_->Build();
        for (int image = 0; image < 6; ++image) {
            QPixmap pixmap(kMarkSize, kMarkSize);
            pixmap.fill(image == 5 ? kErrorColour : kWarningColour);
            images_.push_back(pixmap);
        }
        grid_ = std::make_unique<SheetGrid>(*sheet_, environment_, dispatcher_);
        grid_->SetImageList(&images_);
        grid_->resize(600, 900);
        grid_->show();
        grid_->activateWindow();
        grid_->setFocus();
        QApplication::processEvents();
    }
    ~BitSetEditorTest() override {
        grid_.reset();
        EventBus::SetInstance(nullptr);
    }

    // Enter on the setting's cell; the editor it opened.
    BitSetPopup* Open(int32_t logic) {
        for (int32_t row = 0; row < sheet_->RowCount(); ++row) {
            for (int32_t column = 0; column < sheet_->ColCount(); ++column) {
                if (sheet_->CellAt(column, row).cellLogic == logic &&
                    sheet_->CellAt(column, row).IsSelectable()) {
                    EXPECT_TRUE(grid_->SetCurrent(column, row));
                    QTest::keyClick(grid_.get(), Qt::Key_Return);
                    QApplication::processEvents();
                    return grid_->BitSet();
                }
            }
        }
        ADD_FAILURE() << "no cell of logic " << logic;
        return nullptr;
    }
    // Space on check cell i of the editor.
    static void Toggle(BitSetPopup& editor, int32_t i) {
        SheetGrid& grid = *editor.Grid();
        SheetModel& sheet = grid.Sheet();
        for (int32_t column = 0; column < sheet.ColCount(); ++column) {
            for (int32_t row = 0; row < sheet.RowCount(); ++row) {
                const ScriptCell& cell = sheet.CellAt(column, row);
                if (cell.cellLogic == CL_FBits && cell.index == i) {
                    ASSERT_TRUE(grid.SetCurrent(column, row));
                    QTest::keyClick(&grid, Qt::Key_Space);
                    return;
                }
            }
        }
        FAIL() << "no check cell " << i;
    }
    // The check cells' grid positions, check cell 1 first.
    static std::vector<QPoint> CheckCells(SheetGrid& grid) {
        std::vector<QPoint> cells;
        for (int32_t column = 0; column < grid.Sheet().ColCount(); ++column) {
            for (int32_t row = 0; row < grid.Sheet().RowCount(); ++row) {
                if (grid.Sheet().CellAt(column, row).cellLogic == CL_FBits) {
                    cells.emplace_back(column, row);
                }
            }
        }
        return cells;
    }
    // The cell drawn on its own, at its size.
    static QImage Drawn(SheetGrid& grid, QPoint cell) {
        const QRect rect(QPoint(0, 0), grid.CellRect(cell.x(), cell.y()).size());
        QImage image(rect.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        grid.DrawCell(cell.x(), cell.y(), rect, painter);
        return image;
    }
    // Pixels dark enough to be a tick or a letter.
    static int DarkPixels(const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                count += image.pixelColor(x, y).lightness() < 100;
            }
        }
        return count;
    }
    static int Pixels(const QImage& image, const QColor& colour) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                count += image.pixelColor(x, y) == colour;
            }
        }
        return count;
    }
    static int LeftmostPixel(const QImage& image, const QColor& colour) {
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                if (image.pixelColor(x, y) == colour) {
                    return x;
                }
            }
        }
        return -1;
    }
    std::vector<uint8_t> Banks() const {
        std::vector<uint8_t> banks;
        for (int32_t b = 0; b < 10; ++b) {
            banks.push_back(context_.working.GetByte(kBankLinkA + b));
        }
        return banks;
    }
    void SetBanks(std::initializer_list<int> linked) {
        for (int32_t b = 0; b < 10; ++b) {
            context_.working.SetByte(kBankLinkA + b, 0);
        }
        for (int b : linked) {
            context_.working.SetByte(kBankLinkA + b, 1);
        }
    }

    EventBus events_;
    CountingContext context_;
    CellDispatcher dispatcher_;
    SheetEnvironment environment_;
    IconList images_;
    std::unique_ptr<SheetModel> sheet_;
    std::unique_ptr<SheetGrid> grid_;
};

TEST(BitSetEditorScript, LabelsFollowTheLabelType) {
    struct Case {
        int32_t type, k, last;
        const char* label;
    } cases[] = {
        {kBitSetLabelHex, 11, 16, "B"},
        {kBitSetLabelDigit, 3, 10, "3"},
        {kBitSetLabelDigit, 10, 10, "0"},
        {kBitSetLabelLetter, 1, 10, "A"},
        {kBitSetLabelLetter, 10, 10, "J"},
        {kBitSetLabelSentence, 1, 5, "RMC"},
        {kBitSetLabelSentence, 4, 5, "VTG"},
        {kBitSetLabelSentence, 5, 5, "GSA"},
        {kBitSetLabelBitNumber, 1, 8, "B7"},
        {kBitSetLabelBitNumber, 8, 8, "B0"},
        {9, 12, 12, "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(BitSetPopup::Label(c.type, c.k, c.last), c.label);
    }
    const std::vector<QByteArray> lines =
        BitSetPopup::ScriptLines({0, 1, 3, kBitSetLabelLetter, kBitSetMarkTick});
    ASSERT_EQ(lines.size(), 32u);
    EXPECT_EQ(lines[1], "#GI_Sheet_FBitsR_Style");
    EXPECT_EQ(lines[7], "|{($iChI)}A||{($iChI)}B||{($iChI)}C|");
    EXPECT_EQ(lines[9],
              "|{($eWh)^(%CL_FBits[1])}9|{($iQp)}|{($eWh)^(%CL_FBits[2])}9|{($iQp)}"
              "|{($eWh)^(%CL_FBits[3])}9|");
    EXPECT_EQ(lines[31], "#End_Of_Ovl");
}

TEST_F(BitSetEditorTest, TheBankEditorShowsTicksUnderTheLinkedBanks) {
    SetBanks({0, 9});
    BitSetPopup* editor = Open(CL_Common_Bank_AJ);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->Value(), (1 << 25) | (1 << 16));
    EXPECT_EQ(editor->OkButton()->text(), "OK");
    EXPECT_EQ(editor->CancelButton()->text(), "Cancel");
    EXPECT_TRUE(editor->OkButton()->isEnabled());
    EXPECT_LT(editor->OkButton()->x(), editor->CancelButton()->x()) << "Cancel at the right";

    // One check cell per bank under its letter; only A and J carry a tick.
    SheetGrid& grid = *editor->Grid();
    const std::vector<QPoint> checks = CheckCells(grid);
    ASSERT_EQ(checks.size(), 10u);
    for (size_t i = 0; i < checks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(grid.Sheet().CellAt(checks[i].x(), checks[i].y() - 2).Caption(),
                  QByteArray(1, static_cast<char>('A' + i)));
        EXPECT_EQ(grid.Sheet().CellAt(checks[i].x(), checks[i].y()).index,
                  static_cast<int32_t>(i + 1));
    }
    grid.SetCurrent(checks[4].x(), checks[4].y());  // the selection colours stay off A and J
    const QImage a = Drawn(grid, checks[0]);
    const QImage b = Drawn(grid, checks[1]);
    const QImage j = Drawn(grid, checks[9]);
    EXPECT_GT(DarkPixels(a), 10) << "a tick under A";
    EXPECT_GT(DarkPixels(j), 10) << "and under J";
    EXPECT_EQ(DarkPixels(b), 0) << "none under B";

    // OK without a change gives the same value back.
    QTest::mouseClick(editor->OkButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(grid_->BitSet(), nullptr) << "the editor is gone";
    EXPECT_EQ(Banks(), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
}

// The bank text ends with a line feed; it must not count as a second line that lifts the
// bottom-aligned text into the row above.
TEST_F(BitSetEditorTest, TheLinkedBanksAreDrawnInsideTheirCell) {
    context_.working.SetByte(kBankLinkA - 1, 1);  // Bank Link ON: the text is not dimmed
    SetBanks({0, 1, 2});
    for (int32_t row = 0; row < sheet_->RowCount(); ++row) {
        for (int32_t column = 0; column < sheet_->ColCount(); ++column) {
            if (sheet_->CellAt(column, row).cellLogic == CL_Common_Bank_AJ) {
                const QImage drawn = Drawn(*grid_, QPoint(column, row));
                EXPECT_GT(DarkPixels(drawn), 20);
                EXPECT_EQ(DarkPixels(drawn.copy(0, 0, drawn.width(), 2)), 0)
                    << "no letter is cut at the top edge";
                return;
            }
        }
    }
    FAIL() << "no bank cell";
}

TEST_F(BitSetEditorTest, AChangedBankSetIsTakenOrDiscardedByHowTheEditorCloses) {
    struct Case {
        const char* what;
        std::function<void(BitSetPopup&)> close;
        bool taken;
    } cases[] = {
        {"OK", [](BitSetPopup& e) { QTest::mouseClick(e.OkButton(), Qt::LeftButton); }, true},
        {"Enter", [](BitSetPopup& e) { QTest::keyClick(e.Grid(), Qt::Key_Return); }, true},
        {"a click outside the editor",
         [](BitSetPopup& e) { QTest::mouseClick(&e, Qt::LeftButton, {}, QPoint(-20, -20)); }, true},
        {"a pending edit committed before a command",
         [this](BitSetPopup&) { events_.Send(kMsgCommitEdit); }, true},
        {"Cancel", [](BitSetPopup& e) { QTest::mouseClick(e.CancelButton(), Qt::LeftButton); },
         false},
        {"Escape", [](BitSetPopup& e) { QTest::keyClick(e.Grid(), Qt::Key_Escape); }, false},
        {"the grid going away", [this](BitSetPopup&) { grid_->BitSet()->OwnerDestroyed(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetBanks({0, 9});
        BitSetPopup* editor = Open(CL_Common_Bank_AJ);
        ASSERT_NE(editor, nullptr);
        Toggle(*editor, 2);  // B on
        Toggle(*editor, 9);  // I on
        Toggle(*editor, 1);  // A off
        EXPECT_EQ(editor->Value(), (1 << 24) | (1 << 17) | (1 << 16));
        EXPECT_EQ(Banks(), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 0, 1}))
            << "nothing is stored while the editor is open";
        context_.userActions = 0;
        c.close(*editor);
        QApplication::processEvents();
        EXPECT_EQ(grid_->BitSet(), nullptr) << "the editor is gone";
        EXPECT_EQ(context_.userActions, c.taken ? 1 : 0) << "the value is handed over once";
        EXPECT_EQ(Banks(), c.taken ? (std::vector<uint8_t>{0, 1, 0, 0, 0, 0, 0, 0, 1, 1})
                                   : (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    }
}

TEST_F(BitSetEditorTest, AFourthGpsSentenceMarksEveryCellAndDisablesOk) {
    context_.working.SetByte(kGpsMode, kRmcGgaGll);
    BitSetPopup* editor = Open(CL_Common_GPS_ControlMode);
    ASSERT_NE(editor, nullptr);
    SheetGrid& grid = *editor->Grid();
    const std::vector<QPoint> checks = CheckCells(grid);
    ASSERT_EQ(checks.size(), 5u);
    EXPECT_EQ(grid.Sheet().CellAt(checks[3].x(), checks[3].y() - 2).Caption(), "VTG");
    EXPECT_TRUE(editor->OkButton()->isEnabled());
    EXPECT_EQ(Pixels(Drawn(grid, checks[4]), kErrorColour), 0);

    Toggle(*editor, 4);  // VTG: four sentences
    EXPECT_FALSE(editor->OkButton()->isEnabled());
    for (const QPoint& cell : checks) {
        const QImage drawn = Drawn(grid, cell);
        EXPECT_GT(Pixels(drawn, kErrorColour), 0) << "every check cell carries the error mark";
        // The check cells name the right side for it (one pixel in from the edge); their
        // alignment alone would put it at the left edge, where an empty text ends.
        EXPECT_EQ(LeftmostPixel(drawn, kErrorColour), drawn.width() - kMarkSize - 1);
    }
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(grid_->BitSet(), editor) << "Enter does nothing while OK is disabled";

    Toggle(*editor, 4);
    EXPECT_TRUE(editor->OkButton()->isEnabled()) << "three sentences are fine again";
    EXPECT_EQ(Pixels(Drawn(grid, checks[0]), kErrorColour), 0);

    // Swapping GGA and GLL for GSA gives the table's "RMC, GSA".
    Toggle(*editor, 2);
    Toggle(*editor, 3);
    Toggle(*editor, 5);
    QTest::mouseClick(editor->OkButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(context_.working.GetByte(kGpsMode), kRmcGsa);
}

TEST_F(BitSetEditorTest, FourSentencesAreDiscardedByEveryWayOfClosing) {
    struct Case {
        const char* what;
        std::function<void(BitSetPopup&)> close;
    } cases[] = {
        {"a click outside the editor",
         [](BitSetPopup& e) { QTest::mouseClick(&e, Qt::LeftButton, {}, QPoint(-20, -20)); }},
        {"a pending edit committed before a command",
         [this](BitSetPopup&) { events_.Send(kMsgCommitEdit); }},
        {"Cancel", [](BitSetPopup& e) { QTest::mouseClick(e.CancelButton(), Qt::LeftButton); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        context_.working.SetByte(kGpsMode, kRmcGgaGll);
        BitSetPopup* editor = Open(CL_Common_GPS_ControlMode);
        ASSERT_NE(editor, nullptr);
        Toggle(*editor, 5);  // GSA: four sentences
        context_.userActions = 0;
        c.close(*editor);
        QApplication::processEvents();
        EXPECT_EQ(grid_->BitSet(), nullptr);
        EXPECT_EQ(context_.userActions, 0) << "nothing was handed to the cell";
        EXPECT_EQ(context_.working.GetByte(kGpsMode), kRmcGgaGll);
    }
}

TEST_F(BitSetEditorTest, TheEightBitEditorMarksSetBitsWithALetter) {
    // No setting uses it: the editor on its own, as a cell logic would open it.
    CellRequest context;
    context.cell = &sheet_->CellAt(0, 0);
    BitSetPopup editor(PopupOwner{grid_.get(), {}, grid_->ImageList()}, environment_, dispatcher_,
                       context, {0x81 << 18, 1, 8, kBitSetLabelBitNumber, kBitSetMarkLetter});
    editor.ShowBelow(QRect(100, 100, 50, 20));
    SheetGrid& grid = *editor.Grid();
    const std::vector<QPoint> checks = CheckCells(grid);
    ASSERT_EQ(checks.size(), 8u);
    EXPECT_EQ(grid.Sheet().CellAt(checks[0].x(), checks[0].y() - 2).Caption(), "B7");
    EXPECT_EQ(grid.Sheet().CellAt(checks[7].x(), checks[7].y() - 2).Caption(), "B0");
    grid.SetCurrent(checks[3].x(), checks[3].y());
    EXPECT_GT(DarkPixels(Drawn(grid, checks[0])), 0) << "an \"o\" for B7";
    EXPECT_EQ(DarkPixels(Drawn(grid, checks[1])), 0);
    editor.OwnerDestroyed();
}

}  // namespace
