/*
 * Table-driven checks of two pure functions and one pattern: cleaning a typed entrant name,
 * hashing a password, and the expression for characters the name field lets through. The cleaning
 * cases treat a name as either refused (no value) or returned with its spacing normalised, and the
 * length limit is measured on that normalised text in UTF-16 units. Cleaning and the field pattern
 * are checked apart, because they disagree on purpose: a tab or no-break space is refused by the
 * pattern yet turned into a plain space by cleaning. The hashing cases fix which differences in
 * typing change the digest and which do not.
 */
#include "features/competitions/domain/EntrantName.h"
#include "features/competitions/domain/PasswordHash.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

// U+10400, a capital letter outside the basic plane: one letter, two UTF-16 code units.
const QString kWideLetter = QString::fromUtf16(u"\U00010400");

QString repeated(const QString& text, int times)
{
    return text.repeated(times);
}

TEST(EntrantNameTest, CleanedNames)
{
    struct Case {
        const char* what;
        QString typed;
        // No value means the name is refused as a whole; cleaning is not expected to drop the
        // offending part and keep the rest.
        std::optional<QString> cleaned;
    };
    // The initials rows show the rule for short words: the first and the last word need at least
    // two letters, while a middle word may be one letter and a dot. So "Jana M. Novak" passes and
    // "Jana N." does not.
    const Case cases[] = {
        {"spaces collapse, case stays", "  jana   NOVÁKOVÁ  ", "jana NOVÁKOVÁ"},
        {"a tab counts as a space", "Jana\tNovak", "Jana Novak"},
        {"a line break counts as a space", "Jana\r\n Novak", "Jana Novak"},
        {"no-break and ideographic spaces", QString::fromUtf16(u"Jana\u00A0Novak\u3000Kov\u00E1\u010D"),
         "Jana Novak Kováč"},
        {"a next-line control at the end is trimmed", QString::fromUtf16(u"Jana Novak \u0085"), "Jana Novak"},
        {"a single word", "Jana", std::nullopt},
        {"blank", " \t ", std::nullopt},
        {"a first initial", "J. Novak", std::nullopt},
        {"a last initial", "Jana N.", std::nullopt},
        {"a middle initial", "Jana M. Novak", "Jana M. Novak"},
        {"a roman numeral last", "Karol Novák II", "Karol Novák II"},
        {"apostrophes and hyphens inside", QString::fromUtf16(u"Sin\u00E9ad O'Connor-D\u2019Arc"),
         QString::fromUtf16(u"Sin\u00E9ad O'Connor-D\u2019Arc")},
        {"a digit in the last word", "Jana Nov4k", std::nullopt},
        {"a digit in the first word", "Jana2 Novak", std::nullopt},
        {"a word starting with an apostrophe", "Jana 'Novak", std::nullopt},
        {"a word starting with a dot", "Jana .Novak", std::nullopt},
        {"a word starting with a hyphen", "Jana -Novak", std::nullopt},
        {"an underscore", "Jana No_vak", std::nullopt},
        {"decomposed accents inside words", QString::fromUtf16(u"Jose\u0301 Garci\u0301a"),
         QString::fromUtf16(u"Jose\u0301 Garci\u0301a")},
        {"a combining accent first", QString::fromUtf16(u"\u0301Jose Garcia"), std::nullopt},
        {"an emoji word", QString::fromUtf16(u"Jana \U0001F600"), std::nullopt},
        {"an emoji inside a word", QString::fromUtf16(u"Jana Nov\U0001F600ak"), std::nullopt},
        {"letters outside the basic plane", kWideLetter + kWideLetter + " Novak", kWideLetter + kWideLetter + " Novak"},
        {"one such letter is one letter", kWideLetter + " Novak", std::nullopt},
    };
    // The row's text goes into the failure message, because a failure in any row reports this same
    // source line.
    for (const Case& c : cases) EXPECT_EQ(cleanEntrantName(c.typed), c.cleaned) << c.what;
}

