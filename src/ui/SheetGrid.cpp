#include "ui/SheetGrid.h"
#include "base/Messages.h"

#include <QApplication>
#include <QClipboard>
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
#include "ui/ScriptMenu.h"
#include "ui/SelectionPopup.h"
#include "ui/dialogs/BitSetPopup.h"

namespace {

// Keys of the cell logic that the grid makes up itself.
constexpr int32_t kKeyLeftEdge = 0x2500;
constexpr int32_t kKeyRightEdge = 0x2700;
constexpr int32_t kKeyFunctionBase = 0x7000;
constexpr int kPageStep = 10;

// The redirected-key loop: the first replay waits 30 ms so that the user sees the cursor
// jump, later ones wait 6 ms less each. A handler that never stops redirecting cannot hang
// the window: the loop gives up after a few rounds.
constexpr int kReplayFirstWaitMs = 30;
constexpr int kReplayWaitStepMs = 6;
constexpr int kReplayLimit = 16;

QString DisplayText(const QByteArray& text) {
    return QString::fromLatin1(text);
}

}  // namespace

CellEditor::CellEditor(QWidget* parent) : QPlainTextEdit(parent) {
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    document()->setDocumentMargin(0);
    connect(this, &QPlainTextEdit::textChanged, this, &CellEditor::LimitLength);
}

void CellEditor::SetEntryRules(int limit, bool upperCase) {
    limit_ = limit > 0 ? std::min(limit, kMaxLength) : kMaxLength;
    upperCase_ = upperCase;
    LimitLength();
}

void CellEditor::LimitLength() {
    const QString text = toPlainText();
    QString kept = text.left(limit_);
    if (upperCase_) {
        kept = kept.toUpper();
    }
    if (kept != text) {
        // What the cell would not store never shows: the caret stays where it was.
        const int position = std::min(textCursor().position(), static_cast<int>(kept.size()));
        QSignalBlocker block(this);
        setPlainText(kept);
        QTextCursor cursor = textCursor();
        cursor.setPosition(position);
        setTextCursor(cursor);
    }
}

void CellEditor::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Escape:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            emit Finished(event->key());
            return;
        default:
            QPlainTextEdit::keyPressEvent(event);
    }
}

bool CellEditor::event(QEvent* event) {
    // Insert and Ctrl+Up/Down are keys of the sheet's popup; while typing they stay here.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool insert = key->key() == Qt::Key_Insert && modifiers == Qt::NoModifier;
        const bool carry = (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) &&
                           modifiers == Qt::ControlModifier;
        if (insert || carry) {
            event->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void CellEditor::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    if (isVisible() && event->reason() != Qt::PopupFocusReason) {
        emit FocusLost();
    }
}

SheetGrid::SheetGrid(SheetModel& sheet, const SheetEnvironment& environment,
                     CellDispatcher& dispatcher, QWidget* parent)
    : QAbstractScrollArea(parent),
      sheet_(sheet),
      environment_(environment),
      dispatcher_(dispatcher),
      events_(EventBus::Instance()),
      painter_(std::make_unique<SheetPainter>(
          sheet, [this](int32_t column, int32_t row, const QRect& rect, SheetCellLook& look) {
              LookOfCell(column, row, rect, look);
          })) {
    painter_->SetDefaultFont(font());
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_KeyCompression, false);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    columnLeft_.assign(static_cast<size_t>(sheet_.ColCount()) + 1, 0);
    for (int32_t c = 0; c < sheet_.ColCount(); ++c) {
        columnLeft_[c + 1] = columnLeft_[c] + std::max(0, sheet_.ColumnWidth(c));
    }
    rowTop_.assign(static_cast<size_t>(sheet_.RowCount()) + 1, 0);
    for (int32_t r = 0; r < sheet_.RowCount(); ++r) {
        rowTop_[r + 1] = rowTop_[r] + std::max(0, sheet_.RowHeight(r));
    }
    topRow_ = sheet_.FixedRows();
    leftCol_ = sheet_.FixedCols();
    scrollTimer_.setInterval(50);
    connect(&scrollTimer_, &QTimer::timeout, this, &SheetGrid::TimedScroll);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        leftCol_ = sheet_.FixedCols() + value;
        viewport()->update();
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        topRow_ = sheet_.FixedRows() + value;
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
        current_ = *start;
        anchor_ = *start;
        rememberedCol_ = start->x();
        rememberedRow_ = start->y();
        moving_ = false;
    }
    UpdateScrollBars();
    if (start) {
        ScrollTo(start->x(), start->y());
        startScrollPending_ = true;
    }
}

