#include "platform/postgres/PgConnection.h"

#include <libpq-fe.h>

#include <charconv>
#include <cstring>
#include <stdexcept>

namespace vrex::postgres {

namespace {

// libpq's type numbers for the parameters that carry a type (pg_type.oid).
constexpr Oid kPgInt8Oid = 20;
// Statements prepared per connection at most; past it, statements are sent with their text each time.
constexpr qsizetype kPgMaxPreparedStatements = 256;
constexpr Oid kPgByteaOid = 17;

PgError connectionLostError(PGconn* connection, const char* fallback)
{
    const char* text = connection ? PQerrorMessage(connection) : nullptr;
    QString message = QString::fromUtf8(text && *text ? text : fallback).trimmed();
    return PgError({}, message);
}

// Throws for a failed answer, or when the answer never came; returns the answer otherwise.
PGresult* checkedPgResult(PGconn* connection, PGresult* result)
{
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (result && (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY))
        return result;
    // A connection that dropped while the statement ran answers with a libpq-made error (or a
    // server's shutdown notice): it is a loss either way, whatever code it carries.
    if (!result || PQstatus(connection) == CONNECTION_BAD) {
        PgError error = connectionLostError(connection, "the connection to PostgreSQL is gone");
        PQclear(result);
        throw error;
    }
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    QByteArray sqlState(state ? state : "");
    QString message = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
    PQclear(result);
    if (sqlState.isEmpty()) sqlState = "XX000";  // an answer without a code is still the server's
    throw PgError(sqlState, message);
}

// A statement's parameters as libpq takes them; texts with a NUL byte are refused before anything is sent.
struct PgBoundParameters {
    std::vector<QByteArray> integerTexts;
    std::vector<Oid> types;
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;

    explicit PgBoundParameters(const std::vector<PgParam>& parameters)
        : integerTexts(parameters.size()), types(parameters.size(), 0), values(parameters.size(), nullptr),
          lengths(parameters.size(), 0), formats(parameters.size(), 0)
    {
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            const PgParam& parameter = parameters[i];
            if (const auto* text = std::get_if<QByteArray>(&parameter)) {
                if (text->contains('\0'))
                    throw PgError("22021", QStringLiteral("parameter $%1 holds a NUL byte, which no text may").arg(i + 1));
                values[i] = text->constData();
            } else if (const auto* integer = std::get_if<std::int64_t>(&parameter)) {
                integerTexts[i] = QByteArray::number(static_cast<qint64>(*integer));
                values[i] = integerTexts[i].constData();
                types[i] = kPgInt8Oid;
            } else if (const auto* bytes = std::get_if<PgBytes>(&parameter)) {
                // Binary format: the bytes go as they are, with their length, never escaped into text.
                values[i] = bytes->bytes.constData();
                lengths[i] = static_cast<int>(bytes->bytes.size());
                formats[i] = 1;
                types[i] = kPgByteaOid;
            }
        }
    }
    int count() const { return static_cast<int>(values.size()); }
    // One prepared statement per text and parameter types: a parameter's type is part of it.
    QByteArray preparedKey(const QByteArray& sql) const
    {
        QByteArray key = sql;
        key.append('\0');
        key.append(reinterpret_cast<const char*>(types.data()), static_cast<qsizetype>(types.size() * sizeof(Oid)));
        return key;
    }
};

QByteArray timeoutText(std::chrono::milliseconds value)
{
    return QByteArray::number(static_cast<qint64>(value.count() < 0 ? 0 : value.count()));
}

void ignorePgNotice(void*, const char*) {}

// The "options" a connection string sets; empty when it sets none (or cannot be read, which
// connecting reports).
QByteArray pgServerOptionsOf(const QByteArray& conninfo)
{
    char* error = nullptr;
    PQconninfoOption* parsed = PQconninfoParse(conninfo.constData(), &error);
    PQfreemem(error);
    if (!parsed) return {};
    QByteArray found;
    for (const PQconninfoOption* option = parsed; option->keyword; ++option) {
        if (std::strcmp(option->keyword, "options") == 0 && option->val) found = option->val;
    }
    PQconninfoFree(parsed);
    return found;
}

}  // namespace

// --- PgError ----------------------------------------------------------------------------------

PgError::PgError(QByteArray sqlState, const QString& message)
    : std::runtime_error(message.toStdString()), sqlState_(std::move(sqlState))
{
}

bool PgError::isConnectionLost() const
{
    // Class 08 is a connection exception; 57P01..57P03 the server shutting down or starting up.
    return sqlState_.isEmpty() || sqlState_.startsWith("08") || sqlState_ == "57P01" || sqlState_ == "57P02"
        || sqlState_ == "57P03";
}

bool PgError::isSerializationFailure() const { return sqlState_ == "40001" || sqlState_ == "40P01"; }

