// The one marker layout of the maps: when a sync spreads (an empty box never does, and keeps the
// last spread), when a zoom does, and that the marker size is the caller's.
#include "core/walls/map/MapMarkerLayout.h"
#include "core/walls/map/MarkerSpread.h"

#include <gtest/gtest.h>

#include <optional>

namespace vrex {
namespace {

// Runs MapMarkerLayout through tables of syncs and zooms and compares its positions with what
// spreadMarkers gives for the same spots, box and marker size. A sync takes ids, spots and a box
// and answers whether it spread; a zoom answers the same, and spreadCount, from, to and box show
// what the layout keeps. The first test gives each case its own layout, so no state passes between
// cases. The second keeps one layout per marker size, and there the order of the calls matters.
struct MarkerSyncCase {
    const char* what;
    // The sync before (none: a new layout), then the one tested.
    std::optional<QSizeF> before;
    QStringList ids;
    std::vector<QPointF> spots;
    QSizeF box;
    bool spreads;
};

TEST(MapMarkerLayoutTest, aSyncSpreadsForNewMarkersSpotsOrBoxAndNeverInAnEmptyBox)
{
    const QStringList ab{"a", "b"};
    const std::vector<QPointF> spots{{50, 50}, {52, 50}};
    const std::vector<QPointF> moved{{50, 60}, {52, 60}};
    const QSizeF box(200, 100);
    const MarkerSyncCase cases[] = {
        {"the first layout", std::nullopt, ab, spots, box, true},
        {"no box yet", std::nullopt, ab, spots, QSizeF(), false},
        {"a box without height", std::nullopt, ab, spots, QSizeF(200, 0), false},
        {"a box without width", std::nullopt, ab, spots, QSizeF(0, 100), false},
        {"the same markers, spots and box", box, ab, spots, box, false},
        {"another box", box, ab, spots, QSizeF(300, 150), true},
        {"the box gone empty", box, ab, spots, QSizeF(), false},
        {"the box gone empty with other markers", box, {"a"}, {spots[0]}, QSizeF(0, 0), false},
        {"fewer markers (a filter)", box, {"a"}, {spots[0]}, box, true},
        {"the same markers at other spots", box, ab, moved, box, true},
        {"no markers any more", box, {}, {}, box, true},
    };
    for (const MarkerSyncCase& c : cases) {
        SCOPED_TRACE(c.what);
        MapMarkerLayout layout(20);
        if (c.before) {
            // The first sync must spread, or the case would compare against a layout that holds
            // nothing.
            ASSERT_TRUE(layout.sync(ab, spots, *c.before));
        }
        // Taken as a copy before the tested sync, so the else branch compares with the old
        // positions and not with the list the layout holds by then.
        const std::vector<QPointF> kept = layout.to();
        const int spreads = layout.spreadCount();
        EXPECT_EQ(layout.sync(c.ids, c.spots, c.box), c.spreads);
        // The count must agree with the answer: a sync that spreads but says false, or the
        // reverse, fails here.
        EXPECT_EQ(layout.spreadCount(), spreads + (c.spreads ? 1 : 0));
        if (c.spreads) {
            EXPECT_EQ(layout.to(), spreadMarkers(c.spots, c.box, 20));
            EXPECT_EQ(layout.from(), layout.to()) << "a layout does not glide";
            EXPECT_EQ(layout.box(), c.box);
        } else {
            EXPECT_EQ(layout.to(), kept) << "the markers stay where they were";
        }
    }
}

TEST(MapMarkerLayoutTest, aZoomWaitsForTheFirstLayoutAndSpreadsWithTheCallersMarkerSize)
{
    const std::vector<QPointF> spots{{100, 100}, {100, 100}};
    for (const double size : {20.0, 28.0}) {
        SCOPED_TRACE(size);
        MapMarkerLayout layout(size);
        EXPECT_DOUBLE_EQ(layout.markerSize(), size);
        EXPECT_FALSE(layout.zoomTo(2, 1)) << "nothing to zoom before the first layout";
        EXPECT_FALSE(layout.sync({"a", "b"}, spots, QSizeF()));
        EXPECT_FALSE(layout.zoomTo(2, 1)) << "nor after an empty box";
        EXPECT_EQ(layout.spreadCount(), 0);
        ASSERT_TRUE(layout.sync({"a", "b"}, spots, QSizeF(400, 300)));
        EXPECT_EQ(layout.to(), spreadMarkers(spots, QSizeF(400, 300), size));
        // Refused before any spread: a scale of 0 would otherwise make the marker size in the box
        // infinite.
        EXPECT_FALSE(layout.zoomTo(0, 1)) << "a scale that is not above 0";
        // Seven percent from the scale of the first spread is too little for a new one.
        EXPECT_FALSE(layout.zoomTo(1.07, 1));
        ASSERT_TRUE(layout.zoomTo(2, 1));
        // The box stays unzoomed while the plan is scaled, so a marker takes half its size in it
        // at scale 2: 20 becomes 10 and 28 becomes 14.
        EXPECT_EQ(layout.to(), spreadMarkers(spots, QSizeF(400, 300), size / 2));
        // An empty box after a layout keeps the last spread, and zooms still spread in it.
        EXPECT_FALSE(layout.sync({"a", "b"}, spots, QSizeF()));
        EXPECT_EQ(layout.box(), QSizeF(400, 300));
        // From 2 to 4 is far past the step.
        EXPECT_TRUE(layout.zoomTo(4, 1));
    }
}

}  // namespace
}  // namespace vrex
