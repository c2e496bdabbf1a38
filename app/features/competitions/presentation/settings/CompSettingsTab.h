#pragma once

// The organiser's settings of one competition on one scrolling page: name, location, cover and
// map, what climbers see, the climber password, the schedule and the lifecycle buttons, and, for
// the creator or an administrator, deleting it. Every control writes its field at once; the two
// text fields write themselves after a pause in typing and when the tab goes.
#include "core/competitions/CompetitionEntity.h"

#include <QWidget>

namespace vrex {

class CompSettingsTab : public QWidget {
    Q_OBJECT
public:
    explicit CompSettingsTab(CompetitionEntity competition, QWidget* parent = nullptr);
    // Text typed and not yet saved is saved now.
    ~CompSettingsTab() override;

    // A new value of the competition document: every control follows it, except a text field
    // typed in since the last save.
    void setCompetition(const CompetitionEntity& competition);
    const CompetitionEntity& competition() const { return competition_; }

private:
    CompetitionEntity competition_;
};

}  // namespace vrex
