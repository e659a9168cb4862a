/*
 * Lays sheets out onto printed pages. PrintingRect derives the printable area from the page size,
 * the resolution and the millimetre margins that PrintSettings::FromDatabase reads, and
 * SheetPrinter reserves a header and a footer inside it to get the body. ColumnBands and RowBands
 * split a built sheet into runs of columns and rows that fit the body, with the fixed columns and
 * rows repeated on every page. PrintSheet prints each row band by each column band, shrinking the
 * font when a page still overflows. Calls go Begin, then PrintSheet for each sheet, then End or
 * Abort.
 */
#include "core/PrintJob.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "core/AppControllerBase.h"
#include "data/CellDispatcher.h"
#include "data/CellLook.h"
#include "data/CellRequest.h"
#include "text/GtexDatabase.h"
#include "text/NameTable.h"
#include "text/ScriptCell.h"
#include "text/ScriptText.h"
#include "text/SheetModel.h"
#include "text/SheetPainter.h"
#include "text/TreeScript.h"

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr int kPointsPerInch = 72;
// Sheets are laid out at 120 dots per inch on the printer, times printScale.
constexpr int kSheetDotsPerInch = 120;
// Caps the rebuilds per page, so a sheet that keeps needing a smaller font costs a bounded number
// of builds.
constexpr int kReductionAttempts = 3;

int PointsToPixels(int points, int dpi) {
    // Integer arithmetic truncates: 10 points at 600 dpi give 10*600/72 = 83 pixels.
    return points * dpi / kPointsPerInch;
}

// Negative sizes count as zero, and an end past the vector is clipped, so a fixed count larger
// than the sheet sums every entry.
int Sum(const std::vector<int32_t>& sizes, std::size_t first, std::size_t end) {
    int total = 0;
    for (std::size_t i = first; i < end && i < sizes.size(); ++i) {
        total += std::max(0, sizes[i]);
    }
    return total;
}

std::vector<int32_t> Widths(const SheetModel& sheet) {
    std::vector<int32_t> widths;
    for (int32_t column = 0; column < sheet.ColCount(); ++column) {
        widths.push_back(sheet.ColumnWidth(column));
    }
    return widths;
}

std::vector<int32_t> Heights(const SheetModel& sheet) {
    std::vector<int32_t> heights;
    for (int32_t row = 0; row < sheet.RowCount(); ++row) {
        heights.push_back(sheet.RowHeight(row));
    }
    return heights;
}

// The fixed entries followed by the band's.
std::vector<int32_t> PageEntries(int32_t fixedCount, const PrintBand& band) {
    // For example two fixed columns and the band {5, 7} give 0, 1, 5, 6, 7.
    std::vector<int32_t> entries(static_cast<std::size_t>(fixedCount));
    std::iota(entries.begin(), entries.end(), 0);
    for (int32_t i = band.first; i <= band.last; ++i) {
        entries.push_back(i);
    }
    return entries;
}

// Measured at the sheet's current font, which is why PrintSheet measures again after each rebuild.
QSize NeededSize(const SheetModel& sheet, const std::vector<int32_t>& columns,
                 const std::vector<int32_t>& rows) {
    int width = 0;
    int height = 0;
    for (const int32_t column : columns) {
        width += std::max(0, sheet.ColumnWidth(column));
    }
    for (const int32_t row : rows) {
        height += std::max(0, sheet.RowHeight(row));
    }
    return QSize(width, height);
}

class PdfOutput : public PrintOutput {
public:
    PdfOutput(const QString& path, int resolution) : path_(path), writer_(path) {
        writer_.setResolution(resolution);
        // A4 portrait with zero margins; PrintingRect applies the configured margins itself.
        writer_.setPageSize(QPageSize(QPageSize::A4));
        writer_.setPageOrientation(QPageLayout::Portrait);
        writer_.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer_.setCreator(QStringLiteral("TL-R55"));
    }
    QPagedPaintDevice& Device() override { return writer_; }
    // Removes the partial file, so a cancelled or failed export leaves no incomplete PDF at path.
    void Abort() override { QFile::remove(path_); }
    QString Name() const override { return path_; }

private:
    QString path_;
    QPdfWriter writer_;
};

}  // namespace

