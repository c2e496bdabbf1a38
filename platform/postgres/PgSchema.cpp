/*
 * Brings a database's tables to the version this program works with, and tells whether a database
 * is fit to be served. Creation runs the parts' scripts and the version record in one transaction,
 * so the recorded number and the tables appear together or not at all. Creation and check both
 * take the version from storedSchemaVersion, where 0 stands for no schema, and compare it with
 * kSchemaVersion.
 */
#include "platform/postgres/PgSchema.h"

#include <set>

namespace vrex::postgres {

namespace {

// The advisory lock concurrent creations take turns on ("vrexsche" in ASCII).
constexpr std::int64_t kPgSchemaLockKey = 0x7672657873636865;

PgSchemaError newerPgSchemaError(int stored)
{
    return PgSchemaError(PgSchemaError::Reason::newer, stored,
                         QStringLiteral("The database was made by a newer vrex-server (schema %1); this one knows "
                                        "schema %2")
                             .arg(stored)
                             .arg(kSchemaVersion));
}

}  // namespace

PgSchemaError::PgSchemaError(Reason reason, int storedVersion, const QString& message)
    : std::runtime_error(message.toStdString()), reason_(reason), storedVersion_(storedVersion)
{
}

int storedSchemaVersion(PgConnection& connection)
{
    // to_regclass answers NULL for an unknown table, where selecting from it would raise an error.
    const PgResult table = connection.exec("SELECT to_regclass('vrex_schema') IS NULL");
    if (table.text(0, 0) == "t") return 0;
    const PgResult version = connection.exec("SELECT version FROM vrex_schema");
    // The table without its row also counts as no schema: a first creation meets this, having made
    // the table just before asking.
    return version.rows() == 0 ? 0 : static_cast<int>(version.integer(0, 0));
}

void createSchema(PgConnection& connection, const std::vector<PgSchemaPart>& parts)
{
    // Checked before the transaction opens, so a repeated name throws without touching the
    // database.
    std::set<QByteArray> names;
    for (const PgSchemaPart& part : parts) {
        if (!names.insert(part.name).second)
            throw std::invalid_argument("two schema parts are named " + part.name.toStdString());
    }
    PgConnection::Transaction transaction(connection);
    // Two servers initialising one database at once would race on the same catalogue rows.
    connection.exec("SELECT pg_advisory_xact_lock($1)", {kPgSchemaLockKey});
    // The key can only be true, so the table holds at most one row and the upsert below has just
    // that row to update.
    connection.execScript("CREATE TABLE IF NOT EXISTS vrex_schema ("
                          " id boolean PRIMARY KEY DEFAULT true CHECK (id),"
                          " version integer NOT NULL,"
                          " updated_at timestamptz NOT NULL DEFAULT now())");
    // Read before the first part runs: with kSchemaVersion at 2, a stored 3 is refused here, while
    // 0, 1 and 2 all go on to the same scripts.
    const int stored = storedSchemaVersion(connection);
    if (stored > kSchemaVersion) throw newerPgSchemaError(stored);
    for (const PgSchemaPart& part : parts) {
        try {
            connection.execScript(part.sql);
        } catch (const PgError& error) {
            // Thrown anew to add the part's name; the SQLSTATE is carried over so that callers can
            // still tell errors apart by it.
            throw PgError(error.sqlState(),
                          QStringLiteral("schema part %1: %2").arg(QString::fromUtf8(part.name), error.message()));
        }
    }
    connection.exec("INSERT INTO vrex_schema (id, version) VALUES (true, $1)"
                    " ON CONFLICT (id) DO UPDATE SET version = EXCLUDED.version, updated_at = now()",
                    {std::int64_t(kSchemaVersion)});
    transaction.commit();
}

void checkSchema(PgConnection& connection)
{
    const int stored = storedSchemaVersion(connection);
    // Tested first, because 0 is also below kSchemaVersion and would otherwise be reported as an
    // older schema.
    if (stored == 0)
        throw PgSchemaError(PgSchemaError::Reason::missing, 0,
                            QStringLiteral("The database has no vrex-server schema: run `vrex-server --init` first"));
    if (stored > kSchemaVersion) throw newerPgSchemaError(stored);
    if (stored < kSchemaVersion)
        throw PgSchemaError(PgSchemaError::Reason::older, stored,
                            QStringLiteral("The database has an older schema (schema %1): run `vrex-server --init` "
                                           "to bring it to schema %2")
                                .arg(stored)
                                .arg(kSchemaVersion));
}

}  // namespace vrex::postgres
