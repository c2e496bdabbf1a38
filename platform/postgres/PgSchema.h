// The shared backend's tables: each store declares its part; one call creates what is missing and
// records the schema's version, and every server start checks that version.
#pragma once

#include "platform/postgres/PgConnection.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>
#include <vector>

namespace vrex::postgres {

// The version of the tables this program reads and writes, kept in table `vrex_schema`. 2: the
// sign-in accounts' passwords and flags, the outside provider's people, failed sign-ins and used
// ID tokens (`--init` adds them to a database of version 1).
inline constexpr int kSchemaVersion = 2;

// One store's tables: statements separated by ";", each creating only what is missing
// (CREATE TABLE IF NOT EXISTS …), so that running them again changes nothing. Table names start
// with the store's area: `documents`, `document_*`, `auth_*`, `identity_*`, `file_*`.
struct PgSchemaPart {
    QByteArray name;
    QByteArray sql;
};

// The database cannot be served: it has no schema, or one of another version.
class PgSchemaError : public std::runtime_error {
public:
    enum class Reason { missing, newer, older };
    PgSchemaError(Reason reason, int storedVersion, const QString& message);

    Reason reason() const { return reason_; }
    // The version the database holds (0 without a schema).
    int storedVersion() const { return storedVersion_; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    Reason reason_;
    int storedVersion_;
};

// In one transaction, with the other servers' creations waiting their turn: creates what is
// missing of every part and records kSchemaVersion. Refuses (PgSchemaError) a database of a newer
// schema and changes nothing then; a failing part throws its PgError, its name in the message,
// and leaves nothing behind.
void createSchema(PgConnection& connection, const std::vector<PgSchemaPart>& parts);

// Throws PgSchemaError unless the database holds this program's schema version.
void checkSchema(PgConnection& connection);

// The schema version the database holds; 0 when it has none.
int storedSchemaVersion(PgConnection& connection);

}  // namespace vrex::postgres
