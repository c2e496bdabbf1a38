/*
 * Merges the followed and the following people into one list of possible co-authors, and matches
 * shown names against typed text. The set from coAuthorExclusions is meant for coAuthorCandidates,
 * and text must pass through coAuthorQueryOf before coAuthorNameMatches, which lower-cases the
 * name but not the query.
 */
#include "core/routes/CoAuthorCandidates.h"

namespace vrex {

QSet<QString> coAuthorExclusions(const QString& creatorId, const QStringList& coAuthorIds)
{
    QSet<QString> excluded(coAuthorIds.cbegin(), coAuthorIds.cend());
    excluded.insert(creatorId);
    return excluded;
}

QStringList coAuthorCandidates(const QStringList& following, const QStringList& followers, const QString& signedInUid,
                               const QSet<QString>& excluded)
{
    QStringList candidates;
    QSet<QString> seen;
    for (const QStringList* list : {&following, &followers}) {
        for (const QString& id : *list) {
            // Following [a, b] and followers [b, c] give a, b, c: b keeps its first place.
            if (seen.contains(id)) continue;
            seen.insert(id);
            if (id == signedInUid || excluded.contains(id)) continue;
            candidates.push_back(id);
        }
    }
    return candidates;
}

QString coAuthorQueryOf(const QString& searchText)
{
    return searchText.trimmed().toLower();
}

bool coAuthorNameMatches(const QString& shownName, const QString& query)
{
    return query.isEmpty() || shownName.toLower().contains(query);
}

}  // namespace vrex
