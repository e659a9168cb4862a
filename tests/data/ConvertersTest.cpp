#include <gtest/gtest.h>

#include "data/Converters.h"

namespace {

TEST(SnapToGrid, PrefersFiveKilohertzPointsUnlessTwelvePointFiveIsStrictlyCloser) {
    struct Case {
        const char* what;
        int64_t f;
        bool isOffset;
        int64_t snapped;
    };
    const Case cases[] = {
        {"6.25 kHz point goes to the nearer 5 kHz point", 145006250, false, 145005000},
        {"12.5 kHz point stays", 145012500, false, 145012500},
        {"half way between 5 kHz points rounds up", 145007500, false, 145010000},
        {"2.5 kHz rounds up", 145002500, false, 145005000},
        {"12.5 kHz strictly closer", 145012000, false, 145012500},
        {"tie between 10 and 12.5 kHz keeps 5 kHz", 145011250, false, 145010000},
        {"tie between 15 and 12.5 kHz keeps 5 kHz", 145013750, false, 145015000},
        {"top of the span rolls into the next span", 145023750, false, 145025000},
        {"on the grid already", 146010000, false, 146010000},
        {"zero", 0, false, 0},
        {"offset on the grid", 600000, true, 600000},
        {"offset above 20 MHz is capped", 20012500, true, 20000000},
        {"offset far above 20 MHz is capped", 25000000, true, 20000000},
        {"frequencies are not capped", 25000000, false, 25000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SnapToGrid(c.f, c.isOffset), c.snapped);
    }
}

}  // namespace
