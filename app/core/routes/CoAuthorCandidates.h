#pragma once

// Who the co-author sheet may offer, apart from any screen.
#include <QSet>
#include <QString>
#include <QStringList>

namespace vrex {

// The ids no co-author choice may bring in: the creator and every current co-author.
QSet<QString> coAuthorExclusions(const QString& creatorId, const QStringList& coAuthorIds);

// The people the sheet lists, each once: the ids the user follows in their order, then the
// followers not among them; never the signed-in user nor an excluded id.
QStringList coAuthorCandidates(const QStringList& following, const QStringList& followers, const QString& signedInUid,
                               const QSet<QString>& excluded);

// The sheet's query: the search text trimmed and lower-cased.
QString coAuthorQueryOf(const QString& searchText);

// A shown name is listed for the query when the query is empty or the lower-cased name holds it.
bool coAuthorNameMatches(const QString& shownName, const QString& query);

}  // namespace vrex
