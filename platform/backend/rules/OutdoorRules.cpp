/*
 * Fills the rule table with the conditions for community photos, sector deletion requests, sector
 * removal records and logbook imports. The photo and sector write rules rebuild the document id
 * from the fields and compare it with the path, so the id and the contents cannot disagree. Each
 * of them first establishes a signed-in user and an incoming document, because later lines
 * dereference both. Fields are read through outdoorText, whose null result stands for a missing
 * field as well as one of the wrong type.
 */
#include "platform/backend/rules/OutdoorRules.h"

#include "platform/backend/rules/Conditions.h"

#include <QRegularExpression>
#include <QSet>

namespace vrex::backend::rules {

namespace {

using namespace conditions;
using firestore::Value;
using firestore::ValueMap;

namespace outdoorLimits {
constexpr qsizetype kNameCharacters = 500;
constexpr qsizetype kUrlCharacters = 2048;
// Slots are numbered from 0, so the valid ones are 0 to 4.
constexpr int kPhotoSlots = 5;
}  // namespace outdoorLimits

// Gives null for a null map, a missing key or a value that is not text, so callers need only one
// test. The result points into the map and must not outlive it.
const QString* outdoorText(const ValueMap* map, const char* key)
{
    if (!map) return nullptr;
    const Value* value = map->find(QString::fromLatin1(key));
    return value ? value->getIf<QString>() : nullptr;
}

// One path segment that is not empty and holds no separator of the ids built from it.
bool outdoorIdPart(const QString* text)
{
    // The excluded marks are those that join ids, targets and file paths. If "__" were allowed,
    // "a__b" with "c" and "a" with "b__c" would both give the id "a__b__c".
    return text && !text->isEmpty() && text->size() <= 200 && !text->contains(QLatin1Char('/')) &&
           !text->contains(QStringLiteral("__")) && !text->contains(QLatin1Char('~'));
}

bool outdoorAreaId(const QString* text)
{
    static const QRegularExpression outdoor(QStringLiteral("^[a-z]{1,4}-"));
    // One to four lower-case letters and a hyphen must lead: "cz-12" passes, "CZ-12" and "abcde-1"
    // do not. outdoorIdPart goes first because it also rules out null before the text is
    // dereferenced.
    return outdoorIdPart(text) && outdoor.match(*text).hasMatch();
}

bool outdoorRequesterIsAdmin(const Request& request)
{
    return userHasRole(QStringLiteral("admin"))(request);
}

bool outdoorRequesterHasAccess(const Request& request)
{
    // Any one of the three grants is enough: the admin role, the owner account or an outdoorAccess
    // document. The sign-in test leads, so callers may dereference request.uid once this has
    // returned true.
    return request.signedIn() && (outdoorRequesterIsAdmin(request) || request.ownerAccount ||
                                  userDocumentExists(QStringLiteral("outdoorAccess"))(request));
}

// --- community photos: outdoorPhotos/{target}__{uid}__{slot} ------------------------------------

// The document names its place, its uploader and one of five slots, and its fields say the same:
// the target follows from the kind and the ids, the file lies in the uploader's own folder.
bool outdoorPhotoWrite(const Request& request)
{
    if (!outdoorRequesterHasAccess(request) || !request.incoming) return false;
    const ValueMap* photo = request.incoming;
    const QString* uid = outdoorText(photo, "uid");
    // Ties the document to the writer; the id and the file path below are built from this uid.
    if (!uid || *uid != *request.uid) return false;
    const QString* areaId = outdoorText(photo, "areaId");
    const QString* kind = outdoorText(photo, "kind");
    const QString* target = outdoorText(photo, "target");
    if (!outdoorAreaId(areaId) || !kind || !target) return false;
    const QString* sectorId = outdoorText(photo, "sectorId");
    const QString* routeId = outdoorText(photo, "routeId");
    // outdoorText returns null for a missing id and for one that is not text, so contains has to
    // tell them apart. Without it a numeric routeId would count as absent and could slip through
    // in a sector photo.
    if ((photo->contains(QStringLiteral("sectorId")) && !outdoorIdPart(sectorId)) ||
        (photo->contains(QStringLiteral("routeId")) && !outdoorIdPart(routeId)))
        return false;

    QString expectedTarget;
    QString fileId;
    if (*kind == QLatin1String("route")) {
        // A route photo may also name its sector, which does not enter the target. Area "cz-1" and
        // route "r7" give "r~cz-1~r7".
        if (!routeId) return false;
        expectedTarget = QStringLiteral("r~") + *areaId + QLatin1Char('~') + *routeId;
        fileId = *routeId;
    } else if (*kind == QLatin1String("sector")) {
        // A routeId is refused here, and both ids are refused for an area, so that the fields
        // never name a finer place than the kind does.
        if (!sectorId || routeId) return false;
        expectedTarget = QStringLiteral("s~") + *areaId + QLatin1Char('~') + *sectorId;
        fileId = *sectorId;
    } else if (*kind == QLatin1String("area")) {
        if (sectorId || routeId) return false;
        expectedTarget = QStringLiteral("a~") + *areaId;
        // An area has no id below its own, so a fixed word fills that place in the file name.
        fileId = QStringLiteral("area");
    } else {
        return false;
    }
    if (*target != expectedTarget) return false;

    const QString id = request.param(QStringLiteral("photoId"));
    // Target and uid are already checked, so whatever follows this prefix in the id must be the
    // slot.
    const QString prefix = *target + QStringLiteral("__") + *uid + QStringLiteral("__");
    if (!id.startsWith(prefix)) return false;
    bool slotOk = false;
    const QString slotText = id.mid(prefix.size());
    const int slot = slotText.toInt(&slotOk);
    // toInt also accepts spellings such as "03" and "+3". Comparing with the number written back
    // leaves only "3", so one slot cannot be stored under several ids.
    if (!slotOk || slotText != QString::number(slot) || slot < 0 || slot >= outdoorLimits::kPhotoSlots) return false;

    // For route "r7" in area "cz-1", user "u1" and slot 2 this is
    // "walls/cz-1/community/u1/route-r7-2.jpg". The same slot therefore maps to the same file each
    // time.
    const QString expectedPath = QStringLiteral("walls/") + *areaId + QStringLiteral("/community/") + *uid +
                                 QLatin1Char('/') + *kind + QLatin1Char('-') + fileId + QLatin1Char('-') +
                                 slotText + QStringLiteral(".jpg");
    const QString* path = outdoorText(photo, "path");
    const QString* url = outdoorText(photo, "url");
    // The path must match exactly, while the url is checked only for being present and for its
    // length. createdAt has to be the request's time, so replacing the photo in a slot also renews
    // its time.
    return path && *path == expectedPath && url && !url->isEmpty() && url->size() <= outdoorLimits::kUrlCharacters &&
           incomingKeysAmong({"target", "kind", "areaId", "sectorId", "routeId", "uid", "userName", "url", "path",
                              "createdAt"})(request) &&
           incomingTextAtMost(QStringLiteral("userName"), outdoorLimits::kNameCharacters)(request) &&
           incomingFieldIsRequestTime(QStringLiteral("createdAt"))(request);
}

// --- sector deletion requests and removal records -------------------------------------------------

// sectorDeleteRequests/{areaId}__{sectorId}__{uid}: the requester's own, written whole.
bool sectorDeleteRequestWrite(const Request& request)
{
    if (!outdoorRequesterHasAccess(request) || !request.incoming) return false;
    const QString* areaId = outdoorText(request.incoming, "areaId");
    const QString* sectorId = outdoorText(request.incoming, "sectorId");
    const QString* uid = outdoorText(request.incoming, "uid");
    if (!outdoorAreaId(areaId) || !outdoorIdPart(sectorId) || !uid || *uid != *request.uid) return false;
    // One user has one request for a sector, such as "cz-1__s4__u1"; asking again writes to the
    // same document.
    const QString id = *areaId + QStringLiteral("__") + *sectorId + QStringLiteral("__") + *uid;
    return request.param(QStringLiteral("requestId")) == id &&
           incomingKeysExactly({"areaId", "areaName", "sectorId", "sectorName", "uid", "userName", "createdAt"})(
               request) &&
           incomingTextAtMost(QStringLiteral("areaName"), outdoorLimits::kNameCharacters)(request) &&
           incomingTextAtMost(QStringLiteral("sectorName"), outdoorLimits::kNameCharacters)(request) &&
           incomingTextAtMost(QStringLiteral("userName"), outdoorLimits::kNameCharacters)(request) &&
           incomingFieldIsRequestTime(QStringLiteral("createdAt"))(request);
}

// Narrower than outdoorRequesterHasAccess: a document in outdoorAccess is not enough to read or
// write removal records.
bool outdoorPrivileged(const Request& request)
{
    return request.signedIn() && (request.ownerAccount || outdoorRequesterIsAdmin(request));
}

// sectorRemovals/{areaId}__{sectorId}: written by the owner account or an administrator as `by`.
bool sectorRemovalWrite(const Request& request)
{
    if (!outdoorPrivileged(request) || !request.incoming) return false;
    const QString* areaId = outdoorText(request.incoming, "areaId");
    const QString* sectorId = outdoorText(request.incoming, "sectorId");
    const QString* by = outdoorText(request.incoming, "by");
    if (!outdoorAreaId(areaId) || !outdoorIdPart(sectorId) || !by || *by != *request.uid) return false;
    // The id holds no uid, so a sector has a single record whoever writes it. A second privileged
    // user may replace it, but must then put their own uid in `by`.
    return request.param(QStringLiteral("removalId")) == *areaId + QStringLiteral("__") + *sectorId &&
           incomingKeysExactly({"areaId", "sectorId", "by", "createdAt"})(request) &&
           incomingFieldIsRequestTime(QStringLiteral("createdAt"))(request);
}

// --- logbook import requests: zaruvEvImports/{uid} -----------------------------------------------

const QStringList& importRequestFields()
{
    // importRequestUpdate exempts these fields from its comparison. importRequestCreate spells out
    // the same four, so a change here belongs there as well.
    static const QStringList fields{QStringLiteral("url"), QStringLiteral("mode"), QStringLiteral("status"),
                                    QStringLiteral("requestedAt")};
    return fields;
}

bool importRequestFieldsValid(const Request& request)
{
    // A null incoming document yields a null url and fails here, before the other conditions run;
    // importRequestCreate has no null check of its own.
    const QString* url = outdoorText(request.incoming, "url");
    return url && url->size() <= outdoorLimits::kUrlCharacters &&
           incomingFieldIsOneOf(QStringLiteral("mode"), {"preview", "commit"})(request) &&
           incomingFieldIsOneOf(QStringLiteral("status"), {"queued"})(request) &&
           incomingFieldIsRequestTime(QStringLiteral("requestedAt"))(request);
}

// A new request: only the four request fields.
bool importRequestCreate(const Request& request)
{
    // The exact key list keeps a new document free of fields that importRequestUpdate would
    // afterwards treat as the backend's.
    return isUser(QStringLiteral("uid"))(request) &&
           incomingKeysExactly({"url", "mode", "status", "requestedAt"})(request) && importRequestFieldsValid(request);
}

// A later request changes only the four request fields; what the backend wrote stays.
bool importRequestUpdate(const Request& request)
{
    if (!isUser(QStringLiteral("uid"))(request) || !request.existing || !request.incoming) return false;
    // The keys of both sides are needed: the stored ones reveal a field the write drops, the
    // incoming ones a field it adds.
    QSet<QString> keys;
    for (const auto& [key, value] : *request.existing) keys.insert(key);
    for (const auto& [key, value] : *request.incoming) keys.insert(key);
    for (const QString& key : keys) {
        // These four may change freely here; importRequestFieldsValid judges their new values at
        // the end.
        if (importRequestFields().contains(key)) continue;
        const Value* before = request.existing->find(key);
        const Value* after = request.incoming->find(key);
        // A key on one side only has a null partner and is refused. A stored extra field holding 3
        // must come back as 3: leaving it out or sending 4 fails.
        if (!before || !after || *before != *after) return false;
    }
    return importRequestFieldsValid(request);
}

}  // namespace

// Where an update pairs existingFieldIsUser with a write function, that function looks only at the
// incoming document. Without the pairing, a stored document naming another uid could be
// overwritten by one that names the writer.
void addOutdoorRules(RuleTable& table)
{
    // Everyone reads only their own photo documents (the app counts its own slots); the covers they
    // feed are written by the backend.
    table.match(QStringLiteral("outdoorPhotos/{photoId}"))
        .get(existingFieldIsUser(QStringLiteral("uid")))
        .list(queryRestrictsToUser(QStringLiteral("uid")))
        .create(outdoorPhotoWrite)
        .update(allOf({existingFieldIsUser(QStringLiteral("uid")), outdoorPhotoWrite}))
        .remove(existingFieldIsUser(QStringLiteral("uid")));

    // Requests and removal records are acted on by the backend.
    table.match(QStringLiteral("sectorDeleteRequests/{requestId}"))
        .get(existingFieldIsUser(QStringLiteral("uid")))
        .create(sectorDeleteRequestWrite)
        .update(allOf({existingFieldIsUser(QStringLiteral("uid")), sectorDeleteRequestWrite}));
    // The update needs no check of the stored writer, since any privileged user may replace the
    // record.
    table.match(QStringLiteral("sectorRemovals/{removalId}"))
        .get(outdoorPrivileged)
        .create(sectorRemovalWrite)
        .update(sectorRemovalWrite);

    // The wildcard is the user's uid, so each user has one import document, and a later request
    // goes through the update rule.
    table.match(QStringLiteral("zaruvEvImports/{uid}"))
        .get(isUser(QStringLiteral("uid")))
        .create(importRequestCreate)
        .update(importRequestUpdate);
}

}  // namespace vrex::backend::rules
