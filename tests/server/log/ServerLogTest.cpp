// The server log's budget on the clock: a line of each event until a kind has had its share of the
// minute, counted past that, and one line of counts for every minute in which anything happened.
#include "platform/clock/Clock.h"
#include "server/log/ServerLog.h"

#include <QStringList>

#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace vrex::server {
namespace {

// Qt takes the message handler as a plain function, which can carry no state, so it reaches the
// running test's list through this pointer. It is null outside SetUp and TearDown, and the handler
// then drops the message.
QStringList* capturedLines = nullptr;

void captureLine(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (capturedLines) capturedLines->append(QString::fromLatin1(context.category) + QStringLiteral(": ") + message);
}

class ServerLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list is set before the handler goes in, and TearDown takes the handler out before it
        // clears the pointer, so a message logged during a test finds its list.
        capturedLines = &lines;
        previous = qInstallMessageHandler(captureLine);
    }
    void TearDown() override
    {
        qInstallMessageHandler(previous);
        capturedLines = nullptr;
    }
    qsizetype linesStartingWith(const QString& start) const
    {
        return std::count_if(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(start); });
    }

    // The order of these members matters: the manual clock is in place before the log is built,
    // and the log is destroyed before the real clock comes back.
    clock::ManualClock manual;
    clock::ScopedClock scoped{manual};
    ServerLog log;
    QStringList lines;
    QtMessageHandler previous = nullptr;
};

TEST_F(ServerLogTest, underLoadEachKindHasItsShareOfLinesAndTheMinuteEndsWithItsCounts)
{
    // With a share of 10 lines, 25 refusals give 10 lines and leave 15 out, which is the number
    // the counts line below must report.
    for (int i = 0; i < 25; ++i)
        log.note(ServerEvent::requestRefused, lcServerAccess(), QtInfoMsg, QStringLiteral("refused %1").arg(i));
    for (int i = 0; i < 3; ++i) log.note(ServerEvent::signedIn, lcServerSignIn(), QtInfoMsg, QStringLiteral("signed in: u%1").arg(i));
    for (int i = 0; i < 500; ++i) log.served(1);
    EXPECT_EQ(linesStartingWith(QStringLiteral("vrex.server.access: refused")), ServerLog::kLinesPerKindAndMinute);
    EXPECT_EQ(linesStartingWith(QStringLiteral("vrex.server.auth: signed in")), 3);
    EXPECT_EQ(lines.size(), ServerLog::kLinesPerKindAndMinute + 3) << "requests served are only counted";

    manual.advance(std::chrono::seconds(61));
    lines.clear();
    // The log writes the counts of the ended minute from within this call, ahead of the call's own
    // line. The opened connection belongs to the new minute, so the counts still say 0 opened.
    log.note(ServerEvent::connectionOpened, lcServerSessions(), QtInfoMsg, QStringLiteral("session 1 opened"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("vrex.server.counts: in the last minute: 500 requests served, 25 refused; 0 connections "
                                       "opened, 0 closed; 3 sign-ins, 0 refused; 0 database failures (15 lines left out)"));
    EXPECT_EQ(lines[1], QStringLiteral("vrex.server.session: session 1 opened"));
    // A new minute has a new share.
    for (int i = 0; i < 12; ++i) log.note(ServerEvent::requestRefused, lcServerAccess(), QtInfoMsg, QStringLiteral("refused"));
    // Had the earlier 25 refusals still counted, none of these 12 would have been written.
    EXPECT_EQ(linesStartingWith(QStringLiteral("vrex.server.access: refused")), ServerLog::kLinesPerKindAndMinute);
}

TEST_F(ServerLogTest, quietMinutesWriteNothingAndAStopWritesTheLastCountsOnce)
{
    log.note(ServerEvent::databaseFailed, lcServerDatabase(), QtWarningMsg, QStringLiteral("a request failed"));
    manual.advance(std::chrono::minutes(5));
    // Moving the clock writes nothing by itself; the next call on the log does.
    EXPECT_EQ(lines.size(), 1);
    // The first of these calls closes the minute with the failure and then counts towards the new
    // one, so the flush reports all 4.
    for (int i = 0; i < 4; ++i) log.served(2);
    ASSERT_EQ(lines.size(), 2) << "five quiet minutes, one counts line for the minute that had the failure";
    EXPECT_TRUE(lines[1].contains(QStringLiteral("1 database failures"))) << lines[1].toStdString();
    log.flush();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("vrex.server.counts: in the last minute: 4 requests served")))
        << lines[2].toStdString();
    // Nothing happened since the first flush, so there is nothing left to write.
    log.flush();
    EXPECT_EQ(lines.size(), 3);
}

TEST_F(ServerLogTest, requestsServedOnManyThreadsAtOnceAreEachCounted)
{
    log.note(ServerEvent::connectionOpened, lcServerSessions(), QtInfoMsg, QStringLiteral("session 1 opened"));
    constexpr int kThreads = 8;
    constexpr int kEach = 20'000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < kEach; ++i) log.served(static_cast<std::uint64_t>(t));
        });
    // All threads are done before the clock moves, so the 8 * 20,000 = 160,000 calls fall in one
    // minute and one line. A lost increment would show as a smaller number.
    for (std::thread& thread : threads) thread.join();
    manual.advance(std::chrono::seconds(61));
    lines.clear();
    log.flush();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("vrex.server.counts: in the last minute: %1 requests served").arg(kThreads * kEach)))
        << lines[0].toStdString();
}

TEST(ServerLogText, aClientsLongOrManyLinedTextIsCut)
{
    // The cut at the line break keeps a client's text from starting a log line of its own.
    EXPECT_EQ(logText(QStringLiteral("users/u1\nforged line")), QStringLiteral("users/u1"));
    EXPECT_EQ(logText(QString(500, QLatin1Char('x'))).size(), 201);
}

}  // namespace
}  // namespace vrex::server
