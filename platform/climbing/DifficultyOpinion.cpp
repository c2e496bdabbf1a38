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
    const auto scoreOf = [](QStringView text) -> std::optional<int> {
        for (const auto& [word, score] : scores) {
            if (text.size() == word.size() && text.compare(word, Qt::CaseInsensitive) == 0) return score;
        }
        return std::nullopt;
    };
    // Compared in place first: opinions are read for every send a route's statistics count.
    if (const std::optional<int> score = scoreOf(QStringView(opinion).trimmed())) return score;
    // Composed, so that a decomposed "ťažšie" (t and a combining caron) reads as typed.
    const QString composed = opinion.normalized(QString::NormalizationForm_C);
    if (composed == opinion) return std::nullopt;
    return scoreOf(QStringView(composed).trimmed());
}

}  // namespace vrex::climbing
