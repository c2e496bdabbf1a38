// A new climber's first look at the walls tab, in the real window with the real application
// library and its embedded backend, on walls the gym already has: the list, a search at each
// keystroke, the outdoor side, a pinned favourite and the walls map with no tile server reachable.
#include "host/AppDelegate.h"
#include "host/MainAppWindow.h"
#include "platform/auth/Auth.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/Write.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/host/RealAppFixture.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vrex::host {
namespace {

using firestore::Value;
using firestore::ValueMap;
using vrex::testing::runUntil;

// The real window, its sign-in and its finding and clicking: the host tests' fixture.
class WallsFirstLookTest : public testing::RealAppFixture {
protected:
    // The names of the wall cards on screen in reading order (rows, then left to right).
    QStringList cardNames() const
    {
        QList<QWidget*> cards = shownAll(QStringLiteral("wallCard"));
        std::sort(cards.begin(), cards.end(), [this](QWidget* a, QWidget* b) {
            const QPoint pa = a->mapTo(&window(), QPoint());
            const QPoint pb = b->mapTo(&window(), QPoint());
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        QStringList names;
        for (QWidget* card : cards) {
            for (QWidget* child : card->findChildren<QWidget*>()) {
                if (!child->accessibleName().isEmpty() && child->objectName() != QLatin1String("wallCardPin")) {
                    names.append(child->accessibleName());
                    break;
                }
            }
        }
        return names;
    }
    QWidget* cardNamed(const QString& name) const
    {
        for (QWidget* card : shownAll(QStringLiteral("wallCard"))) {
            for (QWidget* child : card->findChildren<QWidget*>()) {
                if (child->accessibleName() == name) return card;
            }
        }
        return nullptr;
    }

    void signInAsNewClimber()
    {
        startWindow();
        signInAsNewPerson();
    }

    // What the gym and the backend already hold: three walls of another setter, two outdoor
    // areas, and the outdoor access the backend granted this climber.
    void seedWalls()
    {
        auto engine = std::dynamic_pointer_cast<firestore::embedded::EmbeddedEngine>(
            firestore::Firestore::instance().engine());
        ASSERT_NE(engine, nullptr);
        const auto wall = [](const QString& name, const QString& location, std::int64_t routes, double lat, double lng) {
            return ValueMap{{QStringLiteral("name"), Value(name)},
                            {QStringLiteral("location"), Value(location)},
                            {QStringLiteral("country"), Value(QStringLiteral("Slovensko"))},
                            {QStringLiteral("creatorId"), Value(QStringLiteral("setter"))},
                            {QStringLiteral("creatorName"), Value(QStringLiteral("Setter"))},
                            {QStringLiteral("routeCount"), Value(routes)},
                            {QStringLiteral("hidden"), Value(false)},
                            {QStringLiteral("lat"), Value(lat)},
                            {QStringLiteral("lng"), Value(lng)}};
        };
        std::vector<firestore::Write> writes{
            firestore::Write::set(QStringLiteral("walls/boulderBar1"), wall("Boulder Bar", "Bratislava", 40, 48.15, 17.11)),
            firestore::Write::set(QStringLiteral("walls/vertikal22"), wall("Vertikal", "Košice", 25, 48.72, 21.26)),
            firestore::Write::set(QStringLiteral("walls/hangar333"), wall("Hangar", "Žilina", 10, 49.22, 18.74)),
            firestore::Write::set(QStringLiteral("outdoorAreas/sk-sulov"), wall("Súľov", "Súľovské skaly", 120, 49.17, 18.58)),
            firestore::Write::set(QStringLiteral("outdoorAreas/sk-drienok"), wall("Drienok", "Mošovce", 60, 48.9, 18.9)),
            firestore::Write::set(QStringLiteral("outdoorAccess/") + uid, ValueMap{{QStringLiteral("by"), Value(QStringLiteral("owner"))}}),
        };
        engine->backend()->commit(writes, firestore::embedded::Auth::server());
    }
};

TEST_F(WallsFirstLookTest, searchesSwitchesSidesPinsAFavouriteAndOpensTheMapOffline)
{
    signInAsNewClimber();
    seedWalls();

    // The walls entry of the side bar.
    ASSERT_TRUE(tapUntilShown(QStringLiteral("sidebarEntry-1"), QStringLiteral("WallsScreen")));

    // The indoor side by default: the gym's walls, most routes first; the switch is offered.
    ASSERT_TRUE(runUntil([&] { return cardNames().size() == 3; }, 30000)) << cardNames().join(", ").toStdString();
    EXPECT_EQ(cardNames(), (QStringList{"Boulder Bar", "Vertikal", "Hangar"}));
    ASSERT_TRUE(waitFor(QStringLiteral("wallsSidePill")));

    // The outdoor side.
    click(QStringLiteral("wallsSideSegment_outdoor"));
    ASSERT_TRUE(runUntil([&] { return cardNames() == QStringList{"Súľov", "Drienok"}; }, 30000))
        << cardNames().join(", ").toStdString();

    // A search filters both sides at each keystroke, with the section headers.
    auto* field = shown(QStringLiteral("wallsSearchField"));
    ASSERT_NE(field, nullptr);
    auto* input = field->findChild<QLineEdit*>();
    ASSERT_NE(input, nullptr);
    input->setFocus();
    QTest::keyClicks(input, QStringLiteral("ko"));
    ASSERT_TRUE(runUntil([&] { return cardNames() == QStringList{"Vertikal"}; }, 30000)) << cardNames().join(", ").toStdString();
    QTest::keyClicks(input, QStringLiteral("\b\b"));
    input->clear();
    QTest::keyClicks(input, QStringLiteral("s"));
    // (A plain substring test: "š" of Košice and Mošovce is not "s".)
    ASSERT_TRUE(runUntil([&] { return cardNames() == QStringList{"Boulder Bar", "Súľov"}; }, 30000))
        << cardNames().join(", ").toStdString();
    EXPECT_NE(shown(QStringLiteral("sprayWallSectionHeader")), nullptr);
    EXPECT_NE(shown(QStringLiteral("outdoorSectionHeader")), nullptr);
    input->clear();

    // Pinning a favourite writes it for this climber.
    click(QStringLiteral("wallsSideSegment_indoor"));
    ASSERT_TRUE(runUntil([&] { return cardNamed(QStringLiteral("Vertikal")) != nullptr; }, 30000));
    QWidget* pin = cardNamed(QStringLiteral("Vertikal"))->findChild<QWidget*>(QStringLiteral("wallCardPin"));
    click(pin);
    const firestore::Firestore db = firestore::Firestore::instance();
    ASSERT_TRUE(runUntil([&] {
        return vrex::testing::awaitTask(db.doc(QStringLiteral("favorites/") + uid + QStringLiteral("_vertikal22")).get()).exists();
    }, 30000));

    // The walls map opens with every wall as a pin and nothing to download.
    // The bar's actions in order: open link, walls map, new wall.
    QList<QWidget*> actions = shownAll(QStringLiteral("wallsAction"));
    ASSERT_EQ(actions.size(), 3);
    std::sort(actions.begin(), actions.end(), [this](QWidget* a, QWidget* b) {
        return a->mapTo(&window(), QPoint()).x() < b->mapTo(&window(), QPoint()).x();
    });
    QWidget* mapAction = actions[1];
    click(mapAction);
    ASSERT_TRUE(waitFor(QStringLiteral("WallsMapScreen")));
    ASSERT_TRUE(waitFor(QStringLiteral("wallsMap")));
    EXPECT_EQ(shown(QStringLiteral("wallsMapNoWalls")), nullptr);
}

}  // namespace
}  // namespace vrex::host
