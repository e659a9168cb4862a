// The import report in the window: File > Import CSV... with a CHIRP-format list opens the
// report window over the memory channels, its lines can be copied, Escape closes it; File >
// Export > CHIRP CSV... writes the list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "MainWindowFixture.h"
#include "core/AppController.h"
#include "data/ChirpCsv.h"
#include "ui/dialogs/ReportWindow.h"

namespace {

constexpr int kSettle = 5000;

class ReportWindowTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        NewWindowSettings();
        env_->destinationCode = 1;
        PlaceWindow();
        OpenMainWindow();
        ShowSheet(kMemoryChannelSheet);
    }

    // The item of the File menu, or of one of its sub-menus, with the caption path.
    QAction* FileItem(const QString& menu, const QString& caption) {
        QMenu* file = window_->menuBar()->actions().first()->menu();
        emit file->aboutToShow();
        for (QAction* item : file->actions()) {
            if (menu.isEmpty() && item->text().remove('&') == caption) {
                return item;
            }
            if (item->menu() != nullptr && item->text().remove('&') == menu) {
                for (QAction* sub : item->menu()->actions()) {
                    if (sub->text().remove('&') == caption) {
                        return sub;
                    }
                }
            }
        }
        ADD_FAILURE() << "no File > " << menu.toStdString() << " > " << caption.toStdString();
        return nullptr;
    }
};

TEST_F(ReportWindowTest, AChirpListsReportIsListedCopiedAndClosedWithEscape) {
    const QString path = dir_.filePath("LIST.csv");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Location,Name,Frequency,Mode\r\n7,Club,146.52,FM\r\n8,Air,121.5,AM\r\n");
    file.close();
    ui_.paths = {path};
    ui_.choices = {0};  // the cursor is on channel 0: to the Locations
    QAction* import = FileItem(QString(), "Import CSV...");
    ASSERT_NE(import, nullptr);
    import->trigger();

    ReportWindow* report = window_->Report();
    ASSERT_NE(report, nullptr);
    ASSERT_EVENTUALLY(report->isVisible(), kSettle);
    EXPECT_EQ(report->windowTitle(), "Import Report");
    EXPECT_EQ(report->Heading()->text(),
              "1 channel imported into the memory channels from LIST.csv; 1 line skipped or not "
              "placed.");
    ASSERT_EQ(report->List()->count(), 2);
    EXPECT_EQ(report->List()->item(1)->text(),
              "LIST.csv: line 3 (Location 8): skipped: 121.5000 MHz is outside "
              "136.0000-174.0000");
    EXPECT_EQ(report->focusWidget(), report->List()) << "the list takes the keyboard";

    // Ctrl+C copies the selected lines.
    report->List()->setCurrentRow(1);
    QTest::keyClick(report->List(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), report->List()->item(1)->text());

    QTest::keyClick(report->List(), Qt::Key_Escape);
    ASSERT_EVENTUALLY(window_->Report() == nullptr, kSettle);
}

TEST_F(ReportWindowTest, FileExportChirpCsvWritesTheMemoryChannels) {
    const QString path = dir_.filePath("out.csv");
    ui_.paths = {path};
    QAction* exportItem = FileItem("Export", "CHIRP CSV...");
    ASSERT_NE(exportItem, nullptr);
    EXPECT_TRUE(exportItem->isEnabled());
    exportItem->trigger();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray csv = file.readAll();
    EXPECT_TRUE(csv.startsWith(QByteArray(kChirpHeading) + "\r\n0,"));
}

}  // namespace
