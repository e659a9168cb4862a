/*
 * Parses the text of one script cell into a ScriptCell record, and turns its fonts and colours
 * into Qt objects. ParseCell cuts the cell off at the first unescaped '|', resets the record from
 * its template, then splits the cell into '{...}' attributes and the caption around them.
 * Attributes are single-letter layout flags and parenthesised properties; properties can pull in
 * database models, bind a cell logic, change @ch variables, or set a colour or font. The caption
 * is trimmed and its escapes are expanded. Its \(@chN + k) expressions read the variable block,
 * which ParseCell attaches only while it parses.
 */
#include "text/ScriptCell.h"

#include <QGuiApplication>
#include <QPalette>
#include <QString>
#include <algorithm>
#include <iterator>

#include "base/Fatal.h"
#include "text/GtexDatabase.h"
#include "text/ScriptText.h"

namespace {

// A model that names itself, directly or through others, would recurse without end; no model
// of the database nests deeper than a few levels, so deeper references are ignored.
constexpr int kMaxModelDepth = 16;

// An expression result is cut to its first six characters, minus sign included, so 1234567 appears
// as "123456".
constexpr int kMaxExpressionDigits = 6;

struct NamedValue {
    const char* name;
    uint8_t value;
};

constexpr NamedValue kCharsets[] = {
    {"ANSI_CHARSET", 0},      {"DEFAULT_CHARSET", 1},    {"SYMBOL_CHARSET", 2},
    {"MAC_CHARSET", 77},      {"SHIFTJIS_CHARSET", 128}, {"HANGEUL_CHARSET", 129},
    {"JOHAB_CHARSET", 130},   {"GB2312_CHARSET", 134},   {"CHINESEBIG5_CHARSET", 136},
    {"GREEK_CHARSET", 161},   {"TURKISH_CHARSET", 162},  {"VIETNAMESE_CHARSET", 163},
    {"HEBREW_CHARSET", 177},  {"ARABIC_CHARSET", 178},   {"BALTIC_CHARSET", 186},
    {"RUSSIAN_CHARSET", 204}, {"THAI_CHARSET", 222},     {"EASTEUROPE_CHARSET", 238},
    {"OEM_CHARSET", 255},
};

constexpr NamedValue kStyles[] = {
    {"fsBold", ScriptFont::fsBold},
    {"fsItalic", ScriptFont::fsItalic},
    {"fsUnderline", ScriptFont::fsUnderline},
    {"fsStrikeOut", ScriptFont::fsStrikeOut},
};

constexpr NamedValue kPitches[] = {
    {"fpDefault", ScriptFont::fpDefault},
    {"fpFixed", ScriptFont::fpFixed},
    {"fpVariable", ScriptFont::fpVariable},
};

// The comparison is exact and case-sensitive. No match gives nothing, so the font field keeps its
// previous value.
template <std::size_t N>
std::optional<uint8_t> FindName(const NamedValue (&names)[N], QByteArrayView name) {
    for (const NamedValue& entry : names) {
        if (name == QByteArrayView(entry.name)) {
            return entry.value;
        }
    }
    return std::nullopt;
}

// Only space and tab count as blanks here, unlike the caption trimming, which drops every byte up
// to and including space.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

QByteArrayView SkipBlanks(QByteArrayView text) {
    qsizetype i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    return text.sliced(i);
}

QByteArrayView TrimBlanks(QByteArrayView text) {
    text = SkipBlanks(text);
    while (!text.isEmpty() && IsBlank(text.back())) {
        text.chop(1);
    }
    return text;
}

// a × b / c rounded half away from zero, for the height/size conversion.
int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
    // The 64-bit product cannot overflow. MulDiv(16, 72, 96) is (1152 + 48) / 96 = 12, and
    // MulDiv(-16, 72, 96) is (-1152 - 48) / 96 = -12.
    const int64_t product = int64_t{a} * b;
    const int64_t half = c / 2;
    return static_cast<int32_t>(product >= 0 ? (product + half) / c : (product - half) / c);
}

