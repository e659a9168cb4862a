// The clone progress window over its owner.
#include <gtest/gtest.h>

#include <QWidget>

#include "ui/dialogs/CloneProgressWindow.h"

namespace {

TEST(CloneProgressWindow, ShowsTheBarOverTheDisabledOwner) {
    QWidget owner;
    owner.resize(400, 300);
    owner.show();
    CloneProgressWindow progress(&owner);
    progress.ShowProgress();
    ASSERT_NE(progress.Window(), nullptr);
    EXPECT_EQ(progress.Window()->windowTitle(), "Cloning");
    EXPECT_EQ(progress.Window()->size(), QSize(256 + 2 + 32, 16 + 2 + 32));
    EXPECT_FALSE(owner.isEnabled());
    progress.PaintProgress(5);
    EXPECT_EQ(progress.Lit(), 5);
    progress.HideProgress();
    EXPECT_EQ(progress.Window(), nullptr);

    // Closed by another path, the window is gone for the view as well.
    progress.ShowProgress();
    delete progress.Window();
    EXPECT_EQ(progress.Window(), nullptr);
    progress.PaintProgress(7);
    progress.HideProgress();
}

}  // namespace
