/*
 * Converts between a setting's stored value and the text a grid cell shows, and turns the cell's
 * keys and finished entries into changes of that value. Each function named ...Converter works in
 * the same order (HexBytesConverter returns at once on an empty byte field). First it applies a
 * committed entry or a selection-list answer to the value. Then it writes the value's text, wholly
 * selected, into the request. Only when a grid shows the cell and nothing is being committed does
 * it act on the pressed key: stepping the value, toggling bits, opening the inline editor or
 * opening a dialog, and it returns whether the stored value changed. List texts, order and steps
 * come from the shared ValueTextCache, which builds a list's table on first use.
 */
#include "data/Converters.h"

#include <QByteArrayList>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

#include "data/CellRequest.h"
#include "data/GpsSentences.h"
#include "text/NameTable.h"
#include "text/ScriptCell.h"
#include "text/ValueTextCache.h"

namespace {

// SnapToGrid works within spans of kGridSpan, choosing in each between the nearest multiple of
// kFineGrid and the nearest multiple of kCoarseGrid.
constexpr int64_t kGridSpan = 25000;
constexpr int64_t kFineGrid = 5000;
constexpr int64_t kCoarseGrid = 12500;

// Entries are read like the radio's own number fields: at most this many characters count.
constexpr int kNumberEntryLength = 9;
// The prefix editor of list entries takes this many characters.
constexpr int kPrefixEntryLength = 10;
// Label types of the bit-set editor.

constexpr char kDtmfDigits[] = "0123456789ABCD*#";
// Indexes into kDtmfDigits: nibble 14 is shown as '*' and nibble 15 as '#'.
constexpr uint8_t kDtmfStar = 14;
constexpr uint8_t kDtmfHash = 15;

// Values from the first to the last of these are shown and typed as a digit 1 to 3 plus a letter,
// two values per digit: odd values take A, even values take B.
constexpr int32_t kFirstScanEdgeSetting = 201;  // "1A"; 206 is "3B"
constexpr int32_t kLastScanEdgeSetting = 206;

// Nearest multiple of step for a non-negative value, halves rounding up.
int64_t RoundHalfUp(int64_t value, int64_t step) {
    // Example: (7000 + 2500) / 5000 * 5000 gives 5000, while 7500 gives 10000.
    return (value + step / 2) / step * step;
}

int64_t Distance(int64_t a, int64_t b) {
    return a > b ? a - b : b - a;
}

bool IsDigit(int c) {
    return c >= '0' && c <= '9';
}

bool IsHexDigit(int c) {
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool IsLower(int c) {
    return c >= 'a' && c <= 'z';
}

char Upper(char c) {
    return IsLower(static_cast<unsigned char>(c)) ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsPrintable(int c) {
    return c >= 32 && c <= 126;
}

// Keys count only where a grid shows the cell, and not when the request delivers a finished
// entry or a chosen value: the Enter that closed the editor must not open it again.
bool HasGrid(const CellRequest& request) {
    return request.grid != nullptr && request.commit == kCommitNone;
}

bool IsStepKey(int key) {
    return key == kKeySpace || key == kKeyBackspace;
}

int StepOf(int key) {
    return key == kKeySpace ? +1 : -1;
}

// The text of the value, wholly selected, as every converter writes it in its second step.
void ShowText(CellRequest& request, const QByteArray& text) {
    request.text = text;
    request.selStart = 0;
    request.selLength = static_cast<int32_t>(text.size());
}

void OpenEditor(CellRequest& request) {
    request.out = kOutInlineEdit;
    request.grid->StartInlineEdit(request);
}

// Inline editing started by a typed character: the editor holds that character alone.
void EditFromKey(CellRequest& request) {
    request.text = QByteArray(1, static_cast<char>(request.key));
    // The caret sits after the typed character, so further typing appends to it.
    request.selStart = 1;
    request.selLength = 0;
    OpenEditor(request);
}

// Inline editing started by Enter: the editor holds the current text, wholly selected.
void EditFromText(CellRequest& request) {
    // Trimmed, so leading padding of fixed-width texts (such as the "%3d" of FrequencyText) does
    // not enter the editor.
    ShowText(request, request.text.trimmed());
    OpenEditor(request);
}

// The characters of text that keep passes, in order.
template <typename Keep>
QByteArray Filtered(QByteArrayView text, Keep keep) {
    QByteArray result;
    for (char c : text) {
        if (keep(static_cast<unsigned char>(c))) {
            result += c;
        }
    }
    return result;
}

bool IsNumberCharacter(int c) {
    return IsDigit(c) || c == '.' || c == '-';
}

// The decimal number at the start of text (0 when it does not start with one), read with a
// point whatever the system's locale says (the C library's reading follows the locale).
double LeadingNumber(const QByteArray& text) {
    // A leading sign is taken over, then digits and only the first point. So "12.3.4" reads as
    // 12.3, and "-" alone fails to convert and gives 0.
    qsizetype end = text.startsWith('-') || text.startsWith('+') ? 1 : 0;
    bool point = false;
    while (end < text.size() &&
           (IsDigit(static_cast<unsigned char>(text[end])) || (text[end] == '.' && !point))) {
        point = point || text[end] == '.';
        ++end;
    }
    bool ok = false;
    const double number = text.left(end).toDouble(&ok);
    return ok ? number : 0.0;
}

// A typed number: its digits, points and minus signs, at most nine of them, read as a decimal
// number. Nothing when no such character was typed.
std::optional<double> NumberEntry(QByteArrayView entry) {
    const QByteArray kept = Filtered(entry, IsNumberCharacter);
    if (kept.isEmpty()) {
        return std::nullopt;
    }
    // Characters are kept from anywhere in the entry, so "a1-2" keeps "1-2", which reads as 1.
    // Only the first nine kept characters are read.
    return LeadingNumber(kept.left(kNumberEntryLength));
}

// A typed decimal number such as "146.52", "-5" or, with a decimal comma, "146,52": an
// optional sign, digits and at most one decimal point or comma, blanks around it ignored. At
// most nine characters count, as for every number field. Nothing for an empty entry; refused
// for anything else, which would otherwise be read as some other number.
struct DecimalEntry {
    std::optional<double> number;
    bool refused = false;
};
DecimalEntry ReadDecimalEntry(QByteArrayView entry) {
    QByteArray text = entry.trimmed().toByteArray();
    if (text.isEmpty()) {
        return {};
    }
    // A single comma with no point is a decimal comma. "1,234.5" or "1,2,3" keep their commas and
    // are refused by the loop below.
    if (text.count(',') == 1 && !text.contains('.')) {
        text.replace(',', '.');
    }
    // Anything other than digits and one point after the optional sign refuses the whole entry.
    qsizetype i = text.startsWith('-') || text.startsWith('+') ? 1 : 0;
    int digits = 0;
    int points = 0;
    for (; i < text.size(); ++i) {
        if (IsDigit(static_cast<unsigned char>(text[i]))) {
            ++digits;
        } else if (text[i] == '.' && points == 0) {
            ++points;
        } else {
            return {std::nullopt, true};
        }
    }
    // A lone sign or point has no digit and is refused, rather than read as 0.
    if (digits == 0) {
        return {std::nullopt, true};
    }
    // The plus is dropped so that it does not use up one of the nine counted characters.
    if (text.startsWith('+')) {
        text.remove(0, 1);
    }
    return {LeadingNumber(text.left(kNumberEntryLength)), false};
}

int64_t LimitToInt32(double value) {
    const double lo = std::numeric_limits<int32_t>::min();
    const double hi = std::numeric_limits<int32_t>::max();
    // Clamping before rounding keeps llround within int32 range for any huge entry.
    return std::llround(std::clamp(value, lo, hi));
}

int64_t Power10(int exponent) {
    // An exponent of zero or less gives 1.
    int64_t p = 1;
    for (int i = 0; i < exponent; ++i) {
        p *= 10;
    }
    return p;
}

bool IsSelectionAnswer(const CellRequest& request) {
    // Only answers whose cell logic is Flex0 count, the logic every list in this file is read
    // with.
    return request.commit == kCommitAnswer && request.answer != nullptr &&
           request.answer->cell != nullptr && request.answer->cell->cellLogic == Flex0;
}

// The selection converter's answer: true with the chosen value when the request returns from a
// selection list (the caller writes the text itself).
bool TakeAnswer(const CellRequest& request, int32_t& value) {
    if (!IsSelectionAnswer(request)) {
        return false;
    }
    value = request.answer->cell->index;
    return true;
}

bool SelectionKeys(CellRequest& request, ValueTextCache& cache, QByteArrayView list,
                   int32_t& value) {
    // Space steps forward and Backspace back. The function returns true only when a step changed
    // the value.
    if (IsStepKey(request.key)) {
        // A value the list does not hold steps to the list's first value either way.
        cache.ValueText(list, Flex0, value);  // builds the table on first use
        const ValueTextTable* table = cache.Find(list, Flex0);
        const bool known =
            std::any_of(table->byValue.begin(), table->byValue.end(),
                        [&](const ValueTextItem& item) { return item.value == value; });
        if (!known && !table->byPosition.empty()) {
            value = table->byPosition.front().value;
            return true;
        }
        // When StepValue yields nothing, the value stays and false is returned.
        const std::optional<int32_t> next =
            cache.StepValue(list, Flex0, value, StepOf(request.key));
        if (next.has_value()) {
            value = *next;
            return true;
        }
    } else if (request.key == kKeyEnter) {
        // Enter opens the list as a dialog. Its choice arrives in a later request, where
        // TakeAnswer applies it, so nothing changes now.
        request.out = kOutDialog;
        request.grid->OpenSelection(request, list, Flex0, value);
    }
    return false;
}

// The list's cells in script order (line by line), for typed entries.
std::vector<ValueTextItem> ScriptOrder(ValueTextCache& cache, QByteArrayView list) {
    cache.ValueText(list, Flex0, 0);  // builds the table on first use
    const ValueTextTable* table = cache.Find(list, Flex0);
    // A copy is sorted, so the cached table keeps its own order.
    std::vector<ValueTextItem> items = table->byValue;
    std::stable_sort(items.begin(), items.end(),
                     [](const ValueTextItem& a, const ValueTextItem& b) {
                         // Ties on line are decided by position. stable_sort keeps byValue order
                         // for full ties.
                         return a.line != b.line ? a.line < b.line : a.position < b.position;
                     });
    return items;
}

std::optional<int32_t> MatchEntry(ValueTextCache& cache, QByteArrayView list, QByteArrayView typed,
                                  ListMatch mode) {
    // Upper-cased on both sides, so matching ignores case.
    const QByteArray entry = typed.toByteArray().trimmed().toUpper();
    if (entry.isEmpty()) {
        return std::nullopt;
    }
    const std::vector<ValueTextItem> items = ScriptOrder(cache, list);
    if (mode == ListMatch::kPrefix) {
        // The first cell in script order whose text begins with the entry's first ten characters
        // wins. So "A" picks the earliest A-text, even if a later cell matches more of what was
        // meant.
        const QByteArray prefix = entry.left(kPrefixEntryLength);
        for (const ValueTextItem& item : items) {
            if (item.text.toUpper().startsWith(prefix)) {
                return item.value;
            }
        }
        return std::nullopt;
    }
    bool entryOk = false;
    // The entry must be a number as a whole after trimming. Otherwise nothing matches and the
    // value is kept.
    const double wanted = entry.toDouble(&entryOk);
    if (!entryOk) {
        return std::nullopt;
    }
    std::optional<int32_t> best;
    double bestDistance = 0;
    for (const ValueTextItem& item : items) {
        bool ok = false;
        const double number = item.text.trimmed().toDouble(&ok);
        if (!ok) {
            continue;  // a cell without a number (such as OFF) is never the nearest
        }
        const double distance = std::fabs(number - wanted);
        // Strict less-than keeps the earlier cell on a tie. For cells 5, 10 and 20, entry 13 picks
        // 10 at distance 3. Entry 15 finds 10 and 20 both 5 away, and 10 wins.
        if (!best.has_value() || distance < bestDistance) {
            best = item.value;
            bestDistance = distance;
        }
    }
    return best;
}

// One character under a text rule: the character kept, upper-cased or replaced by a space.
char ApplyRule(char c, TextRule rule) {
    // Lower case is upper-cased before the rule's test. So under kCallSign "k1a/p" becomes
    // "K1A/P", while '-' becomes a space.
    const auto u = static_cast<unsigned char>(c);
    switch (rule) {
        case TextRule::kPlain:
            return c;
        case TextRule::kCallSign:
            if (IsLower(u)) {
                return Upper(c);
            }
            return (IsDigit(u) || (u >= 'A' && u <= 'Z') || u == '/') ? c : ' ';
        case TextRule::kMessage:
            if (IsLower(u)) {
                return Upper(c);
            }
            // kMessage keeps codes 32 to 94, from space through '^'. Lower-case letters have
            // already been upper-cased above.
            return (u >= 32 && u <= 94) ? c : ' ';
        case TextRule::kName:
            if (IsLower(u)) {
                return Upper(c);
            }
            return (IsDigit(u) || (u >= 'A' && u <= 'Z') || QByteArrayView("()*+-/:=").contains(c))
                       ? c
                       : ' ';
    }
    // Reached only for a rule value outside the enumerators.
    return ' ';
}

// A typed character that starts the editor of a text field.
bool StartsTextEntry(int key, TextRule rule) {
    // Control keys, Space and anything past '~' never start an entry. Lower-case letters always
    // do, because every rule upper-cases them. Any other key must survive the rule.
    if (key <= kKeySpace || key > 126) {
        return false;
    }
    return rule == TextRule::kPlain || IsLower(key) ||
           ApplyRule(static_cast<char>(key), rule) != ' ';
}

QByteArray BytesAsText(std::span<const uint8_t> bytes) {
    QByteArray text;
    for (uint8_t b : bytes) {
        text += IsPrintable(b) ? static_cast<char>(b) : ' ';
    }
    // Only trailing blanks are chopped; leading ones stay in the text.
    while (text.endsWith(' ')) {
        text.chop(1);
    }
    return text;
}

int32_t PositionMask(int positions) {
    // Example: 3 positions give 0b111 = 7. From 31 on, every bit is set.
    return positions >= 31 ? -1 : static_cast<int32_t>((1u << positions) - 1u);
}

bool PositionSet(int32_t value, int positions, int position) {
    // Position 0 is the highest of the field's bits: with 4 positions, value 0b1000 has only
    // position 0 set.
    return ((value >> (positions - 1 - position)) & 1) != 0;
}

// The position a typed character names in a bit set, or -1.
int PositionOfKey(int key, int32_t first, int positions, bool letters) {
    int position = -1;
    if (letters) {
        // Letters A to Z name positions 0 to 25. Digits '1' to '9' count as 1 to 9 and '0' as 10,
        // less first: with first 1, '1' is position 0 and '0' is position 9.
        const int upper = IsLower(key) ? key - 'a' + 'A' : key;
        if (upper >= 'A' && upper <= 'Z') {
            position = upper - 'A';
        }
    } else if (IsDigit(key)) {
        const int digit = key == '0' ? 10 : key - '0';
        position = digit - first;
    }
    return (position >= 0 && position < positions) ? position : -1;
}

// Commit, text-independent keys and the dialog of the two bit-set converters.
bool BitSetCommit(const CellRequest& request, int32_t& value, int positions) {
    if (request.commit != kCommitEntry) {
        return false;
    }
    bool ok = false;
    // The dialog's result is read as a decimal integer of left-aligned bits, the form OpenBitSet
    // sends. A failed parse leaves the value as it was.
    const int32_t aligned = request.editText.trimmed().toInt(&ok);
    if (!ok) {
        return false;
    }
    // Shifting right by kBitSetTopBit - positions undoes OpenBitSet's left shift. The mask then
    // drops bits outside the field.
    const int32_t unpacked = (aligned >> (kBitSetTopBit - positions)) & PositionMask(positions);
    const bool changed = unpacked != value;
    value = unpacked;
    return changed;
}

void OpenBitSet(CellRequest& request, int32_t value, int32_t first, int32_t last,
                BitSetLabel labelType, BitSetMarkStyle markStyle) {
    const int positions = last - first + 1;
    request.out = kOutDialog;
    // The value is shifted left so its highest position sits under kBitSetTopBit; BitSetCommit
    // shifts it back.
    request.grid->OpenBitSet(request, value << (kBitSetTopBit - positions), first, last, labelType,
                             markStyle);
}

}  // namespace

int64_t SnapToGrid(int64_t f, bool isOffset) {
    // Floor remainder, so that a negative value still lands on the grid.
    int64_t r = f % kGridSpan;
    if (r < 0) {
        r += kGridSpan;
    }
    // The fine candidate wins ties. For r = 11500 the candidates are 10000 and 12500, and 12500 is
    // closer. For r = 7000 they are 5000 and 12500, and 5000 wins.
    const int64_t a = RoundHalfUp(r, kFineGrid);
    const int64_t b = RoundHalfUp(r, kCoarseGrid);
    const int64_t candidate = Distance(b, r) < Distance(a, r) ? b : a;
    // The candidate may equal kGridSpan, moving the value into the next span. For f = -3000, r is
    // 22000, the candidate 20000, and the result -5000.
    const int64_t result = f - r + candidate;
    // Offsets are additionally capped at kMaximumOffset.
    return isOffset ? std::min(result, kMaximumOffset) : result;
}

QByteArray FrequencyText(int64_t hz) {
    // 146520000 prints as "146.5200": the millions before the point, four digits of hundreds after
    // it, the whole part padded to three characters.
    return QString::asprintf("%3d.%04d", static_cast<int>(hz / 1000000),
                             static_cast<int>(std::llabs(hz % 1000000) / 100))
        .toLatin1();
}

QByteArray PlainText(std::span<const uint8_t> bytes) {
    return BytesAsText(bytes);
}

QByteArray ChannelNumberText(int32_t value) {
    if (value == 0) {
        return QByteArrayLiteral("OFF");
    }
    if (value >= kFirstScanEdgeSetting && value <= kLastScanEdgeSetting) {
        const int32_t edge = value - kFirstScanEdgeSetting;
        QByteArray text = QByteArray::number(edge / 2 + 1);
        text += (value % 2 == 1) ? 'A' : 'B';
        return text;
    }
    // Other values show one less, so stored 1 shows as "0". ChannelNumberConverter adds the one
    // back on entry.
    return QByteArray::number(value - 1);
}

bool SelectionConverter(CellRequest& request, ValueTextCache& cache, QByteArrayView list,
                        int32_t& value) {
    // The answer is taken before the text is written, so the text shown is already the chosen one.
    bool changed = TakeAnswer(request, value);
    ShowText(request, cache.ValueText(list, Flex0, value));
    if (HasGrid(request) && SelectionKeys(request, cache, list, value)) {
        changed = true;
        ShowText(request, cache.ValueText(list, Flex0, value));
    }
    return changed;
}

bool ListEntryConverter(CellRequest& request, ValueTextCache& cache, QByteArrayView list,
                        int32_t& value, ListMatch mode) {
    bool changed = TakeAnswer(request, value);
    // An entry that matches nothing leaves the value unchanged and sets no refusal.
    if (request.commit == kCommitEntry) {
        const std::optional<int32_t> match = MatchEntry(cache, list, request.editText, mode);
        if (match.has_value()) {
            value = *match;
            changed = true;
        }
    }
    ShowText(request, cache.ValueText(list, Flex0, value));
    if (!HasGrid(request)) {
        return changed;
    }
    const int key = request.key;
    // In nearest-number mode only digits start the editor. In prefix mode any key past Space up to
    // '~' does. All other keys go on to SelectionKeys.
    if (mode == ListMatch::kNearestNumber && IsDigit(key)) {
        EditFromKey(request);
    } else if (mode == ListMatch::kPrefix && key > kKeySpace && key <= 126) {
        EditFromKey(request);
    } else if (SelectionKeys(request, cache, list, value)) {
        changed = true;
        ShowText(request, cache.ValueText(list, Flex0, value));
    }
    return changed;
}

bool PickConverter(CellRequest& request, ValueTextCache& cache, QByteArrayView list, int32_t& index,
                   std::span<const uint8_t> detail, PickDetail kind) {
    bool changed = TakeAnswer(request, index);
    const auto pickText = [&] {
        QByteArray text = cache.ValueText(list, Flex0, index);
        // Call-sign picks 0 to 5 append up to eight detail bytes, with unprintable bytes shown as
        // spaces.
        if (kind == PickDetail::kCallSign && index >= 0 && index < 6) {
            text += ": ";
            for (uint8_t b : detail.first(std::min<std::size_t>(detail.size(), 8))) {
                text += IsPrintable(b) ? static_cast<char>(b) : ' ';
            }
        } else if (kind == PickDetail::kPagerCode && index >= 0 && index < 8) {
            text += ": ";
            if (index == 7 || detail.size() < 2) {
                text += "---";
            } else {
                text += QByteArray::number(detail[0] >> 4) + QByteArray::number(detail[0] & 0x0F) +
                        QByteArray::number(detail[1] >> 4);
            }
        }
        return text;
    };
    ShowText(request, pickText());
    if (HasGrid(request) && SelectionKeys(request, cache, list, index)) {
        changed = true;
        ShowText(request, pickText());
    }
    return changed;
}

bool FixedPointConverter(CellRequest& request, int64_t& value, const FixedPointFormat& format) {
    // The value is held in units of 10^-exponent. With exponent 3, a minimum of 0.5 becomes 500
    // units.
    const int64_t scale = Power10(format.exponent);
    const int64_t minUnits = std::llround(format.minimum * static_cast<double>(scale));
    const int64_t maxUnits = std::llround(format.maximum * static_cast<double>(scale));
    // A step of at least 1 keeps the modulo and the stepping below away from zero.
    const int64_t step = std::max<int64_t>(format.step, 1);

    bool changed = false;
    bool blank = format.blank;
    if (request.commit == kCommitEntry) {
        const DecimalEntry entry = ReadDecimalEntry(request.editText);
        if (entry.refused) {
            // A refused entry leaves the value as it was. The message goes to the caller in
            // refusal.
            request.refusal = "\"" + request.editText.trimmed() +
                              "\" is not a number: the value was not changed.";
        }
        if (const std::optional<double> number = entry.number) {
            // With exponent 3 and step 50, the entry 1.237 gives 1237 units, cut to 1200. The cut
            // goes toward zero, also for negative numbers, and happens before clamping.
            int64_t units = LimitToInt32(*number * static_cast<double>(scale));
            units -= units % step;
            value = std::clamp(units, minUnits, maxUnits);
            changed = true;
            blank = false;
        }
    }

    const auto text = [&]() -> QByteArray {
        if (blank) {
            return {};
        }
        // A blank format shows empty text until a value is entered or stepped.
        const int64_t whole = value / scale;
        int64_t fraction = std::llabs(value % scale);
        if (format.decimals == 0) {
            return QByteArray::number(whole);
        }
        if (format.decimals <= format.exponent) {
            // Stored digits beyond decimals are cut, and missing ones padded with zeros. With
            // exponent 4 and decimals 3, 1465200 becomes 146 and 520, shown as "146.520".
            fraction /= Power10(format.exponent - format.decimals);
        } else {
            fraction *= Power10(format.decimals - format.exponent);
        }
        return QString::asprintf("%3lld.%0*lld", static_cast<long long>(whole), format.decimals,
                                 static_cast<long long>(fraction))
            .toLatin1();
    };
    ShowText(request, text());
    if (!HasGrid(request)) {
        return changed;
    }

    const int key = request.key;
    if (key == '.') {
        // The caret goes behind the point, ready for the fraction.
        QByteArray edit = blank ? QByteArrayLiteral("0.000000") : request.text.trimmed();
        const qsizetype point = edit.indexOf('.');
        request.text = edit;
        request.selStart = static_cast<int32_t>(point < 0 ? edit.size() : point + 1);
        request.selLength = 0;
        OpenEditor(request);
    } else if (IsStepKey(key) && format.cycling) {
        value += StepOf(key) * step;
        if (value < minUnits) {
            value = maxUnits;
        } else if (value > maxUnits) {
            value = minUnits;
        }
        changed = true;
        blank = false;
        ShowText(request, text());
    } else if (key == kKeyEnter || key == kKeySpace) {
        if (blank) {
            ShowText(request, {});
        }
        EditFromText(request);
    } else if (IsDigit(key) || key == '-') {
        EditFromKey(request);
    }
    return changed;
}

bool IntegerConverter(CellRequest& request, int32_t& value, int32_t minimum, int32_t maximum,
                      int32_t shownOffset, int32_t step) {
    const int64_t t = std::max(step, 1);
    bool changed = false;
    if (request.commit == kCommitEntry) {
        if (const std::optional<double> number = NumberEntry(request.editText)) {
            // Entries are in shown terms, so the offset is taken off: with shownOffset 1, typing 5
            // stores 4.
            int64_t v = LimitToInt32(*number) - shownOffset;
            if (t != 1) {
                // Entries are rounded to the nearest multiple of the step, halves away from zero:
                // with step 5, 12 becomes 10 and 13 becomes 15.
                v = std::llround(static_cast<double>(v) / static_cast<double>(t)) * t;
            }
            value = static_cast<int32_t>(std::clamp<int64_t>(v, minimum, maximum));
            changed = true;
        }
    }
    ShowText(request, QByteArray::number(static_cast<int64_t>(value) + shownOffset));
    if (!HasGrid(request)) {
        return changed;
    }
    const int key = request.key;
    if (IsStepKey(key)) {
        int64_t v = static_cast<int64_t>(value) + StepOf(key) * t;
        if (v < minimum) {
            v = maximum;
        } else if (v > maximum) {
            v = minimum;
        }
        // After wrapping, the value is cut toward zero onto a multiple of the step. For example,
        // with maximum 99 and step 5, a wrap to the top gives 95.
        value = static_cast<int32_t>(v - v % t);
        changed = true;
        ShowText(request, QByteArray::number(static_cast<int64_t>(value) + shownOffset));
    } else if (key == kKeyEnter) {
        EditFromText(request);
    } else if (IsDigit(key) || (key == '-' && minimum < 0)) {
        EditFromKey(request);
    }
    return changed;
}

bool HexBytesConverter(CellRequest& request, std::span<uint8_t> bytes, int32_t lo, int32_t hi) {
    if (bytes.empty()) {
        return false;
    }
    // Each byte shows as two hex digits.
    const auto digits = static_cast<qsizetype>(bytes.size() * 2);
    bool changed = false;
    if (request.commit == kCommitEntry) {
        const QByteArray typed = Filtered(request.editText.toUpper(), IsHexDigit);
        if (!typed.isEmpty()) {
            // More digits than the field holds: the first ones typed count.
            const QByteArray aligned = typed.left(digits).rightJustified(digits, '0');
            // Short entries get leading zeros: "abc" for two bytes becomes "0ABC", stored as 0x0A
            // and 0xBC.
            const QByteArray stored = QByteArray::fromHex(aligned);
            std::copy(stored.begin(), stored.end(), bytes.begin());
            // Only the first byte is limited to lo..hi; the others take any value.
            bytes[0] = static_cast<uint8_t>(std::clamp<int32_t>(bytes[0], lo, hi));
            changed = true;
        }
    }
    const auto text = [&] {
        QByteArray t;
        for (uint8_t b : bytes) {
            t += QString::asprintf("%02X", b).toLatin1();
        }
        return t;
    };
    ShowText(request, text());
    if (!HasGrid(request)) {
        return changed;
    }
    const int key = request.key;
    if (IsStepKey(key)) {
        // Space and Backspace change only the first byte, wrapping within lo..hi.
        int32_t v = bytes[0] + StepOf(key);
        if (v < lo) {
            v = hi;
        } else if (v > hi) {
            v = lo;
        }
        bytes[0] = static_cast<uint8_t>(v);
        changed = true;
        ShowText(request, text());
    } else if (key == kKeyEnter) {
        EditFromText(request);
    } else if (IsHexDigit(key) || (key == '-' && lo < 0)) {
        EditFromKey(request);
    }
    return changed;
}

bool TextConverter(CellRequest& request, std::span<uint8_t> bytes, TextRule rule) {
    bool changed = false;
    if (request.commit == kCommitEntry) {
        // Typing beyond the field's length is cut off, and shorter entries are padded with spaces.
        const QByteArray typed = request.editText.left(static_cast<qsizetype>(bytes.size()));
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            char c =
                i < static_cast<std::size_t>(typed.size()) ? typed[static_cast<qsizetype>(i)] : ' ';
            c = ApplyRule(c, rule);
            const auto b =
                static_cast<uint8_t>(IsPrintable(static_cast<unsigned char>(c)) ? c : ' ');
            // changed becomes true if any byte differs from what was stored.
            changed = changed || bytes[i] != b;
            bytes[i] = b;
        }
    }
    ShowText(request, BytesAsText(bytes));
    if (!HasGrid(request)) {
        return changed;
    }
    // The editor takes what the cell stores, as the cell will store it.
    request.editLimit = static_cast<int32_t>(bytes.size());
    // Every rule other than kPlain upper-cases letters, so the editor does the same.
    request.editUpperCase = rule != TextRule::kPlain;
    const int key = request.key;
    // Enter, Space and Backspace open the editor on the current text rather than changing the
    // value.
    if (key == kKeyEnter || IsStepKey(key)) {
        EditFromText(request);
    } else if (StartsTextEntry(key, rule)) {
        EditFromKey(request);
    }
    return changed;
}

bool CallSignConverter(CellRequest& request, std::span<uint8_t> bytes) {
    return TextConverter(request, bytes, TextRule::kCallSign);
}

bool MessageConverter(CellRequest& request, std::span<uint8_t> bytes) {
    return TextConverter(request, bytes, TextRule::kMessage);
}

bool DtmfConverter(CellRequest& request, std::span<uint8_t> bytes, uint8_t& count,
                   int32_t maxDigits) {
    // Two digits fit in each byte, and maxDigits may limit the field further.
    const int32_t capacity = std::min<int32_t>(maxDigits, static_cast<int32_t>(bytes.size() * 2));
    bool changed = false;
    if (request.commit == kCommitEntry) {
        const QByteArray typed = Filtered(request.editText.toUpper(), [](int c) {
            return IsHexDigit(c) || c == '*' || c == '#';
        });
        std::vector<uint8_t> old(bytes.begin(), bytes.end());
        const uint8_t oldCount = count;
        // Bytes are zeroed first, so nibbles past the new digits end as 0 rather than keeping old
        // digits.
        std::fill(bytes.begin(), bytes.end(), 0);
        int32_t n = 0;
        for (char c : typed) {
            if (n >= capacity) {
                break;
            }
            uint8_t digit = 0;
            if (c == '*') {
                digit = kDtmfStar;
            } else if (c == '#') {
                digit = kDtmfHash;
            } else {
                digit = static_cast<uint8_t>(QByteArray(1, c).toUInt(nullptr, 16));
            }
            // Even digits go to a byte's high nibble and odd digits to its low nibble, so "1*#"
            // packs as 0x1E, 0xF0 with count 3.
            uint8_t& b = bytes[static_cast<std::size_t>(n / 2)];
            b = (n % 2 == 0) ? static_cast<uint8_t>((b & 0x0F) | (digit << 4))
                             : static_cast<uint8_t>((b & 0xF0) | digit);
            ++n;
        }
        count = static_cast<uint8_t>(n);
        // The comparison uses the copy taken before the bytes were cleared.
        changed = count != oldCount || !std::equal(old.begin(), old.end(), bytes.begin());
    }
    QByteArray text;
    // Limiting to capacity keeps a stored count above it from reading past the field.
    const int32_t shown = std::min<int32_t>(count, capacity);
    for (int32_t i = 0; i < shown; ++i) {
        const uint8_t b = bytes[static_cast<std::size_t>(i / 2)];
        text += kDtmfDigits[(i % 2 == 0) ? (b >> 4) : (b & 0x0F)];
    }
    ShowText(request, text);
    if (!HasGrid(request)) {
        return changed;
    }
    const int key = request.key;
    if (key == kKeyEnter || IsStepKey(key)) {
        EditFromText(request);
    } else if (IsHexDigit(key) || key == '*' || key == '#') {
        EditFromKey(request);
    }
    return changed;
}

bool PagerCodeConverter(CellRequest& request, std::span<uint8_t, 2> bytes) {
    bool changed = false;
    // An entry shorter than three characters is ignored.
    if (request.commit == kCommitEntry && request.editText.size() >= 3) {
        // Non-digits among the first three characters drop out, and the missing digits become
        // trailing zeros. So "1x3" stores the nibbles 1, 3 and 0.
        const QByteArray digits = Filtered(request.editText.left(3), IsDigit);
        uint8_t nibbles[3] = {0, 0, 0};
        for (qsizetype i = 0; i < digits.size(); ++i) {
            nibbles[i] = static_cast<uint8_t>(digits[i] - '0');
        }
        const uint8_t b0 = static_cast<uint8_t>((nibbles[0] << 4) | nibbles[1]);
        // The low nibble of the second byte is not part of the code and is kept.
        const uint8_t b1 = static_cast<uint8_t>((nibbles[2] << 4) | (bytes[1] & 0x0F));
        changed = b0 != bytes[0] || b1 != bytes[1];
        bytes[0] = b0;
        bytes[1] = b1;
    }
    ShowText(request, QByteArray::number(bytes[0] >> 4) + QByteArray::number(bytes[0] & 0x0F) +
                          QByteArray::number(bytes[1] >> 4));
    if (HasGrid(request)) {
        if (request.key == kKeyEnter) {
            EditFromText(request);
        } else if (IsDigit(request.key)) {
            EditFromKey(request);
        }
    }
    return changed;
}

bool ChannelNumberConverter(CellRequest& request, int32_t& value, int32_t minimum,
                            int32_t maximum) {
    bool changed = false;
    if (request.commit == kCommitEntry) {
        const QByteArray entry = request.editText.trimmed().toUpper();
        std::optional<int64_t> entered;
        if (entry.size() >= 2 && entry[0] >= '1' && entry[0] <= '3' &&
            (entry[1] == 'A' || entry[1] == 'B')) {
            // "1A" gives 199 + 2 + 0 = 201 and "3B" gives 199 + 6 + 1 = 206, the same values
            // ChannelNumberText shows in those forms.
            entered = 199 + 2 * (entry[0] - '0') + (entry[1] == 'B' ? 1 : 0);
        } else if (entry.startsWith("OFF")) {
            entered = 0;
        } else if (!entry.isEmpty() && (IsDigit(entry[0]) || entry[0] == '-')) {
            // A number is stored one above what is typed, to match the display. Fractions are cut,
            // so "12.7" stores 13 and shows "12".
            entered = LimitToInt32(std::trunc(LeadingNumber(entry.left(kNumberEntryLength)))) + 1;
        }
        if (entered.has_value()) {
            // An entry outside the range is clamped, not refused.
            value = static_cast<int32_t>(std::clamp<int64_t>(*entered, minimum, maximum));
            changed = true;
        }
    }
    // A stored value outside the range names no channel: it is shown, and stepped, like a
    // value a selection list does not hold.
    const auto text = [&] {
        return value < minimum || value > maximum ? QByteArrayLiteral("error")
                                                  : ChannelNumberText(value);
    };
    ShowText(request, text());
    if (!HasGrid(request)) {
        return changed;
    }
    const int key = request.key;
    if (IsStepKey(key)) {
        int32_t v = value + StepOf(key);
        // Stepping from an out-of-range value goes to minimum in either direction.
        if (value < minimum || value > maximum) {
            v = minimum;
        } else if (v < minimum) {
            v = maximum;
        } else if (v > maximum) {
            v = minimum;
        }
        value = v;
        changed = true;
        ShowText(request, text());
    } else if (key == kKeyEnter) {
        EditFromText(request);
    } else if (IsDigit(key) || QByteArrayView("ABabOo").contains(static_cast<char>(key))) {
        EditFromKey(request);
    }
    return changed;
}

bool BitmaskConverter(CellRequest& request, int32_t& value, int32_t first, int32_t last,
                      bool letters) {
    // The field is limited to 1 to kBitSetTopBit positions, the width that both the dialog shift
    // and the text can handle.
    const int positions = std::clamp(last - first + 1, 1, kBitSetTopBit);
    const int32_t all = PositionMask(positions);
    bool changed = BitSetCommit(request, value, positions);
    const auto text = [&] {
        QByteArray t;
        for (int p = 0; p < positions; ++p) {
            if (!PositionSet(value, positions, p)) {
                t += '_';
            } else if (letters) {
                t += static_cast<char>('A' + p);
            } else {
                // With first 1 and last 4, value 0b0101 shows "_2_4" plus a newline. With letters
                // it shows "_B_D".
                t += static_cast<char>('0' + (first + p) % 10);
            }
        }
        return t + '\n';
    };
    ShowText(request, text());
    if (!HasGrid(request)) {
        return changed;
    }
    const int key = request.key;
    const int position = PositionOfKey(key, first, positions, letters);
    const int32_t before = value;
    // Space sets every position when none is set, and otherwise clears them all.
    if (key == kKeySpace) {
        value = (value & all) == 0 ? all : 0;
    } else if (key == kKeyBackspace) {
        value = ~value & all;
    } else if (key == kKeyEnter) {
        // The two dialogs differ only in labels and marks. Opening one leaves the value unchanged.
        if (letters) {
            OpenBitSet(request, value & all, first, last, kBitSetLabelLetter, kBitSetMarkTick);
        } else {
            OpenBitSet(request, value & all, first, last, kBitSetLabelBitNumber, kBitSetMarkLetter);
        }
    } else if (position >= 0) {
        // A typed key toggles its own position. With first 1 and 4 positions, '3' flips the
        // second-lowest bit.
        value ^= 1 << (positions - 1 - position);
    }
    // The text is rewritten and a change reported only when the bits actually differ.
    if (value != before) {
        changed = true;
        ShowText(request, text());
    }
    return changed;
}

bool SentenceMaskConverter(CellRequest& request, int32_t& value) {
    const int32_t all = PositionMask(kGpsSentenceCount);
    bool changed = BitSetCommit(request, value, kGpsSentenceCount);
    const auto text = [&] {
        QByteArrayList names;
        for (int p = 0; p < kGpsSentenceCount; ++p) {
            if (PositionSet(value, kGpsSentenceCount, p)) {
                // Names come from kGpsSentenceNames in position order, joined by commas.
                names += kGpsSentenceNames[p];
            }
        }
        return names.isEmpty() ? QByteArrayLiteral("OFF") : names.join(", ");
    };
    ShowText(request, text());
    if (!HasGrid(request)) {
        return changed;
    }
    const int key = request.key;
    // Digit keys count from 1, so '1' toggles position 0.
    const int position = PositionOfKey(key, 1, kGpsSentenceCount, false);
    // Enter, Space and Backspace all open the dialog. Unlike BitmaskConverter, there are no all-on
    // or invert keys.
    if (key == kKeyEnter || IsStepKey(key)) {
        OpenBitSet(request, value & all, 1, kGpsSentenceCount, kBitSetLabelSentence,
                   kBitSetMarkTick);
    } else if (position >= 0) {
        value ^= 1 << (kGpsSentenceCount - 1 - position);
        changed = true;
        ShowText(request, text());
    }
    return changed;
}
