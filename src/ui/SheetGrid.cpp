/*
 * Draws a SheetModel as a scrollable grid, keeps a cursor cell (current_) and a multi-selection,
 * and turns keys, mouse actions and popup-menu commands into CellRequests. Each request goes first
 * to the optional cell handler and then to the CellDispatcher. The geometry object maps cells to
 * pixels, and the scroll bar values are the top row and left column minus the fixed rows and
 * columns. In dialog mode, set by SetDialogContext, Enter or Execute passes a copy of the context
 * request, with the chosen cell's request attached, to the answer callback and then emits Chosen.
 * An inline CellEditor opens on kOutInlineEdit and commits its text back as an Enter, and event
 * bus messages trigger repaints, commits and current-cell queries.
 */
#include "ui/SheetGrid.h"
#include "base/Messages.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QThread>
#include <algorithm>
#include <cstdlib>

#include "base/EventBus.h"
#include "data/CellDispatcher.h"
#include "data/CellLook.h"
#include "data/SheetLines.h"
#include "text/NameTable.h"
#include "text/SheetModel.h"
#include "ui/CellPopups.h"
#include "ui/GridPopupMenu.h"
#include "ui/SheetGridAccessible.h"

namespace {

// Keys of the cell logic that the grid makes up itself.
constexpr int32_t kKeyLeftEdge = 0x2500;
constexpr int32_t kKeyRightEdge = 0x2700;
constexpr int32_t kKeyFunctionBase = 0x7000;
// PageUp and PageDown move the cursor by this fixed number of selectable steps, not by the visible
// page height.
constexpr int kPageStep = 10;

// The redirected-key loop: the first replay waits 30 ms so that the user sees the cursor
// jump, later ones wait 6 ms less each. A handler that never stops redirecting cannot hang
// the window: the loop gives up after a few rounds.
constexpr int kReplayFirstWaitMs = 30;
constexpr int kReplayWaitStepMs = 6;
// This bounds the rounds in PerformCellEvent: the first event and at most 15 replays.
constexpr int kReplayLimit = 16;

}  // namespace

// The selection reports changes by repainting one cell or the whole viewport, and the painter
// calls LookOfCell for each cell it draws.
SheetGrid::SheetGrid(SheetModel& sheet, const SheetEnvironment& environment,
                     CellDispatcher& dispatcher, QWidget* parent)
    : QAbstractScrollArea(parent),
      sheet_(sheet),
      environment_(environment),
      dispatcher_(dispatcher),
      events_(EventBus::Instance()),
      geometry_(sheet),
      selection_(
          sheet, [this](int32_t column, int32_t row) { InvalidateCell(column, row); },
          [this] { viewport()->update(); }),
      painter_(std::make_unique<SheetPainter>(
          sheet, [this](int32_t column, int32_t row, const QRect& rect, SheetCellLook& look) {
              LookOfCell(column, row, rect, look);
          })) {
    InstallSheetGridAccessibility();
    painter_->SetDefaultFont(font());
    // Menu items run through PopupClicked, which defers the command until the menu's own handler
    // has returned.
    popupMenu_ =
        std::make_unique<GridPopupMenu>(*this, *environment_.database, dispatcher_,
                                        [this](const ScriptCell& cell) { PopupClicked(cell); });
    // Answers from the selection and bit-set popups come back through DispatchAnswer, so they are
    // dispatched with this grid as the request's grid.
    popups_ = std::make_unique<CellPopups>(
        PopupOwner{this, [this](CellRequest& request) { DispatchAnswer(request); }, nullptr},
        environment_, dispatcher_);
    setFocusPolicy(Qt::StrongFocus);
    // With key compression off, each key press arrives on its own and becomes its own
    // PerformCellEvent.
    setAttribute(Qt::WA_KeyCompression, false);
    // Tracking delivers moves with no button held, which the dialog-mode hover selection in
    // mouseMoveEvent needs.
    viewport()->setMouseTracking(true);
    // This is allowed because paintEvent fills its whole update area with the window colour before
    // drawing the cells.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    scrollTimer_.setInterval(50);
    connect(&scrollTimer_, &QTimer::timeout, this, &SheetGrid::TimedScroll);
    // Scroll values count only scrollable columns. With 2 fixed columns, value 3 makes column 5
    // the left column.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        geometry_.SetLeftCol(sheet_.FixedCols() + value);
        viewport()->update();
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        geometry_.SetTopRow(sheet_.FixedRows() + value);
        viewport()->update();
    });
    if (events_ != nullptr) {
        events_->Register(&SheetGrid::OnMessage, this);
    }
    // The cursor starts on the searched value (selection lists) or the first selectable cell.
    std::optional<QPoint> start = sheet_.SearchCell();
    if (!start) {
        start = sheet_.FirstSelectableCell();
    }
    if (start) {
        moving_ = true;
        // current_ is set directly rather than through SetCurrent, so the constructor posts no
        // new-current-cell message, repaints nothing and leaves the popup menu alone.
        current_ = *start;
        selection_.SetAnchor(*start);
        remembered_ = *start;
        moving_ = false;
    }
    UpdateScrollBars();
    if (start) {
        ScrollTo(start->x(), start->y());
        // The viewport does not yet have its final size, so the first resizeEvent repeats this
        // scroll.
        startScrollPending_ = true;
    }
}

SheetGrid::~SheetGrid() {
    popupMenu_.reset();
    if (events_ != nullptr) {
        events_->Unregister(&SheetGrid::OnMessage, this);
    }
    popups_.reset();
}