// value × percent / 100, but never 0: a tiny percentage of a small font must still leave a
// one-pixel font, with the sign (the kind of height) kept.
int32_t Percentage(int32_t value, int32_t percent) {
    const int64_t scaled = int64_t{value} * percent / 100;
    // A height of -12 at 5% gives -60 / 100 = 0, which is raised in size to -1. A value of 0
    // counts as positive and gives 1.
    const int64_t clamped =
        value < 0 ? std::min<int64_t>(scaled, -1) : std::max<int64_t>(scaled, 1);
    // The result is clamped because a large percentage of a large value can leave the int32 range.
    return static_cast<int32_t>(std::clamp<int64_t>(clamped, INT32_MIN, INT32_MAX));
}

[[noreturn]] void ChNoError() {
    FatalError(QStringLiteral("Ch No. Error"));
}

// The slot of the variable "@chN" at the start of text; its length is 4. Anything else, or
// a variable where no block is attached, is a broken script.
int32_t& Variable(const ScriptCell& record, QByteArrayView text) {
    // Exactly one digit must follow "@ch": "@ch3++" passes, while "@ch12" and "@chx" end the
    // program. So does any use while record.variables is null.
    if (text.size() < 4 || !text.startsWith("@ch") || text[3] < '0' || text[3] > '9' ||
        (text.size() > 4 && text[4] >= '0' && text[4] <= '9') || record.variables == nullptr) {
        ChNoError();
    }
    return (*record.variables)[static_cast<std::size_t>(text[3] - '0')];
}

// Removes each backslash and keeps the character after it.
QByteArray Unescape(QByteArrayView text) {
    // A trailing lone backslash is dropped. Every other character is copied whole,
    // ScriptCharLength bytes at a time, so a backslash byte inside a longer character is not taken
    // as an escape.
    QByteArray result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] == '\\') {
            ++i;
            if (i >= text.size()) {
                break;
            }
        }
        const qsizetype length = ScriptCharLength(text, i);
        result.append(text.sliced(i, length));
        i += length;
    }
    return result;
}

// The text after the first '=' of a property, or nothing without one.
std::optional<QByteArrayView> PropertyValue(QByteArrayView property) {
    return TextAfterFirst(property, '=');
}

// A binding reads category.logic[index]:argument, and every part but the logic is optional. For
// example, "CT_Func.CL_Mch_Freq[@ch1]:a\.b" sets category 3, logic CL_Mch_Freq, the index from
// slot 1 and the argument "a.b".
void ApplyBinding(ScriptCell& record, QByteArrayView binding) {
    // The first dot of the whole binding separates a category, so dots in an index or an
    // argument must be escaped.
    const qsizetype dot = binding.indexOf('.');
    // Only the first dot is examined: if it is escaped, the binding has no category even when a
    // later dot is not escaped. A leading dot gives CategoryCode of the empty name, CT_None.
    if (dot >= 0 && (dot == 0 || binding[dot - 1] != '\\')) {
        record.category = CategoryCode(binding.first(dot));
        binding = binding.sliced(dot + 1);
    }
    qsizetype end = 0;
    while (end < binding.size() && binding[end] != '[' && binding[end] != ':') {
        end += ScriptCharLength(binding, end);
    }
    // The logic name runs to the first '[' or ':'. An empty name gives CL_None, and an unknown one
    // ends the program.
    record.cellLogic = CellLogicCode(binding.first(std::min(end, binding.size())));
    qsizetype i = std::min(end, binding.size());
    if (i < binding.size() && binding[i] == '[') {
        ++i;
        qsizetype close = binding.indexOf(']', i);
        // Without a ']', the index runs to the end of the binding.
        if (close < 0) {
            close = binding.size();
        }
        const QByteArrayView index = binding.sliced(i, close - i);
        record.index = index.startsWith('@') ? Variable(record, index) : ScriptDecimal(index);
        i = std::min(close + 1, binding.size());
    }
    if (i < binding.size() && binding[i] == ':') {
        record.argument = Unescape(binding.sliced(i + 1));
    }
}

