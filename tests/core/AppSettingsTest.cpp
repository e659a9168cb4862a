/*
 * Checks how AppSettings reads, normalises and writes back a QSettings INI store, each case on its
 * own file in a temporary folder. The fixture's WriteStore lays down a complete valid baseline and
 * lets a case change keys before AppSettings is constructed from arguments, a screen size and the
 * store's location. Values are written when an AppSettings is destroyed, so many cases scope the
 * object in a block and then read single keys back through Stored. A second AppSettings on the
 * same location, built while the first still lives, reads and writes nothing.
 */
#include "core/AppSettings.h"

#include "comm/ComPortDevices.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRect>
#include <QSettings>
#include <QTemporaryDir>
#include <array>
#include <bit>
#include <functional>

namespace {

// The screen size given to most constructors; an unreadable store sizes its default window from
// it, which for 1024x768 comes out as 800x600 placed at (112, 50).
const QSize kScreen(1024, 768);

// Gathers the seven option flags in the same order as the flags array of the packing case, so two
// settings objects compare flag for flag in one EXPECT_EQ.
std::array<bool, 7> Flags(const AppSettings& e) {
    return {e.ani, e.scrambler, e.exp, e.digital, e.alc, e.digitalScrambler, e.digitalUnit};
}

// A settings store of its own in a temporary folder; the user's real settings are never
// touched.
class AppSettingsTest : public ::testing::Test {
protected:
    // Both paths sit in dir_, so nothing outside the temporary folder is read or written; every
    // AppSettings built from this location shares the lock path, which the second-instance case
    // relies on.
    SettingsLocation Location() const {
        return {dir_.filePath("settings.ini"), dir_.filePath("instance.lock")};
    }

    // Writes a complete, valid set of values, then lets the case change some.
    void WriteStore(const std::function<void(QSettings&)>& change = {}) {
        // The QSettings object writes its values to the file when it goes out of scope at the end
        // of WriteStore, so the store is complete on disk before a case constructs AppSettings.
        QSettings s(Location().iniPath, QSettings::IniFormat);
        // With any other value here the whole store is treated as unreadable and replaced by
        // defaults, as the wrong-marker case shows.
        s.setValue("Global/BBT", AppSettings::kValidMarker);
        s.setValue("Global/ComPort", 3);
        s.setValue("Global/ComSpeedHigh", 1);
        s.setValue("Global/Current Directory", "/data/radios");
        // Ten slots, of which only Recent0 and Recent1 hold paths; the eight empty strings are
        // dropped on read, so Names() gives two entries.
        for (int i = 0; i < 10; ++i) {
            s.setValue(QString("Recent File List/Recent%1").arg(i),
                       i < 2 ? QString("/data/f%1.qcf").arg(i) : QString());
        }
        s.setValue("View Option/FontSize Percentage", 120);
        s.setValue("View Option/Toolbar Visible", 0);
        s.setValue("Window Position/Left", 10);
        s.setValue("Window Position/Top", 20);
        s.setValue("Window Position/Width", 700);
        s.setValue("Window Position/Height", 500);
        s.setValue("Window Position/SplitterV", 150);
        s.setValue("Setup/ModelType", 1);
        // EtcData(5, 3) is 11017, which an int holds exactly.
        s.setValue("Setup/Etc Data", static_cast<int>(EtcData(/*dest=*/5, /*option=*/3)));
        if (change) {
            change(s);
        }
    }

    // Packs the Etc Data word the way AppSettings expects to find it: destination from bit 11,
    // option from bit 8, the EXP flag at bit 3, and bit 0 set when needed to make the count of set
    // bits even. For (5, 3): 5 << 11 = 10240, 3 << 8 = 768, plus 8 gives 11016, which has five
    // bits set, so bit 0 is added and the result is 11017.
    static uint32_t EtcData(int dest, int option) {
        uint32_t v = (uint32_t(dest) << 11) | (uint32_t(option) << 8) | (1u << 3);  // EXP set
        // Even parity is what makes AppSettings count the setup as done; flipping bit 0 alone is
        // enough to lose it.
        if (std::popcount(v) & 1) {
            v |= 1;
        }
        return v;
    }

