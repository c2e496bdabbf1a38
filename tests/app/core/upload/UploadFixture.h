#pragma once

// The upload queue against the embedded backend: photos go to its file store and their addresses
// to its database, on the manual clock, with the crash reporter keeping its reports in a real
// preferences file.

#include "core/upload/KeptUploadJobs.h"
#include "core/upload/UploadJobs.h"
#include "core/utils/UncaughtErrors.h"
#include "platform/async/Completer.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/storage/Storage.h"
#include "platform/storage/UploadTask.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"
#include "tests/app/core/diagnostics/CrashReporterFixture.h"

#include <QBuffer>
#include <QImage>
#include <QJsonObject>
#include <QRandomGenerator>

#include <deque>
#include <map>
#include <memory>

namespace vrex::testing {

// A photo as a camera would give it: a PNG of noise, about a megabyte, so its upload reports
// progress in several steps.
inline QByteArray noisePhoto(quint32 seed = 7)
{
    QImage image(560, 560, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) line[x] = random.generate() | 0xFF000000u;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class UploadTest : public CrashReporterTest {
protected:
    static inline const QString photoKind = QStringLiteral("photo");

    void SetUp() override
    {
        CrashReporterTest::SetUp();
        startRun();
        CrashReporter::install(reporter.get());
        uid = signIn();
        photo = noisePhoto();
        UploadJobs::registerKind(photoKind, [this](const providers::Ref&, const QJsonObject& inputs) {
            return photoTask(inputs.value(QStringLiteral("uid")).toString(),
                             inputs.value(QStringLiteral("photoId")).toString());
        });
    }

    void TearDown() override
    {
        UploadJobs::unregisterKind(photoKind);
        // Open every hold so no task waits past the test.
        for (auto& [id, queue] : holds) {
            for (auto& gate : queue) gate.complete();
        }
        for (auto& session : sessions) session->dispose();
        settle();
        CrashReporter::install(nullptr);
        CrashReporterTest::TearDown();
    }

    // A session container over a preferences store, following the test's lifecycle.
    std::shared_ptr<providers::ProviderContainer> newSession(std::shared_ptr<preferences::PreferencesStore> prefs)
    {
        auto session = providers::ProviderContainer::create(
            {preferences::preferencesProvider.overrideWithValue(std::move(prefs)),
             uploadLifecycleProvider.overrideWithValue(&lifecycle)});
        sessions.push_back(session);
        return session;
    }
    std::shared_ptr<UploadJobs> queueOf(providers::ProviderContainer& session)
    {
        return session.read(uploadJobsProvider.notifier());
    }
    UploadJobList jobsOf(providers::ProviderContainer& session) { return session.read(uploadJobsProvider); }

    // The save of one photo of the signed-in user: its upload to a fixed object (progress 0 to 0.5),
    // each hold of the photo in turn (after each, 0.1 more), then its address merged into the
    // user's counters under the photo's own id — so running it twice changes nothing more.
    UploadJobTask photoTask(const QString& owner, const QString& photoId)
    {
        return [this, owner, photoId](UploadProgress onProgress) {
            return savePhoto(this, owner, photoId, std::move(onProgress));
        };
    }
    static QCoro::Task<> savePhoto(UploadTest* test, QString owner, QString photoId, UploadProgress onProgress)
    {
        ++test->runs[photoId];
        const storage::Reference object =
            test->backend->storage().ref(QStringLiteral("users/") + owner + QStringLiteral("/photos/") + photoId +
                                         QStringLiteral(".png"));
        storage::SettableMetadata metadata;
        metadata.contentType = QStringLiteral("image/png");
        storage::UploadTask upload = object.putData(test->photo, metadata);
        StreamSubscription progress = upload.snapshotEvents().listen([onProgress](const storage::TaskSnapshot& s) {
            if (s.totalBytes > 0) onProgress(0.5 * double(s.bytesTransferred) / double(s.totalBytes));
        });
        co_await upload.result();
        for (int step = 1; !test->holds[photoId].empty(); ++step) {
            Completer<void> gate = test->holds[photoId].front();
            co_await gate.future();
            test->holds[photoId].pop_front();
            if (test->abortAfterHold.contains(photoId)) throw UploadAbort();
            onProgress(0.5 + 0.1 * step);
        }
        const QString address = co_await object.getDownloadURL();
        firestore::ValueMap photos{{photoId, firestore::Value(address)}};
        firestore::ValueMap data{{QStringLiteral("photos"), firestore::Value(photos)}};
        co_await test->db().doc(QStringLiteral("userCounters/") + owner).set(data, firestore::SetOptions::merge());
        onProgress(1.0);
    }

    firestore::Firestore& db() { return backend->firestore(); }
    storage::EmbeddedStorageEngine& files() { return backend->storageEngine(); }

    // Makes the photo's save wait (after its upload) until the returned gate opens.
    Completer<void> hold(const QString& photoId)
    {
        Completer<void> gate;
        holds[photoId].push_back(gate);
        return gate;
    }

    // The photos the user's counters list.
    firestore::ValueMap savedPhotos(const QString& owner)
    {
        auto document = backend->firestoreEngine().backend()->document(QStringLiteral("userCounters/") + owner);
        if (!document) return {};
        const firestore::Value* found = document->data->find(QStringLiteral("photos"));
        const firestore::ValueMap* photos = found ? found->toMap() : nullptr;
        return photos ? *photos : firestore::ValueMap();
    }

    QJsonObject photoInputs(const QString& photoId) const
    {
        return QJsonObject{{QStringLiteral("uid"), uid}, {QStringLiteral("photoId"), photoId}};
    }

    // The reports of failed uploads the crash reporter keeps.
    QList<QJsonObject> uploadReports() const
    {
        QList<QJsonObject> found;
        for (const QJsonObject& report : queue()) {
            if (report.value(QStringLiteral("kind")).toString() == QStringLiteral("upload_failed")) found << report;
        }
        return found;
    }
    bool hasBreadcrumb(const QString& text) const
    {
        for (const QString& crumb : reporter->breadcrumbs()) {
            if (crumb.endsWith(QStringLiteral("upload: ") + text)) return true;
        }
        return false;
    }
    bool hasBreadcrumbStarting(const QString& text) const
    {
        for (const QString& crumb : reporter->breadcrumbs()) {
            if (crumb.contains(QStringLiteral("upload: ") + text)) return true;
        }
        return false;
    }

    // Moves the clock and lets what became due run.
    void advance(std::chrono::milliseconds by)
    {
        clock.advance(by);
        settle();
    }
    void resumeApp()
    {
        lifecycle.setApplicationState(Qt::ApplicationInactive);
        lifecycle.setApplicationState(Qt::ApplicationActive);
        settle();
    }

    QString uid;
    QByteArray photo;
    std::map<QString, int> runs;
    std::map<QString, std::deque<Completer<void>>> holds;
    QSet<QString> abortAfterHold;
    std::vector<std::shared_ptr<providers::ProviderContainer>> sessions;
};

inline const UploadJob* jobWithId(const UploadJobList& jobs, const QString& id)
{
    for (const UploadJob& job : jobs) {
        if (job.id == id) return &job;
    }
    return nullptr;
}

}  // namespace vrex::testing
