/*
 * Checks the choice of plural texts in three layers. First a count and a language give a category,
 * then the category picks one of the forms a message supplies, and last whole catalogue messages
 * must read correctly for given counts. Each layer is driven by a table, so a new case is usually
 * a new row. The message tables hold function pointers to small wrappers that fix the other
 * arguments and leave the count as the one thing that varies.
 */
#include "CatalogueFixture.h"

#include "app/l10n/LanguageTable.h"
#include "app/l10n/PluralRules.h"
#include "tests/support/Printers.h"

#include <gtest/gtest.h>

namespace vrex::l10n {
namespace {

// The category of each count, per language, in the column order below.
const char* const kLanguages[] = {"en", "es", "fr", "cs", "sk", "pl", "ru", "uk"};
// The counts sit on the edges of the rules. In Russian and Ukrainian the last digit decides unless
// the last two are 11 to 14, so 21 and 101 are "one" but 11 and 111 are "many"; Polish keeps "one"
// for 1 alone, so 21 is "many". Spanish and French have "many" for whole millions, which is why
// 1000001 falls back to "other". The smallest qint64 ends in 08, hence "many" in the last three
// columns, and its magnitude does not fit in a qint64.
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
            // The column index i selects both the language and the expected category, so
            // kLanguages and each row must keep the same order and length.
            EXPECT_STREQ(pluralCategoryName(pluralCategory(language, row.count)), row.categories[i])
                << kLanguages[i] << " " << row.count;
        }
    }
}

// Forms named by their category, so the chosen text says which one was taken.
PluralForms formsOf(std::initializer_list<PluralCategory> supplied)
{
    // The names are indexed by the category's integer value, so their order must follow the
    // enumerators of PluralCategory. They are literals in a static array, so views of them stay
    // valid after the function returns.
    static const QStringView names[] = {u"zero", u"one", u"few", u"many", u"other"};
    // Value-initialised, so a category that is not supplied keeps an empty form, which stands for
    // a form the message lacks.
    PluralForms forms{};
    for (PluralCategory category : supplied) forms.byCategory[int(category)] = names[int(category)];
    return forms;
}

TEST(PluralRules, zeroFormOnlyWhereTheMessageHasOneAndMissingFormsFallBackToOther)
{
    using C = PluralCategory;
    // Four shapes of message: with every form, with no zero form, with only one and other, and
    // with a zero form but no many. The cases below hold references to these objects, so they must
    // outlive the table.
    const PluralForms withZero = formsOf({C::Zero, C::One, C::Few, C::Many, C::Other});
    const PluralForms slavic = formsOf({C::One, C::Few, C::Many, C::Other});
    const PluralForms oneOther = formsOf({C::One, C::Other});
    const PluralForms noMany = formsOf({C::Zero, C::One, C::Few, C::Other});
    // Each row tells an exact match from a fallback. French 0 has the category "one", yet withZero
    // gives "zero" because a zero form goes first; with oneOther it is "one" again. Polish 5 is
    // "many", which noMany lacks, so "other" is taken, while 22 still finds "few". Russian 22 is
    // "few", and oneOther has none, so that is "other" too.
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
    // A plain function pointer, so messages with different parameter lists fit into one table;
    // each wrapper below supplies whatever its message needs besides the count.
    QString (*message)(const AppLocalizations&, qint64);
    const char16_t* text;
};

QString holds(const AppLocalizations& l, qint64 n) { return l.holdsCount(n); }
QString friends(const AppLocalizations& l, qint64 n) { return l.meetupFriendsCount(n); }
QString days(const AppLocalizations& l, qint64 n) { return l.timeAgoDays(n); }
// The zone's attempt is fixed at 4 and only the failed attempts vary, so a 4 in the expected texts
// is the zone's and not the count.
QString topped(const AppLocalizations& l, qint64 n) { return l.compSummaryTopped(n, 4); }
QString routeSends(const AppLocalizations& l, qint64 n) { return l.notifRouteMilestone(QStringLiteral("Rampa"), n); }
QString importRoutes(const AppLocalizations& l, qint64 n) { return l.compImportConfirm(n, QStringLiteral("K2")); }

// For 0 the friends message has a sentence of its own in every language, while holds shows the
// number with its noun: Slovak gives "0 chytov", French the singular "0 prise". The rows for 21,
// 22, 11 and 12 catch a rule that looks only at the last digit, or not at it at all.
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
        // The table is shared by all the languages and each run takes only its own rows. A
        // language without rows would pass with nothing compared, so a new one needs rows here as
        // well as its code in the list below.
        if (language != QLatin1StringView(c.language)) continue;
        EXPECT_EQ(c.message(*catalogue, c.count), QString::fromUtf16(c.text)) << c.language << " " << c.count;
    }
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, PluralMessages,
                         ::testing::Values("cs", "en", "es", "fr", "pl", "ru", "sk", "uk"));

