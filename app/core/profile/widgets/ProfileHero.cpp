/*
 * Draws a profile's header card and keeps its parts in step with the user, role and counts it is
 * given. The constructor builds the fixed widgets once; after that a setter stores its value and
 * calls just the steps that depend on it: rebuildRing for the avatar and badge ring, rebuildChips
 * for the row of chips, relabel for the texts, counts and visibility. rebuildRing has to run
 * before rebuildChips, which reads the badge ids it stored, and before relabel, which names the
 * avatar it may have replaced. fitChips places the chips whenever their holder is resized.
 */
#include "core/profile/widgets/ProfileHero.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/support/SupportTiers.h"
#include "core/theme/LookColours.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Blur.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/badges/BadgeRingWidget.h"
#include "core/widgets/badges/SupportTierBadge.h"
#include "core/widgets/controls/WrapRow.h"
#include "core/widgets/layout/AvatarView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace vrex {

namespace {

// A pill in the colour at 12 % holding a badge or an icon and the label; brand blue reads as the
// mode's accent for the icon and label.
class HeroChip : public QWidget {
public:
    // The badge and the icon are independent: a null badge or an empty icon adds nothing to the
    // row, and with both the badge comes first. badgeSize matters only with a badge, so the role
    // chips pass 0.
    HeroChip(std::optional<Glyph> icon, const SupportTier* badge, double badgeSize, QString label, QColor colour,
             QWidget* parent)
        : QWidget(parent), colour_(colour)
    {
        namespace m = heroChipMetrics;
        setObjectName(QStringLiteral("heroChip"));
        setAttribute(Qt::WA_TranslucentBackground);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(m::padding);
        row->setSpacing(m::gap);
        // Captures the colour by value, so the function stays valid after the constructor has
        // returned and can be asked again with another theme.
        const auto foreground = [colour](const AppTheme& t) { return colour == brand::blue ? t.colors.accent : colour; };
        if (badge) row->addWidget(new SupportTierBadge(*badge, badgeSize, this), 0, Qt::AlignVCenter);
        if (icon) row->addWidget(new IconView(glyphIcon(*icon), m::iconSize, foreground, this), 0, Qt::AlignVCenter);
        label_ = new StyledText(std::move(label), [foreground](const AppTheme& t) {
            return t.text.labelMedium.withSize(m::labelSize).withWeight(m::labelWeight).withColor(foreground(t));
        }, this);
        label_->setMaxLines(1);
        row->addWidget(label_, 0, Qt::AlignVCenter);
        // Fixed in both directions keeps the chip at the size its row asks for, so spare room does
        // not stretch the pill.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QString label() const { return label_->text(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(colour_, heroChipMetrics::fillOpacity));
        const QRectF pill(rect());
        // Half the height as the radius makes both ends half circles: a chip 26 high gets a radius
        // of 13.
        painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    }

private:
    QColor colour_;
    StyledText* label_;
};

}  // namespace

// ---- ProfileHeroStat

ProfileHeroStat::ProfileHeroStat(std::function<void()> onTap, QWidget* parent) : KeyTapDetector(parent)
{
    namespace m = heroStatMetrics;
    setAttribute(Qt::WA_TranslucentBackground);
    setRingRadius(m::radius);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(m::padding);
    column->setSpacing(0);
    count_ = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.titleLarge.withSize(m::countSize).withWeight(m::countWeight).withColor(t.colors.textPrimary);
    }, this);
    count_->setAlignment(Qt::AlignHCenter);
    count_->setMaxLines(1);
    label_ = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.bodySmall.withSize(m::labelSize).withColor(t.colors.textSecondary);
    }, this);
    label_->setAlignment(Qt::AlignHCenter);
    label_->setMaxLines(1);
    column->addWidget(count_);
    column->addWidget(label_);
    // Without an action the cell gets neither the hand cursor nor a tap handler, and paintEvent
    // checks hasOnTap so that it shows no hover or press tint either.
    if (onTap) {
        setCursor(Qt::PointingHandCursor);
        setOnTap(std::move(onTap));
    }
}

