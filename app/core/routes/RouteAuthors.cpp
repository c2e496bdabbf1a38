/*
 * Joins a route's creator and its two parallel co-author lists into one list of authors, turns
 * names into a line of text of limited length or width, and edits the co-author lists. The
 * functions share no state: they work on their arguments and return new values. In the joined list
 * the creator, when present, shifts the co-authors by one, which is the offset withoutCoAuthorAt
 * takes off again.
 */
#include "core/routes/RouteAuthors.h"

#include "core/routes/ClimbingRoute.h"
#include "core/utils/AuthorNames.h"

#include <algorithm>
#include <cmath>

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

std::vector<AuthorRef> authorsOf(const ClimbingRoute& route)
{
    return authorsFrom(route.coAuthorIds, route.coAuthorNames, route.creatorId, route.creatorName);
}

QString authorFirstName(const QString& name)
{
    const QString capitalised = capitalizeName(name);
    const qsizetype blank = capitalised.indexOf(QLatin1Char(' '));
    return blank < 0 ? capitalised : capitalised.left(blank);
}

QString composeAuthors(const QStringList& names, const QString& andWord, const std::function<QString(int)>& moreLabel,
                       int max)
{
    const qsizetype total = names.size();
    // A max below 0 counts as 0 and one above the total as the total: of 3 names, max 5 shows all,
    // while max 2 shows two and passes 1 to moreLabel.
    const qsizetype shownCount = std::clamp<qsizetype>(max, 0, total);
    if (shownCount < total) {
        const QString more = moreLabel ? moreLabel(static_cast<int>(total - shownCount)) : QString();
        return names.mid(0, shownCount).join(QStringLiteral(", ")) + QLatin1Char(' ') + more;
    }
    if (total < 2) return total == 1 ? names.front() : QString();
    return names.mid(0, total - 1).join(QStringLiteral(", ")) + QLatin1Char(' ') + andWord + QLatin1Char(' ') +
           names.back();
}

int namesThatFit(int count, const std::function<double(int)>& widthOfNames, double maxWidth)
{
    if (count < 1) return 0;
    // Tries the longest text first. With widths 50, 90 and 140 for one to three names and 100
    // free, 3 fails and 2 is returned. One name is never measured, so it shows even where it is
    // too wide.
    int n = count;
    while (n > 1) {
        const double width = widthOfNames(n);
        if (std::isnan(width) || width > maxWidth) {
            --n;
            continue;
        }
        return n;
    }
    return 1;
}

CoAuthorLists withoutCoAuthorAt(const CoAuthorLists& lists, int authorPosition)
{
    CoAuthorLists rest = lists;
    // Position 1 is entry 0; position 0 gives -1 and leaves the lists unchanged.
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
    // After the fill above this can only cut: 2 ids with 3 names keep 2 names, so the new name
    // lands at the index of the new id.
    more.names.resize(more.ids.size());
    more.ids.push_back(person.id);
    more.names.push_back(person.name);
    return more;
}

}  // namespace vrex
