#pragma once

// The e-mail that asks for the organizer role, as a mailto address for the mail program.
#include "core/account/AppUser.h"

#include <QString>

#include <optional>

namespace vrex {

// The account named in the mail: the e-mail, else the display name; empty while signed out.
QString organizerAccessAccount(const std::optional<AppUser>& user);

// "mailto:<contact>?subject=…&body=…", subject and body encoded as URI components (only letters,
// digits and - _ . ! ~ * ' ( ) stay), so no text can add a recipient or a header.
QString organizerAccessMailAddress(const QString& contactEmail, const QString& subject, const QString& body);

}  // namespace vrex
