// GtexDatabase, the reader of a text database: finds entries by key and returns their lines.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <list>
#include <optional>
#include <vector>

#include "text/GtexLineTable.h"

/// Longest line the reader returns whole; longer table lines come back cut to this length.
inline constexpr int kGtexMaxLineLength = 8191;

/// Where the key of an entry was found and where the last read of its body ended.
struct GtexIndexNode {
    QByteArray key;      ///< header text without the leading '#'
    int bodyStart;       ///< table line number of body line 0
    int cursorLine;      ///< body line number that cursorPosition points at
    int cursorPosition;  ///< table line number of body line cursorLine
};

/// Reader of a GTEX text database: looks up entries by key and returns their lines.
///
/// The index of keys is built lazily in text order, only as far as a request needs it, and
/// keys found beyond the first few list positions move to the front, so that the keys used
/// while sheets are built stay cheap to find without parsing the whole database up front.
/// Each entry remembers where its last read ended, so walking an entry line by line reads
/// every table line once.
///
/// A request for a missing key, or for a line beyond the end of the table, is a broken
/// script and ends the program through FatalError. Not thread-safe: the index and the cursors
/// change on every read.
class GtexDatabase {
public:
    GtexDatabase();
    virtual ~GtexDatabase();
    GtexDatabase(const GtexDatabase&) = delete;
    GtexDatabase& operator=(const GtexDatabase&) = delete;

    /// Attaches the line table (not owned). Only the first call counts: later calls change
    /// nothing and return false.
    bool SetLineTable(const GtexLineTable& table);

    /// Body line n (0-based) of the entry. A line number past the body does not stop at the
    /// entry's end: it returns the table line n lines after the header, the next header
    /// included, so callers that walk an entry stop at the first line beginning with '#'.
    /// A negative n is refused like a line past the end of the table.
    QByteArray GetLine(QByteArrayView key, int n);

    /// Body line 0 of the entry.
    QByteArray GetFirstLine(QByteArrayView key);

    /// The body lines up to, not including, the first non-empty line beginning with '#',
    /// joined with single line feeds (no trailing line feed).
    QByteArray GetText(QByteArrayView key);

    /// The keys indexed so far, in the order of the index list (head first).
    QList<QByteArray> IndexKeys() const;

private:
    const char* TableLine(int lineNumber) const;
    bool ReadLine();
    bool SkipLine();
    bool ScanStep();
    GtexIndexNode* Find(QByteArrayView key);
    [[noreturn]] static void Fail(QByteArrayView key);

    std::optional<GtexLineTable> source_;  // a view of the caller's table, not a copy of it
    bool opened_ = false;
    int position_ = 0;
    int scanPosition_ = 0;
    bool scanning_ = true;
    std::list<GtexIndexNode> index_;
    std::vector<char> lineBuffer_;
    int lineLength_ = 0;
};
