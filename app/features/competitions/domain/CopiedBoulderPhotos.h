#pragma once

#include "features/competitions/domain/CompetitionBoulder.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vrex {

// A boulder's photos after copying: the URLs that were copied, in the source's order, and the
// points renumbered to that list (points of photos that were not copied are gone).
struct CopiedBoulderPhotos {
    QStringList photoUrls;
    std::vector<CompetitionBoulderPoint> points;

    bool operator==(const CopiedBoulderPhotos&) const = default;
};

// `copied` holds one entry per source photo: its copy's URL, or none when it could not be copied.
CopiedBoulderPhotos remapBoulderPhotos(const std::vector<std::optional<QString>>& copied,
                                       const std::vector<CompetitionBoulderPoint>& points);

}  // namespace vrex
