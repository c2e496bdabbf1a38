#pragma once

// A filter chip of the wall's routes map: a status (one of four, chosen or not) or a tag (neutral,
// included in the accent, excluded in red and struck through). The generator tag shows its
// sparkle (crossed out when excluded) and, when chosen, its name. A tap, Enter or Space steps it.
#include "core/walls/map/WallMapRules.h"
#include "core/widgets/KeyTapDetector.h"

#include <QString>

#include <functional>

namespace vrex {

namespace wallMapChipLook {
inline constexpr int height = 30;
inline constexpr int padding = 10;
inline constexpr double radius = 8;
inline constexpr double labelSize = 12;
inline constexpr int weight = 500;
inline constexpr int selectedWeight = 700;
inline constexpr double selectedOpacity = 0.15;
inline constexpr int iconSize = 15;
inline constexpr int iconGap = 4;
}  // namespace wallMapChipLook

class WallMapChip : public KeyTapDetector {
    Q_OBJECT
public:
    // `generator`: the chip of the generator tag (its sparkle, its name only when chosen).
    WallMapChip(QString label, bool generator, std::function<void()> onTap, QWidget* parent = nullptr);

    const QString& label() const { return label_; }
    void setLabel(QString label);
    bool generator() const { return generator_; }
    // Neutral, included (chosen, accent) or excluded (chosen, red and struck through). A status chip
    // is neutral or included.
    MapTagChoice choice() const { return choice_; }
    void setChoice(MapTagChoice choice);
    bool selected() const { return choice_ != MapTagChoice::neutral; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The label shown: a generator chip shows its name only when chosen.
    QString shownLabel() const;
    void refit();

    QString label_;
    bool generator_;
    MapTagChoice choice_ = MapTagChoice::neutral;
};

}  // namespace vrex
