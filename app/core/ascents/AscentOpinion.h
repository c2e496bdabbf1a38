#pragma once

#include <QString>

namespace vrex::ascentOpinion {

// The climber's view of a route's difficulty against its grade, as ascent records store it.
inline const QString easier = QStringLiteral("easier");
inline const QString ok = QStringLiteral("ok");
inline const QString harder = QStringLiteral("harder");

}  // namespace vrex::ascentOpinion
