#pragma once

#include "platform/firestore/Value.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace vrex {

// One marked hold on a boulder's photo: x and y are fractions of the photo at `photoIndex`. Unlike a
// route's holds nothing is clamped on reading, so odd stored values stay as they are.
struct CompetitionBoulderPoint {
    double x = 0.0;
    double y = 0.0;
    QString type = QStringLiteral("movement");
    QString size = QStringLiteral("medium");
    std::int64_t photoIndex = 0;
    // x0, y0, x1, y1, … in the photo's fractions; none unless more than 5 numbers were stored.
    std::optional<std::vector<double>> outline;

    static CompetitionBoulderPoint fromMap(const firestore::ValueMap& data);
    firestore::ValueMap toMap() const;

    // The outline of a stored value: a list of more than 5 finite numbers or numeric texts ("0,1"
    // reads 0.1); any other entry drops the whole outline.
    static std::optional<std::vector<double>> outlineFrom(const firestore::Value& value);

    bool operator==(const CompetitionBoulderPoint&) const = default;
};

// One boulder of a competition, stored in `competitions/{id}/boulders/{boulderId}`.
struct CompetitionBoulder {
    QString id;
    QString competitionId;
    QString name;
    // Its place in the competition's list from 0 (the paper card labels it "B" + order + 1).
    std::int64_t order = 0;
    QStringList photoUrls;
    std::vector<CompetitionBoulderPoint> points;
    // The pin on the competition's map, as fractions of its width and height.
    std::optional<double> mapX;
    std::optional<double> mapY;
    std::optional<QString> grade;
    std::optional<QString> description;
    QStringList tags;
    bool noMatching = false;
    bool allFeet = false;
    bool campus = false;
    QDateTime createdAt;
    QString creatorId;
    QString creatorName;
    QStringList coAuthorIds;
    QStringList coAuthorNames;
    // No photo or grade, or no pin while the competition has a map: left out of the climbers' list.
    bool incomplete = false;

    static CompetitionBoulder fromMap(const QString& id, const firestore::ValueMap& data);
    // The stored form, keys in field order; description, tags and the creator only when set.
    firestore::ValueMap toMap() const;
    // A copy with other photos (uploaded ones appended); nothing else changes.
    CompetitionBoulder copyWith(QStringList photoUrls) const;

    bool operator==(const CompetitionBoulder&) const = default;
};

}  // namespace vrex
