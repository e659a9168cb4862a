// HelpViewer, the window of the bundled HTML user help with Back, Forward and Contents.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

class QTextBrowser;
class QToolButton;

/// The window of the bundled user help: the HTML pages compiled in under qrc:/help/, with
/// Back, Forward and Contents. It is a top-level window owned by its parent widget and does
/// not block it; every Show* call brings it to the front.
class HelpViewer : public QWidget {
    Q_OBJECT
public:
    explicit HelpViewer(QWidget* owner);

    /// Shows the contents page (index.html).
    void ShowContents();
    /// Shows the page holding the anchor of a help topic ("IDH011001"), scrolled to it.
    /// Returns false, and shows the contents, when no page has the topic.
    bool ShowTopic(const QByteArray& topicId);
    /// Shows a bundled page by file name ("memorych.html"); false, and the contents, when the
    /// help has no such page.
    bool ShowPage(const QString& pageName);

    QUrl CurrentUrl() const;
    QTextBrowser* Browser() const;

    /// The page holding each topic anchor, found by scanning the bundled pages once; empty
    /// when no page has it.
    static QString PageOfTopic(const QByteArray& topicId);
    /// The file names of the bundled pages, sorted.
    static QStringList PageNames();
    /// The address of a bundled page, with an optional anchor.
    static QUrl PageUrl(const QString& pageName, const QString& anchor = {});

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Open(const QUrl& url);
    void Present();

    QTextBrowser* browser_;
    QToolButton* back_;
    QToolButton* forward_;
    bool placed_ = false;  // placed over its owner at its first showing; the user's moves stay
};
