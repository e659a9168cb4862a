// CellEditor, the grid's in-place editor: a borderless text box over the edited cell that holds
// only what the cell will store and reports the keys that end editing.
#pragma once

#include <QPlainTextEdit>

/// Enter, Up, Down, Page Up, Page Down and Escape end the edit (Finished), and so does the focus
/// going elsewhere (FocusLost); Insert and Ctrl+Up/Down stay with the text while typing.
class CellEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 1024;
    explicit CellEditor(QWidget* parent);
    /// At most limit characters (0: kMaxLength), letters shown in upper case when upperCase:
    /// the editor holds only what the cell will store. Applies to the text already there too.
    void SetEntryRules(int limit, bool upperCase);
    /// Shows the editor over the cell's rectangle with text, the characters from selStart to
    /// selStart + selLength selected, and takes the keyboard. The editor is one line high (at
    /// least lineHeight), placed in the cell as verticalAlignment says (0 top, 1 centre,
    /// 2 bottom).
    void Open(const QRect& cell, const QFont& font, int lineHeight, int verticalAlignment,
              const QString& text, int selStart, int selLength);

signals:
    /// Enter, Up or Down (commit), Escape (cancel), Page Up/Down (commit, then the grid).
    void Finished(int key);
    void FocusLost();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void LimitLength();

    int limit_ = kMaxLength;
    bool upperCase_ = false;
};
