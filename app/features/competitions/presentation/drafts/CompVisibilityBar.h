#pragma once

// The visibility bar of an organiser's competition: a panel tinted green while climbers see the
// competition (else the secondary text colour, eased over 200 ms) with an eye, the title and hint,
// and the switch. A draft stays blocked (switch disabled) until nothing is missing; then a second
// row names what is missing in amber with "Continue" to the creation wizard. Turning the switch
// writes one update (publishing a draft also removes its draft mark); the switch is held for
// exactly that write and shows the wanted value meanwhile.
#include "core/competitions/CompetitionEntity.h"
#include "core/theme/AppColors.h"
#include "platform/motion/AnimationController.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <optional>
#include <vector>

namespace vrex {

class ActionButton;
class IconView;
class StyledText;
class ToggleSwitch;

namespace compVisibilityBarMetrics {
inline constexpr QColor visibleColour = brand::successGreen;
inline constexpr QColor missingColour = brand::warningAmber;
inline constexpr std::chrono::milliseconds tintDuration{200};
inline constexpr double fillOpacity = 0.10;
inline constexpr double borderOpacity = 0.35;
inline constexpr double radius = 16;
inline constexpr int padding = 14;
inline constexpr int iconSize = 24;
inline constexpr int columnGap = 12;
inline constexpr int rowGap = 10;
inline constexpr double titleSize = 15;
inline constexpr int titleWeight = 700;
inline constexpr double hintSize = 12.5;
inline constexpr double missingSize = 13;
inline constexpr int missingWeight = 600;
}  // namespace compVisibilityBarMetrics

class CompVisibilityBar : public QWidget {
    Q_OBJECT
public:
    explicit CompVisibilityBar(CompetitionEntity competition, QWidget* parent = nullptr);
    ~CompVisibilityBar() override;

    // The competition as the screen has it now (the bar also follows its stream).
    void setCompetition(CompetitionEntity competition);

    ToggleSwitch* visibilitySwitch() const { return switch_; }
    ActionButton* continueButton() const { return continue_; }
    // What the bar shows, for tests and accessibility.
    bool shownVisible() const;
    bool blocked() const;
    QString titleText() const;
    QString missingText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    QCoro::Task<> set(bool visible);
    QColor stateColour() const;

    CompetitionEntity competition_;
    std::optional<std::vector<CompMissing>> missing_;
    int completeBoulders_ = 0;
    // The visibility being written; none while no write runs.
    std::optional<bool> pending_;
    motion::AnimationController tint_{compVisibilityBarMetrics::tintDuration};
    ListenerHandle tintListener_;
    IconView* eye_ = nullptr;
    StyledText* title_ = nullptr;
    StyledText* hint_ = nullptr;
    ToggleSwitch* switch_ = nullptr;
    QWidget* missingRow_ = nullptr;
    StyledText* missingLine_ = nullptr;
    ActionButton* continue_ = nullptr;
};

}  // namespace vrex
