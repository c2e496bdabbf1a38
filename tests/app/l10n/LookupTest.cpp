/*
 * Checks how a locale is turned into a catalogue of texts: the direct lookup, the delegate in
 * front of it, and the Locale type that both take. One suite runs once per language code and shows
 * that country and script do not change the class that comes back. The other tests cover named
 * classes, tag parsing and the two ways a lookup can end without a catalogue: a language that is
 * not supported, and one that is supported but was left out of the build.
 */
#include "CatalogueFixture.h"

#include "app/l10n/AppLocalizationsLanguages.h"
#include "app/l10n/Locale.h"
#include "tests/support/Printers.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace vrex::l10n {
namespace {

const char* const kAllLanguages[] = {"cs", "en", "es", "fr", "pl", "ru", "sk", "uk"};

// The message is spelled out in full here, so a change of its wording in the library fails the
// comparison.
QString unsupportedText(const QString& localeText)
{
    return QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"") + localeText
           + QStringLiteral("\". This is likely an issue with the localizations generation tool. Please report this "
                            "problem with a reproducible sample and the configuration of the catalogue's generation "
                            "that was used.");
}

// Turns the outcome of a lookup into one comparable string. An exception of an unrelated type is
// not caught here and fails the calling test; a lookup that succeeds gives a text that equals no
// expected message.
QString lookupError(const Locale& locale)
{
    try {
        lookupAppLocalizations(locale);
    } catch (const UnsupportedLocaleError& error) {
        return error.text();
    }
    return QStringLiteral("(no error)");
}

class EachLanguage : public ::testing::TestWithParam<const char*> {};

TEST_P(EachLanguage, givesItsOwnClassWhateverTheCountryAndScript)
{
    const QString code = QString::fromLatin1(GetParam());
    VREX_REQUIRE_CATALOGUE(plain, code);
    EXPECT_EQ(plain->localeName(), code);
    // Two arguments are language and country, three are language, script and country; the last
    // case leaves the country empty.
    for (const Locale& locale : {Locale(code, u"US"), Locale(code, u"Latn", u"GB"), Locale(code, u"Cyrl", u"")}) {
        const auto catalogue = lookupAppLocalizations(locale);
        EXPECT_EQ(catalogue->localeName(), code) << locale.toString().toStdString();
        // typeid of the dereferenced pointers compares the dynamic classes, so reporting the right
        // name is not enough to pass.
        EXPECT_EQ(typeid(*catalogue), typeid(*plain)) << locale.toString().toStdString();
    }
    EXPECT_TRUE(AppLocalizationsDelegate().isSupported(Locale(code, u"ZZ")));
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, EachLanguage, ::testing::ValuesIn(kAllLanguages));

TEST(Lookup, eachCodeHasItsNamedClass)
{
    // Only the classes of the built languages exist; Slovak and English always do.
    const auto sk = lookupAppLocalizations(Locale(u"sk", u"SK"));
    const auto en = lookupAppLocalizations(Locale(u"en", u"US"));
    EXPECT_NE(dynamic_cast<const AppLocalizationsSk*>(sk.get()), nullptr);
    EXPECT_NE(dynamic_cast<const AppLocalizationsEn*>(en.get()), nullptr);
}

TEST(Lookup, unsupportedLanguageThrowsTheToolkitText)
{
    const struct {
        Locale locale;
        QString text;
    } cases[] = {
        {Locale(u"de"), QStringLiteral("de")},
        {Locale(u"de", u"DE"), QStringLiteral("de_DE")},
        {Locale(u"zh", u"Hant", u"TW"), QStringLiteral("zh_Hant_TW")},
        // Codes are compared as given: an upper-case code is not English.
        {Locale(u"EN"), QStringLiteral("EN")},
        // A deprecated subtag is named by its current one.
        {Locale(u"iw", u"IL"), QStringLiteral("he_IL")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lookupError(c.locale), unsupportedText(c.text));
        EXPECT_FALSE(AppLocalizationsDelegate().isSupported(c.locale)) << c.text.toStdString();
        EXPECT_THROW(AppLocalizationsDelegate().load(c.locale), UnsupportedLocaleError);
    }
}

TEST(Lookup, languagesLeftOutOfTheBuildSayWhy)
{
    int leftOut = 0;
    for (const QString& code : supportedLanguageCodes()) {
        if (builtCatalogueLanguages().contains(code)) continue;
        ++leftOut;
        try {
            lookupAppLocalizations(Locale(code));
            ADD_FAILURE() << code.toStdString() << " gave a catalogue";
        } catch (const CatalogueNotBuiltError& error) {
            // indexOf gives -1 when the text is absent, so the message has to name the build
            // setting.
            EXPECT_NE(QString::fromUtf8(error.what()).indexOf(u"VREX_L10N_LANGUAGES"), -1);
        }
    }
    // With nothing left out the loop has checked nothing, so the test reports itself skipped
    // instead of passed.
    if (leftOut == 0) GTEST_SKIP() << "every language is built";
}

TEST(Delegate, loadsAtOnceAndNeverReloads)
{
    const AppLocalizationsDelegate delegate;
    const auto loaded = delegate.load(Locale(u"sk", u"SK"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->localeName(), u"sk");
    EXPECT_FALSE(delegate.shouldReload(AppLocalizationsDelegate()));
}

TEST(LocaleType, readsTagsAndQLocales)
{
    EXPECT_EQ(Locale::fromTag(u"en").toString(), u"en");
    EXPECT_EQ(Locale::fromTag(u"en-US").toString(), u"en_US");
    EXPECT_EQ(Locale::fromTag(u"zh_Hant_TW").scriptCode(), u"Hant");
    EXPECT_EQ(Locale::fromTag(u"mo_MD").languageCode(), u"ro");
    EXPECT_EQ(Locale::fromQLocale(QLocale(QLocale::Slovak, QLocale::Slovakia)).toString(), u"sk_SK");
    // Only the language is compared, because QLocale fills in a territory of its own when it is
    // given just a language.
    EXPECT_EQ(Locale::fromQLocale(QLocale(QLocale::Ukrainian)).languageCode(), u"uk");
    EXPECT_EQ(lookupAppLocalizations(Locale::fromQLocale(QLocale(QLocale::English, QLocale::Canada)))->localeName(),
              u"en");
}

}  // namespace
}  // namespace vrex::l10n
