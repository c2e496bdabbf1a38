// The page's languages as rules: the app language mapped onto the glossary's eight, the chosen set
// before and after taps (one always stays), the display language and the other names' order; and
// the missing-term mail's link.
#include "features/glossary/domain/GlossaryLanguages.h"
#include "features/glossary/domain/GlossaryMail.h"

#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

TEST(GlossaryLanguages, appLanguageMapsOntoTheEight)
{
    for (const char* code : {"sk", "en", "cs", "uk", "pl", "ru", "fr", "es"})
        EXPECT_EQ(glossaryLanguageFor(QString::fromLatin1(code)), QString::fromLatin1(code));
    for (const char* code : {"de", "", "SK", "en_GB", "hu"}) EXPECT_EQ(glossaryLanguageFor(QString::fromLatin1(code)), "en");
}

TEST(GlossaryLanguages, czechAppStartsWithCzechAndEnglish)
{
    GlossaryLanguageSet selected = glossarySelectedLanguages(std::nullopt, "cs");
    EXPECT_EQ(selected, (GlossaryLanguageSet{"cs", "en"}));
    EXPECT_EQ(glossaryDisplayLanguage(selected, "cs"), "cs");
    selected = glossaryToggledLanguages(selected, "cs");
    EXPECT_EQ(glossaryDisplayLanguage(selected, "cs"), "en");
    // The last one stays.
    selected = glossaryToggledLanguages(selected, "en");
    EXPECT_EQ(selected, GlossaryLanguageSet{"en"});
    selected = glossaryToggledLanguages(selected, "fr");
    EXPECT_EQ(selected, (GlossaryLanguageSet{"en", "fr"}));
}

TEST(GlossaryLanguages, displayLanguageIsFirstInTheFixedOrderWhenTheAppsIsNotChosen)
{
    const GlossaryLanguageSet selected{"ru", "sk"};
    EXPECT_EQ(glossaryDisplayLanguage(selected, "en"), "sk");
    EXPECT_EQ(glossaryOtherLanguages(selected, "sk"), QStringList{"ru"});
    EXPECT_EQ(glossaryDisplayLanguage({"es", "uk", "pl"}, "en"), "uk");
    EXPECT_EQ(glossaryDisplayLanguage({}, "cs"), "en");
    EXPECT_EQ(glossaryOtherLanguages({"es", "sk", "en", "ru"}, "en"), (QStringList{"sk", "ru", "es"}));
    // An English app keeps just English: nothing else to list.
    EXPECT_EQ(glossarySelectedLanguages(std::nullopt, "en"), GlossaryLanguageSet{"en"});
}

TEST(GlossaryMail, linkCarriesTheSlovakSubjectAndBodyEncoded)
{
    const QString link = glossaryMissingTermMailLink("hello@vrex.example", QStringLiteral("crimp & co?"),
                                                     QStringLiteral("Chyty"));
    EXPECT_TRUE(link.startsWith("mailto:hello@vrex.example?subject=Slovn%C3%ADk%20%E2%80%93%20ch%C3%BDba%20pojem&body="));
    // Nothing the query holds can add a parameter to the link.
    EXPECT_FALSE(link.contains(" "));
    EXPECT_FALSE(link.contains("& co"));
    // Encoded as every other mail link of the app: the parentheses stay as they are.
    EXPECT_TRUE(link.endsWith("Pojem%3A%0AJazyk%3A%0AVysvetlenie%20(nepovinn%C3%A9)%3A%0A")) << link.toStdString();
    const QUrlQuery query(QUrl(link).query());
    EXPECT_EQ(query.allQueryItemValues("body").size(), 1);
    EXPECT_EQ(QUrl::fromPercentEncoding(query.queryItemValue("body", QUrl::FullyEncoded).toUtf8()),
              QStringLiteral("Ahoj,\nposielam námet na doplnenie pojmu do slovníka\n\nHľadal som: crimp & co?\n"
                             "Kategória: Chyty\nPojem:\nJazyk:\nVysvetlenie (nepovinné):\n"));
    EXPECT_EQ(glossaryMissingTermBody(std::nullopt, std::nullopt),
              QStringLiteral("Ahoj,\nposielam námet na doplnenie pojmu do slovníka\n\nPojem:\nJazyk:\nVysvetlenie (nepovinné):\n"));
}

}  // namespace
}  // namespace vrex::testing
