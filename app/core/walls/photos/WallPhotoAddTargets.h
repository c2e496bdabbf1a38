#pragma once

// The two places of the wall photos editor that add photos by a click, Enter or Space: the large
// panel shown while there are no photos, and the tile at the end of the strip.
#include "core/widgets/KeyTapDetector.h"

#include <QStringList>

namespace vrex {

namespace wallPhotoAddMetrics {
inline constexpr int panelHeight = 180;
inline constexpr int panelIconSize = 36;
inline constexpr double panelTextSize = 15;
inline constexpr int tileWidth = 112;
inline constexpr int tileHeight = 156;
inline constexpr int tileIconSize = 28;
inline constexpr double tileTextSize = 13;
inline constexpr int tilePaddingH = 10;
inline constexpr int tileMaxLines = 2;
inline constexpr int textWeight = 700;
inline constexpr int iconGap = 10;
inline constexpr double radius = 14;
inline constexpr double fillOpacity = 0.07;
inline constexpr double hoverFillOpacity = 0.12;
inline constexpr double pressedFillOpacity = 0.18;
inline constexpr double borderOpacity = 0.45;
inline constexpr double borderWidth = 1.5;
inline constexpr double dashLength = 4;
}  // namespace wallPhotoAddMetrics

class WallPhotoAddTarget : public KeyTapDetector {
    Q_OBJECT
public:
    enum class Kind { panel, tile };

    WallPhotoAddTarget(Kind kind, std::function<void()> onAdd, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    const QString& label() const { return label_; }
    // The label's lines as drawn at the current width (the tile: at most two).
    QStringList labelLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind kind_;
    QString label_;
};

// The words of `text` in lines no wider than `width` by the metrics, at most `maxLines`, the last
// one ending in "…" when the text does not fit.
QStringList wallPhotoWrappedLines(const QString& text, const QFontMetricsF& metrics, double width, int maxLines);

}  // namespace vrex
