#pragma once

#include "core/holds/tools/HoldToolChoice.h"
#include "core/routes/HoldMarkerSize.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QBoxLayout;

namespace vrex {

class HoldDetectToolButton;
class HoldToolTile;
class IconView;
class PhotoRouteEditorController;

namespace holdToolBarMetrics {
inline constexpr double tileExtent = 32;
inline constexpr int iconSize = 19;
// The size dots, small, medium and large, across.
inline constexpr std::array<double, 3> dotDiameters{5, 9, 17};
// The panel of a framed bar.
inline constexpr double radius = 12;
inline constexpr double borderWidth = 1;
inline constexpr int framePadding = 6;
inline constexpr int gap = 6;
// A bar of natural width never shrinks below this share of it.
inline constexpr double minScale = 0.75;
}  // namespace holdToolBarMetrics

struct HoldToolBarOptions {
    // Draws its own panel (surface, border line, radius 12); otherwise each tile is filled.
    bool framed = false;
    // Spreads the tiles over the whole width; otherwise a row of natural width, shrunk when the
    // place is narrower.
    bool stretch = false;
    // The detection tile's controller; not owned.
    PhotoRouteEditorController* controller = nullptr;
    // The host's tool (the bar keeps none: the host calls setChoice after each callback).
    HoldToolChoice choice;
    std::function<void(HoldMarkerSize)> onSize;
    std::function<void()> onLasso;
    std::function<void()> onLoupe;
};

// The hold tool strip: hold detection, the lasso, three marker size dots and the loupe, each a
// 32 px tool tile (click, Enter or Space). Exactly one of the lasso, the dots and the loupe is
// active: the lasso while on, else the dot of the size, else (no size) the loupe.
class HoldToolBar : public QWidget {
    Q_OBJECT
public:
    explicit HoldToolBar(HoldToolBarOptions options, QWidget* parent = nullptr);

    void setChoice(HoldToolChoice choice);
    const HoldToolChoice& choice() const { return options_.choice; }
    bool framed() const { return options_.framed; }

    HoldDetectToolButton* detectButton() const { return detect_; }
    HoldToolTile* lassoTile() const { return lasso_; }
    HoldToolTile* dotTile(HoldMarkerSize size) const { return dots_[static_cast<size_t>(size)]; }
    HoldToolTile* loupeTile() const { return loupe_; }
    IconView* lassoIcon() const { return lassoIcon_; }
    IconView* loupeIcon() const { return loupeIcon_; }
    // The colour a size dot is drawn in now.
    QColor dotColour(HoldMarkerSize size) const;
    // The side the tiles are drawn at (32, less while the bar is shrunk).
    int tileSide() const { return tileSide_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restyle();
    void relabel();
    void fitTiles();
    int naturalWidth() const;

    HoldToolBarOptions options_;
    QBoxLayout* row_ = nullptr;
    HoldDetectToolButton* detect_ = nullptr;
    HoldToolTile* lasso_ = nullptr;
    std::array<HoldToolTile*, 3> dots_{};
    HoldToolTile* loupe_ = nullptr;
    IconView* lassoIcon_ = nullptr;
    IconView* loupeIcon_ = nullptr;
    int tileSide_ = int(holdToolBarMetrics::tileExtent);
};

}  // namespace vrex
