// The whole Google sign-in of the desktop: the app's repository asks the real host window for a
// browser session, a scripted browser goes through the embedded identity provider's page, the
// redirect reaches the host's loopback listener, the code is exchanged, and the sign-in service
// and the database take the new user. Nothing secret may reach the log or the crash breadcrumbs.
#include "core/diagnostics/CrashReporter.h"
#include "core/platform/mac/MacNative.h"
#include "features/accounts/data/AuthRepositoryImpl.h"
#include "features/accounts/data/MacGoogleAuth.h"
#include "platform/async/Completer.h"
#include "platform/auth/Auth.h"
#include "platform/backend/EmbeddedBackend.h"
#include "platform/backend/http/FormData.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/scopes/AppLifecycle.h"
#include "tests/host/HostFixture.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/ScriptedSignInBrowser.h"
#include "tests/support/StartedTask.h"
#include "tests/support/TemporaryFolders.h"

#include <QDialogButtonBox>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrlQuery>

#include <memory>

namespace vrex {
namespace {

using testing::awaitTask;
using testing::runUntil;
using testing::ScriptedBrowser;

// Every line logged while a test runs.
QStringList* signInLogLines = nullptr;

void captureSignInLog(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (signInLogLines) signInLogLines->append(QString::fromUtf8(context.category ? context.category : "") + QStringLiteral(": ") + message);
}

class GoogleSignInHostTest : public host::testing::HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        signInLogLines = &logLines;
        previousHandler = qInstallMessageHandler(captureSignInLog);
        // Every level of the app's own areas, so a secret on a debug line is caught too.
        QLoggingCategory::setFilterRules(QStringLiteral("vrex.*=true"));

        backend::ServiceSettings settings;
        settings.dataDir = dataDir.filePath(QStringLiteral("backend"));
        embedded = std::make_unique<backend::EmbeddedBackend>(settings);
        QString error;
        ASSERT_TRUE(embedded->start(&error)) << error.toStdString();
        embedded->installAsDefault();

        // The process's crash reporter, on a store of this test's own.
        store = preferences::PreferencesStore::open(dataDir.filePath(QStringLiteral("preferences.json")));
        CrashReporter::Environment environment;
        environment.lifecycle = &lifecycle;
        environment.deviceFacts = []() -> QCoro::Task<TextMap> { co_return TextMap{}; };
        reporter = std::make_unique<CrashReporter>(environment);
        CrashReporter::install(reporter.get());
        awaitTask(reporter->init(store));

        // The real host window; the URLs it opens go to the scripted browser.
        host::HostOptions o = options();
        o.openUrl = [this, recordOpened = o.openUrl](const QUrl& url) {
            const bool opens = recordOpened(url);
            if (opens) browser.open(url);
            return opens;
        };
        MacNative::init(window(std::move(o)).viewController().engine().appMessenger());
    }

    void TearDown() override
    {
        MacNative::detach();
        HostFixture::TearDown();
        CrashReporter::install(nullptr);
        reporter.reset();
        embedded.reset();
        testing::drainEvents();
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(previousHandler);
        signInLogLines = nullptr;
    }

    std::optional<AppUser> signIn()
    {
        AuthRepositoryImpl repository(embedded->auth(), embedded->firestore());
        return awaitTask(repository.signIn(AuthProviderKind::google, std::nullopt), 20000);
    }

    std::optional<firestore::ValueMap> stored(const QString& path)
    {
        const auto document = embedded->firestoreEngine().backend()->document(path);
        if (!document) return std::nullopt;
        return *document->data;
    }

    std::size_t documentsIn(const QString& collection)
    {
        firestore::QueryDefinition query;
        query.collectionPath = collection;
        return embedded->firestoreEngine().backend()->documentsOf(query).size();
    }

    // Neither the log nor the crash breadcrumbs hold any of the run's secrets.
    void expectNoSecretsKept(const QStringList& secrets, const QString& challenge)
    {
        const QStringList crumbs = reporter->breadcrumbs();
        ASSERT_TRUE(crumbs.join('\n').contains(QStringLiteral("sign-in started"))) << "not the reporter of this run";
        for (const auto& [where, lines] : {std::pair{"log", logLines}, std::pair{"breadcrumbs", crumbs}}) {
            const QString all = lines.join('\n');
            for (const QString& secret : secrets) {
                if (secret.isEmpty()) continue;
                EXPECT_FALSE(all.contains(secret)) << where << " holds a secret: " << all.toStdString();
            }
            // A JSON Web Token (the provider's ID token, the service's own) starts with "eyJ".
            EXPECT_FALSE(all.contains(QStringLiteral("eyJ"))) << where << " holds a token: " << all.toStdString();
            // The verifier never leaves the app: no run of 48 of its characters hashes to the challenge.
            static const QRegularExpression runs(QStringLiteral("[A-Za-z0-9._~-]{48,}"));
            for (auto match = runs.globalMatch(all); match.hasNext();) {
                const QString run = match.next().captured(0);
                for (qsizetype at = 0; at + 48 <= run.size(); ++at) {
                    EXPECT_NE(MacGoogleAuth::challengeFor(run.mid(at, 48)), challenge) << where << " holds the verifier";
                }
            }
        }
    }

    QString openedParameter(const QString& name) const
    {
        return opened.isEmpty() ? QString() : QUrlQuery(opened.first()).queryItemValue(name, QUrl::FullyDecoded);
    }

    vrex::testing::TemporaryDir dataDir;
    std::unique_ptr<backend::EmbeddedBackend> embedded;
    std::shared_ptr<preferences::PreferencesStore> store;
    scopes::AppLifecycle lifecycle;
    std::unique_ptr<CrashReporter> reporter;
    ScriptedBrowser browser;
    QStringList logLines;
    QtMessageHandler previousHandler = nullptr;
};

