#pragma once

// An organiser's correction of one climber's result on one boulder, without widgets: the three
// values a row shows, what each of its controls asks for, and the result that is then written.
#include "features/competitions/domain/BoulderAttempt.h"
#include "features/competitions/domain/Scorecard.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace vrex {

// The most attempts a corrected result can hold.
inline constexpr std::int64_t kClimberResultMaxAttempts = 999;

// A result as a row shows and edits it: the attempts (the topping one counted), zone and top.
struct ClimberResultValues {
    std::int64_t attempts = 0;
    bool zone = false;
    bool top = false;
    bool operator==(const ClimberResultValues&) const = default;
};

enum class ClimberResultControl { Minus, Plus, Zone, Top };

// The row's values of a stored result; all zero and false for none.
ClimberResultValues climberResultValuesOf(const BoulderAttempt* result);

// The values a control asks to write, computed from the row's current ones.
ClimberResultValues climberResultAfter(const ClimberResultValues& current, ClimberResultControl control);

// The result to write for the asked values (attempts kept within 0..999, top and zone only with an
// attempt, a stored zone attempt kept within 1..attempts); none when nothing is left, so the
// boulder's result goes. `now` is the server-corrected time of the change.
std::optional<BoulderAttempt> climberResultToWrite(const Scorecard& scorecard, const QString& boulderId,
                                                   const ClimberResultValues& asked, const QDateTime& now);

}  // namespace vrex
