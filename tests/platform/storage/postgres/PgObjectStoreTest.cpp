/*
 * Checks what PgObjectStore promises when several servers share one database: each store from
 * openStore() has its own connection, so two of them in a test act as two servers. The tests write
 * through one and read through the other, and use countOf() on the tables to see that no chunk
 * rows are left behind. Times are plain numbers passed in by the test, so uploads expire without
 * waiting. Resumable uploads go through beginUpload(), appendToUpload() and finishUpload(), and
 * expireUploads() tidies those that were abandoned.
 */
#include "platform/storage/StorageException.h"
#include "tests/platform/storage/postgres/PgFileStoreDatabase.h"

using namespace vrex;
using namespace vrex::storage;
using namespace vrex::storage::testing;

namespace {

class PgObjectStoreTest : public PgFileStoreDatabase {
protected:
    // Builds the record that put() needs beside the bytes. Size and MD5 are taken from the data,
    // so pass the same data to both.
    static ObjectRecord recordOf(const QString& path, const QByteArray& data, const QString& uploader,
                                 qint64 timeMs = 1'000)
    {
        SettableMetadata metadata;
        metadata.contentType = QStringLiteral("image/jpeg");
        metadata.cacheControl = QStringLiteral("public, max-age=60");
        metadata.customMetadata = {{QStringLiteral("by"), uploader}};
        return newObjectRecord(path, data.size(), md5Of(data), metadata, uploader, timeMs);
    }

    static QByteArray readAll(const PgObjectStore& store, const QString& path)
    {
        auto whole = [](const ObjectRecord& record) { return SliceWanted{true, 0, record.size}; };
        const auto slice = store.read(path, whole);
        return slice ? slice->bytes : QByteArray("<none>");
    }
};

}  // namespace

TEST_F(PgObjectStoreTest, ObjectsPutReplacedAndRemovedOnOneConnectionAreSeenOnAnother)
{
    const auto writer = openStore();
    const auto reader = openStore();
    const QString path = "users/jana/photos/a.jpg";
    // Three full chunks and 17 bytes more, so the object takes four chunk rows, the last one
    // short.
    const QByteArray first = patternBytes(3 * PgObjectStore::kChunkBytes + 17, 1);
    const ObjectRecord firstRecord = recordOf(path, first, "jana");
    writer->put(firstRecord, first);

    const auto found = reader->find(path);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->size, first.size());
    EXPECT_EQ(found->contentType, "image/jpeg");
    EXPECT_EQ(found->cacheControl, "public, max-age=60");
    EXPECT_EQ(found->customMetadata.value("by"), "jana");
    EXPECT_EQ(found->md5Hash, md5Of(first));
    EXPECT_EQ(found->token, firstRecord.token);
    EXPECT_EQ(found->uploader, "jana");
    EXPECT_EQ(found->generation, firstRecord.generation);
    EXPECT_EQ(readAll(*reader, path), first);
    EXPECT_EQ(countOf("file_chunks"), 4);

