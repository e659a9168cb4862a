/*
 * Builds the "Initial Setup" dialog at fixed pixel positions. It holds the instructions, a drawn
 * picture, four COM radio buttons plus "More..." with a number edit, and, optionally, a
 * serial-port chooser. The chooser pushes OK and Cancel down. Checking a button or typing in the
 * edit goes through PortShownChanged, which asks ShownPort for the number and updates the chooser.
 * OK builds a PortChoice and hands it to the InitialSetup object, which decides what happens next.
 * Every way of finishing the dialog calls its Closed. A close is refused while the dialog is
 * disabled.
 */
#include "ui/dialogs/InitialSetupDialog.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTreeWidget>
#include <QtMath>
#include <algorithm>

#include "comm/ComPortDevices.h"
#include "core/AppController.h"
#include "core/AppSettings.h"
#include "text/GtexDatabase.h"
#include "ui/dialogs/SerialPortChooser.h"

namespace {

// The layout in pixels at 96 dots per inch.
constexpr QRect kOuterPanel(8, 8, 553, 265);
constexpr QRect kTextPanel(16, 16, 433, 233);   // in the outer panel
constexpr QRect kInstructions(8, 8, 417, 217);  // in the text panel
constexpr QPoint kPictureFrame(463, 16);        // in the outer panel
constexpr QSize kPicture(77, 43);
constexpr int kButtonX = 456;  // the radio buttons and the edit, in the outer panel
constexpr int kFirstButtonY = 124;
constexpr QSize kButton(70, 17);
constexpr QRect kPortEdit(474, 209, 63, 23);
constexpr QRect kOk(400, 280, 75, 25);
constexpr QRect kCancel(488, 280, 75, 25);
// A pixel size, so the text matches the fixed pixel layout on any screen.
constexpr int kFontPixels = 12;
// The serial-port list, where there is one, goes between the panel and the buttons.
constexpr int kChooserHeight = 190;
// The gap is used both above the chooser and again below it.
constexpr int kChooserGap = 8;

// Joined with newlines by InstructionText; trailing spaces are kept as written.
const char* const kInstructionLines[] = {
    "Thank you for purchasing the Arvi TL-R55 cloning software.",
    "The TL-R55 is designed for programming the Arvi RT-A20/B20 ",
    "VHF/UHF Transceivers  with a PC.",
    "",
    "(1) Before using this software, be sure to connect the transceiver ",
    "and the PC with the optional cloning cable, ",
    "KC-100U (USB type cable) or KC-100 (RS-232C type cable).",
    "",
    "(2) Select the desired COM port, and click [OK] to open ",
    "the cloning menu. ",
    "When using the KC-100U for cloning, the USB driver installation is ",
    "necessary. ",
    "The USB driver is supplied with the KC-100U.",
    "",
    "If an RT-A20/B20 is not on hand, click [Cancel] to skip the port setting. ",
    "This program can edit data without the transceiver, but until cloned to ",
    "the transceiver, the actual programmed operations cannot be ",
    "performed.",
};

// A handheld transceiver joined by the cloning cable to a computer, drawn at the screens' device
// pixel ratio so that it stays sharp on a scaled screen.
QPixmap SetupPicture() {
    // The ratio is at least 1, and the pixmap is rounded up to whole device pixels. For example, a
    // ratio of 1.5 gives 116×65 for 77×43.
    const qreal ratio = std::max<qreal>(1, qGuiApp->devicePixelRatio());
    QPixmap picture(qCeil(kPicture.width() * ratio), qCeil(kPicture.height() * ratio));
    // With the ratio set, the drawing below uses logical 77×43 coordinates.
    picture.setDevicePixelRatio(ratio);
    picture.fill(QColor(0xF4, 0xF4, 0xF0));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // The transceiver: body, antenna, display and keys.
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1));
    p.setBrush(QColor(0x30, 0x34, 0x38));
    // Half-pixel coordinates put the 1-pixel outlines on pixel centres.
    p.drawRoundedRect(QRectF(7.5, 12.5, 14, 27), 2, 2);
    p.drawRect(QRectF(10.5, 2.5, 2, 10));
    p.setBrush(QColor(0x9C, 0xC8, 0x9C));
    p.drawRect(QRectF(9.5, 15.5, 10, 6));
    p.setBrush(QColor(0xB0, 0xB0, 0xB0));
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // A 3×3 grid of keys, 3.5 pixels apart.
            p.drawRect(QRectF(9.5 + col * 3.5, 24.5 + row * 4, 2, 2));
        }
    }
    // The computer: screen and stand.
    p.setBrush(QColor(0xD8, 0xD8, 0xD8));
    p.drawRect(QRectF(45.5, 8.5, 27, 20));
    p.setBrush(QColor(0x3A, 0x6E, 0xA5));
    p.drawRect(QRectF(48.5, 11.5, 21, 14));
    p.setBrush(QColor(0xD8, 0xD8, 0xD8));
    p.drawRect(QRectF(55.5, 28.5, 7, 4));
    p.drawRect(QRectF(50.5, 32.5, 17, 3));
    // The cable.
    QPainterPath cable(QPointF(21.5, 20));
    // The cable runs from the transceiver's right edge (7.5 + 14 = 21.5) to the computer's left
    // edge at 45.5.
    cable.cubicTo(QPointF(34, 20), QPointF(28, 38), QPointF(45.5, 34));
    // No brush, so the curve is stroked but not filled.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x10, 0x10, 0x10), 1.5));
    p.drawPath(cable);
    return picture;
}

}  // namespace

