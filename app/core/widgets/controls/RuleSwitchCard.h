#pragma once

#include "core/widgets/controls/ToggleSwitch.h"

#include <QIcon>
#include <QWidget>

#include <functional>

namespace vrex {

class IconView;
class StyledText;

namespace ruleSwitchMetrics {
inline constexpr int iconSize = 16;
inline constexpr int titleSize = 13;
inline constexpr int descriptionSize = 12;
inline constexpr int padding = 12;
inline constexpr int iconGap = 10;
inline constexpr int textGap = 2;
inline constexpr int switchGap = 8;
inline constexpr double radius = 14;
inline constexpr double borderWidth = 1;
// The tints: with the rule on, the brand blue; off, the muted text colour.
inline constexpr double onBackground = 0.08;
inline constexpr double onBorder = 0.30;
inline constexpr double offBackground = 0.07;
inline constexpr double offBorder = 0.25;
inline constexpr double onTrack = 0.40;
}  // namespace ruleSwitchMetrics

// The card of one route rule: the icon, the title with the description under it, and a switch
// showing the value. On, the card is tinted with the brand blue; off, neutral.
class RuleSwitchCard : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QIcon icon;
        QString title;
        QString description;
        bool value = false;
        // None: the switch is disabled.
        std::function<void(bool)> onChanged;
    };

    explicit RuleSwitchCard(Options options, QWidget* parent = nullptr);

    bool value() const { return toggle_->value(); }
    void setValue(bool value);
    void setOnChanged(std::function<void(bool)> onChanged);

    ToggleSwitch* toggle() const { return toggle_; }
    StyledText* titleText() const { return title_; }
    StyledText* descriptionText() const { return description_; }
    QColor iconColour() const;
    QColor background() const;
    QColor borderColour() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    virtual void refreshTexts() {}

    StyledText* title_;
    StyledText* description_;

private:
    IconView* icon_;
    ToggleSwitch* toggle_;
};

// The campus rule's card: a no-step icon, the title "Campus" in every language and the
// catalogue's description.
class CampusSwitchCard : public RuleSwitchCard {
    Q_OBJECT
public:
    CampusSwitchCard(bool value, std::function<void(bool)> onChanged, QWidget* parent = nullptr);

protected:
    void refreshTexts() override;
};

// The two other rule cards of the route editors, as the editors show them.
RuleSwitchCard* noMatchingRuleCard(const QWidget* context, bool value, std::function<void(bool)> onChanged);
RuleSwitchCard* allFeetRuleCard(const QWidget* context, bool value, std::function<void(bool)> onChanged);

}  // namespace vrex
