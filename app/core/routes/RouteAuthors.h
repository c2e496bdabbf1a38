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

}  // namespace vrex
