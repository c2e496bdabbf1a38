/*
 * Draws one climber of a list: avatar with presence dot, name with an optional supporter badge,
 * and at the end either the online pill or a chevron. setUser() stores the person and fills the
 * parts; showName() runs again when the language changes and showPresence() when a timer says the
 * last sighting has grown too old. Until setUser() has been called the name is empty and a tap
 * does nothing. A tap opens the person's page through the router.
 */
#include "features/walls/presentation/people/ClimberRow.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/social/follows/OnlineDot.h"
#include "core/social/people/PersonAvatar.h"
#include "core/support/SupportTiers.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/badges/SupportTierBadge.h"
#include "core/widgets/TextFit.h"
#include "platform/router/Location.h"
#include "platform/router/Router.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vrex {

namespace {

// The avatar with room around it for the presence dot that straddles its edge.
constexpr int climberAvatarRoom = 3;

// Shared by sizeHint() and paintEvent(), so the pill is measured with the font it is drawn in.
TextStyle climberPillTextStyle()
{
    return TextStyle{.size = climberRowMetrics::pillTextSize,
                     .weight = climberRowMetrics::pillTextWeight,
                     .color = climberRowMetrics::online};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// ClimberOnlinePill

ClimberOnlinePill::ClimberOnlinePill(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("climberOnlinePill"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        text_ = l.presenceOnline();
        // The width depends on the word, so the layout has to ask for the size again. The repaint
        // is requested separately because a new word of equal width would not resize the pill.
        updateGeometry();
        update();
    });
}

QSize ClimberOnlinePill::sizeHint() const
{
    namespace m = climberRowMetrics;
    const QFontMetricsF metrics(climberPillTextStyle().font());
    // Rounded up so the word never gets less than its own width: an advance of 35.2 becomes 36,
    // plus the padding on both sides.
    return QSize(int(std::ceil(metrics.horizontalAdvance(text_))) + 2 * m::pillPadding, m::pillHeight);
}

void ClimberOnlinePill::paintEvent(QPaintEvent*)
{
    namespace m = climberRowMetrics;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(m::online, m::pillFillOpacity));
    // A radius of half the height makes both ends full semicircles.
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    const TextStyle style = climberPillTextStyle();
    painter.setFont(style.font());
    painter.setPen(style.color);
    painter.drawText(box, Qt::AlignCenter, text_);
}

// ---------------------------------------------------------------------------------------------
// ClimberRow

ClimberRow::ClimberRow(QWidget* parent) : AccessibleTapTarget(QAccessible::Button, parent)
{
    namespace m = climberRowMetrics;
    setObjectName(QStringLiteral("climberRow"));
    setRingRadius(0);
    setFixedHeight(m::height);
    auto* row = new QHBoxLayout(this);
    // The avatar box is 3 pixels wider than the avatar on each side. Taking that room off the
    // margin here, and off the gap after the box, leaves the avatar itself at the intended
    // distances.
    row->setContentsMargins(m::horizontalPadding - climberAvatarRoom, 0, m::horizontalPadding, 0);
    row->setSpacing(0);

    // With a radius of 20, for example, the box would be 40 + 6 = 46 pixels wide and high.
    const int side = int(2 * m::avatarRadius) + 2 * climberAvatarRoom;
    auto* avatarBox = new QWidget(this);
    avatarBox->setFixedSize(side, side);
    avatar_ = new PersonAvatar(PersonAvatar::Look{.radius = m::avatarRadius}, avatarBox);
    avatar_->move(climberAvatarRoom, climberAvatarRoom);
    dot_ = new OnlineDot(false, avatarBox);
    // Widget coordinates grow downwards, so a positive angle turns clockwise from the right. With
    // side 46, radius 20 and 45 degrees the point would be 23 + 14.14 = 37.14 in both directions,
    // on the lower right edge of the avatar.
    const double angle = m::dotAngleDegrees * std::numbers::pi / 180;
    const QPointF centre(side / 2.0 + m::avatarRadius * std::cos(angle), side / 2.0 + m::avatarRadius * std::sin(angle));
    const QPointF dotOffset = dot_->circle().center();
    // The dot's circle need not start at its widget's corner, so its centre within the widget is
    // subtracted; the circle, not the corner, then lands on the avatar's edge.
    dot_->move((centre - dotOffset).toPoint());
    dot_->raise();
    row->addWidget(avatarBox, 0, Qt::AlignVCenter);
    row->addSpacing(m::avatarGap - climberAvatarRoom);

    nameLine_ = new QWidget(this);
    auto* nameLine = new QHBoxLayout(nameLine_);
    nameLine->setContentsMargins(0, 0, 0, 0);
    nameLine->setSpacing(m::badgeGap);
    name_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = climberRowMetrics::nameSize,
                         .weight = climberRowMetrics::nameWeight,
                         .color = t.colors.textPrimary};
    }, nameLine_);
    name_->setObjectName(QStringLiteral("climberRowName"));
    allowElide(name_);  // a long climber name in the row ends in "…"
    name_->setMaxLines(1);
    // Preferred lets the name become narrower than its full text, which the elision needs; the row
    // could otherwise be forced wider by a long name.
    name_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    nameLine->addWidget(name_, 0, Qt::AlignVCenter);
    // Takes up the spare width, so a badge stays right behind the name and does not drift to the
    // far end.
    nameLine->addStretch(1);
    row->addWidget(nameLine_, 1, Qt::AlignVCenter);
    row->addSpacing(m::trailingGap);

    pill_ = new ClimberOnlinePill(this);
    row->addWidget(pill_, 0, Qt::AlignVCenter);
    chevron_ = new IconView(glyphIcon(Glyph::chevronRight), m::chevronSize,
                            [](const AppTheme& t) { return t.colors.textMuted; }, this);
    chevron_->setObjectName(QStringLiteral("climberRowChevron"));
    row->addWidget(chevron_, 0, Qt::AlignVCenter);
    // Matches the dot's initial offline state; showPresence() later swaps pill and chevron.
    pill_->hide();

    watchTheme(this, [this](const AppTheme&) { update(); });
    // A new language can only change the fallback shown for a person without a name, but
    // showName() sorts that out itself.
    watchL10n(this, [this](const l10n::AppLocalizations&) { showName(); });
    setOnTap(TapGuard::wrap([this] {
        if (!user_) return;
        router::Router* router = router::Router::maybeOf(this);
        if (!router) return;
        // The uid goes in as one path segment, so no character of it leads elsewhere.
        router->push(QStringLiteral("/users/") + router::encodePathSegment(user_->uid));
    }));
}

