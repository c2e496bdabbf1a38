#pragma once

#include <QScrollArea>

namespace vrex {

// A horizontal strip of items with no scroll bar of its own (it would eat into the items' height):
// the mouse wheel and the touchpad move it sideways while it can move that way, else the page under
// it scrolls. Frameless, transparent and never focused itself (its items take the focus). Give it
// its content with setWidget.
class SidewaysStrip : public QScrollArea {
public:
    explicit SidewaysStrip(QWidget* parent = nullptr);

    // QScrollArea's, with the content left transparent (the base fills it with the window colour).
    void setWidget(QWidget* content);

protected:
    void wheelEvent(QWheelEvent* event) override;
};

}  // namespace vrex