// The same rule as the COM Port dialog's chooser.
bool InitialSetupDialog::DefaultChooser() {
    return !ComPortDevices::ComNamesAreDevices();
}

QString InitialSetupDialog::InstructionText() {
    QStringList lines;
    for (const char* line : kInstructionLines) {
        lines << QString::fromLatin1(line);
    }
    return lines.join(QLatin1Char('\n'));
}

InitialSetupDialog::InitialSetupDialog(AppController& controller, QWidget* parent, bool withChooser)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Initial Setup"));
    setObjectName(QStringLiteral("TForm2"));
    // Not modal; closeEvent below still controls closing.
    setModal(false);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(kFontPixels);
    setFont(font);

    outerPanel_ = new QFrame(this);
    outerPanel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    outerPanel_->setLineWidth(2);
    outerPanel_->setGeometry(kOuterPanel);

    textPanel_ = new QFrame(outerPanel_);
    textPanel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    textPanel_->setLineWidth(1);
    textPanel_->setGeometry(kTextPanel);

    instructions_ = new QPlainTextEdit(textPanel_);
    instructions_->setGeometry(kInstructions);
    instructions_->setReadOnly(true);
    instructions_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    instructions_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    instructions_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    instructions_->setPlainText(InstructionText());
    instructions_->setAccessibleName(QStringLiteral("Instructions"));

    picture_ = new QLabel(outerPanel_);
    picture_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    picture_->setLineWidth(1);
    picture_->setPixmap(SetupPicture());
    picture_->setAccessibleName(QStringLiteral("Transceiver and computer joined by the cable"));
    // The frame is added on every side, so the pixmap area stays exactly kPicture.
    const int frame = picture_->frameWidth();
    picture_->setGeometry(QRect(kPictureFrame, kPicture + QSize(2 * frame, 2 * frame)));

    auto* group = new QButtonGroup(this);
    // Group ids 1 to 5; ids 1 to 4 equal the COM numbers, and id 5 is "More...".
    for (int i = 0; i < 5; ++i) {
        buttons_[i] = new QRadioButton(
            i < 4 ? QStringLiteral("COM %1").arg(i + 1) : QStringLiteral("More..."), outerPanel_);
        buttons_[i]->setGeometry(
            QRect(QPoint(kButtonX, kFirstButtonY + i * kButton.height()), kButton));
        group->addButton(buttons_[i], i + 1);
    }
    // A starting check only; the stored port below replaces it.
    buttons_[0]->setChecked(true);
    portEdit_ = new QLineEdit(outerPanel_);
    portEdit_->setGeometry(kPortEdit);
    // A screen reader has no label beside the edit to read: it belongs to "More...".
    portEdit_->setAccessibleName(QStringLiteral("COM port number (More...)"));

    // With the chooser, OK and Cancel move down by 190 + 8 = 198 pixels, for example OK from y 280
    // to 478.
    const int shift = withChooser ? kChooserHeight + kChooserGap : 0;
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setGeometry(kOk.translated(0, shift));
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setGeometry(kCancel.translated(0, shift));
    cancel_->setAutoDefault(false);
    if (withChooser) {
        chooser_ = new SerialPortChooser(this);
        // The chooser starts one gap below the outer panel, at 8 + 265 + 8 = 281, and is as wide
        // as the panel.
        chooser_->setGeometry(kOuterPanel.left(), kOuterPanel.bottom() + 1 + kChooserGap,
                              kOuterPanel.width(), kChooserHeight);
    }

    // The tab order is OK, Cancel, the instructions, the five radio buttons, the edit, then the
    // chooser's list and its refresh button.
    QWidget::setTabOrder(ok_, cancel_);
    QWidget::setTabOrder(cancel_, instructions_);
    QWidget* previous = instructions_;
    for (QRadioButton* button : buttons_) {
        QWidget::setTabOrder(previous, button);
        previous = button;
    }
    QWidget::setTabOrder(previous, portEdit_);
    if (chooser_ != nullptr) {
        QWidget::setTabOrder(portEdit_, chooser_->List());
        QWidget::setTabOrder(chooser_->List(), chooser_->RefreshButton());
    }

    // The stored port selects its button, or "More..." with the number in the edit; any
    // change of the edit's text selects "More...".
    connect(portEdit_, &QLineEdit::textChanged, this, [this] {
        // Checking "More..." also toggles the group, so PortShownChanged can run from that signal
        // as well as from here.
        buttons_[InitialSetup::kMoreButton - 1]->setChecked(true);
        PortShownChanged();
    });
    connect(group, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) {
            PortShownChanged();
        }
    });
    portEdit_->clear();
    // The stored port becomes either a button or "More..." with text for the edit.
    const InitialSetup::Opening opening = InitialSetup::OpeningFor(controller.Settings().comPort);
    if (opening.button == InitialSetup::kMoreButton) {
        // setText fires textChanged, which checks "More...".
        portEdit_->setText(opening.editText);
    } else {
        buttons_[opening.button - 1]->setChecked(true);
    }
    // Needed when no signal fired: if the opening is COM 1, button 1 was already checked and emits
    // no toggle.
    PortShownChanged();

    connect(ok_, &QPushButton::clicked, this, &InitialSetupDialog::OkClicked);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    // Sized to the panel and the buttons, within the screen; a fixed border, centred.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The screen's full size, or 1024×768 when there is no screen.
    const QSize available = screen != nullptr ? screen->size() : QSize(1024, 768);
    // Width 553 + 2·8 = 569. Height is the bottom of OK plus 8: 313 without the chooser, 511 with
    // it. Each is capped by the screen.
    const int width = std::min(kOuterPanel.width() + 2 * kOuterPanel.left(), available.width());
    const int height =
        std::min(ok_->geometry().bottom() + 1 + kOuterPanel.left(), available.height());
    setFixedSize(width, height);
    if (screen != nullptr) {
        // Centred on the primary screen's full geometry, not its work area.
        move(screen->geometry().center() - QPoint(width / 2, height / 2));
    }

    // Created last, once every widget it may reach through *this exists; finished fires on accept,
    // on reject and on close alike.
    logic_ = std::make_unique<InitialSetup>(controller, *this);
    connect(this, &QDialog::finished, this, [this] { logic_->Closed(); });
}

