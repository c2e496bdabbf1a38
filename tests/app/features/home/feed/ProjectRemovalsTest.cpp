#include "core/ascents/AscentRepositoryImpl.h"
#include "features/home/data/feed/ProjectRemovals.h"
#include "features/home/domain/feed/AscentLists.h"
#include "tests/app/features/home/feed/FeedBackendFixture.h"

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

// The climber's records through the real repository, the database's answers between steps.
class ProjectRemovalsTest : public FeedBackendTest {
protected:
    void SetUp() override
    {
        FeedBackendTest::SetUp();
        repository = std::make_shared<AscentRepositoryImpl>(db(), AscentRepositoryImpl::kIndoorCollection);
        for (const auto& [routeId, tries] : {std::pair{"r1", 3}, {"r2", 2}, {"r3", 1}})
            awaitTask(repository->updateAttempts(uid, routeId, "w1", tries));
        subscription = repository->watchUserStats(uid).listen([this](const std::vector<RouteStat>& r) { records = r; });
        ASSERT_TRUE(runUntil([&] { return records.size() == 3; }));
    }

    QStringList shownIds(const ProjectRemovals& removals) const
    {
        QStringList ids;
        for (const auto& project : removals.shown(projectsOf(records, clock.now()))) ids << project.routeId;
        return ids;
    }
    bool storedHidden(const QString& routeId)
    {
        const auto data = stored("userRouteStats/" + RouteStat::docId(uid, routeId));
        return data && data->value(QStringLiteral("projectHidden")) == Value(true);
    }

    std::shared_ptr<AscentRepository> repository;
    std::vector<RouteStat> records;
    StreamSubscription subscription;
};

TEST_F(ProjectRemovalsTest, aRemovedProjectGoesAtOnceAndUndoWithinFiveSecondsBringsItBackVisible)
{
    ProjectRemovals removals(repository, uid);
    removals.remove("r2");
    EXPECT_EQ(shownIds(removals), (QStringList{"r1", "r3"}));
    EXPECT_EQ(removals.undoOffer(), std::optional<QString>("r2"));
    ASSERT_TRUE(runUntil([&] { return storedHidden("r2"); }));

    clock.advance(ProjectRemovals::undoWindow - 1ms);
    EXPECT_TRUE(removals.undoOffer().has_value());
    removals.undo();
    // Back once the records no longer say hidden: at once when the hiding had not reached them yet,
    // else with the database's next answer.
    EXPECT_FALSE(removals.undoOffer().has_value());
    ASSERT_TRUE(runUntil([&] { return !storedHidden("r2") && std::none_of(records.begin(), records.end(), [](const RouteStat& r) { return r.projectHidden; }); }));
    EXPECT_EQ(shownIds(removals), (QStringList{"r1", "r2", "r3"}));
    EXPECT_FALSE(removals.lastFailure().has_value());
}

TEST_F(ProjectRemovalsTest, afterFiveSecondsTheOfferEndsAndTheDatabaseKeepsTheProjectHidden)
{
    ProjectRemovals removals(repository, uid);
    removals.remove("r1");
    removals.remove("r3");  // the newer note takes the place of the first
    EXPECT_EQ(removals.undoOffer(), std::optional<QString>("r3"));
    clock.advance(ProjectRemovals::undoWindow);
    EXPECT_FALSE(removals.undoOffer().has_value());
    removals.undo();  // too late: nothing changes
    ASSERT_TRUE(runUntil([&] { return storedHidden("r1") && storedHidden("r3"); }));
    settleWork();
    // A view made anew (no removed set) still leaves them out: the records say hidden.
    const ProjectRemovals fresh(repository, uid);
    EXPECT_EQ(shownIds(fresh), QStringList{"r2"});
}

TEST_F(ProjectRemovalsTest, aHidingWriteThatFailsBringsTheTileBackWithItsError)
{
    ProjectRemovals removals(repository, uid);
    int changes = 0;
    const auto listening = removals.addListener([&] { ++changes; });
    // The record is not there, so the update is refused by the database.
    RouteStat gone;
    gone.uid = uid;
    gone.routeId = QStringLiteral("missing");
    gone.attempts = 1;
    records.push_back(gone);
    removals.remove("missing");
    EXPECT_FALSE(shownIds(removals).contains("missing"));
    ASSERT_TRUE(runUntil([&] { return removals.lastFailure().has_value(); }));
    EXPECT_EQ(removals.lastFailure()->routeId, QStringLiteral("missing"));
    EXPECT_TRUE(removals.lastFailure()->error);
    EXPECT_TRUE(shownIds(removals).contains("missing"));
    EXPECT_FALSE(removals.undoOffer().has_value());
    EXPECT_GE(changes, 2);
}

TEST_F(ProjectRemovalsTest, signedOutNothingIsRemoved)
{
    ProjectRemovals removals(repository, QString());
    removals.remove("r1");
    EXPECT_TRUE(removals.removed().isEmpty());
    EXPECT_FALSE(removals.undoOffer().has_value());
}

}  // namespace
}  // namespace vrex::testing
