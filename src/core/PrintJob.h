// Printing sheets: the output device, page settings, splitting a sheet into page bands,
// SheetPrinter, the print dialogs' interface, and the list of the tree's sheets.
#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "text/SheetEnvironment.h"

class CellDispatcher;
class QPagedPaintDevice;
class QPainter;
class GtexDatabase;
class SheetModel;

/// The printer's side of a job: the paged device pages are drawn on, and how a job that is
/// given up ends. The GUI's printer and the PDF file of Export PDF and tlr55-cli implement it.
class PrintOutput {
public:
    virtual ~PrintOutput() = default;
    virtual QPagedPaintDevice& Device() = 0;
    /// Gives the document up after painter ended: nothing more reaches the printer, and a
    /// half-written file is removed.
    virtual void Abort() = 0;
    /// Where the document goes, for messages ("the printer X", a file name).
    virtual QString Name() const = 0;
};

/// A PDF file written without a printer (QPdfWriter).
std::unique_ptr<PrintOutput> MakePdfOutput(const QString& path, int resolution = 600);

/// The printed form's constants, from the text database.
struct PrintSettings {
    int marginLeft = 15;  ///< millimetres
    int marginTop = 10;
    int marginRight = 5;
    int marginBottom = 5;
    int fontPoints = 9;        ///< the cells' font size
    int frameFontPoints = 14;  ///< the header's and footer's font size
    QByteArray appTitleRev;    ///< right-hand header text
    QByteArray maker;          ///< right-hand footer text

    static PrintSettings FromDatabase(GtexDatabase& database);
};

/// The smallest cell font a reduction gives, in points: smaller would not be read, and a
/// height of 0 would mean the default size.
inline constexpr int kMinimumPrintFontPoints = 5;

/// The printing rectangle of a page of pageSize pixels: the left and right margins at the
/// horizontal resolution, the top and bottom margins at the vertical one (dots per inch).
QRect PrintingRect(QSize pageSize, int dpiX, int dpiY, const PrintSettings& settings);

/// A run of consecutive columns or rows printed on one page, beside the fixed ones.
struct PrintBand {
    int32_t first;
    int32_t last;
    bool operator==(const PrintBand&) const = default;
};

/// Splits the non-fixed entries of sizes into bands: each holds as many entries as fit into
/// room together with the fixed ones (the first fixedCount), and at least one. A band ends
/// only before an entry that mayStart allows; when no such end fits, the band reaches to the
/// first one beyond (so that a merged header is never split) and its page is reduced.
std::vector<PrintBand> SplitBands(const std::vector<int32_t>& sizes, int32_t fixedCount, int room,
                                  const std::function<bool(int32_t)>& mayStart);
/// The column bands of a built sheet for a body width: a band never ends inside a merged
/// header (before a column with a mergeLeft cell among the fixed rows).
std::vector<PrintBand> ColumnBands(const SheetModel& sheet, int bodyWidth);
/// The row bands of a built sheet for a body height.
std::vector<PrintBand> RowBands(const SheetModel& sheet, int bodyHeight);

/// The font height that makes needed fit into room, from the current height: |height| times
/// the smaller ratio, truncated, but never below minimum.
int ReducedFontHeight(int height, QSize needed, QSize room, int minimum);

/// Prints sheets onto a paged device: each sheet built a second time for the printer, split
/// into pages by column and row bands that repeat the fixed columns and rows, framed by a
/// header (sheet title, application title) and a footer (maker, page "n / N"), with the
/// font reduced up to three times where a page's cells still exceed the body.
class SheetPrinter {
public:
    /// The environment is the transceiver's as the window shows it (printing fields are set
    /// here); dispatcher and output are not owned.
    SheetPrinter(PrintOutput& output, const SheetEnvironment& environment,
                 CellDispatcher& dispatcher, const PrintSettings& settings);
    ~SheetPrinter();
    SheetPrinter(const SheetPrinter&) = delete;
    SheetPrinter& operator=(const SheetPrinter&) = delete;

