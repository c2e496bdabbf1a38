/*
 * Decides whether a database request may pass by finding the rule whose path pattern fits and
 * running its condition for the operation. Rules are tried in the order match() added them, and
 * the first fitting one is final even when it refuses, so a specific pattern must be added before
 * a broader one. Collection-group lists take another path, where every fitting rule has to agree.
 */
#include "platform/backend/rules/AccessRules.h"

namespace vrex::backend::rules {

namespace {

bool isWildcard(const QString& segment)
{
    return segment.size() > 2 && segment.startsWith(QLatin1Char('{')) && segment.endsWith(QLatin1Char('}'));
}

const Condition& conditionFor(const Rule& rule, const Request& request)
{
    switch (request.operation) {
    case Operation::Get:
        return rule.get;
    case Operation::List:
        // A count uses its own condition only if the rule has one; otherwise the list condition
        // decides.
        return request.countOnly && rule.count ? rule.count : rule.list;
    case Operation::Create:
        return rule.create;
    case Operation::Update:
        return rule.update;
    case Operation::Delete:
        return rule.remove;
    }
    return rule.get;
}

// Calling an empty std::function would throw, so a missing condition is tested first and means
// refusal.
bool evaluate(const Condition& condition, const Request& request)
{
    return condition && condition(request);
}

}  // namespace

QString operationName(Operation operation)
{
    switch (operation) {
    case Operation::Get:
        return QStringLiteral("get");
    case Operation::List:
        return QStringLiteral("list");
    case Operation::Create:
        return QStringLiteral("create");
    case Operation::Update:
        return QStringLiteral("update");
    case Operation::Delete:
        return QStringLiteral("delete");
    }
    return {};
}

// `params` may be null and is written only on a full match. "users/{uid}/blocks/{blockedId}"
// against "users/u1/blocks/u2" binds uid to "u1" and blockedId to "u2".
bool matchPattern(const QString& pattern, const QString& path, QHash<QString, QString>* params)
{
    const QStringList patternSegments = pattern.split(QLatin1Char('/'));
    const QStringList pathSegments = path.split(QLatin1Char('/'));
    if (patternSegments.size() != pathSegments.size()) return false;
    QHash<QString, QString> bound;
    for (qsizetype i = 0; i < patternSegments.size(); ++i) {
        const QString& p = patternSegments[i];
        if (isWildcard(p)) {
            bound.insert(p.mid(1, p.size() - 2), pathSegments[i]);
        } else if (p != pathSegments[i]) {
            return false;
        }
    }
    if (params) *params = std::move(bound);
    return true;
}

RuleTable::Builder RuleTable::match(const QString& pattern)
{
    rules_.push_back(Rule{pattern, {}, {}, {}, {}, {}, {}});
    // The builder gets an index, not a reference, because a later push_back may move the rules.
    return Builder(*this, rules_.size() - 1);
}

RuleTable RuleTable::allowAll()
{
    RuleTable table;
    table.allowAll_ = true;
    return table;
}

bool RuleTable::allows(Request& request) const
{
    if (allowAll_) return true;
    if (request.operation == Operation::List && !request.collectionGroup.isEmpty()) return allowsGroupList(request);
    for (const Rule& rule : rules_) {
        QString pattern = rule.pattern;
        if (request.operation == Operation::List) {
            // A collection matches the pattern of its documents without the last wildcard.
            const qsizetype slash = pattern.lastIndexOf(QLatin1Char('/'));
            // Listing "users/u1/blocks" is thus checked against "users/{uid}/blocks", and the
            // document's own wildcard stays unbound.
            if (slash < 0 || !isWildcard(pattern.mid(slash + 1))) continue;
            pattern = pattern.left(slash);
        }
        QHash<QString, QString> params;
        if (!matchPattern(pattern, request.path, &params)) continue;
        // Bound before the condition runs, since conditions read them through param().
        request.params = std::move(params);
        return evaluate(conditionFor(rule, request), request);
    }
    return false;
}

bool RuleTable::allowsGroupList(Request& request) const
{
    // Every collection with this id must allow the listing without knowing where it is.
    bool matched = false;
    for (const Rule& rule : rules_) {
        const QStringList segments = rule.pattern.split(QLatin1Char('/'));
        if (segments.size() < 2 || segments[segments.size() - 2] != request.collectionGroup ||
            !isWildcard(segments.back()))
            continue;
        matched = true;
        // No path means no bindings: param() gives an empty text here, and leftovers from an
        // earlier check must not leak in.
        request.params.clear();
        if (!evaluate(conditionFor(rule, request), request)) return false;
    }
    return matched;
}

}  // namespace vrex::backend::rules
