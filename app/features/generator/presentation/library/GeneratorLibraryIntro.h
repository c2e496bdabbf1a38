#pragma once

// The library of a wall without templates: what the generator does and the six steps of preparing
// a template, with the button that starts one.
#include <QWidget>

#include <functional>
#include <vector>

namespace vrex {

class StyledText;
class VrexSoftButton;

namespace generatorIntroMetrics {
inline constexpr double maxWidth = 640;
inline constexpr int top = 20;
inline constexpr int bottom = 24;
inline constexpr int padding = 20;
inline constexpr int sparkleSize = 28;
inline constexpr int titleGap = 10;
inline constexpr int bodyGap = 12;
inline constexpr double bodyLineHeight = 1.4;
inline constexpr int stepsGap = 16;
inline constexpr int stepGap = 10;
inline constexpr int stepCircle = 34;  // radius 17
inline constexpr int stepIconSize = 18;
inline constexpr int stepTextGap = 12;
inline constexpr double stepTint = 0.12;
inline constexpr int buttonGap = 20;
}  // namespace generatorIntroMetrics

class GeneratorLibraryIntro : public QWidget {
    Q_OBJECT
public:
    explicit GeneratorLibraryIntro(std::function<void()> create, QWidget* parent = nullptr);

    StyledText* titleText() const { return title_; }
    StyledText* bodyText() const { return body_; }
    // The six steps' texts, "1. …" to "6. …".
    const std::vector<StyledText*>& stepTexts() const { return steps_; }
    VrexSoftButton* createButton() const { return create_; }

private:
    StyledText* title_ = nullptr;
    StyledText* body_ = nullptr;
    std::vector<StyledText*> steps_;
    VrexSoftButton* create_ = nullptr;
};

}  // namespace vrex
