// A CSV reader (RFC 4180, UTF-8) that splits a text into records or says why it refused it.
#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

/// The largest CSV text the reader takes: a whole sheet of channels is about 40 KB, so more
/// than this is not a sheet of ours.
inline constexpr qsizetype kCsvMaxBytes = 1024 * 1024;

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
};

/// Reads CSV text as RFC 4180 describes it: UTF-8 with or without a byte-order mark, records
/// ended by CR LF, LF or nothing at the end, fields quoted with doubled quotes inside. Refuses
/// text over kCsvMaxBytes, text that is not UTF-8 or holds a NUL, a quote inside an unquoted
/// field, anything between a closing quote and the next separator, and an unclosed quote.
CsvTable ReadCsv(QByteArrayView bytes);
