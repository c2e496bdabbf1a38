#pragma once

#include "core/theme/AppColors.h"

#include <QImage>
#include <QMargins>
#include <QPointer>
#include <QWidget>

namespace vrex {

namespace brandLogoMetrics {
// The tile's side: this share of the window's shorter side, clamped.
inline constexpr double windowShare = 0.42;
inline constexpr int minSide = 120;
inline constexpr int maxSide = 190;
// Shares of the side.
inline constexpr double padding = 0.14;
inline constexpr double radius = 0.28;
inline constexpr QColor accent = brand::blue;
inline constexpr double borderOpacity = 0.10;
inline constexpr double borderWidth = 1;
// Room around the tile where its two shadows fall (they fade out within it).
inline const QMargins shadowRoom(28, 16, 28, 40);
}  // namespace brandLogoMetrics

// The tile's side for a window of this size.
int brandLogoSide(const QSize& window);

// The product logo on the sign-in screen: a white rounded tile (padding 14 %, corner radius 28 % of
// its side) with a thin accent border and two soft shadows (the accent at 18 %, 14 down, blur 36;
// black at 6 %, 2 down, blur 8), the logo image fitted inside. Its side follows the window it is
// in (brandLogoSide); the widget is the tile plus the room its shadows fall in. Announced as an
// image named "Vrex".
class BrandLogo : public QWidget {
    Q_OBJECT
public:
    explicit BrandLogo(QWidget* parent = nullptr);

    int side() const { return side_; }
    // Where the tile lies in the widget.
    QRect tileRect() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void followWindow();
    void updateSide();

    int side_ = brandLogoMetrics::minSide;
    QPointer<QWidget> window_;
    QImage shadowCache_;
    int shadowSide_ = 0;
};

}  // namespace vrex
