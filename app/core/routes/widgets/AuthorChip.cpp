#include "core/routes/widgets/AuthorChip.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/social/people/PersonAvatar.h"
#include "core/support/SupportTiers.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/AuthorNames.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/badges/SupportTierBadge.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Location.h"
#include "platform/router/Router.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vrex {

namespace chipSize = authorChipMetrics;

namespace {

TextStyle authorChipNameStyle(const AppTheme& theme)
{
    TextStyle style = theme.chip.label.withColor(theme.colors.textPrimary);
    style.weight = 600;
    return style;
}

}  // namespace

AuthorChip::AuthorChip(AuthorRef author, bool highlighted, std::function<void()> onRemove, QWidget* parent)
    : KeyTapDetector(parent), author_(std::move(author)), highlighted_(highlighted)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setRingRadius(chipSize::height / 2.0);
    avatar_ = new PersonAvatar({.radius = chipSize::avatarRadius, .initialSize = 13}, this);
    avatar_->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (onRemove) {
        auto* cross = new IconView(glyphIcon(Glyph::close), chipSize::crossSize,
                                   [](const AppTheme& t) { return t.colors.textSecondary; });
        removeButton_ = new HitArea(cross, std::move(onRemove), QString(), chipSize::crossBox, std::nullopt, this);
        watchL10n(removeButton_, [this](const l10n::AppLocalizations& l) {
            removeButton_->setToolTip(l.commonClose());
            removeButton_->setAccessibleName(l.commonClose());
        });
    }
    if (!isBlank(author_.id)) {
        setCursor(Qt::PointingHandCursor);
        setOnTap(TapGuard::wrap([this] {
            router::Router* router = router::Router::maybeOf(this);
            if (!router) return;
            // The id goes in as one path segment, so no character of it can lead elsewhere.
            router->push(QStringLiteral("/users/") + router::encodePathSegment(author_.id));
        }));
        providers::watch(this, userByIdProvider(author_.id), [this](const providers::AsyncValue<std::optional<AppUser>>& user) {
            const std::optional<AppUser>* record = user.valueOrNull();
            showProfile(record ? *record : std::nullopt);
        });
    }
    if (shownName_.isNull()) showProfile(std::nullopt);
    watchTheme(this, [this](const AppTheme&) {
        setFixedSize(sizeHint());
        placeChildren();
        update();
    });
}

void AuthorChip::showProfile(const std::optional<AppUser>& profile)
{
    const QString name = profile && !isBlank(profile->displayName) ? profile->displayName : author_.name;
    shownName_ = capitalizeName(name);
    setAccessibleName(shownName_);
    avatar_->setPerson(profile ? profile->photoUrl : std::nullopt, personInitialOf(shownName_), nullptr);
    const SupportTier* tier = profile ? supportTierForUser(profile->supportTierCents, profile->supportTierId) : nullptr;
    if (badge_ && (!tier || badge_->tier().id != tier->id)) {
        delete badge_;
        badge_ = nullptr;
    }
    if (tier && !badge_) {
        badge_ = new SupportTierBadge(*tier, chipSize::badgeSize, this);
        badge_->setAttribute(Qt::WA_TransparentForMouseEvents);
        badge_->show();
    }
    setFixedSize(sizeHint());
    placeChildren();
    update();
}

double AuthorChip::nameWidth() const
{
    const QFontMetricsF metrics(authorChipNameStyle(*themeOf(this)).font());
    return std::min<double>(metrics.horizontalAdvance(shownName_), chipSize::maxNameWidth);
}

QSize AuthorChip::sizeHint() const
{
    double width = chipSize::leftPadding + 2 * chipSize::avatarRadius + chipSize::avatarGap + std::ceil(nameWidth());
    if (badge_) width += chipSize::badgeGap + badge_->width();
    width += removeButton_ ? chipSize::crossBox + chipSize::crossRightPadding : chipSize::rightPadding;
    return QSize(int(std::ceil(width)), chipSize::height);
}

void AuthorChip::resizeEvent(QResizeEvent* event)
{
    KeyTapDetector::resizeEvent(event);
    placeChildren();
}

void AuthorChip::placeChildren()
{
    avatar_->setGeometry(QRect(QPoint(chipSize::leftPadding, (height() - avatar_->height()) / 2), avatar_->size()));
    const int nameLeft = chipSize::leftPadding + int(2 * chipSize::avatarRadius) + chipSize::avatarGap;
    if (badge_) badge_->move(nameLeft + int(std::ceil(nameWidth())) + chipSize::badgeGap, (height() - badge_->height()) / 2);
    if (removeButton_) removeButton_->move(width() - chipSize::crossBox - chipSize::crossRightPadding, (height() - chipSize::crossBox) / 2);
}

void AuthorChip::paintEvent(QPaintEvent*)
{
    const AppTheme& theme = *themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    double tint = highlighted_ ? chipSize::highlightedTintOpacity : chipSize::tintOpacity;
    if (hasOnTap() && (isPressed() || isHovered())) tint += chipSize::pressedTintExtra;
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(theme.colors.accent, tint));
    const double radius = height() / 2.0;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);

    const TextStyle style = authorChipNameStyle(theme);
    painter.setFont(style.font());
    painter.setPen(style.color);
    const double left = chipSize::leftPadding + 2 * chipSize::avatarRadius + chipSize::avatarGap;
    const QRectF text(left, 0, std::ceil(nameWidth()), height());
    const QString shown = QFontMetricsF(painter.font()).elidedText(shownName_, Qt::ElideRight, text.width());
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, shown);
}

}  // namespace vrex
