// Choosing the COM port: checking a typed port number, storing the choice, the port dialogs'
// interface, and InitialSetup, the logic behind the first-run setup dialog.
#pragma once

#include <QString>
#include <map>
#include <optional>

#include "base/EventBus.h"

class AppSettings;
class AppController;

/// The COM port numbers the program offers.
constexpr int kMinComPort = 1;
constexpr int kMaxComPort = 256;

/// A COM port number and the serial device chosen for it in a dialog.
struct PortChoice {
    int number = 1;
    QString device;  ///< empty: the number keeps the device it had
};

/// A typed port number: blanks around it are ignored, and text that is not a decimal number
/// reads as 0 (which is out of range).
int ParsePortNumber(const QString& text);

/// What is wrong with a typed port number, for the line under the edit: "" when it names a
/// port; else that nothing was typed, that the text is no number, or that no such port is
/// offered, each with the range to type.
QString PortNumberProblem(const QString& text);
/// True when the typed text is a decimal number (in range or not).
bool IsPortNumberText(const QString& text);

/// The stored port and the device the user chose for it (empty when none was chosen).
PortChoice CurrentPortChoice(const AppSettings& settings);

/// Stores a choice: the COM port, and the device for its number when one was chosen (in the
/// settings' "Port Devices" and in the naming the serial port uses).
void ApplyPortChoice(AppSettings& settings, const PortChoice& choice);

/// The port dialogs the controller opens: the GUI shows them with widgets, tests answer them
/// from a script.
class PortDialogOpener {
public:
    virtual ~PortDialogOpener() = default;
    /// Creates and shows the Initial Setup without waiting for it; it runs an InitialSetup.
    virtual void ShowInitialSetup(AppController& controller) = 0;
    /// The COM Port dialog (modal) opened on current: the accepted choice, or nothing when it
    /// was cancelled.
    virtual std::optional<PortChoice> AskComPort(const PortChoice& current) = 0;
};

/// What the Initial Setup's logic needs of its dialog.
class SetupView {
public:
    virtual ~SetupView() = default;
    virtual bool SetupVisible() const = 0;
    virtual void SetSetupEnabled(bool enabled) = 0;
    /// Closes the dialog; the dialog then calls InitialSetup::Closed().
    virtual void CloseSetup() = 0;
};

/// The behaviour of the Initial Setup: OK stores the port and reads the transceiver's
/// information through it; a successful read adopts the transceiver's model and destination
/// and marks the setup done. Lives as long as its dialog, subscribed to the event manager.
class InitialSetup {
public:
    /// Which radio button the dialog opens with, and the port edit's text.
    struct Opening {
        int button = 1;  ///< 1 to 4: COM 1 to COM 4; kMoreButton: "More..."
        QString editText;
    };
    static constexpr int kMoreButton = 5;

    InitialSetup(AppController& controller, SetupView& view);
    ~InitialSetup();
    InitialSetup(const InitialSetup&) = delete;
    InitialSetup& operator=(const InitialSetup&) = delete;

    /// The opening state for a stored port: 1 to 4 check COM 1 to COM 4, 5 to 256 check
    /// "More..." with the number in the edit, anything else checks COM 1.
    static Opening OpeningFor(int storedPort);

    /// OK with the port the dialog shows. A port outside 1..256 is refused with the notice;
    /// otherwise it is stored and the information read starts. False when refused.
    bool Ok(const PortChoice& choice);
    /// The dialog closed, by whatever way: without a successful read everything OK stored is
    /// put back; then the main window is shown and the toolbar refreshed.
    void Closed();

    bool Succeeded() const { return succeeded_; }

private:
    static void OnBusMessage(void* context, const EventMessage& message);
    void OnMessage(const EventMessage& message);
    void SetupReadSucceeded();
    void Unsubscribe();

    AppController& controller_;
    SetupView& view_;
    bool subscribed_ = false;
    bool succeeded_ = false;
    bool closed_ = false;
    // What OK changed, to be put back when the setup ends without success.
    int originalPort_ = 1;
    std::map<int, QString> originalDevices_;  // the settings' choices
    std::map<int, QString> originalPaths_;    // the naming's, for the numbers OK touched
};
