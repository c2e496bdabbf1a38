/*
 * Fills the rule table with the conditions for meetup invites, bans, audit entries, contact clicks
 * and feedback. addInviteRules is the only entry point; it combines ready-made conditions with the
 * functions above it. A write to an invite runs through inviteWrite, which checks the id, the
 * document's shape and the stored owner before it calls the audience, contacts and createdAt
 * checks. Those helpers dereference request.incoming without testing it, so they must stay behind
 * inviteWrite's own null check. The static conditions are built on first use and keep nothing of a
 * request.
 */
#include "platform/backend/rules/InviteRules.h"

#include "platform/backend/rules/Conditions.h"

namespace vrex::backend::rules {

namespace {

using namespace conditions;
using firestore::FieldPath;
using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

namespace inviteRuleLimits {
// A slot is a single character, so this may not exceed 10: at 5 the digits 0 to 4 pass, while at
// 11 the character after '9' would pass too.
constexpr int kSlots = 5;
constexpr qsizetype kAudience = 1000;
constexpr qsizetype kName = 160;
constexpr qsizetype kPlace = 120;
// Like kContact and kPhotoUrl, this is compared with QString::size(), which counts UTF-16 units:
// an emoji stored as a surrogate pair uses two of the 500.
constexpr qsizetype kText = 500;
constexpr qsizetype kContact = 300;
constexpr qsizetype kPhotoUrl = 2048;
constexpr qsizetype kFeedbackText = 3000;
}  // namespace inviteRuleLimits

// Shared by the invite, ban and audit rules, so the role that opens them is named in one place.
Condition inviteAdmin()
{
    return userHasRole(QStringLiteral("admin"));
}

// The id is the writer's uid, "_" and one digit 0..4: nobody writes into another owner's slots,
// and nobody has more than five.
bool inviteIdIsOwnSlot(const Request& request)
{
    // Must come first, because the prefix below dereferences request.uid.
    if (!request.signedIn()) return false;
    const QString id = request.param(QStringLiteral("inviteId"));
    const QString prefix = *request.uid + QLatin1Char('_');
    // The exact length makes the last character the whole slot: for uid "abc", "abc_3" goes on to
    // the digit check, while "abc_12" and "abc_" stop here.
    if (id.size() != prefix.size() + 1 || !id.startsWith(prefix)) return false;
    const QChar slot = id.back();
    // The upper bound is exclusive: '0' + 5 is '5', so '4' is the last slot that passes.
    return slot >= QLatin1Char('0') && slot < QChar(u'0' + inviteRuleLimits::kSlots);
}

// A missing document, a field that is no list and an empty list all give false; elements that are
// not text are skipped and do not end the search.
bool inviteListHolds(const ValueMap* document, const QString& field, const QString& uid)
{
    const ValueList* list = document ? document->value(field).toList() : nullptr;
    if (!list) return false;
    for (const Value& element : *list) {
        const QString* text = element.getIf<QString>();
        if (text && *text == uid) return true;
    }
    return false;
}

// A stored meetup the reader may see: public (the exact text), their own, or meant for them.
bool inviteReadable(const Request& request)
{
    if (!request.signedIn()) return false;
    // With nothing stored there is no visibility, owner or audience to consult, so the id alone
    // decides: a user may look up their own empty slot, but learns nothing this way about
    // another's.
    if (!request.existing) return inviteIdIsOwnSlot(request);  // a free slot of one's own
    const QString* visibility = request.existing->value(QStringLiteral("visibility")).getIf<QString>();
    if (visibility && *visibility == QLatin1String("public")) return true;
    const QString* owner = request.existing->value(QStringLiteral("ownerId")).getIf<QString>();
    if (owner && *owner == *request.uid) return true;
    return inviteListHolds(request.existing, QStringLiteral("audience"), *request.uid);
}

// The audience: a list of at most 1000 non-empty texts.
bool inviteAudienceSound(const Request& request)
{
    // The field is required, since a missing one is no list and fails here. An empty list passes,
    // because the loop then has nothing to refuse.
    const ValueList* audience = request.incoming->value(QStringLiteral("audience")).toList();
    if (!audience || static_cast<qsizetype>(audience->size()) > inviteRuleLimits::kAudience) return false;
    for (const Value& element : *audience) {
        const QString* uid = element.getIf<QString>();
        if (!uid || uid->isEmpty()) return false;
    }
    return true;
}

// The contacts map: known kinds (and "message") with short texts.
bool inviteContactsSound(const Request& request)
{
    // The field is optional, so absence passes, but a value that is present must be a map.
    const Value* value = request.incoming->find(QStringLiteral("contacts"));
    if (!value) return true;
    const ValueMap* contacts = value->toMap();
    if (!contacts) return false;
    static const QStringList kinds{QStringLiteral("instagram"), QStringLiteral("telegram"), QStringLiteral("facebook"),
                                   QStringLiteral("phone"),     QStringLiteral("whatsapp"), QStringLiteral("website"),
                                   QStringLiteral("other"),     QStringLiteral("message")};
    for (const auto& [kind, text] : *contacts) {
        const QString* contact = text.getIf<QString>();
        // One bad entry refuses the whole write: an unknown kind, a value that is not text or one
        // above 300 units. An empty text passes.
        if (!kinds.contains(kind) || !contact || contact->size() > inviteRuleLimits::kContact) return false;
    }
    return true;
}

// createdAt is the request's time on a creation or a re-publication (a full replacement), else kept.
bool inviteCreatedAtSound(const Request& request)
{
    static const Condition now = incomingFieldIsRequestTime(FieldPath(QStringLiteral("createdAt")));
    // Tried first because it covers both the creation and the re-publication; only an ordinary
    // edit, which carries the old time along, needs the comparison below.
    if (now(request)) return true;
    // A creation has no earlier value to keep, so it can pass only through the request's time
    // above.
    return request.existing && sameTopLevelField(request.existing, request.incoming, QStringLiteral("createdAt"));
}

// Serves as both the create and the update condition; request.existing tells the two apart.
bool inviteWrite(const Request& request)
{
    // Built once and reused for each request. The ban check is a lambda because it needs the
    // opposite of userDocumentExists; it takes the request as its argument and captures only the
    // condition.
    static const Condition shape = allOf(
        {incomingFieldIsUser(FieldPath(QStringLiteral("ownerId"))),
         incomingKeysAmong({"ownerId", "ownerName", "ownerPhotoUrl", "category", "place", "text", "date", "time",
                            "startsAt", "expiresAt", "visibility", "audience", "contacts", "contact", "photoUrl",
                            "photoPath", "wallId", "updatedAt", "v", "createdAt"}),
         incomingFieldIsOneOf(FieldPath(QStringLiteral("visibility")), {"public", "friends"}),
         incomingFieldIs(FieldPath(QStringLiteral("startsAt")), Value::Type::Timestamp),
         incomingFieldIs(FieldPath(QStringLiteral("expiresAt")), Value::Type::Timestamp),
         incomingFieldIs(FieldPath(QStringLiteral("place")), Value::Type::String),
         incomingTextAtMost(FieldPath(QStringLiteral("place")), inviteRuleLimits::kPlace),
         incomingFieldIs(FieldPath(QStringLiteral("ownerName")), Value::Type::String),
         incomingTextAtMost(FieldPath(QStringLiteral("ownerName")), inviteRuleLimits::kName),
         incomingFieldIsIfPresent(FieldPath(QStringLiteral("text")), Value::Type::String),
         incomingFieldIsRequestTime(FieldPath(QStringLiteral("updatedAt"))),
         // Banned owners publish nothing more.
         [banned = userDocumentExists(QStringLiteral("inviteBans"))](const Request& r) { return !banned(r); }});
    // The order matters: the slot check proves that somebody is signed in, so request.uid can be
    // dereferenced below, and the null check must precede whatever reads the incoming document.
    if (!inviteIdIsOwnSlot(request) || !request.incoming || !shape(request)) return false;
    // The shape only proves that the new document names the writer as owner. On an update the
    // stored one must name them too, so a document with another or no ownerId cannot be taken
    // over.
    if (request.existing) {
        const QString* owner = request.existing->value(QStringLiteral("ownerId")).getIf<QString>();
        if (!owner || *owner != *request.uid) return false;
    }
    // The shape has already refused a text field of another type, so null here means that the
    // field is absent, which is allowed.
    const QString* text = request.incoming->value(QStringLiteral("text")).getIf<QString>();
    if (text && text->size() > inviteRuleLimits::kText) return false;
    const QString* photo = request.incoming->value(QStringLiteral("photoUrl")).getIf<QString>();
    if (photo && photo->size() > inviteRuleLimits::kPhotoUrl) return false;
    return inviteAudienceSound(request) && inviteContactsSound(request) && inviteCreatedAtSound(request);
}

// An administrator's audit entry in their own name, at the request's time.
Condition inviteAuditCreate()
{
    // All five fields must be present, and actorUid must be the administrator's own uid, so an
    // entry cannot be put down to a colleague.
    return allOf({inviteAdmin(), noExistingDocument(),
                  incomingKeysExactly({"action", "actorUid", "targetUid", "details", "createdAt"}),
                  incomingFieldIsUser(FieldPath(QStringLiteral("actorUid"))),
                  incomingFieldIsOneOf(FieldPath(QStringLiteral("action")), {"invite.ban", "invite.cancel"}),
                  incomingFieldsAreTexts({"targetUid", "details"}),
                  incomingFieldIsRequestTime(FieldPath(QStringLiteral("createdAt")))});
}

Condition inviteBanWrite()
{
    // Nothing here demands that the document be new, so the same condition serves creation and
    // update. Since createdAt must be the request's time and bannedBy the writer, changing a ban
    // restamps it with the latest administrator and time. displayName may be left out.
    return allOf({inviteAdmin(), incomingKeysAmong({"bannedBy", "createdAt", "displayName"}),
                  incomingFieldIsUser(FieldPath(QStringLiteral("bannedBy"))),
                  incomingFieldIsRequestTime(FieldPath(QStringLiteral("createdAt")))});
}

Condition contactClickCreate()
{
    // All nine fields are required. The kinds are those of inviteContactsSound without "message",
    // so a new kind of contact has to be added in both places.
    return allOf({signedIn(), noExistingDocument(),
                  incomingKeysExactly({"inviteId", "ownerId", "clickerId", "clickerName", "kind", "place", "category",
                                       "date", "createdAt"}),
                  incomingFieldIsUser(FieldPath(QStringLiteral("clickerId"))),
                  incomingFieldsAreTexts({"inviteId", "ownerId", "clickerName", "place", "category", "date"}),
                  incomingFieldIsOneOf(FieldPath(QStringLiteral("kind")),
                                       {"instagram", "telegram", "facebook", "phone", "whatsapp", "website", "other"}),
                  incomingFieldIsRequestTime(FieldPath(QStringLiteral("createdAt")))});
}

Condition feedbackCreate()
{
    // Only uid, text and createdAt have conditions of their own; the other listed keys may be
    // missing. The two text conditions together ask for 1 to 3000 characters.
    return allOf({signedIn(), noExistingDocument(),
                  incomingKeysAmong({"uid", "userName", "email", "text", "photoUrls", "photoPaths", "appVersion",
                                     "platform", "createdAt"}),
                  incomingFieldIsUser(FieldPath(QStringLiteral("uid"))),
                  incomingFieldIsNonEmptyText(FieldPath(QStringLiteral("text"))),
                  incomingTextAtMost(FieldPath(QStringLiteral("text")), inviteRuleLimits::kFeedbackText),
                  incomingFieldIsRequestTime(FieldPath(QStringLiteral("createdAt")))});
}

}  // namespace

void addInviteRules(RuleTable& table)
{
    const FieldPath owner(QStringLiteral("ownerId"));
    const Condition admin = inviteAdmin();
    // Only queries whose every answer the reader may see: the public ones, those meant for them,
    // their own; administrators any.
    const Condition listed = anyOf({admin, allOf({signedIn(), queryRestrictsTo(FieldPath(QStringLiteral("visibility")),
                                                                               Value(QStringLiteral("public")))}),
                                    queryListHoldsUser(FieldPath(QStringLiteral("audience"))),
                                    queryRestrictsToUser(owner)});
    // A get is judged by the stored document, a list only by its query, which is why the two have
    // separate conditions. Removal checks the stored owner rather than the id.
    table.match(QStringLiteral("invites/{inviteId}"))
        .get(anyOf({Condition(inviteReadable), admin}))
        .list(listed)
        .create(Condition(inviteWrite))
        .update(Condition(inviteWrite))
        .remove(anyOf({existingFieldIsUser(owner), admin}));
    // The wildcard is the banned user's uid, the same document inviteWrite looks up, so creating
    // it stops that user's writes and removing it allows them again.
    table.match(QStringLiteral("inviteBans/{uid}"))
        .get(anyOf({isUser(QStringLiteral("uid")), admin}))
        .list(admin)
        .create(inviteBanWrite())
        .update(inviteBanWrite())
        .remove(admin);
    // Only read and create get a condition here; none is given for changing or removing an entry.
    table.match(QStringLiteral("adminAudit/{entryId}")).read(admin).create(inviteAuditCreate());
    table.match(QStringLiteral("contactClicks/{clickId}")).create(contactClickCreate());
    table.match(QStringLiteral("feedback/{feedbackId}")).create(feedbackCreate());
}

}  // namespace vrex::backend::rules
