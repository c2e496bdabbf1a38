#include "platform/backend/rules/Conditions.h"

#include <vector>

namespace vrex::backend::rules::conditions {

namespace {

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
