/*
 * Builds the modal dialogs for bulk edits of channel lines: SeriesDialog asks for either a name
 * pattern with a start number or a start frequency with a step, and SortDialog asks for a column
 * and a direction. WidgetBulkDialogs opens each one with exec() over its owner widget and returns
 * the dialog's Answer only when the user accepted, otherwise std::nullopt. OpenFindBar only
 * forwards the text to a stored callback.
 */
#include "ui/dialogs/BulkEditWidgets.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The counter of a name series: the names hold at most five characters.
constexpr int kLargestStartNumber = 99999;

// OK accepts and Cancel rejects, which is what exec() returns to the callers below.
QDialogButtonBox* OkCancel(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

}  // namespace

SeriesDialog::SeriesDialog(QWidget* parent, const BulkEditDialogs::Series& proposal,
                           const QString& lines)
    : QDialog(parent), series_(proposal) {
    setWindowTitle(QStringLiteral("Fill Series"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        proposal.names
            ? QStringLiteral("Names for %1; {n} stands for the counter (RPT{n}: RPT1, RPT2, ...).")
                  .arg(lines)
            : QStringLiteral("Frequencies for %1, in MHz.").arg(lines),
        this));
    auto* form = new QFormLayout;
    first_ = new QLineEdit(proposal.names ? proposal.pattern : proposal.start, this);
    // In names mode number_ is created and second_ is not; in frequency mode the reverse, and
    // Answer reads only the widgets of the mode shown.
    if (proposal.names) {
        form->addRow(QStringLiteral("&Pattern:"), first_);
        number_ = new QSpinBox(this);
        number_->setRange(0, kLargestStartNumber);
        // QSpinBox clamps a start number outside 0 to 99999 into that range.
        number_->setValue(static_cast<int>(proposal.startNumber));
        form->addRow(QStringLiteral("&First number:"), number_);
    } else {
        form->addRow(QStringLiteral("&Start:"), first_);
        second_ = new QLineEdit(proposal.step, this);
        form->addRow(QStringLiteral("S&tep:"), second_);
    }
    layout->addLayout(form);
    layout->addWidget(OkCancel(this));
    // The proposed text starts selected, so typing replaces it.
    first_->selectAll();
}

BulkEditDialogs::Series SeriesDialog::Answer() const {
    // Starting from the stored proposal keeps every field the dialog does not show, including
    // names, which chooses the mode.
    BulkEditDialogs::Series answer = series_;
    if (answer.names) {
        answer.pattern = first_->text();
        answer.startNumber = number_->value();
    } else {
        answer.start = first_->text();
        answer.step = second_->text();
    }
    return answer;
}

SortDialog::SortDialog(QWidget* parent, const std::vector<ChannelColumn>& columns,
                       const BulkEditDialogs::Sort& proposal, const QString& lines)
    : QDialog(parent), columns_(columns) {
    setWindowTitle(QStringLiteral("Sort Lines"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Sort %1; empty channels go to the end.").arg(lines), this));
    auto* form = new QFormLayout;
    column_ = new QComboBox(this);
    for (const ChannelColumn& column : columns_) {
        column_->addItem(column.caption);
        // The last column whose logic matches is selected; if none matches, the combo box keeps
        // its first item.
        if (column.logic == proposal.logic) {
            column_->setCurrentIndex(column_->count() - 1);
        }
    }
    form->addRow(QStringLiteral("Sort &by:"), column_);
    ascending_ = new QRadioButton(QStringLiteral("&Ascending"), this);
    descending_ = new QRadioButton(QStringLiteral("&Descending"), this);
    (proposal.descending ? descending_ : ascending_)->setChecked(true);
    form->addRow(QString(), ascending_);
    form->addRow(QString(), descending_);
    layout->addLayout(form);
    layout->addWidget(OkCancel(this));
}

BulkEditDialogs::Sort SortDialog::Answer() const {
    BulkEditDialogs::Sort answer;
    const int chosen = column_->currentIndex();
    // With no valid selection the answer keeps Sort's default logic.
    if (chosen >= 0 && chosen < static_cast<int>(columns_.size())) {
        answer.logic = columns_[static_cast<std::size_t>(chosen)].logic;
    }
    answer.descending = descending_->isChecked();
    return answer;
}

std::optional<BulkEditDialogs::Series> WidgetBulkDialogs::AskSeries(const Series& proposal,
                                                                    const QString& lines) {
    SeriesDialog dialog(owner_, proposal, lines);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Answer();
}

std::optional<BulkEditDialogs::Sort> WidgetBulkDialogs::AskSort(
    const std::vector<ChannelColumn>& columns, const Sort& proposal, const QString& lines) {
    // Without columns there is nothing to sort by, so no dialog is shown.
    if (columns.empty()) {
        return std::nullopt;
    }
    SortDialog dialog(owner_, columns, proposal, lines);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Answer();
}

void WidgetBulkDialogs::OpenFindBar(const QString& text) {
    // Without a callback the request is ignored.
    if (openFind_) {
        openFind_(text);
    }
}
