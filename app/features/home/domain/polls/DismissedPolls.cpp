/*
 * Converts dismissed poll ids between stored lists and the set used in memory, and names the
 * preferences key they are kept under. Both readers apply the same id check, while the way back to
 * a list writes the set as it is.
 */
#include "features/home/domain/polls/DismissedPolls.h"

#include <algorithm>

namespace vrex {

namespace {

bool dismissedPollIdSound(const QString& id)
{
    return !id.isEmpty() && !id.contains(QLatin1Char('/')) && id != QLatin1String(".") && id != QLatin1String("..");
}

}  // namespace

std::optional<QString> dismissedPollsKey(const std::optional<QString>& uid)
{
    // An empty uid counts as no user, or the bare prefix would become a key.
    if (!uid || uid->isEmpty()) return std::nullopt;
    return QStringLiteral("vrex_dismissed_poll_ids_v2_") + *uid;
}

QSet<QString> dismissedPollIdsOf(const QStringList& stored)
{
    QSet<QString> ids;
    for (const QString& id : stored) {
        if (dismissedPollIdSound(id)) ids.insert(id);
    }
    return ids;
}

QSet<QString> dismissedPollIdsOf(const firestore::Value& stored)
{
    QSet<QString> ids;
    const firestore::ValueList* elements = stored.toList();
    if (!elements) return ids;
    for (const firestore::Value& element : *elements) {
        const auto* id = element.getIf<QString>();
        if (id && dismissedPollIdSound(*id)) ids.insert(*id);
    }
    return ids;
}

QStringList dismissedPollList(const QSet<QString>& ids)
{
    QStringList list(ids.begin(), ids.end());
    // QSet iterates in no particular order, so the list has to be sorted to be repeatable.
    std::sort(list.begin(), list.end());
    return list;
}

}  // namespace vrex
