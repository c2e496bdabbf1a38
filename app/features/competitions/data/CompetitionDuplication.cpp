// Duplicating a competition: the copy's document, a new password, copies of its images and of its
// boulders with their photos, three boulders at a time; a failed copy is deleted again.
#include "features/competitions/data/CompetitionRepoCore.h"

#include "core/io/ImageType.h"
#include "core/io/UploadStamps.h"
#include "core/utils/StateError.h"
#include "features/competitions/domain/CompetitionCopy.h"
#include "platform/async/Timeout.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/Snapshots.h"

#include <QRandomGenerator>

namespace vrex::comprepo {

using firestore::ValueMap;

namespace {

// Comes to 31,457,280 bytes and is passed to getData, so it limits a single photo, not the whole
// duplication.
constexpr qint64 kCopyMaxBytes = 30LL * 1024 * 1024;
// Counted anew for every try: three downloads that each run to the limit, with the waits of 1 and
// 3 seconds between them, take 184 seconds in all.
constexpr std::chrono::seconds kCopyDownloadLimit{60};
constexpr std::chrono::seconds kCopyUploadLimit{90};
// The waits before the second and the third try of a transfer.
constexpr std::array<std::chrono::seconds, 2> kCopyRetryDelays{std::chrono::seconds(1), std::chrono::seconds(3)};

bool copyIsMissingObject(const std::exception_ptr& failure)
{
    // An exception_ptr can only be examined by throwing it again. It must not be null here;
    // copyPhoto calls this only after a failure was caught.
    try {
        std::rethrow_exception(failure);
    } catch (const storage::StorageException& error) {
        return error.code() == QLatin1String(storage::codes::kObjectNotFound);
    } catch (...) {
        return false;
    }
}

// A uniformly drawn 5-digit code from the system's secure generator.
QString copyRandomCode() { return QString::number(QRandomGenerator::system()->bounded(10000, 100000)); }

// The parameters are values, not references, because the coroutine's frame has to own them while
// it is suspended.
QCoro::Task<QByteArray> copyDownloadOnce(CoreRef core, QString url)
{
    const storage::Reference source = core->storage->refFromURL(url);
    QByteArray bytes = co_await withTimeout(source.getData(kCopyMaxBytes), kCopyDownloadLimit);
    co_return bytes;
}

QCoro::Task<QString> copyUploadOnce(CoreRef core, QString targetPath, QByteArray bytes)
{
    // Every try writes to the same path, so a repeated upload replaces the file instead of adding
    // a second one.
    const storage::Reference target = core->storage->ref(targetPath);
    storage::SettableMetadata metadata;
    // 31536000 seconds are 365 days; "immutable" tells caches not to ask again within that time.
    metadata.cacheControl = QStringLiteral("public, max-age=31536000, immutable");
    // The type is taken from the bytes because the target paths end in ".jpg" whatever the source
    // image was.
    metadata.contentType = imageTypeOf(bytes);
    const storage::UploadTask upload = target.putData(bytes, metadata);
    co_await withTimeout(upload.result(), kCopyUploadLimit);
    QString url = co_await target.getDownloadURL();
    co_return url;
}

// The copy's download URL; none when the source is gone or empty.
QCoro::Task<std::optional<QString>> copyPhoto(CoreRef core, QString url, QString targetPath)
{
    // Kept outside both loops, so a failed upload is tried again with the bytes already fetched.
    QByteArray bytes;
    // With two delays there are three tries, attempts 0, 1 and 2. The loop has no condition of its
    // own and ends by break, return or throw.
    for (std::size_t attempt = 0;; ++attempt) {
        std::exception_ptr failure;
        try {
            bytes = co_await copyDownloadOnce(core, url);
        } catch (...) {
            // co_await is not allowed inside a catch block, so the failure is stored and the
            // waiting happens after it.
            failure = std::current_exception();
        }
        if (!failure) break;
        // Tested before the retry count, so a missing source ends the copy at once, without waits
        // and without failing the duplication.
        if (copyIsMissingObject(failure)) co_return std::nullopt;
        // Has to precede the delay: at attempt 2 the array of two delays has no entry left.
        if (attempt >= kCopyRetryDelays.size()) std::rethrow_exception(failure);
        co_await delayFor(kCopyRetryDelays[attempt]);
    }
    if (bytes.isEmpty()) co_return std::nullopt;
    for (std::size_t attempt = 0;; ++attempt) {
        std::exception_ptr failure;
        std::optional<QString> copied;
        try {
            copied = co_await copyUploadOnce(core, targetPath, bytes);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure) co_return copied;
        if (attempt >= kCopyRetryDelays.size()) std::rethrow_exception(failure);
        co_await delayFor(kCopyRetryDelays[attempt]);
    }
}

// Awaits every task, then raises the first failure (when any) once all have ended.
template <typename T>
QCoro::Task<std::vector<T>> copyAwaitAll(std::vector<QCoro::Task<T>> tasks, std::function<void()> afterEach = {})
{
    std::vector<T> results;
    std::exception_ptr failure;
    // QCoro tasks start when they are created, so they already run side by side; this loop only
    // collects them, in list order.
    for (QCoro::Task<T>& task : tasks) {
        try {
            results.push_back(co_await task);
            if (afterEach) afterEach();
        } catch (...) {
            // Noted without leaving the loop, so no sibling is still writing when the caller
            // starts to delete the copy. "First" means first in the list, not first in time.
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
    co_return results;
}

// The result is always true; it exists because copyAwaitAll gathers results in a vector, which
// cannot hold void.
QCoro::Task<bool> copyBoulder(CoreRef core, QString sourceId, ValueMap sourceData, QString copyId, QDateTime createdAt)
{
    const CompetitionBoulder source = CompetitionBoulder::fromMap(sourceId, sourceData);
    const firestore::DocumentReference document = boulders(core, copyId).doc();
    // One stamp serves all photos of this boulder and the index tells them apart, as in
    // 1700000000000_0.jpg and 1700000000000_1.jpg.
    const qint64 ms = UploadStamps::next();
    std::vector<QCoro::Task<std::optional<QString>>> copies;
    for (qsizetype i = 0; i < source.photoUrls.size(); ++i) {
        const QString path = QStringLiteral("competitions/%1/boulders/%2/%3_%4.jpg")
                                 .arg(copyId, document.id(), QString::number(ms), QString::number(i));
        copies.push_back(copyPhoto(core, source.photoUrls.at(i), path));
    }
    // The URLs keep the order of the source photos, with an empty entry for each one that is gone,
    // so remapBoulderPhotos can match them to the points.
    const std::vector<std::optional<QString>> urls = co_await copyAwaitAll(std::move(copies));
    const CopiedBoulderPhotos photos = remapBoulderPhotos(urls, source.points);
    const CompetitionBoulder copy = copiedBoulder(source, document.id(), copyId, photos, createdAt);
    // Written after the photos, so a boulder whose photo copy failed gets no document.
    co_await document.set(copy.toMap());
    co_return true;
}

QCoro::Task<> copyContents(CoreRef core, CompetitionEntity source, std::vector<firestore::DocumentSnapshot> sourceBoulders,
                           QString copyId, QDateTime createdAt, DuplicationProgress onProgress)
{
    // The code lies between 10000 and 99999, as bounded excludes its upper end, so it never starts
    // with a zero.
    co_await setPlainPassword(core, copyId, copyRandomCode());
    std::optional<QString> cover;
    std::optional<QString> map;
    if (source.photoUrl && !source.photoUrl->isEmpty())
        cover = co_await copyPhoto(core, *source.photoUrl, QStringLiteral("competitions/%1/cover.jpg").arg(copyId));
    if (source.mapImageUrl && !source.mapImageUrl->isEmpty())
        map = co_await copyPhoto(core, *source.mapImageUrl, QStringLiteral("competitions/%1/map.jpg").arg(copyId));
    // Both fields are written even without an image; an empty Value then stands in the field.
    ValueMap images{{QStringLiteral("photoUrl"), cover ? firestore::Value(*cover) : firestore::Value()},
                    {QStringLiteral("mapImageUrl"), map ? firestore::Value(*map) : firestore::Value()}};
    if (source.coverFromWall && cover) images.insert(QStringLiteral("coverFromWall"), true);
    co_await competition(core, copyId).update(images);

    const int total = static_cast<int>(sourceBoulders.size());
    // Shared, because std::function copies the lambda and each copy must count on the same number.
    auto copied = std::make_shared<int>(0);
    const auto report = [onProgress, copied, total] {
        ++*copied;
        if (onProgress) onProgress(*copied, total);
    };
    if (onProgress) onProgress(0, total);
    // With groups of three, seven boulders run as 0-2, 3-5 and 6. A group ends completely before
    // the next starts, and a failure keeps later groups from starting.
    for (std::size_t first = 0; first < sourceBoulders.size(); first += CompetitionRepository::kDuplicateGroupSize) {
        std::vector<QCoro::Task<bool>> group;
        const std::size_t end = std::min(sourceBoulders.size(), first + CompetitionRepository::kDuplicateGroupSize);
        for (std::size_t i = first; i < end; ++i)
            group.push_back(copyBoulder(core, sourceBoulders[i].id(), sourceBoulders[i].data(), copyId, createdAt));
        co_await copyAwaitAll(std::move(group), report);
    }
}

}  // namespace

QCoro::Task<QString> duplicateCompetition(CoreRef core, QString sourceId, QString callerUid, QString callerName,
                                          QString newName, DuplicationProgress onProgress)
{
    const std::optional<CompetitionEntity> source = co_await getById(core, sourceId);
    if (!source) throw StateError(QStringLiteral("Competition ") + sourceId + QStringLiteral(" not found."));
    const firestore::QuerySnapshot stored = co_await boulders(core, sourceId).orderBy(QStringLiteral("order")).get();
    // doc() picks a new id locally; nothing is stored until set.
    const firestore::DocumentReference document = competitions(core).doc();
    const QString copyId = document.id();
    const QDateTime createdAt = clock::Clock::current().now();

    const QString name = duplicateName(newName, source->name, CompetitionRepository::kDuplicateNameLimit);
    const std::vector<CompOrganizer> organizers =
        duplicateCoOrganizers(*source, callerUid, CompetitionRepository::kDuplicateCoAuthorLimit);
    const ValueMap data = duplicateDocument(*source, name, callerUid, callerName, createdAt, organizers);
    // Stands outside the try, as there is no copy to remove if it fails, and precedes
    // copyContents, whose update needs an existing document.
    co_await document.set(data);

    std::exception_ptr failure;
    try {
        co_await copyContents(core, *source, stored.docs(), copyId, createdAt, onProgress);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return copyId;
    try {
        co_await deleteCompetition(core, copyId);
    } catch (...) {
        // The first failure is what the caller needs to hear of.
    }
    std::rethrow_exception(failure);
}

}  // namespace vrex::comprepo
