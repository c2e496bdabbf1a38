// The real program with its real app library, started as a person starts it.
#include "tests/support/EventLoop.h"
#include "tests/support/TemporaryFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <optional>

using vrex::testing::runUntil;

namespace {

// The shared libraries mapped into the process that lie in the folder.
QStringList librariesIn(qint64 pid, const QString& folder)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly)) return {};
    QSet<QString> found;
    for (const QByteArray& row : maps.readAll().split('\n')) {
        const qsizetype slash = row.indexOf('/');
        if (slash < 0) continue;
        const QFileInfo file(QString::fromUtf8(row.mid(slash)));
        if (file.absolutePath() == folder && file.fileName().contains(QLatin1String(".so"))) found.insert(file.fileName());
    }
    QStringList names(found.begin(), found.end());
    names.sort();
    return names;
}

// The image format plugins mapped into the process.
QStringList imageFormatPlugins(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly)) return {};
    QSet<QString> found;
    for (const QByteArray& row : maps.readAll().split('\n')) {
        const qsizetype slash = row.indexOf('/');
        if (slash >= 0 && row.contains("/imageformats/")) found.insert(QString::fromUtf8(row.mid(slash)));
    }
    return QStringList(found.begin(), found.end());
}

}  // namespace

// With a fresh home and data folder, the program reaches its first frame having loaded one library
// of its own, the app library beside it, and no image format plugin; its start-up line counts from
// the process's start, in parts that add up to the total.
TEST(ProgramStartTest, theFirstFrameComesWithOneLibraryOfOursAndItsTimeInPartsThatAddUp)
{
    vrex::testing::TemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("VREX_APP_LIBRARY"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.insert(QStringLiteral("TMPDIR"), home.path());
    environment.insert(QStringLiteral("VREX_DATA_DIR"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vrex.startup.info=true"));

    QProcess vrex;
    vrex.setProcessEnvironment(environment);
    vrex.start(QStringLiteral(VREX_TEST_PROGRAM), {});
    QByteArray output;
    std::optional<QString> line;
    QStringList ours;
    QStringList imagePlugins;
    ASSERT_TRUE(runUntil(
        [&] {
            output += vrex.readAllStandardError();
            for (const QByteArray& row : output.split('\n')) {
                if (row.contains("first frame after")) line = QString::fromUtf8(row);
            }
            if (line) {
                ours = librariesIn(vrex.processId(), QFileInfo(QStringLiteral(VREX_TEST_PROGRAM)).absolutePath());
                imagePlugins = imageFormatPlugins(vrex.processId());
            }
            return line || vrex.state() == QProcess::NotRunning;
        },
        60000));
    vrex.kill();
    vrex.waitForFinished(10000);
    ASSERT_TRUE(line) << output.toStdString();

    EXPECT_EQ(ours, QStringList{QStringLiteral("libApp.so")});
    // Nothing of the first frame is an image file that needs a format plugin (each brings its libraries).
    EXPECT_EQ(imagePlugins, QStringList{});
    const QRegularExpression parts(QStringLiteral("first frame after (\\d+) ms since the process started: window (\\d+) ms, "
                                                  "app library (\\d+) ms, backend open (\\d+) ms, first page (\\d+) ms$"));
    const QRegularExpressionMatch match = parts.match(*line);
    ASSERT_TRUE(match.hasMatch()) << line->toStdString();
    int sum = 0;
    for (int part = 2; part <= 5; ++part) sum += match.captured(part).toInt();
    EXPECT_EQ(sum, match.captured(1).toInt());
    // The count began in the host, before the app library was loaded, not at its entry point.
    EXPECT_GT(match.captured(2).toInt(), 0);
}