// The counts that the app shows as a number with a noun, through their plural forms: 0, 1, 2, 5 and
// 21 cover every category of English, Slovak and Ukrainian.
QString climbers(const AppLocalizations& l, qint64 n) { return l.compClimbersCount(n); }
QString sendMilestone(const AppLocalizations& l, qint64 n) { return l.notifMySendMilestone(n); }
QString importDone(const AppLocalizations& l, qint64 n)
{
    // Each of the three parts chooses its plural form by itself, and the outer message only joins
    // the finished texts. With the same n for all, a wrong form of any one noun shows up:
    // Ukrainian 21 must give the singular in all three.
    return l.csImportDone(l.csImportDoneAscents(n), l.csImportDoneRoutes(n), l.csImportDoneNotes(n));
}

struct CountTextCase {
    const char* language;
    QString (*message)(const AppLocalizations&, qint64);
    // The position in this array is the only link to the count, so the order must match the counts
    // array in the test that reads it.
    const char16_t* texts[5];  // for 0, 1, 2, 5, 21
};

// The last two columns separate the languages: 5 and 21 take the same noun form in Slovak, "5
// lezcov" and "21 lezcov", but in Ukrainian 21 returns to the form of 1, "21 скелелаз".
const CountTextCase kCountTexts[] = {
    {"en", climbers, {u"0 climbers", u"1 climber", u"2 climbers", u"5 climbers", u"21 climbers"}},
    {"sk", climbers, {u"0 lezcov", u"1 lezec", u"2 lezci", u"5 lezcov", u"21 lezcov"}},
    {"uk", climbers, {u"0 скелелазів", u"1 скелелаз", u"2 скелелази", u"5 скелелазів", u"21 скелелаз"}},
    {"en", holds, {u"0 holds", u"1 hold", u"2 holds", u"5 holds", u"21 holds"}},
    {"sk", holds, {u"0 chytov", u"1 chyt", u"2 chyty", u"5 chytov", u"21 chytov"}},
    {"uk", holds, {u"0 зачепів", u"1 зачеп", u"2 зачепи", u"5 зачепів", u"21 зачеп"}},
    {"en", sendMilestone,
     {u"0 routes sent! Keep going.", u"1 route sent! Keep going.", u"2 routes sent! Keep going.",
      u"5 routes sent! Keep going.", u"21 routes sent! Keep going."}},
    {"sk", sendMilestone,
     {u"0 prelezených ciest! Len tak ďalej.", u"1 prelezená cesta! Len tak ďalej.", u"2 prelezené cesty! Len tak ďalej.",
      u"5 prelezených ciest! Len tak ďalej.", u"21 prelezených ciest! Len tak ďalej."}},
    {"uk", sendMilestone,
     {u"0 пройдених маршрутів! Так тримати.", u"1 пройдений маршрут! Так тримати.", u"2 пройдені маршрути! Так тримати.",
      u"5 пройдених маршрутів! Так тримати.", u"21 пройдений маршрут! Так тримати."}},
    {"en", importDone,
     {u"Done: 0 ascents, 0 new routes, 0 notes.", u"Done: 1 ascent, 1 new route, 1 note.",
      u"Done: 2 ascents, 2 new routes, 2 notes.", u"Done: 5 ascents, 5 new routes, 5 notes.",
      u"Done: 21 ascents, 21 new routes, 21 notes."}},
    {"sk", importDone,
     {u"Hotovo – 0 prelezov, 0 nových ciest, 0 poznámok.", u"Hotovo – 1 prelez, 1 nová cesta, 1 poznámka.",
      u"Hotovo – 2 prelezy, 2 nové cesty, 2 poznámky.", u"Hotovo – 5 prelezov, 5 nových ciest, 5 poznámok.",
      u"Hotovo – 21 prelezov, 21 nových ciest, 21 poznámok."}},
    {"uk", importDone,
     {u"Готово – 0 пролазів, 0 нових маршрутів, 0 нотаток.", u"Готово – 1 пролаз, 1 новий маршрут, 1 нотатка.",
      u"Готово – 2 пролази, 2 нові маршрути, 2 нотатки.", u"Готово – 5 пролазів, 5 нових маршрутів, 5 нотаток.",
      u"Готово – 21 пролаз, 21 новий маршрут, 21 нотатка."}},
};

TEST(CountTexts, takeThePluralFormOfTheirCountInEnglishSlovakAndUkrainian)
{
    // These must stay in step with the five texts of each row, and with the loop's bound; changing
    // one of the counts means rewriting that column in every row.
    const qint64 counts[] = {0, 1, 2, 5, 21};
    for (const CountTextCase& c : kCountTexts) {
        VREX_REQUIRE_CATALOGUE(catalogue, QString::fromLatin1(c.language));
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(c.message(*catalogue, counts[i]), QString::fromUtf16(c.texts[i])) << c.language << " " << counts[i];
    }
}

}  // namespace
}  // namespace vrex::l10n
