// SheetGrid, the spreadsheet-like grid that shows a sheet and turns keys and clicks into cell
// requests; with the records of the current-cell messages.
#pragma once

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QFont>
#include <QPoint>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "data/CellRequest.h"
#include "text/ScriptCell.h"
#include "text/SheetEnvironment.h"
#include "text/SheetPainter.h"
#include "ui/CellEditor.h"
#include "ui/GridGeometry.h"
#include "ui/IconList.h"
#include "ui/SheetSelection.h"

class BitSetPopup;
class CellDispatcher;
class CellPopups;
class EventBus;
class GridPopupMenu;
class QMenu;
class QPainter;
class SelectionPopup;
class SheetModel;
struct EventMessage;

/// The answer record of kMsgCurrentCell: the sheet whose popup menu is component fills in its
/// current cell.
struct CellQuery {
    const void* component = nullptr;
    const ScriptCell* cell = nullptr;
};

/// The 12-byte payload of kMsgNewCurrentCell.
struct CurrentCellPayload {
    int32_t category;
    int32_t cellLogic;
    int32_t index;
};

/// The spreadsheet-like grid that shows a built sheet. It paints every cell itself from the
/// cell records and the texts of the cell-logic dispatcher, moves its cursor over selectable
/// cells only, keeps the multi-selection, opens the in-place editor and the selection popup,
/// and turns keys, clicks and popup commands into cell requests. It knows nothing of the
/// transceiver's data.
class SheetGrid : public QAbstractScrollArea, public CellEditorHost {
    Q_OBJECT
public:
    /// The sheet, the environment it was built in and the dispatcher are not owned and must
    /// outlive the grid.
    SheetGrid(SheetModel& sheet, const SheetEnvironment& environment, CellDispatcher& dispatcher,
              QWidget* parent = nullptr);
    ~SheetGrid() override;

    /// Makes the grid a dialog sheet (a selection popup): choosing a cell hands answer a
    /// copy of context with the chosen cell's request attached, kCommitAnswer and kKeyNone.
    void SetDialogContext(const CellRequest& context, std::function<void(CellRequest&)> answer);
    bool IsDialog() const { return dialog_; }
    /// The images of the warning and error marks (image 4 and 5); not owned.
    void SetImageList(const IconList* images);
    const IconList* ImageList() const { return images_; }
    /// A handler that sees every request of the grid's cells before the dispatcher does; when
    /// it answers true the request is handled and the dispatcher is not asked. The bit-set
    /// editor handles its check cells this way.
    using CellHandler = std::function<bool(CellRequest&)>;
    void SetCellHandler(CellHandler handler) { cellHandler_ = std::move(handler); }
    /// Shows no scroll bars (information windows).
    void HideScrollBars();
    /// Whether the grid's popup menu is mirrored under the main menu's Edit item (the shown
    /// sheet's grid; not the grids of popups and maintenance windows). On by default.
    void SetMirrorsPopup(bool mirrors);

    SheetModel& Sheet() { return sheet_; }
    QPoint Current() const { return current_; }
    QPoint Anchor() const { return selection_.Anchor(); }
    int32_t TopRow() const { return geometry_.TopRow(); }
    int32_t LeftCol() const { return geometry_.LeftCol(); }
    bool SelectionActive() const { return selection_.Active(); }
    /// The total width and height of all columns and rows.
    QSize TableSize() const;
    /// The cell's rectangle in viewport coordinates; empty when it is scrolled out of view.
    QRect CellRect(int32_t column, int32_t row) const;
    /// The cell under a viewport position, or (-1, -1).
    QPoint CellAtPosition(const QPoint& position) const;
    CellEditor* Editor() const { return editor_; }
    bool EditorVisible() const;
    QMenu* PopupMenu() const;
    /// The open selection popup, or nullptr.
    SelectionPopup* Selection() const;
    /// The open bit-set editor, or nullptr.
    BitSetPopup* BitSet() const;

    /// Moves the cursor by dx whole selectable cells (else by dy), scrolling it into view.
    void MoveCursor(int dx, int dy);
    /// Puts the cursor on the cell of a category, cell logic and record index, scrolled into
    /// view; false when the sheet has no such cell.
    bool GoToCell(int32_t category, int32_t logic, int32_t index);
    /// Makes (column, row) current; returns false when the cell may not be selected.
    bool SetCurrent(int32_t column, int32_t row, bool scrollIntoView = true);
    /// Returns to a remembered position: the current cell, when it may still be selected, and
    /// the first visible column and row.
    void SetPosition(int32_t column, int32_t row, int32_t leftColumn, int32_t topRow);
    /// Builds a request for the cell and runs it, replaying redirected keys.
    void PerformCellEvent(int32_t column, int32_t row, int32_t key, int32_t command = 0,
                          const QByteArray* typed = nullptr);
    /// The refresh callback of every request: invalidates the visible cells that bits name.
    void RefreshCells(const CellRequest& request, int32_t bits);
    /// Draws one cell into painter with the sheet painter, as the screen shows it.
    void DrawCell(int32_t column, int32_t row, const QRect& rect, QPainter& painter);
    /// Closes the in-place editor, handing the typed text to the cell logic when commit.
    void CloseEditor(bool commit);
    void ClearMultiSelection();
    /// Selects the lines from anchor to the current cell, as a Shift move from anchor would;
    /// nothing when either cell cannot take part in a selection.
    void RestoreSelection(QPoint anchor);

