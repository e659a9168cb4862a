/*
 * Builds the find strip as a row of a label, a line edit and two buttons. Enter in the box, F3 and
 * Find Next all call Find, which hands the box's text to the find callback. Escape and Close call
 * Close, which hides the bar and then calls closed. Either callback may be empty and is then
 * skipped.
 */
#include "ui/FindBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FindBar::FindBar(QWidget* parent, std::function<void(const QString&)> find,
                 std::function<void()> closed)
    : QFrame(parent), find_(std::move(find)), closed_(std::move(closed)) {
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    auto* label = new QLabel(QStringLiteral("&Find:"), this);
    box_ = new QLineEdit(this);
    box_->setPlaceholderText(QStringLiteral("frequency or name"));
    box_->setAccessibleName(QStringLiteral("Find"));
    // The buddy lets the label's Alt+F mnemonic put the keyboard in the box.
    label->setBuddy(box_);
    next_ = new QPushButton(QStringLiteral("Find &Next"), this);
    close_ = new QPushButton(QStringLiteral("Close"), this);
    layout->addWidget(label);
    layout->addWidget(box_, 1);
    layout->addWidget(next_);
    layout->addWidget(close_);
    connect(box_, &QLineEdit::returnPressed, this, [this] { Find(); });
    connect(next_, &QPushButton::clicked, this, [this] { Find(); });
    connect(close_, &QPushButton::clicked, this, [this] { Close(); });
}

void FindBar::Open(const QString& text) {
    // Empty text keeps the previous search. selectAll below makes the next keystroke replace it.
    if (!text.isEmpty()) {
        box_->setText(text);
    }
    show();
    box_->setFocus(Qt::ShortcutFocusReason);
    box_->selectAll();
}

void FindBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        Close();
        return;
    }
    if (event->key() == Qt::Key_F3) {
        Find();
        return;
    }
    QFrame::keyPressEvent(event);
}

void FindBar::Find() {
    if (find_) {
        find_(box_->text());
    }
}

void FindBar::Close() {
    // The bar is hidden before closed runs, so the callback can hand the keyboard back to the
    // sheet.
    hide();
    if (closed_) {
        closed_();
    }
}
