/*
 * Finds which shown cell texts differ between two images, and which differing bytes no shown cell
 * accounts for. ImageComparer builds each compared sheet once and lists its bound cells. Compare
 * loads both images into the before and after dispatch contexts and paints each cell with a read
 * log attached. It keeps cells that read a differing byte and whose text changed, and each kept
 * cell marks the bytes its text shows. OtherDataRuns groups the remaining differing bytes within
 * 16-byte rows. Every Compare call reuses the Walk state, overwriting its images and read buffers.
 */
#include "data/ImageComparison.h"

#include <algorithm>

#include "data/CellDispatcher.h"
#include "data/CellRequest.h"
#include "data/ImagePrep.h"
#include "data/SheetExport.h"
#include "text/NameTable.h"
#include "text/SheetModel.h"
#include "text/TreeScript.h"

namespace {

constexpr int32_t kRowBytes = 16;

// Stops at the image's end, so a range past a smaller image yields a shorter or empty string;
// bytes 0A FF give "0AFF".
QByteArray Hex(const EepromImage& image, int32_t first, int32_t last) {
    QByteArray bytes;
    for (int32_t address = first; address <= last && address < image.Size(); ++address) {
        bytes += static_cast<char>(image.GetByte(address));
    }
    return bytes.toHex().toUpper();
}

// Line breaks and runs of blanks as single spaces, none at the ends.
QByteArray OneLine(const QByteArray& text) {
    return text.simplified();
}

}  // namespace

// Each address is padded to at least four hex digits: a run 0x1A0..0x1AF gives "0x01A0-0x01AF".
QByteArray AddressRangeText(const OtherDataChange& run) {
    const auto hex = [](int32_t address) {
        return "0x" + QByteArray::number(address, 16).toUpper().rightJustified(4, '0');
    };
    return hex(run.first) + '-' + hex(run.last);
}

std::vector<OtherDataChange> OtherDataRuns(const EepromImage& before, const EepromImage& after,
                                           const std::vector<uint8_t>& shown) {
    const int32_t common = std::min(before.Size(), after.Size());
    const int32_t size = std::max(before.Size(), after.Size());
    // Bytes already shown by a changed cell never count. An address that only the larger image has
    // always counts, since there is nothing to compare it with.
    const auto differs = [&](int32_t address) {
        if (address < static_cast<int32_t>(shown.size()) && shown[address] != 0) {
            return false;
        }
        return address >= common || before.GetByte(address) != after.GetByte(address);
    };
    std::vector<OtherDataChange> runs;
    for (int32_t address = 0; address < size; ++address) {
        if (!differs(address)) {
            continue;
        }
        const int32_t first = address;
        // A run grows while the next byte differs and stays in the first byte's 16-byte row:
        // differing 0x0E..0x12 give the runs 0x0E-0x0F and 0x10-0x12.
        while (address + 1 < size && (address + 1) / kRowBytes == first / kRowBytes &&
               differs(address + 1)) {
            ++address;
        }
        runs.push_back({first, address, Hex(before, first, address), Hex(after, first, address)});
    }
    return runs;
}

/// The built sheets and the two dispatch contexts the comparison paints them with.
struct ImageComparer::Walk {
    // Both contexts use the same database; only their images and gateway marks change per Compare
    // call.
    explicit Walk(GtexDatabase& database) : before(database), after(database) {}

    struct Sheet {
        std::unique_ptr<SheetModel> model;
        std::vector<std::pair<int32_t, int32_t>> cells;  // bound cells shown: (column, row)
    };

    // Returns the first non-empty text painted from the after image to the left of the column,
    // skipping merge-left continuations and selectable cells; it is empty when there is none.
    QByteArray RowLabel(SheetModel& sheet, int32_t column, int32_t row) {
        for (int32_t c = 0; c < column; ++c) {
            const ScriptCell& cell = sheet.CellAt(c, row);
            if ((cell.layout & kMergeLeft) != 0 || cell.IsSelectable()) {
                continue;
            }
            const QByteArray text = OneLine(PaintText(cell, afterDispatcher));
            if (!text.isEmpty()) {
                return text;
            }
        }
        return {};
    }

