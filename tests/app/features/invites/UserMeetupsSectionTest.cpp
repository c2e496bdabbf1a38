// A climber's meetups on a profile, on the embedded backend with the app's rules: the section's
// title and cards without owner chips, and nothing for a climber without meetups or a blank uid.
#include "tests/app/features/invites/MeetupsWindowFixture.h"

#include "core/invites/widgets/MeetupCard.h"
#include "core/invites/widgets/UserMeetupsSection.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using UserMeetupsSectionTest = MeetupsWindowTest;

TEST_F(UserMeetupsSectionTest, showsTheClimbersRunningMeetupsWithoutOwnerChips)
{
    // The ids run against the days: bob_0 is tomorrow, bob_1 today at 17:30 (minute 1050), bob_2
    // three days ago. The expected list bob_1, bob_0 therefore shows both the order by day and
    // that the past meetup is dropped.
    seedInvite("bob_0", "bob", today().addDays(1), {{"ownerName", "Bob"}, {"category", "rock"}, {"place", "Súľov"}});
    seedInvite("bob_1", "bob", today(), {{"ownerName", "Bob"}, {"time", Invite::timeKey(17 * 60 + 30)}});
    seedInvite("bob_2", "bob", today().addDays(-3), {{"ownerName", "Bob"}});
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        // Destroys the light window before the dark one is built; on the first pass there is none
        // and this does nothing.
        window.reset();
        openWindow(mode);
        auto* holder = new QWidget;
        holder->setFixedWidth(440);
        auto* column = new QVBoxLayout(holder);
        auto* section = new UserMeetupsSection(QStringLiteral("bob"));
        column->addWidget(section);
        place(holder);
        // As high as a profile's column makes it at this width.
        holder->setFixedHeight(holder->layout()->totalHeightForWidth(holder->width()));
        settle();
        ASSERT_TRUE(section->isShowingMeetups());
        // Collected in the order the section keeps its cards, because the comparison below checks
        // the order as well as the ids.
        QStringList ids;
        for (const MeetupCard* card : section->cards()) {
            ids.push_back(card->invite().id);
            EXPECT_EQ(card->ownerChip(), nullptr) << "no owner chip in a profile";
            EXPECT_EQ(card->width(), section->width()) << "cards stretch to the full width";
        }
        EXPECT_EQ(ids, (QStringList{"bob_1", "bob_0"}));
        EXPECT_TRUE(textsIn(section).contains("Upcoming invites"));
        takePicture(*holder, mode == ThemeMode::light ? QStringLiteral("profile-meetups-light")
                                                      : QStringLiteral("profile-meetups-dark"));
    }
}

TEST_F(UserMeetupsSectionTest, showsNothingWithoutMeetupsOrForABlankUid)
{
    // Yesterday's meetup makes bob a climber who has a stored meetup but none still to come, which
    // is a different case from "nobody", who has none stored.
    seedInvite("bob_0", "bob", today().addDays(-1), {{"ownerName", "Bob"}});
    openWindow();
    // The null uid and the one of two spaces must end like an unknown climber: no cards and a
    // height of 0, so the section leaves no gap in a profile.
    for (const QString& uid : {QStringLiteral("bob"), QStringLiteral("nobody"), QString(), QStringLiteral("  ")}) {
        auto* section = place(new UserMeetupsSection(uid));
        EXPECT_FALSE(section->isShowingMeetups()) << uid.toStdString();
        EXPECT_EQ(section->height(), 0) << uid.toStdString();
        EXPECT_TRUE(section->cards().empty()) << uid.toStdString();
    }
}

}  // namespace
}  // namespace vrex::testing
