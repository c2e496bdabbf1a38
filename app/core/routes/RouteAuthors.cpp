#include "core/routes/RouteAuthors.h"

namespace vrex {

std::vector<AuthorRef> authorsFrom(const QStringList& coAuthorIds, const QStringList& coAuthorNames,
                                   const QString& creatorId, const QString& creatorName)
{
    std::vector<AuthorRef> authors;
    authors.reserve(static_cast<size_t>(coAuthorIds.size()) + 1);
    if (!creatorId.isEmpty() || !creatorName.isEmpty()) authors.push_back({creatorId, creatorName});
    for (qsizetype i = 0; i < coAuthorIds.size(); ++i)
        authors.push_back({coAuthorIds.at(i), i < coAuthorNames.size() ? coAuthorNames.at(i) : QString()});
    return authors;
}

}  // namespace vrex