    // A fresh QSettings sees what is on disk, including what an AppSettings wrote when it was
    // destroyed.
    QVariant Stored(const char* key) const {
        QSettings s(Location().iniPath, QSettings::IniFormat);
        return s.value(key);
    }

    // gtest builds a new fixture for every TEST_F, so each case starts with an empty folder, but
    // the rows of one case's loop share the same file.
    QTemporaryDir dir_;
};

TEST_F(AppSettingsTest, ReadsAValidStore) {
    WriteStore();
    AppSettings env({"tlr55"}, kScreen, Location());
    // True because no other AppSettings holds this location's lock.
    EXPECT_TRUE(env.firstInstance);
    EXPECT_EQ(env.comPort, 3);
    EXPECT_EQ(env.highSpeed, 1);
    EXPECT_EQ(env.currentDirectory, "/data/radios");
    EXPECT_EQ(env.recent.Names(), (QStringList{"/data/f0.qcf", "/data/f1.qcf"}));
    EXPECT_EQ(env.fontPercentage, 120);
    EXPECT_FALSE(env.toolbarVisible);
    EXPECT_EQ(QRect(env.left, env.top, env.width, env.height), QRect(10, 20, 700, 500));
    EXPECT_EQ(env.splitterV, 150);
    EXPECT_EQ(env.modelIndex, 1);
    // These three come from EtcData(5, 3): destination 5, option 3, and bit 3 set for EXP while
    // the ANI flag stays clear.
    EXPECT_EQ(env.destinationCode, 5);
    EXPECT_EQ(env.optionCode, 3);
    EXPECT_TRUE(env.exp);
    EXPECT_FALSE(env.ani);
    // Follows from the even parity EtcData gives the stored word.
    EXPECT_TRUE(env.setupDone);
}

// Each row stores one out-of-range value: the COM port is held to 1-256, the speed flag to 0-1,
// the font percentage to 25-1000, and any nonzero toolbar value reads as visible. A model type of
// 0x1FF is not clamped but read as -1, and a left edge of -99999 is kept as stored.
TEST_F(AppSettingsTest, ClampsValuesIntoRange) {
    struct Case {
        const char* key;
        int stored;
        std::function<int(const AppSettings&)> field;
        int expected;
    } cases[] = {
        {"Global/ComPort", 0, [](auto& e) { return e.comPort; }, 1},
        {"Global/ComPort", -7, [](auto& e) { return e.comPort; }, 1},
        {"Global/ComPort", 300, [](auto& e) { return e.comPort; }, 256},
        {"Global/ComSpeedHigh", 5, [](auto& e) { return e.highSpeed; }, 1},
        {"Global/ComSpeedHigh", -3, [](auto& e) { return e.highSpeed; }, 0},
        {"View Option/FontSize Percentage", 10, [](auto& e) { return e.fontPercentage; }, 25},
        {"View Option/FontSize Percentage", 24, [](auto& e) { return e.fontPercentage; }, 25},
        {"View Option/FontSize Percentage", 5000, [](auto& e) { return e.fontPercentage; }, 1000},
        {"View Option/Toolbar Visible", 7, [](auto& e) { return int(e.toolbarVisible); }, 1},
        {"Setup/ModelType", 0x1FF, [](auto& e) { return int(e.modelIndex); }, -1},
        {"Window Position/Left", -99999, [](auto& e) { return e.left; }, -99999},
    };
    // WriteStore sets the whole baseline again before the row's key, so a value left by the
    // previous row cannot leak into this one.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
        WriteStore([&](QSettings& s) { s.setValue(c.key, c.stored); });
        AppSettings env({"tlr55"}, kScreen, Location());
        EXPECT_EQ(c.field(env), c.expected);
    }
}

