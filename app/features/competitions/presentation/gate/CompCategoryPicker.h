#pragma once

// The category choice of the join gate's name step: its title and help, then "Man" and "Woman" of
// equal width side by side (the chosen one in the accent, an unchosen one with a plain border, red
// while an error shows, the look easing over 150 ms), and the error under them.
#include "features/competitions/domain/CompCategory.h"
#include "core/theme/AppTheme.h"
#include "core/widgets/KeyTapDetector.h"
#include "platform/async/ChangeNotifier.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace vrex {

namespace motion {
class AnimationController;
}

class StyledText;

namespace compCategoryPickerMetrics {
inline constexpr int choiceHeight = 52;
inline constexpr int gap = 10;
inline constexpr double radius = 14;
inline constexpr double borderWidth = 1.5;
inline constexpr int iconSize = 20;
inline constexpr double selectedFillOpacity = 0.12;
inline constexpr int animationMs = 150;
inline constexpr int sidePadding = 12;
inline constexpr int iconGap = 8;
inline constexpr double hoverInk = 0.03;
inline constexpr double pressedInk = 0.06;
}  // namespace compCategoryPickerMetrics

// One choice: a button announcing its label and whether it is chosen.
class CompCategoryChoice : public KeyTapDetector {
    Q_OBJECT
public:
    CompCategoryChoice(CompCategory category, QWidget* parent = nullptr);
    ~CompCategoryChoice() override;

    CompCategory category() const { return category_; }
    void setLabel(const QString& label);
    QString label() const;
    void setLook(bool selected, bool error);
    bool isSelected() const { return selected_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CompCategory category_;
    bool selected_ = false;
    bool error_ = false;
    StyledText* text_;
    std::function<TextStyle(const AppTheme&)> textStyle_;
    std::unique_ptr<motion::AnimationController> fade_;
    ListenerHandle fading_;
};

class CompCategoryPicker : public QWidget {
    Q_OBJECT
public:
    explicit CompCategoryPicker(std::function<void(CompCategory)> onChange, QWidget* parent = nullptr);

    void setSelected(std::optional<CompCategory> category);
    void setError(const std::optional<QString>& error);
    void setPickEnabled(bool enabled);

    std::optional<CompCategory> selected() const { return selected_; }
    CompCategoryChoice* choice(CompCategory category) const;
    StyledText* errorText() const { return error_; }

private:
    void refresh();

    std::function<void(CompCategory)> onChange_;
    std::optional<CompCategory> selected_;
    bool hasError_ = false;
    bool enabled_ = true;
    CompCategoryChoice* men_;
    CompCategoryChoice* women_;
    StyledText* error_;
};

}  // namespace vrex
