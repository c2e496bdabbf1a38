#pragma once

#include "core/widgets/images/BoxFit.h"
#include "core/widgets/images/ContentHost.h"
#include "core/widgets/images/ImageDecoding.h"
#include "core/widgets/images/ImageView.h"
#include "platform/clock/Clock.h"

#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

namespace vrex {

class VrexCachedImage;

struct StickyPhotoOptions {
    // Tried in order; blank ones are skipped.
    QStringList candidates;
    // Shown while loading, while a retry waits, and as the look of a failed load. Required.
    WidgetBuilder placeholder;
    // Shown when no candidate is left (the placeholder when empty).
    WidgetBuilder fallback;
    // Told of each URL given up.
    std::function<void(const QString&)> onDead;
    BoxFit fit = BoxFit::cover;
    std::optional<int> decodeWidth;
    // With the cover fit: only this band of the decoded photo is held.
    CoverBand decodeBand;
};

// A photo with candidate URLs that sticks to the first one that works. A failing URL is loaded
// again 1 s and 3 s after its failures (each failure also drops its cached file); after the third
// failure it is given up for 120 s across the whole process and the next candidate shows.
class StickyPhoto : public ContentHost {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kFirstRetryDelay{1000};
    static constexpr std::chrono::milliseconds kSecondRetryDelay{3000};

    explicit StickyPhoto(StickyPhotoOptions options, QWidget* parent = nullptr);

    // A list that differs element by element starts over at its first candidate that lives (a
    // pending retry is dropped); an equal list changes nothing.
    void setCandidates(const QStringList& candidates);

    // True when the URL was given up no more than 120 s ago (an older mark is removed): lists of
    // photos leave such URLs out.
    static bool isDead(const QString& url);

    // The candidate shown: the first that is not blank and not given up; none when all are.
    std::optional<QString> currentUrl() const;
    int attempt() const { return attempt_; }
    bool isWaiting() const { return waiting_; }
    // The picture's view while a candidate loads or shows; none otherwise.
    VrexCachedImage* image() const;

private:
    void build();
    void onLoadFailed(const QString& url);

    StickyPhotoOptions options_;
    int attempt_ = 0;
    bool waiting_ = false;
    clock::TimerHandle retryTimer_;
    QString contentKey_;
};

}  // namespace vrex
