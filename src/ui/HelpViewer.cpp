#include "ui/HelpViewer.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/WindowPlacement.h"

// The pages live in a static library; its resource object is linked in only when something
// refers to it, which this call does. It must stand outside any namespace.
static void InitHelpResources() {
    Q_INIT_RESOURCE(help);
}

namespace {

const QString kHelpFolder = QStringLiteral(":/help");
const QString kContentsPage = QStringLiteral("index.html");

void EnsureHelpResources() {
    static const bool initialised = (InitHelpResources(), true);
    Q_UNUSED(initialised);
}

// Every anchor name of every page: <a name="..."> as the pages write them, and id="..." on any
// element, which the browser also scrolls to.
QHash<QByteArray, QString> ScanTopicAnchors() {
    static const QRegularExpression anchor(
        QStringLiteral(R"re(<a\s[^>]*\bname\s*=\s*"([^"]+)"|\bid\s*=\s*"([^"]+)")re"),
        QRegularExpression::CaseInsensitiveOption);
    QHash<QByteArray, QString> pages;
    for (const QString& page : HelpViewer::PageNames()) {
        QFile file(kHelpFolder + QLatin1Char('/') + page);
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QString html = QString::fromUtf8(file.readAll());
        for (auto it = anchor.globalMatch(html); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const QString name =
                match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
            // A topic explained twice is found on the first page, in name order, that has it.
            if (!pages.contains(name.toLatin1())) {
                pages.insert(name.toLatin1(), page);
            }
        }
    }
    return pages;
}

}  // namespace

void HelpViewer::keyPressEvent(QKeyEvent* event) {
    // Escape closes the help, as it closes every other window of ours.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

HelpViewer::HelpViewer(QWidget* owner) : QWidget(owner, Qt::Window) {
    EnsureHelpResources();
    setWindowTitle(QStringLiteral("TL-R55 Help"));

    back_ = new QToolButton(this);
    back_->setText(QStringLiteral("Back"));
    back_->setEnabled(false);
    forward_ = new QToolButton(this);
    forward_->setText(QStringLiteral("Forward"));
    forward_->setEnabled(false);
    auto* contents = new QToolButton(this);
    contents->setText(QStringLiteral("Contents"));

    browser_ = new QTextBrowser(this);
    browser_->setOpenExternalLinks(false);
    browser_->setSearchPaths({kHelpFolder});

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back_);
    buttons->addWidget(forward_);
    buttons->addWidget(contents);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_, 1);

    connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(contents, &QToolButton::clicked, this, &HelpViewer::ShowContents);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);

    resize(720, 560);
}

void HelpViewer::ShowContents() {
    Open(PageUrl(kContentsPage));
}

bool HelpViewer::ShowTopic(const QByteArray& topicId) {
    const QString page = PageOfTopic(topicId);
    if (page.isEmpty()) {
        ShowContents();
        return false;
    }
    Open(PageUrl(page, QString::fromLatin1(topicId)));
    return true;
}

bool HelpViewer::ShowPage(const QString& pageName) {
    if (!PageNames().contains(pageName)) {
        ShowContents();
        return false;
    }
    Open(PageUrl(pageName));
    return true;
}

QUrl HelpViewer::CurrentUrl() const {
    return browser_->source();
}

QTextBrowser* HelpViewer::Browser() const {
    return browser_;
}

QString HelpViewer::PageOfTopic(const QByteArray& topicId) {
    if (topicId.isEmpty()) {
        return {};
    }
    EnsureHelpResources();
    static const QHash<QByteArray, QString> pages = ScanTopicAnchors();
    return pages.value(topicId);
}

QStringList HelpViewer::PageNames() {
    EnsureHelpResources();
    return QDir(kHelpFolder).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
}

QUrl HelpViewer::PageUrl(const QString& pageName, const QString& anchor) {
    QUrl url(QStringLiteral("qrc:/help/") + pageName);
    if (!anchor.isEmpty()) {
        url.setFragment(anchor);
    }
    return url;
}

void HelpViewer::Open(const QUrl& url) {
    // Shown first, so that the browser has its size when it scrolls to the anchor.
    Present();
    browser_->setSource(url);
}

void HelpViewer::Present() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    if (!placed_) {
        // Centred over its owner and wholly on the owner's screen, frame included (the owner's
        // frame tells how much the window manager adds); a smaller screen makes it smaller.
        placed_ = true;
        const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
        const QScreen* screen = owner != nullptr && owner->screen() != nullptr
                                    ? owner->screen()
                                    : QGuiApplication::primaryScreen();
        if (screen != nullptr) {
            const QRect work = screen->availableGeometry();
            const QSize decoration = owner != nullptr && owner->isVisible()
                                         ? owner->frameGeometry().size() - owner->size()
                                         : QSize(0, 0);
            resize(size().boundedTo(work.size() - decoration));
            const QRect over =
                owner != nullptr && owner->isVisible() ? owner->frameGeometry() : work;
            move(CentreInWorkArea(size() + decoration, over, work).topLeft());
        }
    }
    show();
    raise();
    activateWindow();
}