InitialSetupDialog::~InitialSetupDialog() = default;

// The first checked button of COM 1 to 4 gives its number; otherwise "More..." is checked and the
// edit's text decides.
int InitialSetupDialog::ShownPort() const {
    for (int i = 0; i < 4; ++i) {
        if (buttons_[i]->isChecked()) {
            return i + 1;
        }
    }
    return ParsePortNumber(portEdit_->text());
}

void InitialSetupDialog::PortShownChanged() {
    if (chooser_ == nullptr) {
        return;
    }
    const int port = ShownPort();
    // A number out of range or text that is no number shows the edit's problem text instead of a
    // port.
    if (port >= kMinComPort && port <= kMaxComPort) {
        chooser_->ShowComNumber(port);
    } else {
        chooser_->ShowNoNumber(PortNumberProblem(portEdit_->text()));
    }
}

void InitialSetupDialog::OkClicked() {
    PortChoice choice;
    choice.number = ShownPort();
    if (chooser_ != nullptr) {
        // The device is taken only from a chooser; without one it stays empty.
        choice.device = chooser_->ChosenDevice(choice.number);
    }
    // The dialog does not accept itself here; logic_ handles the choice.
    logic_->Ok(choice);
}

void InitialSetupDialog::closeEvent(QCloseEvent* event) {
    // Not while the transceiver is being read: the read decides how the setup ends.
    if (!isEnabled()) {
        // The close is ignored, so the dialog stays open.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
