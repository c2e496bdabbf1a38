#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <numeric>
#include <vector>

namespace vrex {

// Lower case without accents: "Práca Nôh" → "praca noh", "Straße" → "strasse".
QString normalizeForSearch(const QString& text);

// Optimal string alignment distance over UTF-16 code units: insertions, deletions, substitutions
// and swaps of two neighbouring characters each cost 1.
int editDistance(QStringView a, QStringView b);

// The pieces of a text between runs of characters that are neither letters nor digits.
QStringList searchTokens(const QString& text);

// The fields of an item normalised once, for scoring against many queries: the tokens of all fields
// in order, and each field's letters and digits run together.
class FuzzyFields {
public:
    FuzzyFields() = default;
    explicit FuzzyFields(const QStringList& fields);

    const QStringList& tokens() const { return tokens_; }
    const QStringList& compacts() const { return compacts_; }

private:
    QStringList tokens_;
    QStringList compacts_;
};

// A prepared query: its normalised text and tokens. Scores fields so that exact and prefix matches
// rank first, while small typing errors, swapped letters and missing accents still match.
class FuzzyQuery {
public:
    explicit FuzzyQuery(const QString& query);

    bool isEmpty() const { return tokens_.isEmpty(); }
    const QString& normalized() const { return normalized_; }
    const QStringList& tokens() const { return tokens_; }

    // 0 (no match) to 1 (every query token found exactly); 1 for an empty query.
    double score(const QStringList& fields) const;
    // The same score for fields normalised beforehand.
    double score(const FuzzyFields& fields) const;

    // The score from the fields' compact forms, whether they have any token, and bestOf(i): the best
    // tokenScore of query token i over the fields' tokens. For callers that find the best token
    // scores their own way (a table of distinct tokens); asked at most once per token, in order.
    template <typename BestOf>
    double combine(const QStringList& compacts, bool hasTokens, BestOf bestOf) const
    {
        if (isEmpty()) return 1.0;
        if (!hasTokens) return 0;
        double phrase = 0;
        if (compact_.size() >= 3) {
            for (const QString& field : compacts) {
                if (field.contains(compact_)) {
                    phrase = 0.8;
                    break;
                }
            }
        }
        double sum = 0;
        for (qsizetype i = 0; i < tokens_.size(); ++i) {
            const double best = bestOf(i);
            if (best == 0) return phrase;  // one query token found nowhere: the token part is 0
            sum += best;
        }
        return std::max(phrase, sum / static_cast<double>(tokens_.size()));
    }

    // The score of one query token against one field token, both normalised.
    static double tokenScore(QStringView queryToken, QStringView fieldToken);

private:
    QString normalized_;
    QString compact_;  // the normalised query without non-letters and non-digits
    QStringList tokens_;
};

// The items that match the query, best first (equal scores keep their order); all items unchanged
// when the query has no tokens. `fieldsOf(item)` gives the texts an item is searched by.
template <typename T, typename FieldsOf>
std::vector<T> fuzzyFilter(const std::vector<T>& items, const QString& query, FieldsOf fieldsOf)
{
    const FuzzyQuery prepared(query);
    if (prepared.isEmpty()) return items;
    std::vector<std::pair<double, std::size_t>> scored;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const double s = prepared.score(fieldsOf(items[i]));
        if (s > 0) scored.emplace_back(s, i);
    }
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<T> result;
    result.reserve(scored.size());
    for (const auto& [s, i] : scored) result.push_back(items[i]);
    return result;
}

}  // namespace vrex
