/*
 * Shows a list of values as a borderless popup window and hands the chosen value back to the owner
 * of the edited cell. The constructor builds a sheet model from the list sheet, wraps it in a
 * SheetGrid in dialog mode, and routes the grid's answers through Answer to the owner's answer
 * callback. The grid's Chosen signal closes the window, and WA_DeleteOnClose then deletes it. The
 * popup also registers with the event bus, so that kMsgCommitEdit or the destruction of the
 * owner's window closes it. ShowBelow must be called after construction to size, place and show
 * it.
 */
#include "ui/SelectionPopup.h"
#include "base/Messages.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QVBoxLayout>

// A Qt::Popup window closes by itself when the user clicks elsewhere (deactivation).

#include "base/EventBus.h"
#include "text/SheetModel.h"
#include "ui/SheetGrid.h"

SelectionPopup::SelectionPopup(PopupOwner owner, const SheetEnvironment& environment,
                               CellDispatcher& dispatcher, const CellRequest& context,
                               QByteArrayView listSheet, int32_t listLogic, int32_t currentValue)
    : QWidget(owner.widget, Qt::Popup | Qt::FramelessWindowHint), owner_(std::move(owner)) {
    setAttribute(Qt::WA_DeleteOnClose);
    // The sheet is created and built before the grid because the grid's constructor already reads
    // it to find the starting cell.
    sheet_ = CreateSheet(listSheet, environment, listLogic, currentValue);
    sheet_->Build();
    grid_ = new SheetGrid(*sheet_, environment, dispatcher, this);
    grid_->setFrameShape(QFrame::NoFrame);
    // In dialog mode the grid hands the answer to this lambda, which forwards it to the owner
    // while one is set.
    grid_->SetDialogContext(context, [this](CellRequest& request) { Answer(request); });
    connect(grid_, &SheetGrid::Chosen, this, &QWidget::close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(grid_);
    setFocusProxy(grid_);
    if (EventBus* events = EventBus::Instance()) {
        events->Register(&SelectionPopup::OnMessage, this);
    }
}

SelectionPopup::~SelectionPopup() {
    if (EventBus* events = EventBus::Instance()) {
        events->Unregister(&SelectionPopup::OnMessage, this);
    }
    // grid_ holds a reference to *sheet_. QWidget's destructor, which would otherwise delete this
    // child, runs only after the sheet_ member has been released.
    delete grid_;  // before the sheet it shows
    grid_ = nullptr;
}

void SelectionPopup::ShowBelow(const QRect& cell) {
    const QRect workArea = WorkAreaAt(cell);
    const int frame = 2;
    // The 2 pixels cover the 1-pixel layout margin on each side, so a 200x300 table gives a
    // 202x302 window.
    QSize size = grid_->TableSize() + QSize(frame, frame);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // If either side is too big, both scroll bars are shown and only the oversized side is
    // clipped. For example, 202x900 in a 1920x800 work area becomes 202x800.
    if (size.width() > workArea.width() || size.height() > workArea.height()) {
        grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        size = size.boundedTo(workArea.size());
    }
    resize(size);
    move(PopupPlacement(cell, size, workArea));
    grid_->horizontalScrollBar()->setValue(0);
    grid_->verticalScrollBar()->setValue(0);
    show();
    grid_->setFocus(Qt::PopupFocusReason);
}

void SelectionPopup::Answer(CellRequest& request) {
    if (owner_.answer) {
        owner_.answer(request);
    }
}

void SelectionPopup::OwnerDestroyed() {
    // Clearing the owner drops the answer callback, so Answer does nothing from here on.
    owner_ = PopupOwner();
    close();
}

void SelectionPopup::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Cancelled() reports this flag, which lets the caller tell an Escape apart from a choice,
        // since both close the window.
        cancelled_ = true;
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SelectionPopup::OnMessage(void* context, const EventMessage& message) {
    auto* self = static_cast<SelectionPopup*>(context);
    // Any commit closes the popup. An owner-destroyed message closes it only when no owner widget
    // is left or when the message names the owner's top-level window.
    if (message.type == kMsgCommitEdit ||
        (message.type == kMsgOwnerDestroyed &&
         (self->owner_.widget == nullptr ||
          reinterpret_cast<QWidget*>(message.pointer) == self->owner_.widget->window()))) {
        self->close();
    }
}
