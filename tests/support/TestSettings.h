#pragma once

#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "core/AppSettings.h"

/// Settings of the first instance kept in a temporary folder ("s.ini", locked by "s.lock"),
/// for a controller under test; screen is the screen size the defaults assume.
inline std::unique_ptr<AppSettings> TestSettings(const QTemporaryDir& dir,
                                                 QSize screen = QSize(1024, 768),
                                                 const QStringList& arguments = {"tlr55"}) {
    return std::make_unique<AppSettings>(
        arguments, screen, SettingsLocation{dir.filePath("s.ini"), dir.filePath("s.lock")});
}
