#include "features/glossary/domain/Glossary.h"

#include "core/utils/FuzzySearch.h"
#include "features/glossary/domain/OrderedJson.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace {

using glossary::OrderedJson;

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
        map.emplace_back(key, std::move(text));
    }
    return map;
}

QString joinedGlossaryValues(const GlossaryTextMap& map)
{
    QStringList values;
    values.reserve(static_cast<qsizetype>(map.size()));
    for (const auto& [key, value] : map) values << value;
    return values.join(QLatin1Char(' '));
}

const std::vector<OrderedJson>& glossaryArrayOf(const OrderedJson& top, QStringView name)
{
    static const std::vector<OrderedJson> none;
    const OrderedJson* value = top.member(name);
    return value && value->isArray() ? value->elements : none;
}

int glossaryOrderOf(const OrderedJson* value)
{
    if (!value || !value->isNumber() || !std::isfinite(value->number)) return kGlossaryDefaultOrder;
    const double truncated = std::trunc(value->number);
    // Out of int's range counts as the nearest end, so a silly number still sorts.
    return static_cast<int>(std::clamp(truncated, -2147483648.0, 2147483647.0));
}

int glossaryAllowedEdits(qsizetype length)
{
    return length >= 8 ? 2 : 1;
}

}  // namespace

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
    static const QRegularExpression letterPrefix(QStringLiteral("^[A-Z]\\.\\s+"));
    shown.remove(letterPrefix);
    return shown;
}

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

bool GlossaryTerm::hasDefinitionIn(QStringView language) const
{
    return glossaryTextIn(definitions_, language) != nullptr;
}

bool glossaryNear(QStringView q, QStringView w, int d)
{
    const qsizetype difference = q.size() > w.size() ? q.size() - w.size() : w.size() - q.size();
    if (difference <= d && editDistance(q, w) <= d) return true;
    return w.size() > q.size() && editDistance(q, w.first(q.size())) <= d;
}

std::optional<int> GlossaryTerm::tierOf(const QString& token) const
{
    for (const QString& word : nameTokens_) {
        if (word.startsWith(token)) return 0;
    }
    if (searchName_.contains(token)) return 1;
    if (searchText_.contains(token)) return 2;
    if (token.size() < 4) return std::nullopt;
    const int d = glossaryAllowedEdits(token.size());
    for (const QString& word : nameTokens_) {
        if (glossaryNear(token, word, d)) return 3;
    }
    for (const QString& word : textTokens_) {
        if (glossaryNear(token, word, d)) return 4;
    }
    return std::nullopt;
}

Glossary::Glossary(std::vector<GlossaryCategory> categories, std::vector<GlossaryTerm> terms)
    : categories_(std::move(categories)), terms_(std::move(terms))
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
    std::stable_sort(categories.begin(), categories.end(),
                     [](const GlossaryCategory& a, const GlossaryCategory& b) { return a.order < b.order; });

    std::vector<GlossaryTerm> terms;
    for (const OrderedJson& entry : glossaryArrayOf(top, u"terms")) {
        if (!entry.isObject()) continue;
        const OrderedJson* id = entry.member(u"id");
        const OrderedJson* category = entry.member(u"category");
        if (!id || !id->isString() || !category || !category->isString()) continue;
        const bool known = std::any_of(categories.begin(), categories.end(),
                                       [&](const GlossaryCategory& c) { return c.id == category->string; });
        if (!known) continue;
        terms.emplace_back(id->string, category->string, glossaryTextMapOf(entry.member(u"term")),
                           glossaryTextMapOf(entry.member(u"definition")));
    }
    return Glossary(std::move(categories), std::move(terms));
}

const GlossaryCategory* Glossary::category(QStringView id) const
{
    for (const GlossaryCategory& category : categories_) {
        if (category.id == id) return &category;
    }
    return nullptr;
}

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
    if (tokens.isEmpty()) return {};
    std::vector<std::pair<int, std::size_t>> ranked;
    for (std::size_t position = 0; position < terms_.size(); ++position) {
        int worst = 0;
        bool matches = true;
        for (const QString& token : tokens) {
            const std::optional<int> tier = terms_[position].tierOf(token);
            if (!tier) {
                matches = false;
                break;
            }
            worst = std::max(worst, *tier);
        }
        if (matches) ranked.emplace_back(worst, position);
    }
    std::sort(ranked.begin(), ranked.end());
    std::vector<const GlossaryTerm*> found;
    found.reserve(ranked.size());
    for (const auto& [tier, position] : ranked) found.push_back(&terms_[position]);
    return found;
}

}  // namespace vrex
