// Fatal errors: FatalError() reports a program defect or broken embedded script and ends the
// process with status 3; FatalReporter is where the GUI shows it in a box.
#pragma once

#include <QString>

// Program defects and broken embedded scripts are not recoverable: the text is shown in an
// error box captioned with the executable's file name, and the process ends with status 3
// at once (no settings are written, no destructors run).

/// Shows a fatal error through the installed reporter and ends the process with status 3.
[[noreturn]] void FatalError(const QString& text);

/// The executable's file name without its directory: the caption of fatal error boxes.
QString ExecutableFileName();

/// Where fatal errors are shown. The text always goes to stderr as well, so that a run
/// without a display (tests, the command-line tool) can observe it.
class FatalReporter {
public:
    virtual ~FatalReporter() = default;
    virtual void ShowFatal(const QString& caption, const QString& text) = 0;
};

/// Installs the reporter (the GUI's message box); nullptr restores stderr only.
/// The reporter is not owned.
void SetFatalReporter(FatalReporter* reporter);