void SheetGrid::SetImageList(const IconList* images) {
    images_ = images;
    // The painter and the popups share the image list, so the marks in cells and in popups are
    // drawn from the same images.
    painter_->SetMarkImages(images);
    popups_->SetImages(images);
}

void SheetGrid::SetMirrorsPopup(bool mirrors) {
    popupMenu_->SetMirrored(mirrors);
}

QMenu* SheetGrid::PopupMenu() const {
    return popupMenu_->Menu();
}

SelectionPopup* SheetGrid::Selection() const {
    return popups_->Selection();
}

BitSetPopup* SheetGrid::BitSet() const {
    return popups_->BitSet();
}

void SheetGrid::SetDialogContext(const CellRequest& context,
                                 std::function<void(CellRequest&)> answer) {
    dialog_ = true;
    context_ = std::make_unique<CellRequest>(context);
    answer_ = std::move(answer);
}

void SheetGrid::HideScrollBars() {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QSize SheetGrid::TableSize() const {
    return geometry_.TableSize();
}

QRect SheetGrid::CellRect(int32_t column, int32_t row) const {
    return geometry_.CellRect(column, row);
}

QPoint SheetGrid::CellAtPosition(const QPoint& position) const {
    return geometry_.CellAt(position);
}

bool SheetGrid::EditorVisible() const {
    return editor_ != nullptr && editor_->isVisible();
}

int32_t SheetGrid::LastVisibleRow() const {
    return geometry_.LastVisibleRow(viewport()->height());
}

int32_t SheetGrid::LastVisibleCol() const {
    return geometry_.LastVisibleCol(viewport()->width());
}

void SheetGrid::UpdateScrollBars() {
    const int32_t maxTop = geometry_.MaxTopRow(viewport()->height());
    const int32_t maxLeft = geometry_.MaxLeftCol(viewport()->width());
    // Ranges stay at zero or above. If MaxTopRow is 40 and there is 1 fixed row, the vertical
    // range is 0..39. The page step is at least 1, even when no scrollable row fits.
    verticalScrollBar()->setRange(0, std::max(0, maxTop - sheet_.FixedRows()));
    verticalScrollBar()->setPageStep(std::max(1, LastVisibleRow() - geometry_.TopRow()));
    horizontalScrollBar()->setRange(0, std::max(0, maxLeft - sheet_.FixedCols()));
    horizontalScrollBar()->setPageStep(std::max(1, LastVisibleCol() - geometry_.LeftCol()));
}

void SheetGrid::ScrollTo(int32_t column, int32_t row) {
    // Fixed rows and columns are always on screen, so the view scrolls only for cells beyond them.
    if (row >= sheet_.FixedRows()) {
        verticalScrollBar()->setValue(geometry_.TopRowShowing(row, viewport()->height()) -
                                      sheet_.FixedRows());
    }
    if (column >= sheet_.FixedCols()) {
        horizontalScrollBar()->setValue(geometry_.LeftColShowing(column, viewport()->width()) -
                                        sheet_.FixedCols());
    }
}

// The base class would shift pixels, but the grid draws from geometry_, which the valueChanged
// handlers have already updated, so a full repaint is enough.
void SheetGrid::scrollContentsBy(int, int) {
    viewport()->update();
}

void SheetGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
    if (startScrollPending_ && current_.x() >= 0) {
        // Scrolled from the top again at the real size: a sheet whose first line is a heading
        // opens with the heading in view.
        startScrollPending_ = false;
        verticalScrollBar()->setValue(0);
        horizontalScrollBar()->setValue(0);
        ScrollTo(current_.x(), current_.y());
    }
}

// --- Painting -----------------------------------------------------------------------------

void SheetGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect area = event->rect();
    painter.fillRect(area, palette().color(QPalette::Window));
    const int32_t lastRow = LastVisibleRow();
    const int32_t lastCol = LastVisibleCol();
    for (int32_t row = 0; row <= lastRow; ++row) {
        // Fixed rows are always painted, and the scrolled-away rows are skipped by jumping. With 1
        // fixed row and top row 20, row 0 is drawn, row 1 jumps to 19, and the increment continues
        // at 20.
        if (row >= sheet_.FixedRows() && row < geometry_.TopRow()) {
            row = geometry_.TopRow() - 1;
            continue;
        }
        for (int32_t column = 0; column <= lastCol; ++column) {
            if (column >= sheet_.FixedCols() && column < geometry_.LeftCol()) {
                column = geometry_.LeftCol() - 1;
                continue;
            }
            const QRect rect = CellRect(column, row);
            if (rect.intersects(area)) {
                DrawCell(column, row, rect, painter);
            }
        }
    }
}

void SheetGrid::DrawCell(int32_t column, int32_t row, const QRect& rect, QPainter& painter) {
    // The painter returns the column index that the next column is counted from.
    const int32_t drawn = painter_->DrawCell(painter, column, row, rect);
    // A followsRow cell to the right shows this cell's state.
    if (drawn + 1 < sheet_.ColCount() &&
        (sheet_.CellAt(drawn + 1, row).options & kFollowsRow) != 0 && IsDrawnSelected(drawn, row)) {
        // The neighbour is repainted so that its selected state follows this cell.
        InvalidateCell(drawn + 1, row);
    }
}

