#include "CatalogueFixture.h"

#include "app/l10n/LanguageTable.h"
#include "app/l10n/PluralRules.h"
#include "tests/support/Printers.h"

#include <gtest/gtest.h>

namespace vrex::l10n {
namespace {

// The category of each count, per language, in the column order below.
const char* const kLanguages[] = {"en", "es", "fr", "cs", "sk", "pl", "ru", "uk"};
const struct {
    qint64 count;
    const char* categories[8];
} kCategories[] = {
    //          en       es       fr       cs       sk       pl      ru      uk
    {0, {"other", "other", "one", "other", "other", "many", "many", "many"}},
    {1, {"one", "one", "one", "one", "one", "one", "one", "one"}},
    {2, {"other", "other", "other", "few", "few", "few", "few", "few"}},
    {3, {"other", "other", "other", "few", "few", "few", "few", "few"}},
    {4, {"other", "other", "other", "few", "few", "few", "few", "few"}},
    {5, {"other", "other", "other", "other", "other", "many", "many", "many"}},
    {11, {"other", "other", "other", "other", "other", "many", "many", "many"}},
    {12, {"other", "other", "other", "other", "other", "many", "many", "many"}},
    {14, {"other", "other", "other", "other", "other", "many", "many", "many"}},
    {21, {"other", "other", "other", "other", "other", "many", "one", "one"}},
    {22, {"other", "other", "other", "other", "other", "few", "few", "few"}},
    {25, {"other", "other", "other", "other", "other", "many", "many", "many"}},
    {101, {"other", "other", "other", "other", "other", "many", "one", "one"}},
    {111, {"other", "other", "other", "other", "other", "many", "many", "many"}},
    {112, {"other", "other", "other", "other", "other", "many", "many", "many"}},
    {122, {"other", "other", "other", "other", "other", "few", "few", "few"}},
    {1000000, {"other", "many", "many", "other", "other", "many", "many", "many"}},
    {2000000, {"other", "many", "many", "other", "other", "many", "many", "many"}},
    {1000001, {"other", "other", "other", "other", "other", "many", "one", "one"}},
    // Negative counts follow their magnitude.
    {-2, {"other", "other", "other", "few", "few", "few", "few", "few"}},
    {-21, {"other", "other", "other", "other", "other", "many", "one", "one"}},
    {std::numeric_limits<qint64>::min(), {"other", "other", "other", "other", "other", "many", "many", "many"}},
};

TEST(PluralRules, categoryOfEveryCountInEveryLanguage)
{
    for (const auto& row : kCategories) {
        for (int i = 0; i < 8; ++i) {
            const QString language = QString::fromLatin1(kLanguages[i]);
            EXPECT_STREQ(pluralCategoryName(pluralCategory(language, row.count)), row.categories[i])
                << kLanguages[i] << " " << row.count;
        }
    }
}

// Forms named by their category, so the chosen text says which one was taken.
PluralForms formsOf(std::initializer_list<PluralCategory> supplied)
{
    static const QStringView names[] = {u"zero", u"one", u"few", u"many", u"other"};
    PluralForms forms{};
    for (PluralCategory category : supplied) forms.byCategory[int(category)] = names[int(category)];
    return forms;
}

TEST(PluralRules, zeroFormOnlyWhereTheMessageHasOneAndMissingFormsFallBackToOther)
{
    using C = PluralCategory;
    const PluralForms withZero = formsOf({C::Zero, C::One, C::Few, C::Many, C::Other});
    const PluralForms slavic = formsOf({C::One, C::Few, C::Many, C::Other});
    const PluralForms oneOther = formsOf({C::One, C::Other});
    const PluralForms noMany = formsOf({C::Zero, C::One, C::Few, C::Other});
    const struct {
        const char* language;
        const PluralForms& forms;
        qint64 count;
        const char16_t* chosen;
    } cases[] = {
        {"fr", withZero, 0, u"zero"},      {"pl", withZero, 0, u"zero"},     {"en", withZero, 0, u"zero"},
        {"fr", oneOther, 0, u"one"},       {"en", oneOther, 0, u"other"},    {"es", oneOther, 0, u"other"},
        {"pl", slavic, 0, u"many"},        {"sk", slavic, 0, u"other"},      {"ru", slavic, 1, u"one"},
        {"ru", slavic, 21, u"one"},        {"sk", oneOther, 3, u"other"},    {"ru", oneOther, 21, u"one"},
        {"ru", oneOther, 22, u"other"},    {"es", oneOther, 1000000, u"other"}, {"fr", oneOther, 2000000, u"other"},
        {"pl", noMany, 5, u"other"},       {"pl", noMany, 22, u"few"},       {"uk", slavic, 11, u"many"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(choosePluralForm(QString::fromLatin1(c.language), c.count, c.forms), QStringView(c.chosen))
            << c.language << " " << c.count;
    }
}

// Whole plural messages in every language, by the forms their tables give.
struct PluralCase {
    const char* language;
    qint64 count;
    QString (*message)(const AppLocalizations&, qint64);
    const char16_t* text;
};

QString holds(const AppLocalizations& l, qint64 n) { return l.holdsCount(n); }
QString friends(const AppLocalizations& l, qint64 n) { return l.meetupFriendsCount(n); }
QString days(const AppLocalizations& l, qint64 n) { return l.timeAgoDays(n); }
QString topped(const AppLocalizations& l, qint64 n) { return l.compSummaryTopped(n, 4); }
QString routeSends(const AppLocalizations& l, qint64 n) { return l.notifRouteMilestone(QStringLiteral("Rampa"), n); }
QString importRoutes(const AppLocalizations& l, qint64 n) { return l.compImportConfirm(n, QStringLiteral("K2")); }

const PluralCase kPluralCases[] = {
    {"en", 0, holds, u"0 holds"},
    {"en", 1, holds, u"1 hold"},
    {"en", 2, days, u"2 days ago"},
    {"en", 1, importRoutes, u"Import 1 route into the wall “K2”?"},
    {"sk", 1, days, u"pred 1 dňom"},
    {"sk", 4, holds, u"4 chyty"},
    {"sk", 5, holds, u"5 chytov"},
    {"sk", 0, holds, u"0 chytov"},
    {"sk", 21, importRoutes, u"Importovať 21 ciest do steny „K2“?"},
    {"sk", 3, topped, u"Cestu si preliezol s 3 neúspešnými pokusmi (1 úspešným pokusom), pričom zónu si dal na 4. pokus."},
    {"cs", 3, holds, u"3 chyty"},
    {"cs", 5, holds, u"5 chytů"},
    {"pl", 22, holds, u"22 chwyty"},
    {"pl", 12, holds, u"12 chwytów"},
    {"pl", 25, routeSends, u"Twoja trasa Rampa ma już 25 przejść!"},
    {"pl", 5, friends, u"Zobaczy je 5 znajomych"},
    {"ru", 21, holds, u"21 зацеп"},
    {"ru", 11, holds, u"11 зацепов"},
    {"ru", 22, friends, u"Увидят 22 друга"},
    {"uk", 21, holds, u"21 зачеп"},
    {"uk", 111, days, u"111 днів тому"},
    {"uk", 21, topped, u"Ти пройшов/пройшла маршрут з 21 невдалою спробою (1 успішною спробою), зону взяв/взяла з 4-ї спроби."},
    {"fr", 0, holds, u"0 prise"},
    {"fr", 1000000, holds, u"1000000 prises"},
    {"fr", 0, topped, u"Tu as réalisé la voie avec 0 essai raté (1 essai réussi) ; la zone a été prise à l’essai n° 4."},
    {"es", 0, holds, u"0 presas"},
    {"es", 1000000, holds, u"1000000 presas"},
    {"en", 0, friends, u"You have no friends here yet"},
    {"sk", 0, friends, u"Zatiaľ nemáš kamarátov"},
    {"cs", 0, friends, u"Zatím nemáš kamarády"},
    {"pl", 0, friends, u"Nie masz jeszcze znajomych"},
    {"uk", 0, friends, u"У тебе поки немає друзів"},
    {"ru", 0, friends, u"У тебя пока нет друзей"},
    {"fr", 0, friends, u"Tu n'as pas encore d'amis"},
    {"es", 0, friends, u"Aún no tienes amigos"},
};

class PluralMessages : public ::testing::TestWithParam<const char*> {};

TEST_P(PluralMessages, takeTheFormOfTheirCount)
{
    const QString language = QString::fromLatin1(GetParam());
    VREX_REQUIRE_CATALOGUE(catalogue, language);
    for (const auto& c : kPluralCases) {
        if (language != QLatin1StringView(c.language)) continue;
        EXPECT_EQ(c.message(*catalogue, c.count), QString::fromUtf16(c.text)) << c.language << " " << c.count;
    }
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, PluralMessages,
                         ::testing::Values("cs", "en", "es", "fr", "pl", "ru", "sk", "uk"));

}  // namespace
}  // namespace vrex::l10n
