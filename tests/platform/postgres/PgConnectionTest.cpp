/*
 * Runs real statements against a PostgreSQL server and checks what comes back: values, SQLSTATE
 * codes, transaction outcomes, session settings and prepared statements. The tests share a fixture
 * that supplies an open connection, its connection string and a server that can be stopped and
 * started. Some open a second connection to bring about conflicts or lock waits. Table names recur
 * from test to test without being dropped, so a test relies on starting without the tables of
 * another. Expected failures mostly go through one helper that hands the error back for
 * inspection.
 */
#include "platform/postgres/PgConnection.h"
#include "tests/platform/postgres/PgTestDatabase.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <functional>
#include <limits>

namespace vrex::postgres::testing {
namespace {

using PgConnectionTest = PgTestDatabase;

PgError expectPgError(const std::function<void()>& statement)
{
    try {
        statement();
    } catch (const PgError& error) {
        return error;
    }
    ADD_FAILURE() << "no PgError";
    return PgError("none", QStringLiteral("none"));
}

TEST_F(PgConnectionTest, TextParametersAreNeverPartOfTheStatement)
{
    db_->exec("CREATE TABLE notes (id bigint PRIMARY KEY, body text NOT NULL)");
    // The texts try to close the literal, open a comment, use parameter and dollar-quote signs,
    // and go beyond ASCII. The empty one must arrive as an empty text: taken for NULL, it would
    // break the NOT NULL column.
    const std::vector<QByteArray> texts = {
        "x'); DROP TABLE notes; --",
        "'; DROP TABLE notes; SELECT '",
        "it's \"quoted\" \\ and $1 and $$dollar$$",
        "",
        "Žltý kôň — 🧗 ü",
        QByteArray(10'000, '\''),
    };
    for (size_t i = 0; i < texts.size(); ++i) {
        // The index serves as the id, so ORDER BY id returns the rows in the order of the vector.
        db_->exec("INSERT INTO notes (id, body) VALUES ($1, $2)", {std::int64_t(i), texts[i]});
    }
    const PgResult rows = db_->exec("SELECT id, body FROM notes ORDER BY id");
    // An ASSERT, because the loop below uses the row number as an index into texts.
    ASSERT_EQ(rows.rows(), int(texts.size()));
    for (int i = 0; i < rows.rows(); ++i) {
        EXPECT_EQ(rows.integer(i, 0), i);
        EXPECT_EQ(rows.text(i, 1), texts[size_t(i)]) << i;
    }
    // The value also compares as a value, not as SQL.
    EXPECT_EQ(db_->exec("SELECT count(*) FROM notes WHERE body = $1", {texts[0]}).integer(0, 0), 1);
    // The word has 4 characters but 6 bytes in UTF-8, so 4 shows that the server decodes the
    // parameter as UTF-8 and does not count bytes.
    EXPECT_EQ(db_->exec("SELECT length($1::text)", {QByteArray("Žltý")}).integer(0, 0), 4);
}

TEST_F(PgConnectionTest, BytesOfEveryValueRoundTripAndDifferFromNull)
{
    db_->exec("CREATE TABLE blobs (id bigint PRIMARY KEY, data bytea)");
    QByteArray everyByte;
    // Covers 0 to 255, including the zero byte, which would end a C string, and the backslash,
    // which bytea's text forms treat specially.
    for (int value = 0; value < 256; ++value) everyByte.append(char(value));
    // The last two differ only in meaning: PgBytes around an empty array is a value of length 0,
    // while nullptr is SQL NULL.
    const std::vector<PgParam> values = {PgBytes{everyByte}, PgBytes{everyByte + everyByte}, PgBytes{QByteArray()},
                                         nullptr};
    for (size_t i = 0; i < values.size(); ++i)
        db_->exec("INSERT INTO blobs (id, data) VALUES ($1, $2)", {std::int64_t(i), values[i]});

    const PgResult rows = db_->exec("SELECT data, length(data), data IS NULL FROM blobs ORDER BY id");
    ASSERT_EQ(rows.rows(), 4);
    EXPECT_EQ(rows.bytes(0, 0), everyByte);
    EXPECT_EQ(rows.integer(0, 1), 256);
    EXPECT_EQ(rows.bytes(1, 0), everyByte + everyByte);
    // The empty value must not turn into NULL on the way in or out, so it is checked through
    // isNull(), through its bytes and by the server's own IS NULL.
    EXPECT_FALSE(rows.isNull(2, 0));
    EXPECT_TRUE(rows.bytes(2, 0).isEmpty());
    EXPECT_EQ(rows.text(2, 2), "f");
    EXPECT_TRUE(rows.isNull(3, 0));
    EXPECT_EQ(rows.text(3, 2), "t");
    // The server saw the bytes themselves: its own digest of them matches.
    EXPECT_EQ(db_->exec("SELECT encode(sha256(data), 'hex') FROM blobs WHERE id = 0").text(0, 0),
              QCryptographicHash::hash(everyByte, QCryptographicHash::Sha256).toHex());
}

TEST_F(PgConnectionTest, IntegersAndNullsKeepTheirValues)
{
    db_->exec("CREATE TABLE numbers (id bigint PRIMARY KEY, value bigint, small integer)");
    // The two ends of the 64-bit range, both signs, and 1 << 40, which no longer fits in 32 bits.
    const std::vector<std::int64_t> integers = {0, -1, 1, std::numeric_limits<std::int64_t>::min(),
                                                std::numeric_limits<std::int64_t>::max(), 1LL << 40};
    for (size_t i = 0; i < integers.size(); ++i)
        db_->exec("INSERT INTO numbers (id, value, small) VALUES ($1, $2, $3)",
                  {std::int64_t(i), integers[i], std::int64_t(7)});
    db_->exec("INSERT INTO numbers (id, value, small) VALUES ($1, $2, $3)", {std::int64_t(100), nullptr, nullptr});

    const PgResult rows = db_->exec("SELECT value, small FROM numbers ORDER BY id");
    ASSERT_EQ(rows.rows(), int(integers.size()) + 1);
    for (size_t i = 0; i < integers.size(); ++i) EXPECT_EQ(rows.integer(int(i), 0), integers[i]);
    // The row with the NULLs has id 100 and sorts behind ids 0 to 5, so its row number equals
    // integers.size(), which is 6.
    EXPECT_TRUE(rows.isNull(int(integers.size()), 0));
    EXPECT_TRUE(rows.isNull(int(integers.size()), 1));
    // NULL read as an integer is an error, not a 0 that could be mistaken for a stored one.
    EXPECT_THROW(rows.integer(int(integers.size()), 0), PgError);
    // Columns count from 0, and a name that the result lacks gives -1 instead of an exception.
    EXPECT_EQ(rows.column("small"), 1);
    EXPECT_EQ(rows.column("missing"), -1);
    // The first row number past the end is refused with std::out_of_range, a different type from
    // the errors of PostgreSQL.
    EXPECT_THROW(rows.text(rows.rows(), 0), std::out_of_range);

    const PgResult updated = db_->exec("UPDATE numbers SET small = small + $1 WHERE value >= $2",
                                       {std::int64_t(1), std::int64_t(0)});
    // 0, 1, the maximum and 1 << 40 qualify. The two negative values do not, and neither does the
    // NULL row, since a comparison with NULL is not true.
    EXPECT_EQ(updated.affectedRows(), 4);
    EXPECT_EQ(updated.commandStatus(), "UPDATE 4");
    // A value out of range of its column is PostgreSQL's error, not a wrapped number.
    EXPECT_EQ(expectPgError([&] {
                  // The column is a 32-bit integer that ends at 2147483647, far below 1 << 40; the
                  // parameter itself is a valid 64-bit number.
                  db_->exec("UPDATE numbers SET small = $1 WHERE id = 0", {std::int64_t(1) << 40});
              }).sqlState(),
              "22003");
}

TEST_F(PgConnectionTest, ATextWithANulByteIsRefusedBeforeItIsCutShort)
{
    db_->exec("CREATE TABLE notes (body text)");
    // The length of 12 is given (6 + 1 + 5) because a QByteArray built from the literal alone
    // would stop at the zero byte and the test would store a plain "before".
    const PgError error = expectPgError([&] {
        db_->exec("INSERT INTO notes (body) VALUES ($1)", {QByteArray("before\0after", 12)});
    });
    EXPECT_EQ(error.sqlState(), "22021");
    // An empty table shows that not even the part in front of the zero byte was stored.
    EXPECT_EQ(countOf("notes"), 0);
}

TEST_F(PgConnectionTest, ErrorsCarryTheirSqlState)
{
    db_->exec("CREATE TABLE people (email text PRIMARY KEY)");
    db_->exec("INSERT INTO people VALUES ($1)", {QByteArray("a@example.org")});
    const PgError duplicate =
        expectPgError([&] { db_->exec("INSERT INTO people VALUES ($1)", {QByteArray("a@example.org")}); });
    // 23505 is PostgreSQL's unique_violation. The other classifications must stay false, so that a
    // caller who retries or reconnects on them does not do so for a duplicate.
    EXPECT_EQ(duplicate.sqlState(), "23505");
    EXPECT_TRUE(duplicate.isUniqueViolation());
    EXPECT_FALSE(duplicate.isConnectionLost());
    EXPECT_FALSE(duplicate.isSerializationFailure());
    EXPECT_TRUE(duplicate.message().contains(QStringLiteral("duplicate key")));

    const PgError syntax = expectPgError([&] { db_->exec("SELEC 1"); });
    EXPECT_EQ(syntax.sqlState(), "42601");
    // The failure sits in the middle of the script: the statement before it succeeds, and its
    // error still reaches the caller. 42P01 means an undefined table.
    const PgError missing = expectPgError([&] { db_->execScript("SELECT 1; SELECT * FROM nowhere; SELECT 2"); });
    EXPECT_EQ(missing.sqlState(), "42P01");
    // The connection goes on after an error.
    EXPECT_EQ(db_->exec("SELECT 41 + $1", {std::int64_t(1)}).integer(0, 0), 42);
}

TEST_F(PgConnectionTest, AConcurrentUpdateFailsARepeatableReadTransactionAsASerializationFailure)
{
    db_->exec("CREATE TABLE counters (id bigint PRIMARY KEY, value bigint NOT NULL)");
    db_->exec("INSERT INTO counters VALUES (1, 0)");
    // A conflict needs two sessions, since statements on one connection belong to the same
    // transaction.
    const std::unique_ptr<PgConnection> other = PgConnection::open(connectionString_);

    PgConnection::Transaction transaction(*db_, PgConnection::Isolation::repeatableRead);
    // This read has to come first: PostgreSQL takes the snapshot of a repeatable-read transaction
    // at its first query, not at BEGIN. Without it the update below would see the 10 already
    // committed and succeed.
    EXPECT_EQ(db_->exec("SELECT value FROM counters WHERE id = 1").integer(0, 0), 0);
    other->exec("UPDATE counters SET value = 10 WHERE id = 1");  // commits at once
    // The row has changed since the snapshot was taken, so PostgreSQL refuses the update instead
    // of building on a value this transaction could not see.
    const PgError error = expectPgError([&] { db_->exec("UPDATE counters SET value = value + 1 WHERE id = 1"); });
    EXPECT_EQ(error.sqlState(), "40001");
    EXPECT_TRUE(error.isSerializationFailure());
    EXPECT_THROW(transaction.commit(), PgError);  // the failure rolled everything back
    // 10 is the other connection's value without the + 1. It also shows that the old snapshot, in
    // which the value was 0, is gone.
    EXPECT_EQ(db_->exec("SELECT value FROM counters WHERE id = 1").integer(0, 0), 10);
}

TEST_F(PgConnectionTest, SerializableWriteSkewFailsOneSide)
{
    db_->exec("CREATE TABLE doctors (name text PRIMARY KEY, on_call boolean NOT NULL)");
    db_->exec("INSERT INTO doctors VALUES ('a', true), ('b', true)");
    const std::unique_ptr<PgConnection> other = PgConnection::open(connectionString_);
    const QByteArray onCall = "SELECT count(*) FROM doctors WHERE on_call";

    PgConnection::Transaction first(*db_, PgConnection::Isolation::serializable);
    PgConnection::Transaction second(*other, PgConnection::Isolation::serializable);
    // Both transactions must have read the count before either writes. Each then changes a row the
    // other has counted, but not the same row, so no row lock gets in the way and only the
    // serializable level notices the conflict.
    ASSERT_EQ(db_->exec(onCall).integer(0, 0), 2);
    ASSERT_EQ(other->exec(onCall).integer(0, 0), 2);
    db_->exec("UPDATE doctors SET on_call = false WHERE name = 'a'");
    other->exec("UPDATE doctors SET on_call = false WHERE name = 'b'");
    // The first to commit wins; the conflict shows up when the second one tries.
    first.commit();
    const PgError error = expectPgError([&] { second.commit(); });
    EXPECT_TRUE(error.isSerializationFailure()) << error.sqlState().constData();
    // One doctor is still on call. With both updates committed the count would be 0, an outcome
    // neither transaction could reach if they ran one after the other.
    EXPECT_EQ(db_->exec(onCall).integer(0, 0), 1);
}

TEST_F(PgConnectionTest, ATransactionLeftByAnExceptionIsRolledBack)
{
    db_->exec("CREATE TABLE items (name text PRIMARY KEY)");
    EXPECT_THROW(
        {
            PgConnection::Transaction transaction(*db_);
            db_->exec("INSERT INTO items VALUES ('kept only if committed')");
            throw std::runtime_error("failed half-way");
        },
        std::runtime_error);
    // The transaction object went out of scope through the exception without commit(), and that
    // has to undo the insert.
    EXPECT_EQ(countOf("items"), 0);

    {
        PgConnection::Transaction transaction(*db_);
        db_->exec("INSERT INTO items VALUES ('one')");
        // The duplicate spoils the whole transaction, including the first insert that had
        // succeeded.
        EXPECT_THROW(db_->exec("INSERT INTO items VALUES ('one')"), PgError);
        // PostgreSQL ends a failed transaction with ROLLBACK even when asked to commit it.
        const PgError error = expectPgError([&] { transaction.commit(); });
        // 25P02 is in_failed_sql_transaction. Without an error here a caller would take the
        // rollback for a successful commit.
        EXPECT_EQ(error.sqlState(), "25P02");
    }
    EXPECT_EQ(countOf("items"), 0);

    // So does a COMMIT written out, and a ROLLBACK TO SAVEPOINT is still no failure.
    db_->exec("BEGIN");
    // Marks the point to return to: the NULL key fails below, and going back to the savepoint
    // makes the transaction usable again.
    db_->exec("SAVEPOINT attempt");
    EXPECT_THROW(db_->exec("INSERT INTO items VALUES (NULL)"), PgError);
    // PostgreSQL answers this with the same "ROLLBACK" tag it gives for a commit that failed, so
    // the tag alone cannot decide whether to throw.
    EXPECT_EQ(db_->exec("ROLLBACK TO SAVEPOINT attempt").commandStatus(), "ROLLBACK");
    db_->exec("INSERT INTO items VALUES ('after the savepoint')");
    EXPECT_THROW(db_->exec("INSERT INTO items VALUES ('after the savepoint')"), PgError);
    // Leading blanks and lower case must not hide that this is a commit.
    EXPECT_EQ(expectPgError([&] { db_->exec("  commit"); }).sqlState(), "25P02");
    EXPECT_EQ(countOf("items"), 0);

    {
        // The counterpart to the cases above: with nothing failed, the row stays, and it is the
        // only one in the table.
        PgConnection::Transaction transaction(*db_, PgConnection::Isolation::serializable);
        db_->exec("INSERT INTO items VALUES ('two')");
        transaction.commit();
    }
    EXPECT_EQ(countOf("items"), 1);
}

TEST_F(PgConnectionTest, EveryConnectionSpeaksUtf8WithItsTimeouts)
{
    // Both values differ from the 30s and 10s expected further down, so a default left in place
    // would be noticed.
    PgConnectionOptions options;
    options.statementTimeout = std::chrono::milliseconds(1500);
    options.lockTimeout = std::chrono::milliseconds(20);
    // The connection string's own encoding loses: texts are UTF-8 in this program.
    const std::unique_ptr<PgConnection> connection =
        PgConnection::open(connectionString_ + QStringLiteral(" client_encoding=LATIN1"), options);
    EXPECT_EQ(connection->exec("SHOW client_encoding").text(0, 0), "UTF8");
    // PostgreSQL shows a time in the largest unit that divides it evenly, so 1500 ms is not shown
    // in seconds, while 120 s would read 2min.
    EXPECT_EQ(connection->exec("SHOW statement_timeout").text(0, 0), "1500ms");
    EXPECT_EQ(connection->exec("SHOW lock_timeout").text(0, 0), "20ms");
    // The options belong to the one connection: the fixture's own still has 30s.
    EXPECT_EQ(db_->exec("SHOW statement_timeout").text(0, 0), "30s");
    // Server options of the connection string stay, and win over the defaults.
    const std::unique_ptr<PgConnection> ownOptions = PgConnection::open(
        connectionString_ + QStringLiteral(" options='-c search_path=elsewhere -c statement_timeout=2min'"));
    EXPECT_EQ(ownOptions->exec("SHOW search_path").text(0, 0), "elsewhere");
    EXPECT_EQ(ownOptions->exec("SHOW statement_timeout").text(0, 0), "2min");
    // The string's options are merged setting by setting: it names no lock_timeout, so the default
    // of 10s remains beside its own statement_timeout.
    EXPECT_EQ(ownOptions->exec("SHOW lock_timeout").text(0, 0), "10s");
    // A postgresql:// address serves as well as key=value pairs.
    const QString database = QString::fromUtf8(db_->exec("SELECT current_database()").text(0, 0));
    // Nothing stands between @ and /, as the host follows in the query part: it is the folder of
    // the server's socket, which would not fit into the address position unescaped.
    const std::unique_ptr<PgConnection> byUri = PgConnection::open(
        QStringLiteral("postgresql://vrex@/%1?host=%2&client_encoding=LATIN1").arg(database, pg_->socketFolder()));
    EXPECT_EQ(byUri->exec("SHOW client_encoding").text(0, 0), "UTF8");
    EXPECT_EQ(byUri->exec("SHOW statement_timeout").text(0, 0), "30s");

    // A lock held elsewhere ends the wait with the lock time-out's code, not a hang.
    db_->exec("CREATE TABLE locked (id bigint)");
    // The lock lasts until its transaction ends, so the holder has to stay in scope while the
    // other connection waits. ACCESS EXCLUSIVE is the mode that blocks even a plain SELECT.
    PgConnection::Transaction holder(*db_);
    db_->exec("LOCK TABLE locked IN ACCESS EXCLUSIVE MODE");
    // The waiting connection has a lock time-out of 20 ms and a statement time-out of 1500 ms, so
    // the lock's ends the wait first, with 55P03.
    EXPECT_EQ(expectPgError([&] { connection->exec("SELECT * FROM locked"); }).sqlState(), "55P03");
}

TEST_F(PgConnectionTest, ALostServerFailsAsConnectionLostUntilReconnected)
{
    EXPECT_THROW(PgConnection::open(pg_->connectionString(QStringLiteral("no_such_database"))), PgError);
    db_->exec("CREATE TABLE kept (id bigint)");
    db_->exec("INSERT INTO kept VALUES (1)");

    pg_->stop();
    // The stop by itself tells the test nothing; the loss is observed through the next statement.
    const PgError lost = expectPgError([&] { db_->exec("SELECT count(*) FROM kept"); });
    EXPECT_TRUE(lost.isConnectionLost());
    // The state is empty because the failure is not an answer from the server, so a lost
    // connection has to be recognised by something other than a code.
    EXPECT_TRUE(lost.sqlState().isEmpty()) << lost.sqlState().constData();
    EXPECT_FALSE(db_->isOpen());
    // While the server is down reconnect() answers false, whereas open() throws for the same
    // condition.
    EXPECT_FALSE(db_->reconnect());
    const PgError refused = expectPgError([&] { PgConnection::open(connectionString_); });
    EXPECT_TRUE(refused.isConnectionLost());
    EXPECT_TRUE(refused.sqlState().isEmpty());

    pg_->start();
    EXPECT_TRUE(db_->reconnect());
    EXPECT_TRUE(db_->isOpen());
    // The restart kept the committed row, and the same connection object serves again after
    // reconnect().
    EXPECT_EQ(countOf("kept"), 1);
}

TEST_F(PgConnectionTest, AStatementWithParametersIsPreparedOnceAndRunsOnAfterFailuresAndAReconnect)
{
    const QByteArray sql = "SELECT $1::bigint + 1";
    // Asks the server's own list of the session's prepared statements for one exact text. The
    // counting query takes a parameter too, but its text differs, so it does not count itself.
    const auto preparedCount = [&] {
        return db_->exec("SELECT count(*) FROM pg_prepared_statements WHERE statement = $1", {sql}).integer(0, 0);
    };
    EXPECT_EQ(db_->exec(sql, {std::int64_t(41)}).integer(0, 0), 42);
    EXPECT_EQ(db_->exec(sql, {std::int64_t(1)}).integer(0, 0), 2);
    EXPECT_EQ(preparedCount(), 1);
    // The same text with a text parameter is a statement of its own.
    EXPECT_EQ(db_->exec(sql, {QByteArray("9")}).integer(0, 0), 10);
    // The parameter types belong to a statement's identity: one text now stands twice on the
    // server, once for an integer and once for a text.
    EXPECT_EQ(preparedCount(), 2);

    // A failure inside a transaction leaves the statement usable once it has rolled back.
    const QByteArray divide = "SELECT 10 / $1::bigint";
    {
        PgConnection::Transaction transaction(*db_);
        // The first run falls inside a transaction that is later rolled back. PostgreSQL does not
        // undo a preparation with the transaction, so the statement may still be taken as prepared
        // afterwards.
        EXPECT_EQ(db_->exec(divide, {std::int64_t(5)}).integer(0, 0), 2);
        EXPECT_EQ(expectPgError([&] { db_->exec(divide, {std::int64_t(0)}); }).sqlState(), "22012");
    }
    EXPECT_EQ(db_->exec(divide, {std::int64_t(2)}).integer(0, 0), 5);

    // More statements than are kept prepared all answer.
    for (int i = 0; i < 300; ++i) {
        // The number becomes part of the text, which makes 300 different statements where a
        // parameter would have made one.
        const QByteArray numbered = "SELECT $1::bigint + " + QByteArray::number(i);
        ASSERT_EQ(db_->exec(numbered, {std::int64_t(1)}).integer(0, 0), 1 + i) << i;
    }

    // A new server session knows none of them: they are prepared again there.
    pg_->stop();
    pg_->start();
    ASSERT_TRUE(db_->reconnect());
    EXPECT_EQ(db_->exec(sql, {std::int64_t(41)}).integer(0, 0), 42);
    // The count is 1 and not 2 because only the integer form has been sent in the new session; the
    // text form is not prepared again until it is used.
    EXPECT_EQ(preparedCount(), 1);
}

}  // namespace
}  // namespace vrex::postgres::testing

