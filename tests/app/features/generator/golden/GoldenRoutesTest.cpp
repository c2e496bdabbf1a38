// The pinned routes (GoldenRoutes.h) against the checked-in golden file: made here, on a worker of
// the thread pool as the generator screen runs them, and by a second process.
#include "GoldenRoutes.h"

#include "platform/async/Worker.h"
#include "tests/support/AwaitTask.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace vrex {
namespace {

QByteArray goldenFile()
{
    QFile file(QStringLiteral(VREX_GOLDEN_ROUTES_FILE));
    // An ASSERT cannot be used in a function that returns a value. If the file does not open, the
    // result is empty and the size check in expectSameRoutes fails as well.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << VREX_GOLDEN_ROUTES_FILE;
    return file.readAll();
}

// Case by case, so that a change names the routes it moved.
void expectSameRoutes(const QByteArray& actual, const QByteArray& expected)
{
    // Text that is not valid JSON parses to an empty array, which the size checks below then
    // catch.
    const QJsonArray got = QJsonDocument::fromJson(actual).array();
    const QJsonArray want = QJsonDocument::fromJson(expected).array();
    // Without a lower bound, two empty arrays would count as equal. The table has 28 cases at
    // present.
    ASSERT_GE(want.size(), 25);
    ASSERT_EQ(got.size(), want.size());
    for (qsizetype i = 0; i < want.size(); ++i) {
        const QJsonObject w = want[i].toObject();
        EXPECT_EQ(got[i].toObject(), w) << "case " << i << " (" << w.value(QStringLiteral("case")).toString().toStdString()
                                        << ", seed " << w.value(QStringLiteral("seed")).toString().toStdString()
                                        << ")\n  got  " << QJsonDocument(got[i].toObject()).toJson(QJsonDocument::Compact).toStdString()
                                        << "\n  want " << QJsonDocument(w).toJson(QJsonDocument::Compact).toStdString();
    }
    // Comparing parsed objects overlooks spacing and the order of keys in the text; this catches
    // both.
    EXPECT_EQ(actual, expected) << "the same routes, written differently";
}

TEST(GoldenRoutes, theRoutesOfEachCaseAreThoseCheckedIn)
{
    expectSameRoutes(goldenroutes::goldenRoutesJson(), goldenFile());
}

TEST(GoldenRoutes, aWorkerMakesTheSameRoutes)
{
    auto job = [] { return goldenroutes::goldenRoutesJson(); };
    // The result is awaited first, so the comparison runs on the test's own thread.
    const QByteArray onWorker = testing::awaitTask(runOnWorker(std::move(job)), 30000);
    expectSameRoutes(onWorker, goldenFile());
}

TEST(GoldenRoutes, aSecondProcessMakesTheSameRoutes)
{
    // Qt seeds its hashes anew for each process, so a route that depended on the iteration order
    // of a QHash could differ here while matching in-process.
    QProcess program;
    program.start(QStringLiteral(VREX_GOLDEN_ROUTES_PROGRAM), {});
    // This also fails when the program could not be started, and errorString() then tells why.
    ASSERT_TRUE(program.waitForFinished(60000)) << program.errorString().toStdString();
    // Checked before the exit code, which means nothing after a crash.
    ASSERT_EQ(program.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    // The whole standard output is compared, so the program must print nothing there but the JSON.
    expectSameRoutes(program.readAllStandardOutput(), goldenFile());
}

}  // namespace
}  // namespace vrex
