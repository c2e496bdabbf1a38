#pragma once

#include <QScrollArea>

namespace vrex {

// A scroll area that shows only its content: no frame, no horizontal scroll bar, the content as wide
// as the area, and transparent, so the page under it shows through. Give it its content with
// setWidget.
class PlainScrollArea : public QScrollArea {
public:
    explicit PlainScrollArea(QWidget* parent = nullptr);
};

// A scroll area as high as its content at its width, that scrolls when its place is lower: no
// frame, no horizontal scroll bar, the content as wide as the area, and transparent, so the surface
// under it shows through. Give it its content with setWidget.
class FittedScrollArea : public PlainScrollArea {
public:
    explicit FittedScrollArea(QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The content's own size.
    QSize sizeHint() const override;
    // It may shrink to nothing; the rest scrolls.
    QSize minimumSizeHint() const override { return {0, 0}; }
};

}  // namespace vrex
