/*
 * Checks which mouse presses TapBreadcrumbs reports for a host widget, and how it writes their
 * position. The first test collects crumbs through the callback and compares them after all
 * presses; the second calls the formatting alone.
 */
#include "app/TapBreadcrumbs.h"

#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace vrex {
namespace {

TEST(TapBreadcrumbsTest, EveryPressInsideLeavesOneTapWithTheRoundedPosition)
{
    QWidget window;
    window.resize(300, 200);
    auto* host = new QWidget(&window);
    host->setGeometry(10, 10, 280, 180);
    auto* button = new QPushButton(QStringLiteral("Save"), host);  // handles the press itself
    button->setGeometry(40, 30, 100, 40);
    auto* outside = new QWidget(&window);
    outside->setGeometry(0, 0, 5, 5);
    std::vector<std::pair<QString, QString>> crumbs;
    new TapBreadcrumbs(host, [&](const QString& category, const QString& message) { crumbs.emplace_back(category, message); });
    window.show();

    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 5));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 5));
    QTest::mousePress(host, Qt::LeftButton, {}, QPoint(200, 150));  // nobody accepts it: travels up
    QTest::mousePress(outside, Qt::LeftButton, {}, QPoint(1, 1));

    // The release and the press on the sibling widget add nothing, so two crumbs remain.
    ASSERT_EQ(crumbs.size(), 2u);
    // Positions are relative to the host, not the button: 40 + 10 and 30 + 5 give 50,35.
    EXPECT_EQ(crumbs[0], std::make_pair(QStringLiteral("tap"), QStringLiteral("50,35")));
    EXPECT_EQ(crumbs[1], std::make_pair(QStringLiteral("tap"), QStringLiteral("200,150")));
}

TEST(TapBreadcrumbsTest, HalvesRoundAwayFromZero)
{
    // The negative half matters: rounding by floor(x + 0.5) would give -2 here.
    EXPECT_EQ(TapBreadcrumbs::positionText(QPointF(2.5, -2.5)), QStringLiteral("3,-3"));
    EXPECT_EQ(TapBreadcrumbs::positionText(QPointF(10.49, 0.5)), QStringLiteral("10,1"));
}

}  // namespace
}  // namespace vrex
