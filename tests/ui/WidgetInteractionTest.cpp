// The widget side of the user interaction.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QMessageBox>
#include <memory>

#include "base/Fatal.h"
#include "ui/WidgetInteraction.h"

namespace {

TEST(FatalPaths, TheWidgetReporterDoesNotBlockWithoutADisplay) {
    EXPECT_EXIT(
        {
            WidgetInteraction ui;
            SetFatalReporter(&ui);
            FatalError("Out of EEPROM image address (GetByte).");
        },
        ::testing::ExitedWithCode(3),
        "tlr55-test-ui: Out of EEPROM image address \\(GetByte\\)\\.");
}

// A box with a short text is still wide enough for its title, the window's icon and the title
// bar's buttons; a long text makes it wider as before.
TEST(WidgetMessageBox, IsNeverNarrowerThanItsTitleBarNeeds) {
    const QString title = QStringLiteral("TL-R55");
    const std::unique_ptr<QMessageBox> shortBox(WidgetInteraction::MessageBox(
        nullptr, title, QStringLiteral("File error.\n\nIllegal data."),
        UserInteraction::Icon::Warning, UserInteraction::Buttons::Ok));
    shortBox->show();
    const QFontMetrics metrics(shortBox->font());
    EXPECT_GE(shortBox->width(), metrics.horizontalAdvance(title) + 8 * metrics.height());
    EXPECT_GE(shortBox->width(), 40 * metrics.averageCharWidth());

    const QString longLine(120, QLatin1Char('x'));
    const std::unique_ptr<QMessageBox> longBox(WidgetInteraction::MessageBox(
        nullptr, title, longLine, UserInteraction::Icon::Error, UserInteraction::Buttons::Ok));
    longBox->show();
    EXPECT_GT(longBox->width(), shortBox->width());
}

}  // namespace
