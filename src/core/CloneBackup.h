// Backups of every image read from a transceiver: the backup folder, and saving a dated data
// file there while keeping only the newest 50.
#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

class EepromImage;
class GtexDatabase;

/// How many backups of transceivers the backup folder keeps; older ones are removed.
constexpr int kKeptCloneBackups = 50;

/// The folder of the backups: "backups" in the application's data folder (the data folder
/// of "Arvi/TL-R55", whichever program asks: tlr55 or tlr55-cli).
QString CloneBackupFolder();

/// Keeps the image just read from a transceiver as a data file "<model>_<date>_<time>.qcf"
/// ("<model>_<date>_<time>_before-write.qcf" for the read a write starts with) in folder
/// (created when missing), then removes the oldest backups beyond kKeptCloneBackups. Files
/// whose names are not of that form are never touched. Returns the path written, or an empty
/// path when the file could not be written.
QString SaveCloneBackup(const QString& folder, const EepromImage& image, const QString& modelName,
                        const QDateTime& when, int modelNumber, int subNumber, GtexDatabase& gtex,
                        bool beforeWrite = false);

/// A backup in the backup folder, as its name tells it.
struct CloneBackupEntry {
    QString path;
    QString model;             ///< the model name in the file name ("RT-A20")
    QDateTime when;            ///< when it was read
    bool beforeWrite = false;  ///< taken by the read a write starts with

    /// How a list of backups shows it: "2026-12-13  13:05:26   RT-A20   taken before a write".
    QString Caption() const;
};
/// The backups in folder, newest first; files whose names are not of the backup form are left
/// out.
std::vector<CloneBackupEntry> ListCloneBackups(const QString& folder);
