// The share picture's words and its file name without a screen: the attempts line and header label
// by count, the byline's forms with the square picture's line break, the name's fallback, the slug
// of names, grades and walls in the catalogue's languages, and the file name's parts.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/localization/AppStrings.h"
#include "features/routes/domain/share/RoutePostFileName.h"
#include "features/routes/domain/share/RoutePostTexts.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

// Calls the text and file name functions directly and compares them with tables of inputs and
// expected words. Most tests pass the English catalogue held here, so their results do not depend
// on the current language; one test sets that language and uses the forms without a catalogue. The
// slug function is tested by itself first, then as the part from which file names are joined.
class RoutePostTextsTest : public ::testing::Test {
protected:
    std::shared_ptr<const l10n::AppLocalizations> english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
};

// The count 0 means a flash and changes both the line and the header; 1 takes the singular, and
// higher counts the plural.
TEST_F(RoutePostTextsTest, attemptsAndHeaderFollowTheCount)
{
    struct Case {
        int attempts;
        const char* text;
        const char* header;
    };
    const Case cases[] = {
        {0, "Flashed", "FLASH"},
        {1, "Sent after 1 attempt", "SENT"},
        {5, "Sent after 5 attempts", "SENT"},
        {21, "Sent after 21 attempts", "SENT"},
    };
    for (const Case& c : cases) {
        // The line is checked twice, from its own function and within the full set of texts, so
        // the two cannot drift apart.
        EXPECT_EQ(routePostAttemptsText(c.attempts, *english), QString::fromUtf8(c.text)) << c.attempts;
        RoutePostData data;
        data.attempts = c.attempts;
        const RoutePostTexts texts = routePostTexts(data, RoutePostRatio::portrait, *english);
        EXPECT_EQ(texts.attempts, QString::fromUtf8(c.text));
        EXPECT_EQ(texts.header, QString::fromUtf8(c.header));
    }
}

