#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>

namespace vrex::backend {

// The fields of an application/x-www-form-urlencoded text (a form body or a query): "+" is a
// space, "%XX" a byte of UTF-8. None when a field appears twice: an OAuth request with a
// repeated parameter must be refused, and no form of ours sends one twice.
std::optional<QMap<QString, QString>> parseFormData(const QByteArray& encoded);

// One field for such a text: every byte but the unreserved ones percent-encoded.
QByteArray formField(const QString& name, const QString& value);

// The URL with the fields added after its own query (which stays in front: some providers put a
// tenant there); a field with an empty value is left out.
QUrl withQueryFields(const QUrl& base, const QList<QPair<QString, QString>>& fields);

}  // namespace vrex::backend
