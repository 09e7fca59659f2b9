// The drop count's measured lines are kept for the last few texts under one
// plate: each stays where it was handed out, a further text takes the oldest
// one's place, and another plate (a skin, a size, a layout) forgets them all.
#include "editor/PaintCaches.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
namespace paint_caches_test
{
namespace
{
using vesk::tolvane::editor::PaintCaches;

juce::String textOf (size_t drops)
{
    return juce::String ((int) drops) + " DROPS";
}

PaintCaches::MeasuredCount countOf (size_t drops)
{
    return { textOf (drops), {}, std::nullopt };
}

TEST (PaintCachesTest, TheLastFewCountsStayWhereTheyWereHandedOutUntilReplacedOrThePlateChanges)
{
    PaintCaches caches;
    const std::vector<int> plate { 0, 1000, 864, 1 };
    caches.measureCountsUnder (plate);
    EXPECT_EQ (caches.measuredCount (textOf (0)), nullptr);

    std::vector<PaintCaches::MeasuredCount*> handedOut;
    for (size_t drops = 0; drops < PaintCaches::keptCounts; ++drops)
        handedOut.push_back (&caches.keepCount (countOf (drops)));

    caches.measureCountsUnder (plate); // the same plate forgets nothing
    for (size_t drops = 0; drops < PaintCaches::keptCounts; ++drops)
        EXPECT_EQ (caches.measuredCount (textOf (drops)), handedOut[drops]) << drops;

    // Further texts take the oldest places in turn.
    EXPECT_EQ (&caches.keepCount (countOf (100)), handedOut[0]);
    EXPECT_EQ (&caches.keepCount (countOf (101)), handedOut[1]);
    EXPECT_EQ (caches.measuredCount (textOf (0)), nullptr);
    EXPECT_EQ (caches.measuredCount (textOf (1)), nullptr);
    EXPECT_EQ (caches.measuredCount (textOf (2)), handedOut[2]);
    EXPECT_EQ (caches.measuredCount (textOf (101)), handedOut[1]);

    caches.measureCountsUnder ({ 1, 1000, 864, 1 });
    EXPECT_EQ (caches.measuredCount (textOf (2)), nullptr);
    EXPECT_EQ (caches.measuredCount (textOf (101)), nullptr);
}
}
} // namespace paint_caches_test
}
