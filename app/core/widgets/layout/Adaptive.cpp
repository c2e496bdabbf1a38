/*
 * Derives layout measures from the width of the view a widget sits in: wide or narrow, side
 * padding, and the columns of a card grid. The view is the nearest marked widget going up the
 * parent chain, else the window. ViewWidthWatcher passes width changes to a callback, while
 * CardGridLayout holds the layout items and leaves the arithmetic to CardGrid, so its height and
 * its cell positions come from the same column count.
 */
#include "core/widgets/layout/Adaptive.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace {

constexpr char contentViewProperty[] = "vrexContentView";

// Follows one widget's view: re-resolved when the widget moves or shows, read again on the view's
// resizes.
class ViewWidthWatcher : public QObject {
public:
    // Being a child of the dependent, the watcher is deleted with it. resolve() reports at once,
    // so the callback runs before watchViewWidth() returns and must be ready for that.
    ViewWidthWatcher(QWidget* dependent, std::function<void(double)> onWidth)
        : QObject(dependent), dependent_(dependent), onWidth_(std::move(onWidth))
    {
        dependent->installEventFilter(this);
        resolve();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto type = event->type();
        if (watched == dependent_ && (type == QEvent::ParentChange || type == QEvent::Show)) resolve();
        else if (watched == view_ && type == QEvent::Resize) report();
        return QObject::eventFilter(watched, event);
    }

private:
    void resolve()
    {
        QWidget* view = Adaptive::contentViewOf(dependent_);
        if (view != view_) {
            if (view_) view_->removeEventFilter(this);
            view_ = view;
            if (view_) view_->installEventFilter(this);
        }
        report();
    }
    void report()
    {
        const double width = view_ ? view_->width() : 0;
        // Resizes that change only the height stop here. reported_ lets the first report through
        // even when the width is 0, the initial value of last_.
        if (reported_ && width == last_) return;
        reported_ = true;
        last_ = width;
        onWidth_(width);
    }

    QWidget* dependent_;
    QPointer<QWidget> view_;
    std::function<void(double)> onWidth_;
    double last_ = 0;
    bool reported_ = false;
};

}  // namespace

namespace Adaptive {

void setContentView(QWidget* view, bool isView)
{
    // An invalid QVariant removes the dynamic property, so the lookup goes on to the parents
    // again.
    if (view) view->setProperty(contentViewProperty, isView ? QVariant(true) : QVariant());
}

QWidget* contentViewOf(const QWidget* widget)
{
    // Starts at the widget itself, so a marked widget is its own view. The result is null only for
    // a null widget.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->property(contentViewProperty).toBool()) return const_cast<QWidget*>(w);
    }
    return widget ? widget->window() : nullptr;
}

double viewWidth(const QWidget* widget)
{
    const QWidget* view = contentViewOf(widget);
    return view ? view->width() : 0;
}

bool isWideWidth(double width)
{
    return width >= wideWidth;
}

bool isWide(const QWidget* context)
{
    return isWideWidth(viewWidth(context));
}

void watchViewWidth(QWidget* dependent, std::function<void(double)> onWidth)
{
    new ViewWidthWatcher(dependent, std::move(onWidth));
}

}  // namespace Adaptive

double contentSidePaddingFor(double viewWidth, double maxWidth)
{
    // Centres a column of maxWidth: a view of 1000 with a maximum of 600 leaves 200 on each side.
    // In a view narrower than the maximum the half is negative and the minimum applies.
    return std::max(adaptiveMetrics::minSidePadding, (viewWidth - maxWidth) / 2);
}

double contentSidePadding(const QWidget* context, double maxWidth)
{
    return contentSidePaddingFor(Adaptive::viewWidth(context), maxWidth);
}

double sideFor(const QWidget* context, double maxWidth)
{
    return contentSidePadding(context, maxWidth);
}

double sideWide(const QWidget* context)
{
    return contentSidePadding(context, adaptiveMetrics::wideMaxWidth);
}

