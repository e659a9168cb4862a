// Printing from the main window: the Print and Export PDF items follow the shown sheet, and
// Export PDF writes the shown sheet without a printer.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "RunEvents.h"
#include "ScriptedInteraction.h"
#include "TestSettings.h"
#include "base/EventBus.h"
#include "core/AppController.h"
#include "core/AppSettings.h"
#include "text/GtexDatabase.h"
#include "text/NameTable.h"
#include "ui/MainWindow.h"
#include "ui/NavigationTree.h"
#include "ui/ScriptMenu.h"

namespace {

constexpr char kChannelSheet[] = "[St_ColCut]GI_Sheet_MemoryCH,0,0";
constexpr char kTitlePage[] = "GI_Sheet_TopPage";

class PrintWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        EventBus::SetInstance(&bus_);
        env_ = TestSettings(dir_, QSize(1280, 1024));
        env_->currentDirectory = dir_.path();
        env_->destinationCode = 1;
        main_ = std::make_unique<AppController>(*env_, gtex_, help_, bus_, ui_);
        window_ = std::make_unique<MainWindow>(*main_, *env_);
        window_->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        window_.reset();
        main_.reset();
        EventBus::SetInstance(nullptr);
    }

    // Selects the tree node of a sheet and waits until the sheet is shown.
    void Show(const char* call) {
        QTreeWidgetItem* node = window_->Tree()->FindNodeByArgument(call);
        ASSERT_NE(node, nullptr) << call;
        window_->Tree()->Control()->setCurrentItem(node);
        ASSERT_EVENTUALLY_EQ(window_->SheetCall(), QByteArray(call), 5000);
    }

    bool PrintCurrentEnabled() {
        QTest::qWait(100);  // the menus refresh at the bus's next delivery
        return window_->Menu()->FindItemByLogic(CL_Menu_File_Print_Current)->isEnabled();
    }

    QAction* ExportItem(int n) {
        QMenu* file = window_->menuBar()->actions().first()->menu();
        for (QAction* item : file->actions()) {
            if (item->menu() != nullptr && item->text() == "Export PD&F") {
                emit file->aboutToShow();
                return item->menu()->actions().value(n);
            }
        }
        return nullptr;
    }

    QTemporaryDir dir_;
    GtexDatabase gtex_;
    GtexDatabase help_;
    EventBus bus_;
    ScriptedInteraction ui_;
    std::unique_ptr<AppSettings> env_;
    std::unique_ptr<AppController> main_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(PrintWindowTest, PrintCurrentFollowsTheShownSheet) {
    Show(kChannelSheet);
    EXPECT_TRUE(PrintCurrentEnabled());
    // With the grid's cursor on a cell, the menus ask with that cell as their context.
    window_->Grid()->setFocus();
    window_->Grid()->SetCurrent(3, 6);
    window_->menuBar()->actions().first()->menu()->aboutToShow();
    EXPECT_TRUE(PrintCurrentEnabled());
    ASSERT_NE(ExportItem(0), nullptr);
    EXPECT_TRUE(ExportItem(0)->isEnabled());
    Show(kTitlePage);
    EXPECT_FALSE(PrintCurrentEnabled()) << "the title page is not printable";
    EXPECT_FALSE(ExportItem(0)->isEnabled());
    EXPECT_TRUE(ExportItem(1)->isEnabled()) << "all sheets print from any sheet";
}

TEST_F(PrintWindowTest, ExportPdfOfTheShownSheet) {
    Show(kChannelSheet);
    const QString path = dir_.filePath("sheet.pdf");
    ui_.paths.push_back(path);
    ExportItem(0)->trigger();
    EXPECT_FALSE(window_->isEnabled()) << "disabled while printing";
    ASSERT_EVENTUALLY(!main_->PrintActive(), 5000);
    EXPECT_TRUE(window_->isEnabled());
    EXPECT_TRUE(QFileInfo::exists(path));
}

}  // namespace
