#pragma once

#include "core/routes/ClimbingRoute.h"
#include "features/generator/presentation/GeneratorEntry.h"

#include <QDateTime>
#include <QString>

namespace vrex {

class WallTemplate;

// The tag of a route with a dynamic move, as stored.
inline constexpr char16_t kDynoRouteTag[] = u"Dynamické";

// The name a proposal is stored under: its name, or the fallback when it has none.
QString generatedRouteName(const GeneratorEntry& entry, const QString& fallbackName);

// Who saves and when, for the record.
struct GeneratedRouteAuthor {
    QString uid;
    QString displayName;
};

// The hidden route a saved proposal becomes on the wall: its holds on the template photo (the
// repository puts that photo first, so the record names none), the template's place on the wall
// plan, the dyno tag before the generator tag, the foot rules of the options it was built with,
// and `now` as its date and creation time, in local time. The id stays empty: the repository
// writes the reserved one.
ClimbingRoute generatedRouteRecord(const GeneratorEntry& entry, const QString& wallId, const WallTemplate& wallTemplate,
                                   const GeneratedRouteAuthor& author, const QString& name, const QDateTime& now);

}  // namespace vrex