void SheetGrid::LookOfCell(int32_t column, int32_t row, const QRect& rect, SheetCellLook& look) {
    // Only cells with cell logic ask the dispatcher for their look, and they do so without
    // notification.
    if (sheet_.CellAt(column, row).cellLogic != CL_None) {
        CellRequest request;
        FillRequest(request, column, row);
        request.rect = rect;
        DispatchCellLook([this](CellRequest& r) { Dispatch(r, false); }, request, look);
    }
    if (IsDrawnSelected(column, row) && !EditorVisible()) {
        // In dialog mode the selected cell keeps the focused style even without keyboard focus. An
        // open editor suppresses the highlight.
        look.highlight = hasFocus_ || hasFocus() || dialog_ ? SheetCellLook::kSelectedFocused
                                                            : SheetCellLook::kSelectedUnfocused;
    }
}

void SheetGrid::InvalidateCell(int32_t column, int32_t row) {
    QRect rect = CellRect(column, row);
    if (rect.isEmpty()) {
        return;
    }
    // Merged cells repaint their whole span.
    int32_t c = column;
    // The loop walks left over cells marked kMergeLeft and widens the rect by each column's width,
    // counting negative widths as 0. If column 5 merges into column 4 of width 60, the rect grows
    // 60 pixels to the left.
    while (c > 0 && (sheet_.CellAt(c, row).layout & kMergeLeft) != 0) {
        --c;
        rect.setLeft(rect.left() - std::max(0, sheet_.ColumnWidth(c)));
    }
    viewport()->update(rect);
}

void SheetGrid::InvalidateSelected() {
    const int32_t lastRow = LastVisibleRow();
    const int32_t lastCol = LastVisibleCol();
    // Only cells from index 0 up to the last visible row and column are checked.
    for (int32_t row = 0; row <= lastRow; ++row) {
        for (int32_t column = 0; column <= lastCol; ++column) {
            if (IsDrawnSelected(column, row)) {
                InvalidateCell(column, row);
            }
        }
    }
}

void SheetGrid::RefreshCells(const CellRequest& request, int32_t bits) {
    if (request.cell == nullptr) {
        return;
    }
    const ScriptCell& r = *request.cell;
    const int32_t lastRow = LastVisibleRow();
    const int32_t lastCol = LastVisibleCol();
    for (int32_t row = 0; row <= lastRow; ++row) {
        for (int32_t column = 0; column <= lastCol; ++column) {
            const ScriptCell& c = sheet_.CellAt(column, row);
            const bool bound = c.cellLogic != CL_None;
            // The index rules need a bound visible cell and a reference cell whose category is not
            // CT_None.
            const bool indexed = bound && r.category != CT_None;
            // The bits are OR-ed, and any matching rule repaints the cell. For example,
            // kRefreshNeighbours with reference index 7 repaints bound cells of the same category
            // with index 6, 7 or 8.
            const bool hit =
                ((bits & kRefreshSameCell) && c.cellLogic == r.cellLogic && c.index == r.index) ||
                ((bits & kRefreshCategory) && c.category == r.category) ||
                ((bits & kRefreshLogic) && c.cellLogic == r.cellLogic) ||
                ((bits & kRefreshIndex) && indexed && c.index == r.index) ||
                ((bits & kRefreshNeighbours) && bound && c.category == r.category &&
                 std::abs(c.index - r.index) <= 1) ||
                ((bits & kRefreshAll) && bound) ||
                ((bits & kRefreshNotLower) && indexed && c.index >= r.index) ||
                ((bits & kRefreshNotHigher) && indexed && c.index <= r.index);
            if (hit) {
                InvalidateCell(column, row);
            }
        }
    }
}

// --- Requests -----------------------------------------------------------------------------

void SheetGrid::FillRequest(CellRequest& request, int32_t column, int32_t row) {
    request.answer = nullptr;
    request.grid = this;
    request.cell = &sheet_.CellAt(column, row);
    // The refresh callback lets a handler repaint related cells of this grid through RefreshCells.
    request.refresh = [this](const CellRequest& r, int32_t bits) { RefreshCells(r, bits); };
    // Range fields are filled only when the selection has an index range around the cursor.
    // Otherwise they keep the fresh request's values.
    if (const auto range = selection_.IndexRange(current_)) {
        request.rangeActive = true;
        request.rangeFirst = range->first;
        request.rangeLast = range->second;
    }
}

bool SheetGrid::GoToCell(int32_t category, int32_t logic, int32_t index) {
    const std::optional<QPoint> cell = FindCell(category, logic, index);
    if (!cell) {
        return false;
    }
    // The multi-selection is cleared first so that the multi-selectable check in MaySelectCell
    // does not refuse the target.
    if (selection_.Active()) {
        ClearMultiSelection();
    }
    return SetCurrent(cell->x(), cell->y());
}

std::optional<QPoint> SheetGrid::FindCell(int32_t category, int32_t logic, int32_t index) const {
    // The scan is row by row, and the first selectable cell matching all three keys wins.
    for (int32_t row = 0; row < sheet_.RowCount(); ++row) {
        for (int32_t column = 0; column < sheet_.ColCount(); ++column) {
            const ScriptCell& c = sheet_.CellAt(column, row);
            if (c.IsSelectable() && c.category == category && c.cellLogic == logic &&
                c.index == index) {
                return QPoint(column, row);
            }
        }
    }
    return std::nullopt;
}

