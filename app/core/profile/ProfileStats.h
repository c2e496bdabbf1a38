#pragma once

// The numbers of a climber's profile, worked out from their ascent records: the statistics of the
// overview (one tally for both profiles), the sends per grade of the public chart, the training time
// and the heights of the difficulty bars. No widgets here.
#include "core/account/AppUser.h"
#include "platform/firestore/Value.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace vrex {

struct ProfileStats {
    // Documents whose `sent` is exactly true.
    int sends = 0;
    // `attempts` over every document, sent or not, except those whose tries are unknown.
    std::int64_t totalAttempts = 0;
    // Sends with 0 attempts.
    int flashes = 0;
    // Flashes per send in whole percent (halves away from zero); 0 without sends.
    std::int64_t flashRate = 0;
    // Attempts per send with one decimal (halves away from zero); "0" without sends.
    QString avgAttempts = QStringLiteral("0");
    // Of the sends whose grade has a level: their average (halves away from zero) and the highest.
    std::optional<int> avgLevel;
    std::optional<int> maxLevel;
    // Sends per level, only levels with a send.
    std::map<int, int> histogram;

    bool operator==(const ProfileStats&) const = default;
};

struct RouteStat;

// The one way both profiles add up their statistics: every record's attempts (sent or not, those
// with unknown tries left out), then each send's flash and level. A send's grade is
// `originalGrade` when present, else `userGrade`; "?" (trimmed) and grades without a level are left
// out of the levels.
class ProfileStatsTally {
public:
    void addRecord(const RouteStat& record);
    void addSend(const RouteStat& send);
    // The rates, the average attempts and the average level of what was added.
    ProfileStats result() const;

private:
    // The level a send counts at, by its grade text: a few grades recur over thousands of sends.
    std::optional<int> levelOf(const QString& grade);

    ProfileStats stats_;
    QHash<QString, std::optional<int>> levels_;
    std::int64_t levelSum_ = 0;
    int levelCount_ = 0;
};

// The statistics of a user's ascent documents. A send's grade is `originalGrade` when present, else
// `userGrade`; "?" (trimmed) and grades without a level are left out of the levels.
ProfileStats computeProfileStats(const std::vector<firestore::ValueMap>& records);

// Sends per grade text for the grade chart: `userGrade` when the document holds one (even empty),
// else `originalGrade`; other values as their text; empty grades are not counted.
std::map<QString, int> profileGradeCounts(const std::vector<firestore::ValueMap>& sends);

// numerator / denominator to the nearest whole number, halves away from zero; 0 for a denominator 0.
std::int64_t roundedQuotient(std::int64_t numerator, std::int64_t denominator);

// Hours (at least two digits, not capped), minutes and seconds joined by colons: 3725 → "01:02:05".
QString profileTrainingTime(std::int64_t seconds);

// Whether a profile shows the training card: some training time or a completed workout (a missing
// value counts as 0).
bool showsTrainingTotals(const AppUser& user);

namespace difficultyBarMetrics {
inline constexpr double areaHeight = 150;
inline constexpr double maxBarHeight = 110;
inline constexpr double minBarHeight = 3;
inline constexpr double emptyBarHeight = 2;
}  // namespace difficultyBarMetrics

// The height of a level's bar: count / highest × 110 kept within 3..110 for a count above 0, else 2.
double difficultyBarHeight(int count, int highestCount);

}  // namespace vrex
