/*
 * Checks the texts that GeneratorTexts gives for failures, notes, template gaps and titles.
 * allTexts lines them all up in one fixed order, which the English and Slovak tests compare word
 * for word and the test over all languages checks for blanks, repeats and bare keys. The remaining
 * tests cover the joined list of what a template lacks, the default title and the order of notes.
 */
#include "features/generator/presentation/GeneratorTexts.h"

#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "features/generator/domain/WallTemplate.h"

#include <QSet>

#include <gtest/gtest.h>

namespace vrex {
namespace {

// These three arrays are written out by hand. A new enum value has to be added here, and its text
// to both expected lists, or no test looks at it.
constexpr GenFailure allFailures[]{GenFailure::fewHolds, GenFailure::cannotBuild, GenFailure::unexpected};
constexpr GenNote allNotes[]{GenNote::zoneTooShort, GenNote::mediumGripUsed, GenNote::noFeetHolds,
                             GenNote::secondFootMissing, GenNote::dynoMissing};
constexpr TemplateGap allGaps[]{TemplateGap::name, TemplateGap::photo, TemplateGap::fewHolds, TemplateGap::noTopHold,
                                TemplateGap::fewHandHolds};

// Builds a template with the given number of holds in one level row, 0.05 apart: five holds lie at
// x 0.2 to 0.4. Without a photo the URL is left unset, which counts as a gap.
WallTemplate templateOf(const QString& name, int holds, bool photo = true)
{
    WallTemplateData d;
    d.id = QStringLiteral("tpl-1");
    d.wallId = QStringLiteral("wall-1");
    d.name = name;
    if (photo) d.photoUrl = QStringLiteral("http://127.0.0.1/walls/wall-1/generator/p.jpg");
    for (int i = 0; i < holds; ++i) {
        TemplateHold hold;
        hold.x = 0.2 + 0.05 * i;
        hold.y = 0.5;
        d.holds << hold;
    }
    return WallTemplate(std::move(d));
}

// Callers keep the returned pointer in a local, so the catalogue outlives the GeneratorTexts built
// on it.
std::shared_ptr<const l10n::AppLocalizations> catalogue(const char* language)
{
    return l10n::lookupAppLocalizations(l10n::Locale(QString::fromLatin1(language)));
}

// Every text of every value, in order.
QStringList allTexts(const GeneratorTexts& texts)
{
    // No name, so the title at the end of the list is the default one; five holds, so the hold gap
    // has a number to show.
    const WallTemplate five = templateOf(QString(), 5);
    QStringList all;
    for (GenFailure f : allFailures) all << texts.genFailureText(f);
    for (GenNote n : allNotes) all << texts.genNoteText(n);
    for (TemplateGap g : allGaps) all << texts.genGapText(g, five);
    all << texts.templateTitle(five);
    return all;
}

TEST(GeneratorTextsTest, EveryValueHasItsOwnTextInEveryLanguage)
{
    const QStringList languages = l10n::builtCatalogueLanguages();
    // A language added to or dropped from the build must be matched here.
    EXPECT_EQ(languages.size(), 8);
    for (const QString& language : languages) {
        const auto l10n = l10n::lookupAppLocalizations(l10n::Locale(language));
        const QStringList texts = allTexts(GeneratorTexts(*l10n));
        // Two values sharing one text would make the set smaller than the list.
        EXPECT_EQ(QSet<QString>(texts.cbegin(), texts.cend()).size(), texts.size()) << language.toStdString();
        for (const QString& text : texts) {
            EXPECT_FALSE(text.trimmed().isEmpty()) << language.toStdString();
            EXPECT_FALSE(text.startsWith(QStringLiteral("gen"))) << "a key instead of a text: " << text.toStdString();
        }
        // The count must come out as a digit in each language, so a translation that lost its
        // placeholder is caught.
        EXPECT_TRUE(GeneratorTexts(*l10n).genGapText(TemplateGap::fewHolds, templateOf(QString(), 5)).contains(u'5'))
            << language.toStdString();
    }
}

TEST(GeneratorTextsTest, TheEnglishTexts)
{
    const auto en = catalogue("en");
    // In the order of allTexts: three failures, five notes, five gaps, then the title.
    const QStringList expected{
        "The template has too few holds.",
        "No route can be built on this template – add holds or increase the arm span.",
        "The route could not be generated.",
        "The route is too short for the zone hold.",
        "For V0 I had to use a medium hold too – no easy ones were within reach.",
        "There are no holds in the feet zone.",
        "The second start foot could not be placed.",
        "No dyno fits this wall, so the route has none.",
        "a name",
        "a wall photo",
        "at least 8 holds (you have 5)",
        "at least 1 hold above the top line",
        "at least 3 holds between the feet and the tops",
        "Template",
    };
    EXPECT_EQ(allTexts(GeneratorTexts(*en)), expected);
}

TEST(GeneratorTextsTest, TheSlovakTexts)
{
    const auto sk = catalogue("sk");
    // Slovak needs three plural forms, and the gaps use each of them: 8 chytov, 1 chyt, 3 chyty.
    const QStringList expected{
        "Šablóna má málo chytov.",
        "Na tejto šablóne sa cesta nedá poskladať – pridaj chyty alebo zväčši rozpätie rúk.",
        "Cestu sa nepodarilo vygenerovať.",
        "Cesta je na zónu príliš krátka.",
        "Na V0 som musel použiť aj stredný chyt – ľahké neboli v dosahu.",
        "V zóne nôh nie sú žiadne chyty.",
        "Druhá štartová noha sa nenašla.",
        "Dyno sa na tejto stene nepodarilo vložiť, cesta je bez neho.",
        "názov",
        "fotka steny",
        "aspoň 8 chytov (máš 5)",
        "aspoň 1 chyt nad čiarou topov",
        "aspoň 3 chyty medzi nohami a topmi",
        "Šablóna",
    };
    EXPECT_EQ(allTexts(GeneratorTexts(*sk)), expected);
}

TEST(GeneratorTextsTest, TheMissingListFollowsTheTemplatesOrder)
{
    const auto en = catalogue("en");
    const GeneratorTexts texts(*en);
    EXPECT_EQ(texts.genMissingList(templateOf(QString(), 5)), "a name, at least 8 holds (you have 5)");
    // This one has a name but no photo, so the list starts with the photo.
    EXPECT_EQ(texts.genMissingList(templateOf(QStringLiteral("Roof"), 2, false)),
              "a wall photo, at least 8 holds (you have 2)");
    // A name of blanks counts as missing. With no holds there is none above the top line either,
    // yet only the hold count is listed: the gaps about where holds lie are not reported while
    // there are too few.
    EXPECT_EQ(texts.genMissingList(templateOf(QStringLiteral("  "), 0, false)),
              "a name, a wall photo, at least 8 holds (you have 0)");
    const auto sk = catalogue("sk");
    EXPECT_EQ(GeneratorTexts(*sk).genMissingList(templateOf(QString(), 5)), "názov, aspoň 8 chytov (máš 5)");
}

TEST(GeneratorTextsTest, TheTitleIsTheNameOrTheDefault)
{
    const auto en = catalogue("en");
    const GeneratorTexts texts(*en);
    EXPECT_EQ(texts.templateTitle(templateOf(QStringLiteral("Left arete"), 10)), "Left arete");
    EXPECT_EQ(texts.templateTitle(templateOf(QString(), 10)), "Template");
    // Blanks and tabs alone are no title, in line with the name gap above.
    EXPECT_EQ(texts.templateTitle(templateOf(QStringLiteral(" \t"), 10)), "Template");
}

TEST(GeneratorTextsTest, NotesMapToTheirTextsInOrder)
{
    const auto en = catalogue("en");
    const GeneratorTexts texts(*en);
    // Asked for in the reverse of their order in allNotes, which shows that the caller's order is
    // kept, not the enum's.
    EXPECT_EQ(texts.genNoteTexts({GenNote::dynoMissing, GenNote::zoneTooShort}),
              (QStringList{"No dyno fits this wall, so the route has none.", "The route is too short for the zone hold."}));
    EXPECT_TRUE(texts.genNoteTexts({}).isEmpty());
}

}  // namespace
}  // namespace vrex
