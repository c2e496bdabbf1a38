#pragma once

#include <QWidget>

class QHBoxLayout;

namespace vrex {

class ActionButton;
class InfoDot;
class OptionSlider;
class StyledText;
class TemplateEditorState;

namespace templateReachMetrics {
inline constexpr int figureIcon = 20;
inline constexpr int titleGap = 8;
inline constexpr double titleSize = 16;
inline constexpr int titleWeight = 800;
inline constexpr int sliderGap = 6;
inline constexpr double disabledOpacity = 0.38;
}  // namespace templateReachMetrics

// The reach step's panel: the arm-span circle's size on a continuous slider, its explanation, and
// "Default size" (the radius spanning 1.75 m at the circle's centre). Read-only the slider is
// disabled and the button hidden.
class TemplateReachPanel : public QWidget {
    Q_OBJECT
public:
    explicit TemplateReachPanel(TemplateEditorState& state, QWidget* parent = nullptr);

    OptionSlider* slider() const { return slider_; }
    ActionButton* defaultButton() const { return default_; }
    InfoDot* helpDot() const { return help_; }

private:
    void refresh();

    TemplateEditorState& state_;
    StyledText* title_ = nullptr;
    OptionSlider* slider_ = nullptr;
    InfoDot* help_ = nullptr;
    ActionButton* default_ = nullptr;
};

}  // namespace vrex
