// The panel's and the home card's rules without widgets: who sees which drafts, what a tile says,
// where a competition leads, the home card's three newest, and the organiser request's address.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/competitions/widgets/CompPanelPaths.h"
#include "core/competitions/widgets/OrganizerAccessMail.h"
#include "features/competitions/presentation/panel/CompPanelRules.h"

#include <QUrl>
#include <QTimeZone>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace vrex {
namespace {

// The static pointer keeps the texts alive for the rest of the run, so the returned reference
// stays valid after the call.
const l10n::AppLocalizations& panelEnglish()
{
    static const std::shared_ptr<const l10n::AppLocalizations> english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
    return *english;
}

// Sets only what the visibility and path rules look at; tests that depend on a status, a place or
// a creation time fill it in afterwards.
CompetitionEntity panelCompetition(const QString& id, bool draft, const QString& creator, QStringList coAuthors = {})
{
    CompetitionEntity c;
    c.id = id;
    c.draft = draft;
    c.creatorId = creator;
    c.coAuthorIds = std::move(coAuthors);
    return c;
}

// Keeps the order of the list, so comparing its result checks the sequence as well as the members.
QStringList idsOf(const std::vector<CompetitionEntity>& list)
{
    QStringList ids;
    for (const CompetitionEntity& c : list) ids << c.id;
    return ids;
}

// A published competition is visible to everybody, a draft only to an admin, its creator or one of
// its co-authors. For "other", ownDraft drops out because "me" made it and it has no co-authors,
// while coDraft stays because "other" made it. The surviving ids keep their source order.
TEST(CompPanelRulesTest, othersDraftsStayHiddenByRole)
{
    // Source order: a published one, the organiser's own draft, another organiser's draft, a draft
    // the viewer co-organises.
    const std::vector<CompetitionEntity> source = {
        panelCompetition("published", false, "other"),
        panelCompetition("ownDraft", true, "me"),
        panelCompetition("othersDraft", true, "other"),
        panelCompetition("coDraft", true, "other", {"x", "me"}),
    };
    // The label only names the row in a failure message. The rule receives the admin flag and the
    // uid alone, so being an organiser gives no sight of other people's drafts.
    const struct {
        const char* who;
        bool admin;
        QString uid;
        QStringList expected;
    } cases[] = {
        {"organiser", false, "me", {"published", "ownDraft", "coDraft"}},
        {"admin", true, "admin", {"published", "ownDraft", "othersDraft", "coDraft"}},
        {"co-organiser", false, "me", {"published", "ownDraft", "coDraft"}},
        {"creator of the other drafts", false, "other", {"published", "othersDraft", "coDraft"}},
        {"stranger", false, "stranger", {"published"}},
        {"nobody signed in", false, "", {"published"}},
    };
    for (const auto& c : cases) EXPECT_EQ(idsOf(compPanelVisible(source, c.admin, c.uid)), c.expected) << c.who;
    // An empty creator never matches an empty uid.
    EXPECT_TRUE(compPanelVisible({panelCompetition("blank", true, "")}, false, "").empty());
}

TEST(CompPanelRulesTest, theTileSaysTheDraftOrStatusThePlaceAndTheDate)
{
    const l10n::AppLocalizations& l = panelEnglish();
    const struct {
        bool draft;
        CompetitionStatus status;
        QString location;
        // For a draft the badge takes the place of the status: the first row is scheduled as well,
        // yet "Scheduled" does not appear. An empty location takes its separator with it, leaving
        // two parts instead of three.
        QString expected;
    } cases[] = {
        {true, CompetitionStatus::scheduled, "Boulder Bar", l.compDraftBadge() + " · Boulder Bar · 3/4/26"},
        {false, CompetitionStatus::scheduled, "Boulder Bar", "Scheduled · Boulder Bar · 3/4/26"},
        {false, CompetitionStatus::running, "", "Running · 3/4/26"},
        {false, CompetitionStatus::finished, "Gym", "Finished · Gym · 3/4/26"},
        {false, CompetitionStatus::migrated, "", "Migrated · 3/4/26"},
    };
    // The date is passed in as finished text, so these expectations do not depend on how a locale
    // writes dates.
    for (const auto& c : cases) {
        CompetitionEntity competition = panelCompetition("c", c.draft, "me");
        competition.status = c.status;
        competition.location = c.location;
        EXPECT_EQ(compPanelTileSubtitle(l, competition, "3/4/26"), c.expected);
    }
    // Changes one exact name and returns others untouched, which shows that the title really goes
    // through it. A name of spaces only counts as missing, just like an empty one.
    const auto censor = [](const QString& name) { return name == "Damn Cup" ? QStringLiteral("**** Cup") : name; };
    EXPECT_EQ(compPanelTileTitle(l, "Damn Cup", censor), "**** Cup");
    EXPECT_EQ(compPanelTileTitle(l, "  ", censor), "Untitled competition");
    EXPECT_EQ(compPanelTileTitle(l, "", censor), "Untitled competition");
    EXPECT_EQ(compPanelTileTitle(l, "Spring Cup", censor), "Spring Cup");
}

TEST(CompPanelRulesTest, statusColoursAndWhereATileLeads)
{
    EXPECT_EQ(compStatusColour(CompetitionStatus::scheduled), QColor(0x17, 0x69, 0xCC));
    EXPECT_EQ(compStatusColour(CompetitionStatus::running), QColor(0x10, 0xB9, 0x81));
    EXPECT_EQ(compStatusColour(CompetitionStatus::finished), QColor(0xF5, 0x9E, 0x0B));
    EXPECT_EQ(compStatusColour(CompetitionStatus::migrated), QColor(0x60, 0x6C, 0x89));

    // A draft continues in the wizard with its id in the query, while a published competition has
    // its id as a path segment; the two places need different characters escaped.
    EXPECT_EQ(compPanelPathOf(panelCompetition("abc", true, "me")), "/comp-panel/create?id=abc");
    EXPECT_EQ(compPanelPathOf(panelCompetition("abc", false, "me")), "/comp-panel/abc");
    // An id from outside stays one part of the path or query.
    EXPECT_EQ(compPanelPathOf(panelCompetition("a/b?c", false, "me")), "/comp-panel/a%2Fb%3Fc");
    // Left raw, this query would split into an id of "a" and a second parameter "b" with the value
    // "c".
    EXPECT_EQ(compPanelPathOf(panelCompetition("a&b=c", true, "me")), "/comp-panel/create?id=a%26b%3Dc");
}

TEST(CompPanelRulesTest, theHomeCardShowsTheThreeNewestStillToRun)
{
    const QDateTime day(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    // Each competition is made by "other" with "me" as co-author, and daysLater alone decides how
    // new it is.
    auto made = [&](const QString& id, CompetitionStatus status, int daysLater) {
        CompetitionEntity c = panelCompetition(id, false, "other", {"me"});
        c.status = status;
        c.createdAt = day.addDays(daysLater);
        return c;
    };
    // Four of the six are still to run. The finished and the migrated one are the newest of all,
    // at days 20 and 30, so taking three before filtering by status would leave only "newest".
    // Filtering first and then sorting gives days 9, 7 and 5, and "oldest" at day 0 falls off the
    // end.
    const std::vector<CompetitionEntity> four = {made("oldest", CompetitionStatus::running, 0),
                                                 made("newest", CompetitionStatus::scheduled, 9),
                                                 made("finished", CompetitionStatus::finished, 20),
                                                 made("middle", CompetitionStatus::scheduled, 5),
                                                 made("migrated", CompetitionStatus::migrated, 30),
                                                 made("second", CompetitionStatus::running, 7)};
    EXPECT_EQ(idsOf(coOrganizedCardCompetitions(four)), (QStringList{"newest", "second", "middle"}));
    EXPECT_TRUE(coOrganizedCardCompetitions({made("f", CompetitionStatus::finished, 1),
                                             made("m", CompetitionStatus::migrated, 2)})
                    .empty());
}

TEST(CompPanelRulesTest, theRequestNamesTheAccountAndEncodesItsTexts)
{
    // The account is named by its email, then by the display name when the email is empty, and by
    // an empty string when there is no user.
    AppUser user;
    user.email = "olga@example.com";
    user.displayName = "Olga";
    EXPECT_EQ(organizerAccessAccount(user), "olga@example.com");
    user.email.clear();
    EXPECT_EQ(organizerAccessAccount(user), "Olga");
    EXPECT_EQ(organizerAccessAccount(std::nullopt), "");

    // The body carries a line break, a plus sign and text that looks like a further "cc" field.
    // Each has to arrive as plain body text, so the separators inside it must be escaped.
    const QString address =
        organizerAccessMailAddress("hello@vrex.app", "A & B?", "line one\nMy account: x+y@z.sk&cc=evil@x.com");
    EXPECT_EQ(address, "mailto:hello@vrex.app?subject=A%20%26%20B%3F&body=line%20one%0AMy%20account%3A%20x%2By%40z.sk%26cc%3Devil%40x.com");
    const QUrl url(address);
    // Parsing the address again proves the point independently of the literal above: an unescaped
    // ampersand in either text would give more than two items, and the one in the body would add a
    // "cc".
    const QUrlQuery query(url);
    EXPECT_EQ(url.path(), "hello@vrex.app");
    EXPECT_EQ(query.queryItems().size(), 2);
    EXPECT_FALSE(query.hasQueryItem("cc"));
}

}  // namespace
}  // namespace vrex
