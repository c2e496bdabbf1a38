#pragma once

// What the climbers who sent a route report, live from their ascent records: a card "Route
// statistics" with a chevron and three rows (the climbers, the flash rate, the average attempts),
// tappable as a whole (mouse, Enter, Space) to open the route's sends; 12 px below it a card with
// the perceived difficulty, from the backend's grade votes when their document exists, else from
// the climbers' own opinions. A list that cannot be read shows zeros; votes that cannot be read
// give way to the opinions.
#include "features/routes/domain/detail/RouteCommunityStats.h"
#include "platform/firestore/Value.h"

#include <QMargins>
#include <QString>
#include <QWidget>

#include <optional>

namespace vrex {

class DifficultyAverageSlider;
class IconView;
class StyledText;
class VrexCard;

namespace routeStatsCardMetrics {
inline constexpr QMargins padding{16, 14, 16, 16};
inline constexpr int cardGap = 12;
inline constexpr double titleSize = 16;
inline constexpr int titleWeight = 700;
inline constexpr int chevronSize = 20;
inline constexpr int titleGap = 12;
inline constexpr int rowGap = 8;
inline constexpr int labelValueGap = 12;
inline constexpr double labelSize = 14;
inline constexpr double valueSize = 15;
inline constexpr int valueWeight = 700;
}  // namespace routeStatsCardMetrics

// One figure of the card: its label and its value on one line.
class CommunityStatRow : public QWidget {
    Q_OBJECT
public:
    explicit CommunityStatRow(QWidget* parent = nullptr);

    void setLabel(const QString& label);
    void setValue(const QString& value);
    StyledText* labelText() const { return label_; }
    StyledText* valueText() const { return value_; }

private:
    StyledText* label_;
    StyledText* value_;
};

class RouteCommunityStatsCard : public QWidget {
    Q_OBJECT
public:
    // grade: the route's grade as stored; authorGrade: the grade its author set, kept when votes
    // moved it.
    RouteCommunityStatsCard(QString wallId, QString routeId, QString grade, std::optional<QString> authorGrade,
                            QWidget* parent = nullptr);

    // The route's grade changed (a vote moved it, somebody graded a "?" route).
    void setGrade(const QString& grade, const std::optional<QString>& authorGrade);

    // What the card shows now.
    const RouteCommunityStats& stats() const { return stats_; }
    const DifficultyTally& tally() const { return tally_; }

    VrexCard* statsCard() const { return statsCard_; }
    VrexCard* difficultyCard() const { return difficultyCard_; }
    StyledText* titleText() const { return title_; }
    CommunityStatRow* climbersRow() const { return climbers_; }
    CommunityStatRow* flashRateRow() const { return flashRate_; }
    CommunityStatRow* averageAttemptsRow() const { return averageAttempts_; }
    DifficultyAverageSlider* slider() const { return slider_; }

private:
    void showSends(const std::vector<SentAscentFacts>& sends);
    void showVotes(const std::optional<firestore::ValueMap>& votes);
    void refresh();
    void openSends();

    QString wallId_;
    QString routeId_;
    RouteCommunityStats stats_;
    std::optional<firestore::ValueMap> votes_;
    DifficultyTally tally_;
    VrexCard* statsCard_ = nullptr;
    VrexCard* difficultyCard_ = nullptr;
    StyledText* title_ = nullptr;
    IconView* chevron_ = nullptr;
    CommunityStatRow* climbers_ = nullptr;
    CommunityStatRow* flashRate_ = nullptr;
    CommunityStatRow* averageAttempts_ = nullptr;
    DifficultyAverageSlider* slider_ = nullptr;
};

}  // namespace vrex
