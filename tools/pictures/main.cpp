// tlr55-pictures: draws the pictures of the README and the pictures for a look by eye,
// offscreen, from the built widgets.
//
//   tlr55-pictures [--list] FOLDER [NAME...]
//
// Writes FOLDER/NAME.png for each picture named (all of them when none is), and prints the
// path of each file written. --list prints the names with what each picture shows.

#include <QApplication>
#include <QDir>
#include <QImage>
#include <cstdio>

#include "Pictures.h"

namespace {

struct Picture {
    const char* name;
    QImage (*draw)();
    const char* what;
};

const Picture kPictures[] = {
    {"main-window", &MainWindowPicture, "the main window on the memory channels (README)"},
    {"common-sheet", &CommonSheetPicture, "the Common sheet with the bank editor (README)"},
    {"memory-sheet", &MemorySheetPicture, "the memory-channel grid alone"},
    {"images", &ImagesPicture, "every tree and toolbar image, enlarged, and the window icon"},
};

const Picture* Find(const QString& name) {
    for (const Picture& p : kPictures) {
        if (name == QLatin1String(p.name)) {
            return &p;
        }
    }
    return nullptr;
}

int Usage() {
    std::fprintf(stderr, "usage: tlr55-pictures [--list] FOLDER [NAME...]\n");
    return 64;
}

}  // namespace

int main(int argc, char** argv) {
    // No window appears on the desktop: the pictures are drawn offscreen unless a platform
    // is asked for.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.contains(QStringLiteral("--list"))) {
        for (const Picture& p : kPictures) {
            std::printf("%-14s %s\n", p.name, p.what);
        }
        return 0;
    }
    if (arguments.isEmpty() || arguments.first().startsWith(QLatin1Char('-'))) {
        return Usage();
    }
    const QDir folder(arguments.takeFirst());
    std::vector<const Picture*> chosen;
    for (const QString& name : arguments) {
        const Picture* p = Find(name);
        if (p == nullptr) {
            std::fprintf(stderr, "tlr55-pictures: no picture %s (--list names them)\n",
                         qPrintable(name));
            return 64;
        }
        chosen.push_back(p);
    }
    if (chosen.empty()) {
        for (const Picture& p : kPictures) {
            chosen.push_back(&p);
        }
    }
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "tlr55-pictures: cannot make the folder %s\n",
                     qPrintable(folder.path()));
        return 1;
    }
    for (const Picture* p : chosen) {
        const QString path = folder.filePath(QLatin1String(p->name) + QStringLiteral(".png"));
        const QImage image = p->draw();
        if (image.isNull() || !image.save(path)) {
            std::fprintf(stderr, "tlr55-pictures: cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
