// Channel lists in CHIRP's CSV format, the form radio users and repeater directories share them
// in: read into the memory channels as if each value were typed into its cell, and written from
// them.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

#include "data/CsvReader.h"

class DispatchContext;

/// The sheet whose cells the CHIRP-format lines go through.
inline constexpr char kMemoryChannelSheet[] = "[St_ColCut]GI_Sheet_MemoryCH,0,0";

/// The columns the export writes, in its order (the heading line of the format).
inline constexpr char kChirpHeading[] =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
    "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE";

/// How the lines of a CHIRP-format text are placed.
struct ChirpImportOptions {
    /// The name report lines start with ("LIST.csv").
    QString fileName;
    /// Empty: every line goes to the channel its Location names. A channel: the lines fill
    /// the channels from there on, in the order of the file.
    std::optional<int> startChannel;
};

/// What an import did, or why the text was refused.
struct ChirpImportResult {
    bool ok = false;  ///< false: the text was refused and nothing changed
    /// Why the text was refused, naming its line where there is one: "line 3: ...".
    QString error;
    /// The form the text was read in, each line skipped or not placed, each value not carried
    /// as it was, and what the file holds that is never carried; one line each, starting with
    /// the file's name: "LIST.csv: line 12 (Location 7): skipped: 446.0000 MHz is outside
    /// 136.0000-174.0000".
    QStringList report;
    int imported = 0;  ///< channels written
    int skipped = 0;   ///< data lines skipped or not placed
    CsvForm form;
};

/// True when the first line of the text is the heading of a CHIRP-format list: it names the
/// columns Location and Frequency (a byte-order mark, either separator, any letter case).
bool IsChirpCsv(QByteArrayView csv);

/// Reads a CHIRP-format list into the memory channels of the context's working image. Each line
/// makes its channel afresh: the channel is emptied, its frequency is typed (so it starts from
/// the band's defaults, as a new channel at the grid does), then the other values are entered
/// through their cells as a person would type or choose them, with the cells' checks, clamping
/// and snapping; a column the text does not have keeps the new channel's default. Lines whose
/// frequency, mode or duplex the radio cannot take are skipped; everything else that cannot be
/// carried as it is goes into the report. Columns are found by name, in any order.
///
/// All or nothing as to the text: one that cannot be read as CSV, or has no Frequency column
/// (no Location column without a start channel), is refused and changes nothing. Otherwise the
/// channels are written at once when at least one line was imported, and the context's settle
/// timer is restarted and its modified state tested.
ChirpImportResult ImportChirpCsv(QByteArrayView csv, DispatchContext& context,
                                 const ChirpImportOptions& options);

/// The memory channels in use as a CHIRP-format list: the heading kChirpHeading, then one line
/// per channel (Location = channel number) in the words the format uses, UTF-8 without a
/// byte-order mark, CR LF line ends. A channel with TX Inhibit is written with Duplex "off".
/// channels, when given, receives the number of channel lines.
QByteArray ExportChirpCsv(DispatchContext& context, int* channels = nullptr);
