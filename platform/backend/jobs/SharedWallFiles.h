#pragma once

// Files that many documents show at once, which no clean-up of the backend ever removes: a wall
// template's photos (walls/{wallId}/generator/…). The template and every route generated from it
// name the same file, and clients cache its address as immutable, so a job that finds one route
// no longer naming it still must not take it from the others. The storage rules refuse their
// removal to every client as well.
#include <QString>
#include <QStringView>

namespace vrex::backend::jobs {

inline bool isSharedWallFile(const QString& objectPath)
{
    // walls/{wallId}/generator/… at any depth; an empty wall id is no wall's.
    const QStringView path(objectPath);
    if (!path.startsWith(u"walls/")) return false;
    const qsizetype wallEnd = path.indexOf(u'/', 6);
    if (wallEnd <= 6) return false;
    return path.sliced(wallEnd + 1).startsWith(u"generator/") || path.sliced(wallEnd + 1) == u"generator";
}

}  // namespace vrex::backend::jobs
