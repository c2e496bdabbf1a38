/*
 * Pins down how text is matched against the word lists and how matches are hidden. Letters are
 * first mapped to plain Latin ones and repeated letters collapsed, then the result is compared
 * with the lists, and the finder returns the entry that matched. Censoring works on the displayed
 * words and is stricter about what it touches than finding. The display switch changes censoring
 * alone, never finding.
 */
#include "core/moderation/ProfanityFilter.h"
#include "core/moderation/ProfanityLists.h"

#include "tests/support/Printers.h"

#include <gtest/gtest.h>

#include <QSet>

using vrex::ProfanityFilter;
using vrex::ProfanityFilterSetting;

TEST(ProfanityFilter, listsHaveTheirSizesAndNormaliseUniquely)
{
    using namespace vrex::profanity;
    EXPECT_EQ(wordEntries().size(), 134u);
    EXPECT_EQ(containsEntries().size(), 144u);
    EXPECT_EQ(allowEntries().size(), 16u);
    EXPECT_EQ(strongEntries().size(), 8u);
    QSet<QString> words;
    // A set drops duplicates, so reaching 134 again means that no two entries become the same word
    // once mapped. A new entry that differs only by an accent would fail here.
    for (const char16_t* e : wordEntries()) words.insert(ProfanityFilter::mapChars(QString::fromUtf16(e).toLower(), false));
    EXPECT_EQ(words.size(), 134);
    QSet<QString> stems;
    for (const char16_t* e : containsEntries()) {
        // Stems are also collapsed, so two that differ only in a doubled letter count as one and
        // fail the size check below.
        const QString stem = ProfanityFilter::collapse(ProfanityFilter::mapChars(QString::fromUtf16(e).toLower(), false));
        // Stems match inside longer words, so a very short one would hit many harmless words.
        EXPECT_GE(stem.size(), 3) << stem.toStdString();
        stems.insert(stem);
    }
    EXPECT_EQ(stems.size(), 144);
}

TEST(ProfanityFilter, mapsLettersAsWritten)
{
    // The flag chooses how a foreign letter is read. The Cyrillic letter in the third row becomes
    // s by sound when it is false, giving "fusk", and c by shape when it is true, giving "fuck".
    // Stars are kept, as they may stand for a hidden letter.
    const std::tuple<QString, bool, QString> cases[] = {
        {"sh!t", false, "shit"},       {"$hit", false, "shit"},     {"1337", false, ""},
        {"h3ll0", false, "hello"},     {"žltý kôň", false, "zltikon"}, {"хуй", false, "hui"},
        {"fuсk", false, "fusk"},       {"fuсk", true, "fuck"},      {"щастя", false, "sastia"},
        {"wax quay", false, "vahkuai"}, {"i*d", false, "i*d"},      {"€uro|", false, "euroi"},
        {"straße", false, "strase"},   {"їжак", false, "izak"},
    };
    for (const auto& [word, lookAlikes, mapped] : cases) {
        EXPECT_EQ(ProfanityFilter::mapChars(word, lookAlikes), mapped) << word.toStdString();
    }
    EXPECT_EQ(ProfanityFilter::collapse("aabbb**cc"), "ab**c");
}

TEST(ProfanityFilter, findsDisguisedWords)
{
    // The second value is the list entry that matched, in mapped form, not the piece of text:
    // "IDIOOOT!!" gives "idiot". Letters set apart by spaces are joined, and one star can stand
    // for one letter.
    const std::pair<QString, QString> found[] = {
        {"i d i o t", "idiot"},
        {"i d * o t", "idiot"},
        {"sh!t", "shit"},
        {"$hit", "shit"},
        {"sucka", "sucka"},
        {QString::fromUtf8("fu\u0441k you"), "fuck"},  // Cyrillic с
        {"Scunthorpes", "cunt"},
        {"IDIOOOT!!", "idiot"},
        {"(idiot)", "idiot"},
        {"You MORON", "moron"},
        {"ku rva", "kurva"},
        {"f u c k", "fuck"},
        {"idi*t", "idiot"},
        {"svina", "svina"},
        {"dement", "dement"},
        {"s*ina", "svina"},
        {"hijodeputa", "hijodeputa"},
        {"Ты сука", "suka"},
        {"pičus", "picus"},
        {"Kurva drát", "kurv"},
    };
    for (const auto& [text, match] : found) {
        EXPECT_EQ(ProfanityFilter::findProfanity(text), match) << text.toStdString();
        EXPECT_TRUE(ProfanityFilter::hasProfanity(text));
    }
}

