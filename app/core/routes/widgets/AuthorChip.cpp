/*
 * Builds and paints one author chip, whose name, badge and colours follow the author's profile.
 * The constructor creates the avatar and the optional cross, then watches the profile by id;
 * answers arrive in showProfile(), which settles the name and badge and calls applyLook(). That
 * recolours the avatar, fixes the chip's size from sizeHint() and places the children. sizeHint(),
 * placeChildren() and paintEvent() share the same metrics, so a change to the spacing has to agree
 * in all three.
 */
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
#include <numbers>

namespace vrex {

namespace chipSize = authorChipMetrics;

namespace {

// Shared by nameWidth() and paintEvent(), so the name is measured in the font it is drawn in.
TextStyle authorChipNameStyle(const AppTheme& theme, const QColor& colour)
{
    TextStyle style = theme.chip.label.withColor(colour);
    style.weight = 600;
    return style;
}

// The supporter badge on the picture's lower right edge: on a disc of the surface colour, tilted.
class AuthorChipBadgeView final : public QWidget {
public:
    // The tier is kept by reference, so it has to outlive this view.
    AuthorChipBadgeView(const SupportTier& tier, QWidget* parent) : QWidget(parent), tier_(tier)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        // Room for the tilted square's corners.
        const double turned = chipSize::badgeSize * (std::cos(chipSize::badgeAngle) + std::sin(chipSize::badgeAngle));
        // The larger of the turned square and the disc decides. With a badge of 14, an angle of
        // 0.42 and a ring of 1.5, the square needs about 18.5 and the disc 17, so the side is 19
        // plus 2 spare, 21.
        const int side = static_cast<int>(std::ceil(std::max(turned, chipSize::badgeSize + 2 * chipSize::badgeRing))) + 2;
        setFixedSize(side, side);
        // The disc takes the theme's surface colour at paint time, so a change of theme needs a
        // repaint.
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

    const SupportTier& tier() const { return tier_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // With the origin in the middle, the rotation below turns the badge about its own centre.
        painter.translate(width() / 2.0, height() / 2.0);
        const double disc = chipSize::badgeSize / 2 + chipSize::badgeRing;
        painter.setPen(Qt::NoPen);
        painter.setBrush(colorsOf(this).surface);
        painter.drawEllipse(QPointF(0, 0), disc, disc);
        // The constant is in radians and QPainter wants degrees: 0.42 becomes about 24.
        painter.rotate(chipSize::badgeAngle * 180 / std::numbers::pi);
        const double half = chipSize::badgeSize / 2;
        SupportTierBadge::paintBadge(painter, QRectF(-half, -half, chipSize::badgeSize, chipSize::badgeSize), tier_);
    }

private:
    const SupportTier& tier_;
};

}  // namespace

// The avatar and the cross are made before the profile is watched, because showProfile() leads to
// applyLook(), which uses the avatar and counts the cross in the width.
AuthorChip::AuthorChip(AuthorRef author, bool highlighted, std::function<void()> onRemove, QWidget* parent)
    : KeyTapDetector(parent), author_(std::move(author)), highlighted_(highlighted)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setRingRadius(chipSize::height / 2.0);
    avatar_ = new PersonAvatar({.radius = chipSize::avatarRadius, .initialSize = chipSize::initialSize}, this);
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
    // With a blank id there is no hand cursor, no tap action and no profile to watch, and the chip
    // keeps the stored name.
    if (!isBlank(author_.id)) {
        setCursor(Qt::PointingHandCursor);
        setOnTap(TapGuard::wrap([this] {
            // Looked up at the moment of the tap, not when the chip is built; without a router the
            // tap does nothing.
            router::Router* router = router::Router::maybeOf(this);
            if (!router) return;
            // The id goes in as one path segment, so no character of it can lead elsewhere.
            router->push(QStringLiteral("/users/") + router::encodePathSegment(author_.id));
        }));
        providers::watch(this, userByIdProvider(author_.id), [this](const providers::AsyncValue<std::optional<AppUser>>& user) {
            // There are two levels of absence here: no value yet, or a value saying there is no
            // such user. Both end as an empty profile.
            const std::optional<AppUser>* record = user.valueOrNull();
            showProfile(record ? *record : std::nullopt);
        });
    }
    // The name is still null when the id is blank or the watch has not answered during its own
    // call; the stored name then fills the chip at once.
    if (shownName_.isNull()) showProfile(std::nullopt);
    watchTheme(this, [this](const AppTheme&) { applyLook(); });
}

