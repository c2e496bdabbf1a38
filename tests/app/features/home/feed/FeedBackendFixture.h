#pragma once

// The home lists on the embedded backend with the app's rules and a manual clock, through a client
// whose server reads wait until the test lets each one through (or fails it), so a test sees what
// the lists show before and after each answer and how many reads run at once.

#include "platform/async/Completer.h"
#include "platform/firestore/FirestoreException.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ForwardingEngine.h"

#include <deque>
#include <memory>

namespace vrex::testing {

class GatedEngine final : public ForwardingEngine {
public:
    // What a waiting server read is told: go on, or fail with the error.
    struct GateOutcome {
        std::exception_ptr error;
    };

    using ForwardingEngine::ForwardingEngine;

    int cacheReads = 0;
    int serverReads = 0;
    int inFlight = 0;
    int mostInFlight = 0;
    bool failCache = false;

    int waiting() const { return static_cast<int>(gates_.size()); }
    // Lets the oldest waiting server read through, or fails it as the server being unreachable.
    void answer(bool pass = true)
    {
        fail(pass ? std::exception_ptr()
                  : std::make_exception_ptr(
                        firestore::FirestoreException(firestore::ErrorCode::Unavailable, QStringLiteral("unreachable"))));
    }
    // Fails the oldest waiting server read with the error (none: lets it through).
    void fail(std::exception_ptr error)
    {
        ASSERT_FALSE(gates_.empty());
        const Completer<GateOutcome> gate = gates_.front();
        gates_.pop_front();
        gate.complete(GateOutcome{error});
    }

    QCoro::Task<firestore::QuerySnapshot> getQuery(firestore::QueryDefinition query, firestore::Source source) override
    {
        if (source == firestore::Source::Cache) {
            ++cacheReads;
            if (failCache)
                throw firestore::FirestoreException(firestore::ErrorCode::Unavailable, QStringLiteral("no cache"));
            co_return co_await inner()->getQuery(query, source);
        }
        ++serverReads;
        mostInFlight = std::max(mostInFlight, ++inFlight);
        const Completer<GateOutcome> gate;
        gates_.push_back(gate);
        const std::exception_ptr error = (co_await gate.future()).error;
        --inFlight;
        if (error) std::rethrow_exception(error);
        co_return co_await inner()->getQuery(query, source);
    }

private:
    std::deque<Completer<GateOutcome>> gates_;
};

class FeedBackendTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        uid = signInAs(QStringLiteral("501"));
        gated = std::make_shared<GatedEngine>(backend->firestoreEngine().shared_from_this());
    }

    firestore::Firestore gatedDb() const { return firestore::Firestore(gated); }

    // A route of another climber on the wall, created `minute` minutes after the hour.
    void seedRoute(const QString& wallId, const QString& routeId, int minute, ValueMap extra = {})
    {
        ValueMap data{{"name", routeId},
                      {"creatorId", QStringLiteral("other")},
                      {"createdAt", firestore::Timestamp{1'700'000'000 + minute * 60, 0}}};
        for (const auto& [key, value] : extra) data.insert(key, value);
        seed(QStringLiteral("walls/%1/routes/%2").arg(wallId, routeId), data);
    }

    void settleWork()
    {
        for (int i = 0; i < 20; ++i) {
            waitForDatabaseWork();
            drainEvents();
        }
    }

    QString uid;
    std::shared_ptr<GatedEngine> gated;
};

}  // namespace vrex::testing
