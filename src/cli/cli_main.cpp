// tlr55-cli: the command-line tool. Works with data files without a window; every failure
// has an exit status that scripts can rely on (see --help).
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <cstdio>

#include "base/UserInteraction.h"
#include "cli/CliChanges.h"
#include "cli/CliClone.h"
#include "cli/CliFiles.h"
#include "cli/CliSettings.h"
#include "core/AppControllerBase.h"
#include "core/AppSettings.h"
#include "core/PrintJob.h"
#include "data/CellDispatcher.h"
#include "data/ChirpCsv.h"
#include "data/CsvReader.h"
#include "data/DefaultImageTable.h"
#include "data/ImageComparison.h"
#include "data/ImageFile.h"
#include "data/ImageMap.h"
#include "data/ImagePrep.h"
#include "data/SheetExport.h"
#include "data/SheetImport.h"
#include "text/GtexDatabase.h"
#include "text/GtexTables.h"
#include "text/SheetEnvironment.h"
#include "text/SheetModel.h"
#include "text/TreeScript.h"

namespace {

// Exit status for every wrong command line, including an unknown sheet call or a bad option value;
// Usage returns it.
constexpr int kUsageError = 64;
// import: the CSV file cannot be read (missing, unreadable, larger than 1 MB) ...
constexpr int kCsvUnreadable = 10;
// ... or its text was refused (malformed, an unknown column or row, a value no cell takes).
constexpr int kCsvRefused = 11;
// print: no page to print (the sheets asked for are not printable).
constexpr int kNothingToPrint = 12;
// import --format chirp: no line of the list could be imported (the report says why).
constexpr int kNothingImported = 13;

// diff: the files show no difference, or some.
constexpr int kDiffEqual = 0;
constexpr int kDiffDifferent = 1;

// The memory channel sheet, used by export, import and print when --sheet is absent.
constexpr const char* kDefaultExportSheet = kMemoryChannelSheet;

// The commands and exit statuses of --help, placed after the description and before the clone
// commands' text.
const char kHelpText[] =
    "Commands:\n"
    "  check FILE\n"
    "      Runs the checks of the Open command on a data file: the header, every record,\n"
    "      the model code inside the image and the coverage of the whole image.\n"
    "      Prints \"OK\" on success.\n"
    "  new --model M --destination D OUT\n"
    "      Writes the data file that New followed by Save As writes for model M (0 RT-A20,\n"
    "      1 RT-B20) and destination code D (0-31; 32 = not set up).\n"
    "  export FILE [--sheet CALL] [--model M] [--destination D] [--option-code N]\n"
    "         [--flags LIST]\n"
    "      Prints one sheet of a data file as CSV (RFC 4180, UTF-8): one line per row that\n"
    "      shows any text, with the texts the window shows. CALL is a sheet call of the\n"
    "      navigation tree, by default \"[St_ColCut]GI_Sheet_MemoryCH,0,0\"; others are\n"
    "      \"[St_ColCut]GI_Sheet_ScanEdge,1\", \"[St_ColCut]GI_Sheet_CallCh,2\" and\n"
    "      \"[St_Common]GI_Sheet_Common,0\". The model comes from the file unless given;\n"
    "      destination, option code (1 DTMF decoder, 3 digital unit, 4 scrambler) and\n"
    "      option flags come from the stored settings (TLR55_SETTINGS names an INI file\n"
    "      instead) unless given; they are only read. LIST is a comma-separated subset of\n"
    "      ani,scrambler,exp,digital,alc,digital-scrambler,digital-unit and replaces the\n"
    "      stored flags.\n"
    "      With --format chirp it prints the memory channels in use as a CHIRP-format\n"
    "      list instead (UTF-8, CR LF), one line per channel, for CHIRP and other radios.\n"
    "  import FILE CSV -o OUT [--sheet CALL] [--model M] [--destination D]\n"
    "         [--option-code N] [--flags LIST]\n"
    "      Reads a sheet as CSV (as export writes it, UTF-8 or Windows-1252, with or\n"
    "      without BOM, commas, or semicolons with decimal commas, at most 1 MB; the\n"
    "      form found is told on stderr) into the data file and saves the result as OUT\n"
    "      (which may be FILE). The\n"
    "      heading line is matched by column caption and the lines by the row label (the\n"
    "      channel number), so columns may be reordered or left out and lines left out.\n"
    "      Every field is entered as if typed into the cell; fields that equal what the\n"
    "      cell shows change nothing, and cells that cannot be edited are only compared.\n"
    "      Use the sheet and options of the export. Any error names the line and the\n"
    "      column; then nothing is written.\n"
    "  import FILE LIST.csv --format chirp -o OUT [--start N] [options as above]\n"
    "      Reads a CHIRP-format channel list into the memory channels: each line into the\n"
    "      channel its Location names (0-199), or with --start from channel N on in the\n"
    "      order of the file. Each value is entered as if typed; lines the radio cannot\n"
    "      take are skipped, and every line skipped or not placed and every value not\n"
    "      carried as it was is reported on stderr (\"LIST.csv: line 12 (Location 7):\n"
    "      skipped: ...\"). A file that cannot be read as CSV is refused (11).\n"
    "  print FILE --pdf OUT [--all] [--sheet CALL] [--model M] [--destination D]\n"
    "        [--option-code N] [--flags LIST]\n"
    "      Prints the sheet (the memory channels by default), or with --all every sheet\n"
    "      of the navigation tree, into the A4 PDF file OUT as File > Print does. Needs\n"
    "      no display. Model, destination, option code and flags as for export.\n"
    "  diff OLD NEW [--csv] [--model M] [--destination D] [--option-code N]\n"
    "       [--flags LIST]\n"
    "      Compares two data files in the texts the window shows; prints one line per\n"
    "      change and nothing else. Each cell whose text differs, in the order of the\n"
    "      navigation tree, then rows, then columns:\n"
    "        SHEET: ROW, COLUMN: OLD -> NEW    (SHEET: ROW: OLD -> NEW without a caption)\n"
    "      e.g. \"Memory CH / 0 - 199: 17, Operating Freq: 146.5200 -> 147.0000\"; the\n"
    "      texts are those of export, padding included, a line break inside one printed\n"
    "      as a space. Then each run of differing bytes that no cell shows (a run ends at\n"
    "      a 16-byte row of the image):\n"
    "        Other data: 0x1A30-0x1A37: OLDHEX -> NEWHEX\n"
    "      The sheets are those the tree shows for the option code and flags, and Maker\n"
    "      Reserved, whose bytes the command line shows nowhere else. Model, destination,\n"
    "      option code and flags as for export. Files of different models (without\n"
    "      --model) are compared byte by byte: every difference is other data. --csv\n"
    "      prints CSV (RFC 4180, UTF-8) under the heading Sheet,Row,Column,Old,New (alone\n"
    "      when the files are equal); other data has its range as the row.\n"
    "\n"
    "Exit status:\n"
    "  0   success\n"
    "  1   cannot open the file             2   cannot access the file (a write failed)\n"
    "  3   illegal data (model number)      4   illegal data (sub-number)\n"
    "  6   illegal data (malformed line)    7   there is not enough data\n"
    "  8   illegal data (outside the image, or a wrong model code)\n"
    "  10  import: the CSV file cannot be read (missing, unreadable, over 1 MB)\n"
    "  11  import: the CSV text was refused (the reason, with line and column, on stderr)\n"
    "  12  print: nothing to print (the sheet is not printable)\n"
    "  13  import --format chirp: no line could be imported (nothing written)\n"
    "  diff: 0 the files are equal, 1 they differ, 21-29 a data-file error (20 + the\n"
    "       code above) reading OLD or NEW, or 22 when the output cannot be written\n"
    "  64  wrong command line\n"
    "A file error prints one line on stderr: the file, the reason and, where the system\n"
    "tells it, why (\"dir.qcf: cannot open the file: it is a directory\"). A sheet\n"
    "call that names no sheet of the navigation tree is a wrong command line (64); the\n"
    "message lists the tree's sheets.\n";

// Prints the problem and a pointer to --help on stderr, and returns 64, so callers can write
// return Usage(...).
int Usage(const char* problem) {
    std::fprintf(stderr, "tlr55-cli: %s\nTry 'tlr55-cli --help'.\n", problem);
    return kUsageError;
}

int CheckCommand(const QStringList& arguments) {
    if (arguments.size() != 1) {
        return Usage("check takes one FILE");
    }
    // Each command builds its own text database with the main line table; data-file error texts
    // and sheet texts are read from it.
    GtexDatabase gtex;
    gtex.SetLineTable(MainGtexTable());
    EepromImage image(kImageSize);
    // The data-file code is the exit status as it stands (1 to 8 for a bad file), unlike diff,
    // which adds 20.
    const int result = ReadDataFile(arguments[0], image, gtex);
    if (result == kFileOk) {
        std::printf("OK\n");
    }
    return result;
}

int NewCommand(const QCommandLineParser& parser, const QStringList& arguments) {
    if (arguments.size() != 1) {
        return Usage("new takes one OUT file");
    }
    bool modelOk = false;
    bool destinationOk = false;
    const int model = parser.value(QStringLiteral("model")).toInt(&modelOk);
    const int destination = parser.value(QStringLiteral("destination")).toInt(&destinationOk);
    // An absent option, a non-number and a number out of range such as 2 all end here with status
    // 64.
    if (!parser.isSet(QStringLiteral("model")) || !modelOk || model < 0 || model > 1) {
        return Usage("new needs --model 0 or 1");
    }
    if (!parser.isSet(QStringLiteral("destination")) || !destinationOk || destination < 0 ||
        destination > 32) {
        return Usage("new needs --destination 0 to 32");
    }
    GtexDatabase gtex;
    gtex.SetLineTable(MainGtexTable());
    // The New command: the default image for the model and destination ...
    EepromImage defaultImage(kImageSize);
    // working starts as a copy of the default image, which is kept apart as the reference that
    // PrepareForOutput normalises against.
    FillDefaultImage(defaultImage, model, destination);
    EepromImage working;
    working.CopyFrom(defaultImage);
    // ... and Save As: normalised, then written with its comment.
    PrepareForOutput(working, defaultImage, model, destination);
    return WriteDataFile(arguments[0], working, gtex);
}

// The transceiver the sheet is shown for: the stored settings (only read), with the command
// line's overrides.
struct ExportSetup {
    TransceiverSetup transceiver;
    QString problem;  // not empty: the command line was wrong
};

ExportSetup ReadExportSetup(const QCommandLineParser& parser, int fileModel,
                            const QString& command) {
    ExportSetup result;
    TransceiverSetup& t = result.transceiver;
    // The CliStoredSettings temporary lives until the end of this statement, long enough for its
    // transceiver to be copied into t.
    t = CliStoredSettings().Settings().Transceiver();
    // Set before the overrides, so --model, when given, still wins over the file's model.
    t.modelIndex = fileModel;  // the file's model, not the stored one

    // Leaves field untouched when the option is absent; otherwise parses it, and for a non-number
    // or a value outside lo..hi sets the problem, e.g. "export needs --destination 0 to 32" for
    // --destination 40.
    const auto number = [&](const char* name, int lo, int hi, int32_t& field) {
        if (!parser.isSet(QLatin1String(name))) {
            return true;
        }
        bool ok = false;
        const int value = parser.value(QLatin1String(name)).toInt(&ok);
        if (!ok || value < lo || value > hi) {
            result.problem =
                QStringLiteral("%1 needs --%2 %3 to %4").arg(command).arg(name).arg(lo).arg(hi);
            return false;
        }
        field = value;
        return true;
    };
    // The first bad option stops the checks, so only its problem is reported.
    if (!number("model", 0, 1, t.modelIndex) || !number("destination", 0, 32, t.destinationCode) ||
        !number("option-code", 0, 7, t.optionCode)) {
        return result;
    }
    if (parser.isSet(QStringLiteral("flags"))) {
        // SetFlags replaces the stored flags as a whole; with --flags "ani,foo" it returns "foo",
        // and the problem names it.
        const QString unknown = SetFlags(t, parser.value(QStringLiteral("flags")));
        if (!unknown.isEmpty()) {
            result.problem = QStringLiteral("unknown flag '%1'").arg(unknown);
        }
    }
    return result;
}

// The sheet's name in a call "[St_xxx]name,args".
QByteArrayView SheetName(QByteArrayView call) {
    // For "[St_ColCut]GI_Sheet_MemoryCH,0,0" the bracketed part is dropped and the name before the
    // first comma, "GI_Sheet_MemoryCH", is kept; a "[" with no "]" keeps the whole call.
    if (call.startsWith('[')) {
        const qsizetype close = call.indexOf(']');
        call = close >= 0 ? call.sliced(close + 1) : call;
    }
    const qsizetype comma = call.indexOf(',');
    return comma >= 0 ? call.first(comma) : call;
}

// The sheet the command works on: --sheet, or the memory channels. A call must name a sheet
// of the navigation tree (the text database holds nothing else a user could mean); otherwise
// the problem lists the tree's sheets.
QString SheetCallOf(const QCommandLineParser& parser, GtexDatabase& gtex, QByteArray& call) {
    // With no --sheet this is the memory channel sheet, the same call print falls back to.
    call = parser.isSet(QStringLiteral("sheet"))
               ? parser.value(QStringLiteral("sheet")).toLocal8Bit()
               : QByteArray(kDefaultExportSheet);
    const QList<TreeSheet> sheets = AllTreeSheets(gtex);
    qsizetype width = 0;
    for (const TreeSheet& sheet : sheets) {
        // Only the names are compared, so a known sheet given with other arguments, such as
        // "GI_Sheet_MemoryCH,5", passes this check.
        if (SheetName(sheet.call) == SheetName(call)) {
            return {};
        }
        // width becomes the length of the longest call; it is only used when nothing matched, and
        // then the loop has seen every sheet.
        width = std::max(width, sheet.call.size());
    }
    QString problem =
        QStringLiteral("unknown sheet '%1'; the sheets are:").arg(QString::fromLocal8Bit(call));
    for (const TreeSheet& sheet : sheets) {
        problem += QStringLiteral("\n  ") + QString::fromLatin1(sheet.call);
        if (!sheet.caption.isEmpty()) {
            // Captions are aligned two spaces past the longest call: with width 30, a call of 25
            // characters gets 7 spaces.
            problem += QString(int(width - sheet.call.size()) + 2, QLatin1Char(' ')) +
                       QString::fromLatin1(sheet.caption);
        }
    }
    return problem;
}

// The model of a data file's image. Its model byte is outside data: anything but 1 reads as
// model 0.
int FileModel(const EepromImage& image) {
    // For example a model byte of 0xFF, like any value other than 1, yields model 0.
    return image.GetByte(kModelIndexAddress) == 1 ? 1 : 0;
}

// The default image the window holds beside a file opened for setup: that of its model and
// destination.
EepromImage DefaultImageOf(const TransceiverSetup& setup) {
    EepromImage defaults(kImageSize);
    // Uses the setup's model and destination, so --model and --destination change the defaults as
    // well.
    FillDefaultImage(defaults, setup.modelIndex, setup.destinationCode);
    return defaults;
}

// A data file loaded as the Open command loads it, with the sheet it is shown in: the file's
// model (or --model), the default image for it and the destination, and the normalisation
// Open applies, so that the tool shows what the window shows.
struct LoadedSheet {
    int status = 0;  // not 0: the exit status (a file error, or a wrong command line)
    std::unique_ptr<ImageDispatchContext> context;
    std::unique_ptr<SheetModel> sheet;
};

LoadedSheet LoadSheet(const QCommandLineParser& parser, const QString& command, const QString& path,
                      GtexDatabase& gtex) {
    LoadedSheet loaded;
    QByteArray call;
    // The sheet is checked before the file is read, so a wrong --sheet is a usage error even for a
    // file that would fail to open.
    const QString sheetProblem = SheetCallOf(parser, gtex, call);
    if (!sheetProblem.isEmpty()) {
        loaded.status = Usage(qPrintable(sheetProblem));
        return loaded;
    }
    // Held by pointer, so the context keeps its address while LoadedSheet is moved out of this
    // function.
    loaded.context = std::make_unique<ImageDispatchContext>(gtex);
    ImageDispatchContext& context = *loaded.context;
    context.working = EepromImage(kImageSize);
    // On a file error, status holds the data-file code and sheet stays null; callers return the
    // status before touching the sheet.
    loaded.status = ReadDataFile(path, context.working, gtex);
    if (loaded.status != kFileOk) {
        return loaded;
    }
    // The window keeps the gateway marks of the opened file beside its image.
    context.gateways = DeriveGatewayMarks(context.working);
    // The setup needs the file's model, so it is read only after the file.
    const ExportSetup setup = ReadExportSetup(parser, FileModel(context.working), command);
    if (!setup.problem.isEmpty()) {
        loaded.status = Usage(qPrintable(setup.problem));
        return loaded;
    }
    context.setup = setup.transceiver;
    context.defaults = DefaultImageOf(context.setup);
    // Normalised against the defaults of the setup's model and destination, as Open leaves the
    // image, so the sheet shows what the window would.
    PrepareForOutput(context.working, context.defaults, context.setup.modelIndex,
                     context.setup.destinationCode);

    // Column widths come from the builder's estimate: no window system is needed, and the
    // export does not depend on widths beyond the cut columns, which have none.
    const SheetEnvironment environment = context.setup.Sheets(gtex);
    // The call goes to CreateSheet as given, arguments included; only its name was checked above.
    loaded.sheet = CreateSheet(call, environment);
    loaded.sheet->Build();
    return loaded;
}

bool IsChirpFormat(const QCommandLineParser& parser) {
    // Anything but exactly "chirp", including an absent --format, means the sheet format.
    return parser.value(QStringLiteral("format")) == QLatin1String("chirp");
}

// --format and --start: the list format works on the memory channels only.
QString FormatProblem(const QCommandLineParser& parser, const QString& command) {
    const QString format = parser.value(QStringLiteral("format"));
    // An absent --format gives an empty value, which passes; a given value must be sheet or chirp.
    if (parser.isSet(QStringLiteral("format")) && format != QLatin1String("chirp") &&
        format != QLatin1String("sheet")) {
        return QStringLiteral("%1 takes --format sheet or chirp").arg(command);
    }
    if (IsChirpFormat(parser) && parser.isSet(QStringLiteral("sheet"))) {
        return QStringLiteral("--format chirp works on the memory channels; leave out --sheet");
    }
    if (parser.isSet(QStringLiteral("start"))) {
        bool ok = false;
        const int start = parser.value(QStringLiteral("start")).toInt(&ok);
        // Checked before the number, so --start with another command is reported as misplaced even
        // when its value is also bad.
        if (command != QLatin1String("import") || !IsChirpFormat(parser)) {
            return QStringLiteral("--start goes with import --format chirp");
        }
        // The message gives the accepted range as 0 to 199.
        if (!ok || !IsChannelIndex(start)) {
            return QStringLiteral("import needs --start 0 to 199");
        }
    }
    return {};
}

int ExportCommand(const QCommandLineParser& parser, const QStringList& arguments) {
    if (arguments.size() != 1) {
        return Usage("export takes one FILE");
    }
    // Option checks come before any file is read, so a wrong option gives 64 without I/O.
    if (const QString problem = FormatProblem(parser, QStringLiteral("export"));
        !problem.isEmpty()) {
        return Usage(qPrintable(problem));
    }
    GtexDatabase gtex;
    gtex.SetLineTable(MainGtexTable());
    LoadedSheet loaded = LoadSheet(parser, QStringLiteral("export"), arguments[0], gtex);
    // Non-zero is either 64 from a bad option or sheet, or the data-file code from reading FILE.
    if (loaded.status != 0) {
        return loaded.status;
    }
    CellDispatcher dispatcher(*loaded.context);
    // With chirp, --sheet was refused above, so the loaded sheet is the memory channels and the
    // list is built from the context alone.
    const QByteArray csv = IsChirpFormat(parser) ? ExportChirpCsv(*loaded.context)
                                                 : ExportSheetCsv(*loaded.sheet, dispatcher);
    std::fwrite(csv.constData(), 1, static_cast<std::size_t>(csv.size()), stdout);
    // Output that cannot be flushed to stdout ends with the access error, status 2.
    return std::fflush(stdout) == 0 ? 0 : kFileErrAccess;
}

// import --format chirp: the list into the memory channels, the report on stderr, OUT written
// when a channel was imported.
int ImportChirpList(const QCommandLineParser& parser, const QString& listPath,
                    const QByteArray& csv, ImageDispatchContext& context, GtexDatabase& gtex) {
    std::optional<int> start;
    if (parser.isSet(QStringLiteral("start"))) {
        // Not checked again: FormatProblem has already accepted --start as a channel index.
        start = parser.value(QStringLiteral("start")).toInt();
    }
    // Messages name the list by its file name only, without the folder.
    const QString name = QFileInfo(listPath).fileName();
    const ChirpImportResult imported = ImportChirpCsv(csv, context, {name, start});
    // A list that cannot be read as CSV is refused as a whole (11); lines that are read but cannot
    // be placed only go into the report.
    if (!imported.ok) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(imported.error));
        return kCsvRefused;
    }
    for (const QString& line : imported.report) {
        std::fprintf(stderr, "%s\n", qPrintable(line));
    }
    // Nothing is written when no line was imported, so OUT, even when it is FILE, stays as it was.
    if (imported.imported == 0) {
        std::fprintf(stderr, "%s: no line could be imported; nothing written\n", qPrintable(name));
        return kNothingImported;
    }
    // The Save command: normalised, then written with its comment.
    PrepareForOutput(context.working, context.defaults, context.setup.modelIndex,
                     context.setup.destinationCode);
    const int saved = WriteDataFile(parser.value(QStringLiteral("output")), context.working, gtex);
    if (saved == kFileOk) {
        // The count goes to stdout only after OUT has been written.
        std::printf("%d channel(s) imported, %d line(s) skipped or not placed\n", imported.imported,
                    imported.skipped);
    }
    return saved;
}