AuthorChipColours AuthorChip::colours() const
{
    const AppTheme& theme = *themeOf(this);
    return authorChipColours(badge_, highlighted_, theme.isDark(), theme.colors.accent);
}

void AuthorChip::showProfile(const std::optional<AppUser>& profile)
{
    // A display name that is missing or blank gives way to the name stored with the route.
    const QString name = profile && !isBlank(profile->displayName) ? profile->displayName : author_.name;
    shownName_ = capitalizeName(name);
    setAccessibleName(shownName_);
    avatar_->setPerson(profile ? profile->photoUrl : std::nullopt, personInitialOf(shownName_), nullptr);
    const SupportTier* tier = authorChipBadge(profile);
    // Tiers are compared by address. A badge view is bound to one tier for life, so another tier
    // means deleting the view and making a new one.
    if (tier != badge_) {
        delete badgeView_;
        badgeView_ = nullptr;
        badge_ = tier;
        if (badge_) {
            badgeView_ = new AuthorChipBadgeView(*badge_, this);
            // A child added to a widget that is already visible stays hidden until it is shown
            // explicitly.
            badgeView_->show();
        }
    }
    // Needed even when the badge is unchanged, since a new name alters the chip's width.
    applyLook();
}

void AuthorChip::applyLook()
{
    const AuthorChipColours look = colours();
    avatar_->setColours(look.avatarFill, look.text);
    setFixedSize(sizeHint());
    // Called directly because a resize event comes only when the size really changes; a new badge
    // on a chip of the same size would otherwise stay unplaced.
    placeChildren();
    update();
}

double AuthorChip::nameWidth() const
{
    const QFontMetricsF metrics(authorChipNameStyle(*themeOf(this), QColor()).font());
    // The cap keeps a long name from stretching the chip; paintEvent() then shortens the text to
    // this width.
    return std::min<double>(metrics.horizontalAdvance(shownName_), chipSize::maxNameWidth);
}

QSize AuthorChip::sizeHint() const
{
    // A name 60 wide gives 5 + 26 + 8 + 60 = 99; with the right padding the chip is 113 wide, with
    // the cross and its padding 131.
    double width = chipSize::leftPadding + 2 * chipSize::avatarRadius + chipSize::avatarGap + std::ceil(nameWidth());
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
    if (badgeView_) {
        // Centred on the circle's edge, down and to the right at 45 degrees.
        const QPointF centre = QRectF(avatar_->geometry()).center();
        // The share of the radius along each axis at 45 degrees: about 9.2 across and 9.2 down for
        // a radius of 13.
        const double reach = chipSize::avatarRadius * std::numbers::sqrt2 / 2;
        const QPointF place = centre + QPointF(reach, reach) - QPointF(badgeView_->width() / 2.0, badgeView_->height() / 2.0);
        badgeView_->move(place.toPoint());
        // Keeps the badge above the avatar it overlaps.
        badgeView_->raise();
    }
    if (removeButton_) removeButton_->move(width() - chipSize::crossBox - chipSize::crossRightPadding, (height() - chipSize::crossBox) / 2);
}

void AuthorChip::paintEvent(QPaintEvent*)
{
    const AppTheme& theme = *themeOf(this);
    const AuthorChipColours look = colours();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = look.fill;
    // An opacity of 0.13 rises to 0.19 under the pointer; the cap keeps it within Qt's range.
    // Chips without a tap action do not react.
    if (hasOnTap() && (isPressed() || isHovered())) fill.setAlphaF(std::min(1.0f, fill.alphaF() + float(chipSize::pressedFillExtra)));
    // A pen is centred on its path, so moving in by half its width keeps the whole outline inside
    // the widget.
    const double inset = look.outline ? chipSize::outlineWidth / 2 : 0;
    const QRectF shape = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const double radius = shape.height() / 2.0;
    painter.setPen(look.outline ? QPen(*look.outline, chipSize::outlineWidth) : QPen(Qt::NoPen));
    painter.setBrush(fill);
    painter.drawRoundedRect(shape, radius, radius);

    const TextStyle style = authorChipNameStyle(theme, look.text);
    painter.setFont(style.font());
    painter.setPen(style.color);
    // The same sum as at the start of sizeHint(); if the two differ, the name no longer fits the
    // room reserved for it.
    const double left = chipSize::leftPadding + 2 * chipSize::avatarRadius + chipSize::avatarGap;
    const QRectF text(left, 0, std::ceil(nameWidth()), height());
    const QString shown = QFontMetricsF(painter.font()).elidedText(shownName_, Qt::ElideRight, text.width());
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, shown);
}

}  // namespace vrex
