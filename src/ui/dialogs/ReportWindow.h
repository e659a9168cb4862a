// ReportWindow, a window that lists what an operation has to report (the lines an import
// skipped or could not carry), read-only, under a heading.
#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

/// A window beside the main window with one line per item of a report. The list takes the
/// keyboard; Ctrl+C copies the selected lines (Copy All every line) for a mail or a note, and
/// Escape or Close closes the window. It does not block the main window.
class ReportWindow : public QDialog {
    Q_OBJECT
public:
    explicit ReportWindow(QWidget* owner);

    /// Shows a report: the window's title, the heading above the list and its lines.
    void SetReport(const QString& title, const QString& heading, const QStringList& lines);

    QListWidget* List() const { return list_; }
    QLabel* Heading() const { return heading_; }

private:
    void CopyLines(bool all);

    QLabel* heading_;
    QListWidget* list_;
    QPushButton* copyAll_;
    QPushButton* close_;
};
