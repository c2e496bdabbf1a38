// A new climber on a wall's page in the real window, with the real application library and its
// embedded backend, through the controls alone: the wall opened from the walls list, its routes
// searched and sorted, a route opened and the next one swiped to, then the wall's information page
// with its statistics, the climbers on the wall and the wall's leaderboard.
#include "platform/router/Router.h"
#include "tests/host/RealAppFixture.h"

#include <QAccessible>
#include <QLineEdit>

#include <any>
#include <algorithm>

namespace vrex::host {
namespace {

using firestore::Value;
using firestore::ValueMap;

const QString kWallId = QStringLiteral("wJourney01");

class WallDetailJourneyTest : public testing::RealAppFixture {
protected:
    void TearDown() override
    {
        pushed_.reset();
        RealAppFixture::TearDown();
    }

    // A wall with sixteen routes (enough for the list's sort and filter controls), set by the wall's
    // owner over the last sixteen hours, each an hour apart; two other climbers' sends and a pin.
    void seedWall()
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        seed(QStringLiteral("users/owner"), {{"displayName", "Owen Setter"}, {"createdAt", Value(now)}});
        seed(QStringLiteral("users/bob"), {{"displayName", "Bob Kral"}, {"createdAt", Value(now)}});
        seed(QStringLiteral("users/eva"), {{"displayName", "Eva Hora"}, {"createdAt", Value(now)}});
        seed(QStringLiteral("walls/") + kWallId, {{"name", "Boulder Bar"},
                                                  {"location", "Bratislava"},
                                                  {"country", "Slovensko"},
                                                  {"creatorId", "owner"},
                                                  {"creatorName", "Owen Setter"},
                                                  {"createdAt", Value(now.addDays(-30))},
                                                  {"routeCount", std::int64_t{16}},
                                                  {"hidden", false}});
        const QStringList grades = {"5",  "5+", "6A", "6A+", "6B", "6B+", "6C", "6C+",
                                    "7A", "7A+", "7B", "5", "6A", "6B", "6C", "7A"};
        for (int i = 0; i < 16; ++i) {
            const QString id = routeId(i);
            const QString name = i == 15 ? QStringLiteral("Roof jumper") : QStringLiteral("Line %1").arg(i + 1, 2, 10, QLatin1Char('0'));
            seed(QStringLiteral("walls/") + kWallId + QStringLiteral("/routes/") + id,
                 {{"name", Value(name)},
                  {"grade", Value(grades[i])},
                  {"wallId", Value(kWallId)},
                  {"creatorId", "owner"},
                  {"creatorName", "Owen Setter"},
                  {"createdAt", Value(now.addSecs(-3600 * (16 - i)))},
                  {"hidden", false}});
        }
        const auto send = [&](const QString& who, const QString& name, int route) {
            seed(QStringLiteral("userRouteStats/") + who + QLatin1Char('_') + routeId(route),
                 {{"uid", Value(who)},
                  {"userName", Value(name)},
                  {"routeId", Value(routeId(route))},
                  {"wallId", Value(kWallId)},
                  {"attempts", std::int64_t{2}},
                  {"sent", true},
                  {"sentAt", Value(now)}});
        };
        send(QStringLiteral("eva"), QStringLiteral("Eva Hora"), 0);
        send(QStringLiteral("eva"), QStringLiteral("Eva Hora"), 1);
        send(QStringLiteral("bob"), QStringLiteral("Bob Kral"), 0);
        seed(QStringLiteral("favorites/bob_") + kWallId, {{"userId", "bob"}, {"wallId", Value(kWallId)}, {"createdAt", Value(now)}});
    }
    static QString routeId(int i) { return QStringLiteral("r%1").arg(i + 1, 2, 10, QLatin1Char('0')); }

