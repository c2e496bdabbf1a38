/*
 * Pins the search scores from the bottom up: folding of text, edit distance, one query word
 * against one target word, a whole query against several fields, and finally filtering a list. The
 * higher levels build on the lower ones, so a change in folding or edit distance can shift the
 * scores and the ranking tested further down. The expected scores are written as base minus
 * penalty, which shows the rule that produced them.
 */
#include "core/grade/GradeFormat.h"
#include "core/utils/FuzzySearch.h"

#include "tests/support/Printers.h"

#include <gtest/gtest.h>

using namespace vrex;

TEST(FuzzySearch, normalizeRemovesAccentsAndLowerCases)
{
    const std::pair<QString, QString> cases[] = {
        {"Práca Nôh", "praca noh"},
        {"Straße", "strasse"},
        {"ÆON", "aon"},
        {"İstanbul ıs", "istanbul is"},
        {"ŘEŽ ĽAD ŤAH", "rez lad tah"},
        {"Ŋ Σ Ж", "ŋ σ ж"},
        {QString::fromUtf8("\U00010400x"), QString::fromUtf8("\U00010428x")},  // a letter outside the BMP
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(normalizeForSearch(in), out) << in.toStdString();
}

TEST(FuzzySearch, editDistanceCountsSwapsAsOne)
{
    // The pair "ca" and "abc" costs 3 because a swapped pair may not be edited again; with an
    // insertion allowed between the swapped letters, ca, ac, abc would cost 2.
    const std::tuple<QString, QString, int> cases[] = {
        {"crimp", "crmip", 1}, {"ab", "ba", 1},     {"", "abc", 3},     {"abc", "", 3},
        {"abcd", "acbd", 1},   {"kitten", "sitting", 3}, {"same", "same", 0}, {"ca", "abc", 3},
    };
    for (const auto& [a, b, d] : cases) EXPECT_EQ(editDistance(a, b), d) << a.toStdString() << "/" << b.toStdString();
}

TEST(FuzzySearch, tokenScores)
{
    // Where several rules match, the best score wins. "ab" against "ac" is one edit apart and
    // still scores 0, so words this short get no tolerance for typing errors.
    const std::tuple<QString, QString, double> cases[] = {
        {"previs", "previs", 1.0},
        {"pre", "previs", 0.95},
        {"evi", "previs", 0.85},
        {"prevsi", "previs", 0.75 - 0.1},  // distance 1 beats the anagram's 0.6
        {"ab", "ac", 0.0},
        {"jug", "crimp", 0.0},
        {"prevs", "previs", 0.75 - 0.1},   // a missing letter
        {"previz", "previsovka", 0.7 - 0.1},  // against the six-letter prefix
        {"abcd", "dcba", 0.6},             // same letters, too far apart for edits
        {"xyzw", "wzyx", 0.6},
        {"aabbc", "abbcc", 0.75 - 0.2},    // distance 2 with the same first letter
        {"bcdefgh", "xcdefgh", 0.75 - 0.1},
    };
    for (const auto& [q, t, score] : cases) {
        EXPECT_DOUBLE_EQ(FuzzyQuery::tokenScore(q, t), score) << q.toStdString() << " in " << t.toStdString();
    }
}

TEST(FuzzySearch, queryScores)
{
    // A query scores the mean of its words, (1.0 + 0.95) / 2 = 0.975 for "crimp jug", but one word
    // without a match brings the whole query to 0. A blank query matches with 1.0, while blank
    // fields match nothing.
    const std::tuple<QString, QStringList, double> cases[] = {
        {"previs", {"Previs 7A"}, 1.0},
        {"pre", {"Previs"}, 0.95},
        {"evi", {"Previs"}, 0.85},
        {"prevsi", {"previs"}, 0.75 - 0.1},
        {"ab", {"ac"}, 0.0},
        {"crimp jug", {"Crimp"}, 0.0},
        {"7a+", {GradeFormat::searchText(QString("7A+"))}, 1.0},
        {"práca", {"Praca nôh"}, 1.0},
        {"crimp jug", {"Crimp", "Jugs"}, (1.0 + 0.95) / 2},
        {"icecream van", {"Ice cream van"}, 0.8},  // only the phrase part matches
        {"   ", {"anything"}, 1.0},
        {"x", {"", "  "}, 0.0},
    };
    for (const auto& [query, fields, score] : cases) {
        EXPECT_DOUBLE_EQ(FuzzyQuery(query).score(fields), score) << query.toStdString();
    }
}

TEST(FuzzySearch, filterRanksAndKeepsOrderOfEqualScores)
{
    struct Route {
        QString name;
        QString grade;
        bool operator==(const Route&) const = default;
    };
    const std::vector<Route> routes{
        {"Previs Left", "6A"}, {"Crimpy", "7A+"}, {"Old Previs", "6B"}, {"Sloper party", "5"}, {"Prevsi", "6C"},
    };
    const auto fields = [](const Route& r) { return QStringList{r.name, GradeFormat::searchText(r.grade)}; };

    const auto byName = fuzzyFilter(routes, "previs", fields);
    ASSERT_EQ(byName.size(), 3u);
    EXPECT_EQ(byName[0].name, "Previs Left");  // 1.0, first of the two
    EXPECT_EQ(byName[1].name, "Old Previs");   // 1.0
    EXPECT_EQ(byName[2].name, "Prevsi");       // 0.65

    // A query of punctuation alone leaves no words, so the whole list comes back in its own order.
    EXPECT_EQ(fuzzyFilter(routes, " - ", fields), routes);
    EXPECT_TRUE(fuzzyFilter(routes, "zzzz", fields).empty());
    // "V7" finds the route graded 7A+ because the grade's search text also holds its V-scale form.
    EXPECT_EQ(fuzzyFilter(routes, "V7", fields).front().name, "Crimpy");
}