void SheetGrid::PerformCellEvent(int32_t column, int32_t row, int32_t key, int32_t command,
                                 const QByteArray* typed) {
    // The logic and index are captured before the loop because the cursor may move during it. The
    // selection range at the end is rebuilt from them.
    const ScriptCell& original = sheet_.CellAt(column, row);
    const int32_t originalLogic = original.cellLogic;
    const int32_t originalIndex = original.index;
    int wait = kReplayFirstWaitMs;
    CellRequest request;
    bool listCommand = false;
    for (int round = 0; round < kReplayLimit; ++round) {
        // A popup command works on the selected lines: only keys re-select the cell (which
        // drops a selection unless Shift is held).
        if (QPoint(column, row) == current_ && command == 0) {
            UpdateMultiSelection(column, row);
        }
        request = CellRequest();
        FillRequest(request, column, row);
        request.key = key;
        request.command = command;
        // Editor text is sent as an entry commit, with the key cleared so that the handler sees
        // text rather than a keystroke.
        if (typed != nullptr) {
            request.editText = *typed;
            request.commit = kCommitEntry;
            request.key = kKeyNone;
        }
        // In dialog mode nothing is dispatched: every key returns here, and only Enter or Execute
        // answers. The answer is a copy of the edited cell's context whose answer field points at
        // this local request for the chosen cell. That pointer is valid only during the callback.
        if (dialog_) {
            if (key == kKeyEnter || key == kKeyExecute) {
                CellRequest answer = *context_;
                request.key = kKeyNone;
                request.commit = kCommitAnswer;
                answer.answer = &request;
                answer.commit = kCommitAnswer;
                answer.key = kKeyNone;
                answer.command = 0;
                if (answer_) {
                    answer_(answer);
                }
                emit Chosen();
            }
            return;
        }
        // This flag decides after the loop whether the selected index range is kept.
        listCommand = (command >= CL_PMenu_Copy && command <= CL_PMenu_Insert) ||
                      IsChannelBulkCommand(command);
        // performing_ lets StartInlineEdit and PopupAnchor, if the handler calls them during
        // dispatch, use the cell being performed rather than current_.
        performing_ = QPoint(column, row);
        const int result = Dispatch(request, true);
        performing_ = QPoint(-1, -1);
        if (!request.refusal.isEmpty() && events_ != nullptr) {
            // The text colour travels as the pointer, the background as the integer.
            events_->Post(kMsgStatusText, static_cast<intptr_t>(clWindowText),
                          static_cast<int>(clBtnFace), " " + request.refusal);
        }
        // move == 1 asks for the cursor to go to the cell given by category, logic and index.
        // moving_ bypasses the checks and side effects in MaySelectCell. The loop then continues
        // on that cell, and nothing happens if no such cell exists.
        if (request.move == 1) {
            if (std::optional<QPoint> target =
                    FindCell(request.category, request.logic, request.index)) {
                moving_ = true;
                SetCurrent(target->x(), target->y());
                moving_ = false;
                column = target->x();
                row = target->y();
            }
        }
        // kOutDialog drops the multi-selection. kOutInlineEdit opens the editor with the handler's
        // text, selection and entry rules, unless the editor is already shown.
        if (result == kOutDialog) {
            ClearMultiSelection();
        } else if (result == kOutInlineEdit && !EditorVisible()) {
            OpenEditor(column, row, request.text, request.selStart, request.selLength);
            editor_->SetEntryRules(request.editLimit, request.editUpperCase);
        }
        // A replay needs a move, a replay key, and the cursor to have actually landed on the
        // target. For example, a handler that moves to the next cell with replayKey Down is called
        // again with Down.
        if (request.move != 1 || request.replayKey == 0 || QPoint(column, row) != current_) {
            break;
        }
        key = request.replayKey;
        command = 0;
        typed = nullptr;
        // The waits are 30, 24, 18, 12 and 6 ms, then none. The repaint makes each jump visible
        // before the GUI thread sleeps.
        if (wait > 0) {
            viewport()->repaint();
            QThread::msleep(static_cast<unsigned long>(wait));
            wait = std::max(0, wait - kReplayWaitStepMs);
        }
    }

    // Popup commands over channel lines keep the selected range on its new place; the anchor
    // goes to the range's end away from the caret.
    if (sheet_.MultiSelect() != SheetModel::kMultiSelectNone && listCommand &&
        request.rangeActive) {
        const int32_t caretIndex =
            current_.x() >= 0 ? sheet_.CellAt(current_.x(), current_.y()).index : originalIndex;
        const int32_t otherEnd =
            request.rangeFirst == caretIndex ? request.rangeLast : request.rangeFirst;
        selection_.SelectIndexRange(originalLogic, request.rangeFirst, request.rangeLast, otherEnd);
    } else if (selection_.Active() || selection_.Anchor() != current_) {
        ClearMultiSelection();
        selection_.SetAnchor(current_);
    }
    if (events_ != nullptr) {
        events_->Send(kMsgRefreshMenus);
    }
    SheetGridAccessible::CurrentCellMayHaveChanged(this);
}

void SheetGrid::DispatchAnswer(CellRequest& request) {
    // The popup's request is rebound to this grid so that its refresh repaints here. The whole
    // viewport is then updated, since the answer may change any cell.
    request.grid = this;
    request.refresh = [this](const CellRequest& r, int32_t bits) { RefreshCells(r, bits); };
    Dispatch(request, true);
    viewport()->update();
    SheetGridAccessible::CurrentCellMayHaveChanged(this);
}

int SheetGrid::Dispatch(CellRequest& request, bool notify) {
    // A handler that returns true has taken the request, and its request.out is the result. The
    // dispatcher is not asked.
    if (cellHandler_ && cellHandler_(request)) {
        return request.out;
    }
    return dispatcher_.Dispatch(request, notify);
}

