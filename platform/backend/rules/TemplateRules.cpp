#include "platform/backend/rules/TemplateRules.h"

#include "platform/backend/rules/Conditions.h"

namespace vrex::backend::rules {

namespace {

using namespace conditions;
using firestore::Timestamp;
using firestore::Value;

const Timestamp* templateTime(const firestore::ValueMap* map, const QString& key)
{
    const Value* value = map ? map->find(key) : nullptr;
    return value ? value->getIf<Timestamp>() : nullptr;
}

// A server time stamp of the save: the field is left as stored, or the write sets it to the
// request's time. With `once`, a stored value is never replaced (the first save's time).
Condition templateStampKept(const char* field, bool once)
{
    const QString key = QString::fromLatin1(field);
    return [key, once](const Request& request) {
        if (!request.incoming) return false;
        if (sameTopLevelField(request.existing, request.incoming, key)) return true;
        if (once && request.existing && request.existing->find(key)) return false;
        const Timestamp* time = templateTime(request.incoming, key);
        return time && request.time && *time == *request.time;
    };
}

bool templateRequesterIsAdmin(const Request& request)
{
    return userHasRole(QStringLiteral("admin"))(request);
}

}  // namespace

void addTemplateRules(RuleTable& table)
{
    const Condition stamps = allOf({templateStampKept("createdAt", true), templateStampKept("updatedAt", false)});
    // fieldsUnchanged on a create demands the field absent: a new template starts with no count.
    const Condition create =
        allOf({signedIn(), noExistingDocument(), incomingFieldIsUser(QStringLiteral("authorId")),
               incomingFieldIsNonEmptyText(QStringLiteral("wallId")), fieldsUnchanged({"routeCount"}), stamps});
    const Condition authorOrAdmin = anyOf({existingFieldIsUser(QStringLiteral("authorId")), templateRequesterIsAdmin});
    const Condition update =
        allOf({signedIn(), authorOrAdmin, fieldsUnchanged({"authorId", "wallId", "routeCount"}), stamps});
    table.match(QStringLiteral("wallTemplates/{templateId}"))
        .read(signedIn())
        .create(create)
        .update(update)
        .remove(allOf({signedIn(), authorOrAdmin}));
}

}  // namespace vrex::backend::rules
