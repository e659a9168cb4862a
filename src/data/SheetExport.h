// Exporting a sheet as CSV: the texts a built sheet shows, CSV fields, and a dispatch context
// over its own images for work without the application controller.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <vector>

#include "data/DispatchContext.h"
#include "data/EepromImage.h"
#include "text/ValueTextCache.h"

class CellDispatcher;
class SheetModel;
class ScriptCell;

/// A dispatch context over images of its own, for work without the application controller
/// (the command-line tool, tests).
class ImageDispatchContext : public DetachedDispatchContext {
public:
    /// The database is not owned and must outlive the context.
    explicit ImageDispatchContext(GtexDatabase& database);

    EepromImage& WorkingImage() override { return working; }
    const EepromImage& DefaultImage() const override { return defaults; }
    TransceiverSetup Setup() const override { return setup; }
    GtexDatabase& Database() override { return database_; }
    ValueTextCache& ValueTexts() override { return cache_; }
    RadioInformation LastInformation() const override { return information; }
    GatewayMarks& Gateways() override { return gateways; }

    /// The document New gives for the setup's model and destination: their default image as
    /// both the default and the working image.
    void StartDefaultDocument();

    EepromImage working;
    EepromImage defaults;
    TransceiverSetup setup;
    RadioInformation information;
    GatewayMarks gateways;  ///< derive them when working changes outside the dispatcher

private:
    GtexDatabase& database_;
    ValueTextCache cache_;
};

/// One field of a CSV line (RFC 4180): quoted when it holds a comma, a quote or a line break.
QByteArray CsvField(QByteArrayView text);

/// The texts a built sheet shows, as the export writes them: the columns that show text in some
/// row (cut columns left out), the rows that show any text, and each cell's paint text (bound
/// cells) or caption; a merged-away cell has none.
struct SheetTexts {
    std::vector<int32_t> columns;                ///< sheet columns, left to right
    std::vector<int32_t> rows;                   ///< sheet rows, top to bottom
    std::vector<std::vector<QByteArray>> texts;  ///< [row][column], indexed as the lists above
};
SheetTexts ShownTexts(SheetModel& sheet, CellDispatcher& dispatcher);

/// The text the grid paints for cell: the dispatcher's paint text, or the caption of a cell
/// without a cell logic.
QByteArray PaintText(const ScriptCell& cell, CellDispatcher& dispatcher);
/// True for a column the configured transceiver cannot use (or of width 0): not shown.
bool IsCutColumn(SheetModel& sheet, int32_t column);

/// The texts a built sheet shows, as CSV in UTF-8: one CRLF-ended line per row that shows
/// any text. Bound cells show the dispatcher's paint text, other cells their caption; merged
/// cells, cut columns and columns without text in any row are left out.
QByteArray ExportSheetCsv(SheetModel& sheet, CellDispatcher& dispatcher);
