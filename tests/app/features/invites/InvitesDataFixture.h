/*
 * Gives the meetup tests one world to work in: a signed-in user, the repository under test, and
 * helpers that write and read documents without going through it. A test seeds with seedInvite or
 * writes through save, lets queued events run with settle, then checks the outcome through
 * storedInvite, storedIn, latestIds or objectsUnder. The forwarding repository and the offline
 * stream let a derived class break a single query and keep the rest real. Dates come from the
 * manual clock, so when a test moves time, today() follows.
 */
#pragma once

// The meetups repository on the embedded backend (its database with the app's rules, its sign-in
// service and file store) on a manual clock, with real picture files made by the test.
#include "core/analytics/Analytics.h"
#include "core/invites/Invite.h"
#include "core/services/RateLimits.h"
#include "features/invites/data/InvitesRepositoryImpl.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/Snapshots.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/FirestoreErrors.h"
#include "tests/support/StartedTask.h"
#include "tests/support/TemporaryFolders.h"

#include <QColor>
#include <QImage>

#include <memory>

namespace vrex::testing {

// A stream that fails as a read does while the device is offline.
template <typename T>
Stream<T> offlineStream()
{
    // The error travels inside the stream, so the caller gets a normal stream and meets the
    // failure in its error handler, not as a throw from the call.
    return Stream<T>::error(std::make_exception_ptr(
        firestore::FirestoreException(firestore::ErrorCode::Unavailable, QStringLiteral("offline"))));
}

// The real repository behind a test's changes: every call goes to it unless the test overrides it.
class ForwardingInvites : public InvitesRepository {
public:
    explicit ForwardingInvites(std::shared_ptr<InvitesRepository> inner) : inner_(std::move(inner)) {}

