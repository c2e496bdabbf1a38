/*
 * Reads one boulder result from a stored map and derives changed copies of it without touching the
 * original. Reading leaves the counts as stored, so a caller that needs consistent numbers goes
 * through normalized(), which hands counts() to the shared scoring rule and copies the five
 * results back.
 */
#include "features/competitions/domain/BoulderAttempt.h"

#include "core/competitions/CompDates.h"
#include "core/utils/FsParse.h"

namespace vrex {

BoulderAttempt BoulderAttempt::fromMap(const QString& id, const firestore::ValueMap& data)
{
    BoulderAttempt attempt;
    attempt.id = id;
    attempt.competitionId = FsParse::string(data.value(QStringLiteral("competitionId")));
    attempt.boulderId = FsParse::string(data.value(QStringLiteral("boulderId")));
    attempt.climberUid = FsParse::string(data.value(QStringLiteral("climberUid")));
    attempt.climberName = FsParse::string(data.value(QStringLiteral("climberName")));
    attempt.failedAttempts = FsParse::integer(data.value(QStringLiteral("failedAttempts")));
    attempt.zoneAttempts = FsParse::integer(data.value(QStringLiteral("zoneAttempts")));
    attempt.tops = FsParse::integer(data.value(QStringLiteral("tops")));
    // A missing first-top or first-zone count has to stay distinct from 0, so these two are read
    // as optionals while the plain counts above are not.
    attempt.attemptsToTop = FsParse::intOrNull(data.value(QStringLiteral("attemptsToTop")));
    attempt.attemptsToZone = FsParse::intOrNull(data.value(QStringLiteral("attemptsToZone")));
    attempt.updatedAt = compRequiredDate(data.value(QStringLiteral("updatedAt")));
    return attempt;
}

BoulderAttempt BoulderAttempt::copyWith(const Changes& changes) const
{
    BoulderAttempt copy = *this;
    if (changes.failedAttempts) copy.failedAttempts = *changes.failedAttempts;
    if (changes.zoneAttempts) copy.zoneAttempts = *changes.zoneAttempts;
    if (changes.tops) copy.tops = *changes.tops;
    // An empty optional in Changes means "keep", so it cannot also mean "remove"; that is what the
    // clear flags are for.
    if (changes.attemptsToTop) copy.attemptsToTop = changes.attemptsToTop;
    if (changes.attemptsToZone) copy.attemptsToZone = changes.attemptsToZone;
    if (changes.updatedAt) copy.updatedAt = *changes.updatedAt;
    // The clears run after the assignments, which is why they win: attemptsToTop = 3 together with
    // clearAttemptsToTop ends as none.
    if (changes.clearAttemptsToTop) copy.attemptsToTop.reset();
    if (changes.clearAttemptsToZone) copy.attemptsToZone.reset();
    return copy;
}

competitions::ResultCounts BoulderAttempt::counts() const
{
    // The values are matched by position, so this order must follow the field order of
    // ResultCounts.
    return competitions::ResultCounts{
        failedAttempts, zoneAttempts, tops, attemptsToTop, attemptsToZone};
}

BoulderAttempt BoulderAttempt::normalized() const
{
    const competitions::ResultCounts fixed = competitions::normalizedCounts(counts());
    BoulderAttempt copy = *this;
    copy.failedAttempts = fixed.failedAttempts;
    copy.zoneAttempts = fixed.zoneAttempts;
    copy.tops = fixed.tops;
    copy.attemptsToTop = fixed.attemptsToTop;
    copy.attemptsToZone = fixed.attemptsToZone;
    return copy;
}

}  // namespace vrex
