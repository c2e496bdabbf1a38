#pragma once

#include "core/widgets/FittedScrollArea.h"

namespace vrex {

// A horizontal strip of items with no scroll bar of its own (it would eat into the items' height):
// the mouse wheel and the touchpad move it sideways while it can move that way, else the page under
// it scrolls. Frameless, transparent and never focused itself (its items take the focus). Give it
// its content with setWidget.
class SidewaysStrip : public PlainScrollArea {
public:
    explicit SidewaysStrip(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};

}  // namespace vrex
