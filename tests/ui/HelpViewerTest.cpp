// The bundled help pages as the help window renders them, checked against the help map that
// the popup menus' Help command reads, and the window's navigation.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "MainDatabase.h"
#include "text/GtexDatabase.h"
#include "text/GtexTables.h"
#include "ui/HelpViewer.h"

namespace {

// What the browser made of one page: the anchors it can scroll to and the links it follows.
struct RenderedPage {
    // Every name that a character format declares as an anchor target; topics and link fragments
    // are checked against this set.
    std::set<QString> anchors;
    // Every href in document order, duplicates kept; each is resolved against its page's URL
    // later.
    std::vector<QString> links;
};

// Shows each name of HelpViewer::PageNames in one viewer and walks every fragment of every block
// of the resulting document, collecting anchor names and hrefs from the character formats. A page
// that fails to show is reported, and its entry is then filled from whatever document the browser
// holds.
std::map<QString, RenderedPage> RenderAllPages() {
    QWidget owner;
    HelpViewer viewer(&owner);
    std::map<QString, RenderedPage> pages;
    for (const QString& name : HelpViewer::PageNames()) {
        EXPECT_TRUE(viewer.ShowPage(name)) << name.toStdString();
        // operator[] creates the entry, so every page name is in the map even when its page has no
        // anchors and no links.
        RenderedPage& page = pages[name];
        const QTextDocument* document = viewer.Browser()->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            // Fragments are walked rather than whole blocks because an anchor or link covers only
            // a run of characters inside a block.
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                for (const QString& anchor : format.anchorNames()) {
                    page.anchors.insert(anchor);
                }
                if (!format.anchorHref().isEmpty()) {
                    page.links.push_back(format.anchorHref());
                }
            }
        }
    }
    return pages;
}

// Rendering every page once serves all tests of this file.
const std::map<QString, RenderedPage>& Rendered() {
    // A function-local static is built on first use only, so whichever test runs first does the
    // rendering and the others share the result.
    static const std::map<QString, RenderedPage> pages = RenderAllPages();
    return pages;
}

// One line of a help-map topic table: the cell logic, the topic id, and whether it came from the
// scan-edge table.
struct TopicLine {
    QByteArray cellLogic;
    QByteArray topic;
    bool scanEdge;
};

// Every line of both topic tables of the help map.
std::vector<TopicLine> HelpMapTopics() {
    GtexDatabase help;
    help.SetLineTable(HelpGtexTable());
    std::vector<TopicLine> lines;
    // The plain table is read first, then the scan-edge table, and the lines keep that order.
    for (const bool scanEdge : {false, true}) {
        const char* key = scanEdge ? "GI_AppItem_Topic_ID_ScanEdge" : "GI_AppItem_Topic_ID";
        for (const QByteArray& line : help.GetText(key).split('\n')) {
            const QList<QByteArray> fields = line.split('\t');
            // value() yields an empty array for a field the line lacks instead of failing.
            lines.push_back({fields.value(0), fields.value(1), scanEdge});
        }
    }
    return lines;
}