// --- Cursor and selection -----------------------------------------------------------------

bool SheetGrid::MaySelectCell(int32_t column, int32_t row) {
    // moving_ skips every check and side effect, for moves that the grid or a handler makes
    // itself.
    if (moving_) {
        return true;
    }
    if (!IsSelectable(column, row)) {
        return false;
    }
    if (selection_.Active() && !selection_.IsMultiSelectable(column, row)) {
        return false;
    }
    if (QPoint(column, row) != current_) {
        const ScriptCell& cell = sheet_.CellAt(column, row);
        if (events_ != nullptr) {
            const CurrentCellPayload payload{cell.category, cell.cellLogic, cell.index};
            // The payload is sent as the raw bytes of the struct, so the receiver must read the
            // same layout.
            events_->Post(kMsgNewCurrentCell, 0, 0,
                          QByteArray(reinterpret_cast<const char*>(&payload), sizeof payload));
        }
    }
    // The selection is extended and any open edit is committed before the cursor actually moves.
    UpdateMultiSelection(column, row);
    CloseEditor(true);
    return true;
}

bool SheetGrid::SetCurrent(int32_t column, int32_t row, bool scrollIntoView) {
    // Out-of-range or refused cells leave the cursor unchanged and return false.
    if (column < 0 || row < 0 || column >= sheet_.ColCount() || row >= sheet_.RowCount()) {
        return false;
    }
    if (!MaySelectCell(column, row)) {
        return false;
    }
    const QPoint old = current_;
    current_ = QPoint(column, row);
    if (scrollIntoView) {
        ScrollTo(column, row);
    }
    if (old != current_) {
        if (old.x() >= 0) {
            InvalidateCell(old.x(), old.y());
            // The old cell's followsRow neighbours to the right are repainted too, because they
            // showed its selected state.
            for (int32_t c = old.x() + 1;
                 c < sheet_.ColCount() && (sheet_.CellAt(c, old.y()).options & kFollowsRow); ++c) {
                InvalidateCell(c, old.y());
            }
        }
        InvalidateCell(column, row);
        if (hasFocus_ || dialog_) {
            UpdatePopup();
        }
        SheetGridAccessible::CursorMoved(this);
    }
    return true;
}

void SheetGrid::SetPosition(int32_t column, int32_t row, int32_t leftColumn, int32_t topRow) {
    // Cancelling the pending start scroll keeps the first resize from overriding the saved top row
    // and left column, which are set last.
    startScrollPending_ = false;
    UpdateScrollBars();
    if (SetCurrent(column, row, false)) {
        // A remembered position selects nothing, even with Shift held as the sheet opens.
        if (selection_.Active()) {
            ClearMultiSelection();
        }
        selection_.SetAnchor(current_);
        remembered_ = QPoint(column, row);
    }
    verticalScrollBar()->setValue(topRow - sheet_.FixedRows());
    horizontalScrollBar()->setValue(leftColumn - sheet_.FixedCols());
}