// "@ch2++" increments slot 2 and "@ch2=5" sets it; any other tail only checks the variable name.
void ApplyVariable(ScriptCell& record, QByteArrayView property) {
    int32_t& slot = Variable(record, property);
    const QByteArrayView rest = SkipBlanks(property.sliced(4));
    if (rest.startsWith("++")) {
        ++slot;
    } else if (rest.startsWith('=')) {
        slot = ScriptDecimal(rest.sliced(1));
    }
}

// Declared ahead of its definition because model references make ApplyProperty and
// ApplyAttributesAt call each other.
void ApplyAttributesAt(ScriptCell& record, QByteArrayView attributes, GtexDatabase& database,
                       int depth);

// Properties are told apart by prefix, in this order; a property that matches no prefix is
// ignored.
void ApplyProperty(ScriptCell& record, QByteArrayView property, GtexDatabase& database, int depth) {
    if (property.startsWith('$')) {
        if (depth < kMaxModelDepth) {
            // A model key missing from the database still ends the program through GetFirstLine;
            // only the depth limit is silent.
            const QByteArray model =
                database.GetFirstLine(QByteArray("CellModel_").append(property.sliced(1)));
            ApplyAttributesAt(record, model, database, depth + 1);
        }
    } else if (property.startsWith("Color")) {
        if (const auto value = PropertyValue(property)) {
            if (const auto colour = ColourValue(*value)) {
                record.colour = *colour;
            }
        }
    } else if (property.startsWith("Font")) {
        if (const auto value = PropertyValue(property)) {
            // The first Font property copies the template's effective font, so percentages scale
            // the inherited height or size. Later Font properties in the same cell edit that same
            // copy.
            if (record.font == nullptr) {
                const ScriptFont* inherited =
                    record.templ != nullptr ? record.templ->EffectiveFont() : nullptr;
                record.font = inherited != nullptr ? std::make_unique<ScriptFont>(*inherited)
                                                   : std::make_unique<ScriptFont>();
            }
            ApplyFont(*value, *record.font);
        }
    } else if (property.startsWith('%')) {
        ApplyBinding(record, property.sliced(1));
    } else if (property.startsWith('@')) {
        ApplyVariable(record, property);
    } else if (property.startsWith("ImageIndex")) {
        if (const auto value = PropertyValue(property)) {
            record.imageIndex = ScriptDecimal(*value);
        }
    } else if (property.startsWith("PopupMenu")) {
        if (const auto value = PropertyValue(property)) {
            record.popupMenu = value->toByteArray();
        }
    } else if (property.size() >= 7 && property.startsWith("Flag") && property[4] >= '0' &&
               property[4] <= '3' && property[5] == '=' &&
               (property[6] == '0' || property[6] == '1')) {
        const auto bit = static_cast<uint8_t>(kFlag0 << (property[4] - '0'));
        if (property[6] == '1') {
            record.options |= bit;
        } else {
            record.options &= static_cast<uint8_t>(~bit);
        }
    }
}

void SetHorizontal(ScriptCell& record, uint8_t alignment) {
    record.layout = static_cast<uint8_t>((record.layout & ~kAlignHMask) | alignment);
}

void SetVertical(ScriptCell& record, uint8_t alignment) {
    // Vertical alignment is stored two bits up, so '_' (value 2) becomes 2 << 2 = 8 under
    // kAlignVMask.
    record.layout = static_cast<uint8_t>((record.layout & ~kAlignVMask) | (alignment << 2));
}

void SetBit(uint8_t& bits, uint8_t bit, bool negated) {
    bits = negated ? static_cast<uint8_t>(bits & ~bit) : static_cast<uint8_t>(bits | bit);
}