// The page that must explain a cell logic: the page of the first sheet whose cells use it.
// The scan edges have pages of their own; the call channel shares the memory channels' page.
QString ExpectedPage(const TopicLine& line) {
    // Scan-edge lines are placed by their table alone, whatever their cell logic.
    if (line.scanEdge) {
        return QStringLiteral("scanedge.html");
    }
    // The sheets are searched in this order and the first one whose cells use the logic decides,
    // so a logic used on several sheets is expected on the earliest listed; "DTMF_Autodial", for
    // instance, gives "dtmf_autodial.html".
    static const char* const kSheets[] = {
        "MemoryCH",          "DTMF_Autodial", "PGR_Memory", "My_Callsign", "You_Callsign",
        "Repeater_Callsign", "Tx_Message",    "Common",     "Maker",       "CloneInfo",
    };
    // "%CL_Name[", "%CL_Name)" or ".CL_Name)": the whole name, not a longer one.
    const QRegularExpression use(
        QStringLiteral("[%.]%1[\\[):]").arg(QRegularExpression::escape(line.cellLogic)));
    // The pattern also accepts a colon after the name, and escaping makes any special characters
    // in the name match literally.
    for (const char* sheet : kSheets) {
        // Reads the sheet's cell script by key, e.g. "GI_Sheet_Common_Cells" for "Common".
        const QByteArray cells = MainDatabase().GetText(QByteArray("GI_Sheet_") + sheet + "_Cells");
        // fromLatin1 maps each byte to one character, so the bytes are searched as they are.
        if (use.match(QString::fromLatin1(cells)).hasMatch()) {
            return QString::fromLatin1(sheet).toLower() + QStringLiteral(".html");
        }
    }
    // Empty means no listed sheet uses the logic; the caller reports that.
    return {};
}

// Inverts the rendered anchors into anchor to pages, then requires every topic of the help map to
// be an anchor, found on exactly one page, that page being the one ExpectedPage derives, and
// HelpViewer::PageOfTopic to name where the browser found it.
TEST(HelpPagesTest, EveryTopicOfTheHelpMapIsAnAnchorOnItsSheetsPage) {
    std::map<QString, std::vector<QString>> pagesOfAnchor;
    for (const auto& [page, rendered] : Rendered()) {
        for (const QString& anchor : rendered.anchors) {
            // The map is ordered by page name, so each list of pages comes out sorted.
            pagesOfAnchor[anchor].push_back(page);
        }
    }
    QStringList missing;
    QStringList misplaced;
    for (const TopicLine& line : HelpMapTopics()) {
        const QString topic = QString::fromLatin1(line.topic);
        const auto found = pagesOfAnchor.find(topic);
        if (found == pagesOfAnchor.end()) {
            // A missing topic skips the placement checks, which need a page to compare with.
            missing << topic;
            continue;
        }
        const QString expected = ExpectedPage(line);
        EXPECT_FALSE(expected.isEmpty()) << "no sheet uses " << line.cellLogic.constData();
        // Comparing with a one-element vector fails both for an anchor on the wrong page and for
        // an anchor on more than one page.
        if (found->second != std::vector<QString>{expected}) {
            misplaced << QStringLiteral("%1 (%2) on %3, expected only on %4")
                             .arg(topic, QString::fromLatin1(line.cellLogic),
                                  QStringList(found->second.begin(), found->second.end())
                                      .join(QLatin1Char(',')),
                                  expected);
        }
        // Compared with the first page found, even when misplaced, so PageOfTopic must agree with
        // the rendered pages and not only with the expectation.
        EXPECT_EQ(HelpViewer::PageOfTopic(line.topic), found->second.front())
            << topic.toStdString();
    }
    // Both tables can list the same topic, so repeats are dropped before reporting.
    missing.removeDuplicates();
    misplaced.removeDuplicates();
    EXPECT_TRUE(missing.isEmpty())
        << "topics without an anchor: " << missing.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(misplaced.isEmpty()) << misplaced.join(QLatin1Char('\n')).toStdString();
}

