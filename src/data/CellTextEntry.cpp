#include "data/CellTextEntry.h"

#include <QRegularExpression>

#include "data/SheetExport.h"
#include "text/NameTable.h"
#include "text/ScriptCell.h"
#include "text/ValueTextCache.h"

namespace {

// Bit sets with more flags than this are not searched for a text (2^16 trial entries).
constexpr int kMaxSearchedFlags = 16;

// Stands in for the grid while a cell is asked what Enter (or a typed character) would open.
class ProbeHost : public CellEditorHost {
public:
    void OpenSelection(const CellRequest&, QByteArrayView listSheet, int32_t listLogic,
                       int32_t) override {
        opened = CellOpens::kSelection;
        list = listSheet.toByteArray();
        this->listLogic = listLogic;
    }
    void StartInlineEdit(const CellRequest&) override { opened = CellOpens::kEditor; }
    void OpenBitSet(const CellRequest&, int32_t, int32_t first, int32_t last, int32_t,
                    int32_t) override {
        opened = CellOpens::kBitSet;
        bitFirst = first;
        bitLast = last;
    }

    CellOpens opened = CellOpens::kNothing;
    QByteArray list;
    int32_t listLogic = 0;
    int32_t bitFirst = 0;
    int32_t bitLast = 0;
};

// What a typed entry of a number column must look like. The converters read any text and
// keep the digits they find; an import is stricter so that "146.0x" is an error, not 146.0.
enum class Syntax { kDecimal, kInteger, kHexByte };

struct EntryRule {
    int32_t logic;
    Syntax syntax;
    const char* noun;  // what the entry is not, in the error text
};

constexpr EntryRule kEntryRules[] = {
    {CL_Mch_Freq, Syntax::kDecimal, "a frequency"},
    {CL_Mch_Offset_Freq, Syntax::kDecimal, "a frequency offset"},
    {CL_Mch_TONE_Freq, Syntax::kDecimal, "a tone frequency"},
    {CL_Mch_TSQL_Freq, Syntax::kDecimal, "a tone frequency"},
    {CL_Mch_DTCS, Syntax::kInteger, "a DTCS code"},
    {CL_Mch_Digital_Code, Syntax::kInteger, "a whole number"},
    {CL_Mch_Scramble_Code, Syntax::kHexByte, "a hexadecimal byte"},
    {CL_Mch_DScramble_Type, Syntax::kHexByte, "a hexadecimal byte"},
    {CL_Mch_DScramble_Group, Syntax::kHexByte, "a hexadecimal byte"},
    {CL_Mch_DScramble_Key, Syntax::kHexByte, "a hexadecimal byte"},
    {CL_Mch_DScramble_Code, Syntax::kHexByte, "a hexadecimal byte"},
};

const EntryRule* RuleOf(int32_t logic) {
    for (const EntryRule& rule : kEntryRules) {
        if (rule.logic == logic) {
            return &rule;
        }
    }
    return nullptr;
}

bool Matches(Syntax syntax, const QByteArray& text) {
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+[.,]?\\d*|[.,]\\d+)$"));
    static const QRegularExpression integer(QStringLiteral("^[+-]?\\d+$"));
    static const QRegularExpression hexByte(QStringLiteral("^[0-9A-Fa-f]{1,2}$"));
    const QString t = QString::fromLatin1(text.trimmed());
    switch (syntax) {
        case Syntax::kDecimal:
            return decimal.match(t).hasMatch();
        case Syntax::kInteger:
            return integer.match(t).hasMatch();
        case Syntax::kHexByte:
            return hexByte.match(t).hasMatch();
    }
    return false;
}

bool IsNumber(const QByteArray& text) {
    return Matches(Syntax::kDecimal, text);
}

// The grid's answer when a person picks the list cell of value.
QByteArray Answer(CellDispatcher& dispatcher, const ScriptCell& cell, int32_t listLogic,
                  int32_t value) {
    ScriptCell listCell;
    listCell.cellLogic = listLogic;
    listCell.index = value;
    CellRequest chosen;
    chosen.cell = &listCell;
    ProbeHost host;
    CellRequest request;
    request.cell = &cell;
    request.grid = &host;
    request.answer = &chosen;
    request.commit = kCommitAnswer;
    dispatcher.Dispatch(request, false);
    return request.text;
}

// The grid's request when the in-place editor closes with text.
QByteArray Typed(CellDispatcher& dispatcher, const ScriptCell& cell, const QByteArray& text) {
    ProbeHost host;
    CellRequest request;
    request.cell = &cell;
    request.grid = &host;
    request.editText = text;
    request.commit = kCommitEntry;
    dispatcher.Dispatch(request, false);
    return request.text;
}

}  // namespace

bool SameCellText(QByteArrayView a, QByteArrayView b) {
    return a.toByteArray().trimmed().toUpper() == b.toByteArray().trimmed().toUpper();
}

bool TakesDecimalNumber(int32_t logic) {
    const EntryRule* rule = RuleOf(logic);
    return rule != nullptr && rule->syntax == Syntax::kDecimal;
}

bool IsCaptionLogic(int32_t logic) {
    return logic == CL_None || logic == CL_Null || logic == Flex0 || logic == CL_FlexMarking;
}

QString Quoted(QByteArrayView latin1) {
    return QLatin1Char('"') + QString::fromLatin1(latin1) + QLatin1Char('"');
}

CellTextEntry::CellTextEntry(DispatchContext& context)
    : work_(context), probe_(context), workDispatcher_(work_), probeDispatcher_(probe_) {}

