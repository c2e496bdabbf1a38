/*
 * Turns a photo and its settings into an adjusted image and keeps the result for reuse. start()
 * takes a cached image at once; on a miss process() loads the photo, has enhanceImage() run
 * enhanceImageNow() on a worker, then puts the result in the cache and in State before calling
 * changed. A generation number in State ties each run to its start(), so a later stop() or a
 * start() with other values makes it stale.
 */
#include "core/photo_look/PhotoEnhancer.h"

#include "core/photo_look/PixelAdjust.h"

#include "platform/async/Worker.h"


namespace vrex {

namespace {
constexpr int kMinSide = 4;
constexpr int kMaxSide = 2600;
}  // namespace

EnhanceSettings EnhanceSettings::of(const PhotoLook& look)
{
    // Dividing by 100.0 keeps the fraction: a sharpness of 30 becomes 0.3.
    return {look.sharpness / 100.0, look.shadows / 100.0, look.brightness / 100.0};
}

double saturationFactor(const PhotoLook& look) { return 1 + look.saturation / 100.0; }

bool canEnhance(QSize size)
{
    return size.width() >= kMinSide && size.height() >= kMinSide && size.width() <= kMaxSide &&
           size.height() <= kMaxSide;
}

QImage enhanceImageNow(const QImage& image, const EnhanceSettings& settings)
{
    if (!canEnhance(image.size())) return {};
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    QImage out(rgba.size(), QImage::Format_RGBA8888);
    // Covers a failed allocation, and a failed conversion too, since that gives a size of 0 × 0.
    if (out.isNull()) return {};
    // Four bytes a pixel: the scan lines of both images are tightly packed.
    adjustPixelsInto(rgba.constBits(), out.bits(), rgba.width(), rgba.height(), settings.sharpness,
                     settings.shadows, settings.brightness);
    return out;
}

QCoro::Task<QImage> enhanceImage(QImage image, EnhanceSettings settings)
{
    auto job = [image = std::move(image), settings] { return enhanceImageNow(image, settings); };
    co_return co_await runOnWorker(std::move(job));
}

PhotoEnhanceCache& PhotoEnhanceCache::instance()
{
    static PhotoEnhanceCache cache;
    return cache;
}

QImage PhotoEnhanceCache::find(const QString& photoKey, const EnhanceSettings& settings) const
{
    // A hit does not renew an entry: after A, B, C and D, inserting E drops A even if A was just
    // found.
    for (const Entry& e : entries_) {
        if (e.photoKey == photoKey && e.settings == settings) return e.image;
    }
    return {};
}

void PhotoEnhanceCache::insert(const QString& photoKey, const EnhanceSettings& settings, const QImage& image)
{
    entries_.push_back({photoKey, settings, image});
    while (entries_.size() > kCapacity) entries_.pop_front();
}

// process() holds this weakly across its waits, so a run neither keeps a destroyed enhancer's
// state alive nor reports to it.
struct PhotoEnhancer::State {
    std::function<void()> changed;
    // Not owned: it must outlive the enhancer.
    PhotoEnhanceCache* cache;
    QString photoKey;
    EnhanceSettings settings;
    bool started = false;
    quint64 generation = 0;
    QImage processed;
};

PhotoEnhancer::PhotoEnhancer(std::function<void()> changed, PhotoEnhanceCache& cache)
    : state_(std::make_shared<State>())
{
    state_->changed = std::move(changed);
    state_->cache = &cache;
}

PhotoEnhancer::~PhotoEnhancer() = default;

void PhotoEnhancer::start(const QString& photoKey, const EnhanceSettings& settings, ImageLoader load)
{
    if (state_->started && state_->photoKey == photoKey && state_->settings == settings) return;
    stop();
    state_->started = true;
    state_->photoKey = photoKey;
    state_->settings = settings;
    const QImage cached = state_->cache->find(photoKey, settings);
    if (!cached.isNull()) {
        state_->processed = cached;
        if (state_->changed) state_->changed();
        return;
    }
    // The listener hears of the cleared image only if there was one to clear.
    const bool hadImage = !state_->processed.isNull();
    state_->processed = QImage();
    if (hadImage && state_->changed) state_->changed();
    process(state_, state_->generation, photoKey, settings, std::move(load));
}

void PhotoEnhancer::stop()
{
    // A new generation makes every result in flight stale.
    ++state_->generation;
    state_->started = false;
}

const QImage& PhotoEnhancer::processed() const { return state_->processed; }

QCoro::Task<void> PhotoEnhancer::process(std::weak_ptr<State> weak, quint64 generation, QString photoKey,
                                         EnhanceSettings settings, ImageLoader load)
{
    const auto current = [&] {
        auto s = weak.lock();
        return s && s->generation == generation ? s : nullptr;
    };
    try {
        const QImage image = co_await load();
        // Checked before the worker is used, so a stale run costs no pixel work.
        if (!current() || image.isNull() || !canEnhance(image.size())) co_return;
        const QImage enhanced = co_await enhanceImage(image, settings);
        // Checked again, as start() or stop() may have run during the work; s also keeps State
        // alive should changed() destroy the enhancer.
        auto s = current();
        if (!s || enhanced.isNull()) co_return;
        s->cache->insert(photoKey, settings, enhanced);
        s->processed = enhanced;
        if (s->changed) s->changed();
    } catch (...) {
        // The unprocessed photo stays on its own.
    }
}

}  // namespace vrex
