#include "core/social/people/PersonAvatar.h"

#include "core/support/SupportTiers.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/badges/SupportTierBadge.h"
#include "core/widgets/images/ImageProviders.h"
#include "core/widgets/images/ImageSource.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vrex {

QString personInitialOf(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("?");
    // A letter outside the basic plane is two code units and stays whole.
    const qsizetype length = trimmed.at(0).isHighSurrogate() && trimmed.size() > 1 ? 2 : 1;
    return trimmed.left(length).toUpper();
}

PersonAvatar::PersonAvatar(Look look, QWidget* parent) : QWidget(parent), look_(look)
{
    setAttribute(Qt::WA_TranslucentBackground);
    const int side = static_cast<int>(std::ceil(2 * (look_.radius + look_.badgeOutside)));
    setFixedSize(side, side);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

PersonAvatar::~PersonAvatar() = default;

QRectF PersonAvatar::circle() const
{
    return QRectF(look_.badgeOutside, look_.badgeOutside, 2 * look_.radius, 2 * look_.radius);
}

bool PersonAvatar::showsPhoto() const
{
    return photo_ && photo_->isReady();
}

void PersonAvatar::setPerson(const std::optional<QString>& photoUrl, const QString& initial, const SupportTier* tier)
{
    const QString url = photoUrl.value_or(QString()).trimmed();
    if (url != photoUrl_) {
        photoUrl_ = url;
        photoListener_.remove();
        photo_.reset();
        if (!url.isEmpty()) {
            photo_ = avatarImageProvider(url);
            photoListener_ = photo_->listen([this](const QImage&) { update(); }, ignoreImageError);
        }
    }
    initial_ = initial;
    const SupportTier* shownTier = look_.badgeSize > 0 ? tier : nullptr;
    if (shownTier != tier_) {
        tier_ = shownTier;
        delete badge_;
        badge_ = nullptr;
        if (tier_) {
            badge_ = new SupportTierBadge(*tier_, look_.badgeSize, this);
            badge_->move(0, 0);
            badge_->show();
        }
    }
    update();
}

void PersonAvatar::paintEvent(QPaintEvent*)
{
    const AppColors colours = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF round = circle();
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(brand::blue, look_.tintOpacity));
    painter.drawEllipse(round);
    if (showsPhoto()) {
        const QPixmap pixmap = photo_->pixmap();
        const QSizeF covered = QSizeF(pixmap.size()).scaled(round.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(round.center() - QPointF(covered.width() / 2, covered.height() / 2), covered);
        QPainterPath clip;
        clip.addEllipse(round);
        painter.save();
        painter.setClipPath(clip);
        painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
        painter.restore();
        return;
    }
    if (!photoUrl_.isEmpty()) return;  // a photo on its way, or one that failed: the tint alone
    const TextStyle style{.size = look_.initialSize, .weight = look_.initialWeight, .color = colours.accent};
    painter.setFont(style.font());
    painter.setPen(style.color);
    painter.drawText(round, Qt::AlignCenter, initial_);
}

}  // namespace vrex
