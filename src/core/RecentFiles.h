// RecentFiles, the File menu's list of recently used files: newest first, at most 10.
#pragma once

#include <QString>
#include <QStringList>

/// The recent-file list: newest first, at most 10 names, no two names equal when compared
/// without letter case.
class RecentFiles {
public:
    static constexpr int kCapacity = 10;

    /// Adds name as the newest entry; an equal name (any letter case) moves to the front.
    void AddNewest(const QString& name);
    /// Appends name as the oldest entry (used while reading the stored list); empty names and
    /// names already present are skipped, and nothing is added past the capacity.
    void Append(const QString& name);
    void Clear() { names_.clear(); }
    int Count() const { return static_cast<int>(names_.size()); }
    /// Entry i, or an empty text when i is outside the list.
    QString At(int i) const { return i >= 0 && i < Count() ? names_[i] : QString(); }
    const QStringList& Names() const { return names_; }

private:
    int IndexOf(const QString& name) const;
    QStringList names_;
};
