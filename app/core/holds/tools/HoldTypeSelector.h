#pragma once

#include "core/routes/HoldType.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace vrex {

class HoldChoiceChip;

namespace holdTypeSelectorMetrics {
inline constexpr int chipHeight = 32;
inline constexpr double radius = 16;
inline constexpr int dot = 8;
inline constexpr double dotRing = 1.5;
inline constexpr double dotFill = 0.55;
inline constexpr double selectedTint = 0.15;
inline constexpr int labelSize = 12;
inline constexpr int padding = 12;
inline constexpr int dotGap = 6;
inline constexpr int gap = 8;
inline constexpr int stripHeight = 40;
}  // namespace holdTypeSelectorMetrics

struct HoldTypeSelectorOptions {
    // Chips wrap onto further lines 8 px apart.
    bool wrap = false;
    // One row of natural width, chips on the surface colour (when not wrapping); otherwise a
    // scrolling strip 40 px high.
    bool compact = false;
    HoldType selected = HoldType::movement;
    std::function<void(HoldType)> onChanged;
};

// The chooser of a hold's type: one chip per type (start, movement, top, feet, zone, forbidden)
// with its colour dot and label. It keeps no choice of its own: the host stores what onChanged
// reports and calls setSelected.
class HoldTypeSelector : public QWidget {
    Q_OBJECT
public:
    explicit HoldTypeSelector(HoldTypeSelectorOptions options, QWidget* parent = nullptr);

    void setSelected(HoldType type);
    HoldType selected() const { return options_.selected; }
    HoldChoiceChip* chip(HoldType type) const { return chips_[static_cast<size_t>(holdTypeIndex(type))]; }
    // The labels in the language of the chooser's place (read again whenever it is placed or shown).
    void relabel();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    HoldTypeSelectorOptions options_;
    std::vector<HoldChoiceChip*> chips_;
    std::vector<QString> labels_;
    QWidget* wrapRow_ = nullptr;
};

}  // namespace vrex