SheetGrid::~SheetGrid() {
    if (events_ != nullptr) {
        // The Edit menu must not keep items whose builder goes with this grid.
        if (mirrorsPopup_ && popupBuilder_ != nullptr) {
            events_->Send(kMsgClearMirror, CL_Menu_Edit_Top);
        }
        events_->Unregister(&SheetGrid::OnMessage, this);
    }
    if (flector_ != nullptr) {
        // The popup is a child of the grid, and a closed one may still wait for its deferred
        // deletion: delete it here, before the widget base class would, and without its
        // destroyed signal calling back into a grid that is half destroyed.
        disconnect(flector_, nullptr, this, nullptr);
        flector_->OwnerDestroyed();
        delete flector_;
        flector_ = nullptr;
    }
    if (fbits_ != nullptr) {
        disconnect(fbits_, nullptr, this, nullptr);
        fbits_->OwnerDestroyed();
        delete fbits_;
        fbits_ = nullptr;
    }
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
    return QSize(columnLeft_.back(), rowTop_.back());
}

QRect SheetGrid::CellRect(int32_t column, int32_t row) const {
    const int32_t fixedCols = sheet_.FixedCols();
    const int32_t fixedRows = sheet_.FixedRows();
    if (column < 0 || row < 0 || column >= sheet_.ColCount() || row >= sheet_.RowCount()) {
        return {};
    }
    if ((column >= fixedCols && column < leftCol_) || (row >= fixedRows && row < topRow_)) {
        return {};
    }
    const int x = column < fixedCols
                      ? columnLeft_[column]
                      : columnLeft_[fixedCols] + columnLeft_[column] - columnLeft_[leftCol_];
    const int y =
        row < fixedRows ? rowTop_[row] : rowTop_[fixedRows] + rowTop_[row] - rowTop_[topRow_];
    return QRect(x, y, columnLeft_[column + 1] - columnLeft_[column],
                 rowTop_[row + 1] - rowTop_[row]);
}

QPoint SheetGrid::CellAtPosition(const QPoint& position) const {
    const int32_t fixedCols = sheet_.FixedCols();
    const int32_t fixedRows = sheet_.FixedRows();
    int32_t column = -1;
    for (int32_t c = 0; c < sheet_.ColCount() && column < 0; ++c) {
        if (c >= fixedCols && c < leftCol_) {
            continue;
        }
        const int x = c < fixedCols
                          ? columnLeft_[c]
                          : columnLeft_[fixedCols] + columnLeft_[c] - columnLeft_[leftCol_];
        if (position.x() >= x && position.x() < x + columnLeft_[c + 1] - columnLeft_[c]) {
            column = c;
        }
    }
    int32_t row = -1;
    for (int32_t r = 0; r < sheet_.RowCount() && row < 0; ++r) {
        if (r >= fixedRows && r < topRow_) {
            continue;
        }
        const int y =
            r < fixedRows ? rowTop_[r] : rowTop_[fixedRows] + rowTop_[r] - rowTop_[topRow_];
        if (position.y() >= y && position.y() < y + rowTop_[r + 1] - rowTop_[r]) {
            row = r;
        }
    }
    if (column < 0 || row < 0) {
        return {-1, -1};
    }
    return {column, row};
}

bool SheetGrid::EditorVisible() const {
    return editor_ != nullptr && editor_->isVisible();
}

int32_t SheetGrid::LastVisibleRow() const {
    const int height = viewport()->height();
    int32_t row = topRow_;
    int y = rowTop_[sheet_.FixedRows()];
    while (row < sheet_.RowCount() && y < height) {
        y += rowTop_[row + 1] - rowTop_[row];
        ++row;
    }
    return row - 1;
}

int32_t SheetGrid::LastVisibleCol() const {
    const int width = viewport()->width();
    int32_t column = leftCol_;
    int x = columnLeft_[sheet_.FixedCols()];
    while (column < sheet_.ColCount() && x < width) {
        x += columnLeft_[column + 1] - columnLeft_[column];
        ++column;
    }
    return column - 1;
}

void SheetGrid::UpdateScrollBars() {
    // The last top row (left column) is the first one from which the rest fits.
    const int32_t fixedRows = sheet_.FixedRows();
    const int32_t fixedCols = sheet_.FixedCols();
    const int freeHeight = viewport()->height() - rowTop_[fixedRows];
    int32_t maxTop = sheet_.RowCount() - 1;
    while (maxTop > fixedRows && rowTop_.back() - rowTop_[maxTop - 1] <= freeHeight) {
        --maxTop;
    }
    const int freeWidth = viewport()->width() - columnLeft_[fixedCols];
    int32_t maxLeft = sheet_.ColCount() - 1;
    while (maxLeft > fixedCols && columnLeft_.back() - columnLeft_[maxLeft - 1] <= freeWidth) {
        --maxLeft;
    }
    verticalScrollBar()->setRange(0, std::max(0, maxTop - fixedRows));
    verticalScrollBar()->setPageStep(std::max(1, LastVisibleRow() - topRow_));
    horizontalScrollBar()->setRange(0, std::max(0, maxLeft - fixedCols));
    horizontalScrollBar()->setPageStep(std::max(1, LastVisibleCol() - leftCol_));
}

