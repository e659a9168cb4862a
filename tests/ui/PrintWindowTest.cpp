// Printing from the main window: the Print and Export PDF items follow the shown sheet, and
// Export PDF writes the shown sheet without a printer.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTreeWidget>

#include "MainWindowFixture.h"
#include "RunEvents.h"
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

class PrintWindowTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        NewWindowSettings();
        env_->destinationCode = 1;
        OpenMainWindow();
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
};

TEST_F(PrintWindowTest, PrintCurrentFollowsTheShownSheet) {
    ShowSheet(kChannelSheet);
    EXPECT_TRUE(PrintCurrentEnabled());
    // With the grid's cursor on a cell, the menus ask with that cell as their context.
    window_->Grid()->setFocus();
    window_->Grid()->SetCurrent(3, 6);
    window_->menuBar()->actions().first()->menu()->aboutToShow();
    EXPECT_TRUE(PrintCurrentEnabled());
    ASSERT_NE(ExportItem(0), nullptr);
    EXPECT_TRUE(ExportItem(0)->isEnabled());
    ShowSheet(kTitlePage);
    EXPECT_FALSE(PrintCurrentEnabled()) << "the title page is not printable";
    EXPECT_FALSE(ExportItem(0)->isEnabled());
    EXPECT_TRUE(ExportItem(1)->isEnabled()) << "all sheets print from any sheet";
}

TEST_F(PrintWindowTest, ExportPdfOfTheShownSheet) {
    ShowSheet(kChannelSheet);
    const QString path = dir_.filePath("sheet.pdf");
    ui_.paths.push_back(path);
    ExportItem(0)->trigger();
    EXPECT_FALSE(window_->isEnabled()) << "disabled while printing";
    ASSERT_EVENTUALLY(!main_->PrintActive(), 5000);
    EXPECT_TRUE(window_->isEnabled());
    EXPECT_TRUE(QFileInfo::exists(path));
}

}  // namespace
