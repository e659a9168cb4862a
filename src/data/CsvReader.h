// A CSV reader that splits a text into records, as RFC 4180 describes it and as spreadsheets
// really save it, or says why it refused it; and the form it found the text in.
#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

/// The largest CSV text the reader takes: a whole sheet of channels is about 40 KB, so more
/// than this is not a sheet of ours.
inline constexpr qsizetype kCsvMaxBytes = 1024 * 1024;

/// How a CSV text was written: what the reader found, for the user to be told.
struct CsvForm {
    enum class Encoding { kUtf8, kWindows1252 };
    enum class LineEnds { kNone, kCrLf, kLf, kCr, kMixed };

    Encoding encoding = Encoding::kUtf8;
    bool byteOrderMark = false;
    /// ',' or ';'; with ';' numbers may be written with a decimal comma ("146,5200"), as
    /// spreadsheets of countries that write one save them.
    char separator = ',';
    LineEnds lineEnds = LineEnds::kNone;

    bool DecimalComma() const { return separator == ';'; }
    /// "UTF-8 with a byte-order mark, comma-separated, CR LF line ends"
    QString Describe() const;
};

/// One record of a CSV text.
struct CsvRecord {
    int line = 0;        ///< the text line (1-based) the record starts on
    QStringList fields;  ///< unquoted; a quoted line break is kept as "\n"
};

/// A CSV text read into records, or why it could not be read.
struct CsvTable {
    QList<CsvRecord> records;  ///< lines holding nothing at all are left out
    QString error;             ///< empty when the text was read
    int errorLine = 0;         ///< the line the error is on, 0 for the text as a whole
    CsvForm form;              ///< what the text was found to be (as far as it was read)

    /// The error as an import reports it: "line 3: <error>", or the error alone when it is
    /// about the text as a whole; empty when the text was read.
    QString ErrorText() const {
        return errorLine > 0 ? QStringLiteral("line %1: %2").arg(errorLine).arg(error) : error;
    }
};

/// Reads CSV text as RFC 4180 describes it and spreadsheets save it: UTF-8 with or without a
/// byte-order mark, else Windows-1252 (what a spreadsheet on Windows saves as "CSV" where it
/// does not write UTF-8); fields separated by commas, or by semicolons when the first line has
/// more semicolons than commas outside quotes; records ended by CR LF, LF, CR or nothing at
/// the end; fields quoted with doubled quotes inside. Refuses text over kCsvMaxBytes, UTF-16,
/// bytes that are neither UTF-8 nor Windows-1252, a NUL, a quote inside an unquoted field,
/// anything between a closing quote and the next separator, and an unclosed quote.
CsvTable ReadCsv(QByteArrayView bytes);

/// A number as a field of the form writes it: with a decimal comma ("146,52") when the form
/// has one, which becomes a point; other texts are given back as they are.
QString WithDecimalPoint(const QString& field);