std::unique_ptr<PrintOutput> MakePdfOutput(const QString& path, int resolution) {
    return std::make_unique<PdfOutput>(path, resolution);
}

PrintSettings PrintSettings::FromDatabase(GtexDatabase& database) {
    PrintSettings s;
    // The margins are comma-separated left, top, right and bottom in millimetres; missing fields
    // become 0 and extra ones are ignored, so "10,15" gives left 10, top 15, right 0 and bottom 0.
    const QList<QByteArray> margins = database.GetFirstLine("GI_Sys_Printer_Margins").split(',');
    int* fields[] = {&s.marginLeft, &s.marginTop, &s.marginRight, &s.marginBottom};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        *fields[i] = i < static_cast<std::size_t>(margins.size())
                         ? ScriptDecimal(margins[static_cast<qsizetype>(i)].trimmed())
                         : 0;
    }
    s.fontPoints = ScriptDecimal(database.GetFirstLine("GI_Sys_Printer_FontPoints").trimmed());
    s.frameFontPoints = ScriptDecimal(database.GetFirstLine("GI_Sys_Printer_FrameFont").trimmed());
    s.appTitleRev = database.GetFirstLine("GI_Sys_AppTitleRev");
    s.maker = database.GetFirstLine("GI_Sys_Maker");
    return s;
}

