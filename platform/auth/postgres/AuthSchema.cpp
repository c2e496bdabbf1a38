/*
 * Supplies the SQL that creates the sign-in tables, as one named part of a schema. IF NOT EXISTS
 * lets it run again over a database that has them, and for the same reason a column edited here
 * does not reach an existing table.
 */
#include "platform/auth/postgres/AuthSchema.h"

namespace vrex::auth {

// auth_accounts comes first because the other tables reference it. Their ON DELETE CASCADE lets
// PgAccountStore::remove() delete a single row.
postgres::PgSchemaPart authSchemaPart()
{
    // Times are milliseconds since the epoch, as the accounts' records keep them.
    return postgres::PgSchemaPart{"auth", R"sql(
CREATE TABLE IF NOT EXISTS auth_accounts (
    uid text PRIMARY KEY,
    email text,
    email_verified boolean NOT NULL DEFAULT false,
    display_name text,
    photo_url text,
    created_at bigint,
    last_sign_in_at bigint,
    disabled boolean NOT NULL DEFAULT false
);
CREATE UNIQUE INDEX IF NOT EXISTS auth_accounts_email ON auth_accounts (lower(email)) WHERE email IS NOT NULL;
CREATE TABLE IF NOT EXISTS auth_identities (
    provider_id text NOT NULL,
    provider_uid text NOT NULL,
    uid text NOT NULL REFERENCES auth_accounts (uid) ON DELETE CASCADE,
    position integer NOT NULL,
    email text,
    display_name text,
    photo_url text,
    PRIMARY KEY (provider_id, provider_uid)
);
CREATE UNIQUE INDEX IF NOT EXISTS auth_identities_of_account ON auth_identities (uid, provider_id);
CREATE TABLE IF NOT EXISTS auth_refresh_tokens (
    token_hash bytea PRIMARY KEY,
    uid text NOT NULL REFERENCES auth_accounts (uid) ON DELETE CASCADE,
    auth_time bigint NOT NULL,
    expires_at bigint NOT NULL
);
CREATE INDEX IF NOT EXISTS auth_refresh_tokens_of_account ON auth_refresh_tokens (uid)
)sql"};
}

}  // namespace vrex::auth
