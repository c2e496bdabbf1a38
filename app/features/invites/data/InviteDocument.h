#pragma once

// What a save writes into invites/{id}: the fields in their order with the cuts, and the optional
// fields an update deletes when the edit dropped them.
#include "core/invites/InvitesRepository.h"
#include "platform/firestore/Value.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vrex {

namespace inviteLimits {
inline constexpr qsizetype kName = 160;
inline constexpr qsizetype kPlace = 120;
inline constexpr qsizetype kText = 500;
inline constexpr qsizetype kContact = 300;
inline constexpr qsizetype kDetails = 1000;
}  // namespace inviteLimits

struct InvitePhoto {
    QString url;
    QString path;
};

// The first `max` UTF-16 units of the text.
QString clipInviteText(const QString& text, qsizetype max);
// None for an empty text, else its first 160 units.
std::optional<QString> clipInviteTextOrNull(const QString& text);

// The meetup's fields as the repository writes them, `updatedAt` the server's time (a creation adds
// `createdAt`): audience the first 1000 friends of a friends-only meetup, empty for a public one.
firestore::ValueMap inviteDocumentFields(const InviteSaveRequest& request, const std::optional<InvitePhoto>& photo);

// The optional fields an update removes when the fields do not hold them.
QStringList inviteFieldsToDelete(const firestore::ValueMap& fields);

}  // namespace vrex