int ImportCommand(const QCommandLineParser& parser, const QStringList& arguments) {
    if (arguments.size() != 2) {
        return Usage("import takes one FILE and one CSV file");
    }
    if (!parser.isSet(QStringLiteral("output"))) {
        return Usage("import needs -o OUT");
    }
    if (const QString problem = FormatProblem(parser, QStringLiteral("import"));
        !problem.isEmpty()) {
        return Usage(qPrintable(problem));
    }
    GtexDatabase gtex;
    gtex.SetLineTable(MainGtexTable());
    LoadedSheet loaded = LoadSheet(parser, QStringLiteral("import"), arguments[0], gtex);
    if (loaded.status != 0) {
        return loaded.status;
    }

    // The CSV is opened only after FILE has loaded, so a bad data file is reported first, with its
    // own code.
    QFile file(arguments[1]);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(arguments[1]), qPrintable(file.errorString()));
        return kCsvUnreadable;
    }
    // Checked by size before reading: a file over kCsvMaxBytes is refused whole rather than cut
    // short.
    if (file.size() > kCsvMaxBytes) {
        std::fprintf(stderr, "%s: the file is larger than 1 MB\n", qPrintable(arguments[1]));
        return kCsvUnreadable;
    }
    // Reads at most one byte past the limit; a read error after the size check is still status 10.
    const QByteArray csv = file.read(kCsvMaxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(arguments[1]), qPrintable(file.errorString()));
        return kCsvUnreadable;
    }

    ImageDispatchContext& context = *loaded.context;
    if (IsChirpFormat(parser)) {
        return ImportChirpList(parser, arguments[1], csv, context, gtex);
    }
    // Fields are entered into context.working through the built sheet; on failure nothing is
    // saved.
    const SheetImportResult imported = ImportSheetCsv(csv, *loaded.sheet, context);
    if (!imported.ok) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(arguments[1]), qPrintable(imported.error));
        // A refused file that looks like a CHIRP list gets a hint about --format chirp; the status
        // stays 11.
        if (IsChirpCsv(csv)) {
            std::fprintf(stderr, "%s: a CHIRP-format list: import it with --format chirp\n",
                         qPrintable(arguments[1]));
        }
        return kCsvRefused;
    }
    // The form found for the CSV goes to stderr, so that stdout keeps only the result line.
    std::fprintf(stderr, "%s: read as %s\n", qPrintable(arguments[1]),
                 qPrintable(imported.form.Describe()));
    // The Save command: normalised, then written with its comment.
    PrepareForOutput(context.working, context.defaults, context.setup.modelIndex,
                     context.setup.destinationCode);
    // OUT may name FILE: the data file was already read into memory, and WriteDataFile replaces a
    // file only once all of it is written.
    const int saved = WriteDataFile(parser.value(QStringLiteral("output")), context.working, gtex);
    if (saved == kFileOk) {
        std::printf("%d cell(s) entered\n", imported.enteredCells);
    }
    return saved;
}

