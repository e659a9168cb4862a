// MainWindowFixture, the fixture of the GUI's tests: the real main window on a controller of
// ControllerParts, with the fixture's bus as the application's bus.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QSize>
#include <QStringList>
#include <QTreeWidget>
#include <memory>

#include "ControllerFixture.h"
#include "RunEvents.h"
#include "base/EventBus.h"
#include "ui/MainWindow.h"
#include "ui/NavigationTree.h"

/// The main window of a controller on settings kept in a temporary folder. A test makes the
/// settings with NewWindowSettings(), changes what its case needs, then opens the window with
/// OpenMainWindow().
class MainWindowFixture : public ::testing::Test, protected ControllerParts {
protected:
    void SetUp() override { EventBus::SetInstance(&bus_); }
    void TearDown() override {
        window_.reset();
        main_.reset();
        EventBus::SetInstance(nullptr);
    }

    /// Fresh settings for a 1280 x 1024 screen, documents in the temporary folder.
    AppSettings& NewWindowSettings(const QStringList& arguments = {"tlr55"}) {
        return NewSettingsInFolder(QSize(1280, 1024), arguments);
    }
    /// The window's stored place: at (10, 10), width wide and 700 high.
    void PlaceWindow(int width = 1000) {
        env_->left = 10;
        env_->top = 10;
        env_->width = width;
        env_->height = 700;
    }

    /// A controller on env_ as the test has set it and its main window, shown, with the events
    /// of the showing run. A window and controller open before are replaced (new before old).
    void OpenMainWindow() {
        NewController();
        window_ = std::make_unique<MainWindow>(*main_, *env_);
        window_->show();
        QApplication::processEvents();
    }

    NavigationTree& Tree() { return *window_->Tree(); }

    /// Selects the tree node of the sheet callString and waits until the sheet is shown.
    void ShowSheet(const char* callString, int limitMs = 5000) {
        QTreeWidgetItem* node = Tree().FindNodeByArgument(callString);
        ASSERT_NE(node, nullptr) << callString;
        Tree().Control()->setCurrentItem(node);
        ASSERT_EVENTUALLY_EQ(window_->SheetCall(), QByteArray(callString), limitMs);
    }

    std::unique_ptr<MainWindow> window_;
};
