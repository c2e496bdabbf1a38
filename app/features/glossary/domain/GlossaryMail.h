#pragma once

// The mail that proposes a missing term: fixed Slovak subject and body, whatever the app's
// language, so the one reader gets them in one language.
#include <QString>

#include <optional>

namespace vrex {

QString glossaryMissingTermSubject();
QString glossaryMissingTermBody(const std::optional<QString>& query, const std::optional<QString>& categoryLabel);
// "mailto:<address>?subject=…&body=…", subject and body percent-encoded as URI components.
QString glossaryMissingTermMailLink(const QString& address, const std::optional<QString>& query,
                                    const std::optional<QString>& categoryLabel);

}  // namespace vrex
