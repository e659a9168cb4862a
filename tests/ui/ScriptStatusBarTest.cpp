// The status bar: panel geometry at any width, the maker panel coming and going, and what the
// owner-drawn panels paint.
#include <gtest/gtest.h>

#include <QImage>
#include <QPalette>
#include <cstdlib>
#include <vector>

#include "ui/ScriptStatusBar.h"

namespace {

// The last panel is as wide as the bar is high, so every case below expects its final width to
// equal kHeight.
constexpr int kHeight = 20;  // so that the last panel is 20 pixels wide
const QString kMaker = QStringLiteral("****** Maker Reserved ******");

// The maker panel is as wide as the maker text plus the width of "XX", which leaves room on both
// sides of the centred text.
int MakerWidth(const ScriptStatusBar& bar) {
    return bar.fontMetrics().horizontalAdvance(kMaker) +
           bar.fontMetrics().horizontalAdvance(QStringLiteral("XX"));
}

// The panels' widths, after checking that they lie side by side from x = 0 over the full height.
::testing::AssertionResult PanelWidths(const ScriptStatusBar& bar, std::vector<int>* widths) {
    // Each panel must start where the previous one ended, starting from x = 0; widths are
    // collected only while that holds, so the first bad panel stops the scan.
    int left = 0;
    for (int n = 0; n < bar.PanelCount(); ++n) {
        const QRect r = bar.PanelRect(n);
        if (r.left() != left || r.top() != 0 || r.height() != bar.height()) {
            return ::testing::AssertionFailure()
                   << "panel " << n << " at (" << r.left() << ", " << r.top() << ") height "
                   << r.height() << ", expected (" << left << ", 0) height " << bar.height();
        }
        widths->push_back(r.width());
        left += r.width();
    }
    return ::testing::AssertionSuccess();
}

TEST(StatusBar, PanelZeroTakesWhatTheOthersLeaveButNeverLessThan100Pixels) {
    ScriptStatusBar probe;
    // The width is measured on a separate bar before the cases start, so each expected list can
    // contain it; this assumes every new bar uses the same font.
    const int m = MakerWidth(probe);
    struct Case {
        const char* what;
        int width;
        bool maker;
        std::vector<int> widths;
    };
    // Panel 0 gets the bar width minus 50 for panel 1, minus the maker width when the maker panel
    // is shown, and minus kHeight: 600 − 50 − 20 = 530, and 170 − 50 − 20 = 100. Below that panel
    // 0 stays at 100, so at 120 or 150 the panels run past the right edge.
    const Case cases[] = {
        {"a wide bar", 600, false, {530, 50, kHeight}},
        {"panel 0 exactly at its minimum", 170, false, {100, 50, kHeight}},
        {"narrower than the fixed panels: panel 0 keeps 100 and runs past the edge",
         120,
         false,
         {100, 50, kHeight}},
        {"the maker panel stands before the last one and narrows panel 0",
         600 + m,
         true,
         {530, 50, m, kHeight}},
        {"a narrow bar with the maker panel", 150, true, {100, 50, m, kHeight}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptStatusBar bar;
        // An empty string is the way to have no maker panel, so the cases without a maker panel
        // still call the same setter.
        bar.SetMakerText(c.maker ? kMaker : QString());
        bar.resize(c.width, kHeight);
        std::vector<int> widths;
        ASSERT_TRUE(PanelWidths(bar, &widths));
        EXPECT_EQ(widths, c.widths);
        // Asking for the index one past the last panel must give a null QRect, not a copy of the
        // last panel.
        EXPECT_EQ(bar.PanelRect(bar.PanelCount()), QRect()) << "no panel beyond the last";
    }
}

TEST(StatusBar, TheMakerPanelComesAndGoes) {
    ScriptStatusBar bar;
    bar.resize(800, kHeight);
    ASSERT_EQ(bar.PanelCount(), 3);
    // At 800 pixels panel 0 is 800 − 50 − 20 = 730 wide; the checks below expect the maker panel
    // to take exactly its own width from it and give it back when removed.
    const int before = bar.PanelRect(0).width();

    bar.SetMakerText(kMaker);
    ASSERT_EQ(bar.PanelCount(), 4);
    EXPECT_EQ(bar.PanelRect(2).width(), MakerWidth(bar));
    EXPECT_EQ(bar.PanelRect(3).width(), kHeight) << "the last panel stays last";
    EXPECT_EQ(bar.PanelRect(0).width(), before - MakerWidth(bar));
    // The size hint must leave room for panel 0's 100-pixel minimum, panel 1, the maker panel and
    // the last panel, which is as wide as the bar is high.
    EXPECT_GE(bar.sizeHint().width(), 100 + 50 + MakerWidth(bar) + bar.sizeHint().height());

    bar.SetMakerText(QString());
    EXPECT_EQ(bar.PanelCount(), 3);
    EXPECT_EQ(bar.PanelRect(2).width(), kHeight);
    EXPECT_EQ(bar.PanelRect(0).width(), before);
}

TEST(StatusBar, StartsEmptyInTheSystemColoursAndHasOneFixedLineHeight) {
    ScriptStatusBar bar;
    EXPECT_TRUE(bar.StatusText().isEmpty());
    // Before any SetStatus call the status colours come from the widget's palette: WindowText for
    // the text and Button for the background.
    EXPECT_EQ(bar.StatusTextColour(), bar.palette().color(QPalette::WindowText));
    EXPECT_EQ(bar.StatusBackColour(), bar.palette().color(QPalette::Button));
    EXPECT_GT(bar.sizeHint().height(), bar.fontMetrics().height());
    // A fixed vertical policy keeps the bar at its hinted height when the window is resized.
    EXPECT_EQ(bar.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
}

// The bounding box of the pixels inside area whose colour is ink.
QRect InkBox(const QImage& image, const QRect& area, const QColor& ink) {
    // Every matching pixel adds a 1×1 rectangle to the union, so the box grows to cover all of
    // them. If no pixel matches, the result stays a null QRect, which the callers test with
    // isNull().
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y) == ink) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

TEST(StatusBar, PaintsTheStatusAtTheLeftAndTheMakerTextCentredOnDarkRed) {
    ScriptStatusBar bar;
    // The bar is given its hinted height so that the text is laid out as it would be on screen
    // before grab() paints it into an image.
    bar.resize(700, bar.sizeHint().height());
    const QColor text(0, 0, 0);
    const QColor back(0, 128, 255);
    bar.SetStatus(QStringLiteral("Reading"), text, back);
    bar.SetMakerText(kMaker);
    EXPECT_EQ(bar.StatusText(), QStringLiteral("Reading"));
    // grab() renders the widget into a pixmap at its current size, and the size check below relies
    // on that to keep image and panel coordinates the same.
    const QImage shot = bar.grab().toImage();
    ASSERT_EQ(shot.size(), bar.size());
    const QRect status = bar.PanelRect(0);
    const QRect maker = bar.PanelRect(2);

    // Pixels just inside the panel's right edge and on row 1 are read, so that the text, which is
    // expected near the left edge, cannot cover them.
    EXPECT_EQ(shot.pixelColor(status.right() - 2, 1), back);
    EXPECT_NE(shot.pixelColor(bar.PanelRect(1).center()), back) << "the fill stays in panel 0";
    EXPECT_EQ(shot.pixelColor(maker.left() + 1, 1), QColor(128, 0, 0));
    EXPECT_NE(shot.pixelColor(bar.PanelRect(3).center()), QColor(128, 0, 0));

    const QRect statusInk = InkBox(shot, status, text);
    ASSERT_FALSE(statusInk.isNull()) << "the status text is drawn";
    EXPECT_LE(statusInk.left() - status.left(), 2) << "at the left edge";
    EXPECT_LE(std::abs(statusInk.center().y() - status.center().y()), 3) << "vertically centred";

    // The maker text is looked for by exact white pixels; any antialiased edge pixels that are not
    // pure white are ignored, which is why centring is checked with a tolerance.
    const QRect makerInk = InkBox(shot, maker, Qt::white);
    ASSERT_FALSE(makerInk.isNull()) << "the maker text is drawn in white";
    EXPECT_LE(std::abs(makerInk.center().x() - maker.center().x()), 2) << "centred";
    EXPECT_LE(std::abs(makerInk.center().y() - maker.center().y()), 3);
}

}  // namespace
