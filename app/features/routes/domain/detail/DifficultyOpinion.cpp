/*
 * Passes a stored opinion text to the climbing scorer and turns the score into a form, a number or
 * a localized label. Label and number rest on the same scorer, so they agree on which texts are
 * known.
 */
#include "features/routes/domain/detail/DifficultyOpinion.h"

#include "app/l10n/AppLocalizations.h"
#include "platform/climbing/DifficultyOpinion.h"

namespace vrex {

std::optional<DifficultyOpinion> difficultyOpinionOf(const std::optional<QString>& text)
{
    if (!text) return std::nullopt;
    // The 2 stands for "no score": it lies outside -1..1 and so lands in the default branch.
    switch (climbing::difficultyOpinionScore(*text).value_or(2)) {
    case -1: return DifficultyOpinion::easier;
    case 0: return DifficultyOpinion::justRight;
    case 1: return DifficultyOpinion::harder;
    default: return std::nullopt;
    }
}

std::optional<int> difficultyOpinionScore(const std::optional<QString>& text)
{
    return text ? climbing::difficultyOpinionScore(*text) : std::nullopt;
}

QString sendDifficultyLabel(const l10n::AppLocalizations& l, const std::optional<QString>& opinion)
{
    if (!opinion || opinion->trimmed().isEmpty()) return {};
    const std::optional<DifficultyOpinion> form = difficultyOpinionOf(opinion);
    // An unknown text goes back with its surrounding spaces; only the blank test trimmed it.
    if (!form) return *opinion;
    switch (*form) {
    case DifficultyOpinion::easier: return l.ascentEasier();
    case DifficultyOpinion::justRight: return l.ascentJustRight();
    case DifficultyOpinion::harder: return l.ascentHarder();
    }
    return *opinion;
}

}  // namespace vrex
