/*
 * Draws the tab bar and its items, and reports taps without changing the selection itself. A tap
 * goes through the shared callback to the owner, which answers with setIndex() and
 * setDestinations(); these pass the new state to the items. Each item animates its own highlight
 * and repaints from that progress.
 */
#include "features/home/presentation/shell/ShellBottomBar.h"

#include "core/platform/mac/frame/NavDestinationAccessible.h"
#include "core/theme/AppColors.h"
#include "core/theme/TextStyle.h"
#include "core/theme/ThemeScope.h"
#include "platform/motion/Curves.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

namespace vrex {

namespace {

// Both measuring and painting take their font from here, so that the elided width fits the weight
// really drawn.
TextStyle shellBarLabel(bool selected, QColor colour)
{
    TextStyle style;
    style.size = shellBarMetrics::labelSize;
    style.weight = selected ? shellBarMetrics::labelWeightSelected : shellBarMetrics::labelWeight;
    style.color = colour;
    return style;
}

// Qt asks installed factories by class name; the null result for other names leaves those objects
// to other factories. The key has to match the item's namespace-qualified meta-object name.
QAccessibleInterface* shellNavItemAccessible(const QString& key, QObject* object)
{
    if (key == QLatin1String("vrex::ShellNavItem")) {
        if (auto* item = qobject_cast<ShellNavItem*>(object)) return new NavDestinationAccessible<ShellNavItem>(item);
    }
    return nullptr;
}

}  // namespace

ShellNavItem::ShellNavItem(std::function<void()> onTap, QWidget* parent) : AccessibleTapTarget(QAccessible::Button, parent)
{
    // The function-local static runs the installation once, with the first item made, however many
    // items follow.
    static const bool shellNavItemFactoryInstalled = [] {
        QAccessible::installFactory(&shellNavItemAccessible);
        return true;
    }();
    Q_UNUSED(shellNavItemFactoryInstalled);
    setOnTap(std::move(onTap));
    setRingRadius(shellBarMetrics::itemRadius);
    highlightListener_ = highlight_.addListener([this] { update(); });
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void ShellNavItem::setDestination(const AppNavDestination& destination)
{
    // The shell sends the destinations again on its rebuilds, so equal ones stop here without a
    // repaint or a new accessible name.
    if (destination == destination_) return;
    destination_ = destination;
    setAccessibleName(destination_.semanticLabel());
    update();
}

void ShellNavItem::setSelected(bool selected)
{
    // setIndex() calls this for each item on each update; without this check an unchanged item
    // would start its animation again.
    if (selected == selected_) return;
    selected_ = selected;
    if (selected) highlight_.forward();
    else highlight_.reverse();
    update();
}

// Elides with the font of the current selection state, since the selected weight can need more
// room. The colour does not affect the width and is left empty. The lower limit of zero covers an
// item narrower than its two margins.
QString ShellNavItem::shownLabel() const
{
    const QFontMetricsF metrics(shellBarLabel(selected_, {}).font());
    return metrics.elidedText(destination_.label, Qt::ElideRight, std::max(0.0, width() - 2.0 * shellBarMetrics::itemMargin));
}

void ShellNavItem::paintEvent(QPaintEvent*)
{
    const AppColors colours = colorsOf(this);
    // One eased progress drives both the fill and the colour: at 0.5 the fill has half its full
    // opacity and the colour lies midway between muted and accent. The label's weight follows
    // selected_ instead and switches at once.
    const double t = motion::curves::easeInOut(highlight_.value());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(shellBarMetrics::itemMargin, shellBarMetrics::itemMargin,
                                               -shellBarMetrics::itemMargin, -shellBarMetrics::itemMargin);
    if (t > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(colours.accent, shellBarMetrics::selectedFill * t));
        painter.drawRoundedRect(box, shellBarMetrics::itemRadius, shellBarMetrics::itemRadius);
    }
    const QColor colour = lerpColor(colours.textMuted, colours.accent, t);
    const TextStyle label = shellBarLabel(selected_, colour);
    const QFontMetricsF metrics(label.font());
    const double contentHeight = shellBarMetrics::iconBox + shellBarMetrics::labelGap + metrics.height();
    // Icon box, gap and label are centred as one block, so the label's font height also moves the
    // icon.
    const double top = box.top() + (box.height() - contentHeight) / 2;
    const QRectF square(box.center().x() - shellBarMetrics::iconBox / 2, top, shellBarMetrics::iconBox, shellBarMetrics::iconBox);
    // The walls' picture is drawn smaller than the glyphs, as its drawing fills its box.
    const double size = destination_.icon == NavIcon::walls ? shellBarMetrics::iconSize * 0.832 : shellBarMetrics::iconSize;
    // Centred in the fixed square, so a smaller picture shifts neither its own centre nor the
    // label beneath.
    const QRectF icon(square.center().x() - size / 2, square.center().y() - size / 2, size, size);
    paintAppNavIcon(painter, icon, destination_.icon, colour, destination_.badgeCount);
    painter.setFont(label.font());
    painter.setPen(colour);
    painter.drawText(QRectF(box.left(), square.bottom() + shellBarMetrics::labelGap, box.width(), metrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop, shownLabel());
}

ShellBottomBar::ShellBottomBar(std::function<void(int index)> onTap, QWidget* parent) : FrostedBackdrop(parent)
{
    setObjectName(QStringLiteral("shellBottomBar"));
    // The shell places the bar at its bottom edge from this height.
    setFixedHeight(shellBarMetrics::barHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(shellBarMetrics::itemMargin, 0, shellBarMetrics::itemMargin, 0);
    row->setSpacing(0);
    // The items share one callback through the pointer, which lives as long as any item's tap
    // handler holds it.
    const auto tap = std::make_shared<std::function<void(int)>>(std::move(onTap));
    // The position in the row is the index reported on a tap and compared in setIndex(), so the
    // order here has to match the shell's tabs.
    for (int i = 0; i < static_cast<int>(NavIcon::profile) + 1; ++i) {
        auto* item = new ShellNavItem([tap, i] { (*tap)(i); }, this);
        item->setObjectName(QStringLiteral("shellTab-%1").arg(i));
        row->addWidget(item, 1);
        items_.push_back(item);
    }
    items_.front()->setSelected(true);
}

void ShellBottomBar::setDestinations(const std::vector<AppNavDestination>& destinations)
{
    // Stops at the shorter of the two lists: surplus destinations are ignored, and items without
    // one keep what they had.
    for (std::size_t i = 0; i < items_.size() && i < destinations.size(); ++i) items_[i]->setDestination(destinations[i]);
}

void ShellBottomBar::setIndex(int index)
{
    index_ = index;
    // An index outside the row leaves no item selected.
    for (std::size_t i = 0; i < items_.size(); ++i) items_[i]->setSelected(static_cast<int>(i) == index);
}

ShellNavItem* ShellBottomBar::item(int index) const
{
    if (index < 0 || index >= itemCount()) return nullptr;
    return items_[static_cast<std::size_t>(index)];
}

void ShellBottomBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The order matters: the tint goes over the backdrop, and the line over both.
    paintBackdrop(painter);
    painter.fillRect(rect(), color(this));
    // A hairline along the top edge, where the bar meets the page.
    painter.setPen(colorsOf(this).border);
    painter.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
}

}  // namespace vrex
