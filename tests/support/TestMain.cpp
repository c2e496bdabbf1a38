// Runs every test executable inside one QApplication on the offscreen platform.
#include "tests/support/DatabaseWaits.h"
#include "tests/support/EventLoop.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QVariant>

#include <unistd.h>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // Qt wants a private runtime folder; give tests their own instead of warning in every test.
        const QString runtime = QDir::temp().filePath(QStringLiteral("vrex-test-runtime-%1").arg(::getuid()));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    }
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    // The test's own statements may wait on the database; what the event loop delivers may not.
    app.setProperty("vrexUiMayWaitOnDatabase",
                    QVariant::fromValue(reinterpret_cast<quintptr>(&vrex::testing::testStatementsRun)));
    ::testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    // Answers still on their way when the last test ended (a database write's, a worker's) are
    // delivered as the running app would deliver them, so the coroutines waiting for them end
    // instead of staying suspended past the process (which the leak check would report).
    vrex::testing::drainEventsAndWorkers();
    return failed;
}