int PrintCommand(const QCommandLineParser& parser, const QStringList& arguments) {
    if (arguments.size() != 1) {
        return Usage("print takes one FILE");
    }
    if (!parser.isSet(QStringLiteral("pdf"))) {
        return Usage("print needs --pdf OUT");
    }
    const bool all = parser.isSet(QStringLiteral("all"));
    // --all and --sheet exclude each other; without either, the memory channel sheet is printed.
    if (all && parser.isSet(QStringLiteral("sheet"))) {
        return Usage("print takes --all or --sheet, not both");
    }
    GtexDatabase gtex;
    gtex.SetLineTable(MainGtexTable());
    LoadedSheet loaded = LoadSheet(parser, QStringLiteral("print"), arguments[0], gtex);
    if (loaded.status != 0) {
        return loaded.status;
    }
    const TransceiverSetup& setup = loaded.context->setup;
    // With --all, the calls are those the tree gives for the setup's option code and digital flag;
    // otherwise the single call of --sheet or the default.
    const QList<QByteArray> calls =
        all ? TreeSheetCalls(gtex, TreeOptions{setup.optionCode, setup.digital, false})
            : QList<QByteArray>{parser.isSet(QStringLiteral("sheet"))
                                    ? parser.value(QStringLiteral("sheet")).toLocal8Bit()
                                    : QByteArray(kDefaultExportSheet)};

    CellDispatcher dispatcher(*loaded.context);
    const QString path = parser.value(QStringLiteral("pdf"));
    const std::unique_ptr<PrintOutput> output = MakePdfOutput(path);
    // The printer shows sheets through the same context as export, with print settings taken from
    // the text database.
    SheetPrinter printer(*output, setup.Sheets(gtex), dispatcher,
                         PrintSettings::FromDatabase(gtex));
    int total = 0;
    // First pass: pages are counted for every call, empty calls counting none, so the total is
    // known before the first page is drawn.
    for (const QByteArray& call : calls) {
        total += call.isEmpty() ? 0 : printer.CountPages(call);
    }
    // Zero pages means no sheet asked for is printable; Begin is never called.
    if (total == 0) {
        std::fprintf(stderr, "tlr55-cli: nothing to print\n");
        return kNothingToPrint;
    }
    printer.SetTotalPages(total);
    // If the PDF output cannot begin, the command ends with status 2 and the printer's message.
    if (!printer.Begin()) {
        std::fprintf(stderr, "%s\n", qPrintable(printer.Error()));
        return kFileErrAccess;
    }
    // Second pass over the same calls, skipping empty ones as the count did.
    for (const QByteArray& call : calls) {
        if (!call.isEmpty()) {
            printer.PrintSheet(call);
        }
    }
    // A failure in any sheet or at End aborts the output and ends with status 2.
    if (printer.Failed() || !printer.End()) {
        printer.Abort();
        std::fprintf(stderr, "%s\n", qPrintable(printer.Error()));
        return kFileErrAccess;
    }
    std::printf("%d page(s) written to %s\n", printer.PagesPrinted(), qPrintable(path));
    return 0;
}

