/*
 * Chooses the account name for the request and leaves the encoding of the link to mailLink().
 */
#include "core/competitions/widgets/OrganizerAccessMail.h"

#include "core/utils/UriComponent.h"

namespace vrex {

QString organizerAccessAccount(const std::optional<AppUser>& user)
{
    if (!user) return {};
    // An account without an e-mail can still be named this way.
    return user->email.isEmpty() ? user->displayName : user->email;
}

QString organizerAccessMailAddress(const QString& contactEmail, const QString& subject, const QString& body)
{
    return mailLink(contactEmail, subject, body);
}

}  // namespace vrex
