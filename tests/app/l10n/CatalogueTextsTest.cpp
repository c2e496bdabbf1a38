/*
 * Checks sample messages of the English and Slovak catalogues against their exact wording. Most
 * samples sit in a table of function pointers that one test runs through for both languages; the
 * others cover long texts by fragments or by counting line breaks, messages that share a text, and
 * the constant storage of messages without arguments. The catalogues are looked up directly,
 * without VREX_REQUIRE_CATALOGUE, so these tests do not skip when a language is left out of the
 * build.
 */
#include "CatalogueFixture.h"

#include "tests/support/Printers.h"

#include <gtest/gtest.h>

namespace vrex::l10n {
namespace {

struct TextCase {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything. Sample
    // arguments have to be written inside the lambda.
    QString (*message)(const AppLocalizations&);
    const char16_t* english;
    const char16_t* slovak;
};

// The samples are chosen for texts that are easy to get wrong: words that stay the same in both
// languages, Back and Undo that share one Slovak word, line breaks, typographic quotes, an empty
// name that must leave its quotes in place, and a percent sign directly after a number.
const TextCase kTexts[] = {
    {"timeAgoNow", [](const AppLocalizations& l) { return l.timeAgoNow(); }, u"just now", u"práve teraz"},
    {"safety_section", [](const AppLocalizations& l) { return l.safety_section(); }, u"Spotter", u"Spotter"},
    {"routeScaleV", [](const AppLocalizations& l) { return l.routeScaleV(); }, u"V-scale", u"V-scale"},
    {"comp_dl_pdf", [](const AppLocalizations& l) { return l.comp_dl_pdf(); }, u"PDF", u"PDF"},
    {"delete", [](const AppLocalizations& l) { return l.delete_(); }, u"Delete", u"Vymazať"},
    {"commonBack", [](const AppLocalizations& l) { return l.commonBack(); }, u"Back", u"Späť"},
    {"tedUndoHolds", [](const AppLocalizations& l) { return l.tedUndoHolds(); }, u"Undo", u"Späť"},
    {"commonCopyShort", [](const AppLocalizations& l) { return l.commonCopyShort(); }, u"Copy", u"Kopírovať"},
    {"meetupToday", [](const AppLocalizations& l) { return l.meetupToday(); }, u"Today", u"Dnes"},
    {"compTimerMinutes", [](const AppLocalizations& l) { return l.compTimerMinutes(); }, u"Minutes", u"Minúty"},
    {"optDensityMore", [](const AppLocalizations& l) { return l.optDensityMore(); }, u"More", u"Viac"},
    {"navSpraywall", [](const AppLocalizations& l) { return l.navSpraywall(); }, u"Walls", u"Spraywall"},
    {"routeLimitReached", [](const AppLocalizations& l) { return l.routeLimitReached(); },
     u"Daily limit of 30 routes reached.\nTry again tomorrow.", u"Dosiahol si denný limit 30 ciest.\nSkús to znova zajtra."},
    {"compDefaultCopyName", [](const AppLocalizations& l) { return l.compDefaultCopyName(); }, u"Competition v2",
     u"Súťaž v2"},
    {"profileHideFromList", [](const AppLocalizations& l) { return l.profileHideFromList(QString()); },
     u"Hide “” from the list?", u"Skryť „“ zo zoznamu?"},
    {"woDeleteBody1", [](const AppLocalizations& l) { return l.woDeleteBody1(QStringLiteral("K2")); },
     u"The wall “K2” and ALL its routes will be deleted for good.", u"Stena „K2“ a VŠETKY jej cesty sa natrvalo vymažú."},
    {"expFormula", [](const AppLocalizations& l) { return l.expFormula(); },
     u"points = (T × 1 000 000) + (Z × 10 000) - (A→T × 100) - A→Z",
     u"body = (T × 1 000 000) + (Z × 10 000) - (A→T × 100) - A→Z"},
    {"updUpToDateBody", [](const AppLocalizations& l) { return l.updUpToDateBody(QStringLiteral("1.12.33")); },
     u"Vrex 1.12.33 is the latest version.", u"Vrex 1.12.33 je najnovšia verzia."},
    {"updDownloading", [](const AppLocalizations& l) { return l.updDownloading(100); }, u"Downloading… 100%",
     u"Sťahuje sa… 100%"},
    {"compShowPaperCardHint", [](const AppLocalizations& l) { return l.compShowPaperCardHint(); },
     u"On: after “I'm done” (and with the “Before handing in” button) it shows the numbers to copy onto the paper card",
     u"Zapnuté: po „Mám hotovo“ (a tlačidlom „Pred odovzdaním“) ukáže čísla na prepísanie do papierovej karty"},
    {"tedNeedMapPlace", [](const AppLocalizations& l) { return l.tedNeedMapPlace(); },
     u"The place on the wall map is still missing (step Name and place).",
     u"Ešte chýba miesto na mape steny (krok Názov a miesto)."},
    {"notifSent",
     [](const AppLocalizations& l) {
         // One message is the argument of another. With 1 attempt the inner text takes its
         // singular form, and the outer sentence must take it in unchanged.
         return l.notifSent(QStringLiteral("Eva"), QStringLiteral("Rampa"), l.notifAfterAttempts(1));
     },
     u"Your route Rampa has a new send: Eva, after 1 failed attempt.",
     u"Tvoja cesta Rampa má nový prelez: Eva, po 1 neúspešnom pokuse."},
    {"pollVotesSummary", [](const AppLocalizations& l) { return l.pollVotesSummary(1); },
     u"Vote recorded · 1 vote total", u"Hlas započítaný · Celkovo 1 hlas"},
};

TEST(CatalogueTexts, englishAndSlovakAsWritten)
{
    const auto en = lookupAppLocalizations(Locale(u"en"));
    const auto sk = lookupAppLocalizations(Locale(u"sk"));
    // Both languages are checked with the same call, and the row's name is printed on failure
    // because the texts alone may not tell which message is wrong.
    for (const auto& c : kTexts) {
        EXPECT_EQ(c.message(*en), QString::fromUtf16(c.english)) << c.what;
        EXPECT_EQ(c.message(*sk), QString::fromUtf16(c.slovak)) << c.what;
    }
    // These texts are long, so a fragment stands for the whole. The fragments contain typographic
    // quotes, which a careless edit could turn into plain ones.
    EXPECT_TRUE(en->gradeScalesInfo().contains(u"John “Vermin” Sherman’s 1991 guidebook"));
    EXPECT_TRUE(sk->gradeScalesInfo().contains(u"Johna „Vermina“ Shermana z roku 1991"));
    EXPECT_EQ(en->profileClimbSiteHint(), u"e.g. 8a.nu or thecrag.com");
    EXPECT_EQ(sk->profileClimbSiteHint(), u"napr. 8a.nu alebo thecrag.com");
}

TEST(CatalogueTexts, messagesThatShareAnothersTextInEveryLanguage)
{
    // Compares the messages with each other instead of with fixed words, so both may be reworded
    // together but must not drift apart.
    for (const char16_t* code : {u"en", u"sk"}) {
        const auto l = lookupAppLocalizations(Locale(code));
        EXPECT_EQ(l->tedCropPhoto(), l->photoCropAction());
        EXPECT_EQ(l->expColCategory(), l->compCategoryTitle());
        EXPECT_EQ(l->expColZoneHeader(), l->compStatZone());
        EXPECT_EQ(l->expPdfColRoute(), l->routeFallbackName());
    }
    const auto sk = lookupAppLocalizations(Locale(u"sk"));
    // Fixes the actual wording of one of the pairs. The comparisons above would also pass if both
    // messages were empty.
    EXPECT_EQ(sk->tedCropPhoto(), u"Orezať fotku");
    EXPECT_EQ(sk->unsavedSave(), u"Uložiť zmeny");
}

TEST(CatalogueTexts, paragraphsAndLineBreaksSurvive)
{
    for (const char16_t* code : {u"en", u"sk"}) {
        const auto l = lookupAppLocalizations(Locale(code));
        // Two blank lines separate three paragraphs. Counting the breaks finds a lost or doubled
        // one without repeating the whole text here.
        EXPECT_EQ(l->compResetBody().count(u"\n\n"), 2) << QString::fromUtf16(code).toStdString();
        // Six line breaks make seven lines, and a blank line would count as two breaks.
        EXPECT_EQ(l->compStatusInfo().count(u'\n'), 6);
        EXPECT_EQ(l->compRankingInfo().count(u"\n\n"), 2);
        // The address must be filled in and still be followed by a blank line.
        EXPECT_TRUE(l->compAccessMailBody(QStringLiteral("a@b.c")).contains(u"a@b.c\n\n"));
    }
}

TEST(CatalogueTexts, plainMessagesAreConstantsAndCatalogueValuesAgree)
{
    const auto first = lookupAppLocalizations(Locale(u"sk"));
    // The same language with a country added must lead to the same Slovak texts.
    const auto second = lookupAppLocalizations(Locale(u"sk", u"SK"));
    // The same constant characters every read: nothing is built or copied.
    EXPECT_EQ(first->loginTitle().constData(), first->loginTitle().constData());
    // Compares addresses, not characters. Two lookups give the same address just when both read
    // the same stored text, so a catalogue that built its own copy would fail.
    EXPECT_EQ(first->loginTitle().constData(), second->loginTitle().constData());
    EXPECT_EQ(first->loginTitle(), u"Vitaj vo Vrexe");
    // A message with an argument is put together on each call, so here the texts are compared and
    // not their addresses.
    EXPECT_EQ(first->timeAgoHours(3), second->timeAgoHours(3));
    // The number comes first among the arguments but last in the Slovak sentence, so this also
    // checks that each value lands in its own place.
    EXPECT_EQ(first->homeSendTries(2, QStringLiteral("Eva"), QStringLiteral("Rampa")),
              u"Eva preliezol cestu Rampa na 2 pokusy");
    EXPECT_EQ(first->homeSendFlash(QStringLiteral("Eva"), QStringLiteral("Rampa")),
              u"Eva preliezol cestu Rampa na flash!");
}

}  // namespace
}  // namespace vrex::l10n
