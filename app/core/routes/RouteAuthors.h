#pragma once

#include "core/social/people/AuthorRef.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace vrex {

// A route's authors as one list: the creator first when its id or name is non-empty, then one entry
// per co-author id with the name at the same position (empty when the names list is shorter).
std::vector<AuthorRef> authorsFrom(const QStringList& coAuthorIds, const QStringList& coAuthorNames,
                                   const QString& creatorId, const QString& creatorName);

// A route's co-authors as stored: the ids in the order they were added and the names beside them
// (a missing name counts as empty).
struct CoAuthorLists {
    QStringList ids;
    QStringList names;

    bool operator==(const CoAuthorLists&) const = default;
};

// New lists without the co-author at `authorPosition` of the authors list (1 or more; 0 is the
// creator): their entry one before it goes, the name only where there is one.
CoAuthorLists withoutCoAuthorAt(const CoAuthorLists& lists, int authorPosition);

// New lists with the person appended, the name beside the id (a shorter names list is filled up
// with empty names, a longer one cut to the ids).
CoAuthorLists withCoAuthor(const CoAuthorLists& lists, const AuthorRef& person);

}  // namespace vrex