void SheetGrid::UpdateMultiSelection(int32_t column, int32_t row) {
    selection_.Extend(
        current_, column, row,
        (QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0 || mouseSelecting_);
}

void SheetGrid::RestoreSelection(QPoint anchor) {
    // Menus are refreshed only when Restore reports that the selection changed.
    if (selection_.Restore(anchor, current_) && events_ != nullptr) {
        events_->Send(kMsgRefreshMenus);
    }
}

void SheetGrid::ClearMultiSelection() {
    selection_.Clear();
}

void SheetGrid::MoveCursor(int dx, int dy) {
    if (current_.x() < 0) {
        return;
    }
    // Horizontal movement wins when both deltas are given. The step count is the absolute value of
    // the delta that is used.
    if (dx != 0) {
        dy = 0;
    }
    const int steps = std::abs(dx != 0 ? dx : dy);
    const int sx = dx > 0 ? 1 : dx < 0 ? -1 : 0;
    const int sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
    // Wrapping around the ends happens only for single steps in dialog mode, and never while
    // dragging.
    const bool wrap = dialog_ && steps == 1 && !mouseSelecting_;
    QPoint target = current_;
    for (int n = 0; n < steps; ++n) {
        // StepTarget chooses each selectable step using remembered_. A step that makes no progress
        // ends the walk early, so PageDown at the bottom edge stops there.
        const QPoint next = selection_.StepTarget(target, sx, sy, wrap, remembered_);
        if (next == target) {
            break;
        }
        target = next;
        remembered_ = target;
    }
    if (target != current_) {
        SetCurrent(target.x(), target.y());
    }
    // Reaching the first selectable column or row scrolls fully back, so the cells before it come
    // into view.
    if (current_.x() <= sheet_.FirstSelCol()) {
        horizontalScrollBar()->setValue(0);
    }
    if (current_.y() <= sheet_.FirstSelRow()) {
        verticalScrollBar()->setValue(0);
    }
}

// --- Keys, mouse and focus ----------------------------------------------------------------

bool SheetGrid::event(QEvent* event) {
    // F1 on a cell explains that cell: the grid takes it before the menu's F1 (contents).
    if (event->type() == QEvent::ShortcutOverride && !dialog_ &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier && current_.x() >= 0) {
        // Accepting ShortcutOverride makes Qt deliver F1 to keyPressEvent instead of triggering a
        // shortcut. This happens only outside dialog mode, without modifiers and with a cursor
        // cell.
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void SheetGrid::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && !dialog_ && current_.x() >= 0) {
        PerformCellEvent(current_.x(), current_.y(), kKeyNone, CL_PMenu_Help);
        return;
    }
    // A modifier pressed on its own (the Shift before a capital letter) reaches the grid from
    // the editor, which does not take it; it must not end the edit.
    switch (event->key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
            event->ignore();
            return;
        default:
            break;
    }
    // Every other key commits an open edit first and clears the status text, which is sent
    // synchronously.
    CloseEditor(true);
    if (events_ != nullptr) {
        // The text colour travels as the pointer, the background as the integer.
        events_->Send(kMsgStatusText, static_cast<intptr_t>(clWindowText),
                      static_cast<int>(clBtnFace), QByteArray());
    }
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (dialog_ && key == Qt::Key_Escape) {
        // Ignoring the key passes it to the parent widget, where SelectionPopup's keyPressEvent
        // marks the popup cancelled and closes it.
        event->ignore();  // the popup window cancels
        return;
    }
    switch (key) {
        case Qt::Key_PageUp:
            MoveCursor(0, -kPageStep);
            return;
        case Qt::Key_PageDown:
            MoveCursor(0, kPageStep);
            return;
        case Qt::Key_Home:
        case Qt::Key_End:
            // Home and End are swallowed and do nothing.
            return;
        case Qt::Key_Left:
        case Qt::Key_Right: {
            const QPoint before = current_;
            MoveCursor(key == Qt::Key_Left ? -1 : 1, 0);
            // When Left or Right cannot move the cursor, the cell gets the made-up edge key so
            // that its handler can react.
            if (before == current_ && current_.x() >= 0) {
                PerformCellEvent(current_.x(), current_.y(),
                                 key == Qt::Key_Left ? kKeyLeftEdge : kKeyRightEdge);
            }
            return;
        }
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Ctrl+Up and Ctrl+Down are left to the scroll area and do not move the cursor.
            if (modifiers == Qt::ControlModifier) {
                QAbstractScrollArea::keyPressEvent(event);
                return;
            }
            MoveCursor(0, key == Qt::Key_Up ? -1 : 1);
            return;
        default:
            break;
    }
    if (current_.x() < 0) {
        return;
    }
    if (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier) {
        // The other key for the popup menu, where the keyboard has no menu key.
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos());
        contextMenuEvent(&menuKey);
        return;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        // Function keys are spaced 0x100 apart, so F3 sends 0x7000 + 0x200 = 0x7200.
        PerformCellEvent(current_.x(), current_.y(), kKeyFunctionBase + 0x100 * (key - Qt::Key_F1));
        return;
    }
    const QString text = event->text();
    // One character without Ctrl or Alt is sent as its Latin-1 code. toLatin1 turns characters
    // outside Latin-1 into '?'. NUL, Escape (27) and Tab (9) fall through to the base class.
    if (text.size() == 1 && (modifiers & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
        const QByteArray latin = text.toLatin1();
        const int code = static_cast<unsigned char>(latin.at(0));
        if (code != 0 && code != 27 && code != 9) {
            PerformCellEvent(current_.x(), current_.y(), code);
            return;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void SheetGrid::mousePressEvent(QMouseEvent* event) {
    const QPoint cell = CellAtPosition(event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        if (cell.x() < 0) {
            return;
        }
        // A right click on a followsRow cell selects the cell it follows.
        QPoint target = cell;
        // The walk moves left over non-selectable followsRow cells and stops at column 0.
        while (target.x() > 0 && !IsSelectable(target.x(), target.y()) &&
               (sheet_.CellAt(target.x(), target.y()).options & kFollowsRow) != 0) {
            target.rx() -= 1;
        }
        if (!IsSelectable(target.x(), target.y())) {
            return;
        }
        // With an active selection, the cursor stays where it is, so the menu works on the
        // selected lines.
        if (!selection_.Active()) {
            SetCurrent(target.x(), target.y(), false);
        }
        QMenu* menu = popupMenu_->Menu();
        if (menu != nullptr && !menu->actions().isEmpty()) {
            menu->popup(viewport()->mapToGlobal(event->position().toPoint()));
        }
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // A plain press moves the cursor and makes the clicked cell the anchor (Shift+click
    // extends from the anchor); only the moves with the button held select from there.
    mouseSelecting_ = false;
    if (cell.x() >= 0) {
        if (selection_.Active() && (event->modifiers() & Qt::ShiftModifier) == 0) {
            ClearMultiSelection();
        }
        SetCurrent(cell.x(), cell.y(), false);
    }
    mouseSelecting_ = true;
}

void SheetGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        return;
    }
    mouseSelecting_ = false;
    scrollTimer_.stop();
    if (dialog_ && event->button() == Qt::LeftButton) {
        const QPoint cell = CellAtPosition(event->position().toPoint());
        // In dialog mode the hover has already moved the cursor to the pointer, so a release on
        // that cell chooses it.
        if (cell == current_ && cell.x() >= 0) {
            PerformCellEvent(current_.x(), current_.y(), kKeyExecute);
        }
    }
}

void SheetGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    if (mouseSelecting_) {
        // The inner rect excludes the fixed header area. A pointer left of the fixed columns gives
        // scrollDx_ = -1, and the timer then keeps stepping the cursor.
        const QRect inner =
            viewport()->rect().adjusted(geometry_.FixedWidth(), geometry_.FixedHeight(), 0, 0);
        scrollDx_ = (position.x() > inner.right() ? 1 : 0) - (position.x() < inner.left() ? 1 : 0);
        scrollDy_ = (position.y() > inner.bottom() ? 1 : 0) - (position.y() < inner.top() ? 1 : 0);
        if (scrollDx_ != 0 || scrollDy_ != 0) {
            if (!scrollTimer_.isActive()) {
                scrollTimer_.start();
            }
        } else {
            scrollTimer_.stop();
            const QPoint cell = CellAtPosition(position);
            if (cell.x() >= 0 && cell != current_ && IsSelectable(cell.x(), cell.y())) {
                SetCurrent(cell.x(), cell.y(), false);
            }
        }
        return;
    }
    if (dialog_ && !EditorVisible()) {
        const QPoint cell = CellAtPosition(position);
        // Hover moves the cursor only when the pointer enters a different cell, so keyboard moves
        // are not undone by small mouse jitter.
        if (cell != hovered_) {
            hovered_ = cell;
            if (cell.x() >= 0 && cell != current_ && IsSelectable(cell.x(), cell.y())) {
                SetCurrent(cell.x(), cell.y(), false);
            }
        }
    }
}

void SheetGrid::TimedScroll() {
    // Each tick moves one step per direction and stops once the button has been released.
    if (!mouseSelecting_) {
        scrollTimer_.stop();
        return;
    }
    if (scrollDx_ != 0) {
        MoveCursor(scrollDx_, 0);
    }
    if (scrollDy_ != 0) {
        MoveCursor(0, scrollDy_);
    }
}

void SheetGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint cell = CellAtPosition(event->position().toPoint());
    // Dialog mode acts on the release instead, so a double click there is ignored.
    if (event->button() == Qt::LeftButton && cell == current_ && cell.x() >= 0 && !dialog_) {
        PerformCellEvent(current_.x(), current_.y(), kKeyExecute);
    }
}

void SheetGrid::contextMenuEvent(QContextMenuEvent* event) {
    // The menu key or Shift+F10 opens the popup menu of the cursor cell below the cell, as the
    // right button does where it is clicked (the right button's own press has opened it).
    QMenu* menu = popupMenu_->Menu();
    // Mouse-driven context menu events are ignored because the right-button press has already
    // opened the menu.
    if (event->reason() != QContextMenuEvent::Keyboard || current_.x() < 0 || menu == nullptr ||
        menu->actions().isEmpty()) {
        event->ignore();
        return;
    }
    const QRect cell = CellRect(current_.x(), current_.y()).intersected(viewport()->rect());
    // The menu opens at the bottom-left of the visible part of the cursor cell, or at the
    // viewport's top-left if that cell is scrolled out.
    menu->popup(viewport()->mapToGlobal(cell.isEmpty() ? QPoint() : cell.bottomLeft()));
}

void SheetGrid::focusInEvent(QFocusEvent* event) {
    hasFocus_ = true;
    UpdatePopup();
    // Selected cells are repainted so that they switch between the focused and unfocused
    // highlight.
    InvalidateSelected();
    QAbstractScrollArea::focusInEvent(event);
    SheetGridAccessible::FocusEntered(this);
}

void SheetGrid::focusOutEvent(QFocusEvent* event) {
    hasFocus_ = false;
    // The menu bar taking the keyboard (Alt) leaves the popup mirrored under Edit.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::MenuBarFocusReason &&
        !EditorVisible()) {
        popupMenu_->Release();
    }
    InvalidateSelected();
    QAbstractScrollArea::focusOutEvent(event);
}

