/*
 * Computes the outcome of a send, the photo paths, the progress and the room for photos from the
 * arguments alone, keeping no state.
 */
#include "features/feedback/domain/FeedbackRules.h"

#include <algorithm>

namespace vrex {

FeedbackCheck checkFeedback(const QString& text, std::chrono::milliseconds remaining)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return FeedbackNeedsText{};
    if (remaining > std::chrono::milliseconds::zero()) {
        // 0.4 s left reads "1 s", 59.2 s "60 s": never "0 s" while the wait is still running.
        return FeedbackMustWait{static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(remaining).count()) + 1};
    }
    return FeedbackReady{trimmed};
}

QString feedbackPhotoPath(const QString& uid, const QString& docId, int index)
{
    return QStringLiteral("feedback/%1/%2/photo_%3.jpg").arg(uid, docId, QString::number(index));
}

double feedbackUploadProgress(int index, double fraction, int count)
{
    if (count <= 0) return 0;
    // Photo 1 of 4, half sent, gives (1 + 0.5) × 0.92 / 4 = 0.345.
    return (index + std::clamp(fraction, 0.0, 1.0)) * feedbackLimits::photosShare / count;
}

QStringList feedbackPhotosToAdd(int current, const QStringList& picked)
{
    // Four photos leave room for one. The floor of 0 matters, as mid() takes a length of -1 to
    // mean everything.
    const int room = std::max(0, feedbackLimits::photosMax - current);
    return picked.mid(0, room);
}

}  // namespace vrex
