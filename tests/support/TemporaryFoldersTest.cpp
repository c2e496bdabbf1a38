// The tests' temporary folders: an owned folder goes with its object, or with the next sweep once
// its process was killed; a test program that leaves anything in its temporary folder fails,
// naming it, and its folder goes all the same.
#include "tests/support/TemporaryFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <ctime>

#include <sys/time.h>

namespace vrex::testing {
namespace {

// Set for the child runs of the tests below, to what the child is to do.
constexpr const char* kTemporaryFoldersChildVariable = "VREX_TEMPORARY_FOLDERS_CHILD";

QString temporaryFoldersChildRole() { return qEnvironmentVariable(kTemporaryFoldersChildVariable); }

struct TemporaryFoldersChild {
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::NormalExit;
    QString output;
    QString errors;
};

// This program again, running only `test`, told to do `role`.
TemporaryFoldersChild runTemporaryFoldersChild(const QString& test, const QString& role,
                                               const QProcessEnvironment& base = QProcessEnvironment::systemEnvironment())
{
    QProcess child;
    QProcessEnvironment environment = base;
    environment.insert(QString::fromLatin1(kTemporaryFoldersChildVariable), role);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
    EXPECT_TRUE(child.waitForFinished(60'000));
    return {child.exitCode(), child.exitStatus(), QString::fromLocal8Bit(child.readAllStandardOutput()),
            QString::fromLocal8Bit(child.readAllStandardError())};
}

// The line "<word> <path>" the child printed.
QString temporaryFoldersSaid(const QString& output, const QString& word)
{
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        if (line.startsWith(word + QLatin1Char(' '))) return line.mid(word.size() + 1).trimmed();
    }
    return {};
}

// As a child: makes an owned folder in the folder it is given, says where, and is killed.
TEST(OwnedTemporaryFolderTest, isRemovedWithItsObjectAndSweptOnlyOnceItsOwnerIsGone)
{
    if (temporaryFoldersChildRole() == QLatin1String("owner")) {
        OwnedTemporaryFolder owned(qEnvironmentVariable("VREX_TEMPORARY_FOLDERS_BASE"), QStringLiteral("vrex-killed-"));
        std::printf("owned %s\n", qPrintable(owned.path()));
        std::fflush(stdout);
        std::raise(SIGKILL);  // as ctest's time-out does
    }
    TemporaryDir base;
    ASSERT_TRUE(base.isValid());

    // With its object.
    QString gone;
    {
        OwnedTemporaryFolder folder(base.path(), QStringLiteral("vrex-scoped-"));
        ASSERT_TRUE(folder.isValid());
        gone = folder.path();
        EXPECT_TRUE(QFileInfo(gone).isDir());
        EXPECT_EQ(QFileInfo(gone).fileName().left(12), QStringLiteral("vrex-scoped-"));
        QFile(folder.filePath(QStringLiteral("note"))).open(QIODevice::WriteOnly);
        EXPECT_EQ(folder.contents(), QStringList{QStringLiteral("note")});
    }
    EXPECT_FALSE(QFileInfo::exists(gone));

    // A killed owner's folder, a live one, one whose maker died before it locked it, long ago and
    // a moment ago, and folders of no owner at all.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VREX_TEMPORARY_FOLDERS_BASE"), base.path());
    const TemporaryFoldersChild child =
        runTemporaryFoldersChild(QStringLiteral("OwnedTemporaryFolderTest.*"), QStringLiteral("owner"), environment);
    EXPECT_EQ(child.status, QProcess::CrashExit);
    const QString killed = temporaryFoldersSaid(child.output, QStringLiteral("owned"));
    ASSERT_TRUE(QFileInfo(killed).isDir()) << child.output.toStdString();
    OwnedTemporaryFolder live(base.path(), QStringLiteral("vrex-live-"));
    const auto makePending = [&](const QString& name, int ageSeconds) {
        const QString folder = base.filePath(name);
        QDir().mkpath(folder);
        const QString pending = QDir(folder).filePath(QStringLiteral(".vrex-owner.new"));
        QFile(pending).open(QIODevice::WriteOnly);
        const timeval then[2] = {{time(nullptr) - ageSeconds, 0}, {time(nullptr) - ageSeconds, 0}};
        ::utimes(QFile::encodeName(pending).constData(), then);
        return folder;
    };
    const QString pendingLongAgo = makePending(QStringLiteral("vrex-pending-old"), 3600);
    const QString pendingNow = makePending(QStringLiteral("vrex-pending-new"), 0);
    QDir().mkpath(base.filePath(QStringLiteral("vrex-nobodys")));
    QDir().mkpath(base.filePath(QStringLiteral("other-folder")));

    EXPECT_EQ(removeAbandonedTemporaryFolders(base.path()), 2);
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_FALSE(QFileInfo::exists(pendingLongAgo));
    EXPECT_TRUE(QFileInfo(live.path()).isDir());
    EXPECT_TRUE(QFileInfo(pendingNow).isDir());
    EXPECT_TRUE(QFileInfo(base.filePath(QStringLiteral("vrex-nobodys"))).isDir());
    EXPECT_TRUE(QFileInfo(base.filePath(QStringLiteral("other-folder"))).isDir());
}

// As a child: the test leaves what its role says in the temporary folder, or nothing.
TEST(ProcessTemporaryFolderTest, aProgramThatLeavesSomethingFailsNamingItAndItsFolderGoes)
{
    const QString role = temporaryFoldersChildRole();
    if (!role.isEmpty()) {
        std::printf("folder %s\n", qPrintable(ProcessTemporaryFolder::path()));
        std::fflush(stdout);
        // What a test makes goes into the process's folder, also through QTemporaryDir's defaults.
        EXPECT_EQ(QFileInfo(QDir::tempPath()).absoluteFilePath(), ProcessTemporaryFolder::path());
        if (role == QLatin1String("leaves")) {
            QFile(QDir(QDir::tempPath()).filePath(QStringLiteral("forgotten.jpg"))).open(QIODevice::WriteOnly);
            QDir().mkpath(QDir(QDir::tempPath()).filePath(QStringLiteral("forgotten-folder/inner")));
        }
        // What the program keeps for its whole run is not counted.
        QFile(QDir(processWideFolder()).filePath(QStringLiteral("kept.json"))).open(QIODevice::WriteOnly);
        TemporaryDir cleaned;
        QFile(cleaned.filePath(QStringLiteral("removed"))).open(QIODevice::WriteOnly);
        if (role == QLatin1String("killed child")) {
            // A child of its own that is killed: its folder, inside this one, goes with the check.
            const TemporaryFoldersChild grandchild = runTemporaryFoldersChild(
                QStringLiteral("ProcessTemporaryFolderTest.*"), QStringLiteral("killed"));
            std::printf("grandchild %s\n", qPrintable(temporaryFoldersSaid(grandchild.output, QStringLiteral("folder"))));
            std::fflush(stdout);
        }
        if (role == QLatin1String("killed")) std::raise(SIGKILL);
        return;
    }

    const struct {
        const char* role;
        bool fails;
        QStringList named;
    } cases[] = {
        {"leaves", true, {"forgotten-folder/", "forgotten-folder/inner/", "forgotten.jpg"}},
        {"leaves nothing", false, {}},
        {"killed child", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role);
        const TemporaryFoldersChild child =
            runTemporaryFoldersChild(QStringLiteral("ProcessTemporaryFolderTest.*"), QString::fromLatin1(c.role));
        const QString folder = temporaryFoldersSaid(child.output, QStringLiteral("folder"));
        ASSERT_FALSE(folder.isEmpty()) << child.output.toStdString();
        EXPECT_EQ(child.status, QProcess::NormalExit);
        EXPECT_EQ(child.exitCode, c.fails ? 1 : 0) << child.errors.toStdString();
        EXPECT_EQ(child.errors.contains(QStringLiteral("the tests left these in their temporary folder ") + folder), c.fails)
            << child.errors.toStdString();
        for (const QString& name : c.named) {
            EXPECT_TRUE(child.errors.contains(QStringLiteral("\n    ") + name + QLatin1Char('\n'))) << child.errors.toStdString();
        }
        EXPECT_FALSE(child.errors.contains(QStringLiteral("kept"))) << child.errors.toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
        const QString grandchild = temporaryFoldersSaid(child.output, QStringLiteral("grandchild"));
        if (QLatin1String(c.role) == QLatin1String("killed child")) {
            EXPECT_TRUE(grandchild.startsWith(folder + QLatin1Char('/'))) << child.output.toStdString();
        }
    }
}

}  // namespace
}  // namespace vrex::testing
