#pragma once

// A climber's difficulty opinion of a sent route, as stored on the ascent: the English forms
// "easier", "ok" and "harder" and the Slovak ones with and without diacritics, in any case and with
// spaces around, as the backend's grade votes read them (platform/climbing), for the statistics'
// score and the sends' label.
#include <QString>

#include <optional>

namespace vrex::l10n {
class AppLocalizations;
}

namespace vrex {

enum class DifficultyOpinion { easier, justRight, harder };

// The form the text names; none for none, a blank text and any other text.
std::optional<DifficultyOpinion> difficultyOpinionOf(const std::optional<QString>& text);

// -1 easier, 0 spot on, +1 harder; none when the text names no form (it is not counted).
std::optional<int> difficultyOpinionScore(const std::optional<QString>& text);

// The label of a send's opinion: "Easier", "Spot on" or "Harder" for the known forms, any other
// opinion as stored, empty (no chip) for none or a blank text.
QString sendDifficultyLabel(const l10n::AppLocalizations& l, const std::optional<QString>& opinion);

}  // namespace vrex
