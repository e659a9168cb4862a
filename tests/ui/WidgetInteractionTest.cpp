// The widget side of the user interaction.
#include <gtest/gtest.h>

#include "base/Fatal.h"
#include "ui/WidgetInteraction.h"

namespace {

TEST(FatalPaths, TheWidgetReporterDoesNotBlockWithoutADisplay) {
    EXPECT_EXIT(
        {
            WidgetInteraction ui;
            SetFatalReporter(&ui);
            cmcFatal("Out of EEPROM image address (GetByte).");
        },
        ::testing::ExitedWithCode(3),
        "tlr55-test-ui: Out of EEPROM image address \\(GetByte\\)\\.");
}

}  // namespace
