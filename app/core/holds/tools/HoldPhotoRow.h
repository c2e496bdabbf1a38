#pragma once

#include <QWidget>

#include <functional>
#include <vector>

class QHBoxLayout;

namespace vrex {

class HoldChoiceChip;
class HoldChipStrip;

namespace holdPhotoRowMetrics {
inline constexpr int chipHeight = 32;
inline constexpr int chipWidth = 40;
inline constexpr double radius = 12;
inline constexpr int labelSize = 13;
inline constexpr int gap = 8;
inline constexpr int stripHeight = 40;
}  // namespace holdPhotoRowMetrics

struct HoldPhotoRowOptions {
    // Space above the chips.
    double topPadding = 0;
    int count = 0;
    // The index of the photo being edited.
    int current = 0;
    // Reports the index of a chosen photo number; the host switches the edited photo.
    std::function<void(int)> onSelect;
};

// The row of photo numbers "1" to count above the photo editor, the current one in blue. With one
// photo or none it shows nothing and takes no space. The host passes new values with setCount /
// setCurrent whenever its editor controller changes (rebuilding the chips only when the count does).
class HoldPhotoRow : public QWidget {
    Q_OBJECT
public:
    explicit HoldPhotoRow(HoldPhotoRowOptions options, QWidget* parent = nullptr);

    void setCount(int count);
    void setCurrent(int current);
    void setTopPadding(double topPadding);
    int count() const { return options_.count; }
    int current() const { return options_.current; }
    const std::vector<HoldChoiceChip*>& chips() const { return chips_; }

private:
    void rebuild();

    HoldPhotoRowOptions options_;
    std::vector<HoldChoiceChip*> chips_;
    HoldChipStrip* strip_ = nullptr;
    QHBoxLayout* layout_ = nullptr;
};

}  // namespace vrex
