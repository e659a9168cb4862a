/*
 * Lists the system's serial ports through QSerialPortInfo and puts them in the order a port
 * chooser offers them. USB adapters come first, then ports by name prefix, with trailing numbers
 * compared as numbers. On Unix, InspectDevice gathers what the file system and the process table
 * tell about a device: the owner and group names, whether the group may read and write it, whether
 * the effective user is listed in or runs with that group, and which other processes hold it.
 * Elsewhere InspectDevice returns an empty DeviceAccess. No port is opened at any step.
 */
#include "comm/SerialPortList.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <algorithm>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cstring>
#include <vector>
#endif

namespace {

// Splits "ttyUSB12" into "ttyUSB" and 12; a name without trailing digits has number -1.
std::pair<QString, long> NameAndNumber(const QString& device) {
    // Walks back from the end over digits, so for "ttyUSB12" (size 8) digits stops at 6, the index
    // of the first trailing digit.
    qsizetype digits = device.size();
    while (digits > 0 && device[digits - 1].isDigit()) {
        --digits;
    }
    // No trailing digits: the whole name with -1, so "COM" sorts before "COM3" because -1 < 3.
    if (digits == device.size()) {
        return {device, -1};
    }
    // An all-digit name gives an empty prefix; a digit run too long for long makes toLong return
    // 0.
    return {device.left(digits), device.mid(digits).toLong()};
}

}  // namespace

QString SerialPortEntry::UsbId() const {
    // A port without a vendor id has no USB id, whatever productId holds.
    if (vendorId < 0) {
        return {};
    }
    // Lower-case hex padded to four digits; a missing product id (-1) is clamped to 0, so vendor
    // 0x1a gives "001a:0000".
    return QStringLiteral("%1:%2")
        .arg(vendorId, 4, 16, QLatin1Char('0'))
        .arg(std::max(productId, 0), 4, 16, QLatin1Char('0'));
}

void SortForCloning(std::vector<SerialPortEntry>& ports) {
    // A stable sort keeps the system's order for entries that compare equal, such as two names
    // with the same prefix and number.
    std::stable_sort(ports.begin(), ports.end(),
                     [](const SerialPortEntry& a, const SerialPortEntry& b) {
                         if (a.LikelyCable() != b.LikelyCable()) {
                             return a.LikelyCable();
                         }
                         const auto [aName, aNumber] = NameAndNumber(a.device);
                         const auto [bName, bNumber] = NameAndNumber(b.device);
                         // QString's operator< compares UTF-16 code units, so "ttyACM0" comes
                         // before "ttyUSB0" and upper case before lower case.
                         if (aName != bName) {
                             return aName < bName;
                         }
                         return aNumber < bNumber;
                     });
}

std::vector<SerialPortEntry> ListSerialPorts() {
    std::vector<SerialPortEntry> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SerialPortEntry entry;
        entry.device = info.systemLocation();
        entry.description = info.description();
        entry.manufacturer = info.manufacturer();
        entry.serialNumber = info.serialNumber();
        if (info.hasVendorIdentifier()) {
            entry.vendorId = info.vendorIdentifier();
            // A vendor id without a product id stores productId 0. A port with no vendor id keeps
            // both at -1 and never counts as a likely cable.
            entry.productId = info.hasProductIdentifier() ? info.productIdentifier() : 0;
        }
        ports.push_back(entry);
    }
    SortForCloning(ports);
    return ports;
}

#ifdef Q_OS_UNIX