void SheetGrid::ScrollTo(int32_t column, int32_t row) {
    if (row >= sheet_.FixedRows()) {
        int32_t top = std::min(topRow_, row);
        const int freeHeight = viewport()->height() - rowTop_[sheet_.FixedRows()];
        while (top < row && rowTop_[row + 1] - rowTop_[top] > freeHeight) {
            ++top;
        }
        verticalScrollBar()->setValue(top - sheet_.FixedRows());
    }
    if (column >= sheet_.FixedCols()) {
        int32_t left = std::min(leftCol_, column);
        const int freeWidth = viewport()->width() - columnLeft_[sheet_.FixedCols()];
        while (left < column && columnLeft_[column + 1] - columnLeft_[left] > freeWidth) {
            ++left;
        }
        horizontalScrollBar()->setValue(left - sheet_.FixedCols());
    }
}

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
        if (row >= sheet_.FixedRows() && row < topRow_) {
            row = topRow_ - 1;
            continue;
        }
        for (int32_t column = 0; column <= lastCol; ++column) {
            if (column >= sheet_.FixedCols() && column < leftCol_) {
                column = leftCol_ - 1;
                continue;
            }
            const QRect rect = CellRect(column, row);
            if (rect.intersects(area)) {
                DrawCell(column, row, rect, painter);
            }
        }
    }
}

bool SheetGrid::IsSelectable(int32_t column, int32_t row) const {
    return column >= 0 && row >= 0 && column < sheet_.ColCount() && row < sheet_.RowCount() &&
           sheet_.CellAt(column, row).IsSelectable();
}

bool SheetGrid::IsMultiSelectable(int32_t column, int32_t row) const {
    return const_cast<SheetModel&>(sheet_).CapsuleAt(column, row).multiSelectable;
}

bool SheetGrid::IsDrawnSelected(int32_t column, int32_t row) const {
    CellCapsule& capsule = const_cast<SheetModel&>(sheet_).CapsuleAt(column, row);
    if (QPoint(column, row) == current_) {
        return true;
    }
    if (capsule.multiSelectable && (capsule.marked || capsule.lineHighlighted)) {
        return true;
    }
    // A followsRow cell takes the state of the selectable cell it follows.
    if ((capsule.cell.options & kFollowsRow) != 0 && !capsule.cell.IsSelectable()) {
        int32_t c = column - 1;
        while (c >= 0) {
            const ScriptCell& left = sheet_.CellAt(c, row);
            if ((left.options & kFollowsRow) == 0 || left.IsSelectable()) {
                break;
            }
            --c;
        }
        return c >= 0 && c != column && IsSelectable(c, row) && IsDrawnSelected(c, row);
    }
    return false;
}

void SheetGrid::DrawCell(int32_t column, int32_t row, const QRect& rect, QPainter& painter) {
    const int32_t drawn = painter_->DrawCell(painter, column, row, rect);
    // A followsRow cell to the right shows this cell's state.
    if (drawn + 1 < sheet_.ColCount() &&
        (sheet_.CellAt(drawn + 1, row).options & kFollowsRow) != 0 && IsDrawnSelected(drawn, row)) {
        InvalidateCell(drawn + 1, row);
    }
}

