// The pinned competition card in a routed window: where a tap (click, Enter, Space) leads for a
// climber, a spectator and an organiser listed as spectator, its badges and lock, and its pictures.
#include "core/account/AccountProviders.h"
#include "core/competitions/widgets/PinnedCompCard.h"
#include "core/competitions/widgets/PinnedCompRules.h"
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/localization/Localization.h"
#include "core/widgets/WidgetCatalogue.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/support/Pictures.h"

#include <QTest>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// The competition shared by these tests, in the given status. "otto" is both co-author and
// spectator, which lets the tests check which role wins, while "sam" is a spectator only and
// "climber" is in no list. No photo is set.
CompetitionEntity pinnedComp(CompetitionStatus status)
{
    CompetitionEntity competition;
    competition.id = QStringLiteral("spring");
    competition.name = QStringLiteral("Spring Bouldering Cup with a rather long name that does not fit");
    competition.location = QStringLiteral("Boulder Bar Praha");
    competition.status = status;
    competition.creatorId = QStringLiteral("olga");
    competition.coAuthorIds = {QStringLiteral("otto")};
    competition.spectatorIds = {QStringLiteral("sam"), QStringLiteral("otto")};
    return competition;
}

// Builds a fresh routed window per user and theme, and places cards in it. A test calls openWindow
// first, since placeCard uses that window.
class PinnedCompCardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        setCatalogueLookup([this](const QWidget*) { return english; });
    }
    void TearDown() override
    {
        // The window is dropped and its remaining events are run while the catalogue lookup still
        // works. The lookup captures this fixture, so it must not stay installed afterwards.
        window.reset();
        drainEvents();
        setCatalogueLookup({});
    }

    void openWindow(const QString& uid, ThemeMode mode = ThemeMode::light)
    {
        // The previous window is destroyed before its successor is built, so the two never exist
        // side by side when a test opens several.
        window.reset();
        AppUser user;
        user.uid = uid;
        std::vector<providers::Override> overrides;
        // An empty uid stands for nobody signed in: the provider is given no user at all, not a
        // user with an empty id.
        overrides.push_back(currentUserProvider.overrideWithValue(
            uid.isEmpty() ? std::optional<AppUser>() : std::optional<AppUser>(user)));
        router::RouteList pages;
        // Registers one page for each place a tap can lead to. Each builder keeps its own copy of
        // the kind, because it runs later, when the loop variable is gone. The page records its
        // kind and the id from the path, which the tests read back.
        for (const QString kind : {QStringLiteral("gate"), QStringLiteral("watch")}) {
            pages.push_back(RoutedWindow::page(QStringLiteral("/competitions/:competitionId/") + kind,
                                               [kind](const router::RouteState& state) -> QWidget* {
                                                   return new OpenedPage(kind, state.param(QStringLiteral("competitionId")));
                                               }));
        }
        window = std::make_unique<RoutedWindow>(std::move(overrides), mode, std::move(pages));
        window->window()->resize(420, 300);
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
        drainEvents();
    }

    PinnedCompCard* placeCard(const CompetitionEntity& competition)
    {
        auto* card = window->place(new PinnedCompCard(competition));
        // Fixed at the width a card gets in the 420 pixel window with 16 pixels of margin on
        // either side, so the long name has to be fitted in.
        card->setFixedSize(388, PinnedCompCard::cardHeight);
        drainEvents();
        return card;
    }

    std::shared_ptr<const l10n::AppLocalizations> english;
    std::unique_ptr<RoutedWindow> window;
};

// One user and status, with what the card must show and the page its tap must open.
struct TapCase {
    const char* who;
    CompetitionStatus status;
    bool locked;
    QStringList badges;
    QString opens;  // empty: the tap does nothing
};

// Runs each case by click, Return and Space, which makes 27 windows from nine cases. A new window
// for each keeps a page pushed by one tap from counting in the next.
TEST_F(PinnedCompCardTest, aTapLeadsEachRoleWhereItMay)
{
    // A spectator who is not an organiser may watch in each of the three statuses. Others,
    // including a signed-out user, get the gate only while the competition runs and find the card
    // locked otherwise. A finished competition has no status badge, just "Competition".
    const std::vector<TapCase> cases{
        {"climber", CompetitionStatus::scheduled, true, {"Competition", "Getting ready"}, QString()},
        {"sam", CompetitionStatus::scheduled, false, {"Competition", "Getting ready"}, "watch"},
        {"climber", CompetitionStatus::running, false, {"Competition", "Running"}, "gate"},
        {"sam", CompetitionStatus::running, false, {"Competition", "Running"}, "watch"},
        // A co-organiser among the spectators is not one of them.
        {"otto", CompetitionStatus::running, false, {"Competition", "Running"}, "gate"},
        {"otto", CompetitionStatus::scheduled, true, {"Competition", "Getting ready"}, QString()},
        {"climber", CompetitionStatus::finished, true, {"Competition"}, QString()},
        {"sam", CompetitionStatus::finished, false, {"Competition"}, "watch"},
        {"", CompetitionStatus::running, false, {"Competition", "Running"}, "gate"},
    };
    for (const TapCase& c : cases) {
        for (const char* how : {"click", "enter", "space"}) {
            SCOPED_TRACE(std::string(c.who) + " " + competitionStatusName(c.status).toStdString() + " " + how);
            openWindow(QString::fromLatin1(c.who));
            PinnedCompCard* card = placeCard(pinnedComp(c.status));
            EXPECT_EQ(card->isLocked(), c.locked);
            EXPECT_EQ(card->badgeTexts(), c.badges);
            if (std::string(how) == "click") {
                QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
            } else {
                // Focus is set directly, as Tab would set it. Key events are then sent to the card
                // itself, so a locked card receives them too and must ignore them.
                card->setFocus(Qt::TabFocusReason);
                QTest::keyClick(card, std::string(how) == "enter" ? Qt::Key_Return : Qt::Key_Space);
            }
            drainEvents();
            if (c.opens.isEmpty()) {
                EXPECT_EQ(window->opened(), nullptr);
                // One entry is the page holding the card, so a stack of one proves that nothing
                // was opened, not even a page of another kind.
                EXPECT_EQ(window->stackSize(), 1u);
                EXPECT_EQ(card->focusPolicy(), Qt::NoFocus) << "a locked card is no tap target";
            } else {
                ASSERT_NE(window->opened(), nullptr);
                EXPECT_EQ(window->opened()->kind(), c.opens);
                // The id must have travelled through the path, so this also catches a tap that
                // opens the right kind of page for the wrong competition.
                EXPECT_EQ(window->opened()->id(), QStringLiteral("spring"));
                EXPECT_EQ(window->stackSize(), 2u) << "pushed on top, so back returns";
            }
        }
    }
}

