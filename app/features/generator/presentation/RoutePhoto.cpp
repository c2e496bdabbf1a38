#include "features/generator/presentation/RoutePhoto.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/providers/AdminProviders.h"
#include "core/theme/AppColors.h"
#include "core/widgets/Icons.h"
#include "core/widgets/images/ImageProviders.h"
#include "core/widgets/images/ImageSource.h"
#include "core/widgets/photo_look/PhotoEnhance.h"
#include "core/widgets/photo_look/PhotoLookNotifier.h"
#include "features/generator/presentation/WallPhotoView.h"
#include "platform/providers/WidgetRef.h"

#include <QPainter>

namespace vrex {

RoutePhoto::RoutePhoto(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    enhance_ = new PhotoEnhance(this, [this] { update(); });
    providers::watch(this, photoLookProvider.select([](const PhotoLook& look) { return look.focus; }), [this](bool focus) {
        focus_ = focus;
        update();
    });
    // Without an administrator wiring the flag cannot be read: no insights then.
    providers::watch(
        this, generatorInsightsProvider,
        [this](bool insights) {
            insights_ = insights;
            update();
        },
        [this](std::exception_ptr) {
            insights_ = false;
            update();
        });
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        dynoLabel_ = l.genDynoLabel();
        update();
    });
}

RoutePhoto::~RoutePhoto() = default;

void RoutePhoto::setContent(RoutePhotoContent content)
{
    if (content == content_ && source_) return;
    const bool reload = content.photoUrl != content_.photoUrl || !source_;
    content_ = std::move(content);
    if (reload) load();
    update();
}

void RoutePhoto::load()
{
    listening_.remove();
    source_ = cachedImageProvider(content_.photoUrl);
    scaled_ = QImage();
    scaledFrom_ = 0;
    enhance_->setPhoto(QString(), QImage());
    setPhase(Phase::loading);
    const QString url = content_.photoUrl;
    // A photo already in memory answers inside listen().
    listening_ = source_->listen(
        [this, url](const QImage& image) {
            if (url != content_.photoUrl) return;
            enhance_->setPhoto(url, image);
            setPhase(Phase::shown);
        },
        [this, url](std::exception_ptr) {
            if (url != content_.photoUrl) return;
            setPhase(Phase::failed);
        });
}

void RoutePhoto::setPhase(Phase phase)
{
    phase_ = phase;
    update();
}

const QImage& RoutePhoto::photoFor(QSize pixels)
{
    const QImage& photo = enhance_->shown();
    if (photo.isNull() || photo.size() == pixels) return photo;
    if (scaledFrom_ != photo.cacheKey() || scaled_.size() != pixels) {
        // Scaled once per photo and size, so a page that only repaints draws it unscaled.
        scaled_ = photo.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaledFrom_ = photo.cacheKey();
    }
    return scaled_;
}

void RoutePhoto::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF box(rect());
    painter.fillRect(box, Qt::black);
    if (box.isEmpty()) return;

    if (phase_ == Phase::shown) {
        const double ratio = devicePixelRatioF();
        const QSize pixels((box.size() * ratio).toSize());
        if (!pixels.isEmpty()) painter.drawImage(box, photoFor(pixels));
    } else if (phase_ == Phase::failed) {
        const double side = wallPhotoLook::brokenIconSize;
        const QPointF centre = box.center();
        paintGlyph(painter, QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), Glyph::brokenImage,
                   withOpacity(Qt::white, wallPhotoLook::brokenIconOpacity));
    }

    painter.setRenderHint(QPainter::Antialiasing);
    paintRoutePhotoLayers(painter, box.size(), content_, layers(), dynoLabel_);
}

}  // namespace vrex
