#include "core/FileHandover.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "core/AppSettings.h"
#include "core/PrivateFolder.h"

namespace {

// A note holds one path; anything longer is not one of ours.
constexpr qint64 kLargestNote = 64 * 1024;

}  // namespace

bool FileHandover::Send(const QString& file) const {
    static int sent = 0;
    // Named so that the names sort in the order the notes were left.
    const QString note = QStringLiteral("%1.open-%2-%3-%4")
                             .arg(lockPath_)
                             .arg(QDateTime::currentMSecsSinceEpoch(), 15, 10, QLatin1Char('0'))
                             .arg(++sent, 6, 10, QLatin1Char('0'))
                             .arg(QCoreApplication::applicationPid());
    QSaveFile out(note);
    if (!out.open(QIODevice::WriteOnly)) {
        return false;
    }
    out.write(QFileInfo(file).absoluteFilePath().toUtf8());
    return out.commit();
}

QStringList FileHandover::Take() const {
    const QFileInfo lock(lockPath_);
    QDir folder = lock.dir();
    // Notes are taken only from a folder that no other user can write to, and only notes of
    // this user: nobody else can make this copy open a file.
    if (!IsOwnFolder(folder.absolutePath(), false)) {
        return {};
    }
    // Oldest first: the order the files were handed over in.
    const QFileInfoList notes = folder.entryInfoList(
        QStringList{lock.fileName() + QStringLiteral(".open-*")}, QDir::Files, QDir::Name);
    QStringList paths;
    for (const QFileInfo& info : notes) {
        QFile note(info.absoluteFilePath());
        if (IsOwnFile(note.fileName()) && note.size() <= kLargestNote &&
            note.open(QIODevice::ReadOnly)) {
            const QString path = QString::fromUtf8(note.readAll()).trimmed();
            note.close();
            if (!path.isEmpty()) {
                paths << path;
            }
        }
        note.remove();
    }
    return paths;
}

QStringList FileHandover::FilesOf(const QStringList& arguments) {
    QStringList files;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (AppSettings::IsProgramOption(argument) || argument.startsWith(QLatin1Char('-'))) {
            continue;
        }
        const QFileInfo info(argument);
        if (info.isFile() || argument.endsWith(QLatin1String(".qcf"), Qt::CaseInsensitive)) {
            files << info.absoluteFilePath();
        }
    }
    return files;
}
