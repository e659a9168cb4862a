// tlr55-cli: the command-line tool. Works with data files without a window; every failure
// has an exit status that scripts can rely on (see --help).
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

#include "app/UserInteraction.h"
#include "data/DefaultImageTable.h"
#include "data/ImageFile.h"
#include "data/ImagePrep.h"
#include "text/GtexTables.h"
#include "text/cmcGTex.h"

namespace {

// The model number and sub-number a data file must carry; the same pair goes to both the reader
// and the writer, and indMain::Init sets the same values for the window program.
constexpr int kModelNumber = 0x5170;
constexpr int kSubNumber = 1;
// Exit status for every command-line mistake, kept apart from the file statuses 0 to 8 listed in
// kHelpText.
constexpr int kUsageError = 64;

const char kHelpText[] =
    "Commands:\n"
    "  check FILE\n"
    "      Runs the checks of the Open command on a data file: the header, every record,\n"
    "      the model code inside the image and the coverage of the whole image.\n"
    "      Prints \"OK\" on success.\n"
    "  new --model M --destination D OUT\n"
    "      Writes the data file that New followed by Save As writes for model M (0 RT-A20,\n"
    "      1 RT-B20) and destination code D (0-31; 32 = not set up).\n"
    "\n"
    "Exit status:\n"
    "  0   success\n"
    "  1   cannot open the file             2   cannot access the file (a write failed)\n"
    "  3   illegal data (model number)      4   illegal data (sub-number)\n"
    "  6   illegal data (malformed line)    7   there is not enough data\n"
    "  8   illegal data (outside the image, or a wrong model code)\n"
    "  64  wrong command line\n"
    "File errors print \"File error.\", a blank line and the reason on stderr.\n";

// Messages go to stderr as their text alone; questions are answered with their default.
class CliInteraction : public UserInteraction {
public:
    // Caption and icon are dropped; as in the headless window case, only a plain Ok message is
    // answered Ok, and any question gets Cancel.
    Answer Message(const QString&, const QString& text, Icon, Buttons buttons) override {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
};

// Prints the problem with a hint to --help and returns kUsageError, so a caller can end with
// return Usage(...).
int Usage(const char* problem) {
    std::fprintf(stderr, "tlr55-cli: %s\nTry 'tlr55-cli --help'.\n", problem);
    return kUsageError;
}

// Runs the reader of the Open command on a scratch image; ReadDocumentFile's status is returned
// unchanged as the exit status, and OK is printed only for kFileOk.
int CheckCommand(const QStringList& arguments) {
    if (arguments.size() != 1) {
        return Usage("check takes one FILE");
    }
    // The reader needs the main text database with its line table set, as indMain's constructor
    // sets it for the window program.
    cmcGTex gtex;
    gtex.SetLineTable(MainGtexTable());
    CliInteraction ui;
    EepromImage image(kImageSize);
    // The reader reports its own failures through ui, which here prints them to stderr.
    const int result = ReadDocumentFile(arguments[0], image, kModelNumber, kSubNumber, gtex, &ui);
    if (result == kFileOk) {
        std::printf("OK\n");
    }
    return result;
}

// Rebuilds what New followed by Save As writes in the window program, with no controller: model
// and destination come from the options instead of the environment.
int NewCommand(const QCommandLineParser& parser, const QStringList& arguments) {
    if (arguments.size() != 1) {
        return Usage("new takes one OUT file");
    }
    bool modelOk = false;
    bool destinationOk = false;
    const int model = parser.value(QStringLiteral("model")).toInt(&modelOk);
    const int destination = parser.value(QStringLiteral("destination")).toInt(&destinationOk);
    // Both options are required and must parse as integers in range; e.g. --model 2 or
    // --destination abc ends with status 64 before any file is touched.
    if (!parser.isSet(QStringLiteral("model")) || !modelOk || model < 0 || model > 1) {
        return Usage("new needs --model 0 or 1");
    }
    if (!parser.isSet(QStringLiteral("destination")) || !destinationOk || destination < 0 ||
        destination > 32) {
        return Usage("new needs --destination 0 to 32");
    }
    cmcGTex gtex;
    gtex.SetLineTable(MainGtexTable());
    CliInteraction ui;
    // The New command: the default image for the model and destination ...
    EepromImage defaultImage(kImageSize);
    FillDefaultImage(defaultImage, model, destination);
    // PrepareForOutput is given the untouched default alongside the copy it changes.
    EepromImage working;
    working.CopyFrom(defaultImage);
    // ... and Save As: normalised, then written with its comment.
    PrepareForOutput(working, defaultImage, model, destination);
    // WriteDocumentFile's status becomes the exit status; its failures are printed through ui.
    return WriteDocumentFile(arguments[0], working, kModelNumber, kSubNumber, gtex, &ui);
}

}  // namespace

// Declares the options, handles --help and --version, then dispatches on the first positional
// argument to CheckCommand or NewCommand.
int main(int argc, char** argv) {
    // A core application is enough here: no window is opened, and the parser reads
    // app.arguments().
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tlr55-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TLR55_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("TL-R55 command-line tool: RT-A20 and RT-B20 data files without a "
                       "window.\n\n") +
        QString::fromLatin1(kHelpText));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(
        {QStringLiteral("model"), QStringLiteral("Model index (new)."), QStringLiteral("M")});
    parser.addOption({QStringLiteral("destination"), QStringLiteral("Destination code (new)."),
                      QStringLiteral("D")});
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("check or new (see above)."));
    // parse is used rather than process, so an unknown option ends through Usage with status 64.
    if (!parser.parse(app.arguments())) {
        return Usage(qPrintable(parser.errorText()));
    }
    if (parser.isSet(QStringLiteral("help"))) {
        // showHelp and showVersion print their text and exit the process, so no command runs after
        // them.
        parser.showHelp(0);
    }
    if (parser.isSet(QStringLiteral("version"))) {
        parser.showVersion();
    }
    QStringList arguments = parser.positionalArguments();
    if (arguments.isEmpty()) {
        return Usage("no command given");
    }
    // takeFirst leaves only the command's own arguments, which each command counts itself; e.g.
    // "check a b" passes two to CheckCommand, which fails with 64.
    const QString command = arguments.takeFirst();
    if (command == QLatin1String("check")) {
        return CheckCommand(arguments);
    }
    if (command == QLatin1String("new")) {
        return NewCommand(parser, arguments);
    }
    // Any other first argument is a usage error as well.
    return Usage(qPrintable(QStringLiteral("unknown command '%1'").arg(command)));
}
