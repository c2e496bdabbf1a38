#pragma once

#include "features/generator/domain/WallSection.h"

#include <QWidget>

#include <functional>

namespace vrex {

class HitArea;
class OptionSlider;
class StyledText;
class TemplateStepper;

namespace templateSectionRowMetrics {
inline constexpr int bottomGap = 10;
inline constexpr int rowGap = 6;
inline constexpr int angleColumn = 92;
inline constexpr int mergeButton = 36;
inline constexpr int mergeIcon = 20;
inline constexpr double disabledOpacity = 0.38;
inline constexpr int sliderDivisions = 21;  // steps of 5 degrees over -30..75
}  // namespace templateSectionRowMetrics

// One wall section in the sections panel: its title, the length stepper with the merge button,
// and the angle with its slider.
class TemplateSectionRow : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(double)> setLength;
        std::function<void(double)> setAngle;
        std::function<void()> askLength;
        // Absent: the section cannot be merged (the only one).
        std::function<void()> merge;
    };

    TemplateSectionRow(int index, Actions actions, QWidget* parent = nullptr);

    // Shows the section `index` of `count`; disabled rows show their values only.
    void show(int count, const WallSection& section, bool enabled, bool mergeable);

    int index() const { return index_; }
    StyledText* title() const { return title_; }
    TemplateStepper* lengthStepper() const { return stepper_; }
    HitArea* mergeButton() const { return merge_; }
    StyledText* angleLabel() const { return angle_; }
    OptionSlider* angleSlider() const { return slider_; }

private:
    void refreshTexts();

    int index_;
    Actions actions_;
    int count_ = 1;
    WallSection section_;
    StyledText* title_ = nullptr;
    TemplateStepper* stepper_ = nullptr;
    HitArea* merge_ = nullptr;
    StyledText* angle_ = nullptr;
    OptionSlider* slider_ = nullptr;
};

}  // namespace vrex
