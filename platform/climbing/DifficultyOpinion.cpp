#include "platform/climbing/DifficultyOpinion.h"

#include <array>
#include <utility>

namespace vrex::climbing {

std::optional<int> difficultyOpinionScore(const QString& opinion)
{
    static const std::array<std::pair<QString, int>, 9> scores{{
        {QStringLiteral("easier"), -1},
        {QStringLiteral("lahsie"), -1},
        {QStringLiteral("ľahšie"), -1},
        {QStringLiteral("ok"), 0},
        {QStringLiteral("akurat"), 0},
        {QStringLiteral("akurát"), 0},
        {QStringLiteral("harder"), 1},
        {QStringLiteral("tazsie"), 1},
        {QStringLiteral("ťažšie"), 1},
    }};
    // Composed first, so that a decomposed "ťažšie" (t and a combining caron) reads as typed.
    const QString text = opinion.normalized(QString::NormalizationForm_C).trimmed().toLower();
    for (const auto& [word, score] : scores) {
        if (text == word) return score;
    }
    return std::nullopt;
}

}  // namespace vrex::climbing
