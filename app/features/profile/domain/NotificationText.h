#pragma once

#include "core/grade/GradeScale.h"
#include "core/profile/AppNotificationItem.h"

#include <QString>

#include <optional>

namespace vrex::l10n {
class AppLocalizations;
}

namespace vrex {

// The name the backend gives a route it does not know, shown as the catalogue's fallback name.
inline constexpr const char* kUnknownRouteName = "Neznáma cesta";

// The sentence of a notification in the reader's language, with the route's grade in the reader's
// scale; none for an unknown type or when what the type needs is missing (the caller then shows the
// backend's own message).
std::optional<QString> localizedNotificationText(const l10n::AppLocalizations& l, const AppNotificationItem& item,
                                                 GradeScale scale);

}  // namespace vrex
