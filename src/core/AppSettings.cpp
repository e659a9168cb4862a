#include "core/AppSettings.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <bit>

#include "comm/ComPortDevices.h"
#include "core/PrivateFolder.h"

namespace {

const char* const kLockName = "Arvi TL-R55 APP Exclusive Mutex.lock";
const char* const kPortDevicesGroup = "Port Devices";
// The writes' safety steps; missing values (settings of older versions) mean on.
const char* const kWriteOptionGroup = "Write Option";
const char* const kPreviewValue = "Preview Before Writing";
const char* const kVerifyValue = "Verify After Writing";
constexpr int kMaxComPort = 256;
// How long a new lock file may go without its owner's details.
constexpr int kLockSettleSeconds = 5;

// Reads an integer value; false when it is missing or not a number.
bool ReadInt(const QSettings& store, const char* name, int32_t& out) {
    const QVariant value = store.value(QLatin1String(name));
    if (!value.isValid()) {
        return false;
    }
    bool ok = false;
    const qlonglong v = value.toLongLong(&ok);
    if (!ok) {
        return false;
    }
    out = static_cast<int32_t>(v);  // a 32-bit value as stored; wider numbers keep their low bits
    return true;
}

bool HasGroup(QSettings& store, const char* group) {
    return store.childGroups().contains(QLatin1String(group));
}

int Parity(uint32_t bits) {
    return std::popcount(bits) & 1;
}

}  // namespace

SettingsLocation SettingsLocation::FromEnvironment() {
    SettingsLocation location;
    location.iniPath = qEnvironmentVariable("TLR55_SETTINGS");
    location.lockPath = qEnvironmentVariable("TLR55_INSTANCE_LOCK");
    if (location.lockPath.isEmpty()) {
        // A settings file of its own implies an instance of its own.
        if (!location.iniPath.isEmpty()) {
            // (not "<file>.lock": QSettings locks the INI file itself under that name)
            location.lockPath = location.iniPath + QStringLiteral(".instance");
        } else {
            // One copy per user: the user's runtime folder, else a private folder of the user's
            // own in the temporary folder, else (somebody else took that name) a name with the
            // user id in the temporary folder itself.
            const QString dir =
                PrivateLockFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath());
            if (!dir.isEmpty()) {
                location.lockPath = dir + QLatin1Char('/') + QLatin1String(kLockName);
            } else {
                QString name = QLatin1String(kLockName);
                name.insert(name.lastIndexOf(QLatin1Char('.')), UserSuffix());
                location.lockPath = QDir::tempPath() + QLatin1Char('/') + name;
            }
        }
    }
    return location;
}

const char* AppSettings::AdjustArgument() {
    return "XC-1336VhudkyUxvjh";
}

AppSettings::AppSettings(const QStringList& arguments, QSize screen,
                         const SettingsLocation& location)
    : screen_(screen), location_(location) {
    firstInstance = TakeLock();
    if (firstInstance) {
        Load(arguments);
    }
}

bool AppSettings::TakeLock() {
    const QString& path = location_.lockPath;
    // Only a lock this user made and that names its owner is obeyed. One of somebody else's
    // (planted to keep the program from starting) or one that cannot be read (left half
    // written by a copy that died) is removed; where it cannot be removed, this copy runs
    // without a lock. A lock made a moment ago may not hold its owner yet: that one counts.
    const QFileInfo existing(path);
    if (existing.exists() || existing.isSymLink()) {
        qint64 pid = 0;
        QString host;
        QString application;
        const bool settled =
            existing.lastModified().secsTo(QDateTime::currentDateTime()) >= kLockSettleSeconds;
        if (!IsOwnFile(path) ||
            (settled && !QLockFile(path).getLockInfo(&pid, &host, &application))) {
            QFile::remove(path);
            if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
                qWarning("TL-R55: the lock %s is not this user's; running without it",
                         qUtf8Printable(path));
                return true;
            }
        }
    }
    lock_ = std::make_unique<QLockFile>(path);
    // Only a dead owner makes the lock stale; a long-running first instance keeps it.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) {
        return true;
    }
    lock_.reset();
    return false;
}

AppSettings::~AppSettings() {
    if (firstInstance && marker == kValidMarker) {
        Save();
    }
    if (lock_) {
        lock_->unlock();
    }
}

