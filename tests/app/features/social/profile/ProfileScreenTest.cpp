// The public profile page on the embedded backend: where the own uid goes, the unavailable page of
// a blocked user in both directions and unblocking from it, the loader, the missing user, the
// loaded profile with its tabs and training card, the created tab's list and stream, and the
// report-and-block menu.
#include "core/profile/widgets/MetricRow.h"
#include "core/profile/widgets/EditProfileButton.h"
#include "core/profile/widgets/ProfileContactTile.h"
#include "core/profile/widgets/ProfileHero.h"
#include "core/profile/widgets/ProfileTabBar.h"
#include "core/routes/RouteOrder.h"
#include "core/routes/widgets/cards/RouteCard.h"
#include "core/social/shield/ReportSheet.h"
#include "core/widgets/GoneScreen.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "features/social/presentation/profile/CreatedTab.h"
#include "features/social/presentation/profile/OverviewTab.h"
#include "features/social/presentation/profile/ProfileModerationMenu.h"
#include "features/social/presentation/profile/ProfileTabsView.h"
#include "core/profile/widgets/sends/FilteredSentList.h"
#include "core/profile/widgets/sends/SentRouteListItem.h"
#include "core/widgets/StyledText.h"
#include "features/social/presentation/profile/SentTab.h"
#include "tests/app/features/social/profile/ProfileFixture.h"

namespace vrex::testing {
namespace {

using userProfile::ProfileTabsView;
using View = UserProfileScreen::View;

TEST_F(ProfileTest, theOwnUidGoesOnToTheOwnProfile)
{
    openProfile(me);
    ASSERT_TRUE(runUntil([&] { return topPageName() == QStringLiteral("profile/profile"); })) << topPageName().toStdString();
}

TEST_F(ProfileTest, aUserIBlockIsUnavailableWithUnblockAndUnblockingShowsTheProfileAgain)
{
    seedBlock(me, other);
    openProfile(other);
    ASSERT_TRUE(runUntil([&] { return screen() && screen()->view() == View::gone; }));
    GoneScreen* gone = screen()->goneScreen();
    // Asserted and not just expected, because the button is clicked further down.
    ASSERT_NE(gone->secondaryButton(), nullptr);
    EXPECT_NE(gone->findChild<StyledText*>(), nullptr);
    QStringList texts;
    // The page's texts are gathered and searched as a set, so the test does not depend on their
    // order or on which label holds which text.
    for (auto* text : gone->findChildren<StyledText*>()) texts << text->text();
    EXPECT_TRUE(texts.contains(english->profileBlockedByMe())) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(english->contentUnavailableTitle()));

