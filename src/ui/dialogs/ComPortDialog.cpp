/*
 * Lays out the COM Port dialog by hand, at pixel positions worked out from its font's metrics and
 * from texts read out of the gtex database. The optional SerialPortChooser follows the edit. Every
 * text change shows either that COM number's devices or the reason the text is no number. OK
 * checks the number. A bad number gets an error through UserInteraction and leaves the dialog
 * open. A good one stores the number and any chosen device in choice_ and accepts. PlaceOver may
 * be called after building, to place the dialog.
 */
#include "ui/dialogs/ComPortDialog.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "base/UserInteraction.h"
#include "comm/ComPortDevices.h"
#include "core/WindowPlacement.h"
#include "text/GtexDatabase.h"
#include "ui/dialogs/SerialPortChooser.h"

namespace {

// The serial-port list, where there is one, below the edit.
constexpr int kChooserWidth = 560;
// The chooser's size is fixed in pixels, not taken from the font.
constexpr int kChooserHeight = 200;

QString FirstLine(GtexDatabase& gtex, const char* key) {
    return QString::fromLatin1(gtex.GetLine(key, 0));
}

}  // namespace

// The chooser is shown by default only where "COM n" names are not device names.
bool ComPortDialog::DefaultChooser() {
    return !ComPortDevices::ComNamesAreDevices();
}

ComPortDialog::ComPortDialog(QWidget* parent, GtexDatabase& gtex, UserInteraction& ui,
                             const PortChoice& current, bool withChooser)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      gtex_(gtex),
      ui_(ui),
      choice_(current) {
    setWindowTitle(FirstLine(gtex_, "GI_AppInd_Opt_ComSel_Caption"));
    const QFontMetrics metrics(font());
    const int lineHeight = metrics.height();  // the height of "W", of "OK", of a text line
    // The edit is indented from the notice by the width of "WW".
    const int w2 = metrics.horizontalAdvance(QStringLiteral("WW"));

    // The notice, sized to its text, with a margin of one "W" height.
    notice_ = new QLabel(this);
    // Plain text, so the database text is never read as rich text.
    notice_->setTextFormat(Qt::PlainText);
    notice_->setText(QString::fromLatin1(gtex_.GetText("GI_AppInd_Opt_ComSel_Notice")));
    // Sizes the label to its text; its right edge becomes the starting right edge of the dialog.
    notice_->adjustSize();
    notice_->move(lineHeight, lineHeight);

    edit_ = new QLineEdit(this);
    // At most four characters can be typed.
    edit_->setMaxLength(4);
    edit_->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit_->setText(QString::asprintf("%d", current.number));
    // The notice also names the edit for a screen reader.
    edit_->setAccessibleName(notice_->text());
    notice_->setBuddy(edit_);
    // The edit is at least one text line high, and never lower than its own minimum.
    const int editHeight = std::max(lineHeight, edit_->minimumSizeHint().height());
    // The edit's width is that of "255WWWW".
    edit_->setGeometry(notice_->x() + w2, notice_->geometry().bottom() + 1 + lineHeight / 2,
                       metrics.horizontalAdvance(QStringLiteral("255WWWW")), editHeight);

    int chooserBottom = 0;
    int right = notice_->geometry().right() + 1;  // the buttons' right edge
    if (withChooser) {
        chooser_ = new SerialPortChooser(this);
        chooser_->setGeometry(notice_->x(), edit_->geometry().bottom() + 1 + lineHeight / 2,
                              kChooserWidth, kChooserHeight);
        chooserBottom = chooser_->geometry().bottom() + 1;
        right = std::max(right, chooser_->geometry().right() + 1);
        // Every text change updates the chooser: a valid number shows that COM number, anything
        // else shows the problem text.
        connect(edit_, &QLineEdit::textChanged, this, [this] {
            const QString problem = PortNumberProblem(edit_->text());
            if (problem.isEmpty()) {
                chooser_->ShowComNumber(ParsePortNumber(edit_->text()));
            } else {
                chooser_->ShowNoNumber(problem);
            }
        });
        // setText ran before this connect, so the first number is shown here by hand.
        chooser_->ShowComNumber(current.number);
    }

    // OK and Cancel on one row, as wide as "Cancel+++" and twice as high as "OK".
    const int buttonWidth = metrics.horizontalAdvance(
        QString::fromLatin1(gtex_.GetLine("GI_AppInd_Opt_ComSel_SizeOfButtons", 0)));
    const int buttonHeight = 2 * lineHeight;
    ok_ = new QPushButton(QString::fromLatin1(gtex_.GetLine("GI_AppInd_Opt_ComSel_Buttons", 0)),
                          this);
    cancel_ = new QPushButton(QString::fromLatin1(gtex_.GetLine("GI_AppInd_Opt_ComSel_Buttons", 1)),
                              this);
    // Four edit heights below the edit's top, or half a button height below the chooser, whichever
    // is lower. For example, an edit at y 60 that is 22 high and no chooser gives 148.
    const int cancelTop = std::max(edit_->y() + 4 * editHeight, chooserBottom + buttonHeight / 2);
    cancel_->setGeometry(right - buttonWidth, cancelTop, buttonWidth, buttonHeight);
    // OK sits left of Cancel, with a gap of half a button height.
    ok_->setGeometry(cancel_->x() - buttonHeight / 2 - buttonWidth, cancelTop, buttonWidth,
                     buttonHeight);
    ok_->setDefault(true);
    cancel_->setAutoDefault(false);
    connect(ok_, &QPushButton::clicked, this, &ComPortDialog::OkClicked);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    // The right margin equals the left one (the notice's x), and half a button height is left
    // below the buttons.
    setFixedSize(right + notice_->x(), cancelTop + buttonHeight * 3 / 2);
    edit_->setFocus();
    // Selected, so typing replaces the stored number.
    edit_->selectAll();
}

void ComPortDialog::PlaceOver(const QWidget* owner) {
    // An owner that is not visible gives an invalid rectangle, so the dialog is centred on the
    // work area instead.
    const QRect over = owner != nullptr && owner->isVisible() ? owner->frameGeometry() : QRect();
    const QScreen* screen = owner != nullptr && owner->screen() != nullptr
                                ? owner->screen()
                                : QGuiApplication::primaryScreen();
    // With no screen at all, a 1024×768 work area is assumed.
    const QRect work = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    move(CentreInWorkArea(frameGeometry().size(), over.isValid() ? over : work, work).topLeft());
}

void ComPortDialog::OkClicked() {
    const int number = ParsePortNumber(edit_->text());
    if (number < kMinComPort || number > kMaxComPort) {
        // A number out of range gets the range message; text that is no number says so.
        const QString text = IsPortNumberText(edit_->text())
                                 ? FirstLine(gtex_, "GI_AppInd_Opt_ComSel_OutofRange")
                                 : PortNumberProblem(edit_->text());
        // The dialog stays open with focus back in the edit, so the number can be corrected.
        ui_.Message(QString::fromLatin1(gtex_.GetFirstLine("GI_Sys_AppTitle")), text,
                    UserInteraction::Icon::Error, UserInteraction::Buttons::Ok);
        edit_->setFocus();
        return;
    }
    choice_.number = number;
    // Without a chooser, the device stays empty.
    choice_.device = chooser_ != nullptr ? chooser_->ChosenDevice(number) : QString();
    accept();
}
