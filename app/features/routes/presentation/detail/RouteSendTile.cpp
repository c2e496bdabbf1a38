/*
 * Shows one climber's send of a route as a tappable row: avatar, name, flash chip, date, attempts
 * and difficulty opinion. The constructor builds the child widgets once, and refresh() fills them
 * from record_, hiding those that do not apply. It runs for a changed record and for a language
 * change, since dates and labels depend on both. refresh() also decides whether the row can be
 * tapped, and a tap goes through openProfile() to the router. The hover and press ink and the
 * divider are painted by the tile itself, while RouteSendChip is the tinted label used for the
 * flash and the opinion.
 */
#include "features/routes/presentation/detail/RouteSendTile.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/controls/WrapRow.h"
#include "core/widgets/layout/AvatarView.h"
#include "features/routes/domain/detail/DifficultyOpinion.h"
#include "features/routes/domain/detail/RouteSendRecords.h"
#include "platform/router/Location.h"
#include "platform/router/Router.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace vrex {

namespace {

// Returns a function of the theme and not a finished style, so the colour can be worked out anew
// for another theme.
StyledText::StyleOf sendTileDetailStyle()
{
    return [](const AppTheme& t) {
        return TextStyle{.size = routeSendTileMetrics::itemTextSize, .color = t.colors.textSecondary};
    };
}

// An icon before a short text, one item of the row's details.
QWidget* sendTileDetail(Glyph glyph, StyledText* text, QWidget* parent)
{
    namespace m = routeSendTileMetrics;
    auto* item = new QWidget(parent);
    item->setAttribute(Qt::WA_TranslucentBackground);
    // The same height that RouteSendChip::sizeHint() uses as its minimum, which keeps icon details
    // and chips level in one wrapped line.
    item->setFixedHeight(m::detailHeight);
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m::itemIconGap);
    row->addWidget(new IconView(glyphIcon(glyph), m::itemIconSize, [](const AppTheme& t) { return t.colors.textMuted; }, item),
                   0, Qt::AlignVCenter);
    // Adopts `text`, which the tile creates without a parent; from here on the item owns and
    // deletes it.
    text->setParent(item);
    text->setMaxLines(1);
    row->addWidget(text, 0, Qt::AlignVCenter);
    return item;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// RouteSendChip

RouteSendChip::RouteSendChip(int weight, ColourOf text, QColor tint, QWidget* parent) : QWidget(parent), tint_(tint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(routeSendTileMetrics::chipPadding);
    // `weight` and `text` are captured by value because the style function stays with the label
    // after the constructor returns. The text colour follows the theme, while tint_ stays as
    // given.
    label_ = new StyledText(QString(), [weight, text](const AppTheme& t) {
        return TextStyle{.size = routeSendTileMetrics::chipTextSize, .weight = weight, .color = text(t)};
    }, this);
    label_->setMaxLines(1);
    box->addWidget(label_, 0, Qt::AlignVCenter);
    // Fixed both ways, so layouts give the chip exactly its sizeHint(); that is why setText() must
    // call updateGeometry() when the label's width changes.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void RouteSendChip::setText(const QString& text)
{
    label_->setText(text);
    updateGeometry();
}

const QString& RouteSendChip::text() const
{
    return label_->text();
}

QColor RouteSendChip::textColour() const
{
    return label_->style().color;
}

QSize RouteSendChip::sizeHint() const
{
    // The label's size grown by the padding, with the height raised to detailHeight when the text
    // alone would be lower.
    const QSize size = label_->sizeHint().grownBy(routeSendTileMetrics::chipPadding);
    return {size.width(), std::max(size.height(), routeSendTileMetrics::detailHeight)};
}

QSize RouteSendChip::minimumSizeHint() const
{
    // Equal to the preferred size, so a narrow row takes its space from the name before it
    // squeezes the chip.
    return sizeHint();
}

void RouteSendChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Only the background is drawn here; the label is a child and paints itself on top afterwards.
    painter.setBrush(tint_);
    painter.drawRoundedRect(QRectF(rect()), routeSendTileMetrics::chipRadius, routeSendTileMetrics::chipRadius);
}

// ---------------------------------------------------------------------------------------------
// RouteSendTile

RouteSendTile::RouteSendTile(RouteStat record, QWidget* parent)
    : AccessibleTapTarget(QAccessible::Button, parent), record_(std::move(record))
{
    namespace m = routeSendTileMetrics;
    setObjectName(QStringLiteral("routeSendTile"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setRingRadius(0);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(m::horizontalPadding, m::verticalPadding, m::horizontalPadding, m::verticalPadding);
    row->setSpacing(0);
    avatar_ = new AvatarView(AvatarLook{.radius = m::avatarRadius}, QAccessible::Graphic, this);
    // Lets clicks on the avatar fall through to the tile, which handles the tap for the whole row.
    avatar_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(avatar_, 0, Qt::AlignVCenter);
    row->addSpacing(m::avatarGap);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(m::subtitleGap);
    auto* nameLine = new QHBoxLayout;
    nameLine->setContentsMargins(0, 0, 0, 0);
    nameLine->setSpacing(m::chipGap);
    name_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = routeSendTileMetrics::nameSize,
                         .weight = routeSendTileMetrics::nameWeight,
                         .color = t.colors.textPrimary};
    }, this);
    name_->setObjectName(QStringLiteral("routeSendName"));
    name_->setMaxLines(1);
    // Preferred lets a long name shrink when the line gets narrow, leaving room for the flash
    // chip.
    name_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    nameLine->addWidget(name_, 0, Qt::AlignVCenter);
    flash_ = new RouteSendChip(m::flashWeight, [](const AppTheme& t) { return t.colors.warning; },
                               withOpacity(m::flashTint, m::flashTintOpacity), this);
    flash_->setObjectName(QStringLiteral("routeSendFlash"));
    nameLine->addWidget(flash_, 0, Qt::AlignVCenter);
    // Takes up the spare width, so the flash chip stays next to the name and is not pushed to the
    // far end.
    nameLine->addStretch(1);
    column->addLayout(nameLine);