void ProfileHeroStat::setCount(std::optional<int> count, const QString& label)
{
    count_->setText(profileCountText(count));
    label_->setText(label);
    // The spoken name reuses the text just set, so it matches what the cell shows; the count has
    // to be set before this line. A count shown as 12 over "Followers" gives "Followers 12".
    setAccessibleName(label + QLatin1Char(' ') + count_->text());
}

QString ProfileHeroStat::countText() const { return count_->text(); }

QString ProfileHeroStat::label() const { return label_->text(); }

void ProfileHeroStat::paintEvent(QPaintEvent*)
{
    // The cell stays transparent unless it has an action and is hovered or pressed. A press wins
    // over hover and doubles the tint from 0.04 to 0.08.
    if (!hasOnTap() || !(isPressed() || isHovered())) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(colorsOf(this).accent, isPressed() ? 0.08 : 0.04));
    painter.drawRoundedRect(QRectF(rect()), heroStatMetrics::radius, heroStatMetrics::radius);
}

// ---- ProfileHero

ProfileHero::ProfileHero(AppUser user, UserRole role, std::optional<int> sends, std::optional<int> followers,
                         std::optional<int> following, std::function<void()> onFollowers, std::function<void()> onSends,
                         std::function<void()> onFollowing, std::optional<QString> subtitle, QWidget* bottom,
                         QWidget* parent)
    : QWidget(parent), user_(std::move(user)), role_(role), subtitle_(std::move(subtitle)), sends_(sends),
      followers_(followers), following_(following)
{
    namespace m = profileHeroMetrics;
    setObjectName(QStringLiteral("profileHero"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    // The sum is 20 on three sides and 20 + 12 = 32 at the bottom, because paintEvent ends the
    // card 12 above the widget's lower edge and the content must stay inside it.
    layout->setContentsMargins(m::padding + m::shadowRoom);
    layout->setSpacing(0);

    top_ = new QHBoxLayout;
    top_->setContentsMargins(0, 0, 0, 0);
    top_->setSpacing(m::columnGap);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    name_ = new StyledText(QString(), [](const AppTheme& t) {
        TextStyle style = t.text.headlineSmall.withSize(m::nameSize).withWeight(m::nameWeight).withColor(t.colors.textPrimary);
        style.letterSpacing = m::nameSpacing;
        return style;
    }, this);
    name_->setObjectName(QStringLiteral("heroName"));
    name_->setMaxLines(2);
    column->addWidget(name_);
    column->addSpacing(m::lineGap);
    subtitleText_ = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.bodySmall.withSize(m::subtitleSize).withColor(t.colors.textSecondary);
    }, this);
    subtitleText_->setObjectName(QStringLiteral("heroSubtitle"));
    subtitleText_->setMaxLines(1);
    column->addWidget(subtitleText_);
    // No layout inside: the chips' lines are placed at the holder's width and give its height.
    chipsHolder_ = new QWidget(this);
    // The ignored width keeps the chips from widening the card: the column decides the holder's
    // width, and fitChips sets its height.
    chipsHolder_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The holder is a plain QWidget, so its resizes are caught here; without the filter the chips
    // would keep the lines of the old width.
    chipsHolder_->installEventFilter(this);
    column->addWidget(chipsHolder_);
    top_->addLayout(column, 1);
    layout->addLayout(top_);

    bio_ = new StyledText(QString(), [](const AppTheme& t) {
        TextStyle style = t.text.bodyMedium.withSize(m::bioSize).withColor(withOpacity(t.colors.textPrimary, m::bioOpacity));
        style.lineHeight = m::bioLineHeight;
        return style;
    }, this);
    bio_->setObjectName(QStringLiteral("heroBio"));
    layout->addSpacing(m::bioGap);
    layout->addWidget(bio_);

    layout->addSpacing(m::statsGap);
    auto* stats = new QHBoxLayout;
    stats->setContentsMargins(0, 0, 0, 0);
    stats->setSpacing(0);
    // The cells are made in screen order (sends, followers, following), which differs from the
    // order of the constructor's callbacks (followers, sends, following).
    sendsStat_ = new ProfileHeroStat(std::move(onSends), this);
    sendsStat_->setObjectName(QStringLiteral("heroSends"));
    followersStat_ = new ProfileHeroStat(std::move(onFollowers), this);
    followersStat_->setObjectName(QStringLiteral("heroFollowers"));
    followingStat_ = new ProfileHeroStat(std::move(onFollowing), this);
    followingStat_->setObjectName(QStringLiteral("heroFollowing"));
    for (ProfileHeroStat* stat : {sendsStat_, followersStat_, followingStat_}) {
        // Equal widths whatever the labels.
        stat->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        stats->addWidget(stat, 1);
    }
    layout->addLayout(stats);
    // The bottom view is optional. Given one, the card becomes its Qt parent and so deletes it;
    // with null the gap is left out as well.
    if (bottom) {
        layout->addSpacing(m::bottomGap);
        bottom->setParent(this);
        layout->addWidget(bottom);
    }

    // The avatar must exist before a watcher below can call relabel, which uses avatar_ without a
    // null check.
    rebuildRing();
    rebuildChips();
    // The chips get their translated labels when they are made, so a new language needs them built
    // again; relabel replaces the other texts.
    watchL10n(this, [this](const l10n::AppLocalizations&) {
        rebuildChips();
        relabel();
    });
    // The bio passes through censorFor in relabel, so running it again applies a changed filter
    // setting.
    profanityScope.watch(this, [this](const bool&) { relabel(); });
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void ProfileHero::setUser(const AppUser& user)
{
    // An equal user stops here and spares the rebuild. The comparison has to cover each field the
    // card shows, or a change in that field would not appear.
    if (user == user_) return;
    user_ = user;
    rebuildRing();
    rebuildChips();
    relabel();
}

void ProfileHero::setRole(UserRole role)
{
    // Nothing but the chips depends on the role, so the texts are left alone.
    if (role == role_) return;
    role_ = role;
    rebuildChips();
}

void ProfileHero::setSubtitle(std::optional<QString> subtitle)
{
    subtitle_ = std::move(subtitle);
    relabel();
}

void ProfileHero::setSends(std::optional<int> sends)
{
    // A count of 0 is still a value and keeps the cell visible; relabel hides it only when there
    // is no value.
    sends_ = sends;
    relabel();
}

void ProfileHero::setFollowers(std::optional<int> followers)
{
    followers_ = followers;
    relabel();
}

void ProfileHero::setFollowing(std::optional<int> following)
{
    following_ = following;
    relabel();
}

QString ProfileHero::nameText() const { return name_->text(); }

QString ProfileHero::subtitleText() const { return subtitleText_->text(); }

// isVisibleTo asks whether the bio itself was hidden, not whether the card is on screen, so the
// text can be read before the card is shown.
QString ProfileHero::bioText() const { return bio_->isVisibleTo(this) ? bio_->text() : QString(); }

QStringList ProfileHero::chipLabels() const
{
    QStringList labels;
    if (!chipRow_) return labels;
    // HeroChip has no Q_OBJECT macro, so the chips are found by object name and cast statically.
    // No other kind of widget inside the row may use that name.
    for (const QWidget* chip : chipRow_->findChildren<QWidget*>(QStringLiteral("heroChip"))) {
        labels << static_cast<const HeroChip*>(chip)->label();
    }
    return labels;
}

void ProfileHero::rebuildRing()
{
    namespace m = profileHeroMetrics;
    const QStringList ids = profileHeroBadgeIds(user_);
    // With the same badges the widgets stay and only the photo and the initial are refreshed.
    // Without the test of ring_, a first user with no badges would match the still empty badgeIds_
    // and never get an avatar.
    if (ring_ && ids == badgeIds_) {
        avatar_->setPhoto(user_.photoUrl.value_or(QString()));
        avatar_->setInitial(profileHeroInitial(user_.displayName));
        return;
    }
    badgeIds_ = ids;
    // Deleting null does nothing on the first call. Later the ring is destroyed and avatar_
    // replaced, so pointers taken from badgeRing() or avatar() must not be kept across setUser.
    delete ring_;
    avatar_ = new AvatarView(AvatarLook{.radius = m::avatarSize / 2.0,
                                        .tintOpacity = m::initialTint,
                                        .initialSize = m::initialSize,
                                        .initialWeight = 800,
                                        .ringWidth = m::ringWidth,
                                        .initialUnderPhoto = true,
                                        .photoDecodeWidth = m::photoDecodeWidth},
                             QAccessible::Graphic);
    avatar_->setObjectName(QStringLiteral("heroAvatar"));
    avatar_->setPhoto(user_.photoUrl.value_or(QString()));
    avatar_->setInitial(profileHeroInitial(user_.displayName));
    ring_ = new BadgeRingWidget(badgeIds_, avatar_, m::avatarSize, m::badgeSize, this);
    // Index 0 puts the ring before the text column, which is already in the row on the first call
    // and stays there when the ring is replaced.
    top_->insertWidget(0, ring_, 0, Qt::AlignTop);
}

void ProfileHero::rebuildChips()
{
    namespace m = profileHeroMetrics;
    namespace c = heroChipMetrics;
    const SupportTier* tier = supportTierForUser(user_.supportTierCents, user_.supportTierId);
    // The supporter case below dereferences tier, so it relies on this list holding a supporter
    // only when tier is not null.
    chips_ = profileHeroChips(role_, badgeIds_, tier);
    delete chipRow_;
    // Cleared before the holder is touched, because a resize of the holder leads into fitChips,
    // which must find null and not the deleted row.
    chipRow_ = nullptr;
    // A hidden holder takes no room in the column, so the gap above the chips, which is part of
    // the holder's height, goes away with them.
    chipsHolder_->setVisible(!chips_.empty());
    if (chips_.empty()) return;
    const auto l = l10nOf(this);
    const AppColors colours = colorsOf(this);
    std::vector<QWidget*> items;
    for (ProfileHeroChip chip : chips_) {
        switch (chip) {
        case ProfileHeroChip::admin:
            items.push_back(new HeroChip(Glyph::shield, nullptr, 0, l->roleAdmin(), colours.warning, nullptr));
            break;
        case ProfileHeroChip::organizer:
            items.push_back(new HeroChip(Glyph::emojiEvents, nullptr, 0, l->roleOrganizer(), colours.accent, nullptr));
            break;
        case ProfileHeroChip::vrexBadge:
            items.push_back(new HeroChip(std::nullopt, &productSupportBadge(), c::badgeSize, l->profileVrex(),
                                         profileHeroChipColours.vrex, nullptr));
            break;
        case ProfileHeroChip::heartBadge:
            items.push_back(new HeroChip(std::nullopt, &heartSupportBadge(), c::badgeSize, l->badgeHeartLabel(),
                                         profileHeroChipColours.heart, nullptr));
            break;
        case ProfileHeroChip::supporter:
            items.push_back(new HeroChip(std::nullopt, tier, c::tierBadgeSize, l->supporterLabel(), tier->colour, nullptr));
            break;
        }
    }
    chipRow_ = new WrapRow(std::move(items), m::chipSpacing, m::chipSpacing, chipsHolder_);
    // A child added to a visible parent stays hidden until shown, which matters when chips are
    // rebuilt later. The holder's width may not change then, so no resize can be counted on and
    // fitChips is called directly.
    chipRow_->show();
    fitChips();
}

void ProfileHero::fitChips()
{
    if (!chipRow_) return;
    // A holder squeezed to no width still asks for the height at a width of 1.
    const int width = std::max(1, chipsHolder_->width());
    const int lines = chipRow_->heightForWidth(width);
    chipRow_->setGeometry(0, profileHeroMetrics::chipsGap, width, lines);
    const int height = profileHeroMetrics::chipsGap + lines;
    // A new height resizes the holder and comes back here through eventFilter; the second pass
    // finds the height already right and ends the loop. The minimum is compared too, since a
    // holder may have the right height by chance without being fixed at it.
    if (chipsHolder_->height() != height || chipsHolder_->minimumHeight() != height) chipsHolder_->setFixedHeight(height);
}

bool ProfileHero::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed; the base class's result is returned so that the holder still
    // handles its own resize.
    if (watched == chipsHolder_ && event->type() == QEvent::Resize) fitChips();
    return QWidget::eventFilter(watched, event);
}