bool PgError::isUniqueViolation() const { return sqlState_ == "23505"; }

// --- PgResult ---------------------------------------------------------------------------------

PgResult::PgResult(PGresult* result) : result_(result) {}

PgResult::~PgResult() { PQclear(result_); }

PgResult::PgResult(PgResult&& other) noexcept : result_(other.result_) { other.result_ = nullptr; }

PgResult& PgResult::operator=(PgResult&& other) noexcept
{
    if (this != &other) {
        PQclear(result_);
        result_ = other.result_;
        other.result_ = nullptr;
    }
    return *this;
}

int PgResult::rows() const { return result_ ? PQntuples(result_) : 0; }

int PgResult::columns() const { return result_ ? PQnfields(result_) : 0; }

int PgResult::column(const char* name) const
{
    if (!result_) return -1;
    // PQfnumber folds an unquoted name to lower case; quote it so a name is found as spelled.
    const QByteArray quoted = '"' + QByteArray(name).replace('"', "\"\"") + '"';
    return PQfnumber(result_, quoted.constData());
}

static void checkPgCell(PGresult* result, int row, int column)
{
    if (!result || row < 0 || column < 0 || row >= PQntuples(result) || column >= PQnfields(result))
        throw std::out_of_range("no such row or column in a PostgreSQL result");
}

bool PgResult::isNull(int row, int column) const
{
    checkPgCell(result_, row, column);
    return PQgetisnull(result_, row, column) != 0;
}

QByteArray PgResult::text(int row, int column) const
{
    checkPgCell(result_, row, column);
    return QByteArray(PQgetvalue(result_, row, column), PQgetlength(result_, row, column));
}

std::int64_t PgResult::integer(int row, int column) const
{
    checkPgCell(result_, row, column);
    if (PQgetisnull(result_, row, column)) throw PgError("22004", QStringLiteral("an integer column is null"));
    const char* begin = PQgetvalue(result_, row, column);
    const char* end = begin + PQgetlength(result_, row, column);
    std::int64_t value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end)
        throw PgError("22P02", QStringLiteral("not an integer: %1").arg(QString::fromUtf8(begin, end - begin)));
    return value;
}

QByteArray PgResult::bytes(int row, int column) const
{
    checkPgCell(result_, row, column);
    if (PQgetisnull(result_, row, column)) return {};
    size_t length = 0;
    unsigned char* decoded =
        PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(result_, row, column)), &length);
    if (!decoded) throw std::bad_alloc();
    QByteArray value(reinterpret_cast<const char*>(decoded), static_cast<qsizetype>(length));
    PQfreemem(decoded);
    return value;
}

QByteArray PgResult::commandStatus() const { return result_ ? QByteArray(PQcmdStatus(result_)) : QByteArray(); }

std::int64_t PgResult::affectedRows() const
{
    if (!result_) return 0;
    const char* count = PQcmdTuples(result_);
    std::int64_t value = 0;
    std::from_chars(count, count + std::strlen(count), value);
    return value;
}

// --- PgConnection -----------------------------------------------------------------------------

PgConnection::PgConnection(PGconn* connection, QString connectionString)
    : connection_(connection), connectionString_(std::move(connectionString))
{
    // IF NOT EXISTS and friends report through notices; libpq would print each on stderr.
    PQsetNoticeProcessor(connection_, &ignorePgNotice, nullptr);
}

PgConnection::~PgConnection() { PQfinish(connection_); }

// COMMIT of a transaction an earlier failure aborted "succeeds" with the tag ROLLBACK: nothing was
// written, and a caller going on as if it had would be wrong. `sql` ends with the statement answered.
static PgResult refusedIfRolledBack(const QByteArray& sql, PgResult answer)
{
    if (answer.commandStatus() == "ROLLBACK") {
        const QByteArray last = sql.trimmed().split(';').constLast().trimmed().left(6).toUpper();
        const QByteArray statement = last.isEmpty() ? sql.trimmed().left(6).toUpper() : last;
        if (statement.startsWith("COMMIT") || statement.startsWith("END"))
            throw PgError("25P02", QStringLiteral("the transaction was rolled back by an earlier failure"));
    }
    return answer;
}

