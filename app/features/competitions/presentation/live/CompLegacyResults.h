#pragma once

// The page of a competition scored by an older version of the app: its results, read-only, with
// a note while it is not over. No scoring, no sync chip, no keep-awake.
#include "core/competitions/CompetitionEntity.h"

#include <QString>
#include <QWidget>

namespace vrex {

class CompLeaderboardView;
class CompLiveBanner;
class FrostedAppBar;
class StyledText;

namespace compLegacyMetrics {
inline constexpr double boardBottom = 24;
}  // namespace compLegacyMetrics

class CompLegacyResults : public QWidget {
    Q_OBJECT
public:
    CompLegacyResults(CompetitionEntity competition, QString uid, QWidget* parent = nullptr);

    void setCompetition(CompetitionEntity competition);

    FrostedAppBar* appBar() const { return bar_; }
    StyledText* titleText() const { return title_; }
    // Shown while the competition is scheduled or running.
    bool readOnlyNoteShown() const;
    CompLiveBanner* readOnlyNote() const { return note_; }
    CompLeaderboardView* board() const { return board_; }

private:
    void refresh();

    CompetitionEntity competition_;
    FrostedAppBar* bar_ = nullptr;
    StyledText* title_ = nullptr;
    QWidget* noteRow_ = nullptr;
    CompLiveBanner* note_ = nullptr;
    CompLeaderboardView* board_ = nullptr;
};

}  // namespace vrex
