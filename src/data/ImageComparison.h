// Comparing two images in the user's words: every cell of the tree's sheets whose shown text
// differs, and every other differing byte as "Other data" with its address range and hex texts.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/EepromImage.h"
#include "text/TransceiverSetup.h"

class GtexDatabase;
struct TreeOptions;

/// A sheet the comparison walks: its call string and where the tree shows it, the levels
/// below the top node joined by " / " ("Memory CH / 0 - 199").
struct ComparedSheet {
    QByteArray call;
    QString path;
};

/// The sheets of the tree's nodes that options show, in tree order, with their paths.
std::vector<ComparedSheet> ComparedTreeSheets(GtexDatabase& database, const TreeOptions& options);

/// A cell whose shown text differs between the two images.
struct CellChange {
    std::size_t sheet = 0;  ///< index into the comparer's sheet list
    QByteArray row;         ///< the row's label as the sheet shows it ("17", "1A", "Backlight")
    QByteArray column;      ///< the column's caption, line breaks as spaces; may be empty
    QByteArray oldText;     ///< the texts exactly as the sheet shows them, padding included
    QByteArray newText;
    int32_t sheetColumn = 0;  ///< where the cell stands in its built sheet
    int32_t sheetRow = 0;
    int32_t category = 0;  ///< the cell's binding, to find it in a grid of the same sheet
    int32_t logic = 0;
    int32_t index = 0;
};

/// A run of differing bytes that no cell's text shows (or only a sheet not walked shows).
/// Runs never cross a 16-byte row of the image.
struct OtherDataChange {
    int32_t first = 0;  ///< inclusive addresses
    int32_t last = 0;
    QByteArray oldHex;  ///< the bytes as upper-case hex without spaces
    QByteArray newHex;
};

/// The run's addresses as the change lists name them: "0x1A30-0x1A37".
QByteArray AddressRangeText(const OtherDataChange& run);

/// What differs between two images.
struct ImageChanges {
    std::vector<CellChange> cells;  ///< in the order of the sheets, then rows, then columns
    std::vector<OtherDataChange> other;
    bool Empty() const { return cells.empty() && other.empty(); }
};

/// Every differing byte of two images as other-data runs; the bytes set in `shown` (indexed by
/// address; may be shorter than the images) are left out. Images of different sizes compare
/// over the shorter one, and the rest of the longer one counts as differing from nothing.
std::vector<OtherDataChange> OtherDataRuns(const EepromImage& before, const EepromImage& after,
                                           const std::vector<uint8_t>& shown = {});

/// The comparison of images of one transceiver setup: the sheets are built once and kept, so
/// that a comparison can run again after every edit.
class ImageComparer {
public:
    /// The database must outlive the comparer. Sheets whose call is empty are skipped.
    ImageComparer(GtexDatabase& database, const TransceiverSetup& setup,
                  std::vector<ComparedSheet> sheets);
    ~ImageComparer();
    ImageComparer(const ImageComparer&) = delete;
    ImageComparer& operator=(const ImageComparer&) = delete;

    const std::vector<ComparedSheet>& Sheets() const { return sheets_; }

    /// The cells whose text differs from before to after, then the differing bytes no cell
    /// shows. defaults is the default image of the setup (some texts are drawn against it).
    ImageChanges Compare(const EepromImage& before, const EepromImage& after,
                         const EepromImage& defaults);

private:
    struct Walk;
    std::vector<ComparedSheet> sheets_;
    std::unique_ptr<Walk> walk_;
};