// Alignment letters ignore '!'. For W, H, +, B, S and T, a preceding '!' clears the bit instead of
// setting it.
void ApplyFlag(ScriptCell& record, char letter, bool negated) {
    switch (letter) {
        case '<':
            SetHorizontal(record, 0);
            break;
        case '^':
            SetHorizontal(record, 1);
            break;
        case '>':
            SetHorizontal(record, 2);
            break;
        case '~':
            SetVertical(record, 0);
            break;
        case '-':
            SetVertical(record, 1);
            break;
        case '_':
            SetVertical(record, 2);
            break;
        case 'W':
            SetBit(record.layout, kAutoWidth, negated);
            break;
        case 'H':
            SetBit(record.layout, kAutoHeight, negated);
            break;
        case '+':
            SetBit(record.layout, kMergeLeft, negated);
            break;
        case 'B':
            SetBit(record.layout, kBottomRule, negated);
            break;
        case 'S':
            SetBit(record.options, kSelectable, negated);
            break;
        case 'T':
            SetBit(record.options, kFollowsRow, negated);
            break;
        default:
            break;  // unknown letters, spaces and digits are ignored
    }
}

void ApplyAttributesAt(ScriptCell& record, QByteArrayView attributes, GtexDatabase& database,
                       int depth) {
    // '!' negates exactly the next character: the counter is set to 2 and counts down after
    // every character, the '!' included.
    int negation = 0;
    // For "!W", '!' sets the counter to 2 and the end-of-step decrement leaves 1, so W sees a
    // negation and its own decrement clears it. In "!\W", the negation is spent on the escape.
    for (qsizetype i = 0; i < attributes.size();) {
        const char c = attributes[i];
        const bool negated = negation > 0;
        // An escaped character is skipped whole, so "\W" is no flag and "\(" opens no property.
        if (c == '\\') {
            ++i;
            if (i < attributes.size()) {
                i += ScriptCharLength(attributes, i);
            }
        } else if (c == '(') {
            qsizetype close = i + 1;
            while (close < attributes.size() && attributes[close] != ')') {
                // A backslash inside the parentheses hides the next character, so "\)" does not
                // close the property.
                if (attributes[close] == '\\' && close + 1 < attributes.size()) {
                    ++close;
                }
                close += ScriptCharLength(attributes, close);
            }
            if (close >= attributes.size()) {
                // Any flags after an unclosed '(' are dropped along with it.
                return;  // never closed: the rest is a comment
            }
            ApplyProperty(record, attributes.sliced(i + 1, close - i - 1), database, depth);
            i = close + 1;
        } else if (c == '!') {
            negation = 2;
            ++i;
        } else {
            const qsizetype length = ScriptCharLength(attributes, i);
            // Multi-byte characters are never taken as flags.
            if (length == 1) {
                ApplyFlag(record, c, negated);
            }
            i += length;
        }
        if (negation > 0) {
            --negation;
        }
    }
}

// "\(@chN [+ number])": the variable's value plus the number; the expression ends at the
// next ')'. Returns the position after the expression.
qsizetype AppendExpression(const ScriptCell& record, QByteArrayView caption, qsizetype start,
                           QByteArray& out) {
    // With @ch1 at 5, "\(@ch1 + 2)" appends "7". The sum is taken in 64 bits.
    qsizetype close = caption.indexOf(')', start);
    if (close < 0) {
        close = caption.size();
    }
    const QByteArrayView expression = caption.sliced(start, close - start);
    int64_t value = Variable(record, expression);
    const QByteArrayView rest = SkipBlanks(expression.sliced(4));
    if (rest.startsWith('+')) {
        value += ScriptDecimal(rest.sliced(1));
    }
    out.append(QByteArray::number(value).left(kMaxExpressionDigits));
    // Returns the position after the ')', or the caption's end when the expression is not closed.
    return std::min(close + 1, caption.size());
}

