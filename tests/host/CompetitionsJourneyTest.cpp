// Competitions in the real window with the real application library and its embedded backend: an
// organiser's competitions, written by the backend, show on a new climber's walls tab; a climber
// the organiser made a co-organiser opens the competition panel from the side bar, while a plain
// climber learns how to become an organiser instead. A competition seeded as the trying tool does
// shows its pinned card, which leads a climber to the join gate and a spectator to the watch page.
#include "core/competitions/CompetitionEntity.h"
#include "tests/host/SignedInWindowFixture.h"
#include "tools/comp-seed/CompSeed.h"

namespace vrex::host {
namespace {

using firestore::Value;
using firestore::ValueMap;
using vrex::testing::runUntil;

class CompetitionsJourneyTest : public testing::SignedInWindowTest {
protected:
    // The competition cards on the walls tab, top to bottom.
    QStringList competitionCards() const
    {
        QList<QWidget*> cards = shownAll(QStringLiteral("pinnedCompCard"));
        std::sort(cards.begin(), cards.end(), [this](QWidget* a, QWidget* b) {
            return a->mapTo(&window(), QPoint()).y() < b->mapTo(&window(), QPoint()).y();
        });
        QStringList names;
        for (QWidget* card : cards) names.push_back(card->accessibleName());
        return names;
    }
    void press(SidebarRow* entry) const
    {
        ASSERT_NE(entry, nullptr);
        QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center());
    }

