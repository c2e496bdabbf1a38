/*
 * Checks how arguments get into message texts, from the bottom up. Numbers first become digits,
 * then fill puts the argument texts in place of the numbered placeholders, and last the English
 * catalogue shows both at work in whole sentences.
 */
#include "CatalogueFixture.h"

#include "app/l10n/LanguageTable.h"
#include "app/l10n/TextOrNumber.h"
#include "tests/support/Printers.h"

#include <gtest/gtest.h>

#include <limits>

namespace vrex::l10n {
namespace {

TEST(ArgumentInsertion, intsArePlainDecimalDigits)
{
    // The two limits matter because the magnitude of the smallest qint64 is one more than the
    // largest qint64, so negating it before printing would overflow.
    const struct {
        qint64 number;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {-3, "-3"},
        {1234567, "1234567"},
        {-1000000, "-1000000"},
        {std::numeric_limits<qint64>::max(), "9223372036854775807"},
        {std::numeric_limits<qint64>::min(), "-9223372036854775808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(detail::numberText(c.number), QLatin1StringView(c.text));
        EXPECT_EQ(TextOrNumber(c.number).toString(), QLatin1StringView(c.text));
    }
    // No locale's grouping or digits, even when the default locale has them.
    const QLocale previous;
    // The default locale is shared by the whole process, so it is put back below. The check in
    // between is an EXPECT, which does not return early and leave Arabic set for later tests.
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    EXPECT_EQ(detail::numberText(1234567), u"1234567");
    QLocale::setDefault(previous);
}

TEST(ArgumentInsertion, textsAreInsertedUnchangedInOnePass)
{
    // The number in the braces is the argument's index, not its place in the text: {1} takes Eva
    // although it comes first.
    EXPECT_EQ(detail::fill(u"{1} sent {2} in {0} tries", {QStringLiteral("3"), QStringLiteral("Eva"), QStringLiteral("Rampa")}),
              u"Eva sent Rampa in 3 tries");
    // A text that looks like a placeholder is not filled again; blanks and case stay.
    EXPECT_EQ(detail::fill(u"„{0}“ and {1}", {QStringLiteral(" {1} "), QStringLiteral("ÁNO")}), u"„ {1} “ and ÁNO");
    EXPECT_EQ(detail::fill(u"{0} … {0}", {QStringLiteral("3")}), u"3 … 3");
    // A null QString is inserted as an empty text, and the comparison treats null and empty as
    // equal.
    EXPECT_EQ(detail::fill(u"{0}", {QString()}), u"");
    EXPECT_EQ(detail::fill(u"no arguments", {}), u"no arguments");
    EXPECT_EQ(TextOrNumber(QStringLiteral("  Jožo  ")).toString(), u"  Jožo  ");
}

TEST(ArgumentInsertion, throughTheEnglishCatalogue)
{
    const auto en = lookupAppLocalizations(Locale(u"en"));
    EXPECT_EQ(en->timeLeftDaysHours(-3, 1234567), u"-3 d 1234567 h");
    EXPECT_EQ(en->commonFailed(QStringLiteral("  disk full ")), u"Failed:   disk full ");
    EXPECT_EQ(en->updOfferBody(QStringLiteral("1.13.0"), QStringLiteral("1.12.33"), QStringLiteral("12")),
              u"Version 1.13.0 is ready (you have 1.12.33). Download size is about 12 MB.");
    // The version is a number here and a text above; the parameter takes either, and 113 appears
    // as plain digits.
    EXPECT_EQ(en->updOfferBody(113, QStringLiteral("1.12.33"), QStringLiteral("0")),
              u"Version 113 is ready (you have 1.12.33). Download size is about 0 MB.");
    EXPECT_EQ(en->authorsMore(3), u"and 3 more");
    EXPECT_EQ(en->authAccountExistsBody(QString(), QStringLiteral("Apple")),
              u" already has a Vrex account that signs in with Apple. Continue with Apple — the new sign-in method "
              u"will be linked automatically so you keep a single account.");
    EXPECT_EQ(en->compZoneReachedHint(3), u"Counts as failed attempt no. 3, and the zone is recorded on attempt 3.");
    EXPECT_EQ(en->updErrDownloadStatus(404), u"The download failed (404).");
    EXPECT_EQ(en->usersNoResult(QStringLiteral(" boulder ")), u"No results for “ boulder ”");
    // An argument that no language shows is still taken.
    EXPECT_EQ(en->tedMaxHolds(12), u"A template can have at most 800 holds.");
}

}  // namespace
}  // namespace vrex::l10n
