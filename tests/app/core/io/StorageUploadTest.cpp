/*
 * Exercises putPicked against a storage object that keeps everything in memory. A picked file is
 * written to a temporary folder, its path is passed on and awaited, and then the recorded uploads,
 * the progress fractions and the result or exception are compared. A readable photo goes up
 * through putData as a re-encoded JPEG. The file as picked goes through putFile when it is no
 * readable image, or when the first attempt fails and the photo is small enough.
 */
#include "core/io/PhotoDecoding.h"
#include "core/io/StorageUpload.h"

#include "tests/app/core/io/ImageFixtures.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/Printers.h"
#include "tests/support/TemporaryFolders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <stdexcept>

using namespace vrex;

namespace {

// An object in storage that records what was uploaded and reports a few progress events.
class RecordingObject final : public StorageObjectTarget {
public:
    struct Upload {
        QString kind;
        QByteArray bytes;
        std::optional<StorageUploadMetadata> metadata;
    };
    std::vector<Upload> uploads;
    bool failData = false;
    bool failFile = false;

    QCoro::Task<StorageUploadResult> putData(QByteArray bytes, StorageUploadMetadata metadata,
                                             ProgressEvent onProgress) override
    {
        // Recorded before the possible throw, so a failed attempt still counts in uploads.
        uploads.push_back({"data", bytes, metadata});
        report(onProgress, bytes.size());
        // Thrown inside a coroutine, the exception is kept in the task and surfaces where the task
        // is awaited.
        if (failData) throw std::runtime_error("network down");
        co_return StorageUploadResult{"walls/w1/a.jpg", bytes.size(), bytes.size()};
    }
    QCoro::Task<StorageUploadResult> putFile(QString localPath, std::optional<StorageUploadMetadata> metadata,
                                             ProgressEvent onProgress) override
    {
        QFile file(localPath);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        uploads.push_back({"file", bytes, metadata});
        report(onProgress, bytes.size());
        if (failFile) throw std::runtime_error("still down");
        co_return StorageUploadResult{"walls/w1/a.jpg", bytes.size(), bytes.size()};
    }

private:
    // The size is ignored: fixed totals of 400 give the same fractions, 0, 0.5 and 1, whatever the
    // file holds.
    static void report(const ProgressEvent& onProgress, qint64)
    {
        if (!onProgress) return;
        onProgress(0, 0);  // no total yet: not a fraction
        onProgress(0, 400);
        onProgress(200, 400);
        onProgress(400, 400);
    }
};

class PutPicked : public ::testing::Test {
protected:
    vrex::testing::TemporaryDir dir_;
    RecordingObject object_;
    std::vector<double> progress_;

    // The file is closed when f goes out of scope on return, so its content is on disk before the
    // path is used.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(dir_.path()).filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // Fractions are appended to progress_ and never cleared, so a second attempt within one call
    // shows up behind the first.
    StorageUploadResult put(const QString& path, std::optional<StorageUploadMetadata> metadata = std::nullopt)
    {
        return vrex::testing::awaitTask(putPicked(object_, path, metadata, [this](double f) { progress_.push_back(f); }),
                                  20000);
    }
};

}  // namespace

TEST_F(PutPicked, photosAreReencodedWithAYearOfImmutableCaching)
{
    const QString path = write("big.png", fixtures::encode(fixtures::halves(4000, 3000), "png"));
    const StorageUploadResult result = put(path);
    // Stops the test here on a wrong count, since the next line indexes the list.
    ASSERT_EQ(object_.uploads.size(), 1u);
    const auto& upload = object_.uploads[0];
    EXPECT_EQ(upload.kind, "data");
    EXPECT_EQ(fixtures::formatOf(upload.bytes), "jpeg");
    EXPECT_EQ(fixtures::decode(upload.bytes).size(), QSize(1600, 1200));
    ASSERT_TRUE(upload.metadata);
    // 31536000 seconds is 365 * 24 * 3600, a year.
    EXPECT_EQ(upload.metadata->cacheControl, "public, max-age=31536000, immutable");
    EXPECT_EQ(upload.metadata->contentType, "image/jpeg");
    EXPECT_EQ(result.totalBytes, upload.bytes.size());
    // Four events were reported but three fractions arrive: the one with total 0 is dropped.
    EXPECT_EQ(progress_, (std::vector<double>{0.0, 0.5, 1.0}));
}

