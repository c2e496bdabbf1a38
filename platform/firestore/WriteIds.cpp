/*
 * Draws write ids from the system's random generator; 16 bytes become 32 hex digits.
 */
#include "platform/firestore/WriteIds.h"

#include <QByteArray>
#include <QRandomGenerator>

namespace vrex::firestore {

QString newWriteId()
{
    QByteArray bytes(16, Qt::Uninitialized);
    // Four quint32 fill the 16 bytes exactly.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 4);
    return QString::fromLatin1(bytes.toHex());
}

}  // namespace vrex::firestore
