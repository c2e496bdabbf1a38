/*
 * Turns the list of things a draft lacks into one localized sentence, adding the boulder count
 * reached and the count needed where boulders are among them.
 */
#include "features/competitions/presentation/drafts/CompMissingText.h"

#include "app/l10n/AppLocalizations.h"

#include <QStringList>

namespace vrex {

std::int64_t compBouldersNeeded(const CompetitionEntity& competition) {
    const std::int64_t planned = competition.plannedBoulders.value_or(0);
    return planned < 1 ? 1 : planned;
}

QString compMissingText(const l10n::AppLocalizations& l, const std::vector<CompMissing>& missing, int completeBoulders,
                        const CompetitionEntity& competition) {
    QStringList parts;
    parts.reserve(static_cast<qsizetype>(missing.size()));
    for (const CompMissing item : missing) {
        // There is no default case: a new CompMissing value adds nothing to the sentence until it
        // gets its own case here.
        switch (item) {
        case CompMissing::name: parts << l.compMissingName(); break;
        case CompMissing::location: parts << l.compMissingLocation(); break;
        case CompMissing::cover: parts << l.compMissingCover(); break;
        case CompMissing::password: parts << l.compMissingPassword(); break;
        case CompMissing::boulders:
            parts << l.compMissingBoulders(completeBoulders, compBouldersNeeded(competition));
            break;
        }
    }
    // An empty list would still produce the sentence, with nothing filled in, so callers test for
    // that first, as the visibility bar does.
    return l.compDraftFill(parts.join(QStringLiteral(", ")));
}

}  // namespace vrex
