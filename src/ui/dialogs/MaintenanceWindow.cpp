/*
 * Gives a maintenance window an owner without Qt parenthood. AttachToOwner sets its delete and
 * quit behaviour and ties its native window to the owner's. CentreOverOwner places the form by its
 * current size, so the form should be sized before it is called.
 */
#include "ui/dialogs/MaintenanceWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "core/WindowPlacement.h"

void AttachToOwner(QWidget* form, QWidget* owner) {
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setAttribute(Qt::WA_QuitOnClose, false);
    if (owner == nullptr) {
        return;
    }
    // The form is not a Qt child, so on its own it would outlive its owner; this deletes it
    // together with the owner.
    QObject::connect(owner, &QObject::destroyed, form, [form] { delete form; });
    form->winId();  // makes the native window, so that it can name its owner
    if (QWindow* ownerWindow = owner->window()->windowHandle()) {
        form->windowHandle()->setTransientParent(ownerWindow);
    }
}

void CentreOverOwner(QWidget* form, QWidget* owner) {
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect workArea = screen != nullptr ? screen->availableGeometry() : QRect();
    const QRect over = owner != nullptr ? owner->frameGeometry() : workArea;
    form->move(
        CentreInWorkArea(form->size(), over, workArea.isValid() ? workArea : over).topLeft());
}