// The stored 7 reads as visible, and destroying the object at the end of the block writes it back
// as 1.
TEST_F(AppSettingsTest, ToolbarVisibleIsWrittenBackAsOne) {
    WriteStore([](QSettings& s) { s.setValue("View Option/Toolbar Visible", 7); });
    { AppSettings env({"tlr55"}, kScreen, Location()); }
    EXPECT_EQ(Stored("View Option/Toolbar Visible").toInt(), 1);
}

// Each damage alone makes AppSettings discard the whole store, not just the damaged key: every
// field checked takes its default, the window is sized from kScreen, and setupDone stays false
// even though the adjust argument is given.
TEST_F(AppSettingsTest, UnreadableStoreGivesDefaultsSizedFromTheScreen) {
    struct Case {
        std::function<void(QSettings&)> damage;
        const char* what;
    } cases[] = {
        {[](QSettings& s) { s.remove(""); }, "no settings at all"},
        {[](QSettings& s) { s.remove("Window Position/Left"); }, "an integer missing"},
        {[](QSettings& s) { s.setValue("Global/ComPort", "COM3"); }, "an integer not a number"},
        {[](QSettings& s) { s.remove("Setup"); }, "a group missing"},
        {[](QSettings& s) { s.setValue("Global/BBT", 12345); }, "a wrong marker"},
    };
    // The previous row's damage is still on disk, but WriteStore restores every baseline key
    // first, so each row sees only its own damage.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteStore(c.damage);
        AppSettings env({"tlr55", "XC-1336VhudkyUxvjh"}, kScreen, Location());
        EXPECT_EQ(env.marker, AppSettings::kValidMarker);
        EXPECT_EQ(QRect(env.left, env.top, env.width, env.height), QRect(112, 50, 800, 600));
        EXPECT_EQ(env.comPort, 1);
        EXPECT_EQ(env.fontPercentage, 100);
        EXPECT_TRUE(env.toolbarVisible);
        EXPECT_EQ(env.splitterV, 200);
        EXPECT_EQ(env.modelIndex, 0);
        EXPECT_TRUE(env.recent.Names().isEmpty());
        EXPECT_FALSE(env.setupDone);
    }
}

TEST_F(AppSettingsTest, DefaultsOnASmallScreenUseNinetyPercent) {
    AppSettings env({"tlr55"}, QSize(640, 480), Location());
    EXPECT_EQ(QRect(env.left, env.top, env.width, env.height), QRect(32, 14, 576, 432));
}

