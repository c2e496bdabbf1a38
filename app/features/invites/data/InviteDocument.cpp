/*
 * Builds the field map a meetup is stored with and works out which stored fields an edit has to
 * clear. inviteDocumentFields writes the required fields each time and adds an optional one where
 * the request has a value for it, cutting texts to inviteLimits on the way. inviteFieldsToDelete
 * reads that finished map, so it runs second, and absence from the map is the signal it works
 * from. The functions share no state and do no database work; the caller commits the result.
 */
#include "features/invites/data/InviteDocument.h"

namespace vrex {

using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

QString clipInviteText(const QString& text, qsizetype max)
{
    // A text of exactly `max` units passes whole: with 160, a text of 160 units is kept and one of
    // 161 loses its last.
    return text.size() > max ? text.left(max) : text;
}

std::optional<QString> clipInviteTextOrNull(const QString& text)
{
    // The text is not trimmed first, so one made of spaces still counts as a text.
    if (text.isEmpty()) return std::nullopt;
    return clipInviteText(text, inviteLimits::kName);
}

ValueMap inviteDocumentFields(const InviteSaveRequest& request, const std::optional<InvitePhoto>& photo)
{
    const InviteDraft& draft = request.draft;
    ValueMap fields;
    fields.insert(QStringLiteral("ownerId"), request.ownerUid);
    fields.insert(QStringLiteral("ownerName"), clipInviteText(request.ownerName, inviteLimits::kName));
    // Left out rather than written as null, because inviteFieldsToDelete looks for missing keys.
    if (request.ownerPhotoUrl) fields.insert(QStringLiteral("ownerPhotoUrl"), *request.ownerPhotoUrl);
    fields.insert(QStringLiteral("category"), inviteCategoryName(draft.category));
    fields.insert(QStringLiteral("place"), clipInviteText(draft.place.trimmed(), inviteLimits::kPlace));
    // Trimmed before the test and the cut: a text of blanks counts as none, and leading blanks use
    // up none of the 500 units.
    const QString text = draft.text.trimmed();
    if (!text.isEmpty()) fields.insert(QStringLiteral("text"), clipInviteText(text, inviteLimits::kText));
    fields.insert(QStringLiteral("date"), Invite::dayKey(draft.day));
    if (draft.time) fields.insert(QStringLiteral("time"), Invite::timeKey(*draft.time));
    fields.insert(QStringLiteral("startsAt"), firestore::Timestamp::fromDateTime(draft.startsAt()));
    fields.insert(QStringLiteral("expiresAt"), firestore::Timestamp::fromDateTime(draft.expiresAt()));
    fields.insert(QStringLiteral("visibility"), inviteVisibilityName(draft.visibility));
    ValueList audience;
    if (draft.visibility == InviteVisibility::friends) {
        const qsizetype count = std::min<qsizetype>(request.friendUids.size(), InvitesRepository::kAudienceLimit);
        audience.reserve(static_cast<std::size_t>(count));
        for (qsizetype i = 0; i < count; ++i) audience.push_back(request.friendUids.at(i));
    }
    // Written even when empty, so an edit from friends-only to public replaces the old list and
    // the former audience stops matching.
    fields.insert(QStringLiteral("audience"), std::move(audience));
    if (!draft.contacts.empty() || draft.infoInMessage) {
        ValueMap contacts;
        for (const InviteContact& contact : draft.contacts)
            contacts.insert(contact.kind, clipInviteText(contact.value, inviteLimits::kContact));
        if (draft.infoInMessage) contacts.insert(QStringLiteral("message"), QStringLiteral("x"));
        fields.insert(QStringLiteral("contacts"), std::move(contacts));
    }
    // The first contact in the draft's order with a legacy kind wins; without one the field stays
    // out, and an update deletes it.
    for (const InviteContact& contact : draft.contacts) {
        if (!kInviteLegacyContactKinds.contains(contact.kind)) continue;
        // Older readers know this one field only; it is written whole.
        fields.insert(QStringLiteral("contact"), contact.toMap());
        break;
    }
    // The two photo fields are present or absent together.
    if (photo) {
        fields.insert(QStringLiteral("photoUrl"), photo->url);
        fields.insert(QStringLiteral("photoPath"), photo->path);
    }
    if (draft.wallId) fields.insert(QStringLiteral("wallId"), *draft.wallId);
    fields.insert(QStringLiteral("updatedAt"), firestore::FieldValue::serverTimestamp());
    fields.insert(QStringLiteral("v"), std::int64_t{1});
    return fields;
}

QStringList inviteFieldsToDelete(const ValueMap& fields)
{
    // Must name each field that inviteDocumentFields inserts under a condition; one left out here
    // would keep its old value after an edit dropped it. A draft without a time and a photo yields
    // `time`, `photoUrl` and `photoPath`, among others it lacks.
    static const QStringList optional{QStringLiteral("ownerPhotoUrl"), QStringLiteral("text"),
                                      QStringLiteral("time"),          QStringLiteral("contact"),
                                      QStringLiteral("contacts"),      QStringLiteral("photoUrl"),
                                      QStringLiteral("photoPath"),     QStringLiteral("wallId")};
    QStringList dropped;
    for (const QString& field : optional) {
        if (!fields.contains(field)) dropped.push_back(field);
    }
    return dropped;
}

}  // namespace vrex
