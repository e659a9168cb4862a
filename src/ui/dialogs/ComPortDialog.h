// ComPortDialog, the COM Port dialog: a port number and, where needed, the serial device for it.
#pragma once

#include <QDialog>

#include "core/PortSetup.h"

class QLabel;
class QLineEdit;
class QPushButton;
class SerialPortChooser;
class UserInteraction;
class GtexDatabase;

/// The COM Port dialog behind the COM Port menu's "More...": a port number from 1 to 256,
/// and where "COM n" is not a device name, the serial device for that number chosen from the
/// system's ports. Built in code from the text metrics of its font.
class ComPortDialog : public QDialog {
    Q_OBJECT
public:
    /// current: the stored port. ui shows the range error. withChooser: list the serial ports
    /// (by default where COM numbers are not device names).
    ComPortDialog(QWidget* parent, GtexDatabase& gtex, UserInteraction& ui,
                  const PortChoice& current, bool withChooser = DefaultChooser());

    static bool DefaultChooser();

    /// What OK accepted: the number and the device chosen for it (empty: none chosen).
    PortChoice Choice() const { return choice_; }

    QLabel* Notice() const { return notice_; }
    QLineEdit* PortEdit() const { return edit_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    SerialPortChooser* Chooser() const { return chooser_; }

    /// Centres the dialog over owner, then moves it into the work area.
    void PlaceOver(const QWidget* owner);

private:
    void OkClicked();

    GtexDatabase& gtex_;
    UserInteraction& ui_;
    PortChoice choice_;
    QLabel* notice_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    SerialPortChooser* chooser_ = nullptr;
};
