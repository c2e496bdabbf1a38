#pragma once

#include <QSet>
#include <QString>

#include <optional>

namespace vrex {

// The accounts whose usage is never recorded (the operators' own), as SHA-256 digests of their
// e-mail addresses so the addresses themselves are not shipped. A setting of the deployment: the
// environment variable VREX_ANALYTICS_EXCLUDED_DIGESTS holds them, separated by commas; entries
// that are not 64 hexadecimal digits are ignored.
QSet<QString> excludedAccountDigests();

// The lower-case hexadecimal SHA-256 digest of the address, trimmed and lower-cased first; empty
// for an empty address.
QString emailDigest(const QString& email);

// Whether the address belongs to an excluded account; never for a missing or empty address.
bool isExcludedAccount(const std::optional<QString>& email, const QSet<QString>& digests);

// The language code in its current form, lower case: retired codes read as their replacements
// ("iw" as "he", "in" as "id", "ji" as "yi", "jw" as "jv", "mo" as "ro").
QString canonicalLanguageCode(const QString& code);

}  // namespace vrex
