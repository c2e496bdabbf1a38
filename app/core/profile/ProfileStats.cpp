/*
 * Computes a profile's numbers from ascent records. computeProfileStats feeds each record to a
 * ProfileStatsTally, which keeps running sums and works out rates and averages only in result. The
 * other functions are independent of the tally: they count sends per grade, format the training
 * time and size the difficulty bars.
 */
#include "core/profile/ProfileStats.h"

#include "core/ascents/RouteStat.h"
#include "core/utils/FsParse.h"
#include "core/utils/GradeUtils.h"

#include <algorithm>
#include <cstdlib>

namespace vrex {

namespace {

// The grade a send counts at in the statistics: the route's grade first, the climber's own next.
std::optional<QString> profileStatsGradeOf(const RouteStat& send)
{
    if (send.originalGrade) return send.originalGrade;
    return send.userGrade;
}

}  // namespace

std::int64_t roundedQuotient(std::int64_t numerator, std::int64_t denominator)
{
    if (denominator == 0) return 0;
    const bool negative = (numerator < 0) != (denominator < 0);
    const std::int64_t n = std::llabs(numerator);
    const std::int64_t d = std::llabs(denominator);
    // Adding half the divisor before dividing rounds halves up, and doubling both sides keeps that
    // half whole: 5 / 2 gives (10 + 2) / 4 = 3. Working on absolute values and restoring the sign
    // makes -5 / 2 give -3.
    const std::int64_t rounded = (2 * n + d) / (2 * d);
    return negative ? -rounded : rounded;
}

void ProfileStatsTally::addRecord(const RouteStat& record)
{
    // addSend does not add attempts, so a send has to go through both methods; with addSend alone
    // it would pull the average down.
    if (!record.triesUnknown) stats_.totalAttempts += record.attempts;
}

void ProfileStatsTally::addSend(const RouteStat& send)
{
    ++stats_.sends;
    if (send.attempts == 0) ++stats_.flashes;
    const std::optional<QString> grade = profileStatsGradeOf(send);
    // A send without a usable grade has already counted as a send and perhaps a flash; it is
    // missing only from the level figures.
    if (!grade) return;
    const std::optional<int> level = levelOf(*grade);
    if (!level) return;
    levelSum_ += *level;
    ++levelCount_;
    stats_.maxLevel = std::max(stats_.maxLevel.value_or(*level), *level);
    ++stats_.histogram[*level];
}

std::optional<int> ProfileStatsTally::levelOf(const QString& grade)
{
    // Grades without a level are cached too, as an empty optional, so they aren't looked up again
    // either.
    if (const auto known = levels_.constFind(grade); known != levels_.constEnd()) return *known;
    // "?" has a level of its own (0) in the tables, but an unknown grade is no difficulty.
    const std::optional<int> level =
        grade.trimmed() == QLatin1String("?") ? std::nullopt : GradeUtils::toLevel(std::optional<QString>(grade));
    levels_.insert(grade, level);
    return level;
}

ProfileStats ProfileStatsTally::result() const
{
    // Working on a copy leaves the running sums untouched, so more records can be added and result
    // called again.
    ProfileStats stats = stats_;
    if (stats.sends > 0) {
        // Widening to 64 bits before the multiplication keeps it from overflowing an int. One
        // flash in 3 sends gives 33.
        stats.flashRate = roundedQuotient(std::int64_t(stats.flashes) * 100, stats.sends);
        const std::int64_t tenths = roundedQuotient(stats.totalAttempts * 10, stats.sends);
        // The sign is set apart because -5 tenths divided by 10 is 0, which would lose the minus
        // of "-0.5". For 7 attempts in 3 sends, 70 / 3 rounds to 23 and reads "2.3".
        const QString sign = tenths < 0 ? QStringLiteral("-") : QString();
        stats.avgAttempts = sign + QString::number(std::llabs(tenths) / 10) + QLatin1Char('.') +
                            QString::number(std::llabs(tenths) % 10);
    }
    if (levelCount_ > 0) stats.avgLevel = static_cast<int>(roundedQuotient(levelSum_, levelCount_));
    return stats;
}

ProfileStats computeProfileStats(const std::vector<firestore::ValueMap>& records)
{
    ProfileStatsTally tally;
    for (const firestore::ValueMap& record : records) {
        const RouteStat stat = RouteStat::fromMap(record);
        tally.addRecord(stat);
        if (record.value(QStringLiteral("sent")) == firestore::Value(true)) tally.addSend(stat);
    }
    return tally.result();
}

std::map<QString, int> profileGradeCounts(const std::vector<firestore::ValueMap>& sends)
{
    std::map<QString, int> counts;
    for (const firestore::ValueMap& send : sends) {
        // A stored null counts as no grade of the climber's own (the send writes one).
        std::optional<QString> grade = FsParse::stringOrNull(send.value(QStringLiteral("userGrade")));
        // The climber's own grade comes first here, the reverse of profileStatsGradeOf, so the
        // chart and the statistics can place one send at different grades.
        if (!grade) grade = FsParse::stringOrNull(send.value(QStringLiteral("originalGrade")));
        if (!grade || grade->isEmpty()) continue;
        ++counts[*grade];
    }
    return counts;
}

QString profileTrainingTime(std::int64_t seconds)
{
    // A negative duration shows as "00:00:00".
    const std::int64_t total = std::max<std::int64_t>(seconds, 0);
    const auto twoDigits = [](std::int64_t value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    return twoDigits(total / 3600) + QLatin1Char(':') + twoDigits(total / 60 % 60) + QLatin1Char(':') +
           twoDigits(total % 60);
}

double difficultyBarHeight(int count, int highestCount)
{
    namespace m = difficultyBarMetrics;
    // An empty level gets a height of 2, below the minimum of 3 for a level with sends, so the two
    // stay distinguishable.
    if (count <= 0 || highestCount <= 0) return m::emptyBarHeight;
    // With a highest count of 100, a count of 25 gives 27.5, and a count of 1 gives 1.1, which is
    // raised to 3.
    return std::clamp(double(count) / highestCount * m::maxBarHeight, m::minBarHeight, m::maxBarHeight);
}

bool showsTrainingTotals(const AppUser& user)
{
    // Either value alone is enough, so a completed workout without recorded time still shows the
    // card.
    return user.trainingDurationSeconds.value_or(0) >= 1 || user.completedTrainings.value_or(0) >= 1;
}

}  // namespace vrex
