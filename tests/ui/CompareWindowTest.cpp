// The debug compare window: where it goes, what it shows, and every way of closing it while it
// runs modally.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <functional>

#include "ui/dialogs/CompareWindow.h"

namespace {

// Two lines for the window's text; the first test expects them joined by one newline and kept as
// exactly two text blocks.
const QStringList kLines = {QStringLiteral("0010 : 00 -> 5A"), QStringLiteral("1A2B : 00 -> 07")};
// The rectangle the window receives as the tree's place; the window's geometry must equal it
// exactly.
const QRect kTreeRect(40, 60, 220, 400);

// Checks only what construction sets up, without showing the window: parent, title, no minimize or
// maximize hint, geometry, the read-only text, and Close as the default button that holds focus.
TEST(CompareWindow, ShowsTheLinesReadOnlyWhereTheTreeIs) {
    QWidget owner;
    CompareWindow window(&owner, kTreeRect, kLines);
    EXPECT_EQ(window.parentWidget(), &owner);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Debug compare"));
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(window.geometry(), kTreeRect);

    QPlainTextEdit* text = window.TextArea();
    EXPECT_EQ(text->toPlainText(), kLines.join('\n'));
    // A count of 2 means each line became one block, with no extra empty block after the last.
    EXPECT_EQ(text->document()->blockCount(), 2);
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    QPushButton* close = window.CloseButton();
    EXPECT_EQ(close->text(), QStringLiteral("Close"));
    EXPECT_TRUE(close->isDefault());
    // focusWidget already reports Close before the window is opened, so the window sets its focus
    // at construction.
    EXPECT_EQ(window.focusWidget(), close);
}

TEST(CompareWindow, TheTextFillsAllButTheBottomPanelWithCloseAtItsLeft) {
    QWidget owner;
    CompareWindow window(&owner, kTreeRect, kLines);
    // The window is opened so that its layout is applied before any geometry is read.
    window.open();
    const QRect text = window.TextArea()->geometry();
    const QRect close = window.CloseButton()->geometry();
    // The button's own geometry is relative to the bottom panel, so mapTo gives its position in
    // window coordinates for comparison with the text area.
    const QPoint closeInWindow = window.CloseButton()->mapTo(&window, QPoint(0, 0));
    EXPECT_EQ(text.topLeft(), QPoint(0, 0));
    EXPECT_EQ(text.width(), window.width());
    // QRect::bottom is top + height - 1, so bottom() + 1 is the first row below the text; the
    // panel starts there at x 0.
    EXPECT_EQ(closeInWindow, QPoint(0, text.bottom() + 1)) << "the panel starts below the text";
    // The button's bottom reaches the window's bottom, so the panel is exactly as tall as the
    // button.
    EXPECT_EQ(closeInWindow.y() + close.height(), window.height()) << "as high as the panel";
    window.close();
}

// exec() blocks in its own event loop, so each action is queued on a zero-delay timer and runs
// inside that loop while the window is modal and shown.
TEST(CompareWindow, EscapeEnterAndTheButtonEachCloseTheModalWindow) {
    struct Case {
        const char* what;
        std::function<void(CompareWindow&)> act;
    };
    const Case cases[] = {
        {"Escape", [](CompareWindow& w) { QTest::keyClick(w.focusWidget(), Qt::Key_Escape); }},
        {"Enter in the text area presses the default button",
         [](CompareWindow& w) { QTest::keyClick(w.TextArea(), Qt::Key_Return); }},
        {"a click on Close",
         [](CompareWindow& w) { QTest::mouseClick(w.CloseButton(), Qt::LeftButton); }},
    };
    // Any code other than Rejected; if an action leaves the window open, done(kStillOpen) ends
    // exec with it and the Rejected expectation fails.
    constexpr int kStillOpen = 99;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh owner and window for each case, so one case's closing cannot affect the next.
        QWidget owner;
        CompareWindow window(&owner, kTreeRect, kLines);
        bool modal = false;
        // The window is the timer's context object, so the functor is dropped if the window is
        // destroyed first.
        QTimer::singleShot(0, &window, [&] {
            // Recorded inside the nested loop, the only moment the window is really shown modally,
            // and checked once exec returns.
            modal = window.isModal() && window.isVisible();
            EXPECT_EQ(window.focusWidget(), window.CloseButton());
            c.act(window);
            // Events are delivered synchronously: a window still open here stays open, so end it
            // rather than hang the test.
            if (window.isVisible()) {
                window.done(kStillOpen);
            }
        });
        // All three ways must end in Rejected, including Enter and the Close button.
        EXPECT_EQ(window.exec(), QDialog::Rejected);
        EXPECT_TRUE(modal);
    }
}

}  // namespace
