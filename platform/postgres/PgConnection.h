#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace vrex::postgres {

// A failure PostgreSQL reported, or the connection's loss. `sqlState` is the five-character code
// ("40001", "23505", …); empty when the server never answered (the connection is gone).
class PgError : public std::runtime_error {
public:
    PgError(QByteArray sqlState, const QString& message);

    const QByteArray& sqlState() const { return sqlState_; }
    QString message() const { return QString::fromUtf8(what()); }

    // The connection is gone (or never came): the server is down or unreachable.
    bool isConnectionLost() const;
    // "40001" / "40P01": the transaction lost a race and may be tried again.
    bool isSerializationFailure() const;
    bool isUniqueViolation() const;  // "23505"

private:
    QByteArray sqlState_;
};

// Binary bytes for a bytea parameter (sent in binary format, never as text).
struct PgBytes {
    QByteArray bytes;
};

// One parameter of a statement; no value is ever part of a statement's text.
using PgParam = std::variant<std::nullptr_t, QByteArray /* UTF-8 text */, std::int64_t, PgBytes>;

// The rows of one answer, all columns in text format (bytea decoded by bytes()).
class PgResult {
public:
    PgResult() = default;
    explicit PgResult(PGresult* result);
    ~PgResult();
    PgResult(PgResult&& other) noexcept;
    PgResult& operator=(PgResult&& other) noexcept;
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;

    int rows() const;
    int columns() const;
    // The column's number by name; -1 when there is none.
    int column(const char* name) const;
    bool isNull(int row, int column) const;
    QByteArray text(int row, int column) const;
    std::int64_t integer(int row, int column) const;
    QByteArray bytes(int row, int column) const;  // a bytea column
    // Rows changed by an INSERT, UPDATE or DELETE.
    std::int64_t affectedRows() const;
    // The statement's tag as PostgreSQL answered it ("INSERT 0 1", "COMMIT", "ROLLBACK").
    QByteArray commandStatus() const;

private:
    PGresult* result_ = nullptr;
};

// A statement with its parameters, for sending several at once.
struct PgStatement {
    QByteArray sql;
    std::vector<PgParam> parameters;
};

// A notification a LISTEN asked for.
struct PgNotification {
    QByteArray channel;
    QByteArray payload;
    int senderPid = 0;
};

// Settings every connection gets on top of its connection string. The client encoding is always
// UTF-8 (texts travel as UTF-8 both ways).
struct PgConnectionOptions {
    // A statement running longer is cancelled ("57014"); zero waits for ever.
    std::chrono::milliseconds statementTimeout{30'000};
    // A statement waiting longer for a lock gives up ("55P03"); zero waits for ever.
    std::chrono::milliseconds lockTimeout{10'000};
    // How long connecting (and each reconnect()) may take; at least 2 s (libpq's minimum).
    std::chrono::seconds connectTimeout{10};
};

// One connection to PostgreSQL (libpq), used by one thread at a time. Every statement runs with
// its parameters bound apart from its text. Throws PgError for every failure.
//
// Parameter types: text is sent untyped, so the server takes the type the statement gives it
// (`$1::jsonb`, a column's type); write `$1::text` where nothing else names one. Integers are
// sent as bigint and PgBytes as bytea. A text holding a NUL byte is refused ("22021"): PostgreSQL
// texts cannot hold one, and passing it on would cut the text short.
class PgConnection {
public:
    // Connects with a libpq connection string ("host=/tmp/x dbname=vrex" or a postgresql:// URI).
    static std::unique_ptr<PgConnection> open(const QString& connectionString,
                                              const PgConnectionOptions& options = {});
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // A COMMIT that PostgreSQL answers with ROLLBACK (an earlier statement of the transaction
    // failed) throws "25P02": nothing was committed.
    PgResult exec(const QByteArray& sql, const std::vector<PgParam>& parameters = {});
    // The statements sent together and answered together (one round trip; libpq's pipeline): their
    // rows in order. The first failure is thrown, and the statements after it did not run (in a
    // transaction, the transaction has failed).
    std::vector<PgResult> execPipeline(const std::vector<PgStatement>& statements);
    // Several statements separated by ";" without parameters (a schema).
    void execScript(const QByteArray& sql);
    // Sends a statement without parameters and goes on without its answer, which the next call on
    // this connection takes and drops first: the COMMIT of a read-only transaction, which nobody
    // waits for (PostgreSQL ends the transaction as soon as it has it).
    void sendWithoutAnswer(const QByteArray& sql);


    bool isOpen() const;
    // Connects again after a loss; false while the server is still away.
    bool reconnect();
    const QString& connectionString() const { return connectionString_; }

    // LISTEN: the socket to watch for readability, then consumeInput() and takeNotifications().
    int socket() const;
    void consumeInput();
    std::vector<PgNotification> takeNotifications();
    // The server process serving this connection (a notification's sender pid tells its own).
    int backendPid() const;

    enum class Isolation { readCommitted, repeatableRead, serializable };
    // BEGIN … COMMIT; rolls back when destroyed uncommitted (an exception on its way out).
    class Transaction {
    public:
        explicit Transaction(PgConnection& connection, Isolation isolation = Isolation::readCommitted);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        // Throws when nothing was committed: a serializable transaction lost its race ("40001"),
        // or an earlier statement failed and PostgreSQL rolled everything back ("25P02").
        void commit();

    private:
        PgConnection& connection_;
        bool done_ = false;
    };

private:
    PgConnection(PGconn* connection, QString connectionString);

    PGconn* connection_;
    QString connectionString_;
    // Statements with parameters, prepared once on this connection (parsed and planned by the
    // server once, not at every call): the statement's text and its parameters' types, to the
    // prepared statement's name. Bounded, since some statements are built per query.
    QHash<QByteArray, QByteArray> prepared_;
    // A statement sent by sendWithoutAnswer whose answer is still to be taken.
    bool unanswered_ = false;
    void dropUnanswered();
};

}  // namespace vrex::postgres