// A link counts as broken when its resolved target leaves the qrc scheme, names no rendered page,
// or names a fragment that is no anchor on the target page; apart from that, every page but
// index.html must be the target of some link on index.html.
TEST(HelpPagesTest, TheContentsLinkEveryPageAndEveryLinkArrives) {
    const std::map<QString, RenderedPage>& pages = Rendered();
    ASSERT_TRUE(pages.contains(QStringLiteral("index.html")));

    std::set<QString> linkedFromContents;
    QStringList broken;
    for (const auto& [name, page] : pages) {
        const QUrl base = HelpViewer::PageUrl(name);
        for (const QString& link : page.links) {
            // Resolving against the page's URL turns a relative href such as
            // "common.html#IDH091044" into a full qrc URL, and a fragment-only href into the same
            // page.
            const QUrl target = base.resolved(QUrl(link));
            // fileName drops the directory and the fragment, leaving the key used in pages.
            const QString targetPage = target.fileName();
            const auto arrived = pages.find(targetPage);
            // A target outside qrc is broken even if its file name matches a rendered page.
            if (target.scheme() != QLatin1String("qrc") || arrived == pages.end()) {
                broken << name + QStringLiteral(": ") + link + QStringLiteral(" (no such page)");
            } else if (target.hasFragment() &&
                       !arrived->second.anchors.contains(target.fragment())) {
                broken << name + QStringLiteral(": ") + link + QStringLiteral(" (no such anchor)");
            }
            // Contents links are recorded even when broken; a target that is no page then never
            // matches a name below.
            if (name == QLatin1String("index.html")) {
                linkedFromContents.insert(targetPage);
            }
        }
    }
    EXPECT_TRUE(broken.isEmpty()) << broken.join(QLatin1Char('\n')).toStdString();

    QStringList unlisted;
    for (const auto& [name, page] : pages) {
        if (name != QLatin1String("index.html") && !linkedFromContents.contains(name)) {
            unlisted << name;
        }
    }
    EXPECT_TRUE(unlisted.isEmpty())
        << "pages missing from the contents: " << unlisted.join(QLatin1Char(' ')).toStdString();
}

// Every sheet the navigation tree script calls must have a rendered page named after it, and the
// script must hold exactly 14 such calls.
TEST(HelpPagesTest, EverySheetOfTheTreeHasAPage) {
    // The tree script's sheet keys, e.g. "%CallSheet:[St_ColCut]GI_Sheet_MemoryCH,0,0".
    const QRegularExpression sheet(QStringLiteral("%CallSheet:(?:\\[\\w+\\])?GI_Sheet_(\\w+)"));
    const QString tree = QString::fromLatin1(MainDatabase().GetText("GI_Tree_Main_Body"));
    int sheets = 0;
    // sheets is incremented as the loop's step after each match, so a sheet key that appears twice
    // counts twice.
    for (auto it = sheet.globalMatch(tree); it.hasNext(); ++sheets) {
        // Capture 1 is the name after "GI_Sheet_", the optional bracketed prefix skipped:
        // "MemoryCH" gives "memorych.html".
        const QString page = it.next().captured(1).toLower() + QStringLiteral(".html");
        EXPECT_TRUE(Rendered().contains(page)) << page.toStdString();
    }
    EXPECT_EQ(sheets, 14);
}

TEST(HelpViewerTest, ShowTopicOpensThePageScrolledToTheTopic) {
    struct Case {
        const char* topic;
        const char* page;
        // Set only for topics far enough down that showing them must move the scroll bar; topics
        // near the top may leave it at 0.
        bool belowTheFirstScreen;
    };
    const Case cases[] = {
        {"IDH011001", "memorych.html", false},
        {"IDH021024", "scanedge.html", true},
        {"IDH091044", "common.html", true},
        {"IDH111002", "cloneinfo.html", false},
    };
    QWidget owner;
    HelpViewer viewer(&owner);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topic);
        // Going back to the contents first makes each case a new navigation, so a scroll position
        // left by the previous case cannot satisfy the check.
        viewer.ShowContents();
        EXPECT_TRUE(viewer.ShowTopic(c.topic));
        // The topic becomes the URL's fragment, as PageUrl(page, topic) builds it.
        EXPECT_EQ(viewer.CurrentUrl(), HelpViewer::PageUrl(c.page, c.topic));
        if (c.belowTheFirstScreen) {
            EXPECT_GT(viewer.Browser()->verticalScrollBar()->value(), 0);
        }
    }
    // A window of its own that leaves the main window usable.
    EXPECT_TRUE(viewer.isWindow());
    // ShowTopic also shows the window, not just the page.
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_FALSE(viewer.isModal());
    EXPECT_EQ(viewer.parentWidget(), &owner);
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("TL-R55 Help"));
}

