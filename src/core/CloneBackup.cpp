/*
 * Keeps dated copies of transceiver images as data files in a backup folder, prunes the oldest,
 * and lists what is there. Every backup's name carries a model, a timestamp that sorts as text, an
 * optional before-write marker and an optional sequence number. BackupsNewestFirst reads those
 * parts back with the BackupName pattern and skips any other file, so saving, pruning and listing
 * only ever see matching names. SaveCloneBackup writes the new file first and prunes afterwards,
 * so after a successful save the folder holds at most kKeptCloneBackups matching files.
 */
#include "core/CloneBackup.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>

#include "data/EepromImage.h"
#include "data/ImageFile.h"

namespace {

const char kOrganization[] = "Arvi";
const char kApplication[] = "TL-R55";
const char kTimeFormat[] = "yyyy-MM-dd_HH-mm-ss";

// "<model>_<date>_<time>.qcf", "_before-write" before the extension for the read a write
// starts with, and "-<n>" before the extension for a second backup within the same second.
// The time is what orders the backups.
const char kBeforeWrite[] = "_before-write";
// The pattern is a function-local static, so it is built once, on first use. Capture 1 is the
// timestamp, capture 2 the before-write marker and capture 3 the sequence number.
const QRegularExpression& BackupName() {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^[A-Za-z0-9-]+_(\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d)(_before-write)?(?:-(\d+))?\.qcf$)"));
    return pattern;
}

// One parsed backup name. The sequence is 0 when the name has no "-<n>", and beforeWrite is set
// when the marker is present.
struct Backup {
    QString name;
    QString model;
    QString time;
    int sequence;
    bool beforeWrite;
};

// The backups in dir, newest first.
std::vector<Backup> BackupsNewestFirst(const QDir& dir) {
    std::vector<Backup> backups;
    for (const QString& name : dir.entryList(QDir::Files)) {
        const QRegularExpressionMatch m = BackupName().match(name);
        if (m.hasMatch()) {
            // The model part may hold no underscore, so the text before the first underscore is
            // the model. toInt on an empty capture gives 0, so an unnumbered name sorts after its
            // "-2" twin.
            backups.push_back({name, name.section(QLatin1Char('_'), 0, 0), m.captured(1),
                               m.captured(3).toInt(), m.hasCaptured(2)});
        }
    }
    // The time text is zero-padded in kTimeFormat, so comparing it as a string orders it by time.
    // Ties fall to the sequence. std::sort is not stable, so two names with equal time and
    // sequence (a plain backup and a before-write one) come in no fixed order.
    std::sort(backups.begin(), backups.end(), [](const Backup& a, const Backup& b) {
        if (a.time != b.time) {
            return a.time > b.time;
        }
        return a.sequence > b.sequence;
    });
    return backups;
}

void RemoveOldBackups(QDir& dir) {
    const std::vector<Backup> backups = BackupsNewestFirst(dir);
    // Index 0 is the newest. With 53 matching files, indices 50 to 52 (the three oldest) are
    // removed. Names that do not match were never listed, so they are never removed.
    for (size_t i = kKeptCloneBackups; i < backups.size(); ++i) {
        dir.remove(backups[i].name);
    }
}

}  // namespace

QString CloneBackupFolder() {
    // The data folder follows the application's names; the window changes its application
    // name with every title, so the names are set only for the question.
    const QString organization = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    QCoreApplication::setOrganizationName(QLatin1String(kOrganization));
    QCoreApplication::setApplicationName(QLatin1String(kApplication));
    // The organization and application names are set just before this call and restored right
    // after it. writableLocation can return an empty string, and then the folder is empty too;
    // SaveCloneBackup and ListCloneBackups both treat an empty folder as no backups.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QCoreApplication::setOrganizationName(organization);
    QCoreApplication::setApplicationName(application);
    return data.isEmpty() ? QString() : data + QStringLiteral("/backups");
}

QString SaveCloneBackup(const QString& folder, const EepromImage& image, const QString& modelName,
                        const QDateTime& when, int modelNumber, int subNumber, GtexDatabase& gtex,
                        bool beforeWrite) {
    // mkpath also succeeds when the folder already exists, and it creates any missing parents.
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        return {};
    }
    QDir dir(folder);
    QString model = modelName;
    // Every character outside the model class of BackupName becomes a hyphen, so "RT A20/x" turns
    // into "RT-A20-x". Underscores are replaced too, which keeps the first underscore as the end
    // of the model.
    model.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9-]")), QStringLiteral("-"));
    const QString stem = model + QLatin1Char('_') + when.toString(QLatin1String(kTimeFormat)) +
                         (beforeWrite ? QLatin1String(kBeforeWrite) : QLatin1String());
    QString name = stem + QStringLiteral(".qcf");
    // The first name already taken gets "-2", the next "-3", and so on until a free name turns up,
    // so a backup never overwrites another one.
    for (int n = 2; dir.exists(name); ++n) {
        name = stem + QStringLiteral("-%1.qcf").arg(n);
    }
    EepromImage copy;
    copy.CopyFrom(image);
    const QString path = dir.filePath(name);
    if (WriteDocumentFile(path, copy, modelNumber, subNumber, gtex) != kFileOk) {
        return {};
    }
    // Pruning runs only after the write succeeded, so a failed save never deletes older backups.
    // The new file counts toward the kept number.
    RemoveOldBackups(dir);
    return path;
}

QString CloneBackupEntry::Caption() const {
    return when.toString(QStringLiteral("yyyy-MM-dd  HH:mm:ss")) + QStringLiteral("   ") + model +
           (beforeWrite ? QStringLiteral("   taken before a write") : QString());
}

std::vector<CloneBackupEntry> ListCloneBackups(const QString& folder) {
    std::vector<CloneBackupEntry> entries;
    if (folder.isEmpty()) {
        return entries;
    }
    const QDir dir(folder);
    // The path is rebuilt from the folder, and the time is parsed back from the name with the same
    // format that wrote it.
    for (const Backup& backup : BackupsNewestFirst(dir)) {
        entries.push_back({dir.filePath(backup.name), backup.model,
                           QDateTime::fromString(backup.time, QLatin1String(kTimeFormat)),
                           backup.beforeWrite});
    }
    return entries;
}
