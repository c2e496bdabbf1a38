#pragma once

// Polls on the embedded backend with the app's rules and jobs and the manual clock: polls published
// as the server, users signed in in turn, and a client whose transaction commits can be held.
#include "core/account/AccountProviders.h"
#include "features/home/data/polls/DismissedPollsNotifier.h"
#include "features/home/domain/polls/PollEntity.h"
#include "platform/async/Completer.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/ProviderContainer.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/ForwardingEngine.h"
#include "tests/support/TemporaryFolders.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vrex::testing {

// Passes everything to the real engine, except that transaction commits never answer and reads
// of the held document wait until the test releases them.
class HeldCommitEngine final : public ForwardingEngine {
public:
    using ForwardingEngine::ForwardingEngine;

    void holdReadsOf(const QString& path) { heldPath_ = path; }
    void releaseReads() { readGate_.complete(); }
    int heldReads() const { return heldReads_; }

    QCoro::Task<firestore::DocumentSnapshot> getDocument(QString path, firestore::Source source) override
    {
        if (path == heldPath_) {
            ++heldReads_;
            const Completer<void> gate = readGate_;
            co_await gate.future();
        }
        co_return co_await inner()->getDocument(std::move(path), source);
    }
    std::unique_ptr<firestore::TransactionContext> beginTransaction() override
    {
        return std::make_unique<HeldTransaction>(inner()->beginTransaction(), held_);
    }

private:
    class HeldTransaction final : public firestore::TransactionContext {
    public:
        HeldTransaction(std::unique_ptr<firestore::TransactionContext> inner, Completer<void> held)
            : inner_(std::move(inner)), held_(std::move(held))
        {
        }
        QCoro::Task<firestore::DocumentSnapshot> get(QString path) override { return inner_->get(std::move(path)); }
        QCoro::Task<void> commit(std::vector<firestore::Write>) override { co_await held_.future(); }

    private:
        std::unique_ptr<firestore::TransactionContext> inner_;
        Completer<void> held_;
    };

    Completer<void> held_;
    QString heldPath_;
    Completer<void> readGate_;
    int heldReads_ = 0;
};

// Awaits the task for its outcome only.
template <typename T>
QCoro::Task<void> voidOf(QCoro::Task<T> task)
{
    co_await task;
}

class PollsTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        alice = signInAs(QStringLiteral("alice"));
    }
    void TearDown() override
    {
        settle();
        ServicesTest::TearDown();
    }

    // A poll as the operators publish it, with changes.
    static ValueMap pollData(ValueMap changes = {})
    {
        ValueMap poll{{"question", "Which wall next?"},
                      {"type", "multiple"},
                      {"options", firestore::ValueList{Value("Slab"), Value("Cave"), Value("Roof")}},
                      {"active", true}};
        for (const auto& [key, value] : changes) poll.insert(key, value);
        return poll;
    }
    PollEntity publish(const QString& id, ValueMap changes = {})
    {
        const ValueMap data = pollData(std::move(changes));
        seed(QStringLiteral("polls/") + id, data);
        return PollEntity::fromData(id, data).value_or(PollEntity{});
    }
    static QString votePath(const QString& pollId, const QString& uid)
    {
        return QStringLiteral("polls/") + pollId + QStringLiteral("/votes/") + uid;
    }

    static void settle()
    {
        for (int i = 0; i < 6; ++i) drainEvents();
    }

    static std::optional<firestore::ErrorCode> codeOf(std::exception_ptr error)
    {
        try {
            if (error) std::rethrow_exception(error);
        } catch (const firestore::FirestoreException& e) {
            return e.code();
        } catch (...) {
        }
        return std::nullopt;
    }

    QString alice;
};

// The session's container on the backend: the signed-in user from the sign-in service, the
// preferences in a real file, and the dismissed polls watched for the whole test.
class PollSessionTest : public PollsTest {
protected:
    void SetUp() override
    {
        PollsTest::SetUp();
        backend->installAsDefault();
        store = preferences::PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json")));
        std::vector<providers::Override> overrides;
        overrides.push_back(signedInUserOverride());
        overrides.push_back(preferences::preferencesProvider.overrideWithValue(store));
        container = providers::ProviderContainer::create(std::move(overrides));
        keep = container->listen(dismissedPollIdsProvider, [](const auto&, const auto&) {});
        settle();
    }
    void TearDown() override
    {
        keep = {};
        container->dispose();
        container.reset();
        PollsTest::TearDown();
    }

    vrex::testing::TemporaryDir prefsDir;
    std::shared_ptr<preferences::PreferencesStore> store;
    std::shared_ptr<providers::ProviderContainer> container;
    providers::ProviderSubscription keep;
};

}  // namespace vrex::testing
