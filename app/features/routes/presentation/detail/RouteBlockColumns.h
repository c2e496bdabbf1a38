#pragma once

#include <QWidget>

class QBoxLayout;
class QVBoxLayout;

namespace vrex {

// The route page's blocks below its bar, in one column or two. In a window narrower than 1100 they
// stack, each padded at the sides to centre content of at most 900 in the page's width (its scroll
// bar left out; contentSidePaddingFor) with 12 above it. From 1100 on, a centred row (8 below the bar) of two columns (routeDetailColumns of the
// page's width): the left one holds the photos, the right one the rest, without side padding, 24
// apart; each column is the view its blocks measure (Adaptive::setContentView), so a block that
// follows its width lays out for its column. 100 px stay free below the last block.
class RouteBlockColumns : public QWidget {
    Q_OBJECT
public:
    explicit RouteBlockColumns(QWidget* parent = nullptr);

    // The photos' column, and the column of everything after them, in order.
    void addLeft(QWidget* block);
    void addRight(QWidget* block);

    // The width of the window (or content view) the page is in.
    void setWindowWidth(double width);
    bool twoColumns() const { return twoColumns_; }
    QWidget* leftColumn() const { return left_; }
    QWidget* rightColumn() const { return right_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();

    double windowWidth_ = 0;
    bool twoColumns_ = false;
    QBoxLayout* outer_;
    QWidget* left_;
    QWidget* right_;
    QVBoxLayout* leftColumn_;
    QVBoxLayout* rightColumn_;
};

}  // namespace vrex
