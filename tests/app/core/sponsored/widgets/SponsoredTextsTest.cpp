// The sponsored cards' texts without a screen: labels, the sheet's explanation, the report mail's
// encoding and the analytics key.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/analytics/Analytics.h"
#include "core/sponsored/widgets/SponsoredStats.h"
#include "core/sponsored/widgets/SponsoredTexts.h"

#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// Checks the texts and keys behind the sponsored cards by building campaigns in memory and
// comparing whole strings, so a changed word, separator or order fails. The explanation and label
// tests read their texts from the English localisation returned here; the mail test passes no
// localisation and expects Slovak. The statistics object gets a lambda that collects its events,
// so names and keys can be compared in the order of the calls.
std::shared_ptr<const l10n::AppLocalizations> sponsoredTextsEnglish()
{
    return l10n::lookupAppLocalizations(l10n::Locale(u"en"));
}

TEST(SponsoredTexts, theReportMailNamesTheCampaignInSlovakAndCannotBeSteeredByItsTexts)
{
    SponsoredCampaign campaign;
    campaign.id = QStringLiteral("chalk-1");
    // Left unescaped, the & would end the body field after "Chalk " and begin a further field
    // taken from the title, so the advertiser's text could change the structure of the mail.
    campaign.title = QStringLiteral("Chalk & more?cc=evil@example.test");
    campaign.advertiser = QStringLiteral("Rock Co");
    const QString mail = sponsoredReportMail(QStringLiteral("info@vrex.example"), campaign);
    EXPECT_TRUE(mail.startsWith(QStringLiteral("mailto:info@vrex.example?subject=")));
    // StrictMode refuses characters that are not allowed in a URL, where the default tolerant mode
    // would repair them and hide a missing escape.
    const QUrl url(mail, QUrl::StrictMode);
    ASSERT_TRUE(url.isValid());
    // The path is the recipient. The @ in the title must not have added to it.
    EXPECT_EQ(url.path(), QStringLiteral("info@vrex.example"));
    const QUrlQuery query(url);
    // Only the two fields, whatever the title holds.
    EXPECT_EQ(query.queryItems().size(), 2);
    // FullyDecoded undoes the percent escapes, so the comparison is with the text a reader sees in
    // the mail.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("Nahlásenie reklamy: Rock Co (chalk-1)"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
              QStringLiteral("Ahoj, nahlasujem reklamu „Chalk & more?cc=evil@example.test“ (chalk-1).\n\nDôvod:\n"));
    // In a mailto link a + stands for itself and not for a blank, so blanks have to be written as
    // %20.
    EXPECT_FALSE(mail.contains(QLatin1Char('+')));
    EXPECT_FALSE(mail.contains(QLatin1Char(' ')));
}

TEST(SponsoredTexts, theAnalyticsKeyJoinsCampaignPlacementAndStoreWithinTheLimit)
{
    struct Case {
        QString id;
        SponsoredPlacement placement;
        QString store;
        QString key;
    };
    const QString longest = QStringLiteral("a123456789-123456789-b");  // the pattern's 22 characters
    // An empty store keeps its separator, as in "chalk~walls~", so the campaign and the placement
    // stay at their positions in the key.
    const std::vector<Case> cases = {
        {QStringLiteral("c1"), SponsoredPlacement::home, QStringLiteral("macos"), QStringLiteral("c1~home~macos")},
        {QStringLiteral("chalk"), SponsoredPlacement::routes, QStringLiteral("macos"), QStringLiteral("chalk~routes~macos")},
        {QStringLiteral("chalk"), SponsoredPlacement::walls, QString(), QStringLiteral("chalk~walls~")},
        {longest, SponsoredPlacement::routes, kAppPlatform, longest + QStringLiteral("~routes~macos")},
    };
    for (const Case& c : cases) {
        const QString key = SponsoredStats::key(c.id, c.placement, c.store);
        EXPECT_EQ(key, c.key);
        EXPECT_LE(key.size(), Analytics::kMaxKeyLength);
    }
    // 22 for the id, 6 for "routes", 5 for "macos" and 2 separators make 35. A longer placement or
    // platform name changes this sum and has to be held against the limit again.
    EXPECT_EQ(SponsoredStats::key(longest, SponsoredPlacement::routes, kAppPlatform).size(), 35);

    std::vector<std::pair<QString, QString>> sent;
    const SponsoredStats stats([&sent](const QString& name, EventDetails details) {
        // A missing key becomes an empty string here, which then differs from the expected pair
        // below instead of going unnoticed.
        sent.emplace_back(name, details.key.value_or(QString()));
        EXPECT_FALSE(details.value.has_value());
    });
    SponsoredCampaign campaign;
    campaign.id = QStringLiteral("c1");
    stats.view(campaign, SponsoredPlacement::home, kAppPlatform);
    stats.click(campaign, SponsoredPlacement::home, kAppPlatform);
    stats.info(campaign, SponsoredPlacement::walls, kAppPlatform);
    stats.hide(campaign, SponsoredPlacement::routes, kAppPlatform);
    stats.report(campaign, SponsoredPlacement::routes, kAppPlatform);
    const std::vector<std::pair<QString, QString>> expected = {
        {QStringLiteral("ad_view"), QStringLiteral("c1~home~macos")},
        {QStringLiteral("ad_click"), QStringLiteral("c1~home~macos")},
        {QStringLiteral("ad_info"), QStringLiteral("c1~walls~macos")},
        {QStringLiteral("ad_hide"), QStringLiteral("c1~routes~macos")},
        {QStringLiteral("ad_report"), QStringLiteral("c1~routes~macos")},
    };
    EXPECT_EQ(sent, expected);
}

