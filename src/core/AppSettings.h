// AppSettings, the persistent settings read at start and written at the end with the
// single-instance lock, and SettingsLocation, which says where both live.
#pragma once

#include <QLockFile>
#include <QSettings>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <memory>

#include "core/RecentFiles.h"
#include "text/TransceiverSetup.h"

class ComPortDevices;

/// Where the settings live and which lock tells instances apart. By default the platform's
/// per-user store ("Software\Arvi\TL-R55" under the current user on Windows, the per-user
/// configuration file elsewhere). TLR55_SETTINGS names an INI file to use instead (tests,
/// the simulator checks); TLR55_INSTANCE_LOCK names the single-instance lock file.
struct SettingsLocation {
    QString iniPath;   // empty: the platform store
    QString lockPath;  // the single-instance lock file

    /// The location chosen by the environment (see above).
    static SettingsLocation FromEnvironment();
};

/// The persistent settings and the single-instance lock. Read once at start in the first
/// instance, changed in memory while the program runs, written once when it ends.
class AppSettings : public TransceiverSetup {
public:
    static constexpr int32_t kValidMarker = 753951;

    /// Takes the single-instance lock and, in the first instance only, reads the settings.
    /// arguments: the command line, program path included; screen: the screen size used by
    /// the defaults of the window rectangle.
    AppSettings(const QStringList& arguments, QSize screen,
                const SettingsLocation& location = SettingsLocation::FromEnvironment());
    /// Writes the settings back (first instance only, and only when they are valid), then
    /// releases the lock.
    ~AppSettings();
    AppSettings(const AppSettings&) = delete;
    AppSettings& operator=(const AppSettings&) = delete;

    /// Reads every value; any missing group or unreadable integer falls back to Defaults().
    void Load(const QStringList& arguments);
    /// Writes every value of every group.
    void Save();
    /// The defaults of a fresh installation; the transceiver identity keeps its values.
    void Defaults();

    /// "Etc Data": the transceiver identity packed with its parity bit.
    uint32_t PackEtcData() const;
    /// Unpacks "Etc Data"; a parity mismatch leaves the destination code at 32 (not set up).
    void UnpackEtcData(uint32_t value);

    // Fields, read and changed directly by the rest of the program. The transceiver as
    // configured (model, destination, options) is the TransceiverSetup this object is.
    int32_t marker = 0;
    int32_t comPort = 1;
    int32_t highSpeed = 0;
    QString currentDirectory;
    std::map<int, QString> portDevices;  // COM number -> device path ("Port Devices")
    RecentFiles recent;
    int32_t fontPercentage = 100;
    bool toolbarVisible = true;
    bool previewWrites = true;  ///< Clone Write reads first and shows the changes it will make
    bool verifyWrites = true;   ///< Clone Write reads back what it wrote
    int32_t left = 0, top = 0, width = 800, height = 600;
    int32_t splitterV = 200;
    bool setupDone = false;
    bool adjustArgument = false;
    bool firstInstance = false;

    /// Hands the device paths of "Port Devices" to the port naming table.
    void PassPortDevices(ComPortDevices& naming) const;

    /// Where the settings and the single-instance lock live.
    const SettingsLocation& Location() const { return location_; }

    /// The adjust-mode argument, compared exactly.
    static const char* AdjustArgument();
    /// True for "/setup" or "/kestrel" in any letter case.
    static bool IsSetupOption(const QString& argument);
    static bool IsMakerOption(const QString& argument);
    /// True for any of the program's three command-line options.
    static bool IsProgramOption(const QString& argument);

private:
    /// Takes the single-instance lock; true for the first instance.
    bool TakeLock();
    bool LoadSequence();
    void ScanCommandLine(const QStringList& arguments);
    std::unique_ptr<QSettings> OpenStore() const;

    QSize screen_;
    SettingsLocation location_;
    std::unique_ptr<QLockFile> lock_;
};