void SheetGrid::LookOfCell(int32_t column, int32_t row, const QRect& rect, SheetCellLook& look) {
    if (sheet_.CellAt(column, row).cellLogic != CL_None) {
        CellRequest request;
        FillRequest(request, column, row);
        request.rect = rect;
        DispatchCellLook([this](CellRequest& r) { Dispatch(r, false); }, request, look);
    }
    if (IsDrawnSelected(column, row) && !EditorVisible()) {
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
    while (c > 0 && (sheet_.CellAt(c, row).layout & kMergeLeft) != 0) {
        --c;
        rect.setLeft(rect.left() - std::max(0, sheet_.ColumnWidth(c)));
    }
    viewport()->update(rect);
}

void SheetGrid::InvalidateSelected() {
    const int32_t lastRow = LastVisibleRow();
    const int32_t lastCol = LastVisibleCol();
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
            const bool indexed = bound && r.category != CT_None;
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
    request.refresh = [this](const CellRequest& r, int32_t bits) { RefreshCells(r, bits); };
    if (selectionActive_ && anchor_.x() >= 0) {
        const int32_t a = sheet_.CellAt(anchor_.x(), anchor_.y()).index;
        const int32_t b = sheet_.CellAt(current_.x(), current_.y()).index;
        request.rangeActive = true;
        request.rangeFirst = std::min(a, b);
        request.rangeLast = std::max(a, b);
    }
}

bool SheetGrid::GoToCell(int32_t category, int32_t logic, int32_t index) {
    const std::optional<QPoint> cell = FindCell(category, logic, index);
    if (!cell) {
        return false;
    }
    if (selectionActive_) {
        ClearMultiSelection();
    }
    return SetCurrent(cell->x(), cell->y());
}

std::optional<QPoint> SheetGrid::FindCell(int32_t category, int32_t logic, int32_t index) const {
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
        if (typed != nullptr) {
            request.editText = *typed;
            request.commit = kCommitEntry;
            request.key = kKeyNone;
        }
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
        listCommand = command >= CL_PMenu_Copy && command <= CL_PMenu_Insert;
        performing_ = QPoint(column, row);
        const int result = Dispatch(request, true);
        performing_ = QPoint(-1, -1);
        if (!request.refusal.isEmpty() && events_ != nullptr) {
            // The text colour travels as the pointer, the background as the integer.
            events_->Post(kMsgStatusText, static_cast<intptr_t>(clWindowText),
                          static_cast<int>(clBtnFace), " " + request.refusal);
        }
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
        if (result == kOutDialog) {
            ClearMultiSelection();
        } else if (result == kOutInlineEdit && !EditorVisible()) {
            OpenEditor(column, row, request.text, request.selStart, request.selLength);
            editor_->SetEntryRules(request.editLimit, request.editUpperCase);
        }
        if (request.move != 1 || request.replayKey == 0 || QPoint(column, row) != current_) {
            break;
        }
        key = request.replayKey;
        command = 0;
        typed = nullptr;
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
        for (int32_t r = 0; r < sheet_.RowCount(); ++r) {
            for (int32_t c = 0; c < sheet_.ColCount(); ++c) {
                CellCapsule& capsule = sheet_.CapsuleAt(c, r);
                if (!capsule.cell.IsSelectable()) {
                    continue;
                }
                const bool inRange = capsule.cell.cellLogic == originalLogic &&
                                     capsule.cell.index >= request.rangeFirst &&
                                     capsule.cell.index <= request.rangeLast;
                capsule.marked = inRange;
                if (inRange && capsule.cell.index == otherEnd) {
                    anchor_ = QPoint(c, r);
                }
            }
        }
        selectionActive_ = true;
        UpdateLineHighlights();
        viewport()->update();
    } else if (selectionActive_ || anchor_ != current_) {
        ClearMultiSelection();
        anchor_ = current_;
    }
    if (events_ != nullptr) {
        events_->Send(kMsgRefreshMenus);
    }
}

void SheetGrid::DispatchAnswer(CellRequest& request) {
    request.grid = this;
    request.refresh = [this](const CellRequest& r, int32_t bits) { RefreshCells(r, bits); };
    Dispatch(request, true);
    viewport()->update();
}

int SheetGrid::Dispatch(CellRequest& request, bool notify) {
    if (cellHandler_ && cellHandler_(request)) {
        return request.out;
    }
    return dispatcher_.Dispatch(request, notify);
}

// --- Cursor and selection -----------------------------------------------------------------

bool SheetGrid::MaySelectCell(int32_t column, int32_t row) {
    if (moving_) {
        return true;
    }
    if (!IsSelectable(column, row)) {
        return false;
    }
    if (selectionActive_ && !IsMultiSelectable(column, row)) {
        return false;
    }
    if (QPoint(column, row) != current_) {
        const ScriptCell& cell = sheet_.CellAt(column, row);
        if (events_ != nullptr) {
            const CurrentCellPayload payload{cell.category, cell.cellLogic, cell.index};
            events_->Post(kMsgNewCurrentCell, 0, 0,
                          QByteArray(reinterpret_cast<const char*>(&payload), sizeof payload));
        }
    }
    UpdateMultiSelection(column, row);
    CloseEditor(true);
    return true;
}

