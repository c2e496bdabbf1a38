/*
 * Maps an image kind to its stored name; a value outside the enum's cases reads as "cover".
 */
#include "features/competitions/domain/CompetitionRepository.h"

namespace vrex {

QString competitionImageKindName(CompetitionImageKind kind)
{
    switch (kind) {
    case CompetitionImageKind::cover: return QStringLiteral("cover");
    case CompetitionImageKind::map: return QStringLiteral("map");
    }
    return QStringLiteral("cover");
}

}  // namespace vrex
