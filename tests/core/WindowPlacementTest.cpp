#include "core/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

TEST(PlaceInWorkArea, PullsFarAwayWindowsBackAndKeepsTheSize) {
    const QRect area(0, 0, 1024, 738);  // a 1024 x 768 screen with a 30-pixel task bar
    struct Case {
        QRect stored;
        QPoint expected;
        const char* what;
    } cases[] = {
        {{112, 50, 800, 600}, {112, 50}, "inside: unchanged"},
        {{5000, 50, 800, 600}, {1024 - 16, 50}, "far right: 16 pixels stay visible"},
        {{100, 4000, 800, 600}, {100, 738 - 16}, "far below: 16 pixels stay visible"},
        {{-5000, 50, 800, 600}, {-800 + 16, 50}, "far left: 16 pixels stay visible"},
        {{100, -300, 800, 600}, {100, 0}, "above: the top edge comes down to the work area"},
        {{-5000, 9000, 800, 600}, {-800 + 16, 738 - 16}, "both corrections at once"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect placed = PlaceInWorkArea(c.stored, area);
        EXPECT_EQ(placed.topLeft(), c.expected);
        EXPECT_EQ(placed.size(), c.stored.size());
    }
}

TEST(PlaceInWorkArea, WorkAreaNotAtTheOrigin) {
    const QRect area(100, 40, 800, 600);  // a panel on the left and at the top
    const QRect placed = PlaceInWorkArea(QRect(-2000, 10, 300, 200), area);
    EXPECT_EQ(placed.topLeft(), QPoint(100 - 300 + 16, 40));
}

}  // namespace
