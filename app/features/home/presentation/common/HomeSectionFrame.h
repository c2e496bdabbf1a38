#pragma once

#include <functional>

class QLayout;
class QWidget;

namespace vrex {

class HomeGrid;
class HomeMoreButton;

// Pads the layout of `box` by the home lists' side padding, following the view's width, so that
// what it holds lines up with the grid's cards.
void padToHomeSides(QWidget* box, QLayout* layout);

// The frame of a home list section: a body filling the section, and in its column, `spacing`
// apart, what stands above the list (what `top` makes in the body, if anything), the grid of the
// cards and the "show all" button under it (hidden until there is more). The section itself stays
// shown and an empty body takes no room: a hidden widget would not find its session when its page
// is attached later.
struct HomeSectionFrame {
    QWidget* body;
    HomeGrid* grid;
    HomeMoreButton* more;
};
HomeSectionFrame buildHomeSectionFrame(QWidget* section, int spacing, const std::function<QWidget*(QWidget* body)>& top,
                                       std::function<void()> onMore);

}  // namespace vrex
