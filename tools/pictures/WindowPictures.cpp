// The pictures of the main window, built as the application builds it: the controller with
// its text databases and event bus, settings kept in a temporary folder.

#include <QApplication>
#include <QDeadlineTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <memory>

#include "Pictures.h"
#include "base/EventBus.h"
#include "base/UserInteraction.h"
#include "core/AppController.h"
#include "core/AppSettings.h"
#include "data/ChannelRecord.h"
#include "data/CommonCodec.h"
#include "text/GtexDatabase.h"
#include "text/NameTable.h"
#include "text/ScriptCell.h"
#include "text/SheetModel.h"
#include "ui/MainWindow.h"
#include "ui/NavigationTree.h"
#include "ui/SheetGrid.h"
#include "ui/dialogs/BitSetPopup.h"

namespace {

constexpr char kChannelSheet[] = "[St_ColCut]GI_Sheet_MemoryCH,0,0";
constexpr char kCommonSheet[] = "[St_Common]GI_Sheet_Common,0";
// Long enough for the tree's selection delay and a few runs of the periodic task.
constexpr int kSheetWaitMs = 5000;

// Nobody is there to answer: every question is refused, every file dialog cancelled.
class NobodyAsked : public UserInteraction {
public:
    Answer Message(const QString&, const QString&, Icon, Buttons) override {
        return Answer::Cancel;
    }
};

// Runs the application's events until done() holds or limitMs passed; windows closed with
// deleteLater() go meanwhile, as in the application's own loop.
bool RunEventsUntil(const std::function<bool()>& done, int limitMs) {
    const QDeadlineTimer deadline(limitMs);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

// The controller and its shown main window for a transceiver that configure describes. The
// settings are those of a first start on a 1280 × 1024 screen with the window at (10, 10).
class ShownWindow {
public:
    explicit ShownWindow(const std::function<void(AppSettings&)>& configure) {
        EventBus::SetInstance(&bus_);
        settings_ = std::make_unique<AppSettings>(
            QStringList{QStringLiteral("tlr55")}, QSize(1280, 1024),
            SettingsLocation{dir_.filePath("s.ini"), dir_.filePath("s.lock")});
        settings_->currentDirectory = dir_.path();
        settings_->left = 10;
        settings_->top = 10;
        configure(*settings_);
        controller_ = std::make_unique<AppController>(*settings_, gtex_, help_, bus_, ui_);
        window_ = std::make_unique<MainWindow>(*controller_, *settings_);
        window_->show();
        QApplication::processEvents();
    }
    ~ShownWindow() {
        window_.reset();
        controller_.reset();
        EventBus::SetInstance(nullptr);
    }
    ShownWindow(const ShownWindow&) = delete;
    ShownWindow& operator=(const ShownWindow&) = delete;

    AppController& Controller() { return *controller_; }
    MainWindow& Window() { return *window_; }

    // Selects the tree node of callString and waits for its sheet; fatal when it never comes.
    void Select(const char* callString) {
        QTreeWidgetItem* node = window_->Tree()->FindNodeByArgument(callString);
        Require(node != nullptr, callString);
        window_->Tree()->Control()->setCurrentItem(node);
        Require(RunEventsUntil([&] { return window_->SheetCall() == callString; }, kSheetWaitMs),
                callString);
    }
    // Puts the cursor on the first selectable cell of logic (and index, when one is given).
    void GoTo(int32_t logic, int32_t index = -1) {
        const SheetModel& sheet = *window_->Sheet();
        for (int32_t row = 0; row < sheet.RowCount(); ++row) {
            for (int32_t column = 0; column < sheet.ColCount(); ++column) {
                const ScriptCell& cell = sheet.CellAt(column, row);
                if (cell.cellLogic == logic && (index < 0 || cell.index == index) &&
                    cell.IsSelectable()) {
                    window_->Grid()->SetCurrent(column, row);
                    return;
                }
            }
        }
        Require(false, "a cell of the wanted column");
    }

private:
    static void Require(bool holds, const char* what) {
        if (!holds) {
            qFatal("tlr55-pictures: the window did not show %s", what);
        }
    }

    QTemporaryDir dir_;
    GtexDatabase gtex_;
    GtexDatabase help_;
    EventBus bus_;
    NobodyAsked ui_;
    std::unique_ptr<AppSettings> settings_;
    std::unique_ptr<AppController> controller_;
    std::unique_ptr<MainWindow> window_;
};

// A few channels a user might keep: simplex, repeaters with tone, tone squelch and DTCS.
struct Channel {
    int index;
    uint32_t frequency;
    uint8_t duplex;
    uint32_t offset;
    uint8_t toneMode;
    uint8_t toneIndex;
    const char* name;  // five characters
};
constexpr Channel kChannels[] = {
    {0, 145000000, 0, 0, 0, 0, "CALL "},       {1, 145500000, 0, 0, 0, 0, "S20  "},
    {2, 145600000, 1, 600000, 1, 12, "RPT1 "}, {3, 145675000, 1, 600000, 1, 8, "RPT2 "},
    {4, 144800000, 0, 0, 0, 0, "APRS "},       {5, 146520000, 0, 0, 2, 18, "SIMP "},
    {6, 145237500, 1, 600000, 3, 0, "LINK "},
};

}  // namespace

QImage MainWindowPicture() {
    ShownWindow shown([](AppSettings& s) {
        s.destinationCode = 1;
        s.optionCode = 0;
        s.digital = false;
        s.splitterV = 180;
        s.modelIndex = 0;
        s.width = 1000;
        s.height = 700;
    });
    EepromImage& image = shown.Controller().WorkingImage;
    for (const Channel& c : kChannels) {
        ChannelRecord r;
        DecodeRecord(image, r, ChannelKindForModel(0), c.index);
        r.inUse = 1;
        r.rxFrequency = c.frequency;
        r.rxStep625 = c.frequency % 5000 != 0;
        r.duplex = c.duplex;
        r.offset = c.offset;
        r.toneMode = c.toneMode;
        r.toneIndex = c.toneIndex;
        r.txInhibit = 1;  // transmit allowed
        r.tsqlIndex = c.toneIndex;
        std::copy_n(c.name, 5, r.name.begin());
        EncodeRecord(image, r);
    }
    shown.Window().resize(1100, 560);
    shown.Select(kChannelSheet);
    shown.GoTo(CL_Mch_Freq, 3);
    QApplication::processEvents();
    return shown.Window().grab().toImage();
}

QImage CommonSheetPicture() {
    ShownWindow shown([](AppSettings& s) {
        s.comPort = 21;
        s.destinationCode = 17;
        s.optionCode = 3;  // the digital unit: the sheet has its Digital and GPS groups
        s.digital = true;
        s.width = 900;
        s.height = 700;
    });
    MainWindow& window = shown.Window();
    window.resize(760, 620);
    // Banks A, C and E linked, Bank Link on.
    EepromImage& image = shown.Controller().WorkingImage;
    for (int bank = 0; bank < kBankCount; ++bank) {
        image.SetByte(kCommonBankLinked + bank, bank == 0 || bank == 2 || bank == 4);
    }
    image.SetByte(kCommonBankLink, 1);
    shown.Select(kCommonSheet);
    shown.GoTo(CL_Common_Bank_AJ);
    window.activateWindow();
    SheetGrid& grid = *window.Grid();
    grid.setFocus();
    // Enter opens the editor, as it does for a user: a key from the keyboard, which the
    // window's shortcuts do not see first as they would a key sent by the program.
    QTest::keyClick(&grid, Qt::Key_Return);
    BitSetPopup* editor = grid.BitSet();
    if (editor == nullptr) {
        qFatal("tlr55-pictures: Enter on Link Banks opened no editor");
    }
    QApplication::processEvents();

    QPixmap shot = window.grab();
    {
        // The editor is a popup window of its own: painted where it stands over the window.
        QPainter painter(&shot);
        painter.drawPixmap(editor->mapToGlobal(QPoint(0, 0)) - window.mapToGlobal(QPoint(0, 0)),
                           editor->grab());
    }
    editor->Cancel();
    return shot.toImage();
}
