#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

namespace vrex::backend {

// The fields of an application/x-www-form-urlencoded text (a form body or a query): "+" is a
// space, "%XX" a byte of UTF-8. None when a field appears twice: an OAuth request with a
// repeated parameter must be refused, and no form of ours sends one twice.
std::optional<QMap<QString, QString>> parseFormData(const QByteArray& encoded);

// One field for such a text: every byte but the unreserved ones percent-encoded.
QByteArray formField(const QString& name, const QString& value);

}  // namespace vrex::backend
