// The dialogs of the commands over many channel lines: Fill Series and Sort Lines, and
// WidgetBulkDialogs, which answers the core's questions with them and the find bar.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "core/ChannelBulkCommands.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

/// Fill Series...: a start and a step for a frequency series, or a pattern with "{n}" and the
/// counter's first number for a name series.
class SeriesDialog : public QDialog {
    Q_OBJECT
public:
    SeriesDialog(QWidget* parent, const BulkEditDialogs::Series& proposal, const QString& lines);
    BulkEditDialogs::Series Answer() const;

    QLineEdit* First() const { return first_; }
    QLineEdit* Second() const { return second_; }
    QSpinBox* Number() const { return number_; }

private:
    BulkEditDialogs::Series series_;
    QLineEdit* first_ = nullptr;   // the start, or the pattern
    QLineEdit* second_ = nullptr;  // the step (frequency series)
    QSpinBox* number_ = nullptr;   // the first number (name series)
};

/// Sort Lines...: the column and the direction.
class SortDialog : public QDialog {
    Q_OBJECT
public:
    SortDialog(QWidget* parent, const std::vector<ChannelColumn>& columns,
               const BulkEditDialogs::Sort& proposal, const QString& lines);
    BulkEditDialogs::Sort Answer() const;

    QComboBox* Columns() const { return column_; }
    QRadioButton* Descending() const { return descending_; }

private:
    std::vector<ChannelColumn> columns_;
    QComboBox* column_ = nullptr;
    QRadioButton* ascending_ = nullptr;
    QRadioButton* descending_ = nullptr;
};

/// The window's answers to the bulk commands: the two dialogs, modal over owner, and the find
/// bar that openFind shows.
class WidgetBulkDialogs : public BulkEditDialogs {
public:
    WidgetBulkDialogs(QWidget* owner, std::function<void(const QString&)> openFind)
        : owner_(owner), openFind_(std::move(openFind)) {}

    std::optional<Series> AskSeries(const Series& proposal, const QString& lines) override;
    std::optional<Sort> AskSort(const std::vector<ChannelColumn>& columns, const Sort& proposal,
                                const QString& lines) override;
    void OpenFindBar(const QString& text) override;

private:
    QWidget* owner_;
    std::function<void(const QString&)> openFind_;
};