std::unique_ptr<PgConnection> PgConnection::open(const QString& connectionString, const PgConnectionOptions& options)
{
    const QByteArray conninfo = connectionString.toUtf8();
    // The string's own server options come after ours, so that a setting it names wins.
    const QByteArray serverOptions = "-c statement_timeout=" + timeoutText(options.statementTimeout)
        + " -c lock_timeout=" + timeoutText(options.lockTimeout) + ' ' + pgServerOptionsOf(conninfo);
    const QByteArray connectTimeout =
        QByteArray::number(static_cast<qint64>(std::max<std::int64_t>(2, options.connectTimeout.count())));
    // Keywords are applied in order, the connection string where "dbname" stands: it may change
    // the keep-alives (which find a server gone without a word over TCP), not what follows it.
    // The encoding must be UTF-8 whatever the string says.
    const char* keywords[] = {"keepalives",      "keepalives_idle", "keepalives_interval", "keepalives_count",
                              "dbname",          "connect_timeout", "options",             "client_encoding",
                              nullptr};
    const char* values[] = {"1",
                            "30",
                            "10",
                            "3",
                            conninfo.constData(),
                            connectTimeout.constData(),
                            serverOptions.constData(),
                            "UTF8",
                            nullptr};
    PGconn* connection = PQconnectdbParams(keywords, values, /*expand_dbname=*/1);
    if (!connection) throw std::bad_alloc();
    if (PQstatus(connection) != CONNECTION_OK) {
        PgError error = connectionLostError(connection, "could not connect to PostgreSQL");
        PQfinish(connection);
        throw error;
    }
    return std::unique_ptr<PgConnection>(new PgConnection(connection, connectionString));
}

void PgConnection::sendWithoutAnswer(const QByteArray& sql)
{
    dropUnanswered();
    if (PQstatus(connection_) == CONNECTION_BAD) throw connectionLostError(connection_, "not connected");
    if (PQsendQuery(connection_, sql.constData()) != 1) throw connectionLostError(connection_, "the statement could not be sent");
    unanswered_ = true;
}

void PgConnection::dropUnanswered()
{
    if (!unanswered_) return;
    unanswered_ = false;
    // Usually there already: it was answered while the caller went on.
    while (PGresult* result = PQgetResult(connection_)) PQclear(result);
}

