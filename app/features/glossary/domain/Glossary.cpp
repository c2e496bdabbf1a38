/*
 * Turns the glossary JSON into sorted categories and terms and answers searches over them. parse()
 * drops malformed entries and terms of unknown categories, each term's constructor normalises its
 * strings and splits them into words, and the Glossary constructor indexes the words of the
 * finished terms. search() normalises the query in the same way, gets a tier for each term and
 * query word from the index, and ranks a term by its worst tier. The index holds positions in
 * terms_, so the two must stay in step.
 */
#include "features/glossary/domain/Glossary.h"

#include "core/utils/FuzzySearch.h"
#include "features/glossary/domain/OrderedJson.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <bit>
#include <cmath>

namespace vrex {

namespace {

using glossary::OrderedJson;

// The order of a category whose own is absent, not a number or not finite; it sorts behind all
// smaller orders.
constexpr int kGlossaryDefaultOrder = 999;

// Only string keys with string values, trimmed, the empty ones dropped; anything else is no map.
GlossaryTextMap glossaryTextMapOf(const OrderedJson* value)
{
    GlossaryTextMap map;
    if (!value || !value->isObject()) return map;
    for (const auto& [key, entry] : value->members) {
        if (!entry.isString()) continue;
        QString text = entry.string.trimmed();
        if (text.isEmpty()) continue;
        // A key that occurs twice is kept twice; glossaryTextIn() then finds the first.
        map.emplace_back(key, std::move(text));
    }
    return map;
}

// All languages go into one string, so a search also matches names in languages that are not
// displayed. The blank keeps the last word of one value apart from the first word of the next.
QString joinedGlossaryValues(const GlossaryTextMap& map)
{
    QStringList values;
    values.reserve(static_cast<qsizetype>(map.size()));
    for (const auto& [key, value] : map) values << value;
    return values.join(QLatin1Char(' '));
}

const std::vector<OrderedJson>& glossaryArrayOf(const OrderedJson& top, QStringView name)
{
    // The result is a reference, so the empty fallback has to outlive the call.
    static const std::vector<OrderedJson> none;
    const OrderedJson* value = top.member(name);
    return value && value->isArray() ? value->elements : none;
}

int glossaryOrderOf(const OrderedJson* value)
{
    // The finite test must come before the cast: NaN would pass the clamp unchanged, and
    // converting it to int is undefined.
    if (!value || !value->isNumber() || !std::isfinite(value->number)) return kGlossaryDefaultOrder;
    // A fraction is cut towards zero: 2.9 gives 2 and -2.9 gives -2.
    const double truncated = std::trunc(value->number);
    // Out of int's range counts as the nearest end, so a silly number still sorts.
    return static_cast<int>(std::clamp(truncated, -2147483648.0, 2147483647.0));
}

// Folds a word into a set of 64 bits. Different characters can share a bit ('a' is 97 and '!' is
// 33, both bit 33), so a set bit proves nothing, while a clear bit proves that the character is
// absent.
std::uint64_t glossaryLettersOf(QStringView word)
{
    std::uint64_t letters = 0;
    for (QChar c : word) letters |= std::uint64_t(1) << (c.unicode() & 63);
    return letters;
}

// Gives each distinct word an id, its position in words. The other three lists grow together with
// words, so one id is valid in all four.
std::shared_ptr<const GlossaryWordIndex> glossaryWordIndexOf(const std::vector<GlossaryTerm>& terms)
{
    auto index = std::make_shared<GlossaryWordIndex>();
    QHash<QString, int> ids;
    // users selects the list to fill. Name and definition words share ids, so a word found in both
    // is stored and tested once.
    const auto add = [&](const QStringList& words, int position, std::vector<std::vector<int>> GlossaryWordIndex::*users) {
        for (const QString& word : words) {
            auto it = ids.find(word);
            if (it == ids.end()) {
                it = ids.insert(word, static_cast<int>(index->words.size()));
                index->words << word;
                index->letters.push_back(glossaryLettersOf(word));
                index->nameTerms.emplace_back();
                index->textTerms.emplace_back();
            }
            std::vector<int>& termsOfWord = ((*index).*users)[static_cast<std::size_t>(*it)];
            // Positions arrive in rising order, so comparing with the last one is enough to enter
            // a term once, however often it repeats the word.
            if (termsOfWord.empty() || termsOfWord.back() != position) termsOfWord.push_back(position);
        }
    };
    for (std::size_t position = 0; position < terms.size(); ++position) {
        add(terms[position].nameTokens(), static_cast<int>(position), &GlossaryWordIndex::nameTerms);
        add(terms[position].textTokens(), static_cast<int>(position), &GlossaryWordIndex::textTerms);
    }
    return index;
}

// Whether the word is near the token: first the bounds that cost nothing (too short for either
// form; more of the token's characters missing than edits allow), then the edit distance.
bool glossaryIndexedNear(const GlossaryWordIndex& index, int id, const QString& token, int edits, std::uint64_t letters)
{
    const QString& word = index.words[id];
    // With 8 characters and 2 edits, words under 6 characters drop out here. Long words stay,
    // since the token may be near their beginning.
    if (word.size() < token.size() - edits) return false;
    // One edit supplies at most one missing character. For "abcd" against "abxy", 'c' and 'd' are
    // missing, 2 with 1 edit allowed, so the word is out. The bits cover the whole word, so the
    // bound holds for its beginning too.
    if (std::popcount(letters & ~index.letters[static_cast<std::size_t>(id)]) > edits) return false;
    return glossaryNear(token, word, edits);
}

// The best tier of one query token for every term, from the words that match it: the first tier
// that applies is the lowest of those whose condition holds, so each word's matches lower the
// tiers of the terms that use it (kGlossaryNoTier: none applies).
constexpr std::int8_t kGlossaryNoTier = 127;

std::vector<std::int8_t> glossaryTokenTiers(const GlossaryWordIndex& index, std::size_t termCount, const QString& token)
{
    std::vector<std::int8_t> tiers(termCount, kGlossaryNoTier);
    const auto lower = [&](const std::vector<int>& users, std::int8_t tier) {
        for (int position : users) {
            std::int8_t& t = tiers[static_cast<std::size_t>(position)];
            if (tier < t) t = tier;
        }
    };
    // The same limit as in glossaryTierOf(): shorter tokens get no near matches. Change both
    // together, or search() and tierOf() will disagree.
    const bool typos = token.size() >= 4;
    const int edits = glossaryAllowedEdits(token.size());
    const std::uint64_t letters = glossaryLettersOf(token);
    for (qsizetype id = 0; id < index.words.size(); ++id) {
        const QString& word = index.words[id];
        const auto i = static_cast<std::size_t>(id);
        if (word.startsWith(token)) {
            lower(index.nameTerms[i], 0);
            // Definitions have no better tier for a word's beginning, so this branch and the next
            // both give 2.
            lower(index.textTerms[i], 2);
        } else if (word.contains(token)) {
            lower(index.nameTerms[i], 1);
            lower(index.textTerms[i], 2);
        } else if (typos && glossaryIndexedNear(index, static_cast<int>(id), token, edits, letters)) {
            lower(index.nameTerms[i], 3);
            lower(index.textTerms[i], 4);
        }
    }
    return tiers;
}

// The tests of one term on its own strings.
struct GlossaryTermTests {
    // References only: the term and the token must outlive this object, as they do within
    // tierOf().
    const GlossaryTerm& term;
    const QString& token;
    int edits;