QRect PrintingRect(QSize pageSize, int dpiX, int dpiY, const PrintSettings& settings) {
    // Each edge truncated on its own.
    const auto dots = [](int millimetres, int dpi) {
        return static_cast<int>(millimetres * dpi / kMillimetresPerInch);
    };
    // For example a 10 mm margin at 600 dpi is 10*600/25.4 = 236.2, so 236 dots.
    const int left = dots(settings.marginLeft, dpiX);
    const int top = dots(settings.marginTop, dpiY);
    // Right and bottom subtract the margin in floating point and truncate once: a width of 4960
    // minus 236.2 is 4723.8, so 4723, and the inclusive right edge is 4722.
    const int right =
        static_cast<int>(pageSize.width() - settings.marginRight * dpiX / kMillimetresPerInch);
    const int bottom =
        static_cast<int>(pageSize.height() - settings.marginBottom * dpiY / kMillimetresPerInch);
    // QRect's right and bottom are inclusive; the rectangle ends before right and bottom.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

std::vector<PrintBand> SplitBands(const std::vector<int32_t>& sizes, int32_t fixedCount, int room,
                                  const std::function<bool(int32_t)>& mayStart) {
    std::vector<PrintBand> bands;
    const auto count = static_cast<int32_t>(sizes.size());
    // The fixed entries' size is charged to every band, since they repeat on each page.
    const int fixed = Sum(sizes, 0, static_cast<std::size_t>(std::max(0, fixedCount)));
    // A band may end after the last entry, everywhere when there is no mayStart, or where mayStart
    // lets the next entry begin a band.
    const auto mayEndAfter = [&](int32_t entry) {
        return entry + 1 >= count || !mayStart || mayStart(entry + 1);
    };
    // A negative fixedCount counts as no fixed entries.
    int32_t first = std::max(0, fixedCount);
    while (first < count) {
        // The longest band that fits and ends where it may.
        int32_t end = -1;
        int used = fixed;
        for (int32_t entry = first; entry < count; ++entry) {
            used += std::max(0, sizes[static_cast<std::size_t>(entry)]);
            // A band's first entry is always considered even if it overflows alone; a later entry
            // that overflows stops the search without being included.
            if (used > room && entry > first) {
                break;
            }
            // For example sizes 10, 30, 30, 30 with one fixed entry and room 75: 10+30 = 40 ends
            // at 1, 70 ends at 2, 100 overflows, giving band {1, 2}; then 40 gives band {3, 3}.
            if (mayEndAfter(entry)) {
                end = entry;
            }
            if (used > room) {
                break;
            }
        }
        // Nothing fits: up to the first place it may end, over the room.
        if (end < 0) {
            end = first;
            // Always stops at the last entry, where mayEndAfter is true.
            while (!mayEndAfter(end)) {
                ++end;
            }
        }
        bands.push_back(PrintBand{first, end});
        first = end + 1;
    }
    return bands;
}

std::vector<PrintBand> ColumnBands(const SheetModel& sheet, int bodyWidth) {
    // A column may start a band only when no fixed-row cell in it merges left, so a header cell
    // merged across columns is not split between pages.
    return SplitBands(Widths(sheet), sheet.FixedCols(), bodyWidth, [&sheet](int32_t column) {
        for (int32_t row = 0; row < sheet.FixedRows(); ++row) {
            if ((sheet.CellAt(column, row).layout & kMergeLeft) != 0) {
                return false;
            }
        }
        return true;
    });
}

std::vector<PrintBand> RowBands(const SheetModel& sheet, int bodyHeight) {
    // Rows may break anywhere.
    return SplitBands(Heights(sheet), sheet.FixedRows(), bodyHeight, {});
}

// Scales by the tighter of the height and width ratios, never above 1: height 50, needed 1200x900
// and room 1000x800 give min(800/900, 1000/1200) = 0.833, hence 41. The result is at least minimum
// and at least 1.
int ReducedFontHeight(int height, QSize needed, QSize room, int minimum) {
    double scale = 1.0;
    if (needed.height() > 0) {
        scale = std::min(scale, static_cast<double>(room.height()) / needed.height());
    }
    if (needed.width() > 0) {
        scale = std::min(scale, static_cast<double>(room.width()) / needed.width());
    }
    // std::abs turns a negative height into its magnitude before scaling.
    const int reduced = static_cast<int>(std::abs(height) * scale);
    return std::max(std::max(1, minimum), reduced);
}

// --- SheetPrinter ---------------------------------------------------------------------------

SheetPrinter::SheetPrinter(PrintOutput& output, const SheetEnvironment& environment,
                           CellDispatcher& dispatcher, const PrintSettings& settings)
    : output_(output), environment_(environment), dispatcher_(dispatcher), settings_(settings) {
    QPagedPaintDevice& device = output_.Device();
    // Resolutions below 1 are raised to 1, so the conversions and divisions below stay defined.
    dpiY_ = std::max(1, device.logicalDpiY());
    const int dpiX = std::max(1, device.logicalDpiX());
    printing_ = PrintingRect(QSize(device.width(), device.height()), dpiX, dpiY_, settings_);
    fontHeight_ = std::max(1, PointsToPixels(settings_.fontPoints, dpiY_));
    // The minimum is capped at the configured height, so a reduction never enlarges a small
    // configured font.
    minimumFontHeight_ =
        std::min(fontHeight_, std::max(1, PointsToPixels(kMinimumPrintFontPoints, dpiY_)));
    frameHeight_ = std::max(1, PointsToPixels(settings_.frameFontPoints, dpiY_));
    environment_.printing = true;
    // At 600 dpi the scale is 600/120 = 5; devices under 240 dpi get 1.
    environment_.printScale = std::max(1, dpiY_ / kSheetDotsPerInch);

    // The body: below the header's text and bar, above the footer's.
    const int h = frameHeight_;
    // a is a tenth of the frame text height plus one: h = 50 gives a = 6, so the header takes 50 +
    // 6 + 30 = 86 dots, and the footer the same; DrawFrame uses the same a.
    const int a = static_cast<int>(h * 0.1) + 1;
    QRect body = printing_;
    body.setTop(body.top() + h + a + 5 * a);
    body.setBottom(body.bottom() - (h + a) - 5 * a);
    body_ = body;
}

SheetPrinter::~SheetPrinter() {
    // A printer destroyed while a document is still open gives the document up rather than leaving
    // it half written.
    if (painter_ != nullptr && painter_->isActive()) {
        Abort();
    }
}

std::unique_ptr<SheetModel> SheetPrinter::BuildSheet(const QByteArray& callString,
                                                     int fontHeight) const {
    // Builds from a copy, so each build can use its own font height without touching environment_.
    SheetEnvironment environment = environment_;
    environment.fixedFontHeight = fontHeight;
    std::unique_ptr<SheetModel> sheet = CreateSheet(callString, environment);
    sheet->Build();
    return sheet;
}

int SheetPrinter::CountPages(const QByteArray& callString) {
    // PrintSheet keeps the bands computed at this same font even after reducing it, so this count
    // matches the pages it prints.
    const std::unique_ptr<SheetModel> sheet = BuildSheet(callString, fontHeight_);
    if (!sheet->IsPrintable()) {
        return 0;
    }
    return static_cast<int>(ColumnBands(*sheet, body_.width()).size() *
                            RowBands(*sheet, body_.height()).size());
}

bool SheetPrinter::Begin() {
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(&output_.Device())) {
        // Dropping the painter leaves PrintSheet and End seeing no open document.
        painter_.reset();
        error_ = QStringLiteral("Cannot print to %1.").arg(output_.Name());
        return false;
    }
    return true;
}