TEST(EntrantNameTest, TheLimitIsSixtyUtf16UnitsAfterCollapsing)
{
    // 30 letters, one space and 29 letters make exactly 60 units, the longest name accepted.
    const QString sixty = repeated("a", 30) + " " + repeated("b", 29);
    ASSERT_EQ(sixty.size(), 60);
    EXPECT_EQ(cleanEntrantName(sixty), sixty);
    // The typed text is 3 + 30 + 5 + 29 + 2 = 69 units long but collapses to 60, so measuring
    // before collapsing would wrongly refuse it.
    EXPECT_EQ(cleanEntrantName("   " + repeated("a", 30) + "     " + repeated("b", 29) + "  "), sixty);
    EXPECT_FALSE(cleanEntrantName(sixty + "b"));

    // 15 wide letters are 30 code units: with the space and 29 more units the name is at the limit.
    const QString wide = repeated(kWideLetter, 15) + " " + repeated(kWideLetter, 14) + "a";
    ASSERT_EQ(wide.size(), 60);
    EXPECT_EQ(cleanEntrantName(wide), wide);
    // 30 + 1 + 30 = 61 units, one over the limit, although the name has just 31 characters. A
    // limit counted in characters would let it through.
    EXPECT_FALSE(cleanEntrantName(repeated(kWideLetter, 15) + " " + repeated(kWideLetter, 15)));
}

TEST(EntrantNameTest, CharactersTheFieldLetsThrough)
{
    for (const char16_t* allowed : {u"a", u"Z", u"\u00E9", u"\u0436", u"\u0301", u"'", u"\u2019", u".", u"-", u" "}) {
        EXPECT_TRUE(entrantNameAllowed().match(QString::fromUtf16(allowed)).hasMatch())
            << QString::fromUtf16(allowed).toStdString();
    }
    // The wide emoji is refused by its character class, not for taking two code units: the wide
    // letter below takes two as well and passes.
    for (const char16_t* refused : {u"1", u"_", u"\t", u"@", u"\U0001F600", u",", u"\u00A0"}) {
        EXPECT_FALSE(entrantNameAllowed().match(QString::fromUtf16(refused)).hasMatch())
            << QString::fromUtf16(refused).toStdString();
    }
    EXPECT_TRUE(entrantNameAllowed().match(kWideLetter).hasMatch());
}

TEST(PasswordHashTest, DigestsOfKnownTexts)
{
    // Expected digests computed apart from this code (hashlib.sha256 of the UTF-8 bytes).
    struct Case {
        QString password;
        const char* digest;
    };
    // The first three rows share one digest, so surrounding whitespace, including the byte order
    // mark, no-break and ideographic spaces, is trimmed before hashing. A space inside the text or
    // a different letter case gives another digest.
    const Case cases[] = {
        {"Boulder2026", "303de14c948e9db0435c9ced87cadab8bd89ca30277652abfc749cea5e3f3a9d"},
        {"  Boulder2026\t\n", "303de14c948e9db0435c9ced87cadab8bd89ca30277652abfc749cea5e3f3a9d"},
        {QString::fromUtf16(u"\uFEFFBoulder2026\u00A0\u3000"), "303de14c948e9db0435c9ced87cadab8bd89ca30277652abfc749cea5e3f3a9d"},
        {"Boulder 2026", "f7f4b19c4376e28272afa70b2f4463a7c4abb3066d8ee9997d764b418108cc13"},
        {"boulder2026", "763a4d3eb95ef8459f989674d18f7efd124436eb23ae7461479c0a71b3785a65"},
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {QString::fromUtf16(u" \u017Dabka \u013Ead "), "888d099ab6c1757f4efcbfd243d6b452cd68b8e8a7b502b2afb00b9d3c9820ac"},
        {QString::fromUtf16(u"pass \U0001F600"), "8969bf9d1d7f31b5abf223262bd28eb3ea07b2e6d3a6adb3190ea7cd93bfa9d1"},
    };
    // The comparison is exact, so the hash must come back as lower-case hexadecimal text.
    for (const Case& c : cases) EXPECT_EQ(hashPassword(c.password), QString::fromLatin1(c.digest));
}

}  // namespace
}  // namespace vrex
