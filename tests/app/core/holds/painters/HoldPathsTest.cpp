// The outline paths of holds: the smooth curve through edge midpoints, growing about the centre,
// and the forbidden cross that never leaves the hold's shape.
#include "core/holds/painters/HoldDrawing.h"
#include "core/holds/painters/HoldPaths.h"
#include "tests/app/core/holds/painters/PaintersFixture.h"
#include "tests/support/Pictures.h"

#include <gtest/gtest.h>

using namespace vrex;
using vrex::testing::holdAt;
using vrex::testing::paintedOver;

TEST(HoldPaths, anOutlineNeedsThreeVerticesAndIgnoresATrailingOddNumber)
{
    struct Case {
        const char* name;
        std::optional<QList<double>> outline;
        bool hasPath;
    };
    const Case cases[] = {
        {"no outline", std::nullopt, false},
        {"five numbers", QList<double>{0.1, 0.1, 0.9, 0.1, 0.5}, false},
        {"six numbers", QList<double>{0.1, 0.1, 0.9, 0.1, 0.5, 0.9}, true},
        {"seven numbers", QList<double>{0.1, 0.1, 0.9, 0.1, 0.5, 0.9, 0.7}, true},
        {"a vertex that is not a number", QList<double>{0.1, 0.1, 0.9, std::nan(""), 0.5, 0.9}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = holdOutlinePath(holdAt(0.5, 0.5, HoldType::top, HoldMarkerSize::medium, c.outline), QSizeF(100, 200));
        EXPECT_EQ(path.has_value(), c.hasPath);
    }
    // Seven numbers draw exactly what their first six draw.
    const auto six = holdOutlinePath(holdAt(0, 0, HoldType::top, HoldMarkerSize::medium, QList<double>{0.1, 0.1, 0.9, 0.1, 0.5, 0.9}), QSizeF(100, 200));
    const auto seven = holdOutlinePath(holdAt(0, 0, HoldType::top, HoldMarkerSize::medium, QList<double>{0.1, 0.1, 0.9, 0.1, 0.5, 0.9, 0.7}), QSizeF(100, 200));
    EXPECT_EQ(*six, *seven);
}

TEST(HoldPaths, theCurvePassesThroughTheEdgeMidpointsInsideTheVertices)
{
    // A triangle in an area of 100 × 200: vertices (10, 20), (90, 20), (50, 180).
    const auto path = outlinePath({0.1, 0.1, 0.9, 0.1, 0.5, 0.9}, QSizeF(100, 200));
    ASSERT_TRUE(path);
    EXPECT_EQ(path->currentPosition(), QPointF(50, 20));  // closed at the midpoint it started from
    EXPECT_EQ(path->elementAt(0), QPointF(50, 20));
    const QRectF bounds = path->boundingRect();
    // Pulled towards, but never reaching, the vertices: the curve stays inside the triangle's bounds.
    EXPECT_GE(bounds.left(), 10);
    EXPECT_LE(bounds.right(), 90);
    EXPECT_GT(bounds.left(), 10.5);
    EXPECT_NEAR(bounds.top(), 20, 1e-9);  // the top edge's midpoint lies on the edge
    for (const QPointF midpoint : {QPointF(50, 20), QPointF(70, 100), QPointF(30, 100)}) {
        // Each midpoint is on the curve: a tiny square round it meets the outline.
        QPainterPath probe;
        probe.addRect(QRectF(midpoint - QPointF(0.01, 0.01), QSizeF(0.02, 0.02)));
        QPainterPathStroker stroker;
        stroker.setWidth(0.01);
        EXPECT_TRUE(stroker.createStroke(*path).intersects(probe)) << midpoint.x() << "," << midpoint.y();
    }
}

TEST(HoldPaths, growingScalesAboutTheCentreOfTheBoundsAndOneLeavesThePathAlone)
{
    EXPECT_FALSE(growPath(std::nullopt, 1.35));
    const auto path = outlinePath(vrex::testing::ringOutline(0.3, 0.6, 0.1, 0.05), QSizeF(200, 100));
    ASSERT_TRUE(path);
    const auto same = growPath(path, 1.0);
    ASSERT_TRUE(same);
    EXPECT_EQ(*same, *path);
    const auto grown = growPath(path, 1.35);
    ASSERT_TRUE(grown);
    const QRectF before = path->boundingRect();
    const QRectF after = grown->boundingRect();
    EXPECT_NEAR(after.center().x(), before.center().x(), 1e-9);
    EXPECT_NEAR(after.center().y(), before.center().y(), 1e-9);
    EXPECT_NEAR(after.width(), before.width() * 1.35, 1e-9);
    EXPECT_NEAR(after.height(), before.height() * 1.35, 1e-9);
}

TEST(HoldPaths, theCrossStaysInsideTheShapeAndAShapeWithoutAreaGetsNone)
{
    const QColor red = holdTypeColour(HoldType::forbidden);
    // A circle of radius 40 at (50, 50): the diagonals are solid red inside, the corners of the
    // bounds (outside the circle) untouched.
    const QImage circle = paintedOver(QSize(100, 100), Qt::white, [&](QPainter& p) {
        paintForbiddenCross(p, QPointF(50, 50), red, std::nullopt, 40, 4);
    });
    EXPECT_TRUE(vrex::testing::nearColour(circle.pixel(50, 50), red, 2));
    EXPECT_TRUE(vrex::testing::nearColour(circle.pixel(70, 70), red, 2));
    EXPECT_TRUE(vrex::testing::nearColour(circle.pixel(30, 70), red, 2));
    EXPECT_EQ(circle.pixel(50, 20), qRgb(255, 255, 255));  // off the diagonals
    for (const QPoint corner : {QPoint(12, 12), QPoint(87, 12), QPoint(12, 87), QPoint(87, 87)}) {
        EXPECT_EQ(circle.pixel(corner), qRgb(255, 255, 255)) << corner.x() << "," << corner.y();
    }

    // A flat outline (all vertices on one line) has bounds without height: nothing is drawn.
    const auto flat = outlinePath({0.1, 0.5, 0.5, 0.5, 0.9, 0.5}, QSizeF(100, 100));
    ASSERT_TRUE(flat);
    const QImage none = paintedOver(QSize(100, 100), Qt::white, [&](QPainter& p) {
        paintForbiddenCross(p, QPointF(50, 50), red, flat, 40, 4);
    });
    EXPECT_EQ(vrex::testing::countColour(none, Qt::white, {}, 0), 100 * 100);
}

TEST(HoldDrawing, typesHaveTheirColoursAndSizesTheirFactors)
{
    EXPECT_EQ(holdTypeColour(HoldType::start).rgba(), 0xFF00C853u);
    EXPECT_EQ(holdTypeColour(HoldType::movement).rgba(), 0xFF1A73E8u);
    EXPECT_EQ(holdTypeColour(HoldType::top).rgba(), 0xFFFFB300u);
    EXPECT_EQ(holdTypeColour(HoldType::feet).rgba(), 0xFF546E7Au);
    EXPECT_EQ(holdTypeColour(HoldType::zone).rgba(), 0xFF9C27B0u);
    EXPECT_EQ(holdTypeColour(HoldType::forbidden).rgba(), 0xFFE53935u);
    struct Case {
        HoldMarkerSize size;
        double factor;
        double lineFactor;
    };
    for (const Case c : {Case{HoldMarkerSize::small, 0.45, 0.85}, Case{HoldMarkerSize::medium, 0.75, 0.85},
                         Case{HoldMarkerSize::large, 1.5, 1.2}}) {
        EXPECT_DOUBLE_EQ(holdSizeFactor(c.size), c.factor);
        EXPECT_DOUBLE_EQ(holdLineFactor(c.size), c.lineFactor);
    }
}
