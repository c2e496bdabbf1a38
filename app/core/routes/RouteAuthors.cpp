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

CoAuthorLists withoutCoAuthorAt(const CoAuthorLists& lists, int authorPosition)
{
    CoAuthorLists rest = lists;
    const qsizetype entry = authorPosition - 1;
    if (entry < 0) return rest;
    if (entry < rest.ids.size()) rest.ids.removeAt(entry);
    if (entry < rest.names.size()) rest.names.removeAt(entry);
    return rest;
}

CoAuthorLists withCoAuthor(const CoAuthorLists& lists, const AuthorRef& person)
{
    CoAuthorLists more = lists;
    // Names stay beside their ids: a shorter names list is filled up with empty names first.
    while (more.names.size() < more.ids.size()) more.names.push_back(QString());
    more.names.resize(more.ids.size());
    more.ids.push_back(person.id);
    more.names.push_back(person.name);
    return more;
}

}  // namespace vrex
