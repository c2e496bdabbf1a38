// Two windows one after the other in one process, as when the program is started again: the second
// one, on a profile of its own, takes a new person through onboarding, the browser sign-in, the
// trust notice and the welcome guide to home as the first did. What lives for the whole process
// (analytics, presence, the connection service, the crash reporter) follows the clients of the
// start it serves, not the first one's.
#include "tests/host/RealAppFixture.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace vrex::host {
namespace {

// The preferences file the app keeps in a data folder, as written.
QByteArray storedPreferences(const QString& dataFolder)
{
    QFile file(QDir(dataFolder).filePath(QStringLiteral("preferences.json")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SecondWindowTest : public testing::RealAppFixture {};

TEST_F(SecondWindowTest, aSecondWindowInTheSameProcessTakesANewPersonToHome)
{
    startWindow();
    signInAsNewPerson();
    const QString first = uid;
    closeWindow();

    // The second start's own profile: settings, data and cache folders.
    vrex::testing::TemporaryDir settings;
    vrex::testing::TemporaryDir data;
    vrex::testing::TemporaryDir cache;
    ASSERT_TRUE(settings.isValid() && data.isValid() && cache.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    qputenv("VREX_DATA_DIR", data.path().toUtf8());
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    browser.finished = false;
    browser.email = QStringLiteral("petr.e2e@example.com");

    startWindow();
    signInAsNewPerson();
    EXPECT_NE(uid, first);
    closeWindow();
    // The consent given in the second window is kept in the second profile.
    EXPECT_TRUE(storedPreferences(data.path()).contains("analytics_consent_v1")) << storedPreferences(data.path()).toStdString();
}

}  // namespace
}  // namespace vrex::host