CardGrid cardGrid(double width, int itemHeight)
{
    CardGrid grid;
    grid.itemHeight = itemHeight;
    // The last column has no gap after it, so one gap is added before dividing. With a step of 300
    // and a gap of 20, two columns fit from 580 on: 600 / 300 = 2. At least one column is
    // returned, as cell() and height() divide by the count.
    grid.columns = width > 0 ? std::max(1, static_cast<int>(std::floor((width + CardGrid::gap) / CardGrid::columnStep))) : 1;
    return grid;
}

QRect CardGrid::cell(int index, int width) const
{
    const int row = index / columns;
    const int column = index % columns;
    // The columns share the width left after the gaps; rounding goes to the left edges, so the
    // cards tile the row without holes.
    const double step = (width - (columns - 1) * double(gap)) / columns;
    // Width 100, three columns and a gap of 10 give a step of 26.67: the cells span 0 to 27, 37 to
    // 63 and 73 to 100, so the widths differ by a pixel but the gaps stay 10.
    const int left = static_cast<int>(std::round(column * (step + gap)));
    const int right = static_cast<int>(std::round(column * (step + gap) + step));
    return QRect(left, row * (itemHeight + gap), std::max(0, right - left), itemHeight);
}

int CardGrid::height(int count) const
{
    if (count <= 0) return 0;
    // Rounds up: 7 cards in 3 columns make 3 rows, with 2 gaps between them.
    const int rows = (count + columns - 1) / columns;
    return rows * itemHeight + (rows - 1) * gap;
}

CardGridLayout::CardGridLayout(int itemHeight, QWidget* parent) : QLayout(parent), itemHeight_(itemHeight)
{
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items and must delete them itself; the widgets they place are not deleted by
// this.
CardGridLayout::~CardGridLayout()
{
    while (QLayoutItem* item = takeAt(0)) delete item;
}

int CardGridLayout::columns() const
{
    // Reflects the geometry last set; before the first one the width is not positive and the
    // answer is 1.
    return cardGrid(contentsRect().width(), itemHeight_).columns;
}

void CardGridLayout::addItem(QLayoutItem* item)
{
    items_.append(item);
}

QLayoutItem* CardGridLayout::itemAt(int index) const
{
    // value() gives null past the end, which is how Qt's loops over a layout know to stop.
    return items_.value(index);
}

QLayoutItem* CardGridLayout::takeAt(int index)
{
    if (index < 0 || index >= items_.size()) return nullptr;
    return items_.takeAt(index);
}

int CardGridLayout::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    const int inner = width - m.left() - m.right();
    return cardGrid(inner, itemHeight_).height(count()) + m.top() + m.bottom();
}

QSize CardGridLayout::sizeHint() const
{
    // One card's width per column at the narrowest that holds one column.
    const int width = CardGrid::columnStep - CardGrid::gap;
    const QMargins m = contentsMargins();
    // At this width there is exactly one column, so the hinted height is that of all cards
    // stacked.
    return QSize(width + m.left() + m.right(), heightForWidth(width + m.left() + m.right()));
}

QSize CardGridLayout::minimumSize() const
{
    const QMargins m = contentsMargins();
    // Asks for no card width and a single card's height, so a parent may shrink the grid below one
    // full column.
    return QSize(m.left() + m.right(), m.top() + m.bottom() + (count() > 0 ? itemHeight_ : 0));
}

void CardGridLayout::setGeometry(const QRect& rect)
{
    // Must come first: contentsRect() is computed from the rectangle stored here.
    QLayout::setGeometry(rect);
    const QRect area = contentsRect();
    const CardGrid grid = cardGrid(area.width(), itemHeight_);
    for (int i = 0; i < items_.size(); ++i) {
        // Cells are counted from the origin, hence the shift to the content area. An item's index
        // fixes its cell, so a hidden widget leaves its place empty.
        items_[i]->setGeometry(grid.cell(i, area.width()).translated(area.topLeft()));
    }
}

}  // namespace vrex
