/*
 * Builds the widget tree the home sections share, and pads other boxes to the same sides.
 * padToHomeSides and HomeGrid both get their side from watchHomeLayout and round it the same way,
 * which keeps them in line at any width.
 */
#include "features/home/presentation/common/HomeSectionFrame.h"

#include "features/home/presentation/common/HomeGrid.h"
#include "features/home/presentation/common/HomeMoreButton.h"

#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>

namespace vrex {

// The callback holds a bare pointer to the layout, so the layout must live as long as box; one
// installed on box does.
void padToHomeSides(QWidget* box, QLayout* layout)
{
    watchHomeLayout(box, [layout](int, double side) {
        const int pad = static_cast<int>(std::lround(side));
        layout->setContentsMargins(pad, 0, pad, 0);
    });
}

HomeSectionFrame buildHomeSectionFrame(QWidget* section, int spacing, const std::function<QWidget*(QWidget* body)>& top,
                                       std::function<void()> onMore)
{
    auto* outer = new QVBoxLayout(section);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget(section);
    body->setAttribute(Qt::WA_TranslucentBackground);
    outer->addWidget(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    // top may be empty or return null; either way the grid then comes first in the column.
    if (QWidget* above = top ? top(body) : nullptr) column->addWidget(above);
    auto* grid = new HomeGrid({}, body);
    column->addWidget(grid);
    auto* more = new HomeMoreButton(std::move(onMore), body);
    column->addWidget(more);
    more->hide();
    // The widgets belong to section through their parents, so the pointers handed back are not for
    // the caller to delete.
    return {body, grid, more};
}

}  // namespace vrex
