#include "platform/backend/rules/Conditions.h"

#include <vector>

namespace vrex::backend::rules::conditions {

namespace {

// The map at the path of the document after the write: the document itself for an empty path,
// nullptr when the field is absent; `isMap` false when it is there but no map.
const firestore::ValueMap* incomingMap(const Request& request, const firestore::FieldPath& field, bool* isMap)
{
    *isMap = true;
    if (field.isEmpty()) return request.incoming;
    const firestore::Value* value = firestore::lookupField(*request.incoming, field);
    if (!value) return nullptr;
    const firestore::ValueMap* map = value->toMap();
    *isMap = map != nullptr;
    return map;
}

bool holdsUser(const Request& request, const firestore::Value* value)
{
    if (!request.signedIn() || !value) return false;
    const auto* text = value->getIf<QString>();
    return text && *text == *request.uid;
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
        return request.signedIn() && request.params.contains(param) && request.param(param) == *request.uid;
    };
}

Condition paramStartsWithUser(const QString& param)
{
    return [param](const Request& request) {
        return request.signedIn() && request.param(param).startsWith(*request.uid + QLatin1Char('_'));
    };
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

Condition queryRestrictsToUser(const firestore::FieldPath& field)
{
    return [field](const Request& request) {
        for (const auto& [f, value] : request.queryEqualities) {
            if (f == field && holdsUser(request, &value)) return true;
        }
        return false;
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
        return !value || value->type() == type;
    };
}

Condition incomingKeysAmong(std::initializer_list<const char*> keys)
{
    return incomingMapKeysAmong(firestore::FieldPath(), keys);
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
        if (!map) return isMap;
        for (const auto& [key, value] : *map) {
            if (value.type() != type) return false;
        }
        return true;
    };
}

Condition fieldsUnchanged(std::initializer_list<const char*> fields)
{
    std::vector<firestore::FieldPath> paths(fields.begin(), fields.end());
    return [paths](const Request& request) {
        if (!request.incoming) return false;
        for (const auto& path : paths) {
            const firestore::Value* before = request.existing ? firestore::lookupField(*request.existing, path) : nullptr;
            const firestore::Value* after = firestore::lookupField(*request.incoming, path);
            if (!before && !after) continue;
            if (!before || !after || *before != *after) return false;
        }
        return true;
    };
}

Condition allOf(std::initializer_list<Condition> conditions)
{
    std::vector<Condition> all(conditions);
    return [all](const Request& request) {
        for (const auto& c : all) {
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
            if (c && c(request)) return true;
        }
        return false;
    };
}

}  // namespace vrex::backend::rules::conditions
