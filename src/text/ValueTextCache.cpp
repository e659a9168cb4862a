/*
 * Answers which text a selection sheet shows for a stored value. It also answers which value is a
 * given number of steps away in the sheet's reading order. The first ValueText call for a sheet
 * and code scans that sheet's _Cells lines and builds the table. tables_ indexes each table by
 * Key, and owned_ keeps it alive, so the pointers Find returns stay valid for the cache's
 * lifetime. StepValue only finds tables that are already built.
 */
#include "text/ValueTextCache.h"

#include <algorithm>

#include "text/GtexDatabase.h"
#include "text/ScriptCell.h"

ValueTextCache::ValueTextCache(GtexDatabase& database)
    : database_(database), tables_(kDefaultHashBuckets) {}

ValueTextCache::~ValueTextCache() = default;

QByteArray ValueTextCache::Key(QByteArrayView sheet, int32_t code) {
    return sheet.toByteArray() + '#' + QByteArray::number(code);
}

const ValueTextTable* ValueTextCache::Find(QByteArrayView sheet, int32_t code) const {
    const ValueTableIndex::Entry* entry = tables_.Lookup(Key(sheet, code));
    return entry != nullptr ? entry->value : nullptr;
}

const ValueTextTable& ValueTextCache::Build(QByteArrayView sheet, int32_t code) {
    // The table is registered before it is filled, so that a second build of the same key is
    // caught as the script error it is.
    auto owned = std::make_unique<ValueTextTable>();
    ValueTextTable& table = *owned;
    tables_.Insert(Key(sheet, code), owned.get());
    owned_.push_back(std::move(owned));

    // One variable block for the whole sheet, as when the sheet itself is built.
    CellVariables variables{};
    ScriptCell cell;
    const QByteArray entry = sheet.toByteArray() + "_Cells";
    for (int32_t line = 0;; ++line) {
        const QByteArray text = database_.GetLine(entry, line);
        if (text.startsWith('#')) {
            table.lineCount = line;
            break;
        }
        int32_t position = 0;
        std::optional<QByteArrayView> rest;
        // An empty line yields no cells, so its position stays 0.
        if (!text.isEmpty()) {
            rest = QByteArrayView(text);
        }
        // ParseCell consumes one cell and returns the rest of the line, or nothing once the line
        // is used up.
        while (rest.has_value()) {
            rest = ParseCell(cell, *rest, database_, &variables, nullptr);
            if (cell.cellLogic == code) {
                table.byValue.push_back(
                    ValueTextItem{line, position, cell.index,
                                  cell.argument.has_value() ? *cell.argument : cell.Caption()});
            }
            // Every cell counts toward position, including cells with a different logic. Positions
            // therefore match the cell's real column in the line.
            ++position;
        }
        table.maxCells = std::max(table.maxCells, position);
    }

    // Stable sorts: equal values keep their script order.
    table.byPosition = table.byValue;
    std::stable_sort(
        table.byValue.begin(), table.byValue.end(),
        [](const ValueTextItem& a, const ValueTextItem& b) { return a.value < b.value; });
    const int64_t lineCount = table.lineCount;
    auto positionKey = [lineCount](const ValueTextItem& item) {
        return item.line + lineCount * item.position;
    };
    std::stable_sort(table.byPosition.begin(), table.byPosition.end(),
                     [&](const ValueTextItem& a, const ValueTextItem& b) {
                         return positionKey(a) < positionKey(b);
                     });
    return table;
}

QByteArray ValueTextCache::ValueText(QByteArrayView sheet, int32_t code, int32_t value) {
    const ValueTextTable* table = Find(sheet, code);
    if (table == nullptr) {
        table = &Build(sheet, code);
    }
    // lower_bound lands on the first of several equal values. Because of the stable sort, that is
    // the first one in the script.
    const auto found = std::lower_bound(
        table->byValue.begin(), table->byValue.end(), value,
        [](const ValueTextItem& item, int32_t wanted) { return item.value < wanted; });
    if (found == table->byValue.end() || found->value != value) {
        return QByteArrayLiteral("error");
    }
    return found->text;
}

std::optional<int32_t> ValueTextCache::StepValue(QByteArrayView sheet, int32_t code, int32_t value,
                                                 int32_t step) const {
    const ValueTextTable* table = Find(sheet, code);
    if (table == nullptr || table->byPosition.empty()) {
        return std::nullopt;
    }
    const auto count = static_cast<int64_t>(table->byPosition.size());
    int64_t i = 0;
    while (i < count && table->byPosition[static_cast<std::size_t>(i)].value != value) {
        ++i;
    }
    // Running past either end jumps to the far end rather than wrapping by the remainder. With 5
    // items, stepping +3 from index 3 gives 0, and stepping −1 from index 0 gives 4.
    int64_t j = i + step;
    if (j >= count) {
        j = 0;
    }
    if (j < 0) {
        j = count - 1;
    }
    return table->byPosition[static_cast<std::size_t>(j)].value;
}
