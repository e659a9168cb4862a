#include "ui/dialogs/AboutDialog.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "core/WindowPlacement.h"
#include "ui/AppImages.h"

AboutDialog* AboutDialog::Open(QWidget* owner, const AboutBoxContent& content) {
    // Disabled first: a window made under a disabled owner starts enabled, whereas disabling
    // the owner later would disable every window it owns, this box included.
    if (owner != nullptr) {
        owner->setEnabled(false);
    }
    auto* box = new AboutDialog(owner, content);
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (owner != nullptr) {
        QObject::connect(box, &QDialog::finished, owner, [owner] {
            owner->setEnabled(true);
            owner->activateWindow();
            owner->setFocus();
        });
    }
    box->show();
    // The owner is disabled: the keys go to the box.
    box->raise();
    box->activateWindow();
    return box;
}

AboutDialog::AboutDialog(QWidget* owner, const AboutBoxContent& content)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      content_(content),
      keys_(content.accessWord) {
    setWindowTitle(content_.caption);
    constexpr int i = kIconSize;

    picture_ = new QLabel(this);
    picture_->setPixmap(AppIcon().pixmap(i, i));
    picture_->setAccessibleName(content_.caption);
    picture_->setGeometry(i / 2, i / 2, i, i);

    // Plain text: an ampersand in the product text is shown, not taken as an accelerator.
    label_ = new QLabel(this);
    label_->setTextFormat(Qt::PlainText);
    label_->setText(content_.label);
    label_->move(i / 2 + i * 3 / 2, 0);
    label_->resize(label_->sizeHint());

    ok_ = new QPushButton(content_.button, this);
    ok_->setDefault(true);
    ok_->setGeometry(label_->x() + label_->width() + 2 * i, i / 4, i * 5 / 2,
                     ok_->sizeHint().height());
    // The default button answers Enter, Escape rejects: both close the box.
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    setFixedSize(ok_->x() + ok_->width() + i / 4, label_->y() + label_->height() + i / 2);
    picture_->installEventFilter(this);
    label_->installEventFilter(this);
    ok_->installEventFilter(this);
    ok_->setFocus();

    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect workArea = screen != nullptr ? screen->availableGeometry() : QRect();
    const QRect over = owner != nullptr ? owner->frameGeometry() : workArea;
    move(CentreInWorkArea(size(), over, workArea.isValid() ? workArea : over).topLeft());
}

void AboutDialog::Typed(const QString& text) {
    for (const QChar c : text) {
        if (keys_.Type(c) && content_.accessWordTyped) {
            content_.accessWordTyped();
            // The caution box had the focus; it comes back here, not to the disabled owner.
            activateWindow();
        }
    }
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
    // The box's key handler runs before the control's; the key then goes on unchanged.
    if (event->type() == QEvent::KeyPress) {
        Typed(static_cast<QKeyEvent*>(event)->text());
    }
    return QDialog::eventFilter(watched, event);
}

void AboutDialog::keyPressEvent(QKeyEvent* event) {
    // A key a control passed up was already seen by the filter.
    if (focusWidget() == nullptr || focusWidget() == this) {
        Typed(event->text());
    }
    QDialog::keyPressEvent(event);
}
