/*
 * Builds the header card of a sector's group of routes and keeps its count, fold state and actions
 * up to date. data_ holds the callbacks: applyToggle connects them to the fold button and the
 * card, and activate chooses between them when the card is tapped. A tap only reports to the
 * owner; the header turns its arrow when setExpanded is called. The setters also store their
 * values, because the language callback writes the texts again from them.
 */
#include "features/walls/presentation/detail/list/RouteSectorHeader.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/theme/ThemeScope.h"
#include "core/walls/OutdoorColors.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/TextFit.h"
#include "platform/motion/MotionSettings.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace vrex {

namespace headerSize = routeSectorHeaderMetrics;

namespace {

// The tint's short upright bar at the header's start.
class RouteSectorTintBar final : public QWidget {
public:
    explicit RouteSectorTintBar(QColor tint) : tint_(tint) { setFixedSize(headerSize::barWidth, headerSize::barHeight); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint_);
        painter.drawRoundedRect(QRectF(rect()), headerSize::barRadius, headerSize::barRadius);
    }

private:
    QColor tint_;
};

// The route count in the tint's colour on a pale tint.
class RouteSectorCountPill final : public QWidget {
public:
    // Fixed in both directions, so the pill keeps its sizeHint and the name next to it takes the
    // remaining width.
    explicit RouteSectorCountPill(QColor tint) : tint_(tint) { setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed); }

    void setText(QString text)
    {
        text_ = std::move(text);
        setAccessibleName(text_);
        // A longer count makes the pill wider, so the layout has to measure it again.
        updateGeometry();
        update();
    }
    const QString& text() const { return text_; }

    QSize sizeHint() const override
    {
        // font() is this class's own function and hides QWidget::font(), so measuring and painting
        // use the same font.
        const QFontMetricsF metrics(font());
        return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))) + headerSize::countPadding.left() +
                    headerSize::countPadding.right(),
                static_cast<int>(std::ceil(metrics.height())) + headerSize::countPadding.top() +
                    headerSize::countPadding.bottom()};
    }

protected:
    QFont font() const
    {
        QFont f;
        f.setPixelSize(static_cast<int>(headerSize::countTextSize));
        f.setWeight(QFont::Weight(headerSize::countWeight));
        return f;
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The same tint serves twice: faded for the background and in full for the text.
        painter.setBrush(withOpacity(tint_, headerSize::countOpacity));
        painter.drawRoundedRect(QRectF(rect()), headerSize::countRadius, headerSize::countRadius);
        painter.setFont(font());
        painter.setPen(tint_);
        painter.drawText(QRectF(rect()), Qt::AlignCenter, text_);
    }

private:
    QColor tint_;
    QString text_;
};

}  // namespace

RouteSectorHeader::RouteSectorHeader(RouteSectorHeaderData data, QWidget* parent)
    : QWidget(parent), data_(std::move(data)), expanded_(data_.expanded)
{
    setObjectName(QStringLiteral("routeSectorHeader"));
    // Sets the arrow's first position without easing: 1 for open, 0 for folded.
    turn_.setValue(expanded_ ? 1 : 0);

    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new RouteSectorTintBar(data_.tint), 0, Qt::AlignVCenter);
    row->addSpacing(headerSize::barGap);
    name_ = new StyledText(data_.name, [](const AppTheme& t) {
        return t.text.titleMedium.withWeight(headerSize::nameWeight);
    });
    name_->setObjectName(QStringLiteral("sectorName"));
    allowElide(name_);  // a long sector name in its header bar ends in "…"
    name_->setMaxLines(1);
    // Ignoring the text's own width lets a long name shrink. With its stretch of 1 it takes what
    // is left over, instead of pushing the count and the fold button out.
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(name_, 1, Qt::AlignVCenter);
    row->addSpacing(headerSize::countGap);
    auto* count = new RouteSectorCountPill(data_.tint);
    // count_ is kept as a base pointer, since the pill's type is known only in this file.
    // setRouteCount and countText cast it back, so it must never point to another kind of widget.
    count_ = count;
    row->addWidget(count, 0, Qt::AlignVCenter);
    // The chevron marks a card that opens something, and is decided once, at construction.
    if (data_.onOpen) {
        chevron_ = new IconView(glyphIcon(Glyph::chevronRight), headerSize::chevronSize,
                                [](const AppTheme& t) { return t.colors.textMuted; });
        row->addWidget(chevron_, 0, Qt::AlignVCenter);
    }
    foldIcon_ = new IconView(glyphIcon(Glyph::expandMore), headerSize::foldIconSize, foldColour(false));
    // Starts with no action and no label; applyToggle brings the first and the language callback
    // the second.
    fold_ = new HitArea(foldIcon_, std::function<void()>(), QString(), headerSize::foldButtonSize);
    fold_->setObjectName(QStringLiteral("sectorFold"));
    row->addWidget(fold_, 0, Qt::AlignVCenter);

    // Copied out so that the colour function below holds the tint itself and not a pointer to this
    // header.
    const QColor tint = data_.tint;
    VrexCardOptions options;
    options.padding = headerSize::padding;
    options.radius = headerSize::radius;
    options.colorOf = [tint](const AppTheme& t) { return OutdoorColors::cardFor(t.colors.surface, t.isDark(), tint); };
    options.shadow = true;
    options.guardedTaps = true;
    card_ = new VrexCard(content, options);
    // Has to come after fold_, foldIcon_ and card_ exist, because it changes all three.
    applyToggle();
    auto* column = new QHBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(card_);

    turnListener_ = turn_.addListener([this] { foldIcon_->setAngle(foldAngle()); });
    // turn_ got its value before the listener was added, so the first angle is set by hand.
    foldIcon_->setAngle(foldAngle());

    // The name through the profanity filter of its place, known once the header is placed.
    watchL10n(this, [this, count](const l10n::AppLocalizations& l) {
        // Reads the current count and fold state, so a language change keeps what the setters have
        // stored since construction.
        count->setText(l.routesCount(data_.routeCount));
        name_->setText(censorFor(this, data_.name));
        fold_->setLabel(expanded_ ? l.outdoorSectorFold() : l.outdoorSectorUnfold());
        fold_->setToolTip(fold_->label());
    });
}

