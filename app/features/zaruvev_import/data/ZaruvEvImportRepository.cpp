/*
 * Places import requests in a Firestore document and streams that same document back as a parsed
 * job. The document is keyed by the user id, so a user has one job and a new request writes over
 * the fields of the last. The providers at the end tie the stream to the signed-in user.
 */
#include "features/zaruvev_import/data/ZaruvEvImportRepository.h"

#include "core/account/AccountProviders.h"

namespace vrex {

namespace {

const QString kZaruvEvImportsCollection = QStringLiteral("zaruvEvImports");

}  // namespace

ZaruvEvImportRepository::ZaruvEvImportRepository(firestore::Firestore db) : db_(std::move(db)) {}

// The strings are taken by value because a coroutine's reference parameters could dangle once it
// suspends.
QCoro::Task<> ZaruvEvImportRepository::request(QString uid, QString linkText, bool commit)
{
    firestore::ValueMap data;
    data.insert(QStringLiteral("url"), firestore::Value(linkText.trimmed()));
    data.insert(QStringLiteral("mode"), firestore::Value(commit ? QStringLiteral("commit") : QStringLiteral("preview")));
    data.insert(QStringLiteral("status"), firestore::Value(QStringLiteral("queued")));
    // A placeholder the server fills in with its own time, so a wrong clock on the device doesn't
    // matter.
    data.insert(QStringLiteral("requestedAt"), firestore::FieldValue::serverTimestamp());
    // Without merge, set would replace the whole document and drop the fields not named here.
    QCoro::Task<void> write = db_.collection(kZaruvEvImportsCollection).doc(uid).set(data, firestore::SetOptions::merge());
    co_await std::move(write);
}

Stream<std::optional<ZaruvEvImportJob>> ZaruvEvImportRepository::watch(const QString& uid) const
{
    return db_.collection(kZaruvEvImportsCollection)
        .doc(uid)
        .snapshots()
        .map([](const firestore::DocumentSnapshot& snapshot) -> std::optional<ZaruvEvImportJob> {
            if (!snapshot.exists()) return std::nullopt;
            return ZaruvEvImportJob::fromMap(snapshot.data());
        });
}

const providers::Provider<std::shared_ptr<ZaruvEvImportRepository>> zaruvEvImportRepositoryProvider(
    "zaruvEvImportRepositoryProvider",
    [](providers::Ref&) { return std::make_shared<ZaruvEvImportRepository>(firestore::Firestore::instance()); });

const providers::StreamProvider<std::optional<ZaruvEvImportJob>> zaruvEvImportProvider(
    "zaruvEvImportProvider", [](providers::Ref& ref) -> Stream<std::optional<ZaruvEvImportJob>> {
        // Selecting just the id keeps other changes to the user's data from rebuilding the stream.
        // An empty id counts as signed out, as it can't name a document.
        const std::optional<QString> uid =
            ref.watch(currentUserProvider.select([](const std::optional<AppUser>& user) -> std::optional<QString> {
                if (!user || user->uid.isEmpty()) return std::nullopt;
                return user->uid;
            }));
        // Emits a single empty value, so listeners get an answer instead of waiting for one.
        if (!uid) return Stream<std::optional<ZaruvEvImportJob>>::value(std::nullopt);
        return ref.watch(zaruvEvImportRepositoryProvider)->watch(*uid);
    });

}  // namespace vrex