    bool anyNear(const QStringList& words) const
    {
        return std::any_of(words.begin(), words.end(), [&](const QString& word) { return glossaryNear(token, word, edits); });
    }
    bool nameStarts() const
    {
        const QStringList& words = term.nameTokens();
        return std::any_of(words.begin(), words.end(), [&](const QString& word) { return word.startsWith(token); });
    }
    bool nameHolds() const { return term.searchName().contains(token); }
    bool textHolds() const { return term.searchText().contains(token); }
    bool nameNear() const { return anyNear(term.nameTokens()); }
    bool textNear() const { return anyNear(term.textTokens()); }
};

}  // namespace

int glossaryAllowedEdits(qsizetype length)
{
    return length >= 8 ? 2 : 1;
}

// The pointer leads into the map and is valid only while the map lives unchanged.
const QString* glossaryTextIn(const GlossaryTextMap& map, QStringView language)
{
    for (const auto& [key, value] : map) {
        if (key == language) return &value;
    }
    return nullptr;
}

QString GlossaryCategory::label(QStringView language) const
{
    const QString* text = glossaryTextIn(labels, language);
    if (!text) text = glossaryTextIn(labels, u"en");
    if (!text) text = glossaryTextIn(labels, u"sk");
    QString shown = text ? *text : id;
    // Static, so the pattern is built once. It takes one capital from A to Z, a dot and at least
    // one blank: "B. Knots" becomes "Knots", "10. Knots" stays. An id used as the fallback goes
    // through it as well.
    static const QRegularExpression letterPrefix(QStringLiteral("^[A-Z]\\.\\s+"));
    shown.remove(letterPrefix);
    return shown;
}

// The initialisers build on each other: the search strings read the members, as the parameters are
// already moved from, and the tokens read the search strings. Members are initialised in the order
// of their declaration, so that order in the class must not change.
GlossaryTerm::GlossaryTerm(QString id, QString category, GlossaryTextMap names, GlossaryTextMap definitions)
    : id_(std::move(id)),
      category_(std::move(category)),
      names_(std::move(names)),
      definitions_(std::move(definitions)),
      searchName_(normalizeForSearch(joinedGlossaryValues(names_))),
      searchText_(normalizeForSearch(joinedGlossaryValues(definitions_))),
      nameTokens_(searchTokens(searchName_)),
      textTokens_(searchTokens(searchText_))
{
}

QString GlossaryTerm::term(QStringView language) const
{
    for (QStringView code : {language, QStringView(u"en"), QStringView(u"sk")}) {
        if (const QString* text = glossaryTextIn(names_, code)) return *text;
    }
    return id_;
}

QString GlossaryTerm::definition(QStringView language) const
{
    for (QStringView code : {language, QStringView(u"sk")}) {
        if (const QString* text = glossaryTextIn(definitions_, code)) return *text;
    }
    return definitions_.empty() ? QString() : definitions_.front().second;
}

// Has no fallback, so it tells whether definition() would give this language or a substitute.
bool GlossaryTerm::hasDefinitionIn(QStringView language) const
{
    return glossaryTextIn(definitions_, language) != nullptr;
}

bool glossaryNear(QStringView q, QStringView w, int d)
{
    const qsizetype difference = q.size() > w.size() ? q.size() - w.size() : w.size() - q.size();
    // The distance is never below the difference in length, so comparing the lengths first saves
    // the dearer call.
    if (difference <= d && editDistance(q, w) <= d) return true;
    // Compares the token with equally many first characters of a longer word: "karabn" is one edit
    // from "karabi", so it is near "karabina" although the lengths differ by 2.
    return w.size() > q.size() && editDistance(q, w.first(q.size())) <= d;
}

std::optional<int> GlossaryTerm::tierOf(const QString& token) const
{
    // A named object, because glossaryTierOf() takes its tests by non-const reference.
    GlossaryTermTests tests{*this, token, glossaryAllowedEdits(token.size())};
    return glossaryTierOf(token.size(), tests);
}

// words_ is declared after terms_, so the index is built from the filled member. It stores
// positions rather than pointers, which lets copies of the glossary share it.
Glossary::Glossary(std::vector<GlossaryCategory> categories, std::vector<GlossaryTerm> terms)
    : categories_(std::move(categories)), terms_(std::move(terms)), words_(glossaryWordIndexOf(terms_))
{
}

Glossary Glossary::parse(QStringView text)
{
    const OrderedJson top = glossary::parseOrderedJson(text);
    if (!top.isObject()) return {};

    std::vector<GlossaryCategory> categories;
    for (const OrderedJson& entry : glossaryArrayOf(top, u"categories")) {
        if (!entry.isObject()) continue;
        const OrderedJson* id = entry.member(u"id");
        if (!id || !id->isString()) continue;
        categories.push_back({.id = id->string,
                              .order = glossaryOrderOf(entry.member(u"order")),
                              .labels = glossaryTextMapOf(entry.member(u"label"))});
    }
    // Stable, so categories with equal orders, such as those with the default, keep the order of
    // the file.
    std::stable_sort(categories.begin(), categories.end(),
                     [](const GlossaryCategory& a, const GlossaryCategory& b) { return a.order < b.order; });

    std::vector<GlossaryTerm> terms;
    for (const OrderedJson& entry : glossaryArrayOf(top, u"terms")) {
        if (!entry.isObject()) continue;
        const OrderedJson* id = entry.member(u"id");
        const OrderedJson* category = entry.member(u"category");
        if (!id || !id->isString() || !category || !category->isString()) continue;
        // The categories are complete by now, wherever they stand in the file, so a term is
        // dropped only when its category is really absent.
        const bool known = std::any_of(categories.begin(), categories.end(),
                                       [&](const GlossaryCategory& c) { return c.id == category->string; });
        if (!known) continue;
        // A term without a usable name is kept; term() then shows its id.
        terms.emplace_back(id->string, category->string, glossaryTextMapOf(entry.member(u"term")),
                           glossaryTextMapOf(entry.member(u"definition")));
    }
    return Glossary(std::move(categories), std::move(terms));
}

// Duplicate ids are not removed by parse(); the first in sorted order is found.
const GlossaryCategory* Glossary::category(QStringView id) const
{
    for (const GlossaryCategory& category : categories_) {
        if (category.id == id) return &category;
    }
    return nullptr;
}

// The pointers lead into terms_ and hold only while this glossary lives unchanged; the same goes
// for search().
std::vector<const GlossaryTerm*> Glossary::inCategory(QStringView id) const
{
    std::vector<const GlossaryTerm*> found;
    for (const GlossaryTerm& term : terms_) {
        if (term.category() == id) found.push_back(&term);
    }
    return found;
}

std::vector<const GlossaryTerm*> Glossary::search(const QString& query) const
{
    const QStringList tokens = searchTokens(normalizeForSearch(query));
    // A query without a word finds nothing rather than every term.
    if (tokens.isEmpty()) return {};
    // A default-constructed glossary has no index; parse() returns one when the top level is not
    // an object.
    if (!words_) return {};
    // Each token's tiers over all terms; a term's rank is its worst token's tier.
    std::vector<std::int8_t> worst(terms_.size(), 0);
    for (const QString& token : tokens) {
        const std::vector<std::int8_t> tiers = glossaryTokenTiers(*words_, terms_.size(), token);
        // Tiers 0 and 3 give 3. One token without a match gives 127, which no other tier can
        // lower, so the term is left out below.
        for (std::size_t position = 0; position < terms_.size(); ++position) worst[position] = std::max(worst[position], tiers[position]);
    }
    std::vector<std::pair<int, std::size_t>> ranked;
    for (std::size_t position = 0; position < terms_.size(); ++position) {
        if (worst[position] != kGlossaryNoTier) ranked.emplace_back(worst[position], position);
    }
    // Pairs compare by tier, then by position. Positions are distinct, so the order is fixed
    // without a stable sort.
    std::sort(ranked.begin(), ranked.end());
    std::vector<const GlossaryTerm*> found;
    found.reserve(ranked.size());
    for (const auto& [tier, position] : ranked) found.push_back(&terms_[position]);
    return found;
}

}  // namespace vrex
