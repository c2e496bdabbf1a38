#pragma once

#include "platform/firestore/Value.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace vrex {

// The device's list of dismissed polls of one user: one preferences key per account, so what one
// account hides never reaches another account's list. None without a user.
std::optional<QString> dismissedPollsKey(const std::optional<QString>& uid);

// The poll ids of a stored list: texts that can be a document id (not empty, no "/", not "." or
// ".."), each once; anything else is dropped.
QSet<QString> dismissedPollIdsOf(const QStringList& stored);
// The same for the account's "pollsDismissed": the texts of a list, other elements and any other
// value skipped.
QSet<QString> dismissedPollIdsOf(const firestore::Value& stored);

// A set as a stored list, sorted so the same set always stores the same list.
QStringList dismissedPollList(const QSet<QString>& ids);

}  // namespace vrex