TEST(ProfanityFilter, leavesHarmlessTextsAlone)
{
    // "scunthorpe" is harmless here although "Scunthorpes" is found above, so an exception covers
    // the word itself and not its longer forms. "id * * * ot" has too many stars for the one
    // missing letter.
    const QString harmless[] = {
        "", "a", "1337", "suckage", "Shown", "scunthorpe", "shiitake", "Jebel Musa", "celibát", "duchovný",
        "aujourd'hui", "debate", "rebate", "computadora", "huit", "unique", "technique", "fichier", "sekunda",
        "špička", "čipka", "zopár", "mráz", "tvar", "pueblo", "huevo", "huesos", "cocktail", "class", "pass",
        "document", "Niger", "fagot", "pedikúra", "vankúš", "jízda", "smrdí", "película", "cálculo", "sranda",
        "szukać", "ébano", "kundalini", "assassin", "passage", "Dickens", "Práca nôh", "Previs 7A+", "Madlo",
        "Crimpy sloper", "id * * * ot", "**", "i*", "Ahoj, ako sa máš?",
    };
    for (const QString& text : harmless) EXPECT_EQ(ProfanityFilter::findProfanity(text), std::nullopt) << text.toStdString();
}

TEST(ProfanityFilter, censorsWordsKeepingFirstLetterAndPunctuation)
{
    // "i d i o t" and "$hit" are found above but come back unchanged here. Stars keep the length:
    // the 11 letters of "scunthorpes" become one letter and 10 stars. Spaces and tabs stay as
    // typed.
    const std::pair<QString, QString> cases[] = {
        {"(idiot)!", "(i****)!"},
        {"Idiot", "I****"},
        {"a", "a"},
        {"", ""},
        {"i d i o t", "i d i o t"},
        {"Shown up", "Shown up"},
        {"scunthorpes", "s**********"},
        {"nice  route,\tyou moron!", "nice  route,\tyou m****!"},
        {"«Kurva»", "«K****»"},
        {QString::fromUtf8("сука!"), QString::fromUtf8("с***!")},
        {"sh!t", "s***"},
        {"$hit", "$hit"},
    };
    for (const auto& [text, censored] : cases) EXPECT_EQ(ProfanityFilter::censor(text), censored) << text.toStdString();
    // Cached answers stay the same.
    EXPECT_EQ(ProfanityFilter::censor("(idiot)!"), "(i****)!");
    // 900 different texts put pressure on the cache, and text 7 must read the same whether it was
    // kept or is worked out again.
    for (int i = 0; i < 900; ++i) ProfanityFilter::censor(QString("text %1 idiot").arg(i));
    EXPECT_EQ(ProfanityFilter::censor("text 7 idiot"), "text 7 i****");
}

TEST(ProfanityFilter, switchOnlyAffectsDisplay)
{
    EXPECT_EQ(ProfanityFilter::censorWhen(false, "you idiot"), "you idiot");
    EXPECT_EQ(ProfanityFilter::censorWhen(true, "you idiot"), "you i****");
    EXPECT_TRUE(ProfanityFilter::hasProfanity("you idiot"));
    EXPECT_EQ(ProfanityFilter::censorOrNull(true, std::nullopt), std::nullopt);
    EXPECT_EQ(ProfanityFilterSetting::key, "profanity_filter_v1");
    // An absent setting counts as on, the same default as in the provider.
    EXPECT_TRUE(ProfanityFilterSetting::read(std::nullopt));
    EXPECT_FALSE(ProfanityFilterSetting::read(false));
}
