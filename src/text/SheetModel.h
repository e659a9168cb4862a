// SheetModel, a sheet's cell table with column widths and row heights built from its script;
// the channel-list and common-settings sheets, and CreateSheet for a sheet call.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QPoint>
#include <QSize>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "text/ScriptCell.h"
#include "text/SheetEnvironment.h"

/// One slot of a sheet's cell table.
struct CellCapsule {
    ScriptCell cell;
    bool multiSelectable = true;   ///< the row's SelectON state (sheets with MultiSelect only)
    bool marked = false;           ///< part of a multi-selection
    bool lineHighlighted = false;  ///< the row takes part in a line selection
};

/// A sheet: the cell table built from the K_Style, K_BasicCell and K_Cells entries of the
/// text database, with its column widths and row heights. It holds no widget; the grid shows
/// it, the printer prints it and the command-line tool exports it.
class SheetModel {
public:
    enum MultiSelectMode : int32_t { kMultiSelectNone, kMultiSelectCell, kMultiSelectLine };

    /// A row of the table: the script line it comes from and its SelectON state.
    struct RowEntry {
        int32_t line;
        bool multiSelectable;
    };

    /// searchLogic/searchIndex: the cell the cursor starts on when searchLogic is a cell
    /// logic (selection lists show the current value); CL_None for none.
    SheetModel(const SheetEnvironment& environment, QByteArrayView sheetName,
               int32_t searchLogic = CL_None, int32_t searchIndex = 0);
    virtual ~SheetModel();
    SheetModel(const SheetModel&) = delete;
    SheetModel& operator=(const SheetModel&) = delete;

    /// Stores the text after the call string's first comma (variants also parse it).
    virtual void SetCallArgs(QByteArrayView args);
    /// Reads the style and builds the cell table. Call once.
    virtual void Build();
    virtual QByteArray TitleText() const;
    virtual bool IsPrintable() const;
    /// True for a cell that the configured transceiver cannot use (column-cut sheets only).
    virtual bool IsCutCell(const ScriptCell& cell) const;

    /// The cell at (column, row); "Illegal Cell selection" outside the built table.
    ScriptCell& CellAt(int32_t column, int32_t row);
    CellCapsule& CapsuleAt(int32_t column, int32_t row);
    const ScriptCell& CellAt(int32_t column, int32_t row) const;
    const CellCapsule& CapsuleAt(int32_t column, int32_t row) const;

    int32_t ColCount() const { return colCount_; }
    int32_t RowCount() const { return static_cast<int32_t>(rows_.size()); }
    int32_t ColumnWidth(int32_t column) const;
    int32_t RowHeight(int32_t row) const;
    const std::vector<RowEntry>& Rows() const { return rows_; }

    /// The first selectable cell in row-major order (rows top to bottom, columns left to
    /// right), or nothing.
    std::optional<QPoint> FirstSelectableCell() const;
    /// The first selectable cell with searchLogic and searchIndex, or nothing.
    std::optional<QPoint> SearchCell() const;

    const QByteArray& SheetName() const { return sheetName_; }
    const QByteArray& CallArgs() const { return callArgs_; }
    const ScriptCell& BasicCell() const { return basicCell_; }
    const std::optional<QByteArray>& TitleString() const { return titleString_; }
    const ScriptFont* TitleFont() const { return titleFont_.get(); }
    uint32_t TitleColour() const { return titleColour_; }
    int32_t FixedCols() const { return fixedCols_; }
    int32_t FixedRows() const { return fixedRows_; }
    int32_t PrintFontRatio() const { return printFontRatio_; }
    int32_t MultiSelect() const { return multiSelect_; }
    int32_t FirstSelCol() const { return firstSelCol_; }
    int32_t FirstSelRow() const { return firstSelRow_; }
    int32_t IndexOffset() const { return indexOffset_; }
    void SetIndexOffset(int32_t offset) { indexOffset_ = offset; }
    const CellVariables& Variables() const { return variables_; }

