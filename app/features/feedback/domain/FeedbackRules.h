#pragma once

// What a feedback may hold and when it may be sent: the text's bounds, the photo limit, the wait
// after the previous one, the object paths of its photos and the progress of its upload.
#include <QString>
#include <QStringList>

#include <chrono>
#include <variant>

namespace vrex {

namespace feedbackLimits {
inline constexpr int textMax = 3000;
inline constexpr int photosMax = 5;
// Picked photos are fitted into this square before they are shown and uploaded.
inline constexpr int pickSide = 1600;
// The share of the progress the photo uploads take; the commit runs from there to 0.95 and 1.
inline constexpr double photosShare = 0.92;
inline constexpr double beforeCommit = 0.95;
}  // namespace feedbackLimits

// The outcome of pressing send: the text is missing, the previous feedback is too recent (the
// whole seconds still to wait plus one), or the trimmed text goes out.
struct FeedbackNeedsText {};
struct FeedbackMustWait {
    int seconds = 0;
};
struct FeedbackReady {
    QString text;
};
using FeedbackCheck = std::variant<FeedbackNeedsText, FeedbackMustWait, FeedbackReady>;

// `remaining`: the cooldown left of the previous feedback of this run (zero when none).
FeedbackCheck checkFeedback(const QString& text, std::chrono::milliseconds remaining);

// "feedback/<uid>/<docId>/photo_<index>.jpg".
QString feedbackPhotoPath(const QString& uid, const QString& docId, int index);

// The share done while photo `index` of `count` is at `fraction` of its upload.
double feedbackUploadProgress(int index, double fraction, int count);

// The picked files that still fit beside `current` photos, in the picker's order.
QStringList feedbackPhotosToAdd(int current, const QStringList& picked);

}  // namespace vrex