    // Searches the fixed rows from the lowest up. In each row it steps left over merge-left cells
    // to the cell the merge starts in, so a caption spanning several columns is found from any of
    // them.
    QByteArray ColumnCaption(SheetModel& sheet, int32_t column) {
        for (int32_t row = sheet.FixedRows() - 1; row >= 0; --row) {
            int32_t origin = column;
            while (origin > 0 && (sheet.CellAt(origin, row).layout & kMergeLeft) != 0) {
                --origin;
            }
            const QByteArray text = OneLine(PaintText(sheet.CellAt(origin, row), afterDispatcher));
            if (!text.isEmpty()) {
                return text;
            }
        }
        return {};
    }

    // The contexts are declared before the dispatchers built from them, so member order constructs
    // them first.
    ImageDispatchContext before;
    ImageDispatchContext after;
    CellDispatcher beforeDispatcher{before};
    CellDispatcher afterDispatcher{after};
    std::vector<Sheet> sheets;
    std::vector<int32_t> afterReads;
    std::vector<int32_t> beforeReads;
};

ImageComparer::ImageComparer(GtexDatabase& database, const TransceiverSetup& setup,
                             std::vector<ComparedSheet> sheets)
    : walk_(std::make_unique<Walk>(database)) {
    // Both sides get the same setup, so text differences come only from the images and the gateway
    // marks derived from them.
    walk_->before.setup = setup;
    walk_->after.setup = setup;
    const SheetEnvironment environment = setup.Sheets(database);
    for (ComparedSheet& sheet : sheets) {
        // Sheets without a call are dropped both here and from sheets_, so an index into
        // walk_->sheets is also one into sheets_, which CellChange::sheet relies on.
        if (sheet.call.isEmpty()) {
            continue;
        }
        Walk::Sheet built;
        built.model = CreateSheet(sheet.call, environment);
        built.model->Build();
        SheetModel& model = *built.model;
        for (int32_t column = 0; column < model.ColCount(); ++column) {
            if (IsCutColumn(model, column)) {
                continue;
            }
            for (int32_t row = 0; row < model.RowCount(); ++row) {
                const ScriptCell& cell = model.CellAt(column, row);
                // Merge-left continuations are skipped, so a merged cell is listed once, at its
                // leftmost column.
                if (cell.cellLogic != CL_None && (cell.layout & kMergeLeft) == 0) {
                    built.cells.emplace_back(column, row);
                }
            }
        }
        // Rows, then columns: the order the changes are listed in.
        std::sort(built.cells.begin(), built.cells.end(), [](const auto& a, const auto& b) {
            return a.second != b.second ? a.second < b.second : a.first < b.first;
        });
        walk_->sheets.push_back(std::move(built));
        sheets_.push_back(std::move(sheet));
    }
}

ImageComparer::~ImageComparer() = default;