ClimberRow::~ClimberRow() = default;

// Can be called again for another person: the parts are refilled, and the badge is rebuilt only
// when its tier differs.
void ClimberRow::setUser(const AppUser& user)
{
    user_ = user;
    // A photo address made only of spaces counts as no photo; the initial is passed along in both
    // cases.
    avatar_->setPerson(user.photoUrl && !user.photoUrl->trimmed().isEmpty() ? user.photoUrl : std::nullopt,
                       personInitialOf(user.displayName), nullptr);

    const SupportTier* tier = supportTierForUser(user.supportTierCents, user.supportTierId);
    // Tiers are compared by address, not by content. This relies on supportTierForUser() returning
    // the same object for the same tier; with copies the badge would be rebuilt on each call.
    if (badge_ && (!tier || &badge_->tier() != tier)) {
        delete badge_;
        badge_ = nullptr;
    }
    if (tier && !badge_) {
        badge_ = new SupportTierBadge(*tier, climberRowMetrics::badgeSize, nameLine_);
        badge_->setObjectName(QStringLiteral("climberRowBadge"));
        // Index 1 lies between the name at 0 and the stretch at the end.
        static_cast<QHBoxLayout*>(nameLine_->layout())->insertWidget(1, badge_, 0, Qt::AlignVCenter);
    }
    showName();
    showPresence();
}

void ClimberRow::showName()
{
    // The language watcher can call this before a person is set.
    if (!user_) return;
    const QString name = user_->displayName.trimmed().isEmpty() ? catalogueOrFallback(this)->roleClimber()
                                                                : user_->displayName;
    name_->setText(name);
    setAccessibleName(name);
}

void ClimberRow::showPresence()
{
    using namespace std::chrono;
    // A timer left from an earlier person or sighting must go first, also when the new one turns
    // out to be offline and sets none.
    presenceExpiry_.cancel();
    if (!user_) return;
    const QDateTime now = clock::Clock::current().now();
    online_ = user_->currentlyOnline(now);
    dot_->setOnline(online_);
    pill_->setVisible(online_);
    chevron_->setVisible(!online_);
    // Nobody says when a person stops being seen: look again when the sighting grows too old.
    if (online_ && user_->lastSeenAt) {
        // If the window were 120 seconds and the sighting 50 seconds old, left would be 70000 and
        // the timer would fire after 70001 ms. The extra millisecond puts the next look just past
        // the limit, and the lower bound of 0 prevents a negative delay. A person without a last
        // sighting gets no timer.
        const qint64 left = now.msecsTo(user_->lastSeenAt->addSecs(climberRowMetrics::presenceWindow.count()));
        presenceExpiry_ =
            clock::Clock::current().singleShot(milliseconds(std::max<qint64>(left, 0) + 1), [this] { showPresence(); });
    }
}

void ClimberRow::paintEvent(QPaintEvent* event)
{
    AccessibleTapTarget::paintEvent(event);
    // The tint is painted by the row itself and so lies beneath its child widgets. When the row is
    // both hovered and pressed, the pressed strength applies.
    if (!isPressed() && !isHovered()) return;
    QPainter painter(this);
    painter.fillRect(rect(), withOpacity(colorsOf(this).textPrimary, isPressed() ? climberRowMetrics::pressInk : climberRowMetrics::hoverInk));
}

}  // namespace vrex
