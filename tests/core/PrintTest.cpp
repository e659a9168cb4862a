// Printing: the page geometry, the column and row bands, the font reduction, and the print job
// of the controller with its progress, cancel and failures. Pages go into PDF files.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "ControllerFixture.h"
#include "core/AppController.h"
#include "core/AppSettings.h"
#include "core/PrintJob.h"
#include "data/CellDispatcher.h"
#include "data/DefaultImageTable.h"
#include "data/DispatchContext.h"
#include "data/ImageMap.h"
#include "data/SheetExport.h"
#include "text/GtexDatabase.h"
#include "text/GtexTables.h"
#include "text/NameTable.h"
#include "text/ScriptCell.h"
#include "text/SheetModel.h"

namespace {

// The sheet calls printed below. The title page has a call but prints no pages.
constexpr char kMemorySheet[] = "[St_ColCut]GI_Sheet_MemoryCH,0,0";
constexpr char kCommonSheet[] = "[St_Common]GI_Sheet_Common,0";
constexpr char kTitlePage[] = "GI_Sheet_TopPage";

// Gives -1 when the file cannot be opened, so a missing file is not mistaken for one of 0 pages.
int PdfPages(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    // Every page object of Qt's PDF writer is "/Type /Page" followed by a line end.
    const QByteArray pdf = file.readAll();
    // Requiring the line end right after "/Type /Page" leaves the "/Type /Pages" tree node
    // uncounted.
    return static_cast<int>(pdf.count("/Type /Page\n"));
}

TEST(PrintGeometry, MarginsUseTheResolutionOfTheirDirection) {
    PrintSettings settings;  // 15, 10, 5, 5 mm
    // A printer with 300 dots per inch across and 600 down, an A4 page.
    const QRect rect = PrintingRect(QSize(2480, 7016), 300, 600, settings);
    EXPECT_EQ(rect.left(), 177) << "15 mm at 300 dpi";
    EXPECT_EQ(rect.top(), 236) << "10 mm at 600 dpi";
    // QRect's right() is the last pixel inside, so right() + 1 is the edge.
    EXPECT_EQ(rect.right() + 1, 2420) << "2480 less 5 mm at 300 dpi, truncated";
    EXPECT_EQ(rect.bottom() + 1, 6897) << "7016 less 5 mm at 600 dpi, truncated";
}

TEST(PrintGeometry, TheSettingsComeFromTheTextDatabase) {
    GtexDatabase gtex;
    gtex.SetLineTable(MainGtexTable());
    const PrintSettings s = PrintSettings::FromDatabase(gtex);
    EXPECT_EQ(s.marginLeft, 15);
    EXPECT_EQ(s.marginTop, 10);
    EXPECT_EQ(s.marginRight, 5);
    EXPECT_EQ(s.marginBottom, 5);
    EXPECT_EQ(s.fontPoints, 9);
    EXPECT_EQ(s.frameFontPoints, 14);
    EXPECT_EQ(s.appTitleRev, "TL-R55 Rev.1.1");
    EXPECT_EQ(s.maker, "Arvi Inc.");
}

TEST(PrintBands, EntriesAreSplitIntoBandsBesideTheFixedOnes) {
    // never(forbidden) builds the predicate SplitBands asks: true when an entry may start a band.
    const auto never = [](const std::vector<int32_t>& forbidden) {
        return [forbidden](int32_t entry) {
            return std::find(forbidden.begin(), forbidden.end(), entry) == forbidden.end();
        };
    };
    struct Case {
        std::vector<int32_t> sizes;
        int32_t fixed;
        int room;
        std::vector<int32_t> mayNotStart;
        std::vector<PrintBand> bands;
        const char* shows;
    };
    // A band's width is the fixed entries plus its own. In the first case, 10 + 5 + 5 = 20 fits in
    // 21 but a third 5 does not, so the bands are {1,2}, {3,4} and {5,5}. In the merge case, entry
    // 3 may not start a band, so {1,1} ends early and {2,3} holds 10 + 5 + 5. In the wide merge,
    // entries 2 and 3 may not start, so {1,3} exceeds the room.
    const Case cases[] = {
        {{10, 5, 5, 5, 5, 5}, 1, 21, {}, {{1, 2}, {3, 4}, {5, 5}}, "two entries fit beside 10"},
        {{10, 5, 5, 5, 5, 5}, 1, 20, {}, {{1, 2}, {3, 4}, {5, 5}}, "an exact fit"},
        {{5, 5, 5, 5}, 0, 10, {}, {{0, 1}, {2, 3}}, "no fixed entries"},
        {{10, 30, 5}, 1, 20, {}, {{1, 1}, {2, 2}}, "an entry wider than the room is alone"},
        {{10, 5, 5, 5, 5}, 1, 21, {3}, {{1, 1}, {2, 3}, {4, 4}}, "a band ends before a merge"},
        {{10, 8, 8, 8, 8}, 1, 20, {2, 3}, {{1, 3}, {4, 4}}, "a merge wider than the room"},
        {{10, 0, 0, 5}, 1, 15, {}, {{1, 3}}, "cut entries of no size"},
        {{10}, 1, 5, {}, {}, "only fixed entries: no band"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        EXPECT_EQ(SplitBands(c.sizes, c.fixed, c.room, never(c.mayNotStart)), c.bands);
    }
}

TEST(PrintBands, FontReductionScalesByTheTighterDirectionAndKeepsAMinimum) {
    struct Case {
        int height;
        QSize needed;
        QSize room;
        int minimum;
        int reduced;
        const char* shows;
    };
    // The height is scaled by the smaller of the two ratios room/needed. For 150, 1000/2000 gives
    // 75 and 1000/3000 gives 50. 100000 wide gives 1.5, which is raised to the minimum 40, or to 1
    // when the minimum is 0.
    const Case cases[] = {
        {150, {2000, 1000}, {1000, 1000}, 40, 75, "half as wide"},
        {150, {1000, 3000}, {1000, 1000}, 40, 50, "a third as high"},
        {-150, {2000, 1000}, {1000, 1000}, 40, 75, "a negative height counts by its size"},
        {150, {100000, 1000}, {1000, 1000}, 40, 40, "never below the minimum"},
        {150, {100000, 1000}, {1000, 1000}, 0, 1, "never 0, which would mean the default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        EXPECT_EQ(ReducedFontHeight(c.height, c.needed, c.room, c.minimum), c.reduced);
    }
}

// Sheets of a default document printed into a PDF file.
class SheetPrinterTest : public ::testing::Test {
protected:
    // gtex_ gets its table before the default document starts, and the destination is set to 1
    // first.
    SheetPrinterTest() : context_(gtex_) {
        gtex_.SetLineTable(MainGtexTable());
        context_.setup.destinationCode = 1;
        context_.StartDefaultDocument();
    }

    // Every printer in a test writes its PDF to path_.
    std::unique_ptr<SheetPrinter> Printer(const PrintSettings& settings = PrintSettings()) {
        outputs_.push_back(MakePdfOutput(path_));
        return std::make_unique<SheetPrinter>(*outputs_.back(), context_.setup.Sheets(gtex_),
                                              dispatcher_, settings);
    }

    QTemporaryDir dir_;
    QString path_ = dir_.filePath("out.pdf");
    GtexDatabase gtex_;
    ImageDispatchContext context_;
    CellDispatcher dispatcher_{context_};
    std::vector<std::unique_ptr<PrintOutput>> outputs_;  // outlive their printers
};

TEST_F(SheetPrinterTest, AMergedHeaderIsNeverSplitWhateverTheRoom) {
    SheetEnvironment environment = context_.setup.Sheets(gtex_);
    environment.printing = true;
    // With the sheet built as for printing, every room from 1 to the full width, in steps of 7, is
    // tried. No band may start at a column whose fixed-row cell merges with the column to its
    // left.
    environment.printScale = 5;
    environment.fixedFontHeight = 75;
    const std::unique_ptr<SheetModel> sheet = CreateSheet(kMemorySheet, environment);
    sheet->Build();
    int total = 0;
    for (int32_t column = 0; column < sheet->ColCount(); ++column) {
        total += sheet->ColumnWidth(column);
    }
    int merged = 0;
    for (int room = 1; room <= total; room += 7) {
        for (const PrintBand& band : ColumnBands(*sheet, room)) {
            for (int32_t row = 0; row < sheet->FixedRows(); ++row) {
                const bool continues = (sheet->CellAt(band.first, row).layout & kMergeLeft) != 0;
                EXPECT_FALSE(continues) << "room " << room << ": a band starts at column "
                                        << band.first << " inside a merged header";
            }
        }
    }
    // The count of merged header cells shows the check above had merged headers to test.
    for (int32_t column = 0; column < sheet->ColCount(); ++column) {
        for (int32_t row = 0; row < sheet->FixedRows(); ++row) {
            merged += (sheet->CellAt(column, row).layout & kMergeLeft) != 0 ? 1 : 0;
        }
    }
    EXPECT_GT(merged, 0) << "the memory sheet has merged headers";
}

TEST_F(SheetPrinterTest, ReductionStopsAtTheMinimumAndStaysWithItsSheet) {
    // A body far narrower than the memory sheet's fixed columns: every page is reduced.
    PrintSettings narrow;
    // 95 mm margins on each side leave a body narrower than the sheet's fixed columns.
    narrow.marginLeft = 95;
    narrow.marginRight = 95;
    const std::unique_ptr<SheetPrinter> printer = Printer(narrow);
    ASSERT_TRUE(printer->Begin());
    ASSERT_GT(printer->PrintSheet(kCommonSheet), 0);
    for (const int height : printer->PageFontHeights()) {
        EXPECT_EQ(height, printer->MinimumFontHeight()) << "reduced as far as it goes, no further";
    }
    EXPECT_GT(printer->MinimumFontHeight(), 1);
    EXPECT_LT(printer->MinimumFontHeight(), printer->FontHeight());
    // Abort gives up the first printer's job before the second printer starts on the same path.
    printer->Abort();

    // The next sheet starts at the configured size again, and a sheet that fits keeps it.
    const std::unique_ptr<SheetPrinter> wide = Printer();
    ASSERT_TRUE(wide->Begin());
    ASSERT_GT(wide->PrintSheet(kCommonSheet), 0);
    for (const int height : wide->PageFontHeights()) {
        EXPECT_EQ(height, wide->FontHeight());
    }
    EXPECT_TRUE(wide->End());
}

TEST_F(SheetPrinterTest, CancelAfterTheFirstPagePrintsNothingMoreAndGivesTheFileUp) {
    const std::unique_ptr<SheetPrinter> printer = Printer();
    // More than one page is needed, so stopping after the first can be seen.
    ASSERT_GT(printer->CountPages(kMemorySheet), 1);
    printer->SetPageHook([&](int) { printer->Cancel(); });
    ASSERT_TRUE(printer->Begin());
    // The hook cancels after page 1, so this sheet prints 1 page and every later sheet prints 0.
    EXPECT_EQ(printer->PrintSheet(kMemorySheet), 1);
    EXPECT_EQ(printer->PrintSheet(kCommonSheet), 0);
    EXPECT_EQ(printer->PagesPrinted(), 1);
    printer->Abort();
    // Abort removes the output file of the cancelled job.
    EXPECT_FALSE(QFileInfo::exists(path_)) << "a cancelled document is not left as if complete";
}

TEST_F(SheetPrinterTest, PagesCountedAreThePagesPrinted) {
    const std::unique_ptr<SheetPrinter> printer = Printer();
    int counted = 0;
    // CountPages is called before Begin, and its totals must match both PrintSheet's returns and
    // the PDF's pages.
    for (const char* call : {kMemorySheet, kCommonSheet, kTitlePage}) {
        counted += printer->CountPages(call);
    }
    EXPECT_EQ(printer->CountPages(kTitlePage), 0) << "not printable";
    ASSERT_TRUE(printer->Begin());
    int printed = 0;
    for (const char* call : {kMemorySheet, kCommonSheet, kTitlePage}) {
        printed += printer->PrintSheet(call);
    }
    ASSERT_TRUE(printer->End());
    EXPECT_EQ(printed, counted);
    EXPECT_EQ(PdfPages(path_), counted);
}

// --- The print commands of the controller -------------------------------------------------

// A window with a sheet shown and a tree.
struct PrintWindow : MainWindowView {
    void SetWindowTitle(const QString&) override {}
    bool IsWindowVisible() const override { return true; }
    bool IsWindowEnabled() const override { return enabled; }
    void SetWindowEnabled(bool e) override { enabled = e; }
    void ShowAndFocus() override { enabled = true; }
    // The title page and an empty call are not printable.
    bool SheetPrintable() const override { return !shown.isEmpty() && shown != kTitlePage; }
    QByteArray ShownSheetCall() const override { return shown; }
    QList<QByteArray> TreeSheetCalls() const override { return tree; }
    bool enabled = true;
    QByteArray shown = kMemorySheet;
    // The tree holds 4 entries, an empty call among them, and Print All visits each one.
    QList<QByteArray> tree = {kTitlePage, QByteArray(), kMemorySheet, kCommonSheet};
};

// The printer set-up dialog chooses a PDF file; the progress dialog is remembered.
struct ScriptedPrint : PrintInteraction {
    std::unique_ptr<PrintOutput> ChoosePrinter() override {
        ++choices;
        // With path empty no output is returned, and no job starts.
        return path.isEmpty() ? nullptr : MakePdfOutput(path);
    }
    // Keeps the cancel action the controller hands over, so KeepResponsive can call it.
    void ShowProgress(std::function<void()> c) override {
        progressShown = true;
        cancel = std::move(c);
    }
    void CloseProgress() override { progressShown = false; }
    // pages counts the calls, and the tests compare it with the PDF's pages. With cancelAfterPage
    // it cancels on the first call.
    void KeepResponsive() override {
        ++pages;
        if (cancelAfterPage && cancel) {
            cancel();
        }
    }
    QString path;
    int choices = 0;
    int pages = 0;
    bool progressShown = false;
    bool cancelAfterPage = false;
    std::function<void()> cancel;
};

class PrintCommandsTest : public ControllerFixture<PrintWindow> {
protected:
    void SetUp() override {
        NewSettingsInFolder();
        env_->destinationCode = 1;
        StartController().BuildDocument();
        // With the periodic task stopped, the job advances only through PrintNextEntry in RunJob.
        main_->StopPeriodicTask();
        main_->SetPrintInteraction(&print_);
        print_.path = dir_.filePath("printed.pdf");
    }

    // Runs the job's ticks until it ends; the number of ticks.
    int RunJob() {
        int ticks = 0;
        while (main_->PrintActive() && ticks < 100) {
            EXPECT_FALSE(window_.enabled) << "the main window is disabled while printing";
            EXPECT_TRUE(print_.progressShown);
            main_->PrintNextEntry();
            ++ticks;
        }
        return ticks;
    }

    // Runs the menu logic for a cell of that logic and returns the item state flags it set.
    uint8_t State(int32_t logic) {
        ScriptCell cell;
        cell.cellLogic = logic;
        CellRequest request;
        request.cell = &cell;
        request.logic = logic;
        main_->RunCommand(request);
        return request.itemState;
    }

    ScriptedPrint print_;
};

TEST_F(PrintCommandsTest, PrintAllVisitsOneTreeEntryPerTick) {
    // StartPrint(true) prints every tree entry. It takes one tick per entry, 4 here, and
    // afterwards the window is enabled and progress is closed.
    main_->StartPrint(true);
    ASSERT_TRUE(main_->PrintActive());
    EXPECT_EQ(RunJob(), window_.tree.size());
    EXPECT_TRUE(window_.enabled);
    EXPECT_FALSE(print_.progressShown);
    EXPECT_TRUE(ui_.asked.empty());
    EXPECT_EQ(PdfPages(print_.path), print_.pages) << "the memory and common sheets";
    EXPECT_GT(print_.pages, 2);
}

TEST_F(PrintCommandsTest, PrintCurrentPrintsTheShownSheetInOneTick) {
    // StartPrint(false) prints only the shown memory sheet, in a single tick.
    main_->StartPrint(false);
    EXPECT_EQ(RunJob(), 1);
    EXPECT_GT(PdfPages(print_.path), 1);
}

TEST_F(PrintCommandsTest, NothingIsPrintedWithoutASheetOrWhenTheDialogIsCancelled) {
    // With no sheet shown, not even Print All opens the printer dialog.
    window_.shown.clear();
    main_->StartPrint(true);
    EXPECT_EQ(print_.choices, 0) << "no sheet shown: not even the dialog";
    window_.shown = kMemorySheet;
    print_.path.clear();
    // The empty path makes the chooser return nothing, so no job becomes active and the window
    // stays enabled.
    main_->StartPrint(false);
    EXPECT_EQ(print_.choices, 1);
    EXPECT_FALSE(main_->PrintActive());
    EXPECT_TRUE(window_.enabled);
}

TEST_F(PrintCommandsTest, CancelAbortsTheJob) {
    print_.cancelAfterPage = true;
    main_->StartPrint(true);
    RunJob();
    EXPECT_EQ(print_.pages, 1) << "no page after the cancel";
    EXPECT_FALSE(QFileInfo::exists(print_.path)) << "the job is given up, not ended";
    EXPECT_TRUE(window_.enabled);
    EXPECT_FALSE(print_.progressShown);
}

TEST_F(PrintCommandsTest, AFailedPrinterEndsTheJobAndSaysWhatFailed) {
    // The folder "missing" does not exist, so the PDF cannot be written. One error box names the
    // path.
    print_.path = dir_.filePath("missing/printed.pdf");
    main_->StartPrint(true);
    RunJob();
    EXPECT_FALSE(main_->PrintActive());
    EXPECT_TRUE(window_.enabled);
    EXPECT_FALSE(print_.progressShown);
    ASSERT_EQ(ui_.asked.size(), 1u);
    EXPECT_EQ(ui_.asked[0].icon, UserInteraction::Icon::Error);
    EXPECT_TRUE(ui_.asked[0].text.contains("missing/printed.pdf"))
        << ui_.asked[0].text.toStdString();
}

TEST_F(PrintCommandsTest, ExportPdfWritesTheFileChosen) {
    // ExportPdf takes its file from the save dialog, with extension "pdf", rather than from
    // ChoosePrinter.
    ui_.paths.push_back(dir_.filePath("export.pdf"));
    main_->ExportPdf(false);
    RunJob();
    EXPECT_GT(PdfPages(dir_.filePath("export.pdf")), 1);
    ASSERT_EQ(ui_.dialogs.size(), 1u);
    EXPECT_TRUE(ui_.dialogs[0].save);
    EXPECT_EQ(ui_.dialogs[0].request.defaultExtension, "pdf");
}

TEST_F(PrintCommandsTest, PrintCurrentIsDisabledWithoutAPrintableSheet) {
    // The memory sheet leaves both print items enabled. The title page or no sheet disables Print
    // Current.
    EXPECT_EQ(State(CL_Menu_File_Print_Current) & kItemDisabled, 0);
    EXPECT_EQ(State(CL_Menu_File_Print_All) & kItemDisabled, 0);
    window_.shown = kTitlePage;
    EXPECT_NE(State(CL_Menu_File_Print_Current) & kItemDisabled, 0);
    window_.shown.clear();
    EXPECT_NE(State(CL_Menu_File_Print_Current) & kItemDisabled, 0);
}

}  // namespace