bool SheetGrid::SetCurrent(int32_t column, int32_t row, bool scrollIntoView) {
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
            for (int32_t c = old.x() + 1;
                 c < sheet_.ColCount() && (sheet_.CellAt(c, old.y()).options & kFollowsRow); ++c) {
                InvalidateCell(c, old.y());
            }
        }
        InvalidateCell(column, row);
        if (hasFocus_ || dialog_) {
            UpdatePopup();
        }
    }
    return true;
}

void SheetGrid::SetPosition(int32_t column, int32_t row, int32_t leftColumn, int32_t topRow) {
    startScrollPending_ = false;
    UpdateScrollBars();
    if (SetCurrent(column, row, false)) {
        // A remembered position selects nothing, even with Shift held as the sheet opens.
        if (selectionActive_) {
            ClearMultiSelection();
        }
        anchor_ = current_;
        rememberedCol_ = column;
        rememberedRow_ = row;
    }
    verticalScrollBar()->setValue(topRow - sheet_.FixedRows());
    horizontalScrollBar()->setValue(leftColumn - sheet_.FixedCols());
}

void SheetGrid::UpdateMultiSelection(int32_t column, int32_t row) {
    ExtendSelection(
        column, row,
        (QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0 || mouseSelecting_);
}

void SheetGrid::RestoreSelection(QPoint anchor) {
    if (anchor.x() < 0 || anchor.y() < 0 || anchor.x() >= sheet_.ColCount() ||
        anchor.y() >= sheet_.RowCount() || anchor == current_ || current_.x() < 0 ||
        !IsMultiSelectable(anchor.x(), anchor.y()) ||
        !IsMultiSelectable(current_.x(), current_.y())) {
        return;
    }
    anchor_ = anchor;
    selectionActive_ = true;
    ExtendSelection(current_.x(), current_.y(), true);
    if (events_ != nullptr) {
        events_->Send(kMsgRefreshMenus);
    }
}

void SheetGrid::ExtendSelection(int32_t column, int32_t row, bool extending) {
    if (current_.x() < 0) {
        anchor_ = QPoint(column, row);
        return;
    }
    const bool takesPart = sheet_.MultiSelect() != SheetModel::kMultiSelectNone &&
                           (QPoint(column, row) != current_ || selectionActive_) &&
                           IsMultiSelectable(current_.x(), current_.y()) &&
                           IsMultiSelectable(column, row);
    if (!takesPart || !extending || anchor_.x() < 0) {
        anchor_ = QPoint(column, row);
    }
    if (extending && takesPart) {
        const int left = std::min({anchor_.x(), current_.x(), column});
        const int right = std::max({anchor_.x(), current_.x(), column});
        const int top = std::min({anchor_.y(), current_.y(), row});
        const int bottom = std::max({anchor_.y(), current_.y(), row});
        const int lo = std::min(anchor_.x(), column);
        const int hi = std::max(anchor_.x(), column);
        const int loRow = std::min(anchor_.y(), row);
        const int hiRow = std::max(anchor_.y(), row);
        for (int r = top; r <= bottom; ++r) {
            for (int c = left; c <= right; ++c) {
                CellCapsule& capsule = sheet_.CapsuleAt(c, r);
                if (capsule.cell.IsSelectable()) {
                    capsule.marked = c >= lo && c <= hi && r >= loRow && r <= hiRow;
                    InvalidateCell(c, r);
                }
            }
        }
        selectionActive_ = true;
    } else if (selectionActive_) {
        ClearMultiSelection();
    } else {
        CellCapsule& capsule = sheet_.CapsuleAt(current_.x(), current_.y());
        capsule.marked = false;
        capsule.lineHighlighted = false;
        InvalidateCell(current_.x(), current_.y());
    }
    sheet_.CapsuleAt(column, row).marked = true;
    UpdateLineHighlights();
}

void SheetGrid::UpdateLineHighlights() {
    if (sheet_.MultiSelect() != SheetModel::kMultiSelectLine) {
        return;
    }
    if (!selectionActive_) {
        if (linesClear_) {
            return;
        }
        for (int32_t r = 0; r < sheet_.RowCount(); ++r) {
            for (int32_t c = 0; c < sheet_.ColCount(); ++c) {
                sheet_.CapsuleAt(c, r).lineHighlighted = false;
            }
        }
        linesClear_ = true;
        viewport()->update();
        return;
    }
    for (int32_t r = 0; r < sheet_.RowCount(); ++r) {
        bool rowMarked = false;
        for (int32_t c = 0; c < sheet_.ColCount() && !rowMarked; ++c) {
            rowMarked = sheet_.CapsuleAt(c, r).marked;
        }
        for (int32_t c = sheet_.FixedCols(); c < sheet_.ColCount(); ++c) {
            CellCapsule& capsule = sheet_.CapsuleAt(c, r);
            if (capsule.lineHighlighted != rowMarked) {
                capsule.lineHighlighted = rowMarked;
                InvalidateCell(c, r);
            }
        }
    }
    linesClear_ = false;
}

void SheetGrid::ClearMultiSelection() {
    for (int32_t r = 0; r < sheet_.RowCount(); ++r) {
        for (int32_t c = 0; c < sheet_.ColCount(); ++c) {
            CellCapsule& capsule = sheet_.CapsuleAt(c, r);
            if (capsule.marked) {
                capsule.marked = false;
                InvalidateCell(c, r);
            }
        }
    }
    selectionActive_ = false;
    UpdateLineHighlights();
}

QPoint SheetGrid::StepTarget(QPoint from, int dx, int dy, bool wrap) const {
    const int32_t cols = sheet_.ColCount();
    const int32_t rows = sheet_.RowCount();
    if (wrap) {
        QPoint p = from;
        for (int32_t n = 0; n < cols * rows; ++n) {
            if (dx != 0) {
                p.rx() += dx;
                if (p.x() < 0 || p.x() >= cols) {
                    p.rx() = (p.x() + cols) % cols;
                    p.ry() = (p.y() + dx + rows) % rows;
                }
            } else {
                p.ry() += dy;
                if (p.y() < 0 || p.y() >= rows) {
                    p.ry() = (p.y() + rows) % rows;
                    p.rx() = (p.x() + dy + cols) % cols;
                }
            }
            if (p == from) {
                break;
            }
            if (IsSelectable(p.x(), p.y())) {
                return p;
            }
        }
        return from;
    }
    // Straight on in the direction.
    if (dx != 0) {
        for (int32_t c = from.x() + dx; c >= 0 && c < cols; c += dx) {
            if (IsSelectable(c, from.y())) {
                return {c, from.y()};
            }
        }
        // The next columns, each searched for the row nearest to the remembered one.
        for (int32_t c = from.x() + dx; c >= 0 && c < cols; c += dx) {
            int32_t best = -1;
            for (int32_t r = 0; r < rows; ++r) {
                if (IsSelectable(c, r) &&
                    (best < 0 || std::abs(r - rememberedRow_) < std::abs(best - rememberedRow_))) {
                    best = r;
                }
            }
            if (best >= 0) {
                return {c, best};
            }
        }
    } else {
        for (int32_t r = from.y() + dy; r >= 0 && r < rows; r += dy) {
            if (IsSelectable(from.x(), r)) {
                return {from.x(), r};
            }
        }
        for (int32_t r = from.y() + dy; r >= 0 && r < rows; r += dy) {
            int32_t best = -1;
            for (int32_t c = 0; c < cols; ++c) {
                if (IsSelectable(c, r) &&
                    (best < 0 || std::abs(c - rememberedCol_) < std::abs(best - rememberedCol_))) {
                    best = c;
                }
            }
            if (best >= 0) {
                return {best, r};
            }
        }
    }
    return from;
}

void SheetGrid::MoveCursor(int dx, int dy) {
    if (current_.x() < 0) {
        return;
    }
    if (dx != 0) {
        dy = 0;
    }
    const int steps = std::abs(dx != 0 ? dx : dy);
    const int sx = dx > 0 ? 1 : dx < 0 ? -1 : 0;
    const int sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
    const bool wrap = dialog_ && steps == 1 && !mouseSelecting_;
    QPoint target = current_;
    for (int n = 0; n < steps; ++n) {
        const QPoint next = StepTarget(target, sx, sy, wrap);
        if (next == target) {
            break;
        }
        target = next;
        rememberedCol_ = target.x();
        rememberedRow_ = target.y();
    }
    if (target != current_) {
        SetCurrent(target.x(), target.y());
    }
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
    CloseEditor(true);
    if (events_ != nullptr) {
        // The text colour travels as the pointer, the background as the integer.
        events_->Send(kMsgStatusText, static_cast<intptr_t>(clWindowText),
                      static_cast<int>(clBtnFace), QByteArray());
    }
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (dialog_ && key == Qt::Key_Escape) {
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
            return;
        case Qt::Key_Left:
        case Qt::Key_Right: {
            const QPoint before = current_;
            MoveCursor(key == Qt::Key_Left ? -1 : 1, 0);
            if (before == current_ && current_.x() >= 0) {
                PerformCellEvent(current_.x(), current_.y(),
                                 key == Qt::Key_Left ? kKeyLeftEdge : kKeyRightEdge);
            }
            return;
        }
        case Qt::Key_Up:
        case Qt::Key_Down:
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
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        PerformCellEvent(current_.x(), current_.y(), kKeyFunctionBase + 0x100 * (key - Qt::Key_F1));
        return;
    }
    const QString text = event->text();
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
        while (target.x() > 0 && !IsSelectable(target.x(), target.y()) &&
               (sheet_.CellAt(target.x(), target.y()).options & kFollowsRow) != 0) {
            target.rx() -= 1;
        }
        if (!IsSelectable(target.x(), target.y())) {
            return;
        }
        if (!selectionActive_) {
            SetCurrent(target.x(), target.y(), false);
        }
        if (popup_ != nullptr && !popup_->actions().isEmpty()) {
            popup_->popup(viewport()->mapToGlobal(event->position().toPoint()));
        }
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // A plain press moves the cursor and makes the clicked cell the anchor (Shift+click
    // extends from the anchor); only the moves with the button held select from there.
    mouseSelecting_ = false;
    if (cell.x() >= 0) {
        if (selectionActive_ && (event->modifiers() & Qt::ShiftModifier) == 0) {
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
        if (cell == current_ && cell.x() >= 0) {
            PerformCellEvent(current_.x(), current_.y(), kKeyExecute);
        }
    }
}

void SheetGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    if (mouseSelecting_) {
        const QRect inner = viewport()->rect().adjusted(columnLeft_[sheet_.FixedCols()],
                                                        rowTop_[sheet_.FixedRows()], 0, 0);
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
        if (cell != hovered_) {
            hovered_ = cell;
            if (cell.x() >= 0 && cell != current_ && IsSelectable(cell.x(), cell.y())) {
                SetCurrent(cell.x(), cell.y(), false);
            }
        }
    }
}

void SheetGrid::TimedScroll() {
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
    if (event->button() == Qt::LeftButton && cell == current_ && cell.x() >= 0 && !dialog_) {
        PerformCellEvent(current_.x(), current_.y(), kKeyExecute);
    }
}

void SheetGrid::focusInEvent(QFocusEvent* event) {
    hasFocus_ = true;
    UpdatePopup();
    InvalidateSelected();
    QAbstractScrollArea::focusInEvent(event);
}

void SheetGrid::focusOutEvent(QFocusEvent* event) {
    hasFocus_ = false;
    // The menu bar taking the keyboard (Alt) leaves the popup mirrored under Edit.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::MenuBarFocusReason &&
        !EditorVisible()) {
        DestroyPopup();
        if (events_ != nullptr && mirrorsPopup_) {
            events_->Send(kMsgClearMirror, CL_Menu_Edit_Top);
            events_->Send(kMsgRefreshMenus);
        }
    }
    InvalidateSelected();
    QAbstractScrollArea::focusOutEvent(event);
}

