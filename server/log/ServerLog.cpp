/*
 * Keeps the log bounded: note() counts events per minute and writes only the first lines of each
 * kind, while served() adds to an atomic that writeCounts() folds in later. No timer runs. The
 * first event after a minute is over makes turnMinute() write the old counts and start the next,
 * so a quiet server's counts come late and flush() has to write the last ones.
 */
#include "server/log/ServerLog.h"

#include "platform/clock/Clock.h"

namespace vrex::server {

Q_LOGGING_CATEGORY(lcServerSessions, "vrex.server.session", QtInfoMsg)
Q_LOGGING_CATEGORY(lcServerSignIn, "vrex.server.auth", QtInfoMsg)
Q_LOGGING_CATEGORY(lcServerAccess, "vrex.server.access", QtInfoMsg)
Q_LOGGING_CATEGORY(lcServerDatabase, "vrex.server.database", QtInfoMsg)
Q_LOGGING_CATEGORY(lcServerCounts, "vrex.server.counts", QtInfoMsg)

namespace {

constexpr qsizetype kLogTextLength = 200;

// Critical and fatal types go out as warnings, so QtFatalMsg does not abort the process as
// qFatal() would.
void writeLogLine(const QLoggingCategory& category, QtMsgType type, const QString& line)
{
    switch (type) {
    case QtDebugMsg:
        if (category.isDebugEnabled()) QMessageLogger(nullptr, 0, nullptr, category.categoryName()).debug().noquote() << line;
        break;
    case QtInfoMsg:
        if (category.isInfoEnabled()) QMessageLogger(nullptr, 0, nullptr, category.categoryName()).info().noquote() << line;
        break;
    case QtWarningMsg:
    case QtCriticalMsg:
    case QtFatalMsg:
        if (category.isWarningEnabled())
            QMessageLogger(nullptr, 0, nullptr, category.categoryName()).warning().noquote() << line;
        break;
    }
}

}  // namespace

ServerLog& ServerLog::instance()
{
    static ServerLog log;
    return log;
}

void ServerLog::note(ServerEvent event, const QLoggingCategory& category, QtMsgType type, const QString& line)
{
    const int kind = static_cast<int>(event);
    bool write = false;
    {
        // The lock covers the decision; the line itself is written after it, so other threads do
        // not wait for that output. Of 13 events of a kind in one minute, 10 are written, 13
        // counted and 3 added to leftOut.
        const std::lock_guard lock(mutex_);
        turnMinute(clock::Clock::current().monotonicMs());
        minute_.any = true;
        ++minute_.counts[kind];
        if (minute_.lines[kind] < kLinesPerKindAndMinute) {
            ++minute_.lines[kind];
            write = true;
        } else {
            ++minute_.leftOut;
        }
    }
    if (write) writeLogLine(category, type, line);
}

void ServerLog::served(std::uint64_t session)
{
    // The first request finds 0 here and so starts the minute. Another thread may turn it before
    // this one has the lock; turnMinute() then finds nothing to do.
    if (clock::Clock::current().monotonicMs() >= minuteEndsMs_.load(std::memory_order_relaxed)) {
        const std::lock_guard lock(mutex_);
        turnMinute(clock::Clock::current().monotonicMs());
    }
    served_.fetch_add(1, std::memory_order_relaxed);
    qCDebug(lcServerSessions).noquote() << "session" << session << "was served a request";
}

void ServerLog::flush()
{
    const std::lock_guard lock(mutex_);
    writeCounts();
    minute_ = Minute{clock::Clock::current().monotonicMs()};
    minuteEndsMs_ = minute_.startMs + kMinuteMs;
}

void ServerLog::turnMinute(std::int64_t nowMs)
{
    if (!started_) {
        started_ = true;
        minute_.startMs = nowMs;
        minuteEndsMs_ = minute_.startMs + kMinuteMs;
        return;
    }
    if (nowMs - minute_.startMs < kMinuteMs) return;
    // Written before the reset, which would lose the counts. The new start stays on the old grid:
    // from 1,000 with now at 150,000, 149,000 leaves a remainder of 29,000, so it becomes 121,000.
    writeCounts();
    // Minutes without events pass without a line.
    minute_ = Minute{nowMs - (nowMs - minute_.startMs) % kMinuteMs};
    minuteEndsMs_ = minute_.startMs + kMinuteMs;
}

void ServerLog::writeCounts()
{
    // exchange() reads and zeroes in one step, so a request counted meanwhile goes to the next
    // minute instead of being lost.
    minute_.counts[static_cast<int>(ServerEvent::requestServed)] += served_.exchange(0, std::memory_order_relaxed);
    if (minute_.counts[static_cast<int>(ServerEvent::requestServed)] > 0) minute_.any = true;
    if (!minute_.any) return;
    const auto count = [this](ServerEvent event) { return minute_.counts[static_cast<int>(event)]; };
    // Not through note(), which would wait for the mutex the caller already holds.
    writeLogLine(lcServerCounts(), QtInfoMsg,
                 QStringLiteral("in the last minute: %1 requests served, %2 refused; %3 connections opened, %4 closed; "
                                "%5 sign-ins, %6 refused; %7 database failures (%8 lines left out)")
                     .arg(count(ServerEvent::requestServed))
                     .arg(count(ServerEvent::requestRefused))
                     .arg(count(ServerEvent::connectionOpened))
                     .arg(count(ServerEvent::connectionClosed))
                     .arg(count(ServerEvent::signedIn))
                     .arg(count(ServerEvent::signInRefused))
                     .arg(count(ServerEvent::databaseFailed))
                     .arg(minute_.leftOut));
}

QString logText(const QString& value)
{
    QString text = value.section(QLatin1Char('\n'), 0, 0);
    // A cut text is 201 UTF-16 units long, the ellipsis included.
    if (text.size() > kLogTextLength) text = text.left(kLogTextLength) + QStringLiteral("…");
    return text;
}

}  // namespace vrex::server
