// The settings file read at start, on arbitrary bytes as an INI file.
//
// Invariants:
// - every value the program uses lies in its range, whatever the file holds;
// - settings written back and read again are the same settings;
// - nothing outside what was read is touched (AddressSanitizer).
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/AppSettings.h"

namespace {

const QSize kScreen(1024, 768);

QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}

bool InRange(const AppSettings& s) {
    return s.comPort >= 1 && s.comPort <= 256 && (s.highSpeed == 0 || s.highSpeed == 1) &&
           s.fontPercentage >= 25 && s.fontPercentage <= 1000 && s.destinationCode >= 0 &&
           s.destinationCode <= 32 && s.recent.Names().size() <= RecentFiles::kCapacity;
}

// The first stored value that differs between a and b, empty when none does. Whether the setup
// is done is not stored: it follows from the destination code, and a file that was not valid
// or the setup option asks for the setup once more whatever the code is.
const char* FirstDifference(const AppSettings& a, const AppSettings& b) {
    const struct {
        const char* name;
        bool same;
    } values[] = {
        {"marker", a.marker == b.marker},
        {"comPort", a.comPort == b.comPort},
        {"highSpeed", a.highSpeed == b.highSpeed},
        {"currentDirectory", a.currentDirectory == b.currentDirectory},
        {"portDevices", a.portDevices == b.portDevices},
        {"recent", a.recent.Names() == b.recent.Names()},
        {"fontPercentage", a.fontPercentage == b.fontPercentage},
        {"toolbarVisible", a.toolbarVisible == b.toolbarVisible},
        {"previewWrites", a.previewWrites == b.previewWrites},
        {"verifyWrites", a.verifyWrites == b.verifyWrites},
        {"window", a.left == b.left && a.top == b.top && a.width == b.width &&
                       a.height == b.height && a.splitterV == b.splitterV},
        {"modelIndex", a.modelIndex == b.modelIndex},
        {"destinationCode", a.destinationCode == b.destinationCode},
        {"etcData", a.PackEtcData() == b.PackEtcData()},
    };
    for (const auto& value : values) {
        if (!value.same) {
            return value.name;
        }
    }
    return "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A new name each time: the settings reader keeps files it has read, by name.
    static int run = 0;
    const QString ini = Folder().filePath(QStringLiteral("s%1.ini").arg(++run));
    const QString lock = Folder().filePath(QStringLiteral("lock"));
    {
        QFile file(ini);
        if (!file.open(QIODevice::WriteOnly)) {
            std::abort();
        }
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    {
        AppSettings read({QStringLiteral("tlr55")}, kScreen, {ini, lock});
        if (!read.firstInstance || !InRange(read)) {
            std::abort();
        }
        const QString again = Folder().filePath(QStringLiteral("s%1.ini").arg(++run));
        {
            AppSettings written({QStringLiteral("tlr55")}, kScreen, {again, lock + "2"});
            static_cast<TransceiverSetup&>(written) = read;
            written.marker = read.marker;
            written.comPort = read.comPort;
            written.highSpeed = read.highSpeed;
            written.currentDirectory = read.currentDirectory;
            written.portDevices = read.portDevices;
            written.recent = read.recent;
            written.fontPercentage = read.fontPercentage;
            written.toolbarVisible = read.toolbarVisible;
            written.previewWrites = read.previewWrites;
            written.verifyWrites = read.verifyWrites;
            written.left = read.left;
            written.top = read.top;
            written.width = read.width;
            written.height = read.height;
            written.splitterV = read.splitterV;
            written.Save();
            written.marker = 0;  // written once, not again on the way out
        }
        {
            AppSettings reread({QStringLiteral("tlr55")}, kScreen, {again, lock + "2"});
            const char* differs = FirstDifference(read, reread);
            if (read.marker == AppSettings::kValidMarker && *differs != 0) {
                std::fprintf(stderr, "%s does not read back the same\n", differs);
                std::abort();  // what was written does not read back the same
            }
            reread.marker = 0;
        }
        QFile::remove(again);
        read.marker = 0;  // the fuzzed file is not written back
    }
    QFile::remove(ini);
    return 0;
}