    /// The pages the sheet of callString takes; 0 for a sheet that is not printable.
    int CountPages(const QByteArray& callString);
    /// The N of the footer's "n / N".
    void SetTotalPages(int total) { totalPages_ = total; }

    /// Starts the document; false when the device cannot be painted on (Error() says why).
    bool Begin();
    /// Prints one sheet; returns the number of pages printed. Stops at the next page once
    /// cancelled or failed.
    int PrintSheet(const QByteArray& callString);
    /// Ends the document as complete; false when the output failed.
    bool End();
    /// Gives the document up: what was begun is not completed.
    void Abort();

    /// Called after every page with the number of pages printed so far.
    void SetPageHook(std::function<void(int)> hook) { pageHook_ = std::move(hook); }
    void Cancel() { cancelled_ = true; }
    bool Cancelled() const { return cancelled_; }
    bool Failed() const { return !error_.isEmpty(); }
    const QString& Error() const { return error_; }
    int PagesPrinted() const { return pagesPrinted_; }
    bool Active() const { return painter_ != nullptr; }

    QRect PrintingRectangle() const { return printing_; }
    /// The cells' font height at the start of every sheet, in printer pixels.
    int FontHeight() const { return fontHeight_; }
    int MinimumFontHeight() const { return minimumFontHeight_; }
    /// The body: the printing rectangle less the header and the footer.
    QRect Body() const { return body_; }
    /// The font heights the last sheet's pages were printed with, in order.
    const std::vector<int>& PageFontHeights() const { return pageFontHeights_; }

private:
    std::unique_ptr<SheetModel> BuildSheet(const QByteArray& callString, int fontHeight) const;
    void DrawFrame(QPainter& painter, const SheetModel& sheet);
    void DrawPage(QPainter& painter, const SheetModel& sheet, const std::vector<int32_t>& columns,
                  const std::vector<int32_t>& rows);

    PrintOutput& output_;
    SheetEnvironment environment_;
    CellDispatcher& dispatcher_;
    PrintSettings settings_;
    QRect printing_;
    QRect body_;
    int dpiY_ = 0;
    int fontHeight_ = 0;
    int minimumFontHeight_ = 1;
    int frameHeight_ = 0;
    int totalPages_ = 0;
    int pagesPrinted_ = 0;
    bool cancelled_ = false;
    QString error_;
    std::unique_ptr<QPainter> painter_;
    std::vector<int> pageFontHeights_;
    std::function<void(int)> pageHook_;
};

/// What printing asks of a person: the printer set-up dialog and the progress dialog. The GUI
/// answers with QPrinter and widgets, tests from a script.
class PrintInteraction {
public:
    virtual ~PrintInteraction() = default;
    /// Shows the printer set-up dialog; the chosen printer, or none when it was cancelled.
    /// Without a printer installed the dialog offers PDF output.
    virtual std::unique_ptr<PrintOutput> ChoosePrinter() = 0;
    /// Shows the progress dialog without blocking; cancel runs when its button is clicked.
    virtual void ShowProgress(std::function<void()> cancel) = 0;
    virtual void CloseProgress() = 0;
    /// Lets the progress dialog answer between two pages.
    virtual void KeepResponsive() {}
};

/// A print job under way: where it prints, the tree entries it visits and the next one.
struct PrintRun {
    std::unique_ptr<PrintOutput> output;
    std::unique_ptr<SheetPrinter> printer;
    QList<QByteArray> entries;  ///< call strings; empty for a node without a sheet
    bool all = false;
    int next = 0;
    bool stepping = false;  ///< an entry is being printed (the page hook may run the loop)
};

struct TreeOptions;
/// The call strings of the navigation tree's nodes in tree order, as the window builds the
/// tree for options: an empty entry for a node without a sheet.
QList<QByteArray> TreeSheetCalls(GtexDatabase& database, const TreeOptions& options);

/// A sheet of the navigation tree: its call string and the caption of its node.
struct TreeSheet {
    QByteArray call;
    QByteArray caption;
};
/// Every sheet the navigation tree can show, whatever the options, in tree order.
QList<TreeSheet> AllTreeSheets(GtexDatabase& database);
