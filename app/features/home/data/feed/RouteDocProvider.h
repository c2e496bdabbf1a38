#pragma once

#include "platform/firestore/Value.h"
#include "platform/providers/Providers.h"

#include <QString>

#include <optional>

namespace vrex {

// A route's document fields by (wall id, route id), none once the document is known not to exist;
// live while watched. The wall id picks the indoor or the outdoor collection.
extern const providers::StreamProviderFamily<std::optional<firestore::ValueMap>, QString, QString> routeDocProvider;

}  // namespace vrex
