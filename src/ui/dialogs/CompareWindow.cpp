/*
 * Builds the modal "Debug compare" window. A read-only text of the given lines fills the window
 * above a borderless panel. The panel holds a Close button at its left edge. The window takes
 * exactly the screen rectangle it is given.
 */
#include "ui/dialogs/CompareWindow.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

CompareWindow::CompareWindow(QWidget* owner, const QRect& globalRect, const QStringList& lines)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Debug compare"));
    setModal(true);

    text_ = new QPlainTextEdit(this);
    text_->setReadOnly(true);
    // The scroll bar is always shown, so the text's width does not change with its length.
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setPlainText(lines.join(QLatin1Char('\n')));
    text_->setAccessibleName(windowTitle());

    // The bottom panel: no border, the button at its left edge and as high as the panel.
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::NoFrame);
    close_ = new QPushButton(QStringLiteral("Close"), panel);
    // Expanding vertically, so the button fills the panel's height.
    close_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    close_->setDefault(true);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(close_);
    row->addStretch();
    // The panel is exactly as high as the button wants to be.
    panel->setFixedHeight(close_->sizeHint().height());
    // Escape reaches QDialog::reject, which closes the window like the button does.
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(text_, 1);
    column->addWidget(panel);

    // globalRect is used as given; the dialog is a top-level window, so these are screen
    // coordinates.
    setGeometry(globalRect);
    // Close is the default button and has the focus, so Enter closes at once.
    close_->setFocus();
}
