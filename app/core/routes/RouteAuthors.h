#pragma once

#include "core/social/people/AuthorRef.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace vrex {

// A route's authors as one list: the creator first when its id or name is non-empty, then one entry
// per co-author id with the name at the same position (empty when the names list is shorter).
std::vector<AuthorRef> authorsFrom(const QStringList& coAuthorIds, const QStringList& coAuthorNames,
                                   const QString& creatorId, const QString& creatorName);

struct ClimbingRoute;

// The route's authors: authorsFrom of its creator and co-authors.
std::vector<AuthorRef> authorsOf(const ClimbingRoute& route);

// An author's first name as a line of names shows it: the name capitalised word by word, cut before
// its first blank.
QString authorFirstName(const QString& name);

// Names as plain text: the first `max` of them joined with ", ", then a blank and the more label of
// how many were left out; when all show, the last joined with a blank, the and-word and a blank
// ("Anna, Bob and Cyril"); one name alone, none the empty text.
QString composeAuthors(const QStringList& names, const QString& andWord, const std::function<QString(int)>& moreLabel,
                       int max);

// How many of `count` names to show where `maxWidth` is free, given the width the text of the first
// n names takes: the most whose text fits (a width that is not a number does not fit), at least one.
int namesThatFit(int count, const std::function<double(int)>& widthOfNames, double maxWidth);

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