void ProcessCaption(ScriptCell& record, QByteArrayView text) {
    // Bytes up to and including space are trimmed from both ends. A caption that is empty after
    // trimming becomes no caption at all, rather than an empty one.
    auto isControl = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isControl(text[first])) {
        ++first;
    }
    while (last > first && isControl(text[last - 1])) {
        --last;
    }
    if (first == last) {
        record.caption.reset();
        return;
    }
    const QByteArrayView caption = text.sliced(first, last - first);
    QByteArray out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size();) {
        // Ordinary characters, and a backslash in last place, are copied as they stand.
        if (caption[i] != '\\' || i + 1 >= caption.size()) {
            const qsizetype length = ScriptCharLength(caption, i);
            out.append(caption.sliced(i, length));
            i += length;
            continue;
        }
        const char next = caption[i + 1];
        // \n or \N gives a line feed, \_ a space and \( an expression; any other escaped character
        // is kept without its backslash.
        if (next == 'n' || next == 'N') {
            out.append('\n');
            i += 2;
        } else if (next == '_') {
            out.append(' ');
            i += 2;
        } else if (next == '(') {
            i = AppendExpression(record, caption, i + 2, out);
        } else {
            const qsizetype length = ScriptCharLength(caption, i + 1);
            out.append(caption.sliced(i + 1, length));
            i += 1 + length;
        }
    }
    record.caption = std::move(out);
}

// Text inside braces goes to the attributes and the rest goes to the caption. Several brace groups
// join into one attribute string, and braces do not nest, since the first '}' ends the group.
void ParseCellText(ScriptCell& record, QByteArrayView text, GtexDatabase& database) {
    QByteArray attributes;
    QByteArray caption;
    bool inAttributes = false;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = ScriptCharLength(text, i);
        if (length == 1 && text[i] == '{') {
            inAttributes = true;
        } else if (length == 1 && text[i] == '}') {
            inAttributes = false;
        } else {
            (inAttributes ? attributes : caption).append(text.sliced(i, length));
        }
        i += length;
    }
    // Attributes are applied before the caption is expanded, so an "@ch1++" among them already
    // shows in a \(@ch1) of the same cell.
    ApplyAttributesAt(record, attributes, database, 0);
    ProcessCaption(record, caption);
}

// System colours where there is no GUI palette (the command-line export): a light theme.
constexpr uint32_t kFallbackSystemColours[] = {
    0xFFFFFF, 0x008080, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464,
    0x000000, 0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x0078D7,
    0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF,
};

// Indexed, like kFallbackSystemColours, by a system colour's low byte; both tables have 21
// entries.
constexpr QPalette::ColorRole kSystemColourRoles[] = {
    QPalette::Window,
    QPalette::Window,
    QPalette::Highlight,
    QPalette::Mid,
    QPalette::Window,
    QPalette::Base,
    QPalette::Shadow,
    QPalette::WindowText,
    QPalette::Text,
    QPalette::HighlightedText,
    QPalette::Mid,
    QPalette::Midlight,
    QPalette::Dark,
    QPalette::Highlight,
    QPalette::HighlightedText,
    QPalette::Button,
    QPalette::Dark,
    QPalette::PlaceholderText,
    QPalette::ButtonText,
    QPalette::Text,
    QPalette::Light,
};

}  // namespace

QColor ColourToQColor(uint32_t colour) {
    if (!IsSystemColour(colour)) {
        // Plain colours are 0x00BBGGRR, so 0x000000FF is red 255, green 0, blue 0.
        return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                      static_cast<int>((colour >> 16) & 0xFF));
    }
    // A low byte past the tables' end falls back to the last entry.
    const uint32_t index = std::min<uint32_t>(colour & 0xFF, std::size(kFallbackSystemColours) - 1);
    // The GUI palette is used only when the application object is a QGuiApplication. Otherwise, as
    // in a command-line run, the fixed light-theme values apply.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        return QGuiApplication::palette().color(kSystemColourRoles[index]);
    }
    return QColor(QRgb(kFallbackSystemColours[index]));
}

