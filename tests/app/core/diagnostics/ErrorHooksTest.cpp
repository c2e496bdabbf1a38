// The hooks start-up installs: Qt's critical messages and failures that escape detached tasks
// become reports of the process's crash reporter.
#include "core/diagnostics/ErrorHooks.h"
#include "platform/async/Completer.h"
#include "tests/app/core/diagnostics/CrashReporterFixture.h"

#include <QLoggingCategory>

#include <stdexcept>

using namespace vrex;
using namespace vrex::testing;

namespace {

// Runs the process-wide hooks against the fixture's reporter and reads the outcome from its queue
// as JSON. SetUp starts a run, makes the reporter the process's own and then installs the hooks.
// One test logs through Qt, where the category decides the kind and library of the report; the
// other lets an exception leave a coroutine that nobody awaits.
Q_LOGGING_CATEGORY(widgetsCategory, "qt.widgets.layout")
Q_LOGGING_CATEGORY(networkCategory, "qt.network.ssl")

class ErrorHooksTest : public CrashReporterTest {
protected:
    void SetUp() override
    {
        CrashReporterTest::SetUp();
        startRun();
        CrashReporter::install(reporter.get());
        installCrashHooks();
    }
    void TearDown() override
    {
        // Taken out before the base class tears down, so that a message logged after that cannot
        // reach a reporter the fixture has let go.
        CrashReporter::install(nullptr);
        CrashReporterTest::TearDown();
    }
};

// The gate comes by value, so the coroutine frame keeps its own copy while it is suspended.
QCoro::Task<> failingLater(Completer<void> gate)
{
    co_await gate.future();
    throw std::runtime_error("lost in the background");
}

}  // namespace

TEST_F(ErrorHooksTest, criticalQtMessagesAreToolkitErrorsAndLesserOnesAreNot)
{
    qWarning("only chatter");
    qInfo("only chatter");
    EXPECT_TRUE(queue().isEmpty());

    qCritical("the default category failed");
    qCCritical(widgetsCategory, "a layout failed");
    qCCritical(networkCategory, "a handshake failed");
    const QList<QJsonObject> reports = queue();
    ASSERT_EQ(reports.size(), 3);
    // A message without a category names plain "Qt"; a qt.widgets category becomes the widgets
    // library and so a widget_error; another category is appended to "Qt" by its name.
    const std::tuple<const char*, const char*, const char*> expected[] = {
        {"toolkit_error", "Qt", "the default category failed"},
        {"widget_error", "Qt widgets library", "a layout failed"},
        {"toolkit_error", "Qt qt.network.ssl", "a handshake failed"},
    };
    for (int i = 0; i < 3; ++i) {
        const auto& [kind, library, message] = expected[i];
        EXPECT_EQ(reports[i].value("kind").toString(), kind);
        EXPECT_EQ(reports[i].value("library").toString(), library);
        EXPECT_EQ(reports[i].value("message").toString(), message);
        EXPECT_EQ(reports[i].value("exceptionType").toString(), "vrex::QtMessageError");
    }

    // One signature per message, whatever numbers it holds.
    qCritical("cannot open file 1");
    qCritical("cannot open file 22");
    // Three reports were there already, and the two new messages share one: 3 + 1 = 4.
    EXPECT_EQ(queue().size(), 4);

    installCrashHooks();  // a second call adds no second report per message
    qCritical("once more");
    EXPECT_EQ(queue().size(), 5);
}

TEST_F(ErrorHooksTest, aFailureThatEscapesADetachedTaskIsReportedAsUncaught)
{
    const Completer<void> gate;
    runReported(failingLater(gate));
    EXPECT_TRUE(queue().isEmpty());
    gate.complete();
    // Waits instead of checking at once, so the test does not depend on complete() resuming the
    // task before it returns.
    ASSERT_TRUE(runUntil([&] { return !queue().isEmpty(); }));
    const QJsonObject report = queue().first();
    EXPECT_EQ(report.value("kind").toString(), "uncaught_error");
    EXPECT_EQ(report.value("message").toString(), "lost in the background");
    EXPECT_FALSE(report.value("fatal").toBool());
}
