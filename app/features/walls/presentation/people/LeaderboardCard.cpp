/*
 * Shows one leaderboard entry as a card, with a single horizontal layout holding the rank, avatar,
 * name link and a column for the count. setEntry stores the entry and hands its values to the
 * child widgets. Taps on the avatar and on the name both lead to openProfile, which reads the
 * stored entry at that moment, so a card given another entry opens the new person without being
 * wired again. Colours and fonts come from the theme, and the label under the count from the
 * current language.
 */
#include "features/walls/presentation/people/LeaderboardCard.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/social/people/PersonAvatar.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TapGuard.h"
#include "features/walls/presentation/people/RankBadge.h"
#include "platform/router/Location.h"
#include "platform/router/Router.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace vrex {

namespace {

TextStyle leaderboardNameStyle(const QWidget* widget)
{
    const std::shared_ptr<const AppTheme> theme = themeOf(widget);
    return theme->text.titleMedium.withColor(theme->colors.accent);
}

// Measuring, eliding and painting all take their font from here. If one of them used another font,
// the ellipsis would no longer fall where the drawn text runs out of room.
QFont leaderboardNameFont(const QWidget* widget)
{
    QFont font = leaderboardNameStyle(widget).font();
    font.setUnderline(true);
    return font;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// LeaderboardNameLink

LeaderboardNameLink::LeaderboardNameLink(QWidget* parent) : AccessibleTapTarget(QAccessible::Link, parent)
{
    setObjectName(QStringLiteral("leaderboardName"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setRingRadius(4);
    // A new theme can change the font as well as the colour, so the layout has to ask for the size
    // again before the repaint is right.
    watchTheme(this, [this](const AppTheme&) {
        updateGeometry();
        update();
    });
}

void LeaderboardNameLink::setText(const QString& text)
{
    if (text_ == text) return;
    text_ = text;
    // The accessible name is the whole text, even when the drawn one is cut short.
    setAccessibleName(text);
    updateGeometry();
    update();
}

QString LeaderboardNameLink::shownText() const
{
    // Worked out from the current width on each call, so nothing has to be refreshed after a
    // resize.
    return QFontMetricsF(leaderboardNameFont(this)).elidedText(text_, Qt::ElideRight, width());
}

QSize LeaderboardNameLink::sizeHint() const
{
    const QFontMetricsF metrics(leaderboardNameFont(this));
    // Rounded up, since a fractional width cut down to an int would elide a name that should just
    // fit: 80.2 becomes 81.
    return QSize(int(std::ceil(metrics.horizontalAdvance(text_))), int(std::ceil(metrics.height())));
}

QSize LeaderboardNameLink::minimumSizeHint() const
{
    // A minimum width of zero lets the layout squeeze a long name, which is then elided, instead
    // of forcing the card wider.
    return QSize(0, sizeHint().height());
}

void LeaderboardNameLink::paintEvent(QPaintEvent* event)
{
    // The base class paints first, so the text lies on top of whatever it draws.
    AccessibleTapTarget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(leaderboardNameFont(this));
    painter.setPen(leaderboardNameStyle(this).color);
    painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

// ---------------------------------------------------------------------------------------------
// LeaderboardCard

LeaderboardCard::LeaderboardCard(QWidget* parent)
    : VrexCard(new QWidget,
               VrexCardOptions{.padding = QMargins(leaderboardCardMetrics::padding, leaderboardCardMetrics::padding,
                                                   leaderboardCardMetrics::padding, leaderboardCardMetrics::padding),
                               .margin = QMargins(leaderboardCardMetrics::shadowRoom, leaderboardCardMetrics::shadowRoom,
                                                  leaderboardCardMetrics::shadowRoom, leaderboardCardMetrics::shadowRoom)},
               parent)
{
    namespace m = leaderboardCardMetrics;
    setObjectName(QStringLiteral("leaderboardCard"));
    QWidget* content = child();
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // Rank 1 is only a starting value; setEntry replaces it.
    rank_ = new RankBadge(1, content);
    row->addWidget(rank_, 0, Qt::AlignVCenter);
    row->addSpacing(m::rankGap);

    avatar_ = new PersonAvatar(PersonAvatar::Look{.radius = m::avatarRadius, .tintOpacity = m::avatarTint}, content);
    avatar_->setObjectName(QStringLiteral("leaderboardAvatar"));
    avatar_->setOnTap(TapGuard::wrap([this] { openProfile(); }));
    row->addWidget(avatar_, 0, Qt::AlignVCenter);
    row->addSpacing(m::avatarGap);

    name_ = new LeaderboardNameLink(content);
    name_->setOnTap(TapGuard::wrap([this] { openProfile(); }));
    // The name is the one item with a stretch factor, so it takes the width left over and pushes
    // the count column to the right edge.
    row->addWidget(name_, 1, Qt::AlignVCenter);
    row->addSpacing(m::countGap);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    count_ = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.headlineSmall.withWeight(leaderboardCardMetrics::countWeight).withColor(t.colors.accent);
    }, content);
    count_->setObjectName(QStringLiteral("leaderboardCount"));
    count_->setAlignment(Qt::AlignRight);
    count_->setMaxLines(1);
    column->addWidget(count_, 0, Qt::AlignRight);
    sends_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = leaderboardCardMetrics::sendsSize, .color = t.colors.textMuted};
    }, content);
    sends_->setObjectName(QStringLiteral("leaderboardSends"));
    sends_->setAlignment(Qt::AlignRight);
    sends_->setMaxLines(1);
    column->addWidget(sends_, 0, Qt::AlignRight);
    row->addLayout(column);

    // The label is created empty and gets its text here; setEntry leaves it alone because it
    // doesn't depend on the entry.
    watchL10n(this, [this](const l10n::AppLocalizations& l) { sends_->setText(l.lbSends()); });
}

void LeaderboardCard::setEntry(const WallRankEntry& entry, int rank)
{
    entry_ = entry;
    rank_->setRank(rank);
    // A missing, empty or blank photo address counts as no photo, and the avatar then gets nullopt
    // along with the person's initial.
    const bool photo = entry.photoUrl && !entry.photoUrl->trimmed().isEmpty();
    avatar_->setPerson(photo ? entry.photoUrl : std::nullopt, personInitialOf(entry.name), nullptr);
    avatar_->setAccessibleName(entry.name);
    name_->setText(entry.name);
    count_->setText(QString::number(entry.count));
}

void LeaderboardCard::openProfile()
{
    // A tap does nothing when the entry has no uid, or when no router is found for this widget.
    if (entry_.uid.isEmpty()) return;
    router::Router* router = router::Router::maybeOf(this);
    if (!router) return;
    // The uid goes in as one path segment, so no character of it leads elsewhere.
    router->push(QStringLiteral("/users/") + router::encodePathSegment(entry_.uid));
}

}  // namespace vrex
