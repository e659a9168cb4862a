/*
 * Writes each fatal text to stderr, then to the installed reporter, and ends with status 3 through
 * _Exit, so no destructors or exit handlers run. The caption is the executable's file name.
 */
#include "base/Fatal.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

namespace {
FatalReporter* g_reporter = nullptr;
bool g_inFatal = false;
}  // namespace

QString ExecutableFileName() {
    if (QCoreApplication::instance() != nullptr) {
        return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    }
    // Without an application object, the name comes from the link target of /proc/self/exe where
    // that link exists, and otherwise from the fixed name.
    QFileInfo self(QStringLiteral("/proc/self/exe"));
    if (self.exists()) {
        return QFileInfo(self.symLinkTarget()).fileName();
    }
    return QStringLiteral("tlr55");
}

void SetFatalReporter(FatalReporter* reporter) {
    g_reporter = reporter;
}

void FatalError(const QString& text) {
    const QString caption = ExecutableFileName();
    std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(),
                 text.toLocal8Bit().constData());
    // _Exit does not flush streams, so the text is flushed here.
    std::fflush(stderr);
    // A reporter that itself runs into a fatal error must not recurse into the box again.
    if (g_reporter != nullptr && !g_inFatal) {
        g_inFatal = true;
        g_reporter->ShowFatal(caption, text);
    }
    std::_Exit(3);
}
