/*
 * Keeps the description as UTF-8 too, so what() can return a lasting pointer.
 */
#include "host/holddetect/DetectError.h"

namespace vrex::host {

// utf8_ is built from description_, which must stay declared before it.
DetectError::DetectError(QString description)
    : description_(std::move(description)), utf8_(description_.toUtf8())
{
}

}  // namespace vrex::host
