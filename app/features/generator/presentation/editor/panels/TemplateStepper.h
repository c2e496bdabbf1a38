#pragma once

#include <QWidget>

#include <functional>

namespace vrex {

class HitArea;
class KeyTapDetector;
class StyledText;

namespace templateStepperMetrics {
inline constexpr int button = 36;
inline constexpr int icon = 18;
inline constexpr double buttonRadius = 18;
inline constexpr int valueMinWidth = 64;
inline constexpr double valueSize = 15;
inline constexpr int valueWeight = 800;
inline constexpr int gap = 4;
inline constexpr double disabledOpacity = 0.38;
}  // namespace templateStepperMetrics

// A value between a minus and a plus button; a tap on the value asks for one. Disabled, all three
// do nothing.
class TemplateStepper : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> minus;
        std::function<void()> plus;
        std::function<void()> tapValue;
    };

    explicit TemplateStepper(Actions actions, QWidget* parent = nullptr);

    void setValueText(const QString& text);
    QString valueText() const;
    void setActive(bool active);
    bool active() const { return active_; }

    HitArea* minusButton() const { return minus_; }
    HitArea* plusButton() const { return plus_; }
    KeyTapDetector* valueButton() const { return value_; }

private:
    Actions actions_;
    bool active_ = true;
    HitArea* minus_ = nullptr;
    HitArea* plus_ = nullptr;
    KeyTapDetector* value_ = nullptr;
    StyledText* text_ = nullptr;
};

}  // namespace vrex
