/*
 * Composes the full text once, at construction, so that what() only hands out a pointer and cannot
 * throw.
 */
#include "platform/storage/StorageException.h"

namespace vrex::storage {

StorageException::StorageException(QString code, QString message)
    : code_(std::move(code)),
      message_(std::move(message)),
      text_(QString(QStringLiteral("[storage/") + code_ + QStringLiteral("] ") + message_).toStdString())
{
}

}  // namespace vrex::storage