int DiffCommand(const QCommandLineParser& parser, const QStringList& arguments) {
    if (arguments.size() != 2) {
        return Usage("diff takes two files, OLD and NEW");
    }
    // Both files as the Open command reads them.
    EepromImage before(kImageSize);
    EepromImage after(kImageSize);
    GtexDatabase gtex;
    gtex.SetLineTable(MainGtexTable());
    // Reads OLD, then NEW; the first file that fails ends the command with 20 plus its code, e.g.
    // 21 when OLD cannot be opened.
    for (const auto& [path, image] : {std::pair{arguments[0], &before}, {arguments[1], &after}}) {
        const int status = ReadDataFile(path, *image, gtex);
        if (status != kFileOk) {
            return kCliFileErrorBase + status;
        }
    }
    // The setup takes OLD's model unless --model is given.
    const ExportSetup setup = ReadExportSetup(parser, FileModel(before), QStringLiteral("diff"));
    if (!setup.problem.isEmpty()) {
        return Usage(qPrintable(setup.problem));
    }

    ImageChanges changes;
    std::vector<ComparedSheet> sheets;
    // With --model, both files are shown under that model even when their model bytes differ.
    if (!parser.isSet(QStringLiteral("model")) && FileModel(before) != FileModel(after)) {
        // No sheet shows one model's bytes in the other's words.
        std::fprintf(stderr,
                     "tlr55-cli: %s and %s are of different models; only their bytes are "
                     "compared\n",
                     qPrintable(arguments[0]), qPrintable(arguments[1]));
        // Every differing byte then becomes other data, in runs that end at a 16-byte row of the
        // image.
        changes.other = OtherDataRuns(before, after);
    } else {
        // Both shown as the window shows them for the setup: normalised as Open leaves them,
        // in the sheets the tree shows for the options, Maker Reserved included.
        const TransceiverSetup& t = setup.transceiver;
        // One default image serves both files, so the comparison shows only what differs between
        // them.
        const EepromImage defaults = DefaultImageOf(t);
        PrepareForOutput(before, defaults, t.modelIndex, t.destinationCode);
        PrepareForOutput(after, defaults, t.modelIndex, t.destinationCode);
        ImageComparer comparer(
            gtex, t, ComparedTreeSheets(gtex, TreeOptions{t.optionCode, t.digital, true}));
        changes = comparer.Compare(before, after, defaults);
        sheets = comparer.Sheets();
    }
    // Both branches end here; the model-mismatch branch passes no sheets, and --csv selects the
    // CSV form with its heading.
    const QByteArray lines = ChangeLines(changes, sheets, parser.isSet(QStringLiteral("csv")));
    std::fwrite(lines.constData(), 1, static_cast<std::size_t>(lines.size()), stdout);
    if (std::fflush(stdout) != 0) {
        // Output that cannot be flushed gives 22, the same status as an access error on a data
        // file.
        return kCliFileErrorBase + static_cast<int>(kFileErrAccess);
    }
    // Status 1 shares its number with a data-file open error, which diff never returns unshifted.
    return changes.Empty() ? kDiffEqual : kDiffDifferent;
}