// --- Popup menu ---------------------------------------------------------------------------

void SheetGrid::UpdatePopup() {
    if (dialog_ || current_.x() < 0) {
        return;
    }
    const QByteArray name =
        sheet_.CellAt(current_.x(), current_.y()).EffectivePopupMenu().value_or(QByteArray());
    if (popupBuilder_ != nullptr && name == popupName_) {
        if (events_ != nullptr) {
            events_->Send(kMsgRefreshMenus);
        }
        return;
    }
    DestroyPopup();
    popupName_ = name;
    if (events_ != nullptr && mirrorsPopup_) {
        events_->Send(kMsgClearMirror, CL_Menu_Edit_Top);
    }
    if (!name.isEmpty()) {
        popup_ = std::make_unique<QMenu>(this);
        popupBuilder_ = std::make_unique<ScriptMenu>(
            window(), popup_.get(), *environment_.database, name, &dispatcher_,
            [this](const ScriptCell& cell) { PopupClicked(cell); });
        popupBuilder_->Build();
        // The shortcuts of the popup items work while the grid has the focus.
        for (QAction* action : popup_->actions()) {
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(action);
        }
        if (events_ != nullptr && mirrorsPopup_) {
            events_->Send(kMsgMirrorPopup, reinterpret_cast<intptr_t>(popupBuilder_.get()),
                          CL_Menu_Edit_Top, name);
        }
    }
    if (events_ != nullptr) {
        events_->Send(kMsgRefreshMenus);
    }
}