// --- Popup menu ---------------------------------------------------------------------------

void SheetGrid::UpdatePopup() {
    if (dialog_ || current_.x() < 0) {
        return;
    }
    // A cell without its own popup menu shows an empty byte array.
    popupMenu_->Show(
        sheet_.CellAt(current_.x(), current_.y()).EffectivePopupMenu().value_or(QByteArray()));
}

void SheetGrid::PopupClicked(const ScriptCell& cell) {
    // A command may ask in a modal box; the grid then loses the focus and destroys the popup
    // whose item is still being handled. So the command runs once that handler has returned.
    const int32_t command = cell.cellLogic;
    QMetaObject::invokeMethod(
        this,
        [this, command] {
            if (current_.x() >= 0) {
                PerformCellEvent(current_.x(), current_.y(), kKeyNone, command);
            }
        },
        Qt::QueuedConnection);
}

// --- In-place editor ----------------------------------------------------------------------

void SheetGrid::StartInlineEdit(const CellRequest& request) {
    // A handler calls this during dispatch, when performing_ names the cell the request came from.
    const QPoint cell = performing_.x() >= 0 ? performing_ : current_;
    if (cell.x() >= 0) {
        OpenEditor(cell.x(), cell.y(), request.text, request.selStart, request.selLength);
        editor_->SetEntryRules(request.editLimit, request.editUpperCase);
    }
}

