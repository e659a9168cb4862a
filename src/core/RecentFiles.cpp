/*
 * Keeps the recent-file list with a linear search that ignores letter case. AddNewest moves or
 * inserts a name at the front and trims the tail; Append fills from the back and refuses
 * duplicates or overflow.
 */
#include "core/RecentFiles.h"

int RecentFiles::IndexOf(const QString& name) const {
    for (int i = 0; i < Count(); ++i) {
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

void RecentFiles::AddNewest(const QString& name) {
    if (name.isEmpty()) {
        return;
    }
    const int found = IndexOf(name);
    if (found >= 0) {
        names_.removeAt(found);
    }
    names_.prepend(name);
    while (Count() > kCapacity) {
        names_.removeLast();
    }
}

void RecentFiles::Append(const QString& name) {
    if (name.isEmpty() || Count() >= kCapacity || IndexOf(name) >= 0) {
        return;
    }
    names_.append(name);
}
