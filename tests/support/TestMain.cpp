// Runs every test executable inside one QApplication on the offscreen platform, in a temporary
// folder of its own that must be empty again when the tests end.
#include "tests/support/DatabaseWaits.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TemporaryFolders.h"

#include <QApplication>
#include <QStandardPaths>
#include <QVariant>

#include <gtest/gtest.h>

#include <cstdio>

#include <openssl/crypto.h>

int main(int argc, char** argv)
{
    // OpenSSL keeps its state to the process's end instead of freeing it at exit: its clean-up at
    // exit may run while threads that Qt's network code ran TLS on are still ending (a QThread's
    // wait returns before its thread has run its exit handlers), and such a thread's own OpenSSL
    // state, kept under a key the clean-up removed, is then never freed: the leak check saw it as
    // a leak of the test. Before Qt's TLS plugin or libpq starts it.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    // First: everything after it, the tests' children included, writes into the process's folder.
    vrex::testing::ProcessTemporaryFolder::enter();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    int status = 0;
    {
        QApplication app(argc, argv);
        // The test's own statements may wait on the database; what the event loop delivers may not.
        app.setProperty("vrexUiMayWaitOnDatabase",
                        QVariant::fromValue(reinterpret_cast<quintptr>(&vrex::testing::testStatementsRun)));
        ::testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
        // Answers still on their way when the last test ended (a database write's, a worker's) are
        // delivered as the running app would deliver them, so the coroutines waiting for them end
        // instead of staying suspended past the process (which the leak check would report).
        vrex::testing::drainEventsAndWorkers();
    }
    // The application is gone, and with it the private PostgreSQL and what the tests started: what
    // is still in the folder was left behind by a test (a process-wide store belongs in
    // processWideFolder()).
    const QStringList left = vrex::testing::ProcessTemporaryFolder::leftovers();
    if (!left.isEmpty()) {
        std::fprintf(stderr,
                     "[  FAILED  ] the tests left these in their temporary folder %s (a test removes what it "
                     "makes there; VREX_TEST_KEEP_TEMPORARY=1 keeps the folder for a look):\n",
                     qPrintable(vrex::testing::ProcessTemporaryFolder::path()));
        for (const QString& entry : left) std::fprintf(stderr, "    %s\n", qPrintable(entry));
        std::fflush(stderr);
        status = 1;
    }
    return status;
}