void ProfileHero::relabel()
{
    const auto l = l10nOf(this);
    name_->setText(user_.displayName);
    subtitleText_->setText(profileHeroSubtitle(subtitle_, l->profileJoined(), user_.createdAt, localeOf(this)));
    subtitleText_->setVisible(!subtitleText_->text().isEmpty());
    const QString bio = user_.bio.value_or(QString()).trimmed();
    bio_->setText(bio.isEmpty() ? QString() : censorFor(this, bio));
    // Visibility follows the trimmed bio and not the censored text, so a bio of blanks alone is
    // hidden.
    bio_->setVisible(!bio.isEmpty());
    sendsStat_->setVisible(sends_.has_value());
    sendsStat_->setCount(sends_, l->profileSends());
    followersStat_->setCount(followers_, l->followers());
    followingStat_->setCount(following_, l->following());
    avatar_->setAccessibleName(user_.displayName);
}

void ProfileHero::paintEvent(QPaintEvent*)
{
    namespace m = profileHeroMetrics;
    const auto theme = themeOf(this);
    const AppColors colours = colorsOf(this);
    const bool dark = theme->isDark();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the border's 1-wide pen on whole pixels. A widget of 360 by 300
    // gives a card from (0.5, 0.5) to (359.5, 287.5), with the shadow's 12 left free below.
    const QRectF card = QRectF(rect()).marginsRemoved(QMarginsF(m::shadowRoom)).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(card, m::radius, m::radius);
    // The blur is costly: drawn once per size.
    if (shadowSize_ != size()) {
        shadowSize_ = size();
        const qreal ratio = devicePixelRatioF();
        // The image has device pixels (360 by 300 at a ratio of 2 makes 720 by 600), and its ratio
        // is set before painting so that the shape can be drawn in the widget's own coordinates.
        shadowCache_ = QImage((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        shadowCache_.setDevicePixelRatio(ratio);
        shadowCache_.fill(Qt::transparent);
        QPainter shadows(&shadowCache_);
        shadows.setRenderHint(QPainter::Antialiasing);
        // The shadows are asked for without a theme, so a theme change repaints the card over the
        // same cached image.
        for (const Shadow& shadow : AppTheme::cardShadow()) paintShadow(shadows, shape, shadow);
    }
    painter.drawImage(QPointF(0, 0), shadowCache_);
    QLinearGradient gradient(card.topLeft(), card.bottomRight());
    gradient.setColorAt(0, profileHeroGradientStart.of(dark));
    gradient.setColorAt(1, dark ? colours.surface : brand::white);
    painter.setPen(QPen(withOpacity(brand::blue, dark ? m::darkBorderOpacity : m::lightBorderOpacity), 1));
    painter.setBrush(gradient);
    painter.drawPath(shape);
}

}  // namespace vrex