TEST(SponsoredTexts, theExplanationAddsThePlaceOnlyInAWallsListAndTheLanguagesWhenLimited)
{
    const auto l = sponsoredTextsEnglish();
    SponsoredCampaign plain;
    SponsoredCampaign targeted;
    // This campaign has an area and a language, while byWall has a wall id and nothing else.
    // Either an area or a wall id is enough for the place sentence.
    targeted.areas = {GeoArea{48.1, 17.1, 20}};
    targeted.languages = {QStringLiteral("sk")};
    SponsoredCampaign byWall;
    byWall.wallIds = {QStringLiteral("w1")};
    struct Case {
        const SponsoredCampaign* campaign;
        SponsoredPlacement placement;
        QStringList sentences;
    };
    const QString body = l->sponsoredWhyBody();
    const QString place = l->sponsoredWhyPlace();
    const QString language = l->sponsoredWhyLanguage();
    // The targeted campaign shows the rule: routes gives body, place and language, but home and
    // walls drop the place although the area is still set.
    const std::vector<Case> cases = {
        {&plain, SponsoredPlacement::routes, {body}},
        {&targeted, SponsoredPlacement::routes, {body, place, language}},
        {&targeted, SponsoredPlacement::home, {body, language}},
        {&targeted, SponsoredPlacement::walls, {body, language}},
        {&byWall, SponsoredPlacement::routes, {body, place}},
    };
    for (const Case& c : cases) {
        // The sentences are joined with one blank in the order body, place, language, so a swapped
        // order fails as well.
        EXPECT_EQ(sponsoredWhyText(*l, *c.campaign, c.placement), c.sentences.join(QLatin1Char(' ')));
    }
}

TEST(SponsoredTexts, eachLabelHasItsTextAndTheCardIsAnnouncedWithTheAdvertiser)
{
    const auto l = sponsoredTextsEnglish();
    const std::vector<std::pair<SponsoredLabel, QString>> cases = {
        {SponsoredLabel::sponsored, QStringLiteral("Sponsored")},
        {SponsoredLabel::paid, QStringLiteral("Paid partnership")},
        {SponsoredLabel::partner, QStringLiteral("Partner")},
    };
    for (const auto& [label, text] : cases) EXPECT_EQ(sponsoredLabelText(*l, label), text);
    SponsoredCampaign paid;
    paid.label = SponsoredLabel::paid;
    paid.advertiser = QStringLiteral("Rock Co");
    EXPECT_EQ(sponsoredAccessibleName(*l, paid), QStringLiteral("Paid partnership, Rock Co"));
    // Just the scheme and the end of the address are fixed, so the host can change without
    // touching this test.
    EXPECT_TRUE(sponsoredRulesUrl().startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(sponsoredRulesUrl().endsWith(QStringLiteral("/web/reklama.html")));
}

}  // namespace
}  // namespace vrex::testing
