// The presets' texts in the eight languages: every preset named everywhere, the protocols' names
// kept in English, the Slovak own texts, the language of a locale, the fallbacks.
#include "features/training/domain/copy/PresetLocalizedCopy.h"

#include <gtest/gtest.h>

#include <set>

namespace vrex::testing {
namespace {

QString text(const std::optional<PresetLocalizedCopy>& copy, QString PresetLocalizedCopy::*field)
{
    return copy ? (*copy).*field : QStringLiteral("<none>");
}

TEST(PresetCopyTexts, EveryPresetHasItsTextsInEveryLanguage)
{
    // The sizes are fixed because the loops below walk these same lists: a list that came back
    // empty would otherwise pass with nothing checked. A new preset changes this 10 and the one
    // after the inner loop.
    ASSERT_EQ(PresetCopyTexts::presetIds().size(), 10u);
    ASSERT_EQ(PresetCopyTexts::languages().size(), 8u);
    for (const QString& language : PresetCopyTexts::languages()) {
        std::set<QString> names;
        for (const QString& id : PresetCopyTexts::presetIds()) {
            const std::optional<PresetLocalizedCopy> copy = PresetCopyTexts::of(id, language);
            // Stops the whole test on a missing entry, since the lines below dereference the copy.
            ASSERT_TRUE(copy) << language.toStdString() << " " << id.toStdString();
            for (QString PresetLocalizedCopy::*field :
                 {&PresetLocalizedCopy::name, &PresetLocalizedCopy::shortName, &PresetLocalizedCopy::summary,
                  &PresetLocalizedCopy::howTo, &PresetLocalizedCopy::workCue, &PresetLocalizedCopy::restCue}) {
                // Trimmed first, so a field holding nothing but spaces counts as empty.
                EXPECT_FALSE(((*copy).*field).trimmed().isEmpty()) << language.toStdString() << " " << id.toStdString();
            }
            // Only the custom plan has no "why", only the warm-up no set-break cue.
            EXPECT_EQ(copy->why.isEmpty(), id == u"custom") << language.toStdString() << " " << id.toStdString();
            // Comparing two booleans checks both directions: the warm-up must lack this cue and
            // the other presets must have it.
            EXPECT_EQ(copy->cycleRestCue.isEmpty(), id == u"warmup") << language.toStdString() << " " << id.toStdString();
            names.insert(copy->name);
        }
        // The set drops duplicates, so ten names left over means that no two presets share a name
        // within one language.
        EXPECT_EQ(names.size(), 10u) << language.toStdString();
    }
}

TEST(PresetCopyTexts, TablesAreTranslationsNotCopies)
{
    for (const QString& language : PresetCopyTexts::languages()) {
        // English is the reference, so comparing it with itself would fail on every text.
        if (language == u"en") continue;
        for (const QString& id : PresetCopyTexts::presetIds()) {
            const auto copy = PresetCopyTexts::of(id, language);
            const auto english = PresetCopyTexts::of(id, u"en");
            EXPECT_NE(text(copy, &PresetLocalizedCopy::summary), text(english, &PresetLocalizedCopy::summary))
                << language.toStdString() << " " << id.toStdString();
            EXPECT_NE(text(copy, &PresetLocalizedCopy::howTo), text(english, &PresetLocalizedCopy::howTo))
                << language.toStdString() << " " << id.toStdString();
        }
    }
}

TEST(PresetCopyTexts, NamesAndCuesAsTheAppShowsThem)
{
    struct Case {
        const char16_t* id;
        const char16_t* language;
        const char16_t* name;
    };
    const Case cases[] = {
        {u"warmup", u"en", u"Warm-up"},
        {u"hang-max", u"en", u"Max Hangs (Finger strength)"},
        {u"hang-max", u"sk", u"Max Hangs (Sila prstov)"},
        {u"warmup", u"uk", u"Розминка (Warm-up)"},
        {u"warmup", u"ru", u"Разминка (Warm-up)"},
        {u"hang-repeaters", u"cs", u"Repeaters 7/3 (Vytrvalost prstů)"},
        {u"pull-emom", u"fr", u"EMOM Pull-ups (Capacité / endurance)"},
        {u"density-hangs", u"es", u"Density Hangs (Salud de tendones)"},
        {u"frenchies", u"pl", u"Frenchies"},
        {u"custom", u"sk", u"Vlastný plán"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(PresetCopyTexts::of(QStringView(c.id), QStringView(c.language)), &PresetLocalizedCopy::name),
                  QString::fromUtf16(c.name));
    }
    const auto slovak = PresetCopyTexts::of(u"hang-repeaters", u"sk");
    EXPECT_EQ(text(slovak, &PresetLocalizedCopy::workCue), QStringLiteral("Drž techniku aj keď páli."));
    EXPECT_EQ(text(slovak, &PresetLocalizedCopy::cycleRestCue), QStringLiteral("Vydýchaj pumpu, ale nevychlaď sa."));
    // The protocols keep their English names in every language.
    for (const QString& language : PresetCopyTexts::languages()) {
        // The opening bracket is part of the expected prefix, so a name reduced to the bare
        // protocol name fails as well.
        EXPECT_TRUE(text(PresetCopyTexts::of(u"micro-repeaters", language), &PresetLocalizedCopy::name)
                        .startsWith(QStringLiteral("Micro-Repeaters 5/5 (")))
            << language.toStdString();
        EXPECT_TRUE(text(PresetCopyTexts::of(u"pull-strength", language), &PresetLocalizedCopy::name)
                        .startsWith(QStringLiteral("Weighted Pull-ups (")))
            << language.toStdString();
    }
}

TEST(PresetCopyTexts, TheLanguageOfALocale)
{
    struct Case {
        const char16_t* locale;
        const char16_t* language;
    };
    // The rows cover a region after either separator, capitals, the old code iw that becomes he,
    // and an encoding suffix: "uk_UA.UTF-8" gives "uk". An empty locale stays empty.
    for (const Case c : {Case{u"sk", u"sk"}, Case{u"sk_SK", u"sk"}, Case{u"EN-gb", u"en"}, Case{u"iw_IL", u"he"},
                         Case{u"uk_UA.UTF-8", u"uk"}, Case{u"", u""}}) {
        EXPECT_EQ(PresetCopyTexts::languageOf(QStringView(c.locale)), QString::fromUtf16(c.language));
    }
}

TEST(PresetCopyTexts, OtherLanguagesGetThePresetsOwnTextsAndUnknownPresetsNone)
{
    // There is no table for he, so both he and its old form iw end at the Slovak texts, as does an
    // empty language.
    for (const char16_t* language : {u"de", u"he", u"", u"iw"}) {
        EXPECT_EQ(PresetCopyTexts::of(u"hang-max", QStringView(language)), PresetCopyTexts::of(u"hang-max", u"sk"));
    }
    // A full locale may be passed straight to the lookup; the region is ignored.
    EXPECT_EQ(PresetCopyTexts::of(u"hang-max", u"fr_CA"), PresetCopyTexts::of(u"hang-max", u"fr"));
    // The fallback covers languages, not presets: an unknown id gives an empty optional even where
    // the language exists.
    EXPECT_FALSE(PresetCopyTexts::of(u"no-such-preset", u"en"));
    EXPECT_FALSE(PresetCopyTexts::of(u"", u"sk"));
    EXPECT_FALSE(PresetCopyTexts::of(u"Hang-Max", u"en"));  // ids are exact
}

}  // namespace
}  // namespace vrex::testing