    click(gone->secondaryButton());
    // Unblocking is written to the backend and comes back through the block streams, so the change
    // of view is waited for. The same screen stays mounted throughout.
    ASSERT_TRUE(runUntil([&] { return screen()->view() == View::profile; }));
    // The page could change its view by itself; this checks that the block document is really gone
    // from the backend.
    EXPECT_FALSE(exists(QStringLiteral("users/") + me + QStringLiteral("/blocks/") + other));
    EXPECT_EQ(screen()->profile()->title(), QStringLiteral("Bara Novak"));
}

TEST_F(ProfileTest, aUserWhoBlocksMeIsUnavailableWithoutUnblockAndHomeLeaves)
{
    // The arguments are swapped against the test before: now the other user is the blocker.
    seedBlock(other, me);
    openProfile(other);
    ASSERT_TRUE(runUntil([&] { return screen() && screen()->view() == View::gone; }));
    GoneScreen* gone = screen()->goneScreen();
    // The block belongs to the other user, so the viewer has nothing to undo and gets no button
    // for it.
    EXPECT_EQ(gone->secondaryButton(), nullptr);
    QStringList texts;
    for (auto* text : gone->findChildren<StyledText*>()) texts << text->text();
    EXPECT_TRUE(texts.contains(english->profileUnavailable())) << texts.join('|').toStdString();
    click(gone->primaryButton());
    ASSERT_TRUE(runUntil([&] { return topPageName() == QStringLiteral("home/home"); }));
}

TEST_F(ProfileTest, whileTheRecordLoadsTheLoaderPageShows)
{
    // Set before openProfile, because the provider looks at the flag when the page first asks for
    // the record.
    recordNeverArrives = true;
    openProfile(other);
    // No runUntil is needed: the page is mounted once openProfile has settled, and without a
    // record it has nothing to move on to.
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(screen()->view(), View::loading);
    EXPECT_EQ(screen()->current()->objectName(), QStringLiteral("profileLoaderPage"));
}

TEST_F(ProfileTest, aMissingUserIsNotFound)
{
    // No document is seeded for this uid. Its snapshot arrives but does not exist, which the
    // fixture turns into an empty user, and the page leaves the loader for the not found view.
    openProfile(QStringLiteral("nobody"));
    ASSERT_TRUE(runUntil([&] { return screen() && screen()->view() == View::notFound; }));
    auto* text = screen()->current()->findChild<StyledText*>(QStringLiteral("userProfileNotFound"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), english->userProfileNotFound());
}

TEST_F(ProfileTest, theLoadedProfileOpensOnTheOverviewWithItsTabsAndTrainingCard)
{
    // Replaces the record from SetUp with one that has training and a single contact.
    seedUser(other, QStringLiteral("Bara Novak"),
             ValueMap{{"trainingDurationSeconds", 3725}, {"completedTrainings", 7}, {"instagram", "https://instagram.com/bara"}});
    openProfile(other);
    ASSERT_TRUE(runUntil([&] { return screen() && screen()->view() == View::profile; }));
    ProfileTabsView* profile = screen()->profile();
    EXPECT_EQ(profile->title(), QStringLiteral("Bara Novak"));
    EXPECT_EQ(profile->currentTab(), 0);
    // The last of the three tabs is checked for null before the tabs are dereferenced below.
    ASSERT_NE(profile->tabBar()->tab(2), nullptr);
    EXPECT_EQ(profile->tabBar()->tab(0)->accessibleName(), english->profileOverview());
    EXPECT_EQ(profile->tabBar()->tab(1)->accessibleName(), english->tabSent());
    EXPECT_EQ(profile->tabBar()->tab(2)->accessibleName(), english->tabCreated());
    QWidget* training = profile->overview()->trainingCard();
    ASSERT_NE(training, nullptr);
    auto* time = training->findChild<MetricRow*>(QStringLiteral("trainingTime"));
    ASSERT_NE(time, nullptr);
    // 3725 seconds are one hour (3600), two minutes (120) and 5 seconds, each shown with two
    // digits.
    EXPECT_EQ(time->value(), QStringLiteral("01:02:05"));
    EXPECT_EQ(training->findChild<MetricRow*>(QStringLiteral("trainingCompleted"))->value(), QStringLiteral("7"));
    // The contacts: the instagram handle.
    auto* contacts = profile->overview()->findChild<ProfileContactsSection*>();
    ASSERT_NE(contacts, nullptr);
    // Instagram is the only contact in the record, so it gets the only tile; fields that are
    // missing add none.
    ASSERT_EQ(contacts->tiles().size(), 1u);
    // The record stores a full address; the tile shows its last part, bara, as a handle.
    EXPECT_EQ(contacts->tiles()[0]->label(), QStringLiteral("@bara"));
    // Another user's profile: the follow button below the header, not the edit button.
    EXPECT_FALSE(profile->overview()->editButton()->isVisible());

    // The record changes live: a new name, no training.
    seedUser(other, QStringLiteral("Bara Nova"));
    // The title is read through the pointer taken before the change, so this also needs the view
    // to be updated in place and not replaced by a new one.
    ASSERT_TRUE(runUntil([&] { return profile->title() == QStringLiteral("Bara Nova"); }));
    // The new record names neither training nor a contact, so both sections are removed and not
    // left standing empty.
    EXPECT_EQ(profile->overview()->trainingCard(), nullptr);
    EXPECT_EQ(profile->overview()->findChild<ProfileContactsSection*>(), nullptr);

    // The followers tile opens the list.
    click(profile->overview()->hero()->followersStat());
    // The location carries the shown user's uid, so the list opened is theirs and not the
    // viewer's.
    ASSERT_TRUE(runUntil([&] { return topPageName() == QStringLiteral("list/users/climberB/followers"); }))
        << topPageName().toStdString();
}

TEST_F(ProfileTest, aBlockFromTheMenuTurnsThePageUnavailableAtOnce)
{
    openProfile(other);
    ASSERT_TRUE(runUntil([&] { return screen() && screen()->view() == View::profile; }));
    userProfile::ProfileModerationMenu* menu = screen()->profile()->moderationMenu();
    // No block exists yet, so the menu offers to block and not to unblock.
    EXPECT_FALSE(menu->blocked());
    QWidget* popup = menu->openMenu();
    ASSERT_NE(popup, nullptr);
    auto* report = popup->findChild<QWidget*>(QStringLiteral("moderationReport"));
    auto* block = popup->findChild<QWidget*>(QStringLiteral("moderationBlock"));
    ASSERT_NE(report, nullptr);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(report->accessibleName(), english->reportAction());
    EXPECT_EQ(block->accessibleName(), english->blockUser());
    EXPECT_EQ(report->height(), userProfile::moderationMenuMetrics::itemHeight);

    // Blocking asks first.
    click(block);
    ASSERT_TRUE(runUntil([&] { return topDialog() != nullptr; }));
    // The popup has closed by the time the dialog is up, so report and block must not be used
    // after this.
    EXPECT_EQ(menu->menu(), nullptr);
    // Popping the dialog leaves it without an answer, which counts as no: nothing is blocked and
    // the profile stays.
    closeDialogs();
    EXPECT_EQ(screen()->view(), View::profile);

    // Blocked (as the confirmed block writes it): the page turns unavailable with unblock.
    seedBlock(me, other);
    // The block reaches the open page through its streams; nothing is reopened or reloaded.
    ASSERT_TRUE(runUntil([&] { return screen()->view() == View::gone; }));
    // The viewer made this block, so unblock is offered.
    EXPECT_NE(screen()->goneScreen()->secondaryButton(), nullptr);
}

TEST_F(ProfileTest, reportingTheUserOpensTheReportSheetForTheUsersPath)
{
    openProfile(other);
    ASSERT_TRUE(runUntil([&] { return screen() && screen()->view() == View::profile; }));
    QWidget* popup = screen()->profile()->moderationMenu()->openMenu();
    click(popup->findChild<QWidget*>(QStringLiteral("moderationReport")));
    // The sheet may be the top modal itself or sit inside a frame around it, so both are tried.
    // Null while no modal is open, which lets runUntil poll it.
    const auto sheetOnTop = [&]() -> ReportSheet* {
        QWidget* content = topModalContent();
        if (!content) return nullptr;
        if (auto* sheet = qobject_cast<ReportSheet*>(content)) return sheet;
        return content->findChild<ReportSheet*>();
    };
    ASSERT_TRUE(runUntil([&] { return sheetOnTop() != nullptr; }));
    ReportSheet* sheet = sheetOnTop();
    EXPECT_EQ(sheet->target(), ReportTarget::user);
    // A report names its subject by document path, here the record of the shown user and not of
    // the viewer.
    EXPECT_EQ(sheet->targetPath(), QStringLiteral("users/") + other);
    closeDialogs();
}

TEST_F(ProfileTest, theCreatedTabListsVisibleRoutesAndRemakesItsStreamOnlyForOutdoorAccess)
{
    // The points are a string where a list belongs. The route is still expected among the cards,
    // so one malformed field must not cost the whole entry.
    seed(QStringLiteral("walls/w1/routes/r1"),
         ValueMap{{"wallId", "w1"}, {"name", "Shown"}, {"grade", "6A"}, {"creatorId", other}, {"createdAt", now()},
                  {"points", "broken"}});
    seed(QStringLiteral("walls/w1/routes/r2"),
         ValueMap{{"wallId", "w1"}, {"name", "Hidden"}, {"grade", "6A"}, {"creatorId", other}, {"hidden", true},
                  {"createdAt", now()}});
    seed(QStringLiteral("walls/w1/routes/r3"),
         ValueMap{{"wallId", "w1"}, {"name", "With a blocked co-author"}, {"grade", "6B"}, {"creatorId", other},
                  {"coAuthorIds", Value::list({"blocker"})}, {"createdAt", now()}});
    // Someone else created this route and the shown user is a co-author, which is enough to have
    // it listed; it also lies on a second wall.
    seed(QStringLiteral("walls/w2/routes/r4"),
         ValueMap{{"wallId", "w2"}, {"name", "Co-authored"}, {"grade", "7A"}, {"creatorId", "someone"},
                  {"coAuthorIds", Value::list({other})}, {"createdAt", now()}});
    // The block runs from the co-author to the viewer. It hides r3 all the same, so the shield
    // works in both directions.
    seedBlock(QStringLiteral("blocker"), me);
    openProfile(other);
    ASSERT_TRUE(runUntil([&] { return screen() && screen()->view() == View::profile; }));
    ProfileTabsView* profile = screen()->profile();
    // The tab is not built until it is shown, so its stream costs nothing while the overview is
    // open.
    EXPECT_EQ(profile->createdTab(), nullptr);
    profile->showTab(2);
    userProfile::CreatedTab* created = profile->createdTab();
    ASSERT_NE(created, nullptr);
    // Cards of an earlier list are deleted in a later turn: wait until only the list's remain.
    ASSERT_TRUE(runUntil([&] {
        // listed() has no value before the stream's first answer. Of the four routes r2 falls out
        // as hidden and r3 through its co-author, which leaves two.
        return created->listed().has_value() && created->listed()->size() == 2 &&
               created->findChildren<RouteCard*>().size() == 2;
    }));
    QStringList names;
    for (auto* card : created->findChildren<RouteCard*>()) names << card->data().name;
    // The order in which findChildren returns the cards is not what is tested here, so the names
    // are sorted before they are compared.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Co-authored", "Shown"}));
    EXPECT_EQ(created->streamsMade(), 1);

    // A scope change only filters; outdoor access makes a new stream.
    container->read(climbScopeProvider.notifier())->set(ClimbScope::indoor);
    settle();
    // The scope is applied to routes already received, so the count of streams stays at one.
    EXPECT_EQ(created->streamsMade(), 1);
    // outdoorAllowedProvider watches this state, so the tab sees the change as it would see a real
    // one.
    container->read(testOutdoor.notifier())->setState(true);
    settle();
    EXPECT_EQ(created->streamsMade(), 2);
    EXPECT_EQ(created->streamOutdoor(), true);
    // The new stream starts without a list, so the two routes have to arrive again before a card
    // is picked.
    ASSERT_TRUE(runUntil([&] { return created->listed().has_value() && created->listed()->size() == 2; }));

    // Opening a card publishes the list's order first.
    RouteCard* card = created->findChildren<RouteCard*>().front();
    card->card()->activate();
    settle();
    const std::optional<RouteOrder> order = container->read(routeOrderProvider);
    ASSERT_TRUE(order.has_value());
    // The list mixes routes of w1 and w2, so no single wall is named; the wall of each route is in
    // wallIds, one for each id.
    EXPECT_EQ(order->wallId, QString());
    EXPECT_EQ(order->routeIds.size(), 2);
    // value_or turns missing walls into an empty list, so the size check fails plainly and does
    // not read an empty optional.
    EXPECT_EQ(order->wallIds.value_or(QStringList()).size(), 2);
}

TEST_F(ProfileTest, theSentTabListsTheUsersSendsInTheSharedRowsAndOpensThemInTheShownOrder)
{
    seed(QStringLiteral("walls/w1"), ValueMap{{"name", "Boulder Bar"}});
    // The route is called "Crimp Line" here but "Crimp" in the send record below, so the test can
    // tell which of the two names a row shows.
    seed(QStringLiteral("walls/w1/routes/r1"),
         ValueMap{{"wallId", "w1"}, {"name", "Crimp Line"}, {"grade", "6B"}, {"creatorId", "someone"}, {"createdAt", now()}});
    // The record's id joins uid and route id, here climberB_r1.
    seed(QStringLiteral("userRouteStats/") + other + QStringLiteral("_r1"),
         ValueMap{{"uid", other}, {"routeId", "r1"}, {"wallId", "w1"}, {"sent", true}, {"attempts", 0},
                  {"routeName", "Crimp"}, {"originalGrade", "6B"}, {"sentAt", now()}});
    // No document exists for r2, so its row has just this record to draw from. It also has no
    // sentAt, and the list is expected to show it after the dated r1.
    seed(QStringLiteral("userRouteStats/") + other + QStringLiteral("_r2"),
         ValueMap{{"uid", other}, {"routeId", "r2"}, {"wallId", "w1"}, {"sent", true}, {"attempts", 4},
                  {"routeName", "Gone route"}, {"originalGrade", "7A"}});
    openProfile(other);
    ASSERT_TRUE(runUntil([&] { return screen() && screen()->view() == View::profile; }));
    ProfileTabsView* profile = screen()->profile();
    profile->showTab(1);
    ASSERT_TRUE(runUntil([&] { return profile->sentTab() && profile->sentTab()->findChild<FilteredSentList*>(); }));
    auto* list = profile->sentTab()->findChild<FilteredSentList*>();
    ASSERT_TRUE(runUntil([&] { return list->rows().size() == 2; }));
    auto* first = qobject_cast<SentRouteListItem*>(list->rows()[0]);
    ASSERT_NE(first, nullptr);
    // The name comes from the route's own document, which is read apart from the send record, so
    // the row may need a moment to show it.
    ASSERT_TRUE(runUntil([&] { return first->nameText()->text() == QStringLiteral("Crimp Line"); }));
    // A send with 0 attempts is shown as a flash and not as a number.
    EXPECT_EQ(first->attemptsText()->text(), english->ascentFlash());
    auto* gone = qobject_cast<SentRouteListItem*>(list->rows()[1]);
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->nameText()->text(), QStringLiteral("Gone route")) << "a deleted route keeps the record's name";

    // The most attempted first: the row opens with that order.
    list->setSort(profile::RouteListSort::mostAttempts);
    settle();
    // r2 has 4 attempts and r1 has 0, so the sort turns the first order round.
    ASSERT_EQ(list->shown().front().routeId, QStringLiteral("r2"));
    // The row is fetched again, because the first place now belongs to r2; the pointers taken
    // before the sort must not be relied on for positions.
    auto* top = qobject_cast<SentRouteListItem*>(list->rows()[0]);
    top->card()->activate();
    settle();
    const std::optional<RouteOrder> order = container->read(routeOrderProvider);
    ASSERT_TRUE(order.has_value());
    // The published order follows the sorted rows and not the order of the records, so moving on
    // from the opened route matches what the list showed.
    EXPECT_EQ(order->routeIds, (QStringList{"r2", "r1"}));
}

}  // namespace
}  // namespace vrex::testing
