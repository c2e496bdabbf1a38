#pragma once

#include <QByteArray>
#include <QString>

namespace vrex {

// The MIME type of image bytes by their signature: "image/png", "image/gif", "image/webp", and
// "image/jpeg" for anything else (empty data included).
QString imageTypeOf(const QByteArray& bytes);

}  // namespace vrex
