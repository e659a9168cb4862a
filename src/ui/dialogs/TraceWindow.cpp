/*
 * Shows the trace lines that arrive on the event bus in a read-only, unwrapped, fixed-width memo
 * that keeps at most kMaxLines lines. Open makes a top-level window, ties it to the owner, then
 * sizes, centres and shows it. The constructor registers OnMessage with the bus and the destructor
 * unregisters it, so the bus never calls into a destroyed window. AddLine queues lines while the
 * memo has a selection, and SelectionChanged appends the whole queue once that selection is gone.
 */
#include "ui/dialogs/TraceWindow.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "base/EventBus.h"
#include "base/Messages.h"
#include "ui/dialogs/MaintenanceWindow.h"

TraceWindow* TraceWindow::Open(QWidget* owner, EventBus& bus) {
    auto* form = new TraceWindow(owner, bus);
    AttachToOwner(form, owner);
    const int ownerHeight = owner != nullptr ? owner->height() : 0;
    // The height is 80% of the owner's but at least kMinimumHeight: an owner 600 high gives 480,
    // and no owner gives 0, so 100.
    form->resize(kWidth, std::max(kMinimumHeight, ownerHeight * 8 / 10));
    CentreOverOwner(form, owner);
    form->show();
    form->activateWindow();
    return form;
}

TraceWindow::TraceWindow(QWidget* /*owner*/, EventBus& bus)
    : QWidget(nullptr, Qt::Window), bus_(bus) {
    setWindowTitle(QStringLiteral("Free Debug Window"));
    memo_ = new QPlainTextEdit(this);
    memo_->setReadOnly(true);
    memo_->setAccessibleName(windowTitle());
    memo_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // One line per 10 ms poll during a clone: the oldest lines go beyond the limit.
    memo_->setMaximumBlockCount(kMaxLines);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(memo_);
    connect(memo_, &QPlainTextEdit::selectionChanged, this, &TraceWindow::SelectionChanged);
    bus_.Register(&TraceWindow::OnMessage, this);
}

TraceWindow::~TraceWindow() {
    bus_.Unregister(&TraceWindow::OnMessage, this);
}

void TraceWindow::OnMessage(void* context, const EventMessage& message) {
    if (message.type != kMsgTraceLine) {
        return;
    }
    // The payload is a zero-terminated text.
    const qsizetype end = message.payload.indexOf('\0');
    const QByteArray text = end < 0 ? message.payload : message.payload.left(end);
    static_cast<TraceWindow*>(context)->AddLine(QString::fromLocal8Bit(text));
}

void TraceWindow::AddLine(const QString& line) {
    if (memo_->textCursor().hasSelection()) {
        queued_.append(line);
        // Lines beyond the memo's limit would be dropped on arrival anyway.
        if (queued_.size() > kMaxLines) {
            // Lines arrive one at a time, so the queue reaches at most kMaxLines + 1, and then its
            // oldest line goes.
            queued_.remove(0, queued_.size() - kMaxLines);
        }
        return;
    }
    memo_->appendPlainText(line);
}

void TraceWindow::SelectionChanged() {
    if (queued_.isEmpty() || memo_->textCursor().hasSelection()) {
        return;
    }
    const QString lines = queued_.join(QLatin1Char('\n'));
    queued_.clear();
    memo_->appendPlainText(lines);
}
