// The value-text cache: for each selection sheet and cell logic, the texts shown for stored
// values, built on first use.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "text/NameHashTable.h"

class GtexDatabase;

/// One value of a selection sheet: where its cell stands and the text shown for it.
struct ValueTextItem {
    int32_t line;      ///< script line of the cell
    int32_t position;  ///< the cell's position in that line, from 0
    int32_t value;     ///< the cell's index
    QByteArray text;   ///< the binding's argument when it has one, else the caption
};

/// What one selection sheet shows for one cell-logic code: stored value to text, and the
/// sheet's reading order for stepping through the values.
struct ValueTextTable {
    int32_t lineCount = 0;                  ///< lines of the _Cells entry before its first '#' line
    int32_t maxCells = 0;                   ///< most cells in one line
    std::vector<ValueTextItem> byValue;     ///< ascending by value, equal values in script order
    std::vector<ValueTextItem> byPosition;  ///< column by column, top to bottom

    int32_t ItemCount() const { return static_cast<int32_t>(byValue.size()); }
};

/// Cache of value-text tables, one per selection sheet and cell-logic code, built on first
/// use: value texts are shown for every visible selection cell on every repaint.
class ValueTextCache {
public:
    explicit ValueTextCache(GtexDatabase& database);
    ~ValueTextCache();
    ValueTextCache(const ValueTextCache&) = delete;
    ValueTextCache& operator=(const ValueTextCache&) = delete;

    /// The text shown for value in sheet for code; "error" for a value the sheet lacks.
    QByteArray ValueText(QByteArrayView sheet, int32_t code, int32_t value);

    /// The value `step` places from value in the sheet's reading order, wrapping at both
    /// ends; an unknown value steps to the first item. Nothing when the table has not been
    /// built yet (callers ask ValueText first) or has no items.
    std::optional<int32_t> StepValue(QByteArrayView sheet, int32_t code, int32_t value,
                                     int32_t step) const;

    /// Builds and registers the table of sheet and code. A second build of the same key
    /// ends the program ("Overlapped Hash2 table.").
    const ValueTextTable& Build(QByteArrayView sheet, int32_t code);

    /// The registered table of sheet and code, or nullptr.
    const ValueTextTable* Find(QByteArrayView sheet, int32_t code) const;

    /// The cache key of sheet and code: "<sheet>#<code>".
    static QByteArray Key(QByteArrayView sheet, int32_t code);

private:
    GtexDatabase& database_;
    ValueTableIndex tables_;
    std::vector<std::unique_ptr<ValueTextTable>> owned_;
};