TEST_F(GoogleSignInHostTest, aNewAccountOnTheProvidersPageSignsInAndBootstrapsTheUser)
{
    const std::optional<AppUser> user = signIn();

    // The host answers the app once the redirect's request arrives; the browser gets its page after.
    ASSERT_TRUE(runUntil([&] { return browser.finished; }));
    EXPECT_EQ(browser.pageStatus, 200);
    EXPECT_EQ(browser.formStatus, 303);
    EXPECT_EQ(browser.landingStatus, 200) << "the host's loopback listener answers the browser";
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().path(), "/o/oauth2/v2/auth");
    EXPECT_EQ(browser.redirect.host(), "127.0.0.1");
    EXPECT_EQ(browser.redirect.path(), "/oauth2redirect");
    const QString code = QUrlQuery(browser.redirect).queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    EXPECT_FALSE(code.isEmpty());

    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->email, browser.email);
    EXPECT_EQ(user->displayName, browser.name);
    const std::optional<auth::User> current = embedded->auth().currentUser();
    ASSERT_TRUE(current.has_value());
    EXPECT_EQ(current->uid(), user->uid);

    const std::optional<firestore::ValueMap> profile = stored(QStringLiteral("users/") + user->uid);
    ASSERT_TRUE(profile.has_value());
    EXPECT_EQ(profile->value("uid"), firestore::Value(user->uid));
    // The address is the owner's alone: in their account record, not in the profile others read.
    EXPECT_FALSE(profile->contains("email"));
    const std::optional<firestore::ValueMap> record = stored(QStringLiteral("users/") + user->uid + QStringLiteral("/private/account"));
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->value("email"), firestore::Value(browser.email));
    EXPECT_EQ(profile->value("displayName"), firestore::Value(browser.name));
    EXPECT_EQ(profile->value("appPlatform"), firestore::Value(QStringLiteral("macos")));
    const std::optional<firestore::ValueMap> counters = stored(QStringLiteral("userCounters/") + user->uid);
    ASSERT_TRUE(counters.has_value());
    EXPECT_EQ(counters->value("wallsCount"), firestore::Value(0));
    EXPECT_EQ(counters->value("routesCount"), firestore::Value(0));

    const QString idToken = awaitTask(current->getIdToken());
    expectNoSecretsKept({code, openedParameter("state"), browser.redirect.toString(), browser.email, idToken},
                        openedParameter("code_challenge"));
}

TEST_F(GoogleSignInHostTest, cancellingOnTheProvidersPageEndsQuietlyAndWritesNothing)
{
    browser.choice = ScriptedBrowser::Choice::cancelOnPage;
    EXPECT_FALSE(signIn().has_value());

    // The host answers the app once the redirect's request arrives; the browser gets its page after.
    ASSERT_TRUE(runUntil([&] { return browser.finished; }));
    EXPECT_EQ(browser.formStatus, 303);
    EXPECT_EQ(QUrlQuery(browser.redirect).queryItemValue(QStringLiteral("error")), "access_denied");
    EXPECT_EQ(browser.landingStatus, 200);
    EXPECT_FALSE(embedded->auth().currentUser().has_value());
    EXPECT_EQ(documentsIn(QStringLiteral("users")), 0u);
    EXPECT_EQ(documentsIn(QStringLiteral("userCounters")), 0u);
    expectNoSecretsKept({openedParameter("state"), browser.redirect.toString()}, openedParameter("code_challenge"));
}

TEST_F(GoogleSignInHostTest, aSignInWhoseWindowGoesWhileTheBrowserIsOutEndsAndWritesNothing)
{
    browser.choice = ScriptedBrowser::Choice::stayIdle;
    AuthRepositoryImpl repository(embedded->auth(), embedded->firestore());
    const testing::StartedTask<std::optional<AppUser>> signingIn(repository.signIn(AuthProviderKind::google, std::nullopt));
    ASSERT_TRUE(runUntil([&] { return window().webAuth() && window().webAuth()->panel(); }));

    // The app lets go of the channel and the window closes, as when the program quits, while the
    // browser is still out: the sign-in ends, instead of waiting for an answer nobody will give.
    MacNative::detach();
    closeWindow();
    ASSERT_TRUE(signingIn.finish());
    EXPECT_TRUE(signingIn.failed() || !signingIn.value().has_value());
    EXPECT_FALSE(embedded->auth().currentUser().has_value());
    EXPECT_EQ(documentsIn(QStringLiteral("users")), 0u);
}

TEST_F(GoogleSignInHostTest, cancellingTheHostsPanelEndsQuietlyAndWritesNothing)
{
    browser.choice = ScriptedBrowser::Choice::stayIdle;
    AuthRepositoryImpl repository(embedded->auth(), embedded->firestore());
    const testing::StartedTask<std::optional<AppUser>> signingIn(repository.signIn(AuthProviderKind::google, std::nullopt));

    ASSERT_TRUE(runUntil([&] { return window().webAuth() && window().webAuth()->panel(); }));
    ASSERT_EQ(opened.size(), 1);
    window().webAuth()->panel()->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    ASSERT_TRUE(signingIn.finish());
    ASSERT_FALSE(signingIn.failed());
    EXPECT_FALSE(signingIn.value().has_value());
    EXPECT_FALSE(embedded->auth().currentUser().has_value());
    EXPECT_EQ(documentsIn(QStringLiteral("users")), 0u);
    EXPECT_EQ(documentsIn(QStringLiteral("userCounters")), 0u);
    expectNoSecretsKept({openedParameter("state")}, openedParameter("code_challenge"));
}

}  // namespace
}  // namespace vrex
