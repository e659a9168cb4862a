/*
 * Gives the command-line tool its view of the application's stored settings, and translates option
 * flags between their command-line names and TransceiverSetup fields. CliStoredSettings reads the
 * settings under a lock file in its own temporary folder and sets their marker to 0 when it is
 * destroyed. TakeStoredSettings builds them with the default location instead. FlagNames and
 * SetFlags share one table of name and member-pointer pairs, so both walk the flags in the same
 * order.
 */
#include "cli/CliSettings.h"

#include <algorithm>

#include <QCoreApplication>
#include <QSize>
#include <QStringList>

namespace {

// The defaults of the window rectangle need a screen; the tool never shows one.
constexpr QSize kNoScreen(1024, 768);

// The option flags by their names on the command line, in the order they are printed.
struct NamedFlag {
    const char* name;
    // A pointer to a bool member of TransceiverSetup; setup.*flag reads or writes that field of a
    // given setup.
    bool TransceiverSetup::*flag;
};
constexpr NamedFlag kFlags[] = {
    {"ani", &TransceiverSetup::ani},
    {"scrambler", &TransceiverSetup::scrambler},
    {"exp", &TransceiverSetup::exp},
    {"digital-unit", &TransceiverSetup::digitalUnit},
    {"digital", &TransceiverSetup::digital},
    {"alc", &TransceiverSetup::alc},
    {"digital-scrambler", &TransceiverSetup::digitalScrambler},
};

}  // namespace

CliStoredSettings::CliStoredSettings() {
    SettingsLocation location = SettingsLocation::FromEnvironment();
    // lockDir_ is declared before settings_, so the folder exists when AppSettings is built; the
    // path replaces the lock that FromEnvironment gave.
    location.lockPath = lockDir_.filePath(QStringLiteral("instance"));
    settings_ = std::make_unique<AppSettings>(QStringList{QCoreApplication::applicationFilePath()},
                                              kNoScreen, location);
}

CliStoredSettings::~CliStoredSettings() {
    settings_->marker = 0;  // not valid: nothing is written back
}

std::unique_ptr<AppSettings> TakeStoredSettings() {
    return std::make_unique<AppSettings>(QStringList{QCoreApplication::applicationFilePath()},
                                         kNoScreen);
}

QString FlagNames(const TransceiverSetup& setup) {
    QStringList names;
    for (const NamedFlag& f : kFlags) {
        if (setup.*f.flag) {
            names << QString::fromLatin1(f.name);
        }
    }
    return names.isEmpty() ? QStringLiteral("none") : names.join(QLatin1Char(','));
}

QString SetFlags(TransceiverSetup& setup, const QString& list) {
    for (const NamedFlag& f : kFlags) {
        // All flags are cleared first, so a list naming only ani leaves every other flag off.
        setup.*f.flag = false;
    }
    // A name that matches no flag returns at once, with the names before it already set.
    for (const QString& name : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Spaces around a name are ignored: "ani, alc" sets both flags.
        const QString wanted = name.trimmed();
        const auto found =
            std::find_if(std::begin(kFlags), std::end(kFlags),
                         [&](const NamedFlag& f) { return wanted == QLatin1String(f.name); });
        if (found == std::end(kFlags)) {
            return wanted;
        }
        setup.*found->flag = true;
    }
    return {};
}