// Every request for help that does not exist returns false and lands on index.html, with the
// window still visible.
TEST(HelpViewerTest, WhatTheHelpLacksShowsTheContents) {
    QWidget owner;
    HelpViewer viewer(&owner);
    const QUrl contents = HelpViewer::PageUrl(QStringLiteral("index.html"));
    struct Case {
        const char* what;
        std::function<bool()> show;
    };
    // "IDH0110" is the start of the existing "IDH011001" and must not match it.
    const Case cases[] = {
        {"an unknown topic", [&] { return viewer.ShowTopic("IDH999999"); }},
        {"no topic", [&] { return viewer.ShowTopic({}); }},
        {"the beginning of a topic", [&] { return viewer.ShowTopic("IDH0110"); }},
        {"an unknown page", [&] { return viewer.ShowPage(QStringLiteral("nosuch.html")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts on another page, which proves the failure moves the browser to the
        // contents instead of leaving it where it was.
        viewer.ShowPage(QStringLiteral("common.html"));
        EXPECT_FALSE(c.show());
        EXPECT_EQ(viewer.CurrentUrl(), contents);
        EXPECT_TRUE(viewer.isVisible());
    }
}

// The help window opens over its owner and wholly on the screen, wherever the owner stands;
// after that it stays where the user put it.
TEST(HelpViewerTest, OpensOverItsOwnerAndWhollyOnTheScreen) {
    // The available geometry leaves out taskbars and docks, so "on the screen" means inside the
    // usable area.
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* where;
        QPoint ownerTopLeft;
    };
    const Case cases[] = {
        {"centred", work.center() - QPoint(200, 150)},
        {"bottom right", work.bottomRight() - QPoint(150, 100)},
        {"top left, partly off", work.topLeft() - QPoint(100, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        QWidget owner;
        // A 400 by 300 owner; in the centred case its top-left is the work area's centre minus
        // (200, 150), so both centres coincide.
        owner.setGeometry(QRect(c.ownerTopLeft, QSize(400, 300)));
        owner.show();
        HelpViewer viewer(&owner);
        viewer.ShowContents();
        // The frame geometry, decorations included, must fit in the work area, so a viewer centred
        // over an owner near an edge has to be pulled in.
        EXPECT_TRUE(work.contains(viewer.frameGeometry()))
            << viewer.frameGeometry().x() << "," << viewer.frameGeometry().y();
        // Centring is checked only for an owner wholly on screen, where no pulling in is needed;
        // the tolerance of 2 allows for rounding when sizes are halved.
        if (work.contains(owner.frameGeometry())) {
            EXPECT_LE((viewer.frameGeometry().center() - owner.frameGeometry().center())
                          .manhattanLength(),
                      2);
        }
        // Moved by hand, closed and shown again: the second ShowContents must keep this position
        // instead of centring anew.
        viewer.move(work.topLeft() + QPoint(5, 5));
        viewer.close();
        viewer.ShowContents();
        EXPECT_EQ(viewer.pos(), work.topLeft() + QPoint(5, 5)) << "shown again where it was";
    }
}

TEST(HelpViewerTest, EscapeClosesTheHelp) {
    QWidget owner;
    owner.show();
    HelpViewer viewer(&owner);
    viewer.ShowContents();
    // The key goes to the browser, so Escape must close the viewer even while the browser holds
    // focus.
    viewer.activateWindow();
    viewer.Browser()->setFocus();
    ASSERT_TRUE(viewer.isVisible());
    QTest::keyClick(viewer.Browser(), Qt::Key_Escape);
    // Escape hides the whole window, not just the browser.
    EXPECT_FALSE(viewer.isVisible());
}

}  // namespace