PgResult PgConnection::exec(const QByteArray& sql, const std::vector<PgParam>& parameters)
{
    dropUnanswered();
    if (PQstatus(connection_) == CONNECTION_BAD) throw connectionLostError(connection_, "not connected");
    const PgBoundParameters bound(parameters);
    const int count = bound.count();
    if (count == 0) {
        PGresult* result = PQexecParams(connection_, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
        return refusedIfRolledBack(sql, PgResult(checkedPgResult(connection_, result)));
    }
    const QByteArray key = bound.preparedKey(sql);
    auto found = prepared_.constFind(key);
    if (found == prepared_.constEnd() && prepared_.size() < kPgMaxPreparedStatements) {
        const QByteArray name = "vrex_" + QByteArray::number(prepared_.size());
        PQclear(checkedPgResult(connection_, PQprepare(connection_, name.constData(), sql.constData(), count, bound.types.data())));
        found = prepared_.insert(key, name);
    }
    PGresult* result =
        found != prepared_.constEnd()
            ? PQexecPrepared(connection_, found->constData(), count, bound.values.data(), bound.lengths.data(),
                             bound.formats.data(), 0)
            : PQexecParams(connection_, sql.constData(), count, bound.types.data(), bound.values.data(),
                           bound.lengths.data(), bound.formats.data(), /*resultFormat=*/0);
    return refusedIfRolledBack(sql, PgResult(checkedPgResult(connection_, result)));
}

std::vector<PgResult> PgConnection::execPipeline(const std::vector<PgStatement>& statements)
{
    dropUnanswered();
    if (PQstatus(connection_) == CONNECTION_BAD) throw connectionLostError(connection_, "not connected");
    std::vector<PgBoundParameters> bound;
    bound.reserve(statements.size());
    for (const PgStatement& statement : statements) bound.emplace_back(statement.parameters);
    if (PQenterPipelineMode(connection_) != 1) throw connectionLostError(connection_, "cannot send statements together");
    // The answers in the order they come: a statement prepared on the way answers its preparation
    // before its result.
    struct PipelineAnswer {
        QByteArray preparedKey;  // a preparation's (empty: a statement's result)
    };
    std::vector<PipelineAnswer> answers;
    answers.reserve(statements.size() * 2);
    bool sent = true;
    for (std::size_t i = 0; i < statements.size() && sent; ++i) {
        const PgBoundParameters& p = bound[i];
        auto found = prepared_.constEnd();
        if (p.count() > 0) {
            const QByteArray key = p.preparedKey(statements[i].sql);
            found = prepared_.constFind(key);
            // Prepared in the same round trip, so a statement sent only this way is planned once.
            if (found == prepared_.constEnd() && prepared_.size() < kPgMaxPreparedStatements) {
                const QByteArray name = "vrex_" + QByteArray::number(prepared_.size());
                sent = PQsendPrepare(connection_, name.constData(), statements[i].sql.constData(), p.count(), p.types.data()) == 1;
                if (!sent) break;
                answers.push_back({key});
                found = prepared_.insert(key, name);
            }
        }
        sent = found != prepared_.constEnd()
                   ? PQsendQueryPrepared(connection_, found->constData(), p.count(), p.values.data(), p.lengths.data(),
                                         p.formats.data(), 0) == 1
                   : PQsendQueryParams(connection_, statements[i].sql.constData(), p.count(), p.types.data(),
                                       p.values.data(), p.lengths.data(), p.formats.data(), 0) == 1;
        if (sent) answers.push_back({});
    }
    if (sent) sent = PQpipelineSync(connection_) == 1;
    if (!sent) {
        PgError error = connectionLostError(connection_, "the statements could not be sent");
        // What was sent is answered or the connection is gone; either way it starts afresh.
        prepared_.clear();
        PQreset(connection_);
        throw error;
    }
    std::vector<PgResult> results;
    results.reserve(statements.size());
    std::optional<PgError> failure;
    for (const PipelineAnswer& answer : answers) {
        PGresult* result = PQgetResult(connection_);
        if (!result) {
            if (!failure) failure = connectionLostError(connection_, "the connection to PostgreSQL is gone");
            // Whatever was to be prepared may not be.
            prepared_.clear();
            break;
        }
        const bool aborted = PQresultStatus(result) == PGRES_PIPELINE_ABORTED;
        if (!answer.preparedKey.isEmpty()) {
            const bool prepared = PQresultStatus(result) == PGRES_COMMAND_OK;
            if (!prepared) prepared_.remove(answer.preparedKey);
            if (!prepared && !aborted && !failure) {
                try {
                    PQclear(checkedPgResult(connection_, result));
                    result = nullptr;
                } catch (const PgError& e) {
                    failure = e;
                    result = nullptr;
                }
            }
            if (result) PQclear(result);
        } else if (aborted) {
            PQclear(result);  // not run: an earlier statement failed
        } else {
            try {
                results.emplace_back(checkedPgResult(connection_, result));
            } catch (const PgError& e) {
                if (!failure) failure = e;
            }
        }
        // Each answer ends with a null.
        while (PGresult* more = PQgetResult(connection_)) PQclear(more);
    }
    if (PGresult* sync = PQgetResult(connection_)) PQclear(sync);
    PQexitPipelineMode(connection_);
    if (failure) throw *failure;
    if (!results.empty()) results.back() = refusedIfRolledBack(statements.back().sql, std::move(results.back()));
    return results;
}

void PgConnection::execScript(const QByteArray& sql)
{
    dropUnanswered();
    if (PQstatus(connection_) == CONNECTION_BAD) throw connectionLostError(connection_, "not connected");
    // PQexec stops at the first failing statement and answers its error.
    PQclear(checkedPgResult(connection_, PQexec(connection_, sql.constData())));
}

bool PgConnection::isOpen() const { return PQstatus(connection_) == CONNECTION_OK; }

bool PgConnection::reconnect()
{
    // A new session on the server: what was prepared on the old one is gone.
    prepared_.clear();
    unanswered_ = false;
    PQreset(connection_);
    return PQstatus(connection_) == CONNECTION_OK;
}

int PgConnection::socket() const { return PQsocket(connection_); }

void PgConnection::consumeInput()
{
    if (PQconsumeInput(connection_) == 0 || PQstatus(connection_) == CONNECTION_BAD)
        throw connectionLostError(connection_, "the connection to PostgreSQL is gone");
}

std::vector<PgNotification> PgConnection::takeNotifications()
{
    std::vector<PgNotification> notifications;
    while (PGnotify* notify = PQnotifies(connection_)) {
        notifications.push_back({QByteArray(notify->relname), QByteArray(notify->extra), notify->be_pid});
        PQfreemem(notify);
    }
    return notifications;
}

int PgConnection::backendPid() const { return PQbackendPID(connection_); }

// --- Transaction ------------------------------------------------------------------------------

PgConnection::Transaction::Transaction(PgConnection& connection, Isolation isolation) : connection_(connection)
{
    switch (isolation) {
    case Isolation::readCommitted: connection_.exec("BEGIN ISOLATION LEVEL READ COMMITTED"); break;
    case Isolation::repeatableRead: connection_.exec("BEGIN ISOLATION LEVEL REPEATABLE READ"); break;
    case Isolation::serializable: connection_.exec("BEGIN ISOLATION LEVEL SERIALIZABLE"); break;
    }
}

PgConnection::Transaction::~Transaction()
{
    if (done_) return;
    try {
        connection_.exec("ROLLBACK");
    } catch (const std::exception&) {
        // A lost connection has rolled the transaction back on the server already.
    }
}

void PgConnection::Transaction::commit()
{
    done_ = true;  // whatever COMMIT answers, the transaction has ended
    connection_.exec("COMMIT");  // throws when PostgreSQL rolled back instead
}

}  // namespace vrex::postgres
