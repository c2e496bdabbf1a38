#pragma once

#include <QWidget>

namespace vrex {

// The latest sends of everybody: a grid of send tiles, and a show-all button without the long window.
// PLACEHOLDER: shows nothing until its owner builds it in this change.
class HomeLatestSends : public QWidget {
    Q_OBJECT
public:
    // title: shown above the tiles when there are sends (may be null; the section owns it).
    HomeLatestSends(int limit, bool longWindow, QWidget* title, QWidget* parent = nullptr);
};

}  // namespace vrex