std::unique_ptr<QSettings> AppSettings::OpenStore() const {
    if (!location_.iniPath.isEmpty()) {
        return std::make_unique<QSettings>(location_.iniPath, QSettings::IniFormat);
    }
    return std::make_unique<QSettings>(QStringLiteral("Arvi"), QStringLiteral("TL-R55"));
}

void AppSettings::Load(const QStringList& arguments) {
    if (LoadSequence()) {
        ScanCommandLine(arguments);
    } else {
        Defaults();
    }
    if (marker != kValidMarker) {
        Defaults();
    }
}

bool AppSettings::LoadSequence() {
    std::unique_ptr<QSettings> store = OpenStore();
    int32_t v = 0;

    if (!HasGroup(*store, "Global")) {
        return false;
    }
    store->beginGroup(QStringLiteral("Global"));
    if (!ReadInt(*store, "BBT", marker)) {
        return false;
    }
    if (!ReadInt(*store, "ComPort", v)) {
        return false;
    }
    v = std::min(v, 256);
    comPort = v <= 0 ? 1 : v;
    if (!ReadInt(*store, "ComSpeedHigh", v)) {
        return false;
    }
    highSpeed = std::clamp(v, 0, 1);
    currentDirectory = store->value(QStringLiteral("Current Directory")).toString();
    store->endGroup();

    // Optional: a missing group or value only means no device was chosen for that number.
    portDevices.clear();
    store->beginGroup(QLatin1String(kPortDevicesGroup));
    for (int number = 1; number <= kMaxComPort; ++number) {
        const QString path = store->value(QStringLiteral("Com%1").arg(number)).toString();
        if (!path.isEmpty()) {
            portDevices[number] = path;
        }
    }
    store->endGroup();

    store->beginGroup(QLatin1String(kWriteOptionGroup));
    previewWrites = store->value(QLatin1String(kPreviewValue), 1).toInt() != 0;
    verifyWrites = store->value(QLatin1String(kVerifyValue), 1).toInt() != 0;
    store->endGroup();

    if (!HasGroup(*store, "Recent File List")) {
        return false;
    }
    store->beginGroup(QStringLiteral("Recent File List"));
    recent.Clear();
    for (int i = 0; i < RecentFiles::kCapacity; ++i) {
        recent.Append(store->value(QStringLiteral("Recent%1").arg(i)).toString());
    }
    store->endGroup();

    if (!HasGroup(*store, "View Option")) {
        return false;
    }
    store->beginGroup(QStringLiteral("View Option"));
    if (!ReadInt(*store, "FontSize Percentage", v)) {
        return false;
    }
    v = std::min(v, 1000);
    fontPercentage = v <= 24 ? 25 : v;
    if (!ReadInt(*store, "Toolbar Visible", v)) {
        return false;
    }
    toolbarVisible = v != 0;
    store->endGroup();

    if (!HasGroup(*store, "Window Position")) {
        return false;
    }
    store->beginGroup(QStringLiteral("Window Position"));
    if (!ReadInt(*store, "Left", left) || !ReadInt(*store, "Top", top) ||
        !ReadInt(*store, "Width", width) || !ReadInt(*store, "Height", height) ||
        !ReadInt(*store, "SplitterV", splitterV)) {
        return false;
    }
    store->endGroup();

    if (!HasGroup(*store, "Setup")) {
        return false;
    }
    store->beginGroup(QStringLiteral("Setup"));
    if (!ReadInt(*store, "ModelType", v)) {
        return false;
    }
    modelIndex = static_cast<int8_t>(v & 0xFF);
    if (!ReadInt(*store, "Etc Data", v)) {
        return false;
    }
    UnpackEtcData(static_cast<uint32_t>(v));
    store->endGroup();

    setupDone = destinationCode <= 31;
    return true;
}

bool AppSettings::IsSetupOption(const QString& argument) {
    return argument.compare(QLatin1String("/setup"), Qt::CaseInsensitive) == 0;
}

bool AppSettings::IsMakerOption(const QString& argument) {
    return argument.compare(QLatin1String("/kestrel"), Qt::CaseInsensitive) == 0;
}

bool AppSettings::IsProgramOption(const QString& argument) {
    return IsSetupOption(argument) || IsMakerOption(argument) ||
           argument == QLatin1String(AdjustArgument());
}

void AppSettings::ScanCommandLine(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        if (IsSetupOption(argument)) {
            setupDone = false;
        }
        if (argument == QLatin1String(AdjustArgument())) {
            adjustArgument = true;
        }
    }
}

