#pragma once

#include <QWidget>

namespace vrex {

inline constexpr int homeReadableMaxWidth = 960;

// The child at most 960 px wide, at the start of the line (banners and cards that would read
// badly across a wide window).
class HomeReadableWidth : public QWidget {
    Q_OBJECT
public:
    explicit HomeReadableWidth(QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return child_; }

private:
    QWidget* child_;
};

// The child within side margins that the home page sets from the window's width.
class HomeSidePadded : public QWidget {
    Q_OBJECT
public:
    explicit HomeSidePadded(QWidget* child, QWidget* parent = nullptr);

    void setSidePadding(double side);
    QWidget* child() const { return child_; }

private:
    QWidget* child_;
};

}  // namespace vrex
