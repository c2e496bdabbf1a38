#pragma once

#include <QLoggingCategory>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

namespace vrex::server {

// The server's log, by what it is about (each "vrex.server.…", info by default):
Q_DECLARE_LOGGING_CATEGORY(lcServerSessions)  // "vrex.server.session": connections, who they speak for
Q_DECLARE_LOGGING_CATEGORY(lcServerSignIn)    // "vrex.server.auth": sign-ins and refusals at the token routes
Q_DECLARE_LOGGING_CATEGORY(lcServerAccess)    // "vrex.server.access": requests the rules refused
Q_DECLARE_LOGGING_CATEGORY(lcServerDatabase)  // "vrex.server.database": the database failing a request

// What the log tells of: each kind is a line of its own (a uid, a rule, a path, a code; never a
// token, a code of a sign-in, a password or an e-mail address) until the minute has had
// `ServerLog::kLinesPerKindAndMinute` lines of that kind; past that the events are only counted.
// Requests served are only counted. Every minute in which anything happened ends with one line of
// the counts, so under load the log grows by a bounded number of lines a minute.
enum class ServerEvent : int {
    connectionOpened,
    connectionClosed,
    signedIn,
    signInRefused,
    requestRefused,
    databaseFailed,
    requestServed,
};

class ServerLog {
public:
    static constexpr int kLinesPerKindAndMinute = 10;
    static constexpr std::int64_t kMinuteMs = 60'000;

    // The process's log (every session, route and worker thread writes to it); a log of its own
    // for a test.
    static ServerLog& instance();
    ServerLog() = default;
    ServerLog(const ServerLog&) = delete;
    ServerLog& operator=(const ServerLog&) = delete;

    // Logs `line` in `category` at `type` unless this minute's lines of the kind are used up;
    // counts the event either way. Safe from any thread; the time is the clock's.
    void note(ServerEvent event, const QLoggingCategory& category, QtMsgType type, const QString& line);
    // A request of the session answered: counted, logged at debug level only (nothing is
    // formatted otherwise, so a busy server pays a count per request).
    void served(std::uint64_t session);
    // Writes the counts line of the minute under way, if anything happened in it (at stop).
    void flush();

private:
    static constexpr int kKinds = 7;
    struct Minute {
        std::int64_t startMs = 0;
        std::array<std::int64_t, kKinds> counts{};
        std::array<int, kKinds> lines{};
        std::int64_t leftOut = 0;
        bool any = false;
    };

    // Ends the minute when it is over; under the lock.
    void turnMinute(std::int64_t nowMs);
    void writeCounts();

    std::mutex mutex_;
    Minute minute_;
    bool started_ = false;
    // Requests served, counted without the lock (a busy server serves many a millisecond) and taken
    // into the minute's counts when it is written; and when the minute under way ends (0: no
    // event yet), for served() to tell without the lock whether it must end it.
    std::atomic<std::int64_t> served_{0};
    std::atomic<std::int64_t> minuteEndsMs_{0};
};

// The first line of a value a log may show: a uid, a path, a rule, a code, cut to a length, so a
// client's long text cannot flood the log.
QString logText(const QString& value);

}  // namespace vrex::server