    Stream<std::vector<Invite>> watchPublicUpcoming() const override { return inner_->watchPublicUpcoming(); }
    Stream<std::vector<Invite>> watchFriendsUpcoming(const QString& uid) const override { return inner_->watchFriendsUpcoming(uid); }
    Stream<std::vector<Invite>> watchOwn(const QString& uid) const override { return inner_->watchOwn(uid); }
    Stream<std::optional<Invite>> watch(const QString& id) const override { return inner_->watch(id); }
    Stream<std::vector<Invite>> watchVisibleOf(const QString& owner, const QString& viewer) const override
    {
        return inner_->watchVisibleOf(owner, viewer);
    }
    QCoro::Task<> save(InviteSaveRequest request) const override { return inner_->save(std::move(request)); }
    QCoro::Task<std::optional<int>> freeSlot(QString uid) const override { return inner_->freeSlot(uid); }
    QCoro::Task<bool> isBanned(QString uid) const override { return inner_->isBanned(uid); }
    QCoro::Task<> setBan(QString a, QString n, QString o) const override { return inner_->setBan(a, n, o); }
    QCoro::Task<> adminCancel(QString a, Invite i) const override { return inner_->adminCancel(a, std::move(i)); }
    QCoro::Task<> remove(QString id) const override { return inner_->remove(id); }
    void logContactClick(QString n, QString u, Invite i, QString k) const override { inner_->logContactClick(n, u, i, k); }

protected:
    // Open to derived classes, so an override can still fall back to the real repository for the
    // cases it does not change.
    std::shared_ptr<InvitesRepository> inner_;
};

class InvitesDataTest : public ServicesTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the lines below use its backend, its clock and its
        // sign-in.
        ServicesTest::SetUp();
        backend->installAsDefault();
        // The limits are reached through static calls, not through the backend, so they are
        // cleared here; otherwise a save in one test could still count in the next.
        RateLimits::forgetAll();
        me = signInAs(QStringLiteral("jana"));
        repository = std::make_unique<InvitesRepositoryImpl>(db(), backend->storage());
    }
    void TearDown() override { settle(); }

    // A real JPEG picture in the test's folder.
    QString photoFile(const QString& name)
    {
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(QColor(200, 80, 40));
        const QString path = files.filePath(name + QStringLiteral(".jpg"));
        EXPECT_TRUE(image.save(path, "JPEG"));
        return path;
    }

    // The local calendar day, as meetups are planned in days. Near midnight it can differ from the
    // UTC date.
    QDate today() const { return clock.now().toLocalTime().date(); }

    // A public all-day meetup tomorrow at the gym, as the editor hands it over.
    InviteSaveRequest request(std::optional<Invite> existing = std::nullopt)
    {
        InviteSaveRequest save;
        save.draft.category = InviteCategory::gym;
        // The spaces around the place and the text are deliberate: tests expect "Boulder Bar"
        // back, which shows that the save trims.
        save.draft.place = QStringLiteral("  Boulder Bar ");
        save.draft.text = QStringLiteral(" Anyone for the new circuit? ");
        save.draft.day = today().addDays(1);
        // Minutes since midnight: 18 * 60 = 1080, which is stored as "18:00". Tests that need an
        // all-day meetup reset it.
        save.draft.time = 18 * 60;
        save.draft.visibility = InviteVisibility::everyone;
        save.draft.contacts = {{QStringLiteral("instagram"), QStringLiteral("@jana")}};
        save.draft.wallId = QStringLiteral("w1");
        save.existing = std::move(existing);
        save.ownerUid = me;
        save.ownerName = QStringLiteral("Jana");
        save.ownerPhotoUrl = QStringLiteral("https://example.invalid/jana.jpg");
        return save;
    }

    void save(InviteSaveRequest save)
    {
        // The task ends with the save itself; settling afterwards lets follow-up work, such as
        // notifications to followers, finish before a test looks.
        awaitTask(repository->save(std::move(save)));
        settle();
    }

    // A meetup document of `owner` stored past the rules, on `day` (all day).
    void seedInvite(const QString& id, const QString& owner, const QDate& day, ValueMap changes = {})
    {
        ValueMap data{{"ownerId", owner},
                      {"ownerName", "Bob"},
                      {"category", "gym"},
                      {"place", "Boulder Bar"},
                      {"date", Invite::dayKey(day)},
                      {"startsAt", firestore::Timestamp::fromDateTime(Invite::startOf(day, std::nullopt))},
                      {"expiresAt", firestore::Timestamp::fromDateTime(Invite::endOf(day))},
                      {"visibility", "public"},
                      {"audience", firestore::ValueList{}},
                      {"createdAt", now()},
                      {"updatedAt", now()},
                      {"v", 1}};
        // The changes go in last, so they replace the defaults. startsAt and expiresAt are not
        // worked out again: adding a "time" leaves the start at the beginning of the day.
        for (const auto& [key, value] : changes) data.insert(key, value);
        seed(QStringLiteral("invites/") + id, data);
    }

    // The stored meetup as the repository reads it.
    Invite storedInvite(const QString& id)
    {
        const std::optional<ValueMap> data = stored(QStringLiteral("invites/") + id);
        // EXPECT is used because ASSERT cannot return from a function with a result. After a
        // missing document the test goes on with an invite read from an empty map.
        EXPECT_TRUE(data.has_value()) << id.toStdString();
        return Invite::fromFirestore(id, data.value_or(ValueMap{}));
    }

    // The documents the server stores directly in a collection.
    std::vector<ValueMap> storedIn(const QString& collection)
    {
        firestore::QueryDefinition query;
        query.collectionPath = collection;
        std::vector<ValueMap> list;
        // Stays alive until the function returns, so it covers the read below.
        const firestore::embedded::AllowUiWaitForSetUp testsOwnRead;
        for (const auto& document : backend->firestoreEngine().backend()->documentsOf(query)) list.push_back(*document.data);
        return list;
    }

    // The ids of the latest list a stream delivered, after the events have settled.
    template <typename Source>
    QStringList latestIds(const Source& stream, bool* failed = nullptr)
    {
        // Each delivery replaces the previous list. An empty result can mean an empty list, no
        // delivery or an error, so a test that cares about the difference passes `failed`.
        QStringList ids;
        bool error = false;
        StreamSubscription subscription = stream.listen(
            [&ids](const std::vector<Invite>& list) {
                ids.clear();
                for (const Invite& invite : list) ids.push_back(invite.id);
            },
            [&error](std::exception_ptr) { error = true; });
        settle();
        if (failed) *failed = error;
        return ids;
    }

    QStringList objectsUnder(const QString& folder) { return backend->storageEngine().objectPathsUnder(folder); }

    void settle()
    {
        // Handling one event can queue another, so a single drain may stop halfway through a
        // chain. Ten rounds is a fixed bound, not a wait for idleness.
        for (int i = 0; i < 10; ++i) drainEvents();
    }

    vrex::testing::TemporaryDir files;
    QString me;
    std::unique_ptr<InvitesRepositoryImpl> repository;
};

}  // namespace vrex::testing
