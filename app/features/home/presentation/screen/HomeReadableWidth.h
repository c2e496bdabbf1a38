#pragma once

#include <QWidget>

namespace vrex {

inline constexpr int homeReadableMaxWidth = 960;

// The child at most 960 px wide, at the start of the line (banners and cards that would read
// badly across a wide window).
class HomeReadableWidth : public QWidget {
    Q_OBJECT
public:
    explicit HomeReadableWidth(QWidget* parent = nullptr);

    // Place the holder first: a child hidden until its data comes finds its session through the
    // holder's parents when it moves in.
    void setChild(QWidget* child);
    QWidget* child() const { return child_; }

private:
    QWidget* child_ = nullptr;
};

// The child within side margins that the home page sets from the window's width.
class HomeSidePadded : public QWidget {
    Q_OBJECT
public:
    explicit HomeSidePadded(QWidget* parent = nullptr);

    void setChild(QWidget* child);
    void setSidePadding(double side);
    QWidget* child() const { return child_; }

private:
    QWidget* child_ = nullptr;
};

}  // namespace vrex
