#pragma once

#include <QScrollArea>

namespace vrex {

// Which scroll bars a plain scroll area shows (the content is as wide as the area unless told).
struct PlainScrollBars {
    Qt::ScrollBarPolicy vertical = Qt::ScrollBarAsNeeded;
    Qt::ScrollBarPolicy horizontal = Qt::ScrollBarAlwaysOff;
};

// A scroll area that shows only its content: no frame, no horizontal scroll bar, the content as wide
// as the area, and transparent, so the page under it shows through. Give it its content with
// setWidget: the one way the pages, sheets and strips of the app scroll.
class PlainScrollArea : public QScrollArea {
public:
    explicit PlainScrollArea(QWidget* parent = nullptr);
    explicit PlainScrollArea(PlainScrollBars bars, QWidget* parent = nullptr);

    // QScrollArea's, with the content left transparent (the base turns its fill on).
    void setWidget(QWidget* content);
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
