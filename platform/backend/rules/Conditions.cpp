/*
 * Builds the small predicates that access rules are put together from. The factories capture their
 * parameters by value and return a Condition, so it can be kept in a table or a static and called
 * for many requests later. Conditions on a write compare incoming with existing, the uid, the
 * path's parameters or stored documents; those on a query judge its filters, order and limit
 * without seeing results. Missing data makes a condition fail unless it is written to let absence
 * pass. allOf and anyOf combine conditions, and a few plain functions compare or look up documents
 * for rules that need more than a ready-made predicate.
 */
#include "platform/backend/rules/Conditions.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace vrex::backend::rules::conditions {

namespace {

// The map at the path of the document after the write: the document itself for an empty path,
// nullptr when the field is absent; `isMap` false when it is there but no map.
const firestore::ValueMap* incomingMap(const Request& request, const firestore::FieldPath& field, bool* isMap)
{
    *isMap = true;
    // Callers must have tested request.incoming already: it is returned as it is here and
    // dereferenced on the next line.
    if (field.isEmpty()) return request.incoming;
    const firestore::Value* value = firestore::lookupField(*request.incoming, field);
    // isMap is still true at this point, which tells an absent field from one of the wrong type.
    // Callers return isMap when they get no map, so absence passes and a non-map is refused.
    if (!value) return nullptr;
    const firestore::ValueMap* map = value->toMap();
    *isMap = map != nullptr;
    return map;
}

// Takes a null value so that a failed field lookup can be passed straight in. A value that is no
// text never equals the uid.
bool holdsUser(const Request& request, const firestore::Value* value)
{
    if (!request.signedIn() || !value) return false;
    const auto* text = value->getIf<QString>();
    return text && *text == *request.uid;
}

// The text in this field of the document after the write; nullptr when absent or no text.
const QString* incomingText(const Request& request, const firestore::FieldPath& field)
{
    if (!request.incoming) return nullptr;
    const firestore::Value* value = firestore::lookupField(*request.incoming, field);
    return value ? value->getIf<QString>() : nullptr;
}

// Plain ranges keep this to 62 characters; QChar's own letter and digit tests would also let in
// accented letters and other scripts.
bool isAsciiAlphanumeric(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// Each field holds the same value after the write as before it; `mayDrop` also lets it vanish.
Condition keptFields(std::initializer_list<const char*> fields, bool mayDrop)
{
    // The names become owned paths at once, because the array behind an initializer_list does not
    // outlive the factory call, while the returned lambda does.
    std::vector<firestore::FieldPath> paths(fields.begin(), fields.end());
    return [paths, mayDrop](const Request& request) {
        if (!request.incoming) return false;
        for (const auto& path : paths) {
            const firestore::Value* before = request.existing ? firestore::lookupField(*request.existing, path) : nullptr;
            const firestore::Value* after = firestore::lookupField(*request.incoming, path);
            // Absent on both sides passes, and a field that vanishes passes with mayDrop. The next
            // line refuses a field that is new, changed, or gone without mayDrop. On a create
            // there is no existing document, so the listed fields must be absent.
            if (!after && (mayDrop || !before)) continue;
            if (!before || !after || *before != *after) return false;
        }
        return true;
    };
}

}  // namespace

Condition anyone()
{
    return [](const Request&) { return true; };
}

Condition signedIn()
{
    return [](const Request& request) { return request.signedIn(); };
}

Condition isUser(const QString& param)
{
    return [param](const Request& request) {
        // The parameter has to be present, so a name the matched pattern does not have refuses the
        // request instead of being compared.
        return request.signedIn() && request.params.contains(param) && request.param(param) == *request.uid;
    };
}

Condition paramStartsWithUser(const QString& param, const QString& separator)
{
    return [param, separator](const Request& request) {
        // The separator keeps users apart whose ids begin alike: with uid u1 and separator _, the
        // parameter u1_x passes and u12_x does not.
        return request.signedIn() && request.param(param).startsWith(*request.uid + separator);
    };
}

Condition paramEndsWithUser(const QString& param, const QString& separator)
{
    return [param, separator](const Request& request) {
        const QString value = request.param(param);
        // The value must be longer than separator and uid together, so something has to stand
        // before them: with uid u1 and separator _, x_u1 passes and _u1 does not.
        return request.signedIn() && value.size() > request.uid->size() + separator.size() &&
               value.endsWith(separator + *request.uid);
    };
}

Condition paramJoinsIncomingFields(const QString& param, const firestore::FieldPath& first, const QString& separator,
                                   const firestore::FieldPath& second)
{
    return [param, first, separator, second](const Request& request) {
        const QString* a = incomingText(request, first);
        const QString* b = incomingText(request, second);
        // The id must be the exact join in this order: fields a1 and b1 with separator _ demand
        // a1_b1, and b1_a1 is refused. Empty parts are turned away even if the join would match.
        return a && b && !a->isEmpty() && !b->isEmpty() && request.params.contains(param) &&
               request.param(param) == *a + separator + *b;
    };
}

Condition paramsDiffer(const QString& first, const QString& second)
{
    return [first, second](const Request& request) {
        // A missing parameter refuses, rather than counting as different from the other one.
        return request.params.contains(first) && request.params.contains(second) &&
               request.param(first) != request.param(second);
    };
}

Condition noExistingDocument()
{
    return [](const Request& request) { return request.existing == nullptr; };
}

Condition incomingFieldIsUser(const firestore::FieldPath& field)
{
    return [field](const Request& request) {
        return request.incoming && holdsUser(request, firestore::lookupField(*request.incoming, field));
    };
}

Condition existingFieldIsUser(const firestore::FieldPath& field)
{
    return [field](const Request& request) {
        return request.existing && holdsUser(request, firestore::lookupField(*request.existing, field));
    };
}

Condition incomingFieldIsOtherUser(const firestore::FieldPath& field)
{
    return [field](const Request& request) {
        const QString* text = incomingText(request, field);
        // Negating incomingFieldIsUser would also accept an absent, empty or non-text field; this
        // one demands a text that names somebody else.
        return request.signedIn() && text && !text->isEmpty() && *text != *request.uid;
    };
}

Condition queryRestrictsToUser(const firestore::FieldPath& field)
{
    return [field](const Request& request) {
        // The query is judged by what it asks for: an equality with the writer's own uid on this
        // field has to be among its filters.
        for (const auto& [f, value] : request.queryEqualities) {
            if (f == field && holdsUser(request, &value)) return true;
        }
        return false;
    };
}

Condition queryListHoldsUser(const firestore::FieldPath& field)
{
    return [field](const Request& request) {
        for (const auto& [f, value] : request.queryArrayContains) {
            if (f == field && holdsUser(request, &value)) return true;
        }
        return false;
    };
}

Condition queryRestrictsTo(const firestore::FieldPath& field, const firestore::Value& value)
{
    return [field, value](const Request& request) {
        for (const auto& [f, equal] : request.queryEqualities) {
            if (f == field && equal == value) return true;
        }
        return false;
    };
}

// Which text is asked for does not matter here, but the query has to fix the field to one
// non-empty value and cannot range over all of them.
Condition queryRestrictsToOneText(const firestore::FieldPath& field)
{
    return [field](const Request& request) {
        if (!request.uid) return false;
        for (const auto& [f, value] : request.queryEqualities) {
            const QString* text = value.getIf<QString>();
            if (f == field && text && !text->isEmpty()) return true;
        }
        return false;
    };
}

Condition queryNewestFirstAtMost(const firestore::FieldPath& field, std::int64_t maxLimit)
{
    return [field, maxLimit](const Request& request) {
        // Equality filters are refused altogether, so this admits just the plain newest-first
        // listing. A limit must be stated: with maxLimit 50, a query for 50 passes, while one for
        // 51 or without a limit fails.
        if (!request.signedIn() || !request.queryEqualities.empty() || request.queryOrderBy.empty()) return false;
        const firestore::OrderBy& first = request.queryOrderBy.front();
        return first.field == field && first.descending && request.queryLimit && *request.queryLimit <= maxLimit;
    };
}

Condition incomingFieldsAreTexts(std::initializer_list<const char*> fields)
{
    std::vector<firestore::FieldPath> paths(fields.begin(), fields.end());
    return [paths](const Request& request) {
        if (!request.incoming) return false;
        for (const auto& path : paths) {
            const firestore::Value* value = firestore::lookupField(*request.incoming, path);
            if (!value || !value->is<QString>()) return false;
        }
        return true;
    };
}

Condition incomingFieldIsNonEmptyText(const firestore::FieldPath& field)
{
    return [field](const Request& request) {
        const QString* text = incomingText(request, field);
        return text && !text->isEmpty();
    };
}

Condition incomingFieldIsOneOf(const firestore::FieldPath& field, std::initializer_list<const char*> texts)
{
    QStringList allowed;
    for (const char* text : texts) allowed.append(QString::fromUtf8(text));
    return [field, allowed](const Request& request) {
        const QString* text = incomingText(request, field);
        // The match is exact, so with m and f allowed, M is refused. An absent field is refused
        // too, and rules with an optional field must allow for absence themselves.
        return text && allowed.contains(*text);
    };
}

Condition incomingTextAtMost(const firestore::FieldPath& field, qsizetype maxCharacters)
{
    return [field, maxCharacters](const Request& request) {
        const QString* text = incomingText(request, field);
        if (!text) return false;
        // Counting stops as soon as the bound is passed, so a huge text costs no more than a short one.
        qsizetype characters = 0;
        for (qsizetype i = 0; i < text->size(); ++i) {
            // The second half of a surrogate pair belongs to a character already counted, so the
            // letter a followed by one such pair is three units but two characters. A surrogate
            // without its partner counts as one.
            if (text->at(i).isLowSurrogate() && i > 0 && text->at(i - 1).isHighSurrogate()) continue;
            if (++characters > maxCharacters) return false;
        }
        return true;
    };
}

Condition incomingFieldIsAlphanumeric(const firestore::FieldPath& field, qsizetype minLength, qsizetype maxLength)
{
    return [field, minLength, maxLength](const Request& request) {
        const QString* text = incomingText(request, field);
        if (!text || text->size() < minLength || text->size() > maxLength) return false;
        // An empty text gets here just when minLength is 0 or less, and then passes, since all_of
        // holds for an empty range.
        return std::all_of(text->begin(), text->end(), isAsciiAlphanumeric);
    };
}

Condition incomingFieldIs(const firestore::FieldPath& field, firestore::Value::Type type)
{
    return [field, type](const Request& request) {
        if (!request.incoming) return false;
        const firestore::Value* value = firestore::lookupField(*request.incoming, field);
        return value && value->type() == type;
    };
}

Condition incomingFieldIsIfPresent(const firestore::FieldPath& field, firestore::Value::Type type)
{
    return [field, type](const Request& request) {
        if (!request.incoming) return false;
        const firestore::Value* value = firestore::lookupField(*request.incoming, field);
        // Absence passes here, unlike in incomingFieldIs, but a request without an incoming
        // document is still refused.
        return !value || value->type() == type;
    };
}

Condition incomingKeysAmong(std::initializer_list<const char*> keys)
{
    // The empty path makes incomingMap return the document itself, so one check serves whole
    // documents and nested maps.
    return incomingMapKeysAmong(firestore::FieldPath(), keys);
}

Condition incomingKeysExactly(std::initializer_list<const char*> keys)
{
    QStringList required;
    for (const char* key : keys) required.append(QString::fromUtf8(key));
    return [required](const Request& request) {
        // Equal size together with the presence of each required key rules out extra keys. This
        // holds for a list without duplicates: naming a key twice would raise the expected size
        // and leave room for an unlisted one.
        if (!request.incoming || request.incoming->size() != required.size()) return false;
        return std::all_of(required.begin(), required.end(),
                           [&request](const QString& key) { return request.incoming->contains(key); });
    };
}

Condition incomingMapKeysAmong(const firestore::FieldPath& field, std::initializer_list<const char*> keys)
{
    QStringList allowed;
    for (const char* key : keys) allowed.append(QString::fromUtf8(key));
    return [field, allowed](const Request& request) {
        if (!request.incoming) return false;
        bool isMap = true;
        const firestore::ValueMap* map = incomingMap(request, field, &isMap);
        if (!map) return isMap;
        for (const auto& [key, value] : *map) {
            if (!allowed.contains(key)) return false;
        }
        return true;
    };
}

Condition incomingMapValuesAre(const firestore::FieldPath& field, firestore::Value::Type type)
{
    return [field, type](const Request& request) {
        if (!request.incoming) return false;
        bool isMap = true;
        const firestore::ValueMap* map = incomingMap(request, field, &isMap);
        // An absent map passes, and so does an empty one, as there is no value of the wrong type
        // in it.
        if (!map) return isMap;
        for (const auto& [key, value] : *map) {
            if (value.type() != type) return false;
        }
        return true;
    };
}

Condition fieldsUnchanged(std::initializer_list<const char*> fields)
{
    return keptFields(fields, false);
}

// With tops stored as 4, a write that leaves tops out passes here but fails fieldsUnchanged; a
// write with 5 fails both.
Condition fieldsUnchangedOrRemoved(std::initializer_list<const char*> fields)
{
    return keptFields(fields, true);
}

// A null map counts as having no fields, so on a create the field must be missing from the new
// document. The key is looked up as it stands in the top level, not as a path into nested maps.
bool sameTopLevelField(const firestore::ValueMap* before, const firestore::ValueMap* after, const QString& key)
{
    const firestore::Value* a = before ? before->find(key) : nullptr;
    const firestore::Value* b = after ? after->find(key) : nullptr;
    if (!a || !b) return !a && !b;
    return *a == *b;
}

QStringList changedTopLevelFields(const firestore::ValueMap* before, const firestore::ValueMap* after)
{
    QStringList changed;
    QSet<QString> seen;
    // Both maps are walked because a removed key is found just in the first and an added one just
    // in the second. From a = 1, b = 2 to b = 3, c = 4 the result names a, b and c once each; seen
    // keeps b from being listed twice.
    for (const firestore::ValueMap* map : {before, after}) {
        if (!map) continue;
        for (const auto& [key, value] : *map) {
            if (seen.contains(key)) continue;
            seen.insert(key);
            if (!sameTopLevelField(before, after, key)) changed.append(key);
        }
    }
    return changed;
}

bool anyDocumentWhereNot(const Request& request, const QString& collectionPath, const firestore::FieldPath& field,
                         const firestore::Value& value)
{
    // With no documents to ask or no collection path the answer is false as well, so false means
    // that nothing was found, not that nothing exists.
    if (!request.documents || collectionPath.isEmpty()) return false;
    firestore::QueryDefinition query;
    query.collectionPath = collectionPath;
    query.filters.push_back(firestore::Filter{field, firestore::FilterOperator::NotEqual, value});
    return request.documents->anyMatching(query);
}

const firestore::ValueMap* storedUserDocument(const Request& request, const QString& collection)
{
    // A uid holding a slash would name some other document.
    if (!request.signedIn() || !request.documents || request.uid->contains(QLatin1Char('/'))) return nullptr;
    // Reads the state before the batch, so roles and user documents written in the same batch do
    // not count yet.
    return request.documents->before(collection + QLatin1Char('/') + *request.uid);
}

// The role field holds one text, compared exactly, so no role includes another: an admin fails a
// test for organizer. A rule open to both has to test both, as compCreate does.
Condition userHasRole(const QString& role)
{
    return [role](const Request& request) {
        const firestore::ValueMap* stored = storedUserDocument(request, QStringLiteral("roles"));
        const QString* text = stored ? stored->value(QStringLiteral("role")).getIf<QString>() : nullptr;
        return text && *text == role;
    };
}

Condition userDocumentExists(const QString& collection)
{
    return [collection](const Request& request) { return storedUserDocument(request, collection) != nullptr; };
}

Condition incomingFieldIsRequestTime(const firestore::FieldPath& field)
{
    return [field](const Request& request) {
        if (!request.incoming || !request.time) return false;
        const firestore::Value* value = firestore::lookupField(*request.incoming, field);
        const auto* time = value ? value->getIf<firestore::Timestamp>() : nullptr;
        // Equality is exact, so a time merely close to the request's is refused, and so is a date
        // sent as text.
        return time && *time == *request.time;
    };
}

Condition allOf(std::initializer_list<Condition> conditions)
{
    std::vector<Condition> all(conditions);
    return [all](const Request& request) {
        for (const auto& c : all) {
            // Stops at the first failure, so conditions that guard later ones belong in front. An
            // unset condition refuses the request, while an empty list passes it.
            if (!c || !c(request)) return false;
        }
        return true;
    };
}

Condition anyOf(std::initializer_list<Condition> conditions)
{
    std::vector<Condition> any(conditions);
    return [any](const Request& request) {
        for (const auto& c : any) {
            // Here an unset condition is skipped instead, and an empty list refuses.
            if (c && c(request)) return true;
        }
        return false;
    };
}

}  // namespace vrex::backend::rules::conditions
