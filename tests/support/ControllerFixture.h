// The fixtures of the controller's tests: ControllerParts, a controller on settings kept in a
// temporary folder, and ControllerFixture, the same attached to a main window that only records.
#pragma once

#include <gtest/gtest.h>

#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>

#include "FakeWindow.h"
#include "MessageLog.h"
#include "RunEvents.h"
#include "ScriptedInteraction.h"
#include "TestSettings.h"
#include "base/EventBus.h"
#include "core/AppController.h"
#include "core/AppSettings.h"
#include "data/CellDispatcher.h"
#include "data/CellRequest.h"
#include "text/GtexDatabase.h"
#include "text/NameTable.h"
#include "text/ScriptCell.h"

/// What a controller under test is made of: settings in a temporary folder, its own text
/// tables, event bus, scripted questions and a log of the bus's messages. A test makes the
/// settings with NewSettings(), changes what its case needs, then builds the controller with
/// NewController().
class ControllerParts {
protected:
    /// Fresh settings of the temporary folder, for a screen of screen size and a program started
    /// with arguments. Former settings are destroyed (and so written) only after these were read.
    AppSettings& NewSettings(QSize screen = QSize(1024, 768),
                             const QStringList& arguments = {"tlr55"}) {
        env_ = TestSettings(dir_, screen, arguments);
        return *env_;
    }

    /// The same, with the temporary folder as the documents' current directory.
    AppSettings& NewSettingsInFolder(QSize screen = QSize(1024, 768),
                                     const QStringList& arguments = {"tlr55"}) {
        NewSettings(screen, arguments).currentDirectory = dir_.path();
        return *env_;
    }

    /// The controller on env_ as the test has set it.
    AppController& NewController() {
        main_ = std::make_unique<AppController>(*env_, gtex_, help_, bus_, ui_);
        return *main_;
    }

    /// log_ hears the bus from now on; registering again changes nothing.
    void LogMessages() { bus_.Register(&MessageLog::Callback, &log_); }
    /// log_ hears nothing more (nothing happens when it was not listening).
    void StopLogging() { bus_.Unregister(&MessageLog::Callback, &log_); }

    /// Runs a command's cell logic through the controller's dispatcher as its menu item does:
    /// kKeyEnter carries the command out, kKeyNone only asks for the item's state (itemState).
    /// notify is handed on to CellDispatcher::Dispatch.
    CellRequest MenuCommand(int32_t logic, int32_t index = 0, int key = kKeyEnter,
                            bool notify = false) {
        commandCell_.category = CT_Func;
        commandCell_.cellLogic = logic;
        commandCell_.index = index;
        CellRequest request;
        request.cell = &commandCell_;
        request.key = key;
        main_->Dispatcher().Dispatch(request, notify);
        return request;
    }

    /// Enters text into the cell (logic, index) of a conversion sheet as the grid's editor
    /// does when the user types it and presses Enter.
    void EnterCellText(int32_t logic, int32_t index, const QByteArray& text) {
        ScriptCell cell;
        cell.category = CT_Conv;
        cell.cellLogic = logic;
        cell.index = index;
        CellRequest request;
        request.cell = &cell;
        request.editText = text;
        request.commit = kCommitEntry;
        main_->Dispatcher().Dispatch(request, false);
    }

    /// Starts a clone command and runs the events until it has ended; a command that is still
    /// running after limitMs fails the test.
    void RunCloneCommand(void (AppController::*command)(), int limitMs = 30000) {
        (main_.get()->*command)();
        RunEventsUntil([&] { return !main_->CloneCommandRunning(); }, limitMs);
        ASSERT_FALSE(main_->CloneCommandRunning()) << "the command did not end";
    }

    QTemporaryDir dir_;
    std::unique_ptr<AppSettings> env_;  // written into dir_ when it goes
    GtexDatabase gtex_;
    GtexDatabase help_;
    EventBus bus_;
    ScriptedInteraction ui_;
    std::unique_ptr<AppController> main_;  // goes before all it was built on
    MessageLog log_;

private:
    ScriptCell commandCell_;  ///< the cell of MenuCommand()'s requests, kept for what they return
};

/// A controller without widgets, attached to window_ of type Window (a main window view that
/// records what it is told). A derived fixture's SetUp() makes the settings and calls
/// StartController(); TearDown() stops the logging and the periodic task.
template <typename Window = FakeWindow>
class ControllerFixture : public ::testing::Test, protected ControllerParts {
protected:
    // The controller goes before the window it is attached to.
    ~ControllerFixture() override { main_.reset(); }

    void TearDown() override {
        StopLogging();
        if (main_ != nullptr) {
            main_->StopPeriodicTask();
        }
    }

    /// The controller on env_ as the test has set it, attached to window_.
    AppController& StartController() {
        NewController().AttachWindow(&window_);
        return *main_;
    }

    Window window_;
};
