#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

namespace vrex::crypto {

// Bytes from the operating system's secure random source.
QByteArray randomBytes(int count);

// A token of `byteCount` secure random bytes, Base64 URL-safe without padding: fit for URLs,
// file names and form fields as it is.
QString randomToken(int byteCount = 32);

// `length` characters drawn independently and uniformly from the alphabet (no modulo bias).
QString randomString(int length, QStringView alphabet);

// Letters and digits, the alphabet of user ids and document ids.
inline constexpr QStringView kAlphanumeric = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Base64 URL-safe without padding, as JWTs and PKCE challenges use it.
QByteArray base64Url(const QByteArray& bytes);
// Decodes Base64 URL-safe text (padding optional); empty when it is not valid.
std::optional<QByteArray> fromBase64Url(const QByteArray& text);

}  // namespace vrex::crypto
