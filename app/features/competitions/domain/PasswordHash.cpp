#include "features/competitions/domain/PasswordHash.h"

#include <QCryptographicHash>

namespace vrex {

QString hashPassword(const QString& password)
{
    const QByteArray digest =
        QCryptographicHash::hash(password.trimmed().toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex());
}

}  // namespace vrex