ImageChanges ImageComparer::Compare(const EepromImage& before, const EepromImage& after,
                                    const EepromImage& defaults) {
    ImageChanges changes;
    // Identical images give empty changes without painting anything.
    if (before.SameAs(after)) {
        return changes;
    }
    Walk& walk = *walk_;
    // Assignment copies bytes only, so no read log carries over from the caller's images.
    walk.before.working = before;
    walk.after.working = after;
    walk.before.defaults = defaults;
    walk.after.defaults = defaults;
    walk.before.gateways = DeriveGatewayMarks(before);
    walk.after.gateways = DeriveGatewayMarks(after);
    const int32_t common = std::min(before.Size(), after.Size());
    // differs covers only the common prefix; bytes beyond it reach the result only through
    // OtherDataRuns.
    std::vector<uint8_t> differs(static_cast<std::size_t>(common), 0);
    for (int32_t address = 0; address < common; ++address) {
        differs[address] = before.GetByte(address) != after.GetByte(address) ? 1 : 0;
    }
    std::vector<uint8_t> shown(differs.size(), 0);
    const auto touches = [&](const std::vector<int32_t>& reads) {
        return std::any_of(reads.begin(), reads.end(), [&](int32_t address) {
            return address < common && differs[address] != 0;
        });
    };
    // The differing bytes a changed cell read whose change its text shows: a single one
    // always; of several, those whose change alone changes the text on either side (a channel
    // cell reads its whole record, but its text shows only some of the record's bytes; an
    // emptied channel shows its old frequency only on the old side).
    std::vector<int32_t> candidates;
    // Puts the other side's value into one byte of the probe image, repaints the cell and restores
    // the byte. The read logs are detached by then, so probing records nothing.
    const auto changesText = [](EepromImage& probe, int32_t address, uint8_t value,
                                const ScriptCell& cell, CellDispatcher& dispatcher,
                                const QByteArray& text) {
        const uint8_t kept = probe.GetByte(address);
        probe.SetByte(address, value);
        const bool changes = PaintText(cell, dispatcher) != text;
        probe.SetByte(address, kept);
        return changes;
    };
    const auto markShown = [&](const ScriptCell& cell, const QByteArray& oldText,
                               const QByteArray& newText) {
        // Reads from both sides are pooled, then sorted and deduplicated, leaving out bytes an
        // earlier cell already showed; with no candidates, nothing is marked.
        candidates.clear();
        for (const std::vector<int32_t>* reads : {&walk.afterReads, &walk.beforeReads}) {
            for (int32_t address : *reads) {
                if (address < common && differs[address] != 0 && shown[address] == 0) {
                    candidates.push_back(address);
                }
            }
        }
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        // A lone candidate is marked without any repainting.
        if (candidates.size() == 1) {
            shown[candidates.front()] = 1;
            return;
        }
        // A byte is marked when swapping it alone changes either the new text or the old text; a
        // differing byte that changes neither is left for the other-data runs.
        for (int32_t address : candidates) {
            if (changesText(walk.after.working, address, before.GetByte(address), cell,
                            walk.afterDispatcher, newText) ||
                changesText(walk.before.working, address, after.GetByte(address), cell,
                            walk.beforeDispatcher, oldText)) {
                shown[address] = 1;
            }
        }
    };

    for (std::size_t s = 0; s < walk.sheets.size(); ++s) {
        SheetModel& sheet = *walk.sheets[s].model;
        for (const auto& [column, row] : walk.sheets[s].cells) {
            const ScriptCell& cell = sheet.CellAt(column, row);
            // A cell whose bytes are all equal shows the same text on both sides: painting
            // depends on nothing but the bytes it reads.
            walk.afterReads.clear();
            // The after side is painted first, so a cell that reads no differing byte is skipped
            // without painting the before side.
            walk.after.working.SetReadLog(&walk.afterReads);
            const QByteArray newText = PaintText(cell, walk.afterDispatcher);
            walk.after.working.SetReadLog(nullptr);
            if (!touches(walk.afterReads)) {
                continue;
            }
            walk.beforeReads.clear();
            walk.before.working.SetReadLog(&walk.beforeReads);
            const QByteArray oldText = PaintText(cell, walk.beforeDispatcher);
            walk.before.working.SetReadLog(nullptr);
            if (oldText == newText) {
                continue;
            }
            // Runs only for cells whose texts differ, after both read logs are detached.
            markShown(cell, oldText, newText);
            CellChange change;
            change.sheet = s;
            change.row = walk.RowLabel(sheet, column, row);
            change.column = walk.ColumnCaption(sheet, column);
            change.oldText = oldText;
            change.newText = newText;
            change.sheetColumn = column;
            change.sheetRow = row;
            change.category = cell.category;
            change.logic = cell.cellLogic;
            change.index = cell.index;
            changes.cells.push_back(std::move(change));
        }
    }
    // Lists the differing bytes no change showed, plus the bytes only one image has.
    changes.other = OtherDataRuns(before, after, shown);
    return changes;
}

// Keeps, in node order, the tree nodes that call a sheet and that the options show, each with its
// path in the tree.
std::vector<ComparedSheet> ComparedTreeSheets(GtexDatabase& database, const TreeOptions& options) {
    const std::vector<TreeNode> nodes = ReadTreeNodes(database);
    std::vector<ComparedSheet> sheets;
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        if (!nodes[n].call.isEmpty() && options.ShowsNode(nodes[n].flags)) {
            sheets.push_back({nodes[n].call, TreeNodePath(nodes, n)});
        }
    }
    return sheets;
}