    // The replacement's bytes take the place of the first ones: nothing of the old content stays.
    const QByteArray second = patternBytes(1000, 2);
    const ObjectRecord secondRecord = recordOf(path, second, "jana", 2'000);
    writer->put(secondRecord, second);
    EXPECT_EQ(reader->find(path)->token, secondRecord.token);
    EXPECT_EQ(readAll(*reader, path), second);
    // The four rows of the first content are gone and the 1000 new bytes fit in one.
    EXPECT_EQ(countOf("file_chunks"), 1);
    EXPECT_EQ(reader->totalSize(), 1000);

    writer->put(recordOf("users/jana/b.jpg", first, "jana"), first);
    EXPECT_EQ(reader->totalSize(), 1000 + first.size());

    EXPECT_TRUE(reader->remove(path));
    EXPECT_FALSE(writer->find(path));
    // The object was removed through the other connection, so there is nothing left to remove and
    // the answer is false.
    EXPECT_FALSE(writer->remove(path));
    EXPECT_EQ(readAll(*writer, path), "<none>");
    EXPECT_EQ(writer->totalSize(), first.size());
    // These four rows belong to b.jpg, which has the same content as the removed object's first
    // version and must not lose it.
    EXPECT_EQ(countOf("file_chunks"), 4);

    // An empty object has a record and no chunks.
    writer->put(recordOf("users/jana/empty.txt", {}, "jana"), {});
    EXPECT_EQ(readAll(*reader, "users/jana/empty.txt"), QByteArray());
    EXPECT_EQ(reader->find("users/jana/empty.txt")->md5Hash, md5Of({}));
}

TEST_F(PgObjectStoreTest, ARangeReadsExactlyItsBytesAcrossChunkEdges)
{
    const auto store = openStore();
    const qint64 chunk = PgObjectStore::kChunkBytes;
    const QByteArray data = patternBytes(3 * chunk + 17);
    store->put(recordOf("users/jana/big.bin", data, "jana"), data);

    struct Case {
        qint64 first;
        qint64 length;
        qint64 expectedFirst;
        qint64 expectedLength;
    };
    // Take the third row: it starts at the last byte of chunk 0, covers all of chunk 1 and ends at
    // 2 * chunk + 1, which takes in the first byte of chunk 2.
    const std::vector<Case> cases{
        {0, 10, 0, 10},
        {chunk - 5, 10, chunk - 5, 10},              // across one edge
        {chunk - 1, chunk + 2, chunk - 1, chunk + 2},  // across two edges
        {chunk, chunk, chunk, chunk},                // exactly one chunk
        {3 * chunk, 17, 3 * chunk, 17},              // the short last chunk
        {3 * chunk + 10, 100, 3 * chunk + 10, 7},    // past the end: cut at it
        {0, data.size(), 0, data.size()},
        {data.size(), 5, data.size(), 0},            // nothing after the end
        {5, 0, 5, 0},
    };
    for (const Case& c : cases) {
        // read() calls this with the record it found, and the answer decides which bytes are
        // fetched.
        auto choose = [&c](const ObjectRecord&) { return SliceWanted{true, c.first, c.length}; };
        const auto slice = store->read("users/jana/big.bin", choose);
        ASSERT_TRUE(slice);
        EXPECT_TRUE(slice->read);
        EXPECT_EQ(slice->first, c.expectedFirst) << c.first << "+" << c.length;
        EXPECT_EQ(slice->bytes, data.mid(c.expectedFirst, c.expectedLength)) << c.first << "+" << c.length;
    }

    // The choice sees the record first and may read nothing.
    auto recordOnly = [](const ObjectRecord& record) {
        EXPECT_EQ(record.path, "users/jana/big.bin");
        return SliceWanted{false, 0, 0};
    };
    const auto slice = store->read("users/jana/big.bin", recordOnly);
    ASSERT_TRUE(slice);
    EXPECT_FALSE(slice->read);
    EXPECT_TRUE(slice->bytes.isEmpty());
    EXPECT_EQ(slice->record.size, data.size());
    // A missing object gives no slice at all, unlike the read above, which gives a slice with the
    // record but no bytes.
    EXPECT_FALSE(store->read("users/jana/other.bin", recordOnly));
}

TEST_F(PgObjectStoreTest, AReaderKeepsTheVersionItFoundWhileItIsReplacedOrRemoved)
{
    const auto reader = openStore();
    const auto writer = openStore();
    const QString path = "users/jana/photo.jpg";
    // The versions differ in both length and pattern, so a mix of the two would fail the
    // comparison of bytes and the MD5 check.
    const QByteArray old = patternBytes(2 * PgObjectStore::kChunkBytes + 3, 1);
    const QByteArray replacement = patternBytes(PgObjectStore::kChunkBytes + 9, 2);
    const ObjectRecord oldRecord = recordOf(path, old, "jana");
    reader->put(oldRecord, old);

    // Between finding the record and reading its bytes, another server replaces the object, then
    // removes it: the reader still gets the version it found, whole.
    for (const bool removeToo : {false, true}) {
        // The first round left the replacement at this path, so the old version is put back before
        // the second.
        if (removeToo) reader->put(oldRecord, old);
        // Runs inside read(), after the record is found and before the bytes are fetched. The
        // writer has to finish while the reader is halfway through, all on one thread: if put() or
        // remove() waited for the reader, the test would hang.
        auto replaceMeanwhile = [&](const ObjectRecord& found) {
            writer->put(recordOf(path, replacement, "jana", 5'000), replacement);
            if (removeToo) EXPECT_TRUE(writer->remove(path));
            return SliceWanted{true, 0, found.size};
        };
        const auto slice = reader->read(path, replaceMeanwhile);
        ASSERT_TRUE(slice);
        EXPECT_EQ(slice->record.token, oldRecord.token);
        EXPECT_EQ(slice->bytes, old);
        EXPECT_EQ(md5Of(slice->bytes), slice->record.md5Hash);
    }
    EXPECT_FALSE(reader->find(path));
    // The reader kept the old bytes only for its own read; once both rounds are over, no version
    // leaves chunks behind.
    EXPECT_EQ(countOf("file_chunks"), 0);
}

TEST_F(PgObjectStoreTest, AFolderHoldsThePathsUnderItInByteOrder)
{
    const auto store = openStore();
    // "users/jana0" is the closest neighbour: '0' is the byte right after '/', so it sorts just
    // past everything in "users/jana/". "users/jan" tests the other side, a name that is a prefix
    // of the folder's.
    for (const char* path : {"users/jana/b.jpg", "users/jana0/x.jpg", "users/jan/x.jpg", "users/jana/a/deep.jpg",
                             "users/jana/Z.jpg", "users/jana/\xC3\xA4.jpg", "walls/w1/cover.jpg"}) {
        store->put(recordOf(QString::fromUtf8(path), "x", "jana"), "x");
    }
    // Byte order puts 'Z' (0x5A) before 'a' (0x61) and the two-byte letter, which starts with
    // 0xC3, last. A language's sort order could place them differently. Objects in deeper folders
    // are included.
    EXPECT_EQ(store->pathsUnder("users/jana"),
              (QStringList{"users/jana/Z.jpg", "users/jana/a/deep.jpg", "users/jana/b.jpg",
                           QString::fromUtf8("users/jana/\xC3\xA4.jpg")}));
    EXPECT_EQ(store->pathsUnder("users").size(), 6);
    EXPECT_EQ(store->pathsUnder("").size(), 7);
    // A folder matches only as whole segments, so "user" does not find what lies under "users";
    // the empty path above finds all seven.
    EXPECT_EQ(store->pathsUnder("user"), QStringList());
    EXPECT_EQ(store->totalSize(), 7);
}

TEST_F(PgObjectStoreTest, AnUploadTakesOnlyTheChunkThatContinuesItAndExpiresWithItsBytes)
{
    const auto first = openStore();
    const auto second = openStore();
    PendingUpload upload;
    upload.path = "users/jana/video.bin";
    upload.uploader = QString("jana");
    upload.totalSize = 300;
    upload.metadata.contentType = QString("application/octet-stream");
    const PendingUpload begun = first->beginUpload(upload, 10'000, 60'000);
    EXPECT_EQ(begun.id.size(), 43);  // 256 random bits: the id is what lets a client go on
    // The upload begins at 10000 and may rest for 60000, so it expires at 70000 unless a chunk
    // arrives.
    EXPECT_EQ(begun.expiresMs, 70'000);
    const QByteArray data = patternBytes(300);
    // 400 bytes, so that the step that asks for 250 bytes from offset 100 really sends 250 and
    // ends at 350, past the size of 300. Cut from data, it would shrink to 200 bytes and fit.
    const QByteArray longer = data + QByteArray(100, 'x');

    struct Step {
        qint64 offset;
        qint64 length;
        bool written;
        qint64 receivedAfter;
    };
    const std::vector<Step> steps{
        {0, 100, true, 100},    // on the first server
        {0, 100, false, 100},   // sent again: nothing written twice
        {150, 50, false, 100},  // skips ahead
        {100, 250, false, 100}, // past the size
        {100, 100, true, 200},  // on the second server
    };
    qint64 now = 20'000;
    for (const Step& step : steps) {
        // The two steps at offset 0 go to the first server and the others to the second, which has
        // to know from the database how far the upload has come.
        PgObjectStore& store = step.offset == 0 ? *first : *second;
        const auto appended = store.appendToUpload(begun.id, step.offset, longer.mid(step.offset, step.length), now, 60'000);
        // A refused chunk still gives an answer, with written false and the count received so far,
        // from which a client can tell where to go on.
        ASSERT_TRUE(appended);
        EXPECT_EQ(appended->written, step.written) << step.offset << "+" << step.length;
        EXPECT_EQ(appended->upload.received, step.receivedAfter) << step.offset << "+" << step.length;
    }
    // Only 200 of 300 bytes are there. The upload stays open after this answer, as the next check
    // shows.
    EXPECT_EQ(first->finishUpload(begun.id, std::nullopt, now).status, PgObjectStore::Finished::Status::Incomplete);
    // The accepted chunks moved the expiry from 70000 to 20000 + 60000 = 80000.
    EXPECT_EQ(second->pendingUpload(begun.id, now)->expiresMs, now + 60'000);

    // Once its expiry passes without a chunk, the upload is gone for every call, and its bytes go
    // with it when uploads are tidied.
    const qint64 expired = now + 60'000;
    EXPECT_FALSE(first->pendingUpload(begun.id, expired));
    // The chunk continues the upload correctly at 200, so only the expiry can be the reason for
    // refusing it.
    EXPECT_FALSE(second->appendToUpload(begun.id, 200, data.mid(200), expired, 60'000));
    EXPECT_EQ(first->finishUpload(begun.id, std::nullopt, expired).status, PgObjectStore::Finished::Status::Missing);
    // Expiry alone deletes nothing: the rows of the two accepted chunks stay until expireUploads()
    // removes them with the upload.
    EXPECT_EQ(countOf("file_chunks"), 2);
    EXPECT_EQ(second->expireUploads(expired), 1);
    EXPECT_EQ(countOf("file_chunks"), 0);
    EXPECT_EQ(countOf("file_uploads"), 0);
    EXPECT_FALSE(first->find(upload.path));
}

TEST_F(PgObjectStoreTest, AFinishedUploadBecomesTheObjectUnlessAnotherTookThePathMeanwhile)
{
    const auto store = openStore();
    const auto other = openStore();
    const QByteArray data = patternBytes(PgObjectStore::kChunkBytes + 50);
    PendingUpload upload;
    upload.path = "users/jana/a.jpg";
    upload.uploader = QString("jana");
    upload.totalSize = data.size();
    upload.metadata.contentType = QString("image/jpeg");
    upload.metadata.customMetadata = {{"k", "v"}};
    const PendingUpload begun = store->beginUpload(upload, 0, 60'000);
    // All the bytes are in, so the outcome of finishUpload() below depends only on what is at the
    // path.
    ASSERT_TRUE(store->appendToUpload(begun.id, 0, data, 1, 60'000)->written);

    // The rules were asked while the path was empty; another object arrived since.
    const QByteArray theirs = patternBytes(10, 3);
    const ObjectRecord theirRecord = recordOf(upload.path, theirs, "jana");
    other->put(theirRecord, theirs);
    // The second argument is the object that the caller believes is at the path, with nullopt for
    // none. As it no longer matches, the upload is not stored and the other object stays
    // untouched.
    EXPECT_EQ(store->finishUpload(begun.id, std::nullopt, 2).status, PgObjectStore::Finished::Status::Changed);
    EXPECT_EQ(readAll(*store, upload.path), theirs);

    // Asked again about that object, the upload replaces it: its chunks become the object's.
    const PgObjectStore::Finished finished = store->finishUpload(begun.id, theirRecord, 3);
    ASSERT_EQ(finished.status, PgObjectStore::Finished::Status::Stored);
    EXPECT_EQ(finished.record.md5Hash, md5Of(data));
    EXPECT_EQ(finished.record.uploader, "jana");
    EXPECT_EQ(finished.record.customMetadata.value("k"), "v");
    EXPECT_EQ(finished.record.contentType, "image/jpeg");
    EXPECT_NE(finished.record.token, theirRecord.token);
    EXPECT_EQ(*other->find(upload.path), finished.record);
    EXPECT_EQ(readAll(*other, upload.path), data);
    EXPECT_EQ(countOf("file_uploads"), 0);
    // One full chunk and one of 50 bytes: the uploaded rows remain, and the replaced object's row
    // is gone.
    EXPECT_EQ(countOf("file_chunks"), 2);
    // Finishing consumed the upload, so a second attempt finds none, even when it names the object
    // that is there now.
    EXPECT_EQ(store->finishUpload(begun.id, finished.record, 4).status, PgObjectStore::Finished::Status::Missing);
}
