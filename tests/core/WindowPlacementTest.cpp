/*
 * Table tests for the two placement helpers. PlaceInWorkArea moves a stored window rectangle back
 * toward a work area without resizing it, and CentreInWorkArea centres a size over an owner
 * rectangle and clamps it inside the area.
 */
#include "core/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

// A window far to the right ends with its left edge 16 pixels inside the area's right edge. One
// far to the left keeps its right edge 16 pixels inside, at x = -800 + 16 = -784. A top above the
// area is clamped to the area's top.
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
    // The left rule counts from the area's own left edge, 100 - 300 + 16 = -184, and the top of 10
    // lies above the area's 40, so it becomes 40.
    EXPECT_EQ(placed.topLeft(), QPoint(100 - 300 + 16, 40));
}

// The owner (100, 100, 500, 400) has its centre at (350, 300), so a 300 x 200 window starts at
// (200, 200). An owner centred at (1100, 250) would give x = 950, which is clamped to 1024 - 300 =
// 724.
TEST(CentreInWorkArea, CentresOverTheOwnerAndStaysInside) {
    const QRect area(0, 0, 1024, 738);
    const QSize size(300, 200);
    struct Case {
        QRect owner;
        QPoint expected;
        const char* what;
    } cases[] = {
        {{100, 100, 500, 400}, {200, 200}, "centred over the owner"},
        {{900, 100, 400, 300}, {1024 - 300, 150}, "an owner off the right edge: flush right"},
        {{-300, -200, 200, 100}, {0, 0}, "an owner off the top left: flush top left"},
        {{100, 700, 400, 300}, {150, 738 - 200}, "an owner below: flush with the bottom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CentreInWorkArea(size, c.owner, area), QRect(c.expected, size));
    }
    EXPECT_EQ(CentreInWorkArea(QSize(2000, 1000), QRect(0, 0, 10, 10), area).topLeft(),
              QPoint(0, 0))
        << "a window larger than the work area keeps its top left corner inside";
}

}  // namespace