    date_ = new StyledText(QString(), sendTileDetailStyle());
    date_->setObjectName(QStringLiteral("routeSendDate"));
    QWidget* dateItem = sendTileDetail(Glyph::event, date_, this);
    attempts_ = new StyledText(QString(), sendTileDetailStyle());
    attempts_->setObjectName(QStringLiteral("routeSendAttempts"));
    // Kept as a field, unlike the date's item, because refresh() hides the icon and the text
    // together when there is no attempts text.
    attemptsItem_ = sendTileDetail(Glyph::repeat, attempts_, this);
    opinion_ = new RouteSendChip(m::opinionWeight, [](const AppTheme& t) { return t.colors.accent; },
                                 withOpacity(m::opinionTint, m::opinionTintOpacity), this);
    opinion_->setObjectName(QStringLiteral("routeSendOpinion"));
    details_ = new WrapRow({dateItem, attemptsItem_, opinion_}, m::itemGap, m::runGap, this);
    column->addWidget(details_);
    row->addLayout(column, 1);
    row->addSpacing(m::chevronGap);
    chevron_ = new IconView(glyphIcon(Glyph::chevronRight), m::chevronSize,
                            [](const AppTheme& t) { return t.colors.textMuted; }, this);
    row->addWidget(chevron_, 0, Qt::AlignVCenter);

    // The ink and divider colours are read in paintEvent(), so a new theme needs no more than a
    // repaint here.
    watchTheme(this, [this](const AppTheme&) { update(); });
    // Comes last because refresh() writes to the widgets made above without null checks.
    watchL10n(this, [this](const l10n::AppLocalizations&) { refresh(); });
}

void RouteSendTile::setRecord(RouteStat record)
{
    // An equal record skips the relayout and the new tap handler, so a list can pass its records
    // again at little cost.
    if (record == record_) return;
    record_ = std::move(record);
    refresh();
}