// Flipping bit 0 of EtcData(5, 3) leaves 11016 with five set bits, so parity fails, setupDone is
// false and the destination reads as 32 instead of 5. Destination 40 with good parity is read as
// stored. EtcData(31, 4) has eight set bits; bit 20 makes the whole word odd, yet setupDone stays
// true, so only the low bits enter the check.
TEST_F(AppSettingsTest, EtcDataParityAndDestination) {
    struct Case {
        uint32_t stored;
        int destination;
        bool setupDone;
        const char* what;
    } cases[] = {
        {EtcData(5, 3), 5, true, "valid"},
        {EtcData(5, 3) ^ 1u, 32, false, "parity bit flipped: not set up"},
        {EtcData(40, 1), 40, false, "destination 40 with a good parity is kept"},
        {EtcData(31, 4) | (1u << 20), 31, true, "bits above 16 are ignored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row's value, the largest just above 2^20, fits in an int unchanged.
        WriteStore([&](QSettings& s) { s.setValue("Setup/Etc Data", int(c.stored)); });
        AppSettings env({"tlr55"}, kScreen, Location());
        EXPECT_EQ(env.destinationCode, c.destination);
        EXPECT_EQ(env.setupDone, c.setupDone);
    }
}

// No store is written, so env starts from defaults. Setting one flag at a time makes a flag packed
// into, or unpacked from, the wrong bit show up in that iteration alone; each packed word must
// also have even parity over its low 17 bits and nothing above bit 16.
TEST_F(AppSettingsTest, EtcDataPacksEveryFlagWithEvenParity) {
    AppSettings env({"tlr55"}, kScreen, Location());
    for (int bit = 0; bit < 7; ++bit) {
        bool* flags[] = {&env.ani, &env.scrambler,        &env.exp,        &env.digital,
                         &env.alc, &env.digitalScrambler, &env.digitalUnit};
        for (bool* f : flags) {
            *f = false;
        }
        *flags[bit] = true;
        // 0x0C is binary 1100; keeping only the low three bits leaves 100, so the unpacked option
        // code is 4.
        env.optionCode = 0x0C;  // only the three low bits are stored
        env.destinationCode = 17;
        const uint32_t packed = env.PackEtcData();
        SCOPED_TRACE(bit);
        EXPECT_EQ(std::popcount(packed & 0x1FFFF) % 2, 0);
        EXPECT_EQ(packed >> 17, 0u);
        // A separate INI and lock path keep this object's construction and destruction away from
        // env's store.
        AppSettings copy({"tlr55"}, kScreen, {dir_.filePath("other.ini"), dir_.filePath("o.lock")});
        copy.UnpackEtcData(packed);
        EXPECT_EQ(Flags(copy), Flags(env));
        EXPECT_EQ(copy.optionCode, 4);
        EXPECT_EQ(copy.destinationCode, 17);
    }
}

// "/SETUP" in capitals makes setupDone false despite a valid store, and the adjust argument is
// matched case-sensitively, so its lower-case form is not recognised.
TEST_F(AppSettingsTest, CommandLineOptions) {
    struct Case {
        QStringList arguments;
        bool setupDone;
        bool adjust;
        const char* what;
    } cases[] = {
        {{"tlr55"}, true, false, "nothing given"},
        {{"tlr55", "/SETUP"}, false, false, "/setup in capitals forces the setup"},
        {{"tlr55", "XC-1336VhudkyUxvjh"}, true, true, "the adjust argument exactly"},
        {{"tlr55", "xc-1336vhudkyuxvjh"}, true, false, "the adjust argument in lower case"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row starts from the valid baseline, so a false setupDone can only come from the
        // arguments.
        WriteStore();
        AppSettings env(c.arguments, kScreen, Location());
        EXPECT_EQ(env.setupDone, c.setupDone);
        EXPECT_EQ(env.adjustArgument, c.adjust);
    }
}

// The first object is built on an empty folder and destroyed at the end of its block, which writes
// every value; a second object then reads them back.
TEST_F(AppSettingsTest, SaveWritesEveryValueAndReadsBackTheSame) {
    {
        AppSettings env({"tlr55"}, kScreen, Location());
        env.comPort = 7;
        env.currentDirectory = "/home/op";
        // AddNewest puts each path in front, so the list reads /b.qcf then /a.qcf.
        env.recent.AddNewest("/a.qcf");
        env.recent.AddNewest("/b.qcf");
        env.left = -20;
        env.modelIndex = 1;
        env.destinationCode = 9;
        env.digitalUnit = true;
    }
    EXPECT_EQ(Stored("Global/BBT").toInt(), AppSettings::kValidMarker);
    // All ten slots are written, the unused ones as empty strings.
    EXPECT_EQ(Stored("Recent File List/Recent9").toString(), "");
    AppSettings env({"tlr55"}, kScreen, Location());
    EXPECT_EQ(env.comPort, 7);
    EXPECT_EQ(env.currentDirectory, "/home/op");
    EXPECT_EQ(env.recent.Names(), (QStringList{"/b.qcf", "/a.qcf"}));
    EXPECT_EQ(env.left, -20);
    EXPECT_EQ(env.modelIndex, 1);
    EXPECT_EQ(env.destinationCode, 9);
    EXPECT_TRUE(env.digitalUnit);
    // The first object started unset on an empty store; the Etc Data it wrote has even parity, so
    // it reads back as set up.
    EXPECT_TRUE(env.setupDone);
}

// first holds the lock for the whole case. second neither reads the store, so its marker is not
// the valid one, nor writes it when destroyed, so its COM port of 99 never reaches the file.
TEST_F(AppSettingsTest, SecondInstanceReadsAndWritesNothing) {
    WriteStore();
    AppSettings first({"tlr55"}, kScreen, Location());
    ASSERT_TRUE(first.firstInstance);
    {
        AppSettings second({"tlr55"}, kScreen, Location());
        EXPECT_FALSE(second.firstInstance);
        EXPECT_NE(second.marker, AppSettings::kValidMarker);  // nothing was read
        second.comPort = 99;
    }
    EXPECT_EQ(Stored("Global/ComPort").toInt(), 3);  // nothing was written
}

TEST_F(AppSettingsTest, PortDevicesAreOptionalAndWrittenOnlyWhereChosen) {
    // A store without the group still loads; a value for a number outside 1-256 is ignored.
    WriteStore([](QSettings& s) {
        s.setValue("Port Devices/Com2", "/dev/ttyACM0");
        s.setValue("Port Devices/Com300", "/dev/ttyS9");
    });
    {
        AppSettings env({"tlr55"}, kScreen, Location());
        EXPECT_EQ(env.comPort, 3) << "the store was read, not replaced by defaults";
        EXPECT_EQ(env.portDevices, (std::map<int, QString>{{2, "/dev/ttyACM0"}}));
        ComPortDevices naming;
        // PassPortDevices hands the chosen paths to a ComPortDevices, which then names COM 2 by
        // the chosen path.
        env.PassPortDevices(naming);
        EXPECT_EQ(naming.DeviceName(2), "/dev/ttyACM0");
        // On save the Port Devices group comes to match this map: Com2 is removed because it is no
        // longer in it, Com5 gets no key because its path is empty, and Com4 is written.
        env.portDevices = {{4, "/dev/serial/by-id/cable"}, {5, ""}};
    }
    EXPECT_FALSE(Stored("Port Devices/Com2").isValid()) << "an old choice is dropped";
    EXPECT_FALSE(Stored("Port Devices/Com5").isValid()) << "no value for an empty path";
    EXPECT_EQ(Stored("Port Devices/Com4").toString(), "/dev/serial/by-id/cable");

    // With the whole group gone the rest of the store is still read, as COM port 3 shows, and the
    // map is empty.
    WriteStore([](QSettings& s) { s.remove("Port Devices"); });
    AppSettings env({"tlr55"}, kScreen, Location());
    EXPECT_EQ(env.comPort, 3);
    EXPECT_TRUE(env.portDevices.empty());
}

}  // namespace

namespace {

// Preview and verify are on when their keys are missing; a stored 0 turns off only its own step,
// and destruction writes both back as 0 or 1.
TEST_F(AppSettingsTest, TheWritesSafetyStepsAreOnUnlessStoredOff) {
    struct Case {
        std::function<void(QSettings&)> store;
        bool preview;
        bool verify;
        const char* what;
    } cases[] = {
        {[](QSettings&) {}, true, true, "settings of a version without them"},
        {[](QSettings& s) { s.setValue("Write Option/Preview Before Writing", 0); }, false, true,
         "preview off"},
        {[](QSettings& s) { s.setValue("Write Option/Verify After Writing", 0); }, true, false,
         "verify off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteStore([&](QSettings& s) {
            // The baseline does not set these keys, so removing the group first keeps a key stored
            // by the previous row from carrying over.
            s.remove("Write Option");
            c.store(s);
        });
        {
            AppSettings env({"tlr55"}, kScreen, Location());
            EXPECT_EQ(env.previewWrites, c.preview);
            EXPECT_EQ(env.verifyWrites, c.verify);
        }
        EXPECT_EQ(Stored("Write Option/Preview Before Writing").toInt(), c.preview ? 1 : 0);
        EXPECT_EQ(Stored("Write Option/Verify After Writing").toInt(), c.verify ? 1 : 0);
    }
}

}  // namespace