    // What assistive technology reads of a widget.
    static QString readOf(QWidget* widget)
    {
        QAccessibleInterface* read = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
        return read ? read->text(QAccessible::Name) : QString();
    }
    // A card's tappable surface: the part inside that reads as the card (its name).
    static QWidget* surfaceOf(QWidget* card)
    {
        if (!card) return nullptr;
        for (QWidget* part : card->findChildren<QWidget*>()) {
            if (!part->accessibleName().isEmpty()) return part;
        }
        return nullptr;
    }
    // The route cards on screen, by what they read as ("<name>, <grade>"), top to bottom.
    QStringList routeCardsShown() const
    {
        QList<QWidget*> cards;
        // The list keeps spare rows out of sight: only the cards a person can see count.
        for (QWidget* card : shownAll(QStringLiteral("routeCard"))) {
            if (!card->visibleRegion().isEmpty()) cards.append(card);
        }
        std::sort(cards.begin(), cards.end(), [&](QWidget* a, QWidget* b) {
            const QPoint pa = a->mapTo(&window(), QPoint());
            const QPoint pb = b->mapTo(&window(), QPoint());
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        QStringList names;
        for (QWidget* card : cards) {
            if (QWidget* surface = surfaceOf(card)) names.append(surface->accessibleName());
        }
        return names;
    }
    QWidget* routeCardNamed(const QString& name) const
    {
        for (QWidget* card : shownAll(QStringLiteral("routeCard"))) {
            if (card->visibleRegion().isEmpty()) continue;
            QWidget* surface = surfaceOf(card);
            if (surface && surface->accessibleName().startsWith(name + QStringLiteral(", "))) return surface;
        }
        return nullptr;
    }
    QWidget* wallCardNamed(const QString& name) const
    {
        for (QWidget* card : shownAll(QStringLiteral("wallCard"))) {
            for (QWidget* child : card->findChildren<QWidget*>()) {
                if (child->accessibleName() == name) return child;
            }
        }
        return nullptr;
    }
    // The route page's name on screen: the one inside the window's visible width.
    QString routePageName() const
    {
        for (QWidget* name : shownAll(QStringLiteral("routeDetailName"))) {
            const QPoint at = name->mapTo(&window(), QPoint());
            if (at.x() >= 0 && at.x() < window().width()) return readOf(name);
        }
        return {};
    }
    // Goes to an address from the page on top, as a link would.
    void open(const QString& path, const QString& fromPage)
    {
        QWidget* page = shown(fromPage);
        router::Router* router = page ? router::Router::maybeOf(page) : nullptr;
        ASSERT_NE(router, nullptr);
        pushed_.emplace(router->push(path));
    }

private:
    std::optional<QCoro::Task<std::any>> pushed_;
};

TEST_F(WallDetailJourneyTest, aNewClimberFindsSortsAndOpensAWallsRoutesAndSeesWhoClimbsThere)
{
    startWindow();
    signInAsNewPerson();
    seedWall();

    // The wall from the walls list.
    ASSERT_TRUE(tapUntilShown(QStringLiteral("sidebarEntry-1"), QStringLiteral("WallsScreen")));
    ASSERT_TRUE(waitUntil([&] { return wallCardNamed(QStringLiteral("Boulder Bar")) != nullptr; }));
    click(wallCardNamed(QStringLiteral("Boulder Bar")));
    ASSERT_TRUE(waitFor(QStringLiteral("wallDetailScreen")));
    // Newest first: the last route set leads.
    ASSERT_TRUE(waitUntil([&] { return !routeCardsShown().isEmpty(); }));
    EXPECT_EQ(routeCardsShown().first(), QStringLiteral("Roof jumper, 7A"));

    // The search from the title row, narrowing the list as the climber types.
    click(QStringLiteral("wallSearchButton"));
    ASSERT_TRUE(waitFor(QStringLiteral("routeSearchInput")));
    auto* field = qobject_cast<QLineEdit*>(shown(QStringLiteral("routeSearchInput")));
    ASSERT_NE(field, nullptr);
    // The field takes the window's focus as it opens (the window itself may not be the active one).
    ASSERT_TRUE(waitUntil([&] { return field->window()->focusWidget() == field; }));
    QTest::keyClicks(field, QStringLiteral("roof"));
    ASSERT_TRUE(waitUntil([&] { return routeCardsShown() == QStringList{QStringLiteral("Roof jumper, 7A")}; }))
        << routeCardsShown().join(QStringLiteral(" | ")).toStdString();
    click(QStringLiteral("wallSearchButton"));
    ASSERT_TRUE(waitUntil([&] { return routeCardsShown().size() > 1; }));

    // Sorted from the hardest: a 7A+ route leads.
    click(QStringLiteral("routeSortPill"));
    ASSERT_TRUE(waitFor(QStringLiteral("routeSortSheet")));
    QWidget* hardest = nullptr;
    for (QWidget* option : shownAll(QStringLiteral("routeSortOption"))) {
        if (readOf(option).contains(QStringLiteral("From hardest")) || option->accessibleName() == QStringLiteral("From hardest")) hardest = option;
    }
    ASSERT_NE(hardest, nullptr);
    click(hardest);
    ASSERT_TRUE(waitUntil([&] { return !shown(QStringLiteral("routeSortSheet")); }));
    ASSERT_TRUE(waitUntil([&] { return !routeCardsShown().isEmpty() && routeCardsShown().first() == QStringLiteral("Line 11, 7B"); }))
        << routeCardsShown().join(QStringLiteral(" | ")).toStdString();
    const QStringList order = routeCardsShown();

    // A route opened from the list, and the next one in the list's order swiped to.
    // Taps right after the sheet's are held back a moment (against double taps): the climber taps
    // again, as a person would, until the route opens.
    ASSERT_TRUE(waitUntil([&] {
        if (shown(QStringLiteral("routeDetailScreen"))) return true;
        if (QWidget* card = routeCardNamed(QStringLiteral("Line 11"))) click(card);
        return false;
    }));
    ASSERT_TRUE(waitUntil([&] { return routePageName() == QStringLiteral("Line 11"); })) << routePageName().toStdString();
    QTest::keyClick(shown(QStringLiteral("routeDetailScreen")), Qt::Key_Right, Qt::AltModifier);
    const QString second = order.at(1).section(QStringLiteral(", "), 0, 0);
    ASSERT_TRUE(waitUntil([&] { return routePageName() == second; })) << routePageName().toStdString();
    QTest::keyClick(shown(QStringLiteral("routeDetailScreen")), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !shown(QStringLiteral("routeDetailScreen")); }));