int SheetPrinter::PrintSheet(const QByteArray& callString) {
    // Cleared first so it describes only the latest sheet, one height per printed page, even when
    // the sheet prints nothing.
    pageFontHeights_.clear();
    if (painter_ == nullptr) {
        return 0;
    }
    // Every sheet starts at the configured size: a reduction belongs to its own sheet.
    int fontHeight = fontHeight_;
    std::unique_ptr<SheetModel> sheet = BuildSheet(callString, fontHeight);
    if (!sheet->IsPrintable()) {
        return 0;
    }
    // Computed once at the configured font; the smaller-font rebuilds below reuse these bands.
    const std::vector<PrintBand> columnBands = ColumnBands(*sheet, body_.width());
    const std::vector<PrintBand> rowBands = RowBands(*sheet, body_.height());
    int pages = 0;
    for (const PrintBand& rowBand : rowBands) {
        for (const PrintBand& columnBand : columnBands) {
            // Checked before each page, so a cancel from the page hook stops the sheet after the
            // page in progress.
            if (cancelled_ || Failed()) {
                return pages;
            }
            const std::vector<int32_t> columns = PageEntries(sheet->FixedCols(), columnBand);
            const std::vector<int32_t> rows = PageEntries(sheet->FixedRows(), rowBand);
            // A page whose cells still exceed the body is printed smaller; the smaller font
            // stays for the sheet's following pages.
            for (int attempt = 0; attempt < kReductionAttempts; ++attempt) {
                const QSize needed = NeededSize(*sheet, columns, rows);
                // fontHeight and sheet are not reset between pages, so a reduced font carries into
                // the sheet's later pages.
                if (needed.width() <= body_.width() && needed.height() <= body_.height()) {
                    break;
                }
                const int reduced =
                    ReducedFontHeight(fontHeight, needed, body_.size(), minimumFontHeight_);
                if (reduced >= fontHeight) {
                    break;  // at the smallest readable size already
                }
                fontHeight = reduced;
                sheet = BuildSheet(callString, fontHeight);
            }
            // The job's first page uses the page the painter opened; every later page, across
            // sheets, needs newPage first.
            if (pagesPrinted_ > 0 && !output_.Device().newPage()) {
                error_ =
                    QStringLiteral("A new page could not be started on %1.").arg(output_.Name());
                return pages;
            }
            DrawPage(*painter_, *sheet, columns, rows);
            pageFontHeights_.push_back(fontHeight);
            ++pages;
            ++pagesPrinted_;
            if (pageHook_) {
                pageHook_(pagesPrinted_);
            }
        }
    }
    return pages;
}

void SheetPrinter::DrawPage(QPainter& painter, const SheetModel& sheet,
                            const std::vector<int32_t>& columns, const std::vector<int32_t>& rows) {
    DrawFrame(painter, sheet);
    SheetPainter cells(
        sheet, [this, &sheet](int32_t column, int32_t row, const QRect& rect, SheetCellLook& look) {
            const ScriptCell& cell = sheet.CellAt(column, row);
            // Cells without logic keep the look the sheet gave them; the others ask the dispatcher
            // with the cell and its printed rectangle.
            if (cell.cellLogic == CL_None) {
                return;
            }
            CellRequest request;
            request.cell = &cell;
            request.rect = rect;
            DispatchCellLook(dispatcher_, request, look);
        });
    cells.SetPrinting(environment_.printScale);
    painter.save();
    // Cells the smallest font still does not fit stop at the body's edge.
    painter.setClipRect(body_);
    cells.DrawCells(painter, body_.topLeft(), columns, rows);
    painter.restore();
}

