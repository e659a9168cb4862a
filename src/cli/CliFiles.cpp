#include "cli/CliFiles.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "data/ImageFile.h"
#include "data/ImageMap.h"

namespace {

// The header every data file of this program carries.

// Why a file could not be opened or written, as far as the file system tells; empty when it
// does not (a full disk, a failing device).
QString FileCause(const QString& path, bool writing) {
    const QFileInfo file(path);
    if (file.isDir()) {
        return QStringLiteral("it is a directory");
    }
    if (!writing) {
        if (!file.exists()) {
            return QStringLiteral("no such file");
        }
        return file.isReadable() ? QString() : QStringLiteral("permission denied");
    }
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir()) {
        return QStringLiteral("no such folder");
    }
    if (!folder.isWritable() || (file.exists() && !file.isWritable())) {
        return QStringLiteral("permission denied");
    }
    return {};
}

// The line a data-file error prints: the file, the reason of the code and, where the file
// system tells it, why the file could not be opened or written ("dir.qcf: cannot open the
// file: it is a directory"). Empty for success.
QString FileErrorLine(const QString& path, int code, bool writing, GtexDatabase& gtex,
                      const QString& systemReason = QString()) {
    QString reason = ImageFile::FileErrorText(gtex, code).section(QStringLiteral("\n\n"), 1);
    if (reason.isEmpty()) {
        return {};
    }
    // The message box's sentence as a clause of the line.
    reason[0] = reason[0].toLower();
    if (reason.endsWith(QLatin1Char('.'))) {
        reason.chop(1);
    }
    QString line = QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason;
    QString cause;
    if (code == kFileErrOpen || code == kFileErrAccess) {
        // Our own words for the usual causes; the system's for the rest (a full disk).
        cause = FileCause(path, writing);
        if (cause.isEmpty()) {
            cause = systemReason.toLower();
        }
    }
    if (!cause.isEmpty()) {
        line += QStringLiteral(": ") + cause;
    }
    return line;
}

int Reported(const QString& path, int code, bool writing, GtexDatabase& gtex,
             const QString& systemReason = QString()) {
    const QString line = FileErrorLine(path, code, writing, gtex, systemReason);
    if (!line.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(line));
    }
    return code;
}

}  // namespace

int ReadDataFile(const QString& path, EepromImage& image, GtexDatabase& gtex) {
    return Reported(path, ReadDocumentFile(path, image, kModelNumber, kFileSubNumber, gtex), false,
                    gtex);
}

int WriteDataFile(const QString& path, EepromImage& image, GtexDatabase& gtex) {
    QString reason;
    const int code = WriteDocumentFile(path, image, kModelNumber, kFileSubNumber, gtex, &reason);
    return Reported(path, code, true, gtex, reason);
}
