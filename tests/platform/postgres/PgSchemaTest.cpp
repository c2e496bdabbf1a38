/*
 * Runs schema creation and checking against a real PostgreSQL database, which the fixture makes
 * anew for each test. Small lists of parts go through createSchema; checkSchema,
 * storedSchemaVersion and plain queries then show what the database holds. The tests cover a
 * repeated creation, a missing or newer schema, a part that fails and several connections creating
 * at once. Refusals are compared by reason and message, which schemaErrorOf takes from the thrown
 * error.
 */
#include "platform/postgres/PgSchema.h"
#include "tests/platform/postgres/PgTestDatabase.h"

#include <gtest/gtest.h>

#include <thread>

namespace vrex::postgres::testing {
namespace {

using PgSchemaTest = PgTestDatabase;

// A part is a name, which error messages quote, and SQL that may hold several statements. IF NOT
// EXISTS is what lets the same list run again over existing tables.
const std::vector<PgSchemaPart> kNotesSchema = {
    {"notes", "CREATE TABLE IF NOT EXISTS notes_items (id bigint PRIMARY KEY, body text NOT NULL);"
              "CREATE INDEX IF NOT EXISTS notes_items_body ON notes_items (body)"},
    {"tags", "CREATE TABLE IF NOT EXISTS notes_tags (name text PRIMARY KEY)"},
};

bool tableExists(PgConnection& connection, const QByteArray& name)
{
    // to_regclass gives NULL for an unknown name instead of raising an error, so a missing table
    // reads as "f".
    return connection.exec("SELECT to_regclass($1::text) IS NOT NULL", {name}).text(0, 0) == "t";
}

PgSchemaError schemaErrorOf(PgConnection& connection)
{
    try {
        checkSchema(connection);
    } catch (const PgSchemaError& error) {
        return error;
    }
    ADD_FAILURE() << "the schema was accepted";
    // Reached only when checkSchema threw nothing. The failure is recorded by then; this value
    // just lets the caller go on.
    return PgSchemaError(PgSchemaError::Reason::missing, -1, {});
}

TEST_F(PgSchemaTest, CreatingTwiceKeepsTablesAndRows)
{
    createSchema(*db_, kNotesSchema);
    EXPECT_NO_THROW(checkSchema(*db_));
    // This row is the witness: a second creation that dropped and remade the table would bring the
    // count to 0.
    db_->exec("INSERT INTO notes_items VALUES (1, 'kept')");

    createSchema(*db_, kNotesSchema);
    EXPECT_NO_THROW(checkSchema(*db_));
    EXPECT_EQ(countOf("notes_items"), 1);
    EXPECT_TRUE(tableExists(*db_, "notes_tags"));
    EXPECT_EQ(storedSchemaVersion(*db_), kSchemaVersion);
    EXPECT_EQ(countOf("vrex_schema"), 1);
}

TEST_F(PgSchemaTest, CheckRefusesADatabaseWithoutTheSchema)
{
    const PgSchemaError none = schemaErrorOf(*db_);
    EXPECT_EQ(none.reason(), PgSchemaError::Reason::missing);
    EXPECT_EQ(none.message(), QStringLiteral("The database has no vrex-server schema: run `vrex-server --init` first"));

    // A failing part leaves nothing behind, not even the version table.
    std::vector<PgSchemaPart> broken = kNotesSchema;
    // The misspelt CREAT makes the last part a syntax error after two valid parts, whose tables
    // must be gone as well.
    broken.push_back({"broken", "CREATE TABLE IF NOT EXISTS broken_things (id bigint); CREAT TABLE"});
    try {
        createSchema(*db_, broken);
        ADD_FAILURE() << "a broken part was accepted";
    } catch (const PgError& error) {
        // 42601 is PostgreSQL's code for a syntax error.
        EXPECT_EQ(error.sqlState(), "42601");
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("schema part broken: "))) << error.what();
    }
    for (const QByteArray table : {"notes_items", "notes_tags", "broken_things", "vrex_schema"})
        EXPECT_FALSE(tableExists(*db_, table)) << table.constData();
    EXPECT_EQ(schemaErrorOf(*db_).reason(), PgSchemaError::Reason::missing);

    // A version table without its row is no schema either.
    db_->exec("CREATE TABLE vrex_schema (id boolean PRIMARY KEY DEFAULT true, version integer NOT NULL)");
    EXPECT_EQ(schemaErrorOf(*db_).reason(), PgSchemaError::Reason::missing);
}

TEST_F(PgSchemaTest, ANewerSchemaIsRefusedAndLeftAsItIs)
{
    createSchema(*db_, kNotesSchema);
    db_->exec("UPDATE vrex_schema SET version = $1", {std::int64_t(kSchemaVersion + 1)});

    const PgSchemaError newer = schemaErrorOf(*db_);
    EXPECT_EQ(newer.reason(), PgSchemaError::Reason::newer);
    EXPECT_EQ(newer.storedVersion(), kSchemaVersion + 1);
    EXPECT_EQ(newer.message(), QStringLiteral("The database was made by a newer vrex-server (schema %1); this one "
                                              "knows schema %2")
                                   .arg(kSchemaVersion + 1)
                                   .arg(kSchemaVersion));

    // --init on it neither adds tables nor lowers the version.
    std::vector<PgSchemaPart> more = kNotesSchema;
    more.push_back({"extra", "CREATE TABLE IF NOT EXISTS extra_things (id bigint)"});
    EXPECT_THROW(createSchema(*db_, more), PgSchemaError);
    EXPECT_FALSE(tableExists(*db_, "extra_things"));
    EXPECT_EQ(storedSchemaVersion(*db_), kSchemaVersion + 1);

    // Version 0 counts as no schema at all, not as an older one.
    db_->exec("UPDATE vrex_schema SET version = 0");
    EXPECT_EQ(schemaErrorOf(*db_).reason(), PgSchemaError::Reason::missing);
    EXPECT_THROW(createSchema(*db_, {{"same", "SELECT 1"}, {"same", "SELECT 2"}}), std::invalid_argument);
}

TEST_F(PgSchemaTest, ServersCreatingAtOnceTakeTurns)
{
    std::vector<PgSchemaPart> parts = kNotesSchema;
    // Twenty more tables make a creation longer, so the four threads are likelier to overlap.
    for (int i = 0; i < 20; ++i)
        parts.push_back({"table" + QByteArray::number(i),
                         "CREATE TABLE IF NOT EXISTS notes_t" + QByteArray::number(i) + " (id bigint PRIMARY KEY)"});
    std::vector<std::thread> servers;
    // One slot per thread, sized before the first thread starts: a thread writes its own slot
    // alone, so no lock is needed, and the slots are read after the joins.
    std::vector<std::string> failures(4);
    for (size_t i = 0; i < failures.size(); ++i) {
        servers.emplace_back([&, i] {
            try {
                // A connection per thread, so the fixture's own is not shared between them.
                const std::unique_ptr<PgConnection> connection = PgConnection::open(connectionString_);
                createSchema(*connection, parts);
            } catch (const std::exception& error) {
                // An exception that left the thread's function would end the whole process, so it
                // is kept as text for the main thread to report.
                failures[i] = error.what();
            }
        });
    }
    for (std::thread& server : servers) server.join();
    for (const std::string& failure : failures) EXPECT_EQ(failure, "");
    EXPECT_NO_THROW(checkSchema(*db_));
    // notes_t19 belongs to the last part, so its presence shows that the list was run to its end.
    EXPECT_TRUE(tableExists(*db_, "notes_t19"));
}

}  // namespace
}  // namespace vrex::postgres::testing
