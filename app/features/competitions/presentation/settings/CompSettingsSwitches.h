#pragma once

// The settings' card of what climbers see: the live ranking, under it while it is on the ranking
// freeze (its title with an explanation and one chip for each choice of minutes), then the results
// after the end, categories, the wall map, the paper card, grades, route description, tags and
// authors. Each switch and chip writes its field at once; the stored value comes back with the
// next value of the competition.
#include "core/competitions/CompetitionEntity.h"
#include "platform/firestore/Value.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace vrex {

class InfoDot;
class SegmentedControl;
class StyledText;
class ToggleSwitch;

namespace compSettingsSwitchesMetrics {
inline constexpr int padding = 16;
inline constexpr int rowGap = 14;
inline constexpr int textGap = 2;
inline constexpr int switchGap = 12;
inline constexpr double titleSize = 15;
inline constexpr double hintSize = 12.5;
inline constexpr int freezeGap = 8;
}  // namespace compSettingsSwitchesMetrics

class CompSettingsSwitches : public QWidget {
    Q_OBJECT
public:
    using Patch = std::function<void(firestore::ValueMap)>;

    CompSettingsSwitches(const CompetitionEntity& competition, Patch patch, QWidget* parent = nullptr);

    void setCompetition(const CompetitionEntity& competition);

    // The switch of a stored field ("showLiveLeaderboard", "useCategories", ...); null for another.
    ToggleSwitch* switchOf(const QString& field) const;
    QWidget* freezeBlock() const { return freeze_; }
    SegmentedControl* freezeChips() const { return chips_; }
    InfoDot* freezeInfo() const { return info_; }

private:
    struct Row {
        QString field;
        bool (*value)(const CompetitionEntity&);
        ToggleSwitch* toggle = nullptr;
        StyledText* title = nullptr;
        StyledText* hint = nullptr;
    };
    void setTexts();
    void refresh();

    CompetitionEntity competition_;
    Patch patch_;
    std::vector<Row> rows_;
    QWidget* freeze_ = nullptr;
    StyledText* freezeTitle_ = nullptr;
    InfoDot* info_ = nullptr;
    QWidget* infoPlace_ = nullptr;
    SegmentedControl* chips_ = nullptr;
};

}  // namespace vrex