TEST_F(RoutePostTextsTest, theBylineTakesWhatIsThereAndTheSquarePictureBreaksItAfterTheAuthors)
{
    struct Case {
        const char* authors;
        const char* wall;
        const char* tall;
        const char* square;
    };
    // Names are trimmed first, and one of blanks alone counts as absent. Without authors the "by"
    // goes as well, and with one part missing there is no separator and so no line break.
    const Case cases[] = {
        {"Anna and Bob", "Boulder Bar", "by Anna and Bob  \u00B7  Boulder Bar", "by Anna and Bob\nBoulder Bar"},
        {"  Anna  ", " Boulder Bar ", "by Anna  \u00B7  Boulder Bar", "by Anna\nBoulder Bar"},
        {"", "Boulder Bar", "Boulder Bar", "Boulder Bar"},
        {"Anna", "", "by Anna", "by Anna"},
        {"  ", " ", "", ""},
        // Only the separator the byline puts in is broken, not one the wall's name holds.
        {"Anna", "A  \u00B7  B", "by Anna  \u00B7  A  \u00B7  B", "by Anna\nA  \u00B7  B"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(routePostByline(QString::fromUtf8(c.authors), QString::fromUtf8(c.wall), *english), QString::fromUtf8(c.tall));
        RoutePostData data;
        data.authors = QString::fromUtf8(c.authors);
        data.wall = QString::fromUtf8(c.wall);
        EXPECT_EQ(routePostTexts(data, RoutePostRatio::story, *english).byline, QString::fromUtf8(c.tall));
        // The square picture has the same words; just the dot with its spaces becomes a line
        // break.
        EXPECT_EQ(routePostTexts(data, RoutePostRatio::square, *english).byline, QString::fromUtf8(c.square));
    }
}

TEST_F(RoutePostTextsTest, aRouteWithoutANameIsCalledRouteAndTheFooterNamesTheApp)
{
    RoutePostData data;
    data.grade = QStringLiteral("6B+");
    // The name was not set, so the catalogue's word stands in for it; the grade is passed on
    // unchanged.
    const RoutePostTexts unnamed = routePostTexts(data, RoutePostRatio::portrait, *english);
    EXPECT_EQ(unnamed.name, QStringLiteral("Route"));
    EXPECT_EQ(unnamed.grade, QStringLiteral("6B+"));
    EXPECT_EQ(unnamed.footer, QStringLiteral("Made in the Vrex app"));
    data.name = QStringLiteral("Žltá Šípka");
    EXPECT_EQ(routePostTexts(data, RoutePostRatio::portrait, *english).name, QStringLiteral("Žltá Šípka"));
}

TEST_F(RoutePostTextsTest, theFormsWithoutACatalogueTakeTheCurrentOne)
{
    // Sets the language these calls will read, as they are given no catalogue.
    AppStrings::update(l10n::Locale(u"en"), l10n::Locale(u"en"));
    EXPECT_EQ(routePostAttemptsText(2), QStringLiteral("Sent after 2 attempts"));
    // With the three parts empty, the prefix and the format remain. There is no extension; the
    // files the sheet saves end in ".png".
    EXPECT_EQ(routePostFileName(QString(), QString(), QString(), RoutePostRatio::square), QStringLiteral("vrex-send-1x1"));
    AppStrings::update(l10n::Locale(u"sk"), l10n::Locale(u"sk"));
    // The middle word of the prefix comes from the catalogue too, so the same route gets another
    // file name in another language.
    EXPECT_EQ(routePostFileName(QString(), QString(), QString(), RoutePostRatio::square), QStringLiteral("vrex-prelez-1x1"));
}

TEST(RoutePostSlug, spellsLettersPlainlyAndJoinsTheRestWithDashes)
{
    struct Case {
        const char* text;
        int max;
        const char* slug;
    };
    // Characters without a spelling form runs, and a run becomes one dash between words and
    // nothing at either end. The second column is the greatest length: "7C+ / 7C" gives
    // "7cplus-7c", nine characters, and is cut to eight.
    const Case cases[] = {
        {"Žltá Šípka", 36, "zlta-sipka"},
        {"6A+", 8, "6aplus"},
        {"-- !! Ďalší ?! --", 36, "dalsi"},
        {"Щука", 36, "shchuka"},
        {"Подъём", 36, "podem"},               // the hard sign is dropped
        {"Łódź Ćwiczenie", 36, "lodz-cwiczenie"},
        {"Cœur à l'Œil", 36, "coeur-a-l-oeil"},
        {"Mañana Ünd Straße", 36, "manana-und-stra-e"},  // no entry for ß: it is a run of its own
        {"Їжак Єва", 36, "yizhak-yeva"},
        {"../../etc/passwd", 36, "etc-passwd"},
        {"", 36, ""},
        {"!!! ··· ???", 36, ""},
        {"ъь", 36, ""},
        {"7C+ / 7C", 8, "7cplus-7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(routePostSlug(QString::fromUtf8(c.text), c.max), QString::fromUtf8(c.slug)) << c.text;
}

TEST(RoutePostSlug, aCutNeverEndsInADash)
{
    // Gives 35 letters, a dash and "bcd". The default limit of 36 would cut just after the dash,
    // so the dash is removed and 35 characters remain.
    const QString name = QString(35, QLatin1Char('a')) + QStringLiteral(" bcd");
    EXPECT_EQ(routePostSlug(name), QString(35, QLatin1Char('a')));
    const QString long40 = QStringLiteral("aaaaaaaaaa bbbbbbbbbb cccccccccc ddddddd");
    // The full slug has 40 characters: three words of ten, three dashes and seven letters. Cut at
    // 36, it keeps 33 and three of the last word's letters; a word may be cut in the middle.
    EXPECT_EQ(routePostSlug(long40), QStringLiteral("aaaaaaaaaa-bbbbbbbbbb-cccccccccc-ddd"));
    EXPECT_EQ(routePostSlug(long40).size(), 36);
}

TEST_F(RoutePostTextsTest, theFileNameJoinsThePartsThereAre)
{
    struct Case {
        const char* grade;
        const char* name;
        const char* wall;
        RoutePostRatio ratio;
        const char* file;
    };
    // The grade is the first argument but stands after the name in the file name. A part whose
    // slug is empty, such as "?" or "!!", is left out together with its dash. Grades are cut at
    // eight characters: "6B/6B+" gives "6b-6bplus" and then "6b-6bplu".
    const Case cases[] = {
        {"6A+", "Žltá Šípka", "Boulder Bar", RoutePostRatio::portrait, "vrex-send-zlta-sipka-6aplus-boulder-bar-4x5"},
        {"", "", "", RoutePostRatio::story, "vrex-send-9x16"},
        {"?", "  ", "!!", RoutePostRatio::square, "vrex-send-1x1"},
        {"V4", "Crimp City", "", RoutePostRatio::square, "vrex-send-crimp-city-v4-1x1"},
        {"6B/6B+", "", "Wall/../x", RoutePostRatio::story, "vrex-send-6b-6bplu-wall-x-9x16"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(routePostFileName(QString::fromUtf8(c.grade), QString::fromUtf8(c.name), QString::fromUtf8(c.wall), c.ratio,
                                    *english),
                  QString::fromUtf8(c.file));
    }
}

}  // namespace
}  // namespace vrex