bool CellTextEntry::CommitTo(DispatchContext& context) {
    EepromImage& target = context.WorkingImage();
    if (target.SameAs(work_.image)) {
        return false;
    }
    target.CopyFrom(work_.image);
    context.Gateways() = work_.gateways;
    return true;
}

CellProbe CellTextEntry::Probe(const ScriptCell& cell, const QByteArray& text) {
    CellProbe probe;
    if (!cell.IsSelectable() || IsCaptionLogic(cell.cellLogic)) {
        return probe;  // the grid's cursor never stops there
    }
    const auto ask = [&](int32_t key, ProbeHost& host) {
        probe_.image.CopyFrom(work_.image);
        CellRequest request;
        request.cell = &cell;
        request.grid = &host;
        request.key = key;
        probeDispatcher_.Dispatch(request, false);
        return request.move == 1;
    };
    ProbeHost host;
    probe.redirected = ask(kKeyEnter, host);
    probe.opens = host.opened;
    probe.list = host.list;
    probe.listLogic = host.listLogic;
    probe.bitFirst = host.bitFirst;
    probe.bitLast = host.bitLast;
    const QByteArray trimmed = text.trimmed();
    if (host.opened == CellOpens::kSelection && !trimmed.isEmpty()) {
        const auto first = static_cast<unsigned char>(trimmed[0]);
        if (first > ' ' && first < 127) {
            ProbeHost typing;
            ask(first, typing);
            probe.takesEntry = typing.opened == CellOpens::kEditor;
        }
    }
    return probe;
}

QString CellTextEntry::Enter(const ScriptCell& cell, const QByteArray& text,
                             const CellProbe& probe) {
    switch (probe.opens) {
        case CellOpens::kEditor:
            return Type(cell, text);
        case CellOpens::kSelection:
            return Choose(cell, text, probe);
        case CellOpens::kBitSet:
            return SetFlags(cell, text, probe);
        case CellOpens::kNothing:
            break;
    }
    return {};
}

QByteArray CellTextEntry::Paint(const ScriptCell& cell) {
    return PaintText(cell, workDispatcher_);
}

QByteArray CellTextEntry::TypeFreely(const ScriptCell& cell, const QByteArray& text) {
    Typed(workDispatcher_, cell, text);
    return Paint(cell);
}

// A typed entry: the cell's converter reads it, clamps and snaps it as it does in the grid.
QString CellTextEntry::Type(const ScriptCell& cell, const QByteArray& text) {
    const EntryRule* rule = RuleOf(cell.cellLogic);
    // An empty entry is what clearing the editor gives: a number cell keeps its value.
    if (rule != nullptr && !text.trimmed().isEmpty() && !Matches(rule->syntax, text)) {
        return QStringLiteral("%1 is not %2").arg(Quoted(text), rule->noun);
    }
    Typed(workDispatcher_, cell, text);
    const QByteArray now = Paint(cell);
    // A number may come out clamped into range or on the channel grid; any other text must be
    // stored as it was given (no character dropped, replaced or cut off).
    if (SameCellText(text, now) || rule != nullptr || (IsNumber(text) && IsNumber(now))) {
        return {};
    }
    return QStringLiteral("%1 cannot be stored as it is, the cell would show %2")
        .arg(Quoted(text), Quoted(now.trimmed()));
}

// A selection: the list value whose cell shows the text (or whose list text it is, for the
// choices shown with a detail such as "Y1: CALLSIGN").
QString CellTextEntry::Choose(const ScriptCell& cell, const QByteArray& text,
                              const CellProbe& probe) {
    ValueTextCache& cache = work_.ValueTexts();
    cache.ValueText(probe.list, probe.listLogic, 0);  // builds the table on first use
    const ValueTextTable* table = cache.Find(probe.list, probe.listLogic);
    const QByteArray wanted = text.trimmed().toUpper();
    if (table != nullptr) {
        for (const ValueTextItem& item : table->byPosition) {
            const QByteArray itemText = item.text.trimmed().toUpper();
            if (itemText != wanted && !wanted.startsWith(itemText + ':')) {
                continue;
            }
            probe_.image.CopyFrom(work_.image);
            const QByteArray shown = Answer(probeDispatcher_, cell, probe.listLogic, item.value);
            if (itemText != wanted && !SameCellText(shown, text)) {
                continue;
            }
            Answer(workDispatcher_, cell, probe.listLogic, item.value);
            // A choice the cell only shows (and never stores) leaves the cell as it was.
            const QByteArray now = Paint(cell);
            if (!SameCellText(now, shown)) {
                return QStringLiteral("%1 cannot be chosen here, the cell shows %2")
                    .arg(Quoted(text), Quoted(now.trimmed()));
            }
            return {};
        }
    }
    if (probe.takesEntry) {
        return Type(cell, text);
    }
    return QStringLiteral("%1 is not one of the choices of this column").arg(Quoted(text));
}

// A bit set: the flags whose text is the given one, found by trying every set.
QString CellTextEntry::SetFlags(const ScriptCell& cell, const QByteArray& text,
                                const CellProbe& probe) {
    const int positions = probe.bitLast - probe.bitFirst + 1;
    if (positions >= 1 && positions <= kMaxSearchedFlags) {
        probe_.image.CopyFrom(work_.image);
        for (int32_t value = 0; value < (1 << positions); ++value) {
            const QByteArray aligned = QByteArray::number(value << (kBitSetTopBit - positions));
            if (SameCellText(Typed(probeDispatcher_, cell, aligned), text)) {
                Typed(workDispatcher_, cell, aligned);
                return {};
            }
        }
    }
    return QStringLiteral("%1 is not a set of the flags of this column").arg(Quoted(text));
}
