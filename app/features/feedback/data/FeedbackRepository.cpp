/*
 * Sends one feedback in a fixed order: the photos one after another, then one batch with the
 * document and the rate stamp, then the local rate mark and the analytics event. The document
 * carries the photo URLs, so the uploads must end first; a failed upload leaves it unwritten, and
 * a failed commit skips the mark and the event. The queue's task keeps one submission for all its
 * runs, so the photo paths and the document id stay the same on a retry.
 */
#include "features/feedback/data/FeedbackRepository.h"

#include "core/analytics/Analytics.h"
#include "core/constants/AppVersion.h"
#include "core/io/PickedPhotoUpload.h"
#include "core/services/RateLimits.h"
#include "features/feedback/domain/FeedbackRules.h"
#include "platform/firestore/ResourcePath.h"
#include "platform/firestore/WriteBatch.h"
#include "platform/storage/Storage.h"

#include <algorithm>
#include <memory>

namespace vrex {

using firestore::FieldValue;
using firestore::ValueList;
using firestore::ValueMap;

FeedbackRepository::FeedbackRepository(firestore::Firestore db, storage::Storage& storage)
    : db_(std::move(db)), storage_(&storage)
{
}

QCoro::Task<> FeedbackRepository::send(QString email, QString docId, std::function<void(double)> onProgress,
                                       QStringList photos, QString text, QString uid, QString userName) const
{
    FeedbackSubmission submission{.docId = std::move(docId),
                                  .uid = std::move(uid),
                                  .userName = std::move(userName),
                                  .email = std::move(email),
                                  .text = std::move(text),
                                  .photos = std::move(photos)};
    co_await send(std::move(submission), std::move(onProgress));
}

QCoro::Task<> FeedbackRepository::send(FeedbackSubmission submission, std::function<void(double)> onProgress) const
{
    // Copies: the repository may go before the send ends.
    const firestore::Firestore db = db_;
    storage::Storage* const files = storage_;
    const auto report = [onProgress](double value) {
        if (onProgress) onProgress(value);
    };
    // Ids become path segments: a slash or a dot segment never redirects a write.
    const QString uid = firestore::resource_path::requireSegment(submission.uid);
    const QString docId = firestore::resource_path::requireSegment(submission.docId);
    // Photos past the limit are left out without an error: of seven, five are sent, and the
    // progress is divided by five.
    const int count = static_cast<int>(std::min<qsizetype>(submission.photos.size(), feedbackLimits::photosMax));

    ValueList urls;
    ValueList paths;
    for (int i = 0; i < count; ++i) {
        const QString path = feedbackPhotoPath(uid, docId, i);
        PickedPhotoUploadOptions options;
        options.onProgress = [report, i, count](double fraction) { report(feedbackUploadProgress(i, fraction, count)); };
        report(feedbackUploadProgress(i, 0, count));
        const QString url = co_await uploadPickedPhoto(files->ref(path), submission.photos.at(i), std::move(options));
        urls.push_back(url);
        paths.push_back(path);
    }
    report(feedbackLimits::beforeCommit);

    ValueMap fields{{QStringLiteral("uid"), uid},
                    {QStringLiteral("userName"), submission.userName},
                    {QStringLiteral("text"), submission.text},
                    {QStringLiteral("photoUrls"), urls},
                    {QStringLiteral("photoPaths"), paths},
                    {QStringLiteral("appVersion"), QString::fromLatin1(kAppVersion)},
                    {QStringLiteral("platform"), QString::fromLatin1(kAppPlatform)},
                    {QStringLiteral("createdAt"), FieldValue::serverTimestamp()}};
    // Without an address the field is absent, not an empty string.
    if (!submission.email.isEmpty()) fields.insert(QStringLiteral("email"), submission.email);
    // A batch is written whole or not at all, so there is no feedback without its rate stamp and
    // no stamp without its feedback.
    firestore::WriteBatch batch = db.batch();
    batch.set(db.collection(QStringLiteral("feedback")).doc(docId), fields);
    RateLimits::stamp(batch, db, uid, RateLimitedAction::feedback);
    co_await batch.commit();
    report(1.0);
    // Reached only after the commit, so a failed send leaves the action unmarked on this side and
    // can be tried again.
    RateLimits::markPerformed(RateLimitedAction::feedback);
    Analytics::instance().track(QStringLiteral("feedback_send"));
}

std::function<QCoro::Task<>(std::function<void(double)>)> feedbackSendTask(FeedbackSubmission submission)
{
    return [submission = std::move(submission)](std::function<void(double)> onProgress) -> QCoro::Task<> {
        // This repository is gone as soon as the lambda returns, while the send may still be
        // running. That works because the send starts at once and copies both clients before it
        // first waits. The submission is passed as a copy, which keeps the captured one whole for
        // the next run.
        const FeedbackRepository repository(firestore::Firestore::instance(), storage::Storage::instance());
        return repository.send(submission, std::move(onProgress));
    };
}

}  // namespace vrex
