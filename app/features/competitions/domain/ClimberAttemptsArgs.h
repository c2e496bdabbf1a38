#pragma once

#include <QString>

#include <compare>

namespace vrex {

// One climber in one competition: the key of the scorecard's sync engine and of participation.
struct ClimberAttemptsArgs {
    QString competitionId;
    QString uid;

    bool operator==(const ClimberAttemptsArgs&) const = default;
    std::strong_ordering operator<=>(const ClimberAttemptsArgs& other) const
    {
        if (const int byCompetition = competitionId.compare(other.competitionId)) return byCompetition <=> 0;
        return uid.compare(other.uid) <=> 0;
    }
};

}  // namespace vrex
