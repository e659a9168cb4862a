/*
 * Implements the grid's in-place editor as a frameless, one-line QPlainTextEdit that the grid
 * places over a cell with Open. LimitLength runs on each text change and again from SetEntryRules.
 * It trims the text to limit_ and upper-cases it, keeping the caret in place. keyPressEvent turns
 * the keys that end an edit into Finished. event keeps Insert and Ctrl+Up/Down from being taken as
 * shortcuts. focusOutEvent reports FocusLost unless the editor is hidden or a popup took the
 * focus.
 */
#include "ui/CellEditor.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTextCursor>
#include <algorithm>

CellEditor::CellEditor(QWidget* parent) : QPlainTextEdit(parent) {
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    document()->setDocumentMargin(0);
    // Typed and pasted text both pass through LimitLength, so the box never holds more than the
    // cell stores.
    connect(this, &QPlainTextEdit::textChanged, this, &CellEditor::LimitLength);
}

void CellEditor::SetEntryRules(int limit, bool upperCase) {
    // A limit of 0 or below means kMaxLength, and a larger one is clamped: 2000 gives 1024.
    limit_ = limit > 0 ? std::min(limit, kMaxLength) : kMaxLength;
    upperCase_ = upperCase;
    LimitLength();
}

void CellEditor::Open(const QRect& cell, const QFont& font, int lineHeight, int verticalAlignment,
                      const QString& text, int selStart, int selLength) {
    setFont(font);
    // The editor is the larger of lineHeight and the font's line height, but never taller than the
    // cell. For example, a cell 18 high with lineHeight 14 and a font height of 16 gives 16, and
    // centring puts y at top + 1.
    const int height = std::min(cell.height(), std::max(lineHeight, QFontMetrics(font).height()));
    int y = cell.top();
    if (verticalAlignment == 1) {
        y = cell.top() + (cell.height() - height) / 2;
    } else if (verticalAlignment == 2) {
        // QRect::bottom() is top + height - 1, so the + 1 lines the editor's last pixel row up
        // with the cell's.
        y = cell.bottom() + 1 - height;
    }
    setGeometry(cell.left(), y, cell.width(), height);
    {
        // With signals blocked, neither LimitLength nor any textChanged listener sees the opening
        // text.
        QSignalBlocker block(this);
        setPlainText(text);
    }
    // Undo cannot step back into the text of an earlier cell's edit.
    document()->clearUndoRedoStacks();
    QTextCursor cursor = textCursor();
    const int length = toPlainText().size();
    // Both ends are clamped to the text. For example, selStart -1 with selLength 3 on five
    // characters selects 0 to 2.
    cursor.setPosition(std::clamp(selStart, 0, length));
    cursor.setPosition(std::clamp(selStart + selLength, 0, length), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    show();
    setFocus(Qt::OtherFocusReason);
}

void CellEditor::LimitLength() {
    const QString text = toPlainText();
    QString kept = text.left(limit_);
    if (upperCase_) {
        kept = kept.toUpper();
    }
    if (kept != text) {
        // What the cell would not store never shows: the caret stays where it was.
        const int position = std::min(textCursor().position(), static_cast<int>(kept.size()));
        // The blocker keeps this setPlainText from re-entering LimitLength through textChanged.
        QSignalBlocker block(this);
        setPlainText(kept);
        QTextCursor cursor = textCursor();
        cursor.setPosition(position);
        setTextCursor(cursor);
    }
}

void CellEditor::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Escape:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // The editor neither moves nor hides itself here; the receiver decides from the key
            // whether to commit or cancel.
            emit Finished(event->key());
            return;
        default:
            QPlainTextEdit::keyPressEvent(event);
    }
}

bool CellEditor::event(QEvent* event) {
    // Insert and Ctrl+Up/Down are keys of the sheet's popup; while typing they stay here.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The keypad modifier is masked out, so the keypad's Insert and arrows count like the main
        // keys.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool insert = key->key() == Qt::Key_Insert && modifiers == Qt::NoModifier;
        const bool carry = (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) &&
                           modifiers == Qt::ControlModifier;
        if (insert || carry) {
            // An accepted ShortcutOverride delivers the key as an ordinary key press to this
            // widget. Since keyPressEvent checks only the key, Ctrl+Up/Down then emit Finished
            // just like plain Up and Down.
            event->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void CellEditor::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    // A hidden editor, whose edit has already ended, stays silent, and so does a focus change
    // caused by a popup.
    if (isVisible() && event->reason() != Qt::PopupFocusReason) {
        emit FocusLost();
    }
}
