// tlr55: the application.
#include <QApplication>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <csignal>
#endif

#include "base/EventBus.h"
#include "base/Fatal.h"
#include "comm/ComPortDevices.h"
#include "core/AppController.h"
#include "core/AppSettings.h"
#include "core/CloneBackup.h"
#include "core/FileHandover.h"
#include "text/GtexDatabase.h"
#include "ui/MainWindow.h"
#include "ui/WidgetInteraction.h"
#include "ui/dialogs/CloneProgressWindow.h"
#include "ui/dialogs/InitialSetupDialog.h"
#include "ui/dialogs/WidgetPortDialogs.h"

#ifdef Q_OS_UNIX
namespace {
// SIGTERM and SIGINT close the main window the way the user would, so that the settings are
// written as at any other exit. The handler only writes a byte; the event loop does the rest.
// It is installed first thing: a signal that comes while the program starts waits in the pipe
// until the window exists, instead of ending the program without its settings.
int g_signalPipe[2] = {-1, -1};

void OnTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[0], &byte, 1);
}

void CatchTerminationSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) {
        return;  // the signals keep their default action
    }
    struct sigaction action = {};
    action.sa_handler = &OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

std::unique_ptr<QSocketNotifier> CloseOnTerminationSignal(QWidget& window) {
    if (g_signalPipe[1] < 0) {
        return nullptr;
    }
    auto notifier = std::make_unique<QSocketNotifier>(g_signalPipe[1], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, &window, [&window] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(g_signalPipe[1], &byte, 1);
        // An open Initial Setup goes first: its closing shows the main window.
        if (auto* setup = window.findChild<InitialSetupDialog*>()) {
            setup->close();
        }
        window.close();
    });
    return notifier;
}
}  // namespace
#endif

// How often the running copy looks for files to open.
constexpr int kHandoverPollMs = 250;

namespace {

const char kUsage[] =
    "Usage: tlr55 [/setup] [/kestrel] [FILE.qcf]...\n"
    "TL-R55: reads, edits and writes the memory of RT-A20 and RT-B20 transceivers.\n"
    "\n"
    "Options:\n"
    "  /setup         Shows the Initial Setup at start, even when a transceiver was set\n"
    "                 up before.\n"
    "  /kestrel       Asks for Maker Reserved mode (a transceiver with the digital unit).\n"
    "  -h, --help     Prints this help and ends.\n"
    "  -v, --version  Prints the version and ends.\n"
    "\n"
    "Arguments:\n"
    "  FILE.qcf       Data files to open at start, one after the other. When TL-R55 is\n"
    "                 already running, the running copy opens them and this one ends.\n"
    "\n"
    "Exit status:\n"
    "  0   the window was closed, or the files were handed to the running copy\n"
    "  1   the program could not start (a message says why)\n"
    "  3   a program defect (a message names it)\n";

// --help and --version are answered before anything else, so that they need no display, take
// no lock and leave the settings alone. Returns the exit status, or -1 to start the program.
int AnswerInformationOption(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argument, "--version") == 0 || std::strcmp(argument, "-v") == 0) {
            std::printf("tlr55 %s\n", TLR55_VERSION);
            return 0;
        }
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (const int status = AnswerInformationOption(argc, argv); status >= 0) {
        return status;
    }
#ifdef Q_OS_UNIX
    CatchTerminationSignals();  // before the single-instance lock shows that the program runs
#endif
    // Every argument is examined, the program path included, before Qt takes its own out.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(true);

    WidgetInteraction ui;
    SetFatalReporter(&ui);

    // The long-lived objects, destroyed in the reverse order: settings (with the
    // single-instance lock), the two text databases, the event manager, the controller.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen != nullptr ? screen->size() : QSize(1024, 768);
    AppSettings settings(arguments, screenSize);
    const QStringList files = FileHandover::FilesOf(arguments);
    const FileHandover handover(settings.Location().lockPath);
    if (!settings.firstInstance) {
        // A copy is already running: it opens the files; this one shows nothing and writes
        // nothing.
        for (const QString& file : files) {
            handover.Send(file);
        }
        return 0;
    }
    handover.Take();  // notes left behind when no copy was running are stale
    settings.PassPortDevices(ComPortDevices::Instance());
    GtexDatabase mainGtex;
    GtexDatabase helpGtex;
    EventBus bus;
    EventBus::SetInstance(&bus);
    int status = 0;
    try {
        AppController controller(settings, mainGtex, helpGtex, bus, ui);
        MainWindow window(controller, settings);
        ui.SetOwner(&window);
        CloneProgressWindow progress(&window);
        controller.Cloning().SetProgressView(&progress);
#ifdef Q_OS_UNIX
        const auto closer = CloseOnTerminationSignal(window);
#endif
        WidgetPortDialogs portDialogs(&window, controller);
        controller.SetPortDialogs(&portDialogs);
        controller.SetBackupFolder(CloneBackupFolder());
        controller.ApplyMakerOption(arguments);
        // Until the setup is done the Initial Setup comes first; its closing shows the window.
        if (settings.setupDone) {
            window.show();
        } else {
            controller.ShowInitialSetup();
        }
        // Files named on the command line and files handed over by later copies open, one at
        // a time as Open does, whenever the main window is shown and free.
        QStringList pending = files;
        bool opening = false;
        QTimer handoverPoll;
        QObject::connect(&handoverPoll, &QTimer::timeout, &window, [&] {
            pending += handover.Take();
            if (pending.isEmpty() || opening || !window.isVisible() || !window.isEnabled() ||
                QApplication::activeModalWidget() != nullptr) {
                return;
            }
            opening = true;
            window.raise();
            window.activateWindow();
            controller.OpenFile(pending.takeFirst());
            opening = false;
        });
        handoverPoll.start(kHandoverPollMs);
        app.exec();
        handoverPoll.stop();
        controller.SetPortDialogs(nullptr);
        controller.Cloning().SetProgressView(nullptr);
        ui.SetOwner(nullptr);
    } catch (const std::exception& error) {
        ui.Message(ExecutableFileName(), QString::fromLocal8Bit(error.what()),
                   UserInteraction::Icon::Error, UserInteraction::Buttons::Ok);
        status = 1;
    }
    EventBus::SetInstance(nullptr);
    SetFatalReporter(nullptr);
    return status;
}