namespace {

QString GroupName(gid_t gid) {
    const group* g = ::getgrgid(gid);
    // Falls back to the numeric id when the group database has no entry, so the name is never
    // empty for a file that stat found.
    return g != nullptr ? QString::fromLocal8Bit(g->gr_name) : QString::number(gid);
}

QString UserName(uid_t uid) {
    const passwd* p = ::getpwuid(uid);
    return p != nullptr ? QString::fromLocal8Bit(p->pw_name) : QString::number(uid);
}

// True when the group database lists the user in gid, or gid is the user's primary group.
bool ListedInGroup(gid_t gid) {
    // Judged for the effective user; without a passwd entry no membership is claimed.
    const passwd* p = ::getpwuid(::geteuid());
    if (p == nullptr) {
        return false;
    }
    // The primary group is not listed in gr_mem, so it is tested first.
    if (p->pw_gid == gid) {
        return true;
    }
    const group* g = ::getgrgid(gid);
    if (g == nullptr) {
        return false;
    }
    // gr_mem is a null-terminated array of user names, matched against the effective user's name.
    for (char** member = g->gr_mem; member != nullptr && *member != nullptr; ++member) {
        if (std::strcmp(*member, p->pw_name) == 0) {
            return true;
        }
    }
    return false;
}

bool GroupInSession(gid_t gid) {
    // Only the groups this process runs with count. It can lack a group that ListedInGroup finds,
    // for instance when the group database changed after the process started.
    if (::getegid() == gid) {
        return true;
    }
    // With a size of 0, getgroups only returns the number of supplementary groups.
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) {
        return false;
    }
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = ::getgroups(count, groups.data());
    // std::max turns a failed second call (-1) into an empty range, so the answer is then false.
    return std::find(groups.begin(), groups.begin() + std::max(got, 0), gid) !=
           groups.begin() + std::max(got, 0);
}

// The processes with a descriptor on the device: /proc/<pid>/fd/* that resolve to it. Only
// the processes this user may look into are seen.
QStringList Holders(const QString& canonical) {
    QStringList holders;
    const QDir proc(QStringLiteral("/proc"));
    // Without /proc no holders can be found, and the list stays empty.
    if (!proc.exists()) {
        return holders;
    }
    const qint64 self = ::getpid();
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const qint64 id = pid.toLongLong(&numeric);
        // Skips non-numeric entries of /proc and this process itself, so the program never lists
        // itself as a holder.
        if (!numeric || id == self) {
            continue;
        }
        const QDir fds(proc.filePath(pid + QStringLiteral("/fd")));
        bool holds = false;
        for (const QFileInfo& fd :
             fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
            // Compared with the canonical path, so a device named through a symbolic link still
            // matches the link in /proc.
            if (fd.symLinkTarget() == canonical) {
                holds = true;
                break;
            }
        }
        if (!holds) {
            continue;
        }
        QFile comm(proc.filePath(pid + QStringLiteral("/comm")));
        QString name;
        if (comm.open(QIODevice::ReadOnly)) {
            // comm holds the process's short name; when it cannot be read, the entry shows "?".
            name = QString::fromLocal8Bit(comm.readAll()).trimmed();
        }
        holders << QStringLiteral("%1 (process %2)")
                       .arg(name.isEmpty() ? QStringLiteral("?") : name, pid);
    }
    return holders;
}

}  // namespace

DeviceAccess InspectDevice(const QString& device) {
    DeviceAccess access;
    struct stat st {};
    // stat follows symbolic links. On failure every field keeps its default, exists included.
    if (::stat(device.toLocal8Bit().constData(), &st) != 0) {
        return access;
    }
    access.exists = true;
    access.owner = UserName(st.st_uid);
    access.group = GroupName(st.st_gid);
    // Both bits are needed: mode crw-rw---- gives true, crw-r----- gives false.
    access.groupMayOpen = (st.st_mode & S_IRGRP) != 0 && (st.st_mode & S_IWGRP) != 0;
    access.memberOfGroup = ListedInGroup(st.st_gid);
    access.groupInSession = GroupInSession(st.st_gid);
    access.holders = Holders(QFileInfo(device).canonicalFilePath());
    return access;
}

#else

DeviceAccess InspectDevice(const QString&) {
    return {};  // a COM port is no file here: the open error says all there is
}

#endif
