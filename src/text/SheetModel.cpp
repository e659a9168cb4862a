/*
 * Builds a grid of parsed cells from database entries named after the sheet. Build first applies
 * the "<name>_Style" properties, then BuildCells parses "<name>_BasicCell" as the template for all
 * cells. It scans "<name>_Cells" once to count rows and columns, expanding LoopFrom/LoopTo bodies,
 * and then fills every cell in a second pass. St_ColCut and St_Common override the argument,
 * style, directive and fill steps: they take titles from call arguments, hide columns for absent
 * radio features, or skip conditional lines. CreateSheet picks the class and sets the call
 * arguments, and Build must come after that.
 */
#include "text/SheetModel.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QString>
#include <algorithm>

#include "base/Fatal.h"
#include "text/GtexDatabase.h"
#include "text/ScriptText.h"

namespace {

// Captions are measured with this much room around them, in printer-scaled pixels.
constexpr int32_t kCaptionPaddingWidth = 8;
constexpr int32_t kCaptionPaddingHeight = 2;

// Calls apply for the text of every "(...)" group of line; an unclosed group is ignored.
template <typename Apply>
void ForEachGroup(QByteArrayView line, Apply apply) {
    // Steps by whole characters, so a Shift JIS trail byte equal to '(' or ')' is never taken for
    // a bracket. Groups do not nest: the first ')' closes. E.g. "(A=1)x(B)" calls apply with
    // "A=1", then "B".
    qsizetype i = 0;
    while (i < line.size()) {
        if (line[i] != '(') {
            i += ScriptCharLength(line, i);
            continue;
        }
        qsizetype close = i + 1;
        while (close < line.size() && line[close] != ')') {
            close += ScriptCharLength(line, close);
        }
        // An unclosed '(' ends the scan, so any groups after it on the line are dropped as well.
        if (close >= line.size()) {
            return;
        }
        apply(line.sliced(i + 1, close - i - 1));
        i = close + 1;
    }
}

// The text after prefix when text starts with it.
std::optional<QByteArrayView> AfterPrefix(QByteArrayView text, QByteArrayView prefix) {
    if (!text.startsWith(prefix)) {
        return std::nullopt;
    }
    return text.sliced(prefix.size());
}

QByteArrayView Trimmed(QByteArrayView text) {
    return text.trimmed();
}

// The cast fails for a plain QCoreApplication and for no instance at all; MeasureCaption uses this
// to decide whether QFontMetrics may be used.
bool IsGuiApplication() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace

SheetModel::SheetModel(const SheetEnvironment& environment, QByteArrayView sheetName,
                       int32_t searchLogic, int32_t searchIndex)
    : environment_(environment),
      sheetName_(sheetName.toByteArray()),
      searchLogic_(searchLogic),
      searchIndex_(searchIndex) {
    // Clamped here so that every later multiplication by printScale (padding, default sizes,
    // separator width) uses at least 1.
    environment_.printScale = std::max(environment_.printScale, 1);
}

SheetModel::~SheetModel() = default;

void SheetModel::SetCallArgs(QByteArrayView args) {
    callArgs_ = args.toByteArray();
}

void SheetModel::Build() {
    // Style properties are applied before any cell is built, so MakeBasicCell already knows
    // PrintFontRatio and subclasses already have their title.
    const QByteArray style = Database().GetFirstLine(sheetName_ + "_Style");
    ForEachGroup(style, [this](QByteArrayView property) { ApplyStyleProperty(property); });
    BuildCells();
    // Leaves at least one non-fixed column and row. E.g. FixedCols=5 on a 3-column sheet becomes
    // 2, and a negative value becomes 0.
    fixedCols_ = std::max(0, std::min(fixedCols_, ColCount() - 1));
    fixedRows_ = std::max(0, std::min(fixedRows_, RowCount() - 1));
}

QByteArray SheetModel::TitleText() const {
    return titleString_.value_or(QByteArray());
}

bool SheetModel::IsPrintable() const {
    return !noPrint_;
}

bool SheetModel::IsCutCell(const ScriptCell& /*cell*/) const {
    return false;
}

std::size_t SheetModel::CellIndex(int32_t column, int32_t row) const {
    // built_ rejects access before BuildCells has sized cells_. Any coordinate outside the grid is
    // reported through FatalError.
    if (!built_ || column < 0 || column >= colCount_ || row < 0 || row >= RowCount()) {
        FatalError(QStringLiteral("Illegal Cell selection"));
    }
    // Row-major: cell (2,1) of a 5-column sheet is at 1*5+2 = 7.
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(colCount_) +
           static_cast<std::size_t>(column);
}

CellCapsule& SheetModel::CapsuleAt(int32_t column, int32_t row) {
    return cells_[CellIndex(column, row)];
}

ScriptCell& SheetModel::CellAt(int32_t column, int32_t row) {
    return CapsuleAt(column, row).cell;
}

const ScriptCell& SheetModel::CellAt(int32_t column, int32_t row) const {
    return cells_[CellIndex(column, row)].cell;
}

const CellCapsule& SheetModel::CapsuleAt(int32_t column, int32_t row) const {
    return cells_[CellIndex(column, row)];
}

int32_t SheetModel::ColumnWidth(int32_t column) const {
    // .at throws std::out_of_range for a column outside the vector, rather than going through
    // FatalError as CellIndex does.
    return columnWidths_.at(static_cast<std::size_t>(column));
}

int32_t SheetModel::RowHeight(int32_t row) const {
    return rowHeights_.at(static_cast<std::size_t>(row));
}

void SheetModel::SetColumnWidth(int32_t column, int32_t width) {
    columnWidths_.at(static_cast<std::size_t>(column)) = width;
}

// Row-major scan, so the topmost selectable cell wins and the leftmost one breaks a tie. Before
// Build it finds nothing.
std::optional<QPoint> SheetModel::FirstSelectableCell() const {
    for (int32_t row = 0; built_ && row < RowCount(); ++row) {
        for (int32_t column = 0; column < colCount_; ++column) {
            if (CellAt(column, row).IsSelectable()) {
                return QPoint(column, row);
            }
        }
    }
    return std::nullopt;
}

std::optional<QPoint> SheetModel::SearchCell() const {
    // CL_None disables the search. The index compared is the final one, after BuildCells has added
    // indexOffset_.
    if (searchLogic_ == CL_None) {
        return std::nullopt;
    }
    for (int32_t row = 0; built_ && row < RowCount(); ++row) {
        for (int32_t column = 0; column < colCount_; ++column) {
            const ScriptCell& cell = CellAt(column, row);
            if (cell.IsSelectable() && cell.cellLogic == searchLogic_ &&
                cell.index == searchIndex_) {
                return QPoint(column, row);
            }
        }
    }
    return std::nullopt;
}

QSize SheetModel::MeasureCaption(const ScriptFont& font, QByteArrayView caption) {
    const QStringList lines = ScriptToDisplay(caption).split(QLatin1Char('\n'));
    if (!IsGuiApplication()) {
        // No font engine without a GUI application (command-line export): an estimate of
        // an average character 0.6 em wide on lines 1.2 em high.
        const int32_t em = std::max(1, font.height < 0 ? -font.height : font.height);
        qsizetype longest = 0;
        for (const QString& line : lines) {
            longest = std::max(longest, line.size());
        }
        // E.g. a height of -11 gives em 11, and a longest line of 20 characters on 2 lines gives
        // 20*11*6/10 = 132 by 2*11*12/10 = 26.
        return QSize(static_cast<int>(longest * em * 6 / 10),
                     static_cast<int>(lines.size() * em * 12 / 10));
    }
    // Width is the widest line and height is the line count times the line spacing. An empty
    // caption splits into one empty line, so it still measures one line high.
    const QFontMetrics metrics(font.ToQFont());
    int width = 0;
    for (const QString& line : lines) {
        width = std::max(width, metrics.horizontalAdvance(line));
    }
    return QSize(width, static_cast<int>(lines.size()) * metrics.height());
}

// Prefixes are tested in this order, and an unknown property is ignored. An empty TitleString
// keeps the earlier title, and a colour name that ColourValue cannot resolve is dropped.
void SheetModel::ApplyStyleProperty(QByteArrayView text) {
    if (const auto value = AfterPrefix(text, "TitleString=")) {
        if (!value->isEmpty()) {
            titleString_ = value->toByteArray();
        }
    } else if (const auto colourName = AfterPrefix(text, "TitleColor=")) {
        if (const auto colour = ColourValue(*colourName)) {
            titleColour_ = *colour;
        }
    } else if (const auto specification = AfterPrefix(text, "TitleFont=")) {
        // Each TitleFont starts from a default ScriptFont, so a second TitleFont replaces the
        // first instead of building on it.
        titleFont_ = std::make_unique<ScriptFont>();
        ApplyFont(*specification, *titleFont_);
    } else if (const auto cols = AfterPrefix(text, "FixedCols=")) {
        fixedCols_ = ScriptDecimal(*cols);
    } else if (const auto rows = AfterPrefix(text, "FixedRows=")) {
        fixedRows_ = ScriptDecimal(*rows);
    } else if (text == QByteArrayView("NoPrint")) {
        noPrint_ = true;
    } else if (text.startsWith("PrintFontRatio")) {
        const qsizetype equals = text.indexOf('=');
        if (equals >= 0) {
            printFontRatio_ = ScriptDecimal(text.sliced(equals + 1));
        }
    } else if (const auto mode = AfterPrefix(text, "MultiSelect=")) {
        // Any value other than Cell or Line, an empty one included, turns multi-selection off.
        multiSelect_ = *mode == QByteArrayView("Cell")   ? kMultiSelectCell
                       : *mode == QByteArrayView("Line") ? kMultiSelectLine
                                                         : kMultiSelectNone;
    }
}

void SheetModel::ApplyDirective(QByteArrayView text) {
    // Called during ScanRows with currentLine_ set to the ':' line. LoopFrom needs a count after a
    // space, and a count below 1 becomes 1.
    if (text.startsWith("LoopFrom")) {
        const qsizetype space = text.indexOf(' ');
        if (space >= 0 && space + 1 < text.size()) {
            loopStart_ = currentLine_;
            loopCount_ = std::max(ScriptDecimal(text.sliced(space + 1)), 1);
        }
    } else if (text.startsWith("LoopTo")) {
        // Only records the end; ScanRows does the repetition once both ends are set.
        loopEnd_ = currentLine_;
    } else if (text.startsWith("SelectON")) {
        selectOn_ = true;
    } else if (text.startsWith("SelectOFF")) {
        selectOn_ = false;
    }
}

// Parses the basic cell first because every cell uses it as its template. ScanRows then only
// counts cells to fix the grid size, and FillCells parses the same entry again into the cells.
void SheetModel::BuildCells() {
    MakeBasicCell();
    const QByteArray entry = sheetName_ + "_Cells";
    ScanRows(entry);

    const auto cellCount =
        static_cast<std::size_t>(colCount_) * static_cast<std::size_t>(RowCount());
    // Capsules are default-constructed, so cells that a short row never reaches stay unselectable
    // default records.
    cells_ = std::vector<CellCapsule>(cellCount);
    cellCounts_.assign(static_cast<std::size_t>(RowCount()), 0);
    // Empty columns and rows keep the default size of one (printer-scaled) pixel and so act
    // as the sheet's grid lines: the grid draws no lines of its own.
    columnWidths_.assign(static_cast<std::size_t>(colCount_), environment_.printScale);
    rowHeights_.assign(static_cast<std::size_t>(RowCount()), environment_.printScale);
    built_ = true;

    // Set one past the grid so that the min() in finishCell records the first selectable cell.
    // They stay there when no cell is selectable.
    firstSelCol_ = colCount_;
    firstSelRow_ = RowCount();
    FillCells(entry);

    // The offset set by call arguments (St_ColCut) is added after filling, so copied loop rows
    // count up from the unshifted index and every cell is shifted alike.
    for (CellCapsule& capsule : cells_) {
        capsule.cell.index += indexOffset_;
    }
    basicCell_.index += indexOffset_;
}

void SheetModel::MakeBasicCell() {
    QByteArray text = Database().GetFirstLine(sheetName_ + "_BasicCell");
    // The environment's font override is appended as a trailing block, so it comes after the
    // sheet's own basic-cell text. A fixed pixel height replaces the View > Font Size percentage;
    // e.g. 125 appends "{(Font=,,,%125,,,)}". The print ratio is appended after it.
    if (environment_.fixedFontHeight != 0) {
        text += "{(Font=,,," + QByteArray::number(environment_.fixedFontHeight) + ",,,)}";
    } else {
        text += "{(Font=,,,%" + QByteArray::number(environment_.fontPercentage) + ",,,)}";
    }
    if (environment_.printing && printFontRatio_ != 100) {
        text += "{(Font=,,,%" + QByteArray::number(printFontRatio_) + ",,,)}";
    }
    // Parsed without a template and with the sheet's variables attached, so @ch references in the
    // basic cell resolve.
    ParseCell(basicCell_, text, Database(), &variables_, nullptr);
}

// Counting pass. Each non-directive line adds one RowEntry with its script line number and the
// current SelectON state, and its cell count feeds maxCells_. A line starting with '#' ends the
// entry.
void SheetModel::ScanRows(QByteArrayView entry) {
    loopStart_ = loopEnd_ = loopCount_ = -1;
    maxCells_ = 0;
    rows_.clear();
    selectOn_ = true;
    loopBodyRows_ = 0;
    // Scratch record: countOnly parsing leaves it alone, and only the returned rest is used.
    ScriptCell counter;
    for (int32_t n = 0;; ++n) {
        currentLine_ = n;
        const QByteArray line = Database().GetLine(entry, n);
        if (line.startsWith('#')) {
            break;
        }
        // St_Common sets skipLines_ for a failing condition. That many following lines are
        // dropped, directive lines included, but '#' is still checked first.
        if (skipLines_ > 0) {
            --skipLines_;
            continue;
        }
        if (line.startsWith(':')) {
            ForEachGroup(QByteArrayView(line).sliced(1),
                         [this](QByteArrayView directive) { ApplyDirective(directive); });
            // Runs once LoopFrom and LoopTo have both been seen. E.g. "LoopFrom 3" over two body
            // rows appends those two rows twice more, six rows in all. The copies take selectOn_
            // as it stands after this directive line.
            if (loopStart_ >= 0 && loopEnd_ >= 0 && loopCount_ > 0) {
                // The body rows are the last loopBodyRows_ entries; each repetition repeats
                // their script lines with the current SelectON state.
                const std::size_t bodyStart =
                    rows_.size() - static_cast<std::size_t>(loopBodyRows_);
                for (int32_t repeat = 1; repeat < loopCount_; ++repeat) {
                    for (int32_t k = 0; k < loopBodyRows_; ++k) {
                        rows_.push_back(RowEntry{
                            rows_[bodyStart + static_cast<std::size_t>(k)].line, selectOn_});
                    }
                }
                loopStart_ = loopEnd_ = loopCount_ = -1;
                loopBodyRows_ = 0;
            }
            continue;
        }
        // An empty line still makes a row, with zero cells. Otherwise each countOnly ParseCell
        // call consumes one cell until it reports the last one.
        int32_t cells = 0;
        std::optional<QByteArrayView> rest;
        if (!line.isEmpty()) {
            rest = QByteArrayView(line);
        }
        while (rest.has_value()) {
            rest = ParseCell(counter, *rest, Database(), nullptr, nullptr, true);
            ++cells;
        }
        maxCells_ = std::max(maxCells_, cells);
        rows_.push_back(RowEntry{n, selectOn_});
        // Counts the rows after LoopFrom and before LoopTo; a row outside a loop resets the count.
        if (loopStart_ >= 0 && loopEnd_ < 0) {
            ++loopBodyRows_;
        } else {
            loopBodyRows_ = 0;
        }
    }
    // A sheet with no rows, or with only empty rows, is reported through FatalError.
    if (maxCells_ == 0 || rows_.empty()) {
        FatalError(QStringLiteral("Illegal Cell assign"));
    }
    colCount_ = maxCells_;
}

// Second pass, in RowEntry order. A row whose script line equals the previous row's copies the
// parsed cells above it instead of parsing again. Each other cell is parsed against basicCell_,
// and its auto-size bits grow the column width and the row height to the measured caption plus
// padding.
void SheetModel::FillCells(QByteArrayView entry) {
    // E.g. printScale 3 gives 24 by 6 dots of padding.
    const int32_t padWidth = kCaptionPaddingWidth * environment_.printScale;
    const int32_t padHeight = kCaptionPaddingHeight * environment_.printScale;
    for (int32_t row = 0; row < RowCount(); ++row) {
        const RowEntry& rowEntry = rows_[static_cast<std::size_t>(row)];
        // RowHook runs before any cell of the row and CellHook after each finished cell; both do
        // nothing in SheetModel.
        RowHook(row);
        // Only consecutive equal lines qualify. That happens only when a loop body is one row
        // long; longer bodies are parsed again on each repetition.
        const bool copyRow =
            row > 0 && rowEntry.line == rows_[static_cast<std::size_t>(row) - 1].line;
        int32_t column = 0;
        auto finishCell = [&](CellCapsule& capsule) {
            if (capsule.cell.IsSelectable()) {
                firstSelCol_ = std::min(firstSelCol_, column);
                firstSelRow_ = std::min(firstSelRow_, row);
            }
            capsule.multiSelectable =
                multiSelect_ != kMultiSelectNone ? rowEntry.multiSelectable : false;
            CellHook(column, row);
        };
        if (copyRow) {
            // A one-line loop body is parsed once; its copies only count the index up.
            const int32_t cells = cellCounts_[static_cast<std::size_t>(row) - 1];
            for (; column < cells; ++column) {
                CellCapsule& capsule = CapsuleAt(column, row);
                CopyCell(capsule.cell, CellAt(column, row - 1));
                ++capsule.cell.index;
                finishCell(capsule);
            }
            // A copied row takes the previous height. The widths already fit, since the copied
            // captions are the same.
            rowHeights_[static_cast<std::size_t>(row)] =
                rowHeights_[static_cast<std::size_t>(row) - 1];
        } else {
            const QByteArray line = Database().GetLine(entry, rowEntry.line);
            std::optional<QByteArrayView> rest;
            if (!line.isEmpty()) {
                rest = QByteArrayView(line);
            }
            // Stops at colCount_, the widest row. A row with fewer cells leaves the rest as
            // default records.
            for (; rest.has_value() && column < colCount_; ++column) {
                CellCapsule& capsule = CapsuleAt(column, row);
                rest = ParseCell(capsule.cell, *rest, Database(), &variables_, &basicCell_);
                const ScriptCell& cell = capsule.cell;
                const ScriptFont* font = cell.EffectiveFont();
                // Measuring needs a font. When no font is found along the template chain, the cell
                // keeps the default one-pixel sizes.
                if ((cell.layout & (kAutoWidth | kAutoHeight)) != 0 && font != nullptr) {
                    const QSize size = MeasureCaption(*font, cell.Caption());
                    if ((cell.layout & kAutoWidth) != 0) {
                        // Widths only grow, so the widest auto-width caption in the column
                        // decides. E.g. a 132-pixel caption on screen makes the column 140.
                        int32_t& width = columnWidths_[static_cast<std::size_t>(column)];
                        width = std::max(width, size.width() + padWidth);
                    }
                    if ((cell.layout & kAutoHeight) != 0) {
                        int32_t& height = rowHeights_[static_cast<std::size_t>(row)];
                        height = std::max(height, size.height() + padHeight);
                    }
                }
                finishCell(capsule);
            }
        }
        // Stored so that a copied row knows how many cells the row above filled.
        cellCounts_[static_cast<std::size_t>(row)] = column;
    }
}

void SheetModel::RowHook(int32_t /*row*/) {}

void SheetModel::CellHook(int32_t /*column*/, int32_t /*row*/) {}

// --- St_ColCut ---------------------------------------------------------------------------

void St_ColCut::SetCallArgs(QByteArrayView args) {
    SheetModel::SetCallArgs(args);
    const QList<QByteArray> fields = Trimmed(args).toByteArray().split(',');
    titleIndex_ = fields.isEmpty() ? 0 : ScriptDecimal(fields[0]);
    indexOffset_ = fields.size() > 1 ? ScriptDecimal(fields[1]) : 0;
}

void St_ColCut::ApplyStyleProperty(QByteArrayView text) {
    SheetModel::ApplyStyleProperty(text);
    // Re-applied after each style property, so a non-empty database title overrides any
    // TitleString wherever that stands in the style. An empty line keeps the style's title.
    const QByteArray title = Database().GetLine("GI_AppInd_MchFuncTitle", titleIndex_);
    if (!title.isEmpty()) {
        titleString_ = title;
    }
}

bool St_ColCut::IsCutCell(const ScriptCell& cell) const {
    const SheetEnvironment& e = environment_;
    // A cell is cut when its logic belongs to a radio feature the configured transceiver lacks.
    // Digital scrambler and my-callsign cells also need digital voice.
    const bool digital = HasDigitalVoice(e.optionCode, e.digital);
    switch (cell.cellLogic) {
        case CL_Mch_Digital:
        case CL_Mch_Digital_SQL:
        case CL_Mch_Digital_Code:
        case CL_Mch_DYou_Callsign:
        case CL_Mch_DRpt1_Callsign:
        case CL_Mch_DRpt2_Callsign:
        case CL_Misc_SeparatorPillar_Digital:
        case CL_Misc_QuarterPillar_Digital:
            return !digital;
        case CL_Mch_DScrambler:
        case CL_Mch_DScramble_Type:
        case CL_Mch_DScramble_Group:
        case CL_Mch_DScramble_Key:
        case CL_Mch_DScramble_Code:
        case CL_Misc_SeparatorPillar_DigitalS:
        case CL_Misc_QuarterPillar_DigitalS:
            return !(digital && e.digitalScrambler);
        case CL_Mch_Scrambler:
        case CL_Mch_Scramble_Code:
        case CL_Misc_SeparatorPillar_Scramble:
        case CL_Misc_QuarterPillar_Scramble:
            return !HasScrambler(e.optionCode, e.scrambler);
        case CL_Mch_DTMF:
        case CL_Mch_PGR_Ch:
        case CL_Misc_SeparatorPillar_Dtmf:
        case CL_Misc_QuarterPillar_Dtmf:
            return !HasDtmfDecoder(e.optionCode);
        case CL_My_Callsign2_Code:
        case CL_Misc_SeparatorPillar_MyCallSign:
            return !(digital && e.digitalUnit);
        default:
            return false;
    }
}

void St_ColCut::FillCells(QByteArrayView entry) {
    SheetModel::FillCells(entry);
    // A separator counts as one when it has the default width, which is one pixel on the
    // screen and printScale dots on the printer.
    const int32_t separatorWidth = environment_.printScale;
    // A column is cut when any cell in it is cut.
    for (int32_t column = 0; column < ColCount(); ++column) {
        bool cut = false;
        for (int32_t row = 0; row < RowCount() && !cut; ++row) {
            cut = IsCutCell(CellAt(column, row));
        }
        if (!cut) {
            continue;
        }
        // The column to the left is hidden too when it still has the default separator width, so
        // no double grid line remains. Column 0 is never hidden as a separator. E.g. with
        // printScale 1, a cut column 5 next to a 1-pixel column 4 hides both.
        SetColumnWidth(column, 0);
        if (column >= 2 && ColumnWidth(column - 1) == separatorWidth) {
            SetColumnWidth(column - 1, 0);
        }
    }
    // Hidden cells are never a cursor stop; the first selectable cell is found again.
    firstSelCol_ = ColCount();
    firstSelRow_ = RowCount();
    for (int32_t row = 0; row < RowCount(); ++row) {
        for (int32_t column = 0; column < ColCount(); ++column) {
            ScriptCell& cell = CellAt(column, row);
            // Cells in a zero-width column lose kSelectable, which also removes them from
            // FirstSelectableCell and SearchCell.
            if (ColumnWidth(column) == 0) {
                cell.options &= static_cast<uint8_t>(~kSelectable);
            } else if (cell.IsSelectable()) {
                firstSelCol_ = std::min(firstSelCol_, column);
                firstSelRow_ = std::min(firstSelRow_, row);
            }
        }
    }
}

// --- St_Common ---------------------------------------------------------------------------

void St_Common::SetCallArgs(QByteArrayView args) {
    SheetModel::SetCallArgs(args);
    // The whole argument is the line number of the title in GI_AppInd_CommonTitle; 0 also enables
    // Only_Current sections.
    titleIndex_ = ScriptDecimal(Trimmed(args));
}

void St_Common::ApplyStyleProperty(QByteArrayView text) {
    SheetModel::ApplyStyleProperty(text);
    // Re-applied after each style property, as in St_ColCut.
    const QByteArray title = Database().GetLine("GI_AppInd_CommonTitle", titleIndex_);
    if (!title.isEmpty()) {
        titleString_ = title;
    }
}

// Tests every name as a prefix. A directive that starts with none of the names holds, LoopFrom and
// SelectON included. E.g. "Only_DigitalScrambler 4" needs both digital voice and digitalScrambler.
bool St_Common::ConditionHolds(QByteArrayView directive) const {
    const SheetEnvironment& e = environment_;
    const int32_t destination = e.destinationCode;
    const bool digital = HasDigitalVoice(e.optionCode, e.digital);
    struct Condition {
        const char* name;
        bool holds;
    };
    // A directive must satisfy every name it starts with: "Only_DigitalScrambler" is also
    // an "Only_Digital" section.
    const Condition conditions[] = {
        {"Only_JPU_US_KRU", IsUsaDestination(destination) ||
                                (IsJapanOrKoreaDestination(destination) && e.modelIndex == 1)},
        {"Only_VHFUSA", IsUsaDestination(destination) && e.modelIndex == 0},
        {"Only_JapanA", IsJapanADestination(destination)},
        {"Only_Current", titleIndex_ == 0},
        {"Only_ANI", HasDtmfDecoder(e.optionCode) && !e.ani},
        {"Only_Scrambler", HasScrambler(e.optionCode, e.scrambler)},
        {"Only_Digital", digital},
        {"Only_DigitalScrambler", digital && e.digitalScrambler},
        {"Only_Alc", e.alc},
    };
    for (const Condition& condition : conditions) {
        if (directive.startsWith(condition.name) && !condition.holds) {
            return false;
        }
    }
    return true;
}

void St_Common::ApplyDirective(QByteArrayView text) {
    // A directive that holds is passed on, where an "Only_..." name matches no base directive and
    // does nothing. One that fails sets skipLines_ to the number after the space, and ScanRows
    // drops that many following lines. E.g. "Only_Alc 3" with alc off skips three lines.
    if (ConditionHolds(text)) {
        SheetModel::ApplyDirective(text);
        return;
    }
    const qsizetype space = text.indexOf(' ');
    skipLines_ = space >= 0 ? ScriptDecimal(text.sliced(space + 1)) : 0;
}

// --- Sheet calls ---------------------------------------------------------------------------

std::unique_ptr<SheetModel> CreateSheet(QByteArrayView callString,
                                        const SheetEnvironment& environment, int32_t searchLogic,
                                        int32_t searchIndex) {
    // The call string is "[Class]Name,args": an optional bracketed class, the sheet name up to the
    // first comma, and the rest as arguments. E.g. "[St_Common]Sheet1,2" builds St_Common for
    // Sheet1 with title index 2. An unknown class, a missing class, or a '[' without ']' gives a
    // plain SheetModel, and in the last case the text is used unchanged.
    QByteArrayView prefix;
    QByteArrayView rest = callString;
    if (rest.startsWith('[')) {
        const qsizetype close = rest.indexOf(']');
        if (close >= 0) {
            prefix = rest.sliced(1, close - 1);
            rest = rest.sliced(close + 1);
        }
    }
    const qsizetype comma = rest.indexOf(',');
    const QByteArrayView key = comma >= 0 ? rest.first(comma) : rest;
    const QByteArrayView args = comma >= 0 ? rest.sliced(comma + 1) : QByteArrayView();
    std::unique_ptr<SheetModel> sheet;
    if (prefix == QByteArrayView("St_ColCut")) {
        sheet = std::make_unique<St_ColCut>(environment, key, searchLogic, searchIndex);
    } else if (prefix == QByteArrayView("St_Common")) {
        sheet = std::make_unique<St_Common>(environment, key, searchLogic, searchIndex);
    } else {
        sheet = std::make_unique<SheetModel>(environment, key, searchLogic, searchIndex);
    }
    // The arguments are set here because Build, which the caller runs, reads titleIndex_ in
    // ApplyStyleProperty.
    sheet->SetCallArgs(args);
    return sheet;
}
