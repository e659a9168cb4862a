// InitialSetupDialog, the first-run dialog that picks the COM port and reads the transceiver's
// information through it.
#pragma once

#include <QDialog>
#include <memory>

#include "core/PortSetup.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class SerialPortChooser;
class AppController;

/// The Initial Setup: which COM port the cloning cable is on, then the transceiver's
/// information read through it. Shown without blocking while the main window stays hidden;
/// closing it, by any way, shows the main window. Where "COM n" is not a device name it also
/// lists the serial ports so that the cable's device can be chosen for the COM number.
class InitialSetupDialog : public QDialog, public SetupView {
    Q_OBJECT
public:
    /// withChooser: list the serial ports (by default where COM numbers are not device names).
    InitialSetupDialog(AppController& controller, QWidget* parent,
                       bool withChooser = DefaultChooser());
    ~InitialSetupDialog() override;

    static bool DefaultChooser();

    // SetupView
    bool SetupVisible() const override { return isVisible(); }
    void SetSetupEnabled(bool enabled) override { setEnabled(enabled); }
    void CloseSetup() override { accept(); }

    /// The port the dialog shows: the checked COM button's number, or the edit's for
    /// "More..." (0 when it is not a number).
    int ShownPort() const;

    QRadioButton* ComButton(int number) const { return buttons_[number - 1]; }  // 1..5
    QLineEdit* PortEdit() const { return portEdit_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    QPlainTextEdit* Instructions() const { return instructions_; }
    QFrame* OuterPanel() const { return outerPanel_; }
    QFrame* TextPanel() const { return textPanel_; }
    QLabel* Picture() const { return picture_; }
    SerialPortChooser* Chooser() const { return chooser_; }
    InitialSetup& Logic() { return *logic_; }

    /// The instruction text, one line per line.
    static QString InstructionText();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void OkClicked();
    void PortShownChanged();

    std::unique_ptr<InitialSetup> logic_;
    QFrame* outerPanel_ = nullptr;
    QFrame* textPanel_ = nullptr;
    QPlainTextEdit* instructions_ = nullptr;
    QLabel* picture_ = nullptr;
    QRadioButton* buttons_[5] = {};
    QLineEdit* portEdit_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    SerialPortChooser* chooser_ = nullptr;
};
