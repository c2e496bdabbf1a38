/*
 * Checks how Slovak words get a grammatical gender from their spelling, how two word lists become
 * groups by gender, and how a route name is drawn from them. A generator takes lines, or whole
 * texts through `fromText`, and drops those it cannot use; `next` then pairs an adjective with a
 * noun of the same gender, using the random generator it is handed. Without such a pair it returns
 * a text in the current language. That language is shared state of `AppStrings`, so the test that
 * changes it sets it again at the end.
 */
#include "app/l10n/Locale.h"
#include "core/localization/AppStrings.h"
#include "core/routes/names/RouteNameGenerator.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace vrex {

// GoogleTest finds this through the namespace of `WordGender`, so it has to stay in `vrex` and
// outside the unnamed namespace. Failed comparisons then show the gender as text.
inline void PrintTo(WordGender gender, std::ostream* out)
{
    *out << wordGenderText(gender).toStdString();
}

namespace {

using Gender = std::optional<WordGender>;
constexpr WordGender masc = WordGender::masculine;
constexpr WordGender fem = WordGender::feminine;
constexpr WordGender neut = WordGender::neuter;

TEST(RouteWordGenders, adjectivesTakeTheirGenderFromTheLowerCasedLastLetter)
{
    // The last letter alone decides: ý, í, y and i are masculine, á and a feminine, é and e
    // neuter. Capitals do not matter, as "ZELENÁ" shows, and any other ending, as in "otcov" or
    // "modrú", gives no gender.
    const struct {
        const char* word;
        Gender gender;
    } cases[] = {
        {"modrý", masc},   {"modrá", fem},   {"modré", neut},   {"cudzí", masc},    {"cudzia", fem},
        {"cudzie", neut},  {"rýchly", masc}, {"horúci", masc},  {"ZELENÁ", fem},    {"ModroZelené", neut},
        {"", std::nullopt}, {"otcov", std::nullopt}, {"modrú", std::nullopt}, {"b", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RouteNameGenerator::adjectiveGender(QString::fromUtf8(c.word)), c.gender) << c.word;
    }
}

TEST(RouteWordGenders, nounsFollowTheExceptionsBeforeTheirEndings)
{
    // The order matters because exceptions contradict the endings: "hrdina" ends in a like "skala"
    // but is masculine, and "noc" ends in a consonant like "previs" but is feminine. A final e is
    // not enough for neuter: "údolie" has a gender, "more" has none.
    const struct {
        const char* word;
        Gender gender;
    } cases[] = {
        // Feminine words ending in a consonant, compared in lower case.
        {"Kosť", fem}, {"noc", fem}, {"DLAŇ", fem}, {"jar", fem},
        // Masculine words ending in a, ista or o.
        {"hrdina", masc}, {"Vodca", masc}, {"futbalista", masc}, {"Rambo", masc}, {"strýko", masc},
        // The endings.
        {"radosť", fem}, {"garáž", fem}, {"údolie", neut}, {"skala", fem}, {"magnézia", fem}, {"koleso", neut},
        {"kameň", masc}, {"previs", masc}, {"svišť", masc}, {"čaj", masc},
        // No gender: other endings, and words shorter than 2 letters.
        {"more", std::nullopt}, {"menu", std::nullopt}, {"kupé", std::nullopt}, {"k", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RouteNameGenerator::nounGender(QString::fromUtf8(c.word)), c.gender) << c.word;
    }
}

QStringList linesOf(std::initializer_list<const char*> lines)
{
    QStringList out;
    for (const char* line : lines) out.append(QString::fromUtf8(line));
    return out;
}

TEST(RouteNameGenerator, linesAreCleanedCapitalisedAndGroupedInTheirOrder)
{
    // Words are trimmed, and "dva slová" and the "#" heading are dropped although both end in á
    // and would otherwise pass as feminine. So are one-letter words and words without a gender,
    // such as "otcov" and "more". Repeated words stay, and only the first letter is raised, so
    // "modroZelený" keeps its inner capital.
    const RouteNameGenerator names(
        linesOf({"  modrý  ", "x", "dva slová", "# Prídavné mená", "", "\tbiela", "modroZelený", "otcov", "modrý",
                 "veľké"}),
        linesOf({"skala", "kameň", "  more ", "a", "hrdina", "#", "údolie", "ľad", "kameň"}));
    const std::map<WordGender, QStringList> adjectives{
        {masc, linesOf({"Modrý", "ModroZelený", "Modrý"})}, {fem, linesOf({"Biela"})}, {neut, linesOf({"Veľké"})}};
    const std::map<WordGender, QStringList> nouns{
        {masc, linesOf({"Kameň", "Hrdina", "Ľad", "Kameň"})}, {fem, linesOf({"Skala"})}, {neut, linesOf({"Údolie"})}};
    for (WordGender gender : allWordGenders) {
        EXPECT_EQ(names.adjectives(gender), adjectives.at(gender)) << wordGenderText(gender).toStdString();
        EXPECT_EQ(names.nouns(gender), nouns.at(gender)) << wordGenderText(gender).toStdString();
    }
    // Three masculine adjectives stand against four nouns, and the count is 3: the smaller number,
    // not the 12 possible pairs.
    EXPECT_EQ(names.count(masc), 3);
    EXPECT_EQ(names.count(fem), 1);
    EXPECT_EQ(names.count(neut), 1);
}

TEST(RouteNameGenerator, textsGiveTheSameListsWhateverTheirLineEnds)
{
    // A carriage return left on a word would be its last character, the very one the gender is
    // read from, so "modrý" with it would have no gender.
    const RouteNameGenerator lf = RouteNameGenerator::fromText(QString::fromUtf8("modrý\nbiela\nveľké\n"),
                                                               QString::fromUtf8("kameň\nskala\nkoleso"));
    const RouteNameGenerator crlf = RouteNameGenerator::fromText(QString::fromUtf8("modrý\r\nbiela\r\nveľké\r\n"),
                                                                 QString::fromUtf8("kameň\r\nskala\r\nkoleso"));
    EXPECT_EQ(lf, crlf);
    // The last line has no line end and is read all the same.
    EXPECT_EQ(lf.nouns(neut), QStringList{QStringLiteral("Koleso")});
    EXPECT_EQ(lf.count(masc), 1);
    EXPECT_EQ(lf.count(fem), 1);
}

TEST(RouteNameGenerator, onlyGendersWithBothKindsOfWordsAreDrawn)
{
    const struct {
        const char* label;
        const char* adjectives;
        const char* nouns;
        // A gender counts only when it has both kinds of words: two feminine adjectives with three
        // nouns give 2, a feminine adjective with a masculine noun gives 0 for both.
        std::map<WordGender, int> counts;
        bool empty;
    } cases[] = {
        {"only feminine words", "modrá\nbiela", "skala\nhora\nstena", {{masc, 0}, {fem, 2}, {neut, 0}}, false},
        {"feminine adjectives, masculine nouns", "modrá", "kameň", {{masc, 0}, {fem, 0}, {neut, 0}}, true},
        {"adjectives but no nouns", "modrý\nmodrá\nmodré", "", {{masc, 0}, {fem, 0}, {neut, 0}}, true},
        {"nouns but no adjectives", "", "kameň\nskala\nkoleso", {{masc, 0}, {fem, 0}, {neut, 0}}, true},
        {"no words at all", "", "", {{masc, 0}, {fem, 0}, {neut, 0}}, true},
        {"every gender", "modrý\nmodrá\nmodré", "kameň\nskala\nkoleso", {{masc, 1}, {fem, 1}, {neut, 1}}, false},
    };
    for (const auto& c : cases) {
        const RouteNameGenerator names =
            RouteNameGenerator::fromText(QString::fromUtf8(c.adjectives), QString::fromUtf8(c.nouns));
        for (WordGender gender : allWordGenders) EXPECT_EQ(names.count(gender), c.counts.at(gender)) << c.label;
        EXPECT_EQ(names.isEmpty(), c.empty) << c.label;
        // An empty generator returns its fallback text instead of a drawn pair, so the agreement
        // checks below do not apply to it.
        if (c.empty) continue;
        // A fixed seed makes the 50 draws the same on each run, so a failure can be repeated.
        QRandomGenerator random(11);
        for (int i = 0; i < 50; ++i) {
            const QStringList words = names.next(random).split(QLatin1Char(' '));
            // No stored word contains a blank, so a drawn name splits into exactly two. The test
            // stops here if it does not, because both words are indexed below.
            ASSERT_EQ(words.size(), 2) << c.label;
            const Gender adjective = RouteNameGenerator::adjectiveGender(words[0]);
            ASSERT_TRUE(adjective.has_value()) << c.label;
            EXPECT_GT(names.count(*adjective), 0) << c.label;
            // The gender is worked out again from the drawn words, so this proves agreement
            // without relying on the generator's own groups.
            EXPECT_EQ(RouteNameGenerator::nounGender(words[1]), adjective) << c.label;
        }
    }
    EXPECT_TRUE(RouteNameGenerator().isEmpty());
}

TEST(RouteNameGenerator, withoutADrawableGenderTheNameIsTheCurrentLanguagesFallback)
{
    // Both adjectives have a gender, but with no nouns neither gender can be drawn.
    const RouteNameGenerator names = RouteNameGenerator::fromText(QStringLiteral("modrý\nmodrá"), QString());
    const struct {
        const char16_t* locale;
        const char* name;
    } cases[] = {{u"en", "New route"}, {u"sk", "Nová cesta"}, {u"cs", "Nová cesta"}};
    for (const auto& c : cases) {
        // The language changes after the generator was built, and the same object must follow it.
        // The fallback therefore has to be looked up at each call, not stored on construction.
        AppStrings::update(l10n::Locale(c.locale), l10n::Locale(c.locale));
        QRandomGenerator random(3);
        EXPECT_EQ(names.next(random), QString::fromUtf8(c.name));
    }
    // The strings are shared by the whole process, so the Czech set by the last row would
    // otherwise carry over into tests that run later.
    AppStrings::update(l10n::Locale(u"sk"), l10n::Locale(u"sk"));
}

TEST(RouteNameGenerator, drawsAreUniformAndComeFromTheCallersGenerator)
{
    // Masculine: two adjectives, one noun; feminine: one adjective, three nouns; neuter: adjectives
    // only, never drawn.
    const RouteNameGenerator names = RouteNameGenerator::fromText(QString::fromUtf8("modrý\nbiely\nrýchla\nveľké"),
                                                                  QString::fromUtf8("kameň\nskala\nhora\nstena"));
    constexpr int draws = 6000;
    std::map<QString, int> seen;
    QRandomGenerator random(2024);
    for (int i = 0; i < draws; ++i) ++seen[names.next(random)];
    // The gender is drawn first, evenly between the two that are usable, then a word from each
    // list: 1/2 x 1/2 x 1 = 1/4 for a masculine name and 1/2 x 1 x 1/3 = 1/6 for a feminine one.
    // Drawing evenly among the five pairs would give each 1/5 and fail.
    const std::map<QString, double> expectedShare{
        {QString::fromUtf8("Modrý Kameň"), 0.25},  {QString::fromUtf8("Biely Kameň"), 0.25},
        {QString::fromUtf8("Rýchla Skala"), 1 / 6.0}, {QString::fromUtf8("Rýchla Hora"), 1 / 6.0},
        {QString::fromUtf8("Rýchla Stena"), 1 / 6.0},
    };
    // Has to come before the loop, where `seen[name]` would add a missing name with a count of 0.
    // Equal sizes together with the shares below rule out any sixth name, such as one with
    // "Veľké".
    EXPECT_EQ(seen.size(), expectedShare.size());
    for (const auto& [name, share] : expectedShare) {
        const double expected = share * draws;
        // The tolerance is a tenth of the expected count: 1500 give or take 150, and 1000 give or
        // take 100.
        EXPECT_NEAR(seen[name], expected, expected * 0.1) << name.toStdString();
    }

    // The same seed gives the same names: nothing but the caller's generator decides.
    QRandomGenerator first(99);
    QRandomGenerator second(99);
    // Both sequences come from one `names` object in turn, so a position or random state kept
    // inside it would make them drift apart.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(names.next(first), names.next(second));
}

}  // namespace
}  // namespace vrex