std::function<QColor(const AppTheme&)> RouteSectorHeader::foldColour(bool canFold)
{
    // Muted while the list holds every group open and the button cannot fold.
    return [canFold](const AppTheme& t) { return canFold ? t.colors.textSecondary : withOpacity(t.colors.textMuted, 0.6); };
}

// The fold button can be used only while there is an onToggle, and its icon colour shows which
// case holds.
void RouteSectorHeader::applyToggle()
{
    const bool canFold = static_cast<bool>(data_.onToggle);
    fold_->setOnTap(data_.onToggle);
    fold_->setEnabled(canFold);
    foldIcon_->setColourOf(foldColour(canFold));
    // The card can be tapped when either callback is set. With onOpen it opens and leaves folding
    // to the button; with onToggle alone the whole card folds; with neither it gets an empty
    // action. The lambda calls activate(), which looks at data_ at the time of the tap.
    card_->setOnTap(data_.onOpen || canFold ? TapGuard::wrap([this] { activate(); }) : std::function<void()>());
}

// An empty function disables the fold button, and the card as well when there is no onOpen.
void RouteSectorHeader::setOnToggle(std::function<void()> onToggle)
{
    data_.onToggle = std::move(onToggle);
    applyToggle();
}

void RouteSectorHeader::setRouteCount(int count)
{
    if (count == data_.routeCount) return;
    // Stored as well as shown, since the language callback builds the count text from data_.
    data_.routeCount = count;
    static_cast<RouteSectorCountPill*>(count_)->setText(l10nOf(this)->routesCount(count));
}

void RouteSectorHeader::setExpanded(bool expanded)
{
    if (expanded == expanded_) return;
    expanded_ = expanded;
    // A header that is hidden, or shown under reduced motion, jumps to the new angle; otherwise
    // the listener turns the icon as turn_ runs.
    if (!isVisible() || motion::reducedMotion()) {
        turn_.setValue(expanded ? 1 : 0);
    } else {
        expanded ? turn_.forward() : turn_.reverse();
    }
    const auto l = l10nOf(this);
    // The label names what the next tap does, so an expanded header offers to fold.
    fold_->setLabel(expanded_ ? l->outdoorSectorFold() : l->outdoorSectorUnfold());
    fold_->setToolTip(fold_->label());
}

void RouteSectorHeader::activate()
{
    // Opening takes precedence, so with both callbacks set a tap on the card never folds the
    // group.
    if (data_.onOpen) {
        data_.onOpen();
    } else if (data_.onToggle) {
        data_.onToggle();
    }
}

QString RouteSectorHeader::countText() const
{
    return static_cast<RouteSectorCountPill*>(count_)->text();
}

double RouteSectorHeader::foldAngle() const
{
    // 0 leaves the expand-more arrow as drawn, 0.5 is a quarter turn, and 1 is half a turn, so it
    // points up.
    return turn_.value() * M_PI;
}

}  // namespace vrex