void RouteSendTile::setDividerAbove(bool divider)
{
    if (dividerAbove_ == divider) return;
    dividerAbove_ = divider;
    namespace m = routeSendTileMetrics;
    // The divider is painted inside the tile at its top edge, so the top margin grows by its width
    // and the space between line and content stays the same.
    const int top = m::verticalPadding + (divider ? m::dividerWidth : 0);
    layout()->setContentsMargins(m::horizontalPadding, top, m::horizontalPadding, m::verticalPadding);
    update();
}

void RouteSendTile::refresh()
{
    const auto l = l10nOf(this);
    // The localized word for a climber stands in when the record yields no name; the accessible
    // name and the avatar's initial then come from it too.
    const QString name = sendClimberName(record_).value_or(l->roleClimber());
    name_->setText(name);
    setAccessibleName(name);
    const QString photo = record_.userPhotoUrl.value_or(QString()).trimmed();
    avatar_->setPhoto(photo);
    avatar_->setInitial(name.left(1).toUpper());
    // A flash is a send without attempts; a count that is no real one claims none (as the
    // statistics leave it out of the flash rate).
    flash_->setText(l->commentBadgeFlash());
    // Both conditions are needed: 0 attempts with triesUnknown set shows no flash, and neither
    // does a known count of 1.
    flash_->setVisible(record_.attempts == 0 && !record_.triesUnknown);
    // A record without a send date still keeps its date item, with the text for unknown.
    date_->setText(record_.sentAt ? shortDate(this, *record_.sentAt) : l->routeStatsUnknown());
    const std::optional<QString> attempts = sendAttemptsText(record_);
    attempts_->setText(attempts.value_or(QString()));
    attemptsItem_->setVisible(attempts.has_value());
    // An empty label means there is no opinion to show, and the chip is hidden so that no blank
    // tinted box remains.
    const QString opinion = sendDifficultyLabel(*l, record_.difficultyOpinion);
    opinion_->setText(opinion);
    opinion_->setVisible(!opinion.isEmpty());
    // The details' items changed: lay them out again.
    QEvent relayout(QEvent::LayoutRequest);
    // Sent directly and not posted, so the wrapped row handles it before refresh() goes on.
    QCoreApplication::sendEvent(details_, &relayout);

    const bool hasClimber = !record_.uid.trimmed().isEmpty();
    // A blank uid leads to no profile, so an empty function replaces any earlier handler;
    // hasOnTap() in paintEvent() then also keeps the hover and press ink away.
    setOnTap(hasClimber ? TapGuard::wrap([this] { openProfile(); }) : std::function<void()>());
}

void RouteSendTile::openProfile()
{
    // The tile may stand where no router is found; the tap then does nothing.
    router::Router* router = router::Router::maybeOf(this);
    if (!router || record_.uid.trimmed().isEmpty()) return;
    // The id goes in as one path segment, so no character of it can lead elsewhere.
    router->push(QStringLiteral("/users/") + router::encodePathSegment(record_.uid));
}

void RouteSendTile::paintEvent(QPaintEvent* event)
{
    AccessibleTapTarget::paintEvent(event);
    QPainter painter(this);
    const AppColors colours = colorsOf(this);
    // Pressed wins over hovered, as both are usually true during a click. The ink is the theme's
    // text colour at low strength, so it shows on light and dark surfaces.
    if (hasOnTap() && (isPressed() || isHovered()))
        painter.fillRect(rect(), withOpacity(colours.textPrimary, isPressed() ? routeSendTileMetrics::pressedInk
                                                                           : routeSendTileMetrics::hoverInk));
    if (!dividerAbove_) return;
    namespace m = routeSendTileMetrics;
    // Runs from the indent to the right edge; the max keeps the width at 0 when the tile is
    // narrower than the indent.
    painter.fillRect(QRect(m::dividerIndent, 0, std::max(0, width() - m::dividerIndent), m::dividerWidth), colours.border);
}

}  // namespace vrex
