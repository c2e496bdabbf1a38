/*
 * Checks how camera operations queue up and what a scanned text leads to. The queue tests hold the
 * first operation on a completer, queue more behind it, then release it and compare the log with
 * the expected order. The page's life is a flag that the queue asks through a callback, so a test
 * can end the page while an operation is still waiting. The remaining tests are plain tables of
 * texts and paths with the expected answers.
 */
#include "core/config/AppConfig.h"
#include "core/qr/scanner/QrCameraQueue.h"
#include "core/qr/scanner/QrScanTarget.h"
#include "platform/async/Completer.h"
#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <stdexcept>

namespace vrex {
namespace {

TEST(QrCameraQueue, RunsOperationsOneAfterAnotherAndSwallowsFailures)
{
    QStringList log;
    bool alive = true;
    QrCameraQueue queue([&alive] { return alive; });
    const Completer<void> firstDone;
    // The closure's captures are not copied into the coroutine, so the queue has to keep the
    // closure until the operation ends: log is used again after the wait.
    queue.enqueue([&log, firstDone]() -> QCoro::Task<> {
        log << QStringLiteral("start begins");
        co_await firstDone.future();
        log << QStringLiteral("start ends");
        throw std::runtime_error("camera busy");
    });
    queue.enqueue([&log]() -> QCoro::Task<> {
        log << QStringLiteral("stop");
        co_return;
    });
    // Thrown at once, before any waiting.
    queue.enqueue([&log]() -> QCoro::Task<> {
        log << QStringLiteral("failing start");
        throw std::runtime_error("refused");
        // Never reached, but it makes the lambda a coroutine. Without it the exception would leave
        // the call itself and not the task.
        co_return;
    });
    queue.enqueue([&log]() -> QCoro::Task<> {
        log << QStringLiteral("stop again");
        co_return;
    });
    testing::drainEvents();
    // Events have run, yet "stop" is absent: a later operation waits for the end of the one before
    // it, not just for its start.
    EXPECT_EQ(log, QStringList{QStringLiteral("start begins")});
    EXPECT_TRUE(queue.busy());

    // This copy and the one captured above share one state, so completing it here resumes the
    // first operation, which then throws. The queue must carry on with "stop" regardless.
    firstDone.complete();
    ASSERT_TRUE(testing::runUntil([&] { return !queue.busy(); }));
    EXPECT_EQ(log, (QStringList{QStringLiteral("start begins"), QStringLiteral("start ends"), QStringLiteral("stop"),
                                QStringLiteral("failing start"), QStringLiteral("stop again")}));
}

TEST(QrCameraQueue, SkipsOperationsOnceItsPageIsGone)
{
    QStringList log;
    bool alive = true;
    QrCameraQueue queue([&alive] { return alive; });
    const Completer<void> firstDone;
    queue.enqueue([&log, firstDone]() -> QCoro::Task<> {
        co_await firstDone.future();
        log << QStringLiteral("first");
    });
    queue.enqueue([&log]() -> QCoro::Task<> {
        log << QStringLiteral("second");
        co_return;
    });
    // The flag falls before the release. The first operation has already begun and runs to its
    // end; the second is asked about only when its turn comes, and is dropped.
    alive = false;
    firstDone.complete();
    ASSERT_TRUE(testing::runUntil([&] { return !queue.busy(); }));
    EXPECT_EQ(log, QStringList{QStringLiteral("first")});
}

TEST(QrScanTarget, TellsOwnLinksForeignTextsAndNothing)
{
    struct Case {
        QString text;
        QrScanAction::Kind kind;
        QString result;
    };
    // Only the path of an own link is kept, so "?x=1#top" disappears and "/#/walls/w1" gives "/",
    // its route being in the fragment. The host is compared whole and in any case, which leaves
    // "vrex.sk.evil.com" foreign. The last text is no valid URL, as its bracket never closes, and
    // is ignored like an empty one.
    const std::vector<Case> cases{
        {QStringLiteral("https://vrex.sk/walls/w1"), QrScanAction::Kind::openPage, QStringLiteral("/walls/w1")},
        {QStringLiteral("https://www.vrex.sk/walls/w1?x=1#top"), QrScanAction::Kind::openPage, QStringLiteral("/walls/w1")},
        {QStringLiteral("HTTPS://WWW.VREX.SK/walls/w1"), QrScanAction::Kind::openPage, QStringLiteral("/walls/w1")},
        {QStringLiteral("https://vrex.sk/#/walls/w1"), QrScanAction::Kind::openPage, QStringLiteral("/")},
        {QStringLiteral("https://vrex.sk"), QrScanAction::Kind::openPage, QStringLiteral("/")},
        {QStringLiteral("https://vrex.sk.evil.com/walls/w1"), QrScanAction::Kind::showText,
         QStringLiteral("https://vrex.sk.evil.com/walls/w1")},
        {QStringLiteral("https://example.com/walls/w1"), QrScanAction::Kind::showText, QStringLiteral("https://example.com/walls/w1")},
        {QStringLiteral("hello climbers"), QrScanAction::Kind::showText, QStringLiteral("hello climbers")},
        {QStringLiteral("/walls/w1"), QrScanAction::Kind::showText, QStringLiteral("/walls/w1")},
        {QString(), QrScanAction::Kind::ignore, QString()},
        {QStringLiteral("http://[::1"), QrScanAction::Kind::ignore, QString()},
    };
    // The table rests on this host being an own one, so a changed configuration stops here and not
    // in a row of puzzling failures.
    ASSERT_TRUE(AppConfig::isOwnHost(QStringLiteral("vrex.sk")));
    for (const Case& c : cases) {
        const QrScanAction action = qrScanActionFor(c.text);
        EXPECT_EQ(action.kind, c.kind) << c.text.toStdString();
        EXPECT_EQ(action.text, c.result) << c.text.toStdString();
    }
}

TEST(QrScanTarget, WallsBranchIsTheWallsPathAndBelow)
{
    EXPECT_TRUE(isInWallsBranch(QStringLiteral("/walls")));
    EXPECT_TRUE(isInWallsBranch(QStringLiteral("/walls/w1/route/r1")));
    EXPECT_TRUE(isInWallsBranch(QStringLiteral("/walls/map?wall=w1")));
    EXPECT_FALSE(isInWallsBranch(QStringLiteral("/home")));
    // A bare prefix test would accept this path; "/walls" must be followed by a slash or by
    // nothing.
    EXPECT_FALSE(isInWallsBranch(QStringLiteral("/wallsx")));
    EXPECT_FALSE(isInWallsBranch(QStringLiteral("/")));
}

}  // namespace
}  // namespace vrex
