#include "core/widgets/layout/ClickableUserAvatar.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/account/AccountProviders.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/badges/SupportTierBadge.h"
#include "core/widgets/images/ImageProviders.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Location.h"
#include "platform/router/Router.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace {

// Sizes for the radius of 22 in use, as shares of the radius for any other.
namespace userAvatarMetrics {
constexpr double tintOpacity = 0.12;
constexpr double iconShare = 1.1;    // 24.2 px at 22
constexpr double badgeShare = 0.72;  // 15.84 px at 22 (a diameter share of 0.36)
constexpr double badgeMin = 12;
constexpr double badgeMax = 18;
// The badge reaches one pixel beyond the circle; the widget keeps that pixel on every side.
constexpr int margin = 1;
constexpr double hoverVeil = 0.08;
constexpr double pressVeil = 0.12;
}  // namespace userAvatarMetrics

bool userAvatarIdIsBlank(const QString& id)
{
    return id.trimmed().isEmpty();
}

}  // namespace

ClickableUserAvatar::ClickableUserAvatar(QString userId, double radius, QWidget* parent)
    : AccessibleTapTarget(QAccessible::Button, parent), userId_(std::move(userId)), radius_(radius)
{
    setAttribute(Qt::WA_TranslucentBackground);
    const int side = static_cast<int>(std::ceil(2 * radius_)) + 2 * userAvatarMetrics::margin;
    setFixedSize(side, side);
    setRingRadius(radius_ + userAvatarMetrics::margin);
    watchTheme(this, [this](const AppTheme&) { update(); });
    if (userAvatarIdIsBlank(userId_)) return;

    watchL10n(this, [this](const l10n::AppLocalizations& l) { setAccessibleName(l.profileTitle()); });
    providers::watch(this, userByIdProvider(userId_), [this](const providers::AsyncValue<std::optional<AppUser>>& user) {
        const std::optional<AppUser>* record = user.valueOrNull();
        showRecord(record ? *record : std::nullopt);
    });
    setOnTap(TapGuard::wrap([this] {
        router::Router* router = router::Router::maybeOf(this);
        if (!router) return;
        // The id goes in as one path segment, so no character of it can lead elsewhere.
        router->push(QStringLiteral("/users/") + router::encodePathSegment(userId_));
    }));
}

ClickableUserAvatar::~ClickableUserAvatar() = default;

QRectF ClickableUserAvatar::circle() const
{
    const double m = userAvatarMetrics::margin;
    return QRectF(m, m, 2 * radius_, 2 * radius_);
}

bool ClickableUserAvatar::showsPersonIcon() const
{
    return photoUrl_.isEmpty();
}

bool ClickableUserAvatar::showsPhoto() const
{
    return photo_ && photo_->isReady();
}

void ClickableUserAvatar::showRecord(const std::optional<AppUser>& user)
{
    const QString url = user ? user->photoUrl.value_or(QString()) : QString();
    if (url != photoUrl_) {
        photoUrl_ = url;
        photoListener_.remove();
        photo_.reset();
        if (!url.isEmpty()) {
            photo_ = avatarImageProvider(url);
            // A failed photo leaves the tinted circle.
            photoListener_ = photo_->listen([this](const QImage&) { update(); }, ignoreImageError);
        }
    }

    const SupportTier* tier = user ? supportTierForUser(user->supportTierCents, user->supportTierId) : nullptr;
    if (tier != tier_) {
        tier_ = tier;
        delete badge_;
        badge_ = nullptr;
        if (tier_) {
            const double size = std::clamp(radius_ * userAvatarMetrics::badgeShare, userAvatarMetrics::badgeMin,
                                           userAvatarMetrics::badgeMax);
            badge_ = new SupportTierBadge(*tier_, size, this);
            // Over the circle's top left, one pixel outside it.
            badge_->move(0, 0);
            badge_->show();
        }
    }
    update();
}

void ClickableUserAvatar::paintEvent(QPaintEvent*)
{
    const AppColors colours = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF round = circle();
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(brand::blue, userAvatarMetrics::tintOpacity));
    painter.drawEllipse(round);

    if (showsPhoto()) {
        // The photo covers the circle, centred.
        const QPixmap pixmap = photo_->pixmap();
        const QSizeF covered = QSizeF(pixmap.size()).scaled(round.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(round.center() - QPointF(covered.width() / 2, covered.height() / 2), covered);
        QPainterPath clip;
        clip.addEllipse(round);
        painter.save();
        painter.setClipPath(clip);
        painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
        painter.restore();
    } else if (showsPersonIcon()) {
        const double icon = radius_ * userAvatarMetrics::iconShare;
        const QRectF box(round.center() - QPointF(icon / 2, icon / 2), QSizeF(icon, icon));
        paintIcon(painter, box, glyphIcon(Glyph::person), colours.accent);
    }

    if (hasOnTap() && (isPressed() || isHovered())) {
        painter.setBrush(withOpacity(colours.textPrimary,
                                     isPressed() ? userAvatarMetrics::pressVeil : userAvatarMetrics::hoverVeil));
        painter.drawEllipse(round);
    }
}

}  // namespace vrex