// The photo widget is absent, not merely hidden, when there is no cover, so photo() may return
// null and callers must check it.
TEST_F(PinnedCompCardTest, theCoverIsOnlyLaidWhenThereIsOne)
{
    openWindow(QStringLiteral("climber"));
    CompetitionEntity plain = pinnedComp(CompetitionStatus::running);
    EXPECT_EQ(placeCard(plain)->photo(), nullptr);
    // A photo address that is set but empty must count as no cover, just like one that was never
    // set.
    plain.photoUrl = QString();
    EXPECT_EQ(placeCard(plain)->photo(), nullptr);
    CompetitionEntity covered = pinnedComp(CompetitionStatus::running);
    // The picture doesn't have to load for this check: the cover takes its place over the card
    // whether or not an image arrives.
    covered.photoUrl = QStringLiteral("http://127.0.0.1:9/missing.jpg");
    PinnedCompCard* card = placeCard(covered);
    ASSERT_NE(card->photo(), nullptr);
    EXPECT_EQ(card->photo()->geometry(), card->rect()) << "the cover lies over the whole card";
}

// Calls the rules directly, without a window, for inputs the tap cases don't reach: a missing
// user, an empty user id and a migrated competition.
TEST_F(PinnedCompCardTest, rulesReadTheOrganisersAndASignedOutUser)
{
    const CompetitionEntity competition = pinnedComp(CompetitionStatus::scheduled);
    EXPECT_TRUE(isPinnedCompSpectator(competition, QStringLiteral("sam")));
    // Being an organiser outweighs being listed as a spectator, so "otto" is turned down although
    // the spectator list contains him.
    EXPECT_FALSE(isPinnedCompSpectator(competition, QStringLiteral("otto")));
    EXPECT_FALSE(isPinnedCompSpectator(competition, std::nullopt));
    EXPECT_FALSE(isPinnedCompSpectator(competition, QString()));
    EXPECT_EQ(pinnedCompTapLocation(competition, QStringLiteral("sam")), QStringLiteral("/competitions/spring/watch"));
    // No location is how the rules say that a tap leads nowhere. The competition is only
    // scheduled, so a signed-out user has nothing to open yet.
    EXPECT_EQ(pinnedCompTapLocation(competition, std::nullopt), std::nullopt);
    CompetitionEntity migrated = competition;
    migrated.status = CompetitionStatus::migrated;
    // A migrated competition has no status to show and is locked for a climber, as a finished one
    // is.
    EXPECT_EQ(pinnedCompStatus(migrated), PinnedCompStatus::none);
    EXPECT_TRUE(isPinnedCompLocked(migrated, QStringLiteral("climber")));
}

// Draws three cards below each other, once per theme: running, scheduled, and a finished one with
// a short name and no location, so the layout without that line is in the picture too.
TEST_F(PinnedCompCardTest, picturesInLightAndDark)
{
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        openWindow(QStringLiteral("climber"), mode);
        auto* holder = new QWidget;
        // Room for three cards plus 48 pixels: the top and bottom margins and the two gaps between
        // cards are 12 each. If the number of cards changes, both factors have to follow.
        holder->setFixedSize(420, 3 * PinnedCompCard::cardHeight + 4 * 12);
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(16, 12, 16, 12);
        column->setSpacing(12);
        CompetitionEntity noLocation = pinnedComp(CompetitionStatus::finished);
        noLocation.name = QStringLiteral("Autumn league");
        noLocation.location.clear();
        for (const CompetitionEntity& competition :
             {pinnedComp(CompetitionStatus::running), pinnedComp(CompetitionStatus::scheduled), noLocation}) {
            auto* card = new PinnedCompCard(competition);
            // Only the height is fixed. The column layout sets the width, 420 less the two side
            // margins of 16, which gives the same 388 as in placeCard.
            card->setFixedHeight(PinnedCompCard::cardHeight);
            column->addWidget(card);
        }
        window->place(holder);
        // Lets the layout and pending paint work finish, so the picture shows the cards in their
        // final places.
        drainEvents();
        takePicture(*holder, mode == ThemeMode::light ? QStringLiteral("pinned-comp-card-light")
                                                      : QStringLiteral("pinned-comp-card-dark"));
    }
}

}  // namespace
}  // namespace vrex::testing
