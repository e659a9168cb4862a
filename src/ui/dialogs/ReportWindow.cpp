/*
 * A non-modal report window with a wrapping heading, a multi-selection list, and Copy All and
 * Close buttons. SetReport replaces the title, heading and lines. CopyLines puts the chosen lines
 * on the clipboard, joined by newlines.
 */
#include "ui/dialogs/ReportWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

ReportWindow::ReportWindow(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint) {
    setModal(false);
    heading_ = new QLabel(this);
    heading_->setWordWrap(true);
    list_ = new QListWidget(this);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setAccessibleName(QStringLiteral("Report"));
    heading_->setBuddy(list_);
    // A widget shortcut, so Ctrl+C copies only while the list has focus.
    auto* copy = new QShortcut(QKeySequence::Copy, list_, nullptr, nullptr, Qt::WidgetShortcut);
    connect(copy, &QShortcut::activated, this, [this] { CopyLines(false); });
    copyAll_ = new QPushButton(QStringLiteral("Copy &All"), this);
    // Neither button is auto-default, so Enter in the list presses neither Copy All nor Close.
    copyAll_->setAutoDefault(false);
    connect(copyAll_, &QPushButton::clicked, this, [this] { CopyLines(true); });
    close_ = new QPushButton(QStringLiteral("Close"), this);
    close_->setAutoDefault(false);
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(copyAll_);
    buttons->addStretch();
    buttons->addWidget(close_);
    auto* column = new QVBoxLayout(this);
    column->addWidget(heading_);
    column->addWidget(list_, 1);
    column->addLayout(buttons);
    resize(640, 360);
}

void ReportWindow::SetReport(const QString& title, const QString& heading,
                             const QStringList& lines) {
    setWindowTitle(title);
    heading_->setText(heading);
    list_->clear();
    list_->addItems(lines);
    // The first row becomes current so the keyboard starts at the top; an empty report has no row
    // to select.
    if (!lines.isEmpty()) {
        list_->setCurrentRow(0);
    }
    list_->setFocus(Qt::OtherFocusReason);
}

void ReportWindow::CopyLines(bool all) {
    QStringList lines;
    // Rows are taken in list order, not selection order. With nothing selected, an empty string
    // goes to the clipboard.
    for (int row = 0; row < list_->count(); ++row) {
        if (all || list_->item(row)->isSelected()) {
            lines.push_back(list_->item(row)->text());
        }
    }
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}
