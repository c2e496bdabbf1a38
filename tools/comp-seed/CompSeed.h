#pragma once

// A running competition to try by hand or in a journey: the competition with its climbers'
// password and a few complete boulders, as the backend itself writes them.
#include "platform/firestore/Write.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace vrex::tools {

struct CompSeedOptions {
    QString id = QStringLiteral("try-cup");
    QString name = QStringLiteral("Try-out Cup");
    QString location = QStringLiteral("Boulder Bar");
    QString password = QStringLiteral("chalk42");
    QString organiserId = QStringLiteral("seed-organiser");
    QString organiserName = QStringLiteral("Seed Organiser");
    // Who may only watch (uids).
    QStringList spectatorIds;
    int boulders = 5;
    int durationMinutes = 180;
    QDateTime startedAt;
};

// The writes of the competition, its private password document and its boulders (named, graded,
// without photos); the id is checked as a document name, so no option reaches another path.
std::vector<firestore::Write> runningCompetitionWrites(const CompSeedOptions& options);

}  // namespace vrex::tools
