#include "features/routes/domain/detail/DifficultyOpinion.h"

#include "app/l10n/AppLocalizations.h"

namespace vrex {

namespace {
struct DifficultyOpinionForm {
    const char16_t* text;
    DifficultyOpinion opinion;
};
constexpr DifficultyOpinionForm difficultyOpinionForms[] = {
    {u"easier", DifficultyOpinion::easier},    {u"lahsie", DifficultyOpinion::easier},
    {u"ľahšie", DifficultyOpinion::easier},    {u"ok", DifficultyOpinion::justRight},
    {u"akurat", DifficultyOpinion::justRight}, {u"akurát", DifficultyOpinion::justRight},
    {u"harder", DifficultyOpinion::harder},    {u"tazsie", DifficultyOpinion::harder},
    {u"ťažšie", DifficultyOpinion::harder},
};
}  // namespace

std::optional<DifficultyOpinion> difficultyOpinionOf(const std::optional<QString>& text)
{
    if (!text) return std::nullopt;
    // Composed first, so that a decomposed "ťažšie" (t and a combining caron) reads as typed.
    const QString form = text->normalized(QString::NormalizationForm_C).trimmed().toLower();
    for (const DifficultyOpinionForm& known : difficultyOpinionForms) {
        if (QStringView(form) == QStringView(known.text)) return known.opinion;
    }
    return std::nullopt;
}

std::optional<int> difficultyOpinionScore(const std::optional<QString>& text)
{
    const std::optional<DifficultyOpinion> opinion = difficultyOpinionOf(text);
    if (!opinion) return std::nullopt;
    switch (*opinion) {
    case DifficultyOpinion::easier: return -1;
    case DifficultyOpinion::justRight: return 0;
    case DifficultyOpinion::harder: return 1;
    }
    return std::nullopt;
}

QString sendDifficultyLabel(const l10n::AppLocalizations& l, const std::optional<QString>& opinion)
{
    if (!opinion || opinion->trimmed().isEmpty()) return {};
    const std::optional<DifficultyOpinion> form = difficultyOpinionOf(opinion);
    if (!form) return *opinion;
    switch (*form) {
    case DifficultyOpinion::easier: return l.ascentEasier();
    case DifficultyOpinion::justRight: return l.ascentJustRight();
    case DifficultyOpinion::harder: return l.ascentHarder();
    }
    return *opinion;
}

}  // namespace vrex