// Printing draws text, which needs a GUI application; it runs on the offscreen platform, so
// that no display is needed. The other commands make do with a core application.
std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char** argv) {
    bool print = false;
    // Any argument equal to "print" selects the GUI application; the arguments are not parsed yet.
    for (int i = 1; i < argc; ++i) {
        print = print || QByteArrayView(argv[i]) == QByteArrayView("print");
    }
    if (!print) {
        return std::make_unique<QCoreApplication>(argc, argv);
    }
    // Set before the QGuiApplication is built, which is when Qt picks its platform; it replaces
    // any QT_QPA_PLATFORM the caller set.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
    // The libraries' log lines (a port that would not open, with the class that says so) are
    // for developers: the tool tells every failure in its own words. QT_LOGGING_RULES can
    // bring them back ("default.warning=true").
    QLoggingCategory::setFilterRules(
        QStringLiteral("default.debug=false\n"
                       "default.info=false\n"
                       "default.warning=false"));
    // The application is made before parsing, since app.arguments() below comes from it.
    const std::unique_ptr<QCoreApplication> application = MakeApplication(argc, argv);
    QCoreApplication& app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("tlr55-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TLR55_VERSION));

    QCommandLineParser parser;
    // The help shows this description, then the commands' text, then the clone commands' text,
    // ahead of Qt's option list.
    parser.setApplicationDescription(
        QStringLiteral("TL-R55 command-line tool: RT-A20 and RT-B20 data files without a "
                       "window.\n\n") +
        QString::fromLatin1(kHelpText) + QStringLiteral("\n") + CloneHelpText());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("model"),
                      QStringLiteral("Model index (new, export, import, print, diff)."),
                      QStringLiteral("M")});
    parser.addOption({QStringLiteral("destination"),
                      QStringLiteral("Destination code (new, export, import, print, diff)."),
                      QStringLiteral("D")});
    parser.addOption({QStringLiteral("sheet"),
                      QStringLiteral("Sheet call (export, import, print)."),
                      QStringLiteral("CALL")});
    parser.addOption({QStringLiteral("option-code"),
                      QStringLiteral("Option code (export, import, print, diff)."),
                      QStringLiteral("N")});
    parser.addOption({QStringLiteral("flags"),
                      QStringLiteral("Option flags (export, import, print, diff)."),
                      QStringLiteral("LIST")});
    parser.addOption({QStringLiteral("pdf"), QStringLiteral("The PDF file to write (print)."),
                      QStringLiteral("OUT")});
    parser.addOption({QStringLiteral("all"), QStringLiteral("Every sheet of the tree (print).")});
    parser.addOption({QStringLiteral("csv"),
                      QStringLiteral("Print the changes as CSV (diff, write --dry-run).")});
    parser.addOption({QStringLiteral("format"),
                      QStringLiteral("sheet (the default) or chirp: a CHIRP-format channel list "
                                     "(export, import)."),
                      QStringLiteral("FORMAT")});
    parser.addOption({QStringLiteral("start"),
                      QStringLiteral("The channel a CHIRP-format list starts at (import)."),
                      QStringLiteral("N")});
    parser.addOption({{QStringLiteral("o"), QStringLiteral("output")},
                      QStringLiteral("The data file to write (import)."),
                      QStringLiteral("OUT")});
    // The clone options join the same parser, so every command accepts all options; each command
    // checks only those it uses.
    AddCloneOptions(parser);
    parser.addPositionalArgument(
        QStringLiteral("command"),
        QStringLiteral(
            "check, new, export, import, print, diff, setup, info, read, write or restore "
            "(see above)."));
    // Unlike process, parse does not exit on an error, so an unknown option goes through Usage and
    // gives 64.
    if (!parser.parse(app.arguments())) {
        return Usage(qPrintable(parser.errorText()));
    }
    if (parser.isSet(QStringLiteral("help"))) {
        // showHelp prints the help and exits with status 0.
        parser.showHelp(0);
    }
    if (parser.isSet(QStringLiteral("help-all"))) {
        parser.process(app);  // shows the help with Qt's own options and ends
    }
    if (parser.isSet(QStringLiteral("version"))) {
        parser.showVersion();
    }
    // The first positional argument is the command; the rest go to it.
    QStringList arguments = parser.positionalArguments();
    if (arguments.isEmpty()) {
        return Usage("no command given");
    }
    const QString command = arguments.takeFirst();
    if (command == QLatin1String("check")) {
        return CheckCommand(arguments);
    }
    if (command == QLatin1String("new")) {
        return NewCommand(parser, arguments);
    }
    if (command == QLatin1String("export")) {
        return ExportCommand(parser, arguments);
    }
    if (command == QLatin1String("import")) {
        return ImportCommand(parser, arguments);
    }
    if (command == QLatin1String("print")) {
        return PrintCommand(parser, arguments);
    }
    if (command == QLatin1String("diff")) {
        return DiffCommand(parser, arguments);
    }
    // Clone commands are tried last; any other word is a usage error.
    if (IsCloneCommand(command)) {
        return RunCloneCommand(command, parser, arguments);
    }
    return Usage(qPrintable(QStringLiteral("unknown command '%1'").arg(command)));
}
