#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include "text/GtexDatabase.h"
#include "text/GtexTables.h"

/// The main database as the program reads it, attached once per test.
class MainDatabase {
public:
    MainDatabase() { reader_.SetLineTable(MainGtexTable()); }
    GtexDatabase& Reader() { return reader_; }

    /// The body lines of an entry up to its first line beginning with '#'.
    QList<QByteArray> Body(QByteArrayView key) {
        QList<QByteArray> lines;
        for (int n = 0;; ++n) {
            QByteArray line = reader_.GetLine(key, n);
            if (line.startsWith('#')) {
                return lines;
            }
            lines.append(line);
        }
    }

private:
    GtexDatabase reader_;
};

/// The keys of a line table in text order, read straight from the header lines.
inline QList<QByteArray> TableKeys(const GtexLineTable& table) {
    QList<QByteArray> keys;
    for (int i = 0; i < table.count; ++i) {
        const QByteArray line(table.lines[i]);
        if (line.size() > 1 && line.startsWith('#')) {
            keys.append(line.mid(1));
        }
    }
    return keys;
}
