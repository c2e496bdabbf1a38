/*
 * Gives scroll bars a shared proxy style that replaces only their layout and painting.
 * subControlRect() works out the handle and the page areas beside it, and drawComplexControl()
 * paints the handle from that same result, so what is seen and what can be grabbed agree. The
 * style is created on first use, and a bar counts as the kit's when its style is that one object.
 */
#include "core/widgets/KitScrollBars.h"

#include "core/theme/ThemeScope.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include <algorithm>

namespace vrex {

namespace {

// The desktop style's own key, under the program's proxy over it, so the bars keep its width.
QString desktopStyleKey()
{
    const QStyle* style = QApplication::style();
    if (const auto* proxy = qobject_cast<const QProxyStyle*>(style)) style = proxy->baseStyle();
    return style ? style->name() : QString();
}

// The desktop style for everything but the scroll bar itself, which it lays out and paints as the
// kit's: the handle over the bar's whole length, nothing else.
class KitScrollBarStyle final : public QProxyStyle {
public:
    // QProxyStyle takes ownership of its base, so a new instance is created instead of wrapping
    // the one the application is using.
    KitScrollBarStyle() : QProxyStyle(QStyleFactory::create(desktopStyleKey())) {}

    // The handle takes the share of the bar that the page has of the whole content. With a length
    // of 200, values 0 to 300 and a page of 100 it is 100 * 200 / 400 = 50 long; at value 150 it
    // starts at 75, leaving 75 on each side for paging. With no range it fills the bar.
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override
    {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control != CC_ScrollBar || !bar) return QProxyStyle::subControlRect(control, option, sub, widget);
        const QRect whole = bar->rect;
        const bool horizontal = bar->orientation == Qt::Horizontal;
        const int length = horizontal ? whole.width() : whole.height();
        // 64 bits keep the subtraction and the product below from overflowing on extreme ranges.
        const qint64 range = qint64(bar->maximum) - bar->minimum;
        int handle = length;
        if (range > 0) {
            const qint64 page = std::max(bar->pageStep, 0);
            handle = int(page * length / (range + page));
            // Long content would shrink the handle too far: a computed 10 becomes 32. On a bar
            // only 20 long the lower bound drops to 20, since clamp needs its bounds in order.
            handle = std::clamp(handle, std::min(kitScrollBarMetrics::minimumHandle, length), length);
        }
        const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition, length - handle,
                                                  bar->upsideDown);
        const auto along = [&](int from, int size) {
            return horizontal ? QRect(whole.left() + from, whole.top(), size, whole.height())
                              : QRect(whole.left(), whole.top() + from, whole.width(), size);
        };
        switch (sub) {
        case SC_ScrollBarGroove: return whole;
        case SC_ScrollBarSlider: return along(start, handle);
        case SC_ScrollBarSubPage: return along(0, start);
        case SC_ScrollBarAddPage: return along(start + handle, length - start - handle);
        default: return {};  // no arrows, no first or last buttons
        }
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control != CC_ScrollBar || !bar) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        namespace m = kitScrollBarMetrics;
        // Nothing to scroll: no handle.
        if (bar->maximum <= bar->minimum) return;
        const QRect handle =
            subControlRect(control, option, SC_ScrollBarSlider, widget).adjusted(m::inset, m::inset, -m::inset, -m::inset);
        // The insets take 6 px in each direction, so a bar no thicker than that has no handle left
        // to paint.
        if (handle.isEmpty()) return;
        // The handle must be the active part, so the pointer over a page area does not strengthen
        // it.
        const bool active = (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & (State_MouseOver | State_Sunken));
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(withOpacity(colorsOf(widget).textSecondary, active ? m::activeOpacity : m::handleOpacity));
        // Half the shorter side gives fully round ends in either orientation.
        const double radius = std::min(handle.width(), handle.height()) / 2.0;
        painter->drawRoundedRect(QRectF(handle), radius, radius);
        painter->restore();
    }
};

// One style for every kit bar, gone with the application.
QPointer<KitScrollBarStyle>& kitStyleSlot()
{
    static QPointer<KitScrollBarStyle> style;
    return style;
}

KitScrollBarStyle* kitStyle()
{
    QPointer<KitScrollBarStyle>& style = kitStyleSlot();
    if (!style) {
        style = new KitScrollBarStyle;
        // QWidget::setStyle() does not take ownership, so the application becomes the owner. The
        // QPointer turns null when the style is destroyed with it.
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

}  // namespace

void useKitScrollBar(QScrollBar* bar)
{
    if (bar && !drawsAsKitScrollBar(bar)) bar->setStyle(kitStyle());
}

void useKitScrollBars(QAbstractScrollArea* area)
{
    if (!area) return;
    useKitScrollBar(area->verticalScrollBar());
    useKitScrollBar(area->horizontalScrollBar());
}

bool drawsAsKitScrollBar(const QScrollBar* bar)
{
    // Reads the slot directly, so that merely asking does not create the style.
    const QPointer<KitScrollBarStyle>& style = kitStyleSlot();
    return bar && style && bar->style() == style.data();
}

}  // namespace vrex