// A height of -16 pixels gives a size of MulDiv(16, 72, 96) = 12 points, and SetSize(12) gives a
// height of -16. Either setter keeps both fields in step at 96 pixels per inch.
void ScriptFont::SetHeight(int32_t pixels) {
    height = pixels;
    size = MulDiv(pixels < 0 ? -pixels : pixels, 72, 96);
}

void ScriptFont::SetSize(int32_t points) {
    size = points;
    height = -MulDiv(points, 96, 72);
}

QFont ScriptFont::ToQFont() const {
    QFont qfont;
    if (!faceName.isEmpty()) {
        qfont.setFamily(ScriptToDisplay(faceName));
    }
    // The sign of the height is dropped, and the pixel size is kept at 1 or more.
    qfont.setPixelSize(std::max(1, height < 0 ? -height : height));
    qfont.setBold((style & fsBold) != 0);
    qfont.setItalic((style & fsItalic) != 0);
    qfont.setUnderline((style & fsUnderline) != 0);
    qfont.setStrikeOut((style & fsStrikeOut) != 0);
    // Only a fixed pitch changes the QFont; fpDefault and fpVariable leave it as created.
    if (pitch == fpFixed) {
        qfont.setFixedPitch(true);
        qfont.setStyleHint(QFont::TypeWriter);
    }
    return qfont;
}

// The nearest font on the template chain wins, starting with the cell itself; the result is
// nullptr when no cell of the chain has one.
const ScriptFont* ScriptCell::EffectiveFont() const {
    for (const ScriptCell* cell = this; cell != nullptr; cell = cell->templ) {
        if (cell->font != nullptr) {
            return cell->font.get();
        }
    }
    return nullptr;
}

std::optional<QByteArray> ScriptCell::EffectivePopupMenu() const {
    for (const ScriptCell* cell = this; cell != nullptr; cell = cell->templ) {
        // An empty popup-menu name counts as unset, so the template's menu shows through.
        if (cell->popupMenu.has_value() && !cell->popupMenu->isEmpty()) {
            return cell->popupMenu;
        }
    }
    return std::nullopt;
}

// The specification has seven comma-separated fields: charset, face name, colour, height, size,
// style list and pitch. ",Arial,,%150" sets the face and scales the height by 150%. Empty fields
// keep their value, and fields past the seventh are ignored.
void ApplyFont(QByteArrayView specification, ScriptFont& font) {
    constexpr int kFields = 7;
    qsizetype start = 0;
    // start may equal the size, so an empty field after a final comma still takes its turn.
    for (int field = 0; field < kFields && start <= specification.size(); ++field) {
        qsizetype end = start;
        while (end < specification.size() && specification[end] != ',') {
            end += ScriptCharLength(specification, end);
        }
        end = std::min(end, specification.size());
        // Only leading blanks are removed here. Charset, style and pitch names are trimmed again,
        // but a face name keeps its trailing blanks.
        const QByteArrayView value = SkipBlanks(specification.sliced(start, end - start));
        start = end + 1;
        if (value.isEmpty()) {
            continue;
        }
        switch (field) {
            case 0:
                if (const auto charset = FindName(kCharsets, TrimBlanks(value))) {
                    font.charset = *charset;
                }
                break;
            case 1:
                font.faceName = value.toByteArray();
                break;
            case 2:
                if (const auto colour = ColourValue(value)) {
                    font.colour = *colour;
                }
                break;
            case 3:
            case 4: {
                const bool percent = value.startsWith('%');
                const int32_t number = ScriptDecimal(percent ? value.sliced(1) : value);
                // A number of 0 leaves both height and size alone.
                if (number == 0) {
                    break;
                }
                // Each setter recomputes the other field, so when both fields are given, the size
                // field, which is read later, wins.
                if (field == 3) {
                    font.SetHeight(percent ? Percentage(font.height, number) : number);
                } else {
                    font.SetSize(percent ? Percentage(font.size, number) : number);
                }
                break;
            }
            case 5: {
                // The first recognised style name clears the old style, so the list replaces
                // inherited styles instead of adding to them. A list with no known name keeps the
                // old style.
                bool first = true;
                for (qsizetype start = 0; start <= value.size();) {
                    qsizetype plus = value.indexOf('+', start);
                    if (plus < 0) {
                        plus = value.size();
                    }
                    const QByteArrayView name = value.sliced(start, plus - start);
                    start = plus + 1;
                    if (const auto bit = FindName(kStyles, TrimBlanks(name))) {
                        if (first) {
                            font.style = 0;
                            first = false;
                        }
                        font.style = static_cast<uint8_t>(font.style | *bit);
                    }
                }
                break;
            }
            case 6:
                if (const auto pitch = FindName(kPitches, TrimBlanks(value))) {
                    font.pitch = *pitch;
                }
                break;
        }
    }
}

