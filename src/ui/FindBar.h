// FindBar, the strip under the sheet where Find takes the frequency or name to look for.
#pragma once

#include <QFrame>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

/// A text box with Find Next and Close: Enter (or F3, or Find Next) searches forward from the
/// sheet's cursor, Escape (or Close) hides the bar and gives the keyboard back to the sheet,
/// whose cursor stays on the cell found.
class FindBar : public QFrame {
    Q_OBJECT
public:
    /// find runs a search for the text; closed is called when the bar hides.
    FindBar(QWidget* parent, std::function<void(const QString&)> find,
            std::function<void()> closed);

    /// Shows the bar with text selected and the keyboard in its box.
    void Open(const QString& text);
    QLineEdit* Box() const { return box_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Find();
    void Close();

    std::function<void(const QString&)> find_;
    std::function<void()> closed_;
    QLineEdit* box_;
    QPushButton* next_;
    QPushButton* close_;
};