namespace vrex::postgres::testing {
namespace {

TEST_F(PgConnectionTest, StatementsSentTogetherAnswerInOrderAndStopAtTheFirstFailure)
{
    db_->exec("CREATE TABLE marks (id bigint PRIMARY KEY, body text NOT NULL)");
    // A prepared statement and a fresh one, with texts and bytes, in one round trip.
    db_->exec("INSERT INTO marks (id, body) VALUES ($1, $2)", {std::int64_t(1), QByteArray("first")});
    const std::vector<PgResult> answers = db_->execPipeline({
        {"INSERT INTO marks (id, body) VALUES ($1, $2)", {std::int64_t(2), QByteArray("it's")}},
        {"SELECT body FROM marks WHERE id = $1", {std::int64_t(2)}},
        {"SELECT length($1::bytea)", {PgBytes{QByteArray("\0\1\2", 3)}}},
    });
    // The results are read by position below, so their number must be right first. The insert has
    // an entry of its own although it returns no rows.
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[1].text(0, 0), "it's");
    // The bytes begin with a zero byte and still count as 3, so binary parameters keep their
    // length in a pipeline as well.
    EXPECT_EQ(answers[2].integer(0, 0), 3);

    // In a transaction: the duplicate fails, what follows it does not run, and the connection goes on.
    db_->exec("BEGIN");
    try {
        // The batch carries its own COMMIT at the end. Were it carried out after the duplicate,
        // the transaction would already be over before the caller had seen the error.
        db_->execPipeline({{"INSERT INTO marks (id, body) VALUES ($1, $2)", {std::int64_t(3), QByteArray("third")}},
                           {"INSERT INTO marks (id, body) VALUES ($1, $2)", {std::int64_t(1), QByteArray("again")}},
                           {"INSERT INTO marks (id, body) VALUES ($1, $2)", {std::int64_t(4), QByteArray("fourth")}},
                           {"COMMIT", {}}});
        ADD_FAILURE() << "the duplicate key was not reported";
    } catch (const PgError& e) {
        EXPECT_TRUE(e.isUniqueViolation()) << e.what();
    }
    // The transaction is still open and failed, so it has to be ended before the connection
    // accepts ordinary statements again.
    db_->exec("ROLLBACK");
    // Rows 1 and 2 are left: the third was inserted but rolled back, and the fourth did not run.
    EXPECT_EQ(db_->exec("SELECT count(*) FROM marks").integer(0, 0), 2);
    EXPECT_EQ(db_->exec("SELECT body FROM marks WHERE id = $1", {std::int64_t(1)}).text(0, 0), "first");
}

// Statements sent only together are prepared on the way, once per connection; one whose
// preparation failed, or never ran after an earlier failure, is prepared again when next sent.
TEST_F(PgConnectionTest, StatementsSentTogetherArePreparedOnceAndAgainWhenTheirPreparationDidNotRun)
{
    db_->exec("CREATE TABLE tallies (id bigint PRIMARY KEY, n bigint NOT NULL)");
    const QByteArray insert = "INSERT INTO tallies (id, n) VALUES ($1, $2)";
    const QByteArray bump = "UPDATE tallies SET n = n + $1 WHERE id = 1 RETURNING n";
    const auto preparedCount = [&](const QByteArray& sql) {
        return db_->exec("SELECT count(*) FROM pg_prepared_statements WHERE statement = $1", {sql}).integer(0, 0);
    };
    // Both texts are new to this connection, and bump already relies on the row that insert
    // creates just before it. It leaves n at 1.
    db_->execPipeline({{insert, {std::int64_t(1), std::int64_t(0)}}, {bump, {std::int64_t(1)}}});
    // The same statement twice in one batch: 1 + 2 = 3, then 3 + 3 = 6, so the second answer holds
    // 6.
    const std::vector<PgResult> again = db_->execPipeline({{bump, {std::int64_t(2)}}, {bump, {std::int64_t(3)}}});
    EXPECT_EQ(again[1].integer(0, 0), 6);
    EXPECT_EQ(preparedCount(insert), 1);
    EXPECT_EQ(preparedCount(bump), 1);

    // A statement that cannot be prepared fails alone, each time, as itself.
    const QByteArray broken = "SELECT no_such_column FROM tallies WHERE id = $1";
    // The second attempt is the point: had the failed statement been remembered as prepared, it
    // would fail for a missing prepared statement instead of with 42703, the undefined column.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const PgError error = expectPgError([&] { db_->execPipeline({{broken, {std::int64_t(1)}}}); });
        EXPECT_EQ(error.sqlState(), "42703") << error.what();
    }

    // A new statement behind a failing one is never prepared: sent again, it is prepared then.
    const QByteArray read = "SELECT n FROM tallies WHERE id = $1";
    // Id 1 exists already, so the insert fails and the new query behind it is skipped together
    // with its preparation.
    EXPECT_TRUE(expectPgError([&] {
        db_->execPipeline({{insert, {std::int64_t(1), std::int64_t(9)}}, {read, {std::int64_t(1)}}});
    }).isUniqueViolation());
    // n is still 6, not the 9 of the refused insert. The query is then sent once more through
    // exec(), which must find the same statement usable.
    EXPECT_EQ(db_->execPipeline({{read, {std::int64_t(1)}}})[0].integer(0, 0), 6);
    EXPECT_EQ(db_->exec(read, {std::int64_t(1)}).integer(0, 0), 6);
}

}  // namespace
}  // namespace vrex::postgres::testing
