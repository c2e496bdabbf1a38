#pragma once

// The report that a wall's spray wall was replaced, sent as a mail by the climber's mail program.
#include <QString>

#include <optional>

namespace vrex {

// The mailto address of the report: the reporter's display name when not blank (else "Neznámy
// používateľ") and the wall's name in a Slovak message, subject and body percent-encoded as URI
// components.
QString spraywallReportAddress(const QString& contactEmail, const std::optional<QString>& reporterName,
                               const QString& wallName);

}  // namespace vrex
