/*
 * Maps the display scale to its stored text and back, so both values survive a round trip.
 */
#include "core/grade/GradeScale.h"

namespace vrex {

QString gradeScaleId(GradeScale scale)
{
    return scale == GradeScale::v ? QStringLiteral("v") : QStringLiteral("font");
}

GradeScale gradeScaleFromId(const std::optional<QString>& id)
{
    return id && *id == QLatin1String("v") ? GradeScale::v : GradeScale::font;
}

}  // namespace vrex
