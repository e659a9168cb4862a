#include "core/PrivateFolder.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef Q_OS_UNIX

namespace {

bool LinkStatus(const QString& path, struct stat& status) {
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

}  // namespace

bool IsOwnFolder(const QString& path, bool privateOnly) {
    struct stat status{};
    if (!LinkStatus(path, status) || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) {
        return false;
    }
    const mode_t forbidden = privateOnly ? mode_t{S_IRWXG | S_IRWXO} : mode_t{S_IWGRP | S_IWOTH};
    return (status.st_mode & forbidden) == 0;
}

bool IsOwnFile(const QString& path) {
    struct stat status{};
    return LinkStatus(path, status) && S_ISREG(status.st_mode) && status.st_uid == ::geteuid();
}

QString UserSuffix() {
    return QStringLiteral("-%1").arg(::geteuid());
}

QString PrivateLockFolder(const QString& runtimeFolder, const QString& tempFolder) {
    if (IsOwnFolder(runtimeFolder, true)) {
        return runtimeFolder;
    }
    const QString folder = tempFolder + QStringLiteral("/tlr55") + UserSuffix();
    // Made with no access for anybody else; a folder of that name that somebody else made (or
    // a link planted under that name) is never used.
    ::mkdir(QFile::encodeName(folder).constData(), S_IRWXU);
    return IsOwnFolder(folder, true) ? folder : QString();
}

#else

bool IsOwnFolder(const QString& path, bool) {
    return !path.isEmpty();
}

bool IsOwnFile(const QString& path) {
    return QFile::exists(path);
}

QString UserSuffix() {
    return QString();
}

QString PrivateLockFolder(const QString& runtimeFolder, const QString& tempFolder) {
    // The temporary folder is the user's own here.
    return runtimeFolder.isEmpty() ? tempFolder : runtimeFolder;
}

#endif