void AppSettings::Defaults() {
    marker = kValidMarker;
    currentDirectory.clear();
    portDevices.clear();
    recent.Clear();
    fontPercentage = 100;
    toolbarVisible = true;
    previewWrites = true;
    verifyWrites = true;
    comPort = 1;
    highSpeed = 0;
    // Products truncate toward zero; the halving is an integer division.
    width = std::min(800, static_cast<int32_t>(0.9 * screen_.width()));
    height = std::min(600, static_cast<int32_t>(0.9 * screen_.height()));
    left = (screen_.width() - width) / 2;
    top = static_cast<int32_t>(0.3 * (screen_.height() - height));
    splitterV = 200;
    modelIndex = 0;
    setupDone = false;
}

void AppSettings::PassPortDevices(ComPortDevices& naming) const {
    for (const auto& [number, path] : portDevices) {
        naming.SetDevicePath(number, path);
    }
}

uint32_t AppSettings::PackEtcData() const {
    uint32_t v = 0;
    v |= uint32_t(ani) << 1;
    v |= uint32_t(scrambler) << 2;
    v |= uint32_t(exp) << 3;
    v |= uint32_t(digital) << 4;
    v |= uint32_t(alc) << 5;
    v |= uint32_t(digitalScrambler) << 6;
    v |= uint32_t(digitalUnit) << 7;
    v |= uint32_t(optionCode & 0x07) << 8;
    v |= uint32_t(destinationCode & 0x3F) << 11;
    // Bit 0 makes bits 0 to 16 together hold an even number of ones.
    v |= uint32_t(Parity(v));
    return v;
}

void AppSettings::UnpackEtcData(uint32_t value) {
    ani = (value >> 1) & 1;
    scrambler = (value >> 2) & 1;
    exp = (value >> 3) & 1;
    digital = (value >> 4) & 1;
    alc = (value >> 5) & 1;
    digitalScrambler = (value >> 6) & 1;
    digitalUnit = (value >> 7) & 1;
    optionCode = (value >> 8) & 0x07;
    destinationCode = (value >> 11) & 0x3F;
    if (int(value & 1) != Parity(value & 0x1FFFE)) {
        destinationCode = 32;
    }
}

void AppSettings::Save() {
    std::unique_ptr<QSettings> store = OpenStore();
    store->beginGroup(QStringLiteral("Global"));
    store->setValue(QStringLiteral("BBT"), marker);
    store->setValue(QStringLiteral("ComPort"), comPort);
    store->setValue(QStringLiteral("ComSpeedHigh"), highSpeed);
    store->setValue(QStringLiteral("Current Directory"), currentDirectory);
    store->endGroup();

    // Only the numbers that have a device get a value; earlier choices are dropped first.
    store->remove(QLatin1String(kPortDevicesGroup));
    store->beginGroup(QLatin1String(kPortDevicesGroup));
    for (const auto& [number, path] : portDevices) {
        if (!path.isEmpty()) {
            store->setValue(QStringLiteral("Com%1").arg(number), path);
        }
    }
    store->endGroup();

    store->beginGroup(QLatin1String(kWriteOptionGroup));
    store->setValue(QLatin1String(kPreviewValue), previewWrites ? 1 : 0);
    store->setValue(QLatin1String(kVerifyValue), verifyWrites ? 1 : 0);
    store->endGroup();

    store->beginGroup(QStringLiteral("Recent File List"));
    for (int i = 0; i < RecentFiles::kCapacity; ++i) {
        store->setValue(QStringLiteral("Recent%1").arg(i), recent.At(i));
    }
    store->endGroup();

    store->beginGroup(QStringLiteral("View Option"));
    store->setValue(QStringLiteral("FontSize Percentage"), fontPercentage);
    store->setValue(QStringLiteral("Toolbar Visible"), toolbarVisible ? 1 : 0);
    store->endGroup();

    store->beginGroup(QStringLiteral("Window Position"));
    store->setValue(QStringLiteral("Left"), left);
    store->setValue(QStringLiteral("Top"), top);
    store->setValue(QStringLiteral("Width"), width);
    store->setValue(QStringLiteral("Height"), height);
    store->setValue(QStringLiteral("SplitterV"), splitterV);
    store->endGroup();

    store->beginGroup(QStringLiteral("Setup"));
    store->setValue(QStringLiteral("ModelType"), int32_t(modelIndex));
    store->setValue(QStringLiteral("Etc Data"), int32_t(PackEtcData()));
    store->endGroup();
    store->sync();  // write failures at exit are not reported
}
