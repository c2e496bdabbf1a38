#pragma once

#include "core/photo_look/PhotoLook.h"

#include <QImage>
#include <QString>

#include <qcoro/qcorotask.h>

#include <deque>
#include <functional>
#include <memory>

namespace vrex {

// The three pixel adjustments of a look as fractions: sharpness 0..1, shadows and brightness −1..1.
struct EnhanceSettings {
    double sharpness = 0;
    double shadows = 0;
    double brightness = 0;

    static EnhanceSettings of(const PhotoLook& look);
    // Only these need the photo's pixels re-processed (saturation is a colour filter).
    bool needsPixelWork() const { return sharpness != 0 || shadows != 0 || brightness != 0; }
    friend bool operator==(const EnhanceSettings&, const EnhanceSettings&) = default;
};

// The saturation factor of a look: 1 + saturation / 100 (1 means no filter).
double saturationFactor(const PhotoLook& look);

// Photos from 4 × 4 up to 2600 × 2600 are processed; larger ones are shown untouched, which bounds
// the worker's buffer.
bool canEnhance(QSize size);

// The adjusted photo (RGBA, 8 bits a channel), on the calling thread; a null image for a size
// outside canEnhance.
QImage enhanceImageNow(const QImage& image, const EnhanceSettings& settings);
// The same on a background worker (the image is copied to it); resumes on the caller's thread.
QCoro::Task<QImage> enhanceImage(QImage image, EnhanceSettings settings);

// Processed photos by photo and settings, so scrolling back or reopening does not process again.
// Holds the 4 most recently added; the oldest are dropped first. UI thread only.
class PhotoEnhanceCache {
public:
    static constexpr std::size_t kCapacity = 4;

    static PhotoEnhanceCache& instance();

    QImage find(const QString& photoKey, const EnhanceSettings& settings) const;
    void insert(const QString& photoKey, const EnhanceSettings& settings, const QImage& image);
    std::size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }

private:
    struct Entry {
        QString photoKey;
        EnhanceSettings settings;
        QImage image;
    };
    std::deque<Entry> entries_;
};

// The processed layer of one photo view: looks the photo up in the cache, else loads it, processes
// it on a worker and caches the result. A result that arrives after the photo or the settings
// changed, or after the enhancer is gone, is dropped. Failures are swallowed: the unprocessed photo
// then simply stays on its own.
class PhotoEnhancer {
public:
    using ImageLoader = std::function<QCoro::Task<QImage>()>;

    // `changed` runs on the UI thread whenever processed() changes.
    explicit PhotoEnhancer(std::function<void()> changed, PhotoEnhanceCache& cache = PhotoEnhanceCache::instance());
    ~PhotoEnhancer();
    PhotoEnhancer(const PhotoEnhancer&) = delete;
    PhotoEnhancer& operator=(const PhotoEnhancer&) = delete;

    // Shows the photo with the settings; the same photo and settings again do nothing.
    void start(const QString& photoKey, const EnhanceSettings& settings, ImageLoader load);
    // Drops any work in flight.
    void stop();

    // The processed photo, or a null image while there is none.
    const QImage& processed() const;

private:
    struct State;
    static QCoro::Task<void> process(std::weak_ptr<State> weak, quint64 generation, QString photoKey,
                                     EnhanceSettings settings, ImageLoader load);
    std::shared_ptr<State> state_;
};

}  // namespace vrex