void SheetGrid::DestroyPopup() {
    if (popup_ != nullptr) {
        for (QAction* action : popup_->actions()) {
            removeAction(action);
        }
    }
    popupBuilder_.reset();
    popup_.reset();
    popupName_.clear();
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
    const QPoint cell = performing_.x() >= 0 ? performing_ : current_;
    if (cell.x() >= 0) {
        OpenEditor(cell.x(), cell.y(), request.text, request.selStart, request.selLength);
        editor_->SetEntryRules(request.editLimit, request.editUpperCase);
    }
}

void SheetGrid::OpenEditor(int32_t column, int32_t row, const QByteArray& text, int selStart,
                           int selLength) {
    ClearMultiSelection();
    if (QPoint(column, row) != current_) {
        moving_ = true;
        SetCurrent(column, row);
        moving_ = false;
    }
    if (editor_ == nullptr) {
        editor_ = new CellEditor(viewport());
        editor_->hide();
        connect(editor_, &CellEditor::Finished, this, &SheetGrid::EditorFinished);
        connect(editor_, &CellEditor::FocusLost, this, [this] { CloseEditor(true); });
    }
    const ScriptCell& cell = sheet_.CellAt(column, row);
    const QRect rect = CellRect(column, row).intersected(viewport()->rect());
    const QFont font =
        cell.EffectiveFont() != nullptr ? cell.EffectiveFont()->ToQFont() : this->font();
    editor_->setFont(font);
    const int lineHeight = QFontMetrics(this->font()).height();
    const int height = std::min(rect.height(), std::max(lineHeight, QFontMetrics(font).height()));
    int y = rect.top();
    if (cell.VerticalAlignment() == 1) {
        y = rect.top() + (rect.height() - height) / 2;
    } else if (cell.VerticalAlignment() == 2) {
        y = rect.bottom() + 1 - height;
    }
    editor_->setGeometry(rect.left(), y, rect.width(), height);
    editCell_ = QPoint(column, row);
    {
        QSignalBlocker block(editor_);
        editor_->setPlainText(DisplayText(text));
    }
    editor_->document()->clearUndoRedoStacks();
    QTextCursor cursor = editor_->textCursor();
    const int length = editor_->toPlainText().size();
    cursor.setPosition(std::clamp(selStart, 0, length));
    cursor.setPosition(std::clamp(selStart + selLength, 0, length), QTextCursor::KeepAnchor);
    editor_->setTextCursor(cursor);
    editor_->show();
    editor_->setFocus(Qt::OtherFocusReason);
    viewport()->update();
}

