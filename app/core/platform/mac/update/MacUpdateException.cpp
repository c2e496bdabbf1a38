/*
 * The base class gets its UTF-8 copy for what() before the text is moved into message_.
 */
#include "core/platform/mac/update/MacUpdateException.h"

namespace vrex {

MacUpdateException::MacUpdateException(QString message, bool website)
    : std::runtime_error(message.toStdString()), message_(std::move(message)), website_(website)
{
}

}  // namespace vrex
