/*
 * Flows child widgets into lines, using one routine for both measuring and placing, so the height
 * reported for a width is the height the items take at that width. Size queries run it without
 * moving anything; a resize, a layout request or a change of centring runs it again and sets the
 * geometries. Hidden items take neither width nor spacing.
 */
#include "core/widgets/controls/WrapRow.h"

#include <QEvent>
#include <QLayoutItem>

#include <algorithm>

namespace vrex {

WrapRow::WrapRow(std::vector<QWidget*> items, int spacing, int runSpacing, QWidget* parent)
    : QWidget(parent), items_(std::move(items)), spacing_(spacing), runSpacing_(runSpacing)
{
    setAttribute(Qt::WA_TranslucentBackground);
    for (QWidget* item : items_) {
        // Reparenting hides a widget; show the items unless their owner hid them on purpose.
        const bool hiddenOnPurpose = item->testAttribute(Qt::WA_WState_ExplicitShowHide) && item->isHidden();
        item->setParent(this);
        if (!hiddenOnPurpose) item->show();
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrapRow::setCentred(bool centred)
{
    if (centred_ == centred) return;
    centred_ = centred;
    arrange(width(), true);
}

// Collects items until the next one would overrun the width, then flushes the line. With width
// 100, spacing 10 and items 40, 40 and 30 wide, the first two take 90; the third would make 130,
// so it starts a second line.
int WrapRow::arrange(int width, bool place) const
{
    struct Placed {
        QWidget* item;
        QSize size;
    };
    std::vector<Placed> line;
    int lineWidth = 0;
    int lineHeight = 0;
    int y = 0;
    // Leaves lineHeight alone: the loop still needs it to step y past the finished line.
    const auto placeLine = [&] {
        if (place) {
            // A 90 wide line in a width of 100 starts at 5; one wider than the row starts at 0,
            // not left of it.
            int x = centred_ ? std::max(0, (width - lineWidth) / 2) : 0;
            for (const Placed& placed : line) {
                placed.item->setGeometry(x, y, std::min(placed.size.width(), std::max(width, 1)), placed.size.height());
                x += placed.size.width() + spacing_;
            }
        }
        line.clear();
        lineWidth = 0;
    };
    for (QWidget* item : items_) {
        if (item->isHidden()) continue;
        // As a layout sizes it: its hint within its minimum and maximum size, and at least as high
        // as its width needs (a wrapping text grows into more lines).
        const QWidgetItem laid(item);
        QSize size = laid.sizeHint();
        if (laid.hasHeightForWidth())
            size.setHeight(std::max(size.height(), laid.heightForWidth(std::min(size.width(), std::max(width, 1)))));
        // An empty line accepts an item of whatever width, so an oversized one never leaves a
        // blank line before it.
        if (!line.empty() && lineWidth + spacing_ + size.width() > width) {
            placeLine();
            y += lineHeight + runSpacing_;
            lineHeight = 0;
        }
        lineWidth += (line.empty() ? 0 : spacing_) + size.width();
        line.push_back({item, size});
        lineHeight = std::max(lineHeight, size.height());
    }
    // The loop flushes a line only when another follows, so the last one is still waiting here.
    placeLine();
    return y + lineHeight;
}

int WrapRow::heightForWidth(int width) const
{
    return arrange(width, false);
}

QSize WrapRow::sizeHint() const
{
    int width = 0;
    for (QWidget* item : items_) {
        if (!item->isHidden()) width += QWidgetItem(item).sizeHint().width() + (width > 0 ? spacing_ : 0);
    }
    return {width, arrange(width, false)};
}

QSize WrapRow::minimumSizeHint() const
{
    // The widest single minimum is enough, since each item can wrap onto its own line.
    int width = 0;
    for (QWidget* item : items_) width = std::max(width, QWidgetItem(item).minimumSize().width());
    return {width, 0};
}

void WrapRow::resizeEvent(QResizeEvent*)
{
    arrange(width(), true);
}

bool WrapRow::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest) {
        // The parent layout has to ask for the new height; the items are arranged at once because
        // an unchanged size brings no resize event.
        updateGeometry();
        arrange(width(), true);
    }
    return QWidget::event(event);
}

}  // namespace vrex