    // CellEditorHost
    void OpenSelection(const CellRequest& context, QByteArrayView listSheet, int32_t listLogic,
                       int32_t currentValue) override;
    void StartInlineEdit(const CellRequest& request) override;
    void OpenBitSet(const CellRequest& context, int32_t alignedValue, int32_t first, int32_t last,
                    int32_t labelType, int32_t markStyle) override;
    void CopyLinesToClipboard(int32_t first, int32_t last) override;

    /// Runs a popup's answer for the edited cell through the dispatcher.
    void DispatchAnswer(CellRequest& request);

signals:
    /// A dialog sheet's cell was chosen (the popup hides itself).
    void Chosen();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // The screen reader's view of the cells asks what the painter asks.
    friend class SheetGridAccessible;
    friend class SheetCellAccessible;

    static void OnMessage(void* context, const EventMessage& message);
    void HandleMessage(const EventMessage& message);
    void FillRequest(CellRequest& request, int32_t column, int32_t row);
    /// The cell handler, else the dispatcher; returns the converter's out byte.
    int Dispatch(CellRequest& request, bool notify);
    /// Where the popups of the cell being handled open: its rectangle on the screen.
    QRect PopupAnchor() const;
    bool MaySelectCell(int32_t column, int32_t row);
    /// The selection follows the cursor to (column, row): extended with Shift or the mouse
    /// button held, else ended.
    void UpdateMultiSelection(int32_t column, int32_t row);
    bool IsDrawnSelected(int32_t column, int32_t row) const {
        return selection_.IsDrawnSelected(column, row, current_);
    }
    bool IsSelectable(int32_t column, int32_t row) const {
        return selection_.IsSelectable(column, row);
    }
    std::optional<QPoint> FindCell(int32_t category, int32_t logic, int32_t index) const;
    void ScrollTo(int32_t column, int32_t row);
    void UpdateScrollBars();
    int32_t LastVisibleRow() const;
    int32_t LastVisibleCol() const;
    void InvalidateCell(int32_t column, int32_t row);
    void InvalidateSelected();
    /// The popup menu of the current cell.
    void UpdatePopup();
    void PopupClicked(const ScriptCell& cell);
    void OpenEditor(int32_t column, int32_t row, const QByteArray& text, int selStart,
                    int selLength);
    void EditorFinished(int key);
    void TimedScroll();
    /// What a cell shows on screen: the dispatcher's answer and the highlight.
    void LookOfCell(int32_t column, int32_t row, const QRect& rect, SheetCellLook& look);

    SheetModel& sheet_;
    SheetEnvironment environment_;
    CellDispatcher& dispatcher_;
    EventBus* events_;
    const IconList* images_ = nullptr;
    CellHandler cellHandler_;

    // Dialog sheets: the request of the cell being edited and where the answer goes.
    bool dialog_ = false;
    std::unique_ptr<CellRequest> context_;
    std::function<void(CellRequest&)> answer_;

    GridGeometry geometry_;
    QPoint current_{-1, -1};
    SheetSelection selection_;
    // The cell a cursor step aims at in the next column or row.
    QPoint remembered_{0, 0};
    QPoint hovered_{-1, -1};

    CellEditor* editor_ = nullptr;  // created on first use, child of the viewport
    QPoint editCell_{-1, -1};
    QPoint performing_{-1, -1};  // the cell of the request being dispatched

    std::unique_ptr<GridPopupMenu> popupMenu_;
    std::unique_ptr<CellPopups> popups_;

    bool moving_ = false;
    /// The start cell waits to be scrolled into view until the grid has its real size (a grid
    /// is built before its panel lays it out, when its viewport is only a few pixels high).
    bool startScrollPending_ = false;
    bool mouseSelecting_ = false;
    bool hasFocus_ = false;

    QTimer scrollTimer_;
    int scrollDx_ = 0;
    int scrollDy_ = 0;
    std::unique_ptr<SheetPainter> painter_;
};
