// FileHandover: a second copy of the program passes the data file it was started on to the
// running copy through a small note file beside the single-instance lock.
#pragma once

#include <QString>
#include <QStringList>

/// Data files handed to the running copy of the program. A second copy started on a file
/// (from a file manager, a desktop launcher or a shell) leaves the file's path beside the
/// single-instance lock and ends; the running copy picks it up and opens it as Open does.
/// A note is a small file "<lock>.open-<time>-<n>-<pid>" holding the absolute path in UTF-8; it is
/// written under a temporary name and renamed, so a reader never sees half of one.
class FileHandover {
public:
    /// lockPath: the single-instance lock file the notes are kept beside.
    explicit FileHandover(QString lockPath) : lockPath_(std::move(lockPath)) {}

    /// Leaves a note for the running copy; false when it could not be written.
    bool Send(const QString& file) const;
    /// The paths of the notes left so far, oldest first; the notes are removed.
    QStringList Take() const;

    /// The data files named on a command line (program path included): every argument that is
    /// not one of the program's options or a Qt option and names an existing file or ends in
    /// ".qcf", made absolute.
    static QStringList FilesOf(const QStringList& arguments);

private:
    QString lockPath_;
};