void SheetGrid::CloseEditor(bool commit) {
    if (!EditorVisible()) {
        return;
    }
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
    const QPoint cell = performing_.x() >= 0 ? performing_ : current_;
    QRect rect = CellRect(cell.x(), cell.y());
    rect.moveTopLeft(viewport()->mapToGlobal(rect.topLeft()));
    return rect;
}

void SheetGrid::OpenSelection(const CellRequest& context, QByteArrayView listSheet,
                              int32_t listLogic, int32_t currentValue) {
    if (flector_ != nullptr) {
        flector_->close();
    }
    flector_ = new SelectionPopup(this, environment_, dispatcher_, context, listSheet, listLogic,
                                  currentValue);
    // An earlier popup closed above is deleted later: only its own end forgets the pointer.
    connect(flector_, &QObject::destroyed, this, [this, popup = flector_] {
        if (flector_ == popup) {
            flector_ = nullptr;
        }
    });
    flector_->ShowBelow(PopupAnchor());
}

void SheetGrid::CopyLinesToClipboard(int32_t first, int32_t last) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(SheetLinesText(sheet_, dispatcher_, first, last));
    }
}

void SheetGrid::OpenBitSet(const CellRequest& context, int32_t alignedValue, int32_t first,
                           int32_t last, int32_t labelType, int32_t markStyle) {
    if (fbits_ != nullptr) {
        fbits_->Cancel();
    }
    fbits_ = new BitSetPopup(this, environment_, dispatcher_, context,
                             BitSetPopup::Setup{alignedValue, first, last, labelType, markStyle});
    connect(fbits_, &QObject::destroyed, this, [this, popup = fbits_] {
        if (fbits_ == popup) {
            fbits_ = nullptr;
        }
    });
    fbits_->ShowBelow(PopupAnchor());
}

// --- Messages -----------------------------------------------------------------------------

void SheetGrid::OnMessage(void* context, const EventMessage& message) {
    static_cast<SheetGrid*>(context)->HandleMessage(message);
}

void SheetGrid::HandleMessage(const EventMessage& message) {
    ScriptCell probe;
    const auto refresh = [&](int32_t bits) {
        CellRequest request;
        request.cell = &probe;
        RefreshCells(request, bits);
    };
    switch (message.type) {
        case kMsgCurrentCell: {
            auto* query = reinterpret_cast<CellQuery*>(message.pointer);
            if (query != nullptr && popup_ != nullptr && query->component == popup_.get() &&
                current_.x() >= 0) {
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