    /// The size a caption needs in font: the widest line and the sum of the line heights.
    /// Uses Qt's font metrics under a GUI application, an estimate without one.
    static QSize MeasureCaption(const ScriptFont& font, QByteArrayView caption);

protected:
    virtual void ApplyStyleProperty(QByteArrayView text);
    virtual void ApplyDirective(QByteArrayView text);
    virtual void BuildCells();
    virtual void MakeBasicCell();
    virtual void ScanRows(QByteArrayView entry);
    virtual void FillCells(QByteArrayView entry);
    virtual void RowHook(int32_t row);
    virtual void CellHook(int32_t column, int32_t row);

    GtexDatabase& Database() const { return *environment_.database; }
    void SetColumnWidth(int32_t column, int32_t width);

    SheetEnvironment environment_;
    QByteArray sheetName_;
    QByteArray callArgs_;
    int32_t searchLogic_;
    int32_t searchIndex_;
    int32_t indexOffset_ = 0;
    std::optional<QByteArray> titleString_;
    std::unique_ptr<ScriptFont> titleFont_;
    uint32_t titleColour_ = clGrayText;
    int32_t fixedCols_ = 0;
    int32_t fixedRows_ = 0;
    int32_t printFontRatio_ = 100;
    int32_t multiSelect_ = kMultiSelectNone;
    bool noPrint_ = false;
    int32_t firstSelCol_ = 0;
    int32_t firstSelRow_ = 0;
    std::vector<RowEntry> rows_;
    int32_t skipLines_ = 0;
    int32_t currentLine_ = 0;
    int32_t maxCells_ = 0;
    int32_t loopStart_ = -1;
    int32_t loopEnd_ = -1;
    int32_t loopCount_ = -1;
    int32_t loopBodyRows_ = 0;
    bool selectOn_ = true;
    CellVariables variables_{};
    ScriptCell basicCell_;

private:
    std::size_t CellIndex(int32_t column, int32_t row) const;

    int32_t colCount_ = 0;
    bool built_ = false;
    std::vector<CellCapsule> cells_;   // row-major
    std::vector<int32_t> cellCounts_;  // cells parsed or copied per row
    std::vector<int32_t> columnWidths_;
    std::vector<int32_t> rowHeights_;
};

/// Channel-list sheets ("[St_ColCut]key,a,b"): columns of options the transceiver lacks are
/// cut to width 0; a is the title index, b the index offset.
class St_ColCut : public SheetModel {
public:
    using SheetModel::SheetModel;
    void SetCallArgs(QByteArrayView args) override;
    bool IsCutCell(const ScriptCell& cell) const override;
    int32_t TitleIndex() const { return titleIndex_; }

protected:
    void ApplyStyleProperty(QByteArrayView text) override;
    void FillCells(QByteArrayView entry) override;

private:
    int32_t titleIndex_ = 0;
};

/// The common-settings sheet ("[St_Common]key,a"): sections guarded by ":(Only_... n)"
/// directives are dropped when their condition fails; a is the title index.
class St_Common : public SheetModel {
public:
    using SheetModel::SheetModel;
    void SetCallArgs(QByteArrayView args) override;
    int32_t TitleIndex() const { return titleIndex_; }

protected:
    void ApplyStyleProperty(QByteArrayView text) override;
    void ApplyDirective(QByteArrayView text) override;

private:
    bool ConditionHolds(QByteArrayView directive) const;
    int32_t titleIndex_ = 0;
};

/// Creates the sheet for a sheet call "[St_xxx]key,args" (no prefix: the plain sheet) and
/// hands it the argument text; the caller builds it.
std::unique_ptr<SheetModel> CreateSheet(QByteArrayView callString,
                                        const SheetEnvironment& environment,
                                        int32_t searchLogic = CL_None, int32_t searchIndex = 0);
