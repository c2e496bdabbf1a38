#pragma once

#include "features/competitions/domain/Scorecard.h"

#include <QDateTime>
#include <QString>

namespace vrex::testing {

// Eva's scorecard in the competition with one result: a flash of b1 made at the given time.
inline Scorecard oneTopScorecard(const QString& competition, const QString& uid, const QDateTime& madeAt)
{
    Scorecard card;
    card.competitionId = competition;
    card.uid = uid;
    card.climberName = QStringLiteral("Eva");
    BoulderAttempt attempt;
    attempt.competitionId = competition;
    attempt.boulderId = QStringLiteral("b1");
    attempt.climberUid = uid;
    attempt.tops = 1;
    attempt.attemptsToTop = 1;
    attempt.updatedAt = madeAt;
    return card.withResult(attempt);
}

}  // namespace vrex::testing
