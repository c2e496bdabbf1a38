#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace vrex {

class HoldToolTile;
class IconView;

namespace rotateScreenTileMetrics {
inline constexpr double extent = 32;
inline constexpr double iconSize = 19;
}  // namespace rotateScreenTileMetrics

// The tile that turns the route editor between portrait and landscape: an unframed tool tile,
// 32 × scale square, with a screen-rotation icon 19 × scale in the secondary text colour; the
// label is its tooltip ("Edit sideways" without one). Click, Enter or Space runs onTap.
class RotateScreenTile : public QWidget {
    Q_OBJECT
public:
    RotateScreenTile(double scale, std::function<void()> onTap, std::optional<QString> label = std::nullopt,
                     QWidget* parent = nullptr);

    void setLabel(std::optional<QString> label);
    HoldToolTile* tile() const { return tile_; }
    IconView* icon() const { return icon_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void relabel();

    std::optional<QString> label_;
    HoldToolTile* tile_ = nullptr;
    IconView* icon_ = nullptr;
};

}  // namespace vrex
