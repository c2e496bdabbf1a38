#pragma once

#include "platform/postgres/PgSchema.h"

namespace vrex::auth {

// The sign-in service's tables: accounts, their provider identities (one account each, by the
// primary key), and refresh tokens (their SHA-256 only). E-mail addresses are unique regardless
// of case, by index, so two servers creating one account at once end with one.
postgres::PgSchemaPart authSchemaPart();

}  // namespace vrex::auth