    // What the organiser has made, as the backend stores it: the organiser's role, their gym and a
    // running and a scheduled competition there; `coOrganiser` (if any) helps with the running one.
    void seedOrganisersCompetitions(const QString& coOrganiser = QString())
    {
        serverWrites({firestore::Write::set(QStringLiteral("roles/organiser"),
                                            ValueMap{{QStringLiteral("role"), Value(QStringLiteral("organizer"))}}),
                      firestore::Write::set(QStringLiteral("walls/boulderBar1"),
                                            ValueMap{{QStringLiteral("name"), Value(QStringLiteral("Boulder Bar"))},
                                                     {QStringLiteral("location"), Value(QStringLiteral("Bratislava"))},
                                                     {QStringLiteral("creatorId"), Value(QStringLiteral("organiser"))},
                                                     {QStringLiteral("creatorName"), Value(QStringLiteral("Olga"))},
                                                     {QStringLiteral("routeCount"), Value(std::int64_t(12))},
                                                     {QStringLiteral("hidden"), Value(false)}})});
        const QDateTime created = clock::Clock::current().now().addDays(-1);
        CompetitionEntity running = CompetitionEntity::freshDraft(QStringLiteral("organiser"), QStringLiteral("Olga"), created);
        running.id = QStringLiteral("winterCup");
        running.name = QStringLiteral("Winter Boulder Cup");
        running.location = QStringLiteral("Boulder Bar");
        running.linkedWallId = QStringLiteral("boulderBar1");
        running.draft = false;
        running.isHiddenFromWalls = false;
        running.status = CompetitionStatus::running;
        running.startedAt = clock::Clock::current().now().addSecs(-1800);
        running.durationMinutes = 180;
        if (!coOrganiser.isEmpty()) {
            running.coAuthorIds = {coOrganiser};
            running.coAuthorNames = {QStringLiteral("Climber")};
        }
        CompetitionEntity scheduled = running;
        scheduled.id = QStringLiteral("springCup");
        scheduled.name = QStringLiteral("Spring Boulder Jam");
        scheduled.status = CompetitionStatus::scheduled;
        scheduled.startedAt.reset();
        scheduled.scheduledStartAt = clock::Clock::current().now().addDays(30);
        scheduled.coAuthorIds.clear();
        scheduled.coAuthorNames.clear();
        serverWrites({firestore::Write::set(QStringLiteral("competitions/winterCup"), documentOf(running)),
                      firestore::Write::set(QStringLiteral("competitions/springCup"), documentOf(scheduled))});
    }
    // The document as the organiser's screens leave it: the record's fields with the co-organisers
    // their own operation writes.
    static ValueMap documentOf(const CompetitionEntity& competition)
    {
        ValueMap data = competition.toMap();
        firestore::ValueList ids;
        firestore::ValueList names;
        for (const QString& id : competition.coAuthorIds) ids.push_back(Value(id));
        for (const QString& name : competition.coAuthorNames) names.push_back(Value(name));
        data.insert(QStringLiteral("coAuthorIds"), Value(ids));
        data.insert(QStringLiteral("coAuthorNames"), Value(names));
        data.insert(QStringLiteral("draft"), Value(false));
        return data;
    }
    void openWalls()
    {
        click(QStringLiteral("sidebarEntry-1"));
        ASSERT_TRUE(waitFor(QStringLiteral("WallsScreen")));
        ASSERT_TRUE(runUntil([&] { return competitionCards().size() == 2; }, testing::kSignedInWaitMs))
            << competitionCards().join(", ").toStdString();
        EXPECT_EQ(competitionCards(), (QStringList{QStringLiteral("Winter Boulder Cup"), QStringLiteral("Spring Boulder Jam")}));
    }
};

TEST_F(CompetitionsJourneyTest, aCoOrganiserSeesTheCompetitionsOnTheWallsTabAndOpensThePanel)
{
    signInAsNewClimber();
    seedOrganisersCompetitions(uid);
    openWalls();
    pictureInBothModes(QStringLiteral("host-walls-competitions"));

    const QString entryLabel = QStringLiteral("Competition organizing");
    ASSERT_TRUE(runUntil([&] { return sidebarRow(entryLabel) != nullptr; }, testing::kSignedInWaitMs));
    press(sidebarRow(entryLabel));
    ASSERT_TRUE(waitFor(QStringLiteral("CompPanelScreen")));
    EXPECT_FALSE(textShown(QStringLiteral("Want to organize a competition?")));
}

TEST_F(CompetitionsJourneyTest, aPlainClimberSeesTheCompetitionsButLearnsHowToOrganiseInstead)
{
    signInAsNewClimber();
    seedOrganisersCompetitions();
    openWalls();

    const QString entryLabel = QStringLiteral("Competition organizing");
    ASSERT_TRUE(runUntil([&] { return sidebarRow(entryLabel) != nullptr; }, testing::kSignedInWaitMs));
    press(sidebarRow(entryLabel));
    ASSERT_TRUE(runUntil([&] { return textShown(QStringLiteral("Want to organize a competition?")); },
                         testing::kSignedInWaitMs));
    EXPECT_EQ(shown(QStringLiteral("CompPanelScreen")), nullptr);
    click(QStringLiteral("infoDialogButton"));
}

TEST_F(CompetitionsJourneyTest, theSeededCompetitionsCardLeadsAClimberToTheGateAndASpectatorToTheWatchPage)
{
    signInAsNewClimber();
    tools::CompSeedOptions climbers;
    tools::CompSeedOptions watched;
    watched.id = QStringLiteral("watched-cup");
    watched.name = QStringLiteral("Watched Cup");
    watched.spectatorIds = {uid};
    std::vector<firestore::Write> writes = tools::runningCompetitionWrites(climbers);
    for (firestore::Write& write : tools::runningCompetitionWrites(watched)) writes.push_back(std::move(write));
    serverWrites(std::move(writes));
    EXPECT_TRUE(stored(QStringLiteral("competitions/try-cup/private/secret")).has_value());
    EXPECT_TRUE(stored(QStringLiteral("competitions/try-cup/boulders/b05")).has_value());

    click(QStringLiteral("sidebarEntry-1"));
    ASSERT_TRUE(waitFor(QStringLiteral("WallsScreen")));
    ASSERT_TRUE(runUntil([&] { return competitionCards().size() == 2; }, testing::kSignedInWaitMs))
        << competitionCards().join(", ").toStdString();
    const auto cardNamed = [this](const QString& name) -> QWidget* {
        for (QWidget* card : shownAll(QStringLiteral("pinnedCompCard"))) {
            if (card->accessibleName() == name) return card;
        }
        return nullptr;
    };
    // Laid out across the list's width, as the walls below it.
    EXPECT_TRUE(runUntil([&] {
        const QWidget* card = cardNamed(QStringLiteral("Try-out Cup"));
        return card && card->width() > card->parentWidget()->width() / 2;
    }, testing::kSignedInWaitMs));
    pictureInBothModes(QStringLiteral("host-walls-seeded-competitions"));
    click(cardNamed(QStringLiteral("Try-out Cup")));
    ASSERT_TRUE(waitFor(QStringLiteral("compGateScreen")));
    pictureInBothModes(QStringLiteral("host-comp-gate-from-card"));
    QTest::keyClick(&window(), Qt::Key_Escape);
    ASSERT_TRUE(runUntil([&] { return cardNamed(QStringLiteral("Watched Cup")) != nullptr; }, testing::kSignedInWaitMs));

    // Taps right after another are held back (against double taps): a person taps again.
    ASSERT_TRUE(waitUntil([&] {
        if (shown(QStringLiteral("compWatchScreen"))) return true;
        if (QWidget* watchedCard = cardNamed(QStringLiteral("Watched Cup"))) {
            click(watchedCard);
        }
        return false;
    }));
    pictureInBothModes(QStringLiteral("host-comp-watch-from-card"));
}

}  // namespace
}  // namespace vrex::host
