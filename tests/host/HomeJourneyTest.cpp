// A signed-in climber on the home page of the real window, with the real application library and
// its embedded backend: everybody's latest send, the climber's own project and an open poll, all
// written by the server, show on home; the climber answers the poll once and sees the count the
// backend made, removes the project and takes it back with Undo.
#include "platform/firestore/Value.h"
#include "tests/host/RealAppFixture.h"

#include <QApplication>
#include <QDateTime>
#include <QPushButton>

#include <cstdint>

namespace vrex::host {
namespace {

using firestore::Value;
using firestore::ValueMap;

constexpr auto kWallId = "wHome01";
constexpr auto kSentRouteId = "rHome01";
constexpr auto kProjectRouteId = "rHome02";
constexpr auto kPollId = "pHome01";
constexpr auto kOtherClimber = "climberBea";

class HomeJourneyTest : public testing::RealAppFixture {
protected:
    static ValueMap route(const char* name, const char* grade, const Value& created)
    {
        return {{"name", name},          {"grade", grade},        {"wallId", Value(QString::fromLatin1(kWallId))},
                {"creatorId", "setter"}, {"creatorName", "Olga"}, {"createdAt", created},
                {"hidden", false}};
    }
    // What the server holds before the climber looks: a wall with two routes, another climber's
    // send, the climber's own open project and a yes/no poll.
    void seedHome()
    {
        const Value now(QDateTime::currentDateTimeUtc());
        const QString wall = QStringLiteral("walls/") + kWallId;
        seed(wall, {{"name", "Boulder Bar"}, {"creatorId", "setter"}, {"createdAt", now}, {"routeCount", std::int64_t{2}},
                    {"hidden", false}});
        seed(wall + QStringLiteral("/routes/") + kSentRouteId, route("Crimp line", "6B", now));
        seed(wall + QStringLiteral("/routes/") + kProjectRouteId, route("Slab dance", "5C", now));
        seed(QStringLiteral("userRouteStats/%1_%2").arg(kOtherClimber, kSentRouteId),
             {{"uid", kOtherClimber},
              {"userName", "Bea Stone"},
              {"wallId", kWallId},
              {"routeId", kSentRouteId},
              {"attempts", std::int64_t{0}},
              {"sent", true},
              {"sentAt", now}});
        seed(projectPath(), {{"uid", Value(uid)},
                             {"wallId", kWallId},
                             {"routeId", kProjectRouteId},
                             {"attempts", std::int64_t{3}},
                             {"sent", false},
                             {"lastTryAt", now}});
        seed(QStringLiteral("polls/") + kPollId, {{"question", "Should the gym open earlier on weekends?"},
                                                   {"type", "yes_no"},
                                                   {"active", true},
                                                   {"createdAt", now}});
    }
    QString projectPath() const { return QStringLiteral("userRouteStats/%1_%2").arg(uid, kProjectRouteId); }
    static QString pollCard() { return QStringLiteral("poll-") + kPollId; }

    static std::int64_t number(const std::optional<ValueMap>& data, const QString& field)
    {
        if (!data) return -1;
        const auto* value = data->value(field).getIf<std::int64_t>();
        return value ? *value : -1;
    }
    static bool flag(const std::optional<ValueMap>& data, const QString& field)
    {
        if (!data) return false;
        const auto* value = data->value(field).getIf<bool>();
        return value && *value;
    }
    QPushButton* noteAction(const QString& label) const
    {
        for (QWidget* widget : QApplication::allWidgets()) {
            auto* button = qobject_cast<QPushButton*>(widget);
            if (!button) continue;
            if (button->isVisible() && button->text() == label) return button;
        }
        return nullptr;
    }
};

TEST_F(HomeJourneyTest, homeShowsTheServersDataAPollIsAnsweredOnceAndAProjectIsRemovedAndTakenBack)
{
    startWindow();
    signInAsNewPerson();
    seedHome();

    // Home from what the server wrote: the latest send, the project, the poll.
    ASSERT_TRUE(waitFor(QStringLiteral("homeSendTile"))) << "everybody's latest send";
    ASSERT_TRUE(waitFor(QStringLiteral("homeProjectTile"))) << "the climber's open project";
    ASSERT_TRUE(waitFor(pollCard())) << "the open poll";
    EXPECT_TRUE(waitUntil([&] { return shown(QStringLiteral("shellBottomBar")) == nullptr; }))
        << "the frame's side bar is the navigation";

    // Yes, once: the vote is stored under the climber, the backend counts it, the card shows it.
    ASSERT_TRUE(tapUntilShown(QStringLiteral("pollYes"), QStringLiteral("pollVoted")));
    ASSERT_TRUE(waitUntil([&] { return number(stored(QStringLiteral("polls/") + kPollId), QStringLiteral("totalVotes")) == 1; }))
        << "the backend counts the vote";
    const std::optional<ValueMap> vote = stored(QStringLiteral("polls/%1/votes/%2").arg(kPollId, uid));
    ASSERT_TRUE(vote.has_value());
    EXPECT_EQ(shown(QStringLiteral("pollYes")), nullptr) << "no second vote";

    // The project goes at once, with a note to take it back; Undo brings it back, not hidden.
    click(QStringLiteral("homeProjectRemove"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("homeProjectTile")) == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return noteAction(QStringLiteral("Undo")) != nullptr; })) << "Removed from projects";
    click(noteAction(QStringLiteral("Undo")));
    ASSERT_TRUE(waitFor(QStringLiteral("homeProjectTile"))) << "the project is back";
    ASSERT_TRUE(waitUntil([&] {
        const std::optional<ValueMap> record = stored(projectPath());
        return record && record->contains(QStringLiteral("projectHidden")) && !flag(record, QStringLiteral("projectHidden"));
    })) << "the record is not hidden after Undo";
}

}  // namespace
}  // namespace vrex::host