    // The wall's information: sixteen routes, three sends.
    ASSERT_TRUE(tapUntilShown(QStringLiteral("wallInfoButton"), QStringLiteral("wallInfoScaffold")));
    ASSERT_TRUE(waitUntil([&] {
        QStringList values;
        for (QWidget* value : shownAll(QStringLiteral("wallInfoMetricValue"))) values.append(readOf(value));
        return values.size() >= 2 && values[0] == QStringLiteral("16") && values[1] == QStringLiteral("3");
    }));

    // Who climbs there: the owner who set the routes, the two who sent, the one who pinned.
    ASSERT_TRUE(tapUntilShown(QStringLiteral("climbersCard"), QStringLiteral("wallClimbersScreen")));
    ASSERT_TRUE(waitUntil([&] { return shownAll(QStringLiteral("climberRow")).size() == 3; }));
    QTest::keyClick(shown(QStringLiteral("wallClimbersScreen")), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !shown(QStringLiteral("wallClimbersScreen")); }));

    // The leaderboard, by address: Eva with two sends before Bob with one.
    open(QStringLiteral("/walls/") + kWallId + QStringLiteral("/leaderboard"), QStringLiteral("wallInfoScaffold"));
    ASSERT_TRUE(waitFor(QStringLiteral("wallLeaderboardScreen")));
    ASSERT_TRUE(waitUntil([&] { return shownAll(QStringLiteral("leaderboardCard")).size() == 2; }));
}

}  // namespace
}  // namespace vrex::host
