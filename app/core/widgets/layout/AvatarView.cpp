/*
 * Paints a round avatar from a fixed look and a few changeable values: a photo address, an
 * initial, a tier and optional colours. The setters only store state and repaint where needed, so
 * they can be called in any order, and paintEvent alone picks between photo, initial, icon and
 * bare tint. A photo arrives later through a listener on its image provider, whose callback just
 * repaints. The tier badge is a child widget, so it sits above the painted circle without
 * paintEvent dealing with it.
 */
#include "core/widgets/layout/AvatarView.h"

#include "core/support/SupportTiers.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"
#include "core/widgets/badges/SupportTierBadge.h"
#include "core/widgets/images/ImageProviders.h"
#include "core/widgets/images/ImageSource.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vrex {

namespace avatarViewMetrics {
constexpr double hoverVeil = 0.08;
constexpr double pressVeil = 0.12;
}  // namespace avatarViewMetrics

AvatarView::AvatarView(AvatarLook look, QAccessible::Role role, QWidget* parent)
    : AccessibleTapTarget(role, parent), look_(look)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Rounded up so a fractional radius is not cut off at the edge; a radius of 22 with a margin
    // of 1 gives a side of 46.
    const int side = static_cast<int>(std::ceil(2 * (look_.radius + look_.margin)));
    setFixedSize(side, side);
    setRingRadius(look_.radius + look_.margin);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

AvatarView::~AvatarView() = default;

QRectF AvatarView::circle() const
{
    return QRectF(look_.margin, look_.margin, 2 * look_.radius, 2 * look_.radius);
}

bool AvatarView::showsPhoto() const
{
    return photo_ && photo_->isReady();
}

void AvatarView::setPhoto(const QString& url)
{
    const QString trimmed = url.trimmed();
    // An unchanged address keeps the provider and its listener, so repeated calls start no new
    // load.
    if (trimmed == photoUrl_) return;
    photoUrl_ = trimmed;
    // The old listener goes before its provider is released, so a late result for the previous
    // address no longer repaints this view.
    photoListener_.remove();
    photo_.reset();
    if (!photoUrl_.isEmpty()) {
        photo_ = look_.photoDecodeWidth > 0 ? networkImageProvider(photoUrl_, look_.photoDecodeWidth)
                                            : avatarImageProvider(photoUrl_);
        // A failed photo leaves the tinted circle.
        photoListener_ = photo_->listen([this](const QImage&) { update(); }, ignoreImageError);
    }
    update();
}

void AvatarView::setInitial(const QString& initial)
{
    initial_ = initial;
    update();
}

void AvatarView::setTier(const SupportTier* tier)
{
    // Without a badge size the tier is stored as null, so tier() reports none as well. Tiers are
    // compared by address and not owned here.
    const SupportTier* shown = look_.badgeSize > 0 ? tier : nullptr;
    if (shown == tier_) return;
    tier_ = shown;
    delete badge_;
    badge_ = nullptr;
    if (tier_) {
        badge_ = new SupportTierBadge(*tier_, look_.badgeSize, this);
        // Over the circle's top left, reaching into the margin.
        badge_->move(0, 0);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        badge_->show();
    }
}

void AvatarView::setColours(std::optional<QColor> fill, std::optional<QColor> foreground)
{
    if (fill == fill_ && foreground == foreground_) return;
    fill_ = fill;
    foreground_ = foreground;
    update();
}

void AvatarView::paintEvent(QPaintEvent*)
{
    namespace m = avatarViewMetrics;
    const AppColors colours = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QRectF round = circle();
    painter.setPen(Qt::NoPen);
    if (look_.ringWidth > 0) {
        painter.setBrush(brand::blue);
        painter.drawEllipse(round);
        // From here on everything is painted in the circle inside the ring: radius 22 with a ring
        // of 3 leaves 19. The surface disc keeps the ring's blue from showing through a
        // translucent tint.
        round = round.adjusted(look_.ringWidth, look_.ringWidth, -look_.ringWidth, -look_.ringWidth);
        painter.setBrush(colours.surface);
        painter.drawEllipse(round);
    }
    painter.setBrush(fill_.value_or(withOpacity(look_.accentTint ? colours.accent : brand::blue, look_.tintOpacity)));
    painter.drawEllipse(round);
    const QColor foreground = foreground_.value_or(colours.accent);

    if (showsPhoto()) {
        // The photo covers the circle, centred.
        const QPixmap pixmap = photo_->pixmap();
        // A photo of 200 × 100 in a circle 44 wide becomes 88 × 44, so 22 px fall outside the clip
        // on the left and on the right.
        const QSizeF covered = QSizeF(pixmap.size()).scaled(round.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(round.center() - QPointF(covered.width() / 2, covered.height() / 2), covered);
        QPainterPath clip;
        clip.addEllipse(round);
        painter.save();
        painter.setClipPath(clip);
        painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
        painter.restore();
    } else if ((photoUrl_.isEmpty() || look_.initialUnderPhoto) && !initial_.isEmpty()) {
        const TextStyle style{.size = look_.initialSize, .weight = look_.initialWeight, .color = foreground};
        painter.save();
        painter.setFont(style.font());
        painter.setPen(style.color);
        painter.drawText(round, Qt::AlignCenter, initial_);
        painter.restore();
    } else if (photoUrl_.isEmpty()) {
        // At a radius of 22 and a share of 1.1 the icon is 24.2 px wide. An address whose photo is
        // not ready never gets here; without initialUnderPhoto it keeps the bare tint.
        const double icon = look_.radius * look_.iconShare;
        const QRectF box(round.center() - QPointF(icon / 2, icon / 2), QSizeF(icon, icon));
        paintIcon(painter, box, glyphIcon(Glyph::person), foreground);
    }

    if (hasOnTap() && (isPressed() || isHovered())) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(colours.textPrimary, isPressed() ? m::pressVeil : m::hoverVeil));
        painter.drawEllipse(round);
    }
}

}  // namespace vrex
