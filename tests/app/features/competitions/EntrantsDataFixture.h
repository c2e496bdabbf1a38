#pragma once

// Entrants and participants on the embedded backend (its database with the app's rules, its
// sign-in service) on a manual clock: a running competition of an organiser with its stored join
// proofs, and climbers signed in by name.
#include "features/competitions/data/CompParticipation.h"
#include "features/competitions/data/EntrantNames.h"
#include "features/competitions/domain/PasswordHash.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/Snapshots.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/FirestoreErrors.h"

#include <memory>

namespace vrex::testing {

// A stream's or provider's delivered value: `held<T>()` is a delivered none, unlike no value at all.
template <typename T>
std::optional<std::optional<T>> held()
{
    return std::optional<std::optional<T>>(std::in_place);
}
template <typename T>
std::optional<std::optional<T>> held(T value)
{
    return std::optional<std::optional<T>>(std::in_place, std::move(value));
}

class EntrantsDataTest : public ServicesTest {
protected:
    static inline const QString kPassword = QStringLiteral("Boulder2026");

    void SetUp() override
    {
        ServicesTest::SetUp();
        backend->installAsDefault();
        organiser = signInAs(QStringLiteral("organiser"));
        me = signInAs(QStringLiteral("jana"));
        seedCompetition(QStringLiteral("c1"));
        names = std::make_unique<EntrantNames>(db());
        participation = std::make_unique<CompParticipation>(db());
    }
    void TearDown() override { settle(); }

    // A running competition of the organiser; its proofs kept where only organisers read them.
    void seedCompetition(const QString& id)
    {
        seed("competitions/" + id, ValueMap{{"name", "Spring Cup"},
                                            {"creatorId", organiser},
                                            {"creatorName", "Org"},
                                            {"status", "running"},
                                            {"scoringVersion", 2},
                                            {"useCategories", true},
                                            {"coAuthorIds", firestore::ValueList{}},
                                            {"createdAt", now()}});
        seed("competitions/" + id + "/private/secret",
             ValueMap{{"climberPasswordHash", hashPassword(kPassword)},
                      {"climberPasswordHashLower", hashPassword(kPassword.toLower())}});
    }

    // Joins as the signed-in user with the typed password, as the repository's join writes it.
    std::optional<firestore::ErrorCode> join(const QString& compId, const QString& typed)
    {
        const firestore::DocumentReference document = participation->documentOf(compId, me);
        return errorCodeOf(document.set(CompParticipation::participantFields(me, QStringLiteral(" Jana "), typed)));
    }

    // The latest value a stream delivered once events settled, and whether it failed.
    template <typename T>
    struct Latest {
        std::optional<T> value;
        bool failed = false;
        int events = 0;
    };
    template <typename T>
    std::shared_ptr<Latest<T>> follow(const Stream<T>& stream)
    {
        auto latest = std::make_shared<Latest<T>>();
        subscriptions.push_back(stream.listen(
            [latest](const T& value) {
                latest->value = value;
                ++latest->events;
            },
            [latest](std::exception_ptr) { latest->failed = true; }));
        settle();
        return latest;
    }

    void settle()
    {
        for (int i = 0; i < 10; ++i) drainEvents();
    }

    QString organiser;
    QString me;
    std::unique_ptr<EntrantNames> names;
    std::unique_ptr<CompParticipation> participation;
    std::vector<StreamSubscription> subscriptions;
};

}  // namespace vrex::testing
