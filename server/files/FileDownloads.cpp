/*
 * Answers download URLs by passing them to StorageDownloads, together with a reader that fetches
 * the record and bytes as a job of the store's thread. The reader holds the store weakly, so it
 * does not keep the store open by itself.
 */
#include "server/files/FileDownloads.h"

#include "server/files/FileAnswers.h"

namespace vrex::server::files {

namespace {

QCoro::Task<std::optional<storage::ObjectSlice>> readFromPgStore(std::weak_ptr<storage::PgStoreThread> thread,
                                                                 storage::StoragePath path,
                                                                 storage::SliceChoice choose)
{
    // The strong pointer lives in the coroutine's frame across the co_await, so the store outlasts
    // the job awaited here.
    const auto store = thread.lock();
    if (!store) co_return std::nullopt;
    auto read = [text = path.text(), choose = std::move(choose)](storage::PgObjectStore& objects) {
        return objects.read(text, choose);
    };
    co_return co_await store->run(std::move(read));
}

}  // namespace

FileDownloads::FileDownloads(QString bucket, std::shared_ptr<storage::PgStoreThread> store)
    : downloads_(std::move(bucket),
                 [weak = std::weak_ptr<storage::PgStoreThread>(store)](storage::StoragePath path,
                                                                       storage::SliceChoice choose) {
                     return readFromPgStore(weak, std::move(path), std::move(choose));
                 })
{
}

bool FileDownloads::accepts(const backend::HttpRequest& request) const
{
    return downloads_.accepts(request);
}

QCoro::Task<backend::HttpResponse> FileDownloads::respond(backend::HttpRequest request)
{
    try {
        // Awaited inside the try: handing the task back unawaited would let a PgError escape the
        // catch.
        co_return co_await downloads_.respond(std::move(request));
    } catch (const postgres::PgError&) {
        co_return fileStoreUnavailable();
    }
}

}  // namespace vrex::server::files
