#pragma once

// The accounts repositories on the embedded backend (its database file with the app's rules, its
// sign-in service and file store), on a manual clock, with the Google browser flow replaced by a
// scripted source that hands out credentials the backend's identity provider signed.

#include "core/diagnostics/CrashQueue.h"
#include "core/diagnostics/CrashReporter.h"
#include "features/accounts/data/AuthRepositoryImpl.h"
#include "features/accounts/data/UserRepositoryImpl.h"
#include "platform/auth/embedded/EmbeddedAuthEngine.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/scopes/AppLifecycle.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/TemporaryFolders.h"

#include <QJsonObject>

#include <memory>

namespace vrex::testing {

class RepositoriesTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        backend->installAsDefault();
        store = preferences::PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json")));
        CrashReporter::Environment environment;
        environment.lifecycle = &lifecycle;
        environment.deviceFacts = []() -> QCoro::Task<TextMap> { co_return TextMap{}; };
        reporter = std::make_unique<CrashReporter>(environment);
        CrashReporter::install(reporter.get());
        awaitTask(reporter->init(store));
    }

    void TearDown() override
    {
        CrashReporter::install(nullptr);
        reporter.reset();
        drainEvents();
    }

    // What the scripted Google flow answers next: a credential, none (cancelled) or an error.
    struct GoogleFlow {
        int calls = 0;
        std::optional<auth::AuthCredential> next;
        std::exception_ptr error;
    };

    QCoro::Task<std::optional<auth::AuthCredential>> googleAnswer()
    {
        ++google.calls;
        if (google.error) std::rethrow_exception(google.error);
        co_return google.next;
    }

    AuthRepositoryImpl::GoogleCredentialSource googleSource()
    {
        return [this] { return googleAnswer(); };
    }

    std::unique_ptr<AuthRepositoryImpl> authRepository(std::optional<firestore::Firestore> database = std::nullopt)
    {
        return std::make_unique<AuthRepositoryImpl>(backend->auth(), database ? *database : db(), googleSource());
    }

    std::unique_ptr<UserRepositoryImpl> userRepository()
    {
        return std::make_unique<UserRepositoryImpl>(db(), backend->auth(), backend->storage());
    }

    // A Google credential of the identity provider for a person: `changes` are claims over the
    // defaults (subject 100000000000000000001, jana@example.com, "Jana"); a null claim counts as
    // absent.
    auth::AuthCredential googleCredential(QJsonObject changes = {}) const
    {
        return auth::GoogleAuthProvider::credential(providerToken(changes));
    }

    // Signs in through the repository with the credential; the signed-in user.
    AppUser signInWith(AuthRepositoryImpl& repository, const auth::AuthCredential& credential)
    {
        google.next = credential;
        const std::optional<AppUser> user = awaitTask(repository.signIn(AuthProviderKind::google, std::nullopt));
        EXPECT_TRUE(user.has_value());
        return user.value_or(AppUser{});
    }

    // Lets started work run as far as it can without the clock moving (commits and their answers
    // come in later turns of the event loop).
    void settle()
    {
        for (int i = 0; i < 10; ++i) drainEvents();
    }

    QString currentUid() const
    {
        const auto user = backend->auth().currentUser();
        return user ? user->uid() : QString();
    }

    GoogleFlow google;
    vrex::testing::TemporaryDir prefsDir;
    std::shared_ptr<preferences::PreferencesStore> store;
    scopes::AppLifecycle lifecycle;
    std::unique_ptr<CrashReporter> reporter;
};

}  // namespace vrex::testing
