// CompareWindow, the "Debug compare" window listing the image bytes changed since the last
// compare.
#pragma once

#include <QDialog>
#include <QRect>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;

/// The "Debug compare" window: the image bytes that changed since the last compare, one line per
/// address, read-only above a bottom panel with a Close button. The caller shows it with exec().
class CompareWindow : public QDialog {
public:
    /// owner: the main window (the dialog's parent); globalRect: where the window goes, in screen
    /// coordinates (the tree panel's rectangle); lines: the text, one entry per line.
    CompareWindow(QWidget* owner, const QRect& globalRect, const QStringList& lines);

    QPlainTextEdit* TextArea() const { return text_; }
    QPushButton* CloseButton() const { return close_; }

private:
    QPlainTextEdit* text_;
    QPushButton* close_;
};