void SheetPrinter::DrawFrame(QPainter& painter, const SheetModel& sheet) {
    const int h = frameHeight_;
    const int a = static_cast<int>(h * 0.1) + 1;
    QFont font;
    // The title font supplies only what the lines below leave alone; the size is forced to the
    // frame height and all styling is cleared.
    if (const ScriptFont* title = sheet.TitleFont(); title != nullptr) {
        font = title->ToQFont();
    }
    font.setPixelSize(h);
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);

    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.setBackgroundMode(Qt::TransparentMode);
    const QFontMetrics metrics = painter.fontMetrics();
    const int left = printing_.left();
    // right and bottom are one past the inclusive edges of printing_.
    const int right = printing_.right() + 1;
    int top = printing_.top();
    int bottom = printing_.bottom() + 1;
    const auto drawAt = [&](int x, int y, const QString& text) {
        painter.drawText(x, y + metrics.ascent(), text);
    };
    const auto rightAligned = [&](int y, const QString& text) {
        // Right-aligned text ends one dot inside the edge.
        drawAt(right - 1 - metrics.horizontalAdvance(text), y, text);
    };

    // The header: the sheet's title on the left, the application's on the right, a bar.
    drawAt(left, top, QString::fromLatin1(sheet.TitleText().trimmed()));
    rightAligned(top, QString::fromLatin1(settings_.appTitleRev));
    top += h + a;
    // The header bar is a dots tall, directly under the text line.
    painter.fillRect(QRect(QPoint(left, top), QPoint(right - 1, top + a - 1)), Qt::black);

    // The footer: the page number in the middle, the maker on the right, a bar above.
    const int footerTop = bottom - h - 1;
    if (totalPages_ > 0) {
        // pagesPrinted_ grows only after the page is drawn, so the frame numbers pages from 1, as
        // in "1 / 7".
        const QString number = QStringLiteral("%1 / %2").arg(pagesPrinted_ + 1).arg(totalPages_);
        drawAt((left + right - metrics.horizontalAdvance(number)) / 2, footerTop, number);
    }
    rightAligned(footerTop, QString::fromLatin1(settings_.maker));
    // The footer bar occupies the a dots just above the footer text.
    bottom -= h + a;
    painter.fillRect(QRect(QPoint(left, bottom - a), QPoint(right - 1, bottom - 1)), Qt::black);
    painter.restore();
}

bool SheetPrinter::End() {
    if (painter_ == nullptr) {
        // With no open document the result reflects only earlier errors.
        return !Failed();
    }
    const bool ended = painter_->end();
    painter_.reset();
    // A failure to finish keeps an earlier, more specific error when there is one.
    if (!ended && error_.isEmpty()) {
        error_ = QStringLiteral("The document could not be completed on %1.").arg(output_.Name());
    }
    return ended && !Failed();
}

void SheetPrinter::Abort() {
    if (painter_ != nullptr) {
        painter_->end();
        painter_.reset();
    }
    // The output is aborted even when no painter was open, as after a failed Begin.
    output_.Abort();
}

QList<QByteArray> TreeSheetCalls(GtexDatabase& database, const TreeOptions& options) {
    QList<QByteArray> calls;
    for (const TreeNode& node : ReadTreeNodes(database)) {
        // Only the nodes the options show are listed, nodes with empty calls included.
        if (options.ShowsNode(node.flags)) {
            calls.push_back(node.call);
        }
    }
    return calls;
}

QList<TreeSheet> AllTreeSheets(GtexDatabase& database) {
    QList<TreeSheet> sheets;
    for (const TreeNode& node : ReadTreeNodes(database)) {
        // Unlike TreeSheetCalls, this ignores the options and skips nodes without a call.
        if (!node.call.isEmpty()) {
            sheets.push_back(TreeSheet{node.call, node.caption});
        }
    }
    return sheets;
}
