/*
 * Makes the image a photo widget draws in two stages: pixel adjustments by the enhancer, then
 * saturation on a worker. A new photo or look passes through restart(), which starts or stops the
 * enhancer and then calls refreshShown() to pick the base image and show it at once or saturate it
 * first. The enhancer's callback enters at refreshShown() too, so a photo processed later gets its
 * saturation as well.
 */
#include "core/widgets/photo_look/PhotoEnhance.h"

#include "core/widgets/photo_look/PhotoLookNotifier.h"
#include "platform/async/Worker.h"
#include "platform/providers/WidgetRef.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace vrex {

QImage saturateImage(const QImage& image, double factor)
{
    if (image.isNull() || factor == 1) return image;
    const auto m = saturationMatrix(factor);
    // Premultiplied colours scale with alpha on both sides of the matrix (no offsets), so the
    // matrix applies to them as they are.
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The upper bound is alpha, not 255, because a premultiplied channel may not exceed its alpha:
    // at alpha 128 a result of 140.6 rounds to 141 and is stored as 128.
    const auto clampChannel = [](double v, int alpha) { return std::clamp(int(std::lround(v)), 0, alpha); };
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            const int a = qAlpha(p);
            const double r = qRed(p);
            const double g = qGreen(p);
            const double b = qBlue(p);
            line[x] = qRgba(clampChannel(m[0] * r + m[1] * g + m[2] * b, a), clampChannel(m[5] * r + m[6] * g + m[7] * b, a),
                            clampChannel(m[10] * r + m[11] * g + m[12] * b, a), a);
        }
    }
    return out;
}

PhotoEnhance::PhotoEnhance(QWidget* host, std::function<void()> changed)
    : QObject(host), host_(host), changed_(std::move(changed)), enhancer_([this] { refreshShown(); })
{
    providers::watch(host, photoLookProvider, [this](const PhotoLook& look) {
        setLook(saturationFactor(look), EnhanceSettings::of(look));
    });
}

PhotoEnhance::~PhotoEnhance()
{
    *alive_ = false;
    enhancer_.stop();
}

void PhotoEnhance::setPhoto(const QString& key, const QImage& photo)
{
    if (key == key_ && photo.cacheKey() == photo_.cacheKey()) return;
    key_ = key;
    photo_ = photo;
    shown_ = {};
    restart();
}

void PhotoEnhance::setLook(double saturation, const EnhanceSettings& settings)
{
    // The first look must pass even if it equals the member defaults, since restart() does no work
    // until lookKnown_ is set.
    if (lookKnown_ && saturation == saturation_ && settings == settings_) return;
    lookKnown_ = true;
    saturation_ = saturation;
    settings_ = settings;
    restart();
}

void PhotoEnhance::restart()
{
    if (photo_.isNull() || !lookKnown_) {
        enhancer_.stop();
        refreshShown();
        return;
    }
    if (settings_.needsPixelWork()) {
        QImage photo = photo_;
        enhancer_.start(key_, settings_, [photo]() -> QCoro::Task<QImage> { co_return photo; });
    } else {
        enhancer_.stop();
    }
    refreshShown();
}

void PhotoEnhance::refreshShown()
{
    const QImage& processed = enhancer_.processed();
    const QImage base = settings_.needsPixelWork() && !processed.isNull() ? processed : photo_;
    // Each call takes a new number, even when no worker is needed, so a job still running for an
    // earlier base fails the comparison below.
    const quint64 generation = ++saturationGeneration_;
    if (base.isNull() || saturation_ == 1) {
        saturating_ = false;
        shown_ = base;
        if (changed_) changed_();
        return;
    }
    // The saturation runs over every pixel: on a worker, the plain photo shown meanwhile.
    auto job = [base, factor = saturation_] { return saturateImage(base, factor); };
    saturating_ = true;
    // Everything is passed as a parameter because the closure is gone once this statement ends,
    // while parameters live on in the coroutine frame. After the wait, the alive flag is tested
    // before self is touched, as self may have been destroyed.
    [](PhotoEnhance* self, std::weak_ptr<bool> alive, quint64 wanted, decltype(job) work) -> QCoro::Task<> {
        QImage saturated = co_await runOnWorker(std::move(work));
        const auto live = alive.lock();
        if (!live || !*live || wanted != self->saturationGeneration_) co_return;
        self->saturating_ = false;
        self->shown_ = std::move(saturated);
        if (self->changed_) self->changed_();
    }(this, alive_, generation, std::move(job));
}

}  // namespace vrex