TEST_F(PutPicked, aFileThatIsNotAnImageIsUploadedAsPickedWithTheCallersMetadata)
{
    StorageUploadMetadata mine;
    mine.contentType = "application/octet-stream";
    mine.customMetadata.insert("by", "me");
    const QString path = write("notes.txt", "just text");
    put(path, mine);
    ASSERT_EQ(object_.uploads.size(), 1u);
    EXPECT_EQ(object_.uploads[0].kind, "file");
    EXPECT_EQ(object_.uploads[0].bytes, "just text");
    // The metadata reaches storage unchanged, without the JPEG type or the caching set for photos.
    EXPECT_EQ(object_.uploads[0].metadata, mine);
}

TEST_F(PutPicked, aFailedUploadFallsBackToTheFileAsPicked)
{
    object_.failData = true;
    // At 300 × 200 the picture is within the 1600 limit, which is what lets the original be sent
    // after the failure.
    const QByteArray original = fixtures::encode(fixtures::halves(300, 200), "gif");
    const QString path = write("small.gif", original);
    put(path);
    ASSERT_EQ(object_.uploads.size(), 2u);
    EXPECT_EQ(object_.uploads[1].kind, "file");
    EXPECT_EQ(object_.uploads[1].bytes, original);
    // The caller gave no metadata, and the image/jpeg type meant for the re-encoded bytes must not
    // stick to a GIF.
    EXPECT_EQ(object_.uploads[1].metadata, std::nullopt);
    // The fall-back starts again from 0.
    EXPECT_EQ(progress_, (std::vector<double>{0.0, 0.5, 1.0, 0.0, 0.5, 1.0}));
}

TEST_F(PutPicked, anErrorOfTheFallBackIsTheResult)
{
    object_.failData = true;
    object_.failFile = true;
    const QString path = write("small.png", fixtures::encode(fixtures::halves(30, 20), "png"));
    EXPECT_THROW(put(path), std::runtime_error);
    // Drops the two attempts recorded above, so the count below belongs to the missing file alone.
    object_.uploads.clear();
    // A missing file cannot be read: straight to the fall-back, whose error is the result.
    EXPECT_THROW(put(QDir(dir_.path()).filePath("gone.jpg")), std::runtime_error);
    ASSERT_EQ(object_.uploads.size(), 1u);
    EXPECT_EQ(object_.uploads[0].kind, "file");
}

TEST_F(PutPicked, aCutOffPhotoOrOneLargerThanTheUploadIsNeverStoredAsPicked)
{
    const QByteArray jpeg = fixtures::encode(fixtures::halves(1200, 900), "jpeg", 90);
    const QString cut = write("cut.jpg", jpeg.left(jpeg.size() / 2));
    try {
        put(cut);
        ADD_FAILURE() << "a cut-off photo was uploaded";
    } catch (const PhotoRefusedError& refused) {
        EXPECT_EQ(refused.reason(), PhotoRefusal::incomplete);
    }
    // The refusal comes before either kind of upload, so there is no fall-back for a cut-off
    // photo.
    EXPECT_TRUE(object_.uploads.empty());

    // The re-encoded upload fails: a photo beyond 1600 is not sent whole instead, and the upload's
    // own error is the result.
    object_.failData = true;
    const QString large = write("large.jpg", fixtures::encode(fixtures::halves(4000, 3000), "jpeg", 90));
    EXPECT_THROW(put(large), std::runtime_error);
    // A single "data" entry shows that putFile was not tried. With failFile left false, a
    // fall-back would have succeeded and put would not have thrown.
    ASSERT_EQ(object_.uploads.size(), 1u);
    EXPECT_EQ(object_.uploads[0].kind, "data");
    EXPECT_EQ(fixtures::decode(object_.uploads[0].bytes).size(), QSize(1600, 1200));
}

TEST(UploadFraction, onlyWithATotal)
{
    // A total of zero or less gives no fraction, which also avoids a division by zero; 5 of 10
    // gives 0.5.
    EXPECT_EQ(uploadFraction(5, 0), std::nullopt);
    EXPECT_EQ(uploadFraction(5, 10), 0.5);
    EXPECT_EQ(uploadFraction(0, -1), std::nullopt);
}