void SheetGrid::OpenEditor(int32_t column, int32_t row, const QByteArray& text, int selStart,
                           int selLength) {
    // Editing drops the multi-selection. The cursor is moved with moving_ set, so that
    // MaySelectCell does not close the editor being opened.
    ClearMultiSelection();
    if (QPoint(column, row) != current_) {
        moving_ = true;
        SetCurrent(column, row);
        moving_ = false;
    }
    // The editor is created once and then reused by hiding and reopening it.
    if (editor_ == nullptr) {
        editor_ = new CellEditor(viewport());
        editor_->hide();
        connect(editor_, &CellEditor::Finished, this, &SheetGrid::EditorFinished);
        connect(editor_, &CellEditor::FocusLost, this, [this] { CloseEditor(true); });
    }
    const ScriptCell& cell = sheet_.CellAt(column, row);
    // The text uses the cell's font, but the line height comes from the grid's font.
    const QFont font =
        cell.EffectiveFont() != nullptr ? cell.EffectiveFont()->ToQFont() : this->font();
    editCell_ = QPoint(column, row);
    editor_->Open(CellRect(column, row).intersected(viewport()->rect()), font,
                  QFontMetrics(this->font()).height(), cell.VerticalAlignment(),
                  QString::fromLatin1(text), selStart, selLength);
    viewport()->update();
}

void SheetGrid::CloseEditor(bool commit) {
    if (!EditorVisible()) {
        return;
    }
    // editCell_ is cleared and the editor's signals are blocked before hiding, so a FocusLost from
    // the hide cannot re-enter this method. The edit is then committed through PerformCellEvent as
    // Enter with the typed Latin-1 text.
    const QPoint cell = editCell_;
    const QByteArray typed = editor_->toPlainText().toLatin1();
    editCell_ = QPoint(-1, -1);
    {
        QSignalBlocker block(editor_);
        editor_->hide();
    }
    setFocus(Qt::OtherFocusReason);
    viewport()->update();
    if (commit && cell.x() >= 0) {
        PerformCellEvent(cell.x(), cell.y(), kKeyEnter, 0, &typed);
    }
}

void SheetGrid::EditorFinished(int key) {
    // Escape discards the edit. Up, Down, PageUp and PageDown commit and then move the cursor. Any
    // other key just commits.
    switch (key) {
        case Qt::Key_Escape:
            CloseEditor(false);
            return;
        case Qt::Key_Up:
        case Qt::Key_Down:
            CloseEditor(true);
            MoveCursor(0, key == Qt::Key_Up ? -1 : 1);
            return;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            CloseEditor(true);
            MoveCursor(0, key == Qt::Key_PageUp ? -kPageStep : kPageStep);
            return;
        default:
            CloseEditor(true);
            return;
    }
}

// --- Popups -------------------------------------------------------------------------------

QRect SheetGrid::PopupAnchor() const {
    // This is the anchor rect in global coordinates that popups open below. It uses the cell being
    // performed, if any, and otherwise the cursor cell.
    const QPoint cell = performing_.x() >= 0 ? performing_ : current_;
    QRect rect = CellRect(cell.x(), cell.y());
    rect.moveTopLeft(viewport()->mapToGlobal(rect.topLeft()));
    return rect;
}

void SheetGrid::OpenSelection(const CellRequest& context, QByteArrayView listSheet,
                              int32_t listLogic, int32_t currentValue) {
    popups_->OpenSelection(context, listSheet, listLogic, currentValue, PopupAnchor());
}

void SheetGrid::CopyLinesToClipboard(int32_t first, int32_t last) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        // No text is set if the application has no clipboard.
        clipboard->setText(SheetLinesText(sheet_, dispatcher_, first, last));
    }
}

void SheetGrid::OpenBitSet(const CellRequest& context, int32_t alignedValue, int32_t first,
                           int32_t last, int32_t labelType, int32_t markStyle) {
    popups_->OpenBitSet(context, alignedValue, first, last, labelType, markStyle, PopupAnchor());
}

// --- Messages -----------------------------------------------------------------------------

void SheetGrid::OnMessage(void* context, const EventMessage& message) {
    static_cast<SheetGrid*>(context)->HandleMessage(message);
}

void SheetGrid::HandleMessage(const EventMessage& message) {
    // Repaint messages carry their integer value in the pointer field. That value is copied into a
    // probe cell, which then serves as the reference cell for RefreshCells.
    ScriptCell probe;
    const auto refresh = [&](int32_t bits) {
        CellRequest request;
        request.cell = &probe;
        RefreshCells(request, bits);
    };
    switch (message.type) {
        case kMsgCurrentCell: {
            auto* query = reinterpret_cast<CellQuery*>(message.pointer);
            // The query is answered only when it asks for this grid's popup menu, and only if
            // there is a cursor cell.
            if (query != nullptr && popupMenu_->Menu() != nullptr &&
                query->component == popupMenu_->Menu() && current_.x() >= 0) {
                query->cell = &sheet_.CellAt(current_.x(), current_.y());
            }
            return;
        }
        case kMsgRepaintLogic:
            refresh(kRefreshAll);
            return;
        case kMsgRepaintCategory:
            probe.category = static_cast<int32_t>(message.pointer);
            refresh(kRefreshCategory);
            return;
        case kMsgRepaintCellLogic:
            probe.cellLogic = static_cast<int32_t>(message.pointer);
            refresh(kRefreshLogic);
            return;
        case kMsgRepaintIndex:
        case kMsgRepaintIndexNotHigher:
        case kMsgRepaintIndexNotLower:
            // The probe's category is set because the index rules match only when the reference
            // category is not CT_None.
            probe.category = CT_Null;
            probe.index = static_cast<int32_t>(message.pointer);
            refresh(message.type == kMsgRepaintIndex            ? kRefreshIndex
                    : message.type == kMsgRepaintIndexNotHigher ? kRefreshNotHigher
                                                                : kRefreshNotLower);
            return;
        case kMsgCommitEdit:
            CloseEditor(true);
            return;
        default:
            return;
    }
}