// With a template, the record takes the template's fields except font and popup menu. Those stay
// empty, so EffectiveFont and EffectivePopupMenu reach the template's values.
void ResetCell(ScriptCell& record) {
    record.argument.reset();
    record.caption.reset();
    record.font.reset();
    record.popupMenu.reset();
    if (const ScriptCell* templ = record.templ) {
        record.category = templ->category;
        record.cellLogic = templ->cellLogic;
        record.index = templ->index;
        record.argument = templ->argument;
        record.imageIndex = templ->imageIndex;
        record.layout = templ->layout;
        record.options = templ->options;
        record.colour = templ->colour;
        record.caption = templ->caption;
    } else {
        record.cellLogic = CL_None;
        record.imageIndex = -1;
        record.layout = 0;
        record.options = 0;
        record.colour = clWindow;
    }
}

// The font is copied deeply, so each record owns its own font; variables is not copied.
void CopyCell(ScriptCell& destination, const ScriptCell& source) {
    destination.templ = source.templ;
    destination.category = source.category;
    destination.cellLogic = source.cellLogic;
    destination.index = source.index;
    destination.argument = source.argument;
    destination.imageIndex = source.imageIndex;
    destination.layout = source.layout;
    destination.options = source.options;
    destination.colour = source.colour;
    destination.font =
        source.font != nullptr ? std::make_unique<ScriptFont>(*source.font) : nullptr;
    destination.popupMenu = source.popupMenu;
    destination.caption = source.caption;
}

void ApplyAttributes(ScriptCell& record, QByteArrayView attributes, GtexDatabase& database) {
    ApplyAttributesAt(record, attributes, database, 0);
}

// For "A|B", the cell "A" is parsed and "B" is returned. "A|" returns an empty rest, and "A" alone
// returns nothing, which marks the last cell. An escaped '|' stays inside the cell.
std::optional<QByteArrayView> ParseCell(ScriptCell& record, QByteArrayView text,
                                        GtexDatabase& database, CellVariables* variables,
                                        const ScriptCell* templ, bool countOnly) {
    qsizetype end = 0;
    while (end < text.size() && text[end] != '|') {
        if (text[end] == '\\') {
            ++end;
            if (end >= text.size()) {
                break;
            }
        }
        end += ScriptCharLength(text, end);
    }
    end = std::min(end, text.size());
    std::optional<QByteArrayView> rest;
    if (end < text.size()) {
        rest = text.sliced(end + 1);
    }
    record.templ = templ;
    ResetCell(record);
    // With countOnly, the text is not evaluated: no properties, models or variable changes apply,
    // and the record keeps only what ResetCell gave it.
    if (!countOnly) {
        record.variables = variables;
        ParseCellText(record, text.first(end), database);
        // The variable block is detached again, so a later Variable call on this record ends the
        // program.
        record.variables = nullptr;
    }
    return rest;
}
