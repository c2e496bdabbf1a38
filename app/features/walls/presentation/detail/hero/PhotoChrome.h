#pragma once

#include <QWidget>

namespace vrex {

// The dark chip behind a control drawn over a wall photo: 40 × 40, black at 38 % with corners of
// 12, the child centred. It takes no taps of its own; the child (or the button around it) does.
class PhotoChrome : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 40;
    static constexpr double radius = 12;
    static constexpr double veil = 0.38;

    explicit PhotoChrome(QWidget* child = nullptr, QWidget* parent = nullptr);

    // Another child, centred in place of the one before (which is deleted).
    void setChild(QWidget* child);
    QWidget* child() const { return child_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeChild();

    QWidget* child_ = nullptr;
};

}  // namespace vrex
