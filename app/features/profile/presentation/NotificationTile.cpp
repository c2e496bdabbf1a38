/*
 * Builds one row of the notification list and keeps it current. The constructor only lays out
 * empty texts and icons in a grid and registers watchers; refresh() fills them from item_, the
 * language and the grade scale, and runs again when the item or either of the other two changes.
 * refresh() also decides whether the row can be tapped, and paintEvent() reads that back to choose
 * the hover and press ink. The divider is kept apart from the item: it changes only the top margin
 * and the painting.
 */
#include "features/profile/presentation/NotificationTile.h"

#include "app/l10n/AppLocalizations.h"
#include "core/grade/GradeScaleProvider.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TapGuard.h"
#include "features/profile/domain/NotificationText.h"
#include "features/profile/presentation/NotificationLook.h"
#include "platform/router/Router.h"

#include <QGridLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

namespace {

// The tinted square behind the type's icon.
class NotificationIconBox : public QWidget {
public:
    // A fixed square that paints its own background and holds the icon in a layout the tile gives
    // it.
    explicit NotificationIconBox(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(notificationTileMetrics::boxSize, notificationTileMetrics::boxSize);
        // The box covers part of the tile, so mouse events have to pass through it for a press
        // there to count as one on the row.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // paintEvent() looks the accent up at each paint, so a new theme needs a repaint and
        // nothing else.
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = notificationTileMetrics;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(colorsOf(this).accent, m::boxTint));
        painter.drawRoundedRect(QRectF(rect()), m::boxRadius, m::boxRadius);
    }
};

}  // namespace

// The texts start empty and the constructor never calls refresh() itself: the first content comes
// through the language and grade scale watchers set up at the end, when all the child widgets
// exist.
NotificationTile::NotificationTile(AppNotificationItem item, QWidget* parent)
    : AccessibleTapTarget(QAccessible::Button, parent), item_(std::move(item))
{
    namespace m = notificationTileMetrics;
    setObjectName(QStringLiteral("notificationTile"));
    // Not fixed: a fixed height would cap the wrapped text's height at one line's.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setRingRadius(0);
    // A grid, so the title's wrapped height is what the row is laid out with.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(m::horizontalPadding, m::verticalPadding, m::horizontalPadding, m::verticalPadding);
    // The gaps differ (16 after the box, 8 before the chevron), so they are empty columns 1 and 3
    // with a minimum width instead of one common spacing.
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(m::subtitleGap);
    box_ = new NotificationIconBox(this);
    auto* boxLayout = new QVBoxLayout(box_);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    icon_ = new IconView(glyphIcon(Glyph::notificationsActive), m::iconSize, [](const AppTheme& t) { return t.colors.accent; },
                         box_);
    boxLayout->addWidget(icon_, 0, Qt::AlignCenter);
    // Spans the title and the time row, so the box is centred on the whole text block; the chevron
    // in column 4 does the same.
    grid->addWidget(box_, 0, 0, 2, 1, Qt::AlignVCenter);
    grid->setColumnMinimumWidth(1, m::boxGap);
    title_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = notificationTileMetrics::titleSize,
                         .weight = notificationTileMetrics::titleWeight,
                         .lineHeight = notificationTileMetrics::titleLineHeight,
                         .color = t.colors.textPrimary};
    }, this);
    title_->setObjectName(QStringLiteral("notificationTitle"));
    grid->addWidget(title_, 0, 2);
    subtitle_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = notificationTileMetrics::subtitleSize, .color = t.colors.textMuted};
    }, this);
    subtitle_->setObjectName(QStringLiteral("notificationTime"));
    subtitle_->setMaxLines(1);
    grid->addWidget(subtitle_, 1, 2);
    // The text column takes all spare width, which pushes the chevron to the right edge.
    grid->setColumnStretch(2, 1);
    grid->setColumnMinimumWidth(3, m::chevronGap);
    chevron_ = new IconView(glyphIcon(Glyph::chevronRight), m::chevronSize, [](const AppTheme& t) { return t.colors.textMuted; },
                            this);
    grid->addWidget(chevron_, 0, 4, 2, 1, Qt::AlignVCenter);

    watchTheme(this, [this](const AppTheme&) { update(); });
    watchL10n(this, [this](const l10n::AppLocalizations&) { refresh(); });
    gradeScaleScope.watch(this, [this](const GradeScale&) { refresh(); });
}

// An equal item returns early, so a list that is delivered again unchanged costs no new texts and
// no new tap handler.
void NotificationTile::setItem(AppNotificationItem item)
{
    if (item == item_) return;
    item_ = std::move(item);
    refresh();
}

void NotificationTile::setDividerAbove(bool divider)
{
    if (dividerAbove_ == divider) return;
    dividerAbove_ = divider;
    namespace m = notificationTileMetrics;
    // The line is painted inside the tile at its top edge, so its pixel is added to the padding:
    // 12 without a divider, 13 with one. The content keeps its distance from the line.
    const int top = m::verticalPadding + (divider ? m::dividerWidth : 0);
    layout()->setContentsMargins(m::horizontalPadding, top, m::horizontalPadding, m::verticalPadding);
    update();
}

void NotificationTile::refresh()
{
    const auto l = l10nOf(this);
    const GradeScale scale = gradeScaleScope.of(this);
    // The filter runs after the choice between the two texts, so neither of them can get round it.
    const QString text = censorFor(this, localizedNotificationText(*l, item_, scale).value_or(item_.message));
    title_->setText(text);
    setAccessibleName(text);
    icon_->setIcon(glyphIcon(notificationGlyph(item_.type)));
    subtitle_->setText(item_.createdAt ? shortDateTime(this, *item_.createdAt) : QString());
    subtitle_->setVisible(item_.createdAt.has_value());
    const std::optional<QString> link = item_.link();
    chevron_->setVisible(link.has_value());
    // The handler owns a copy of the path, so it does not depend on item_. Without a link an empty
    // function is set, which clears the handler of an earlier item and makes hasOnTap() false.
    setOnTap(link ? TapGuard::wrap([this, path = *link] {
        if (router::Router* router = router::Router::maybeOf(this)) router->push(path);
    })
                  : std::function<void()>());
}

void NotificationTile::paintEvent(QPaintEvent* event)
{
    AccessibleTapTarget::paintEvent(event);
    namespace m = notificationTileMetrics;
    QPainter painter(this);
    const AppColors colours = colorsOf(this);
    // A pressed row is usually hovered too; pressed is asked first, so it gets 0.08 and not 0.04.
    // Rows without a link show no ink.
    if (hasOnTap() && (isPressed() || isHovered()))
        painter.fillRect(rect(), withOpacity(colours.textPrimary, isPressed() ? m::pressedInk : m::hoverInk));
    // Inset by 16 on both sides: a tile 400 wide gets a line of 368. The max keeps the width from
    // going negative on a tile narrower than 32.
    if (dividerAbove_)
        painter.fillRect(QRect(m::dividerIndent, 0, std::max(0, width() - 2 * m::dividerIndent), m::dividerWidth), colours.border);
}

}  // namespace vrex
