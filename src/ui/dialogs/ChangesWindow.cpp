/*
 * A non-modal list of the changes of a comparison, under a heading that counts them. SetListing
 * copies the listing into listing_, whose places line up row for row with the list's lines. Enter
 * (caught by ChangeList) and a double-click both lead to Activate. Activate looks up that row's
 * place and hands it to go_.
 */
#include "ui/dialogs/ChangesWindow.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Enter on a line of the list chooses it (the dialog would take Enter for its default button).
class ChangeList : public QListWidget {
public:
    using QListWidget::QListWidget;
    // Called with the current row on Enter; while it is empty, Enter goes on to the base handling
    // and so to the dialog.
    std::function<void(int)> chosen;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Returning without the base call keeps Enter from reaching the dialog, which would press
        // its default button.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && chosen) {
            chosen(currentRow());
            return;
        }
        QListWidget::keyPressEvent(event);
    }
};

}  // namespace

ChangesWindow::ChangesWindow(QWidget* owner, std::function<void(const EditPlace&)> go)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      go_(std::move(go)) {
    setWindowTitle(QStringLiteral("Changes"));
    // The main window stays usable, so the listing can follow edits made there.
    setModal(false);
    heading_ = new QLabel(this);
    heading_->setWordWrap(true);
    auto* list = new ChangeList(this);
    list->chosen = [this](int row) { Activate(row); };
    list_ = list;
    list_->setAccessibleName(QStringLiteral("Changes"));
    heading_->setBuddy(list_);
    connect(list_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { Activate(list_->row(item)); });
    close_ = new QPushButton(QStringLiteral("Close"), this);
    // Close never turns into the default button by taking focus.
    close_->setAutoDefault(false);
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close_);
    auto* column = new QVBoxLayout(this);
    column->addWidget(heading_);
    column->addWidget(list_, 1);
    column->addLayout(buttons);
    resize(560, 360);
}

void ChangesWindow::SetListing(const ChangeListing& listing) {
    // Read before clear(), which drops the current row.
    const int row = list_->currentRow();
    listing_ = listing;
    const qsizetype count = listing.lines.size();
    // For example, 3 lines from source "A" give "3 changes from A to this document:"; 0 lines give
    // the "No changes" sentence.
    QString heading =
        count == 0 ? QStringLiteral("No changes: the document equals %1.").arg(listing.source)
        : count == 1
            ? QStringLiteral("1 change from %1 to this document:").arg(listing.source)
            : QStringLiteral("%1 changes from %2 to this document:").arg(count).arg(listing.source);
    if (!listing.note.isEmpty()) {
        heading = listing.note + QLatin1Char('\n') + heading;
    }
    heading_->setText(heading);
    list_->clear();
    list_->addItems(listing.lines);
    if (count > 0) {
        // For example, row 7 with a new listing of 5 lines selects row 4; no earlier selection
        // (-1) selects row 0; an empty listing selects nothing.
        list_->setCurrentRow(std::clamp(row, 0, static_cast<int>(count) - 1));
    }
}

void ChangesWindow::Activate(int row) {
    // Rejects -1 (no current row) and any row past the end of places.
    if (row < 0 || row >= listing_.places.size()) {
        return;
    }
    const EditPlace& place = listing_.places[row];
    // A place with an empty sheet has no cell to show, so go_ is not called for it.
    if (!place.sheet.isEmpty() && go_) {
        go_(place);
    }
}
