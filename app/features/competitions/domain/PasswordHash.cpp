#include "features/competitions/domain/PasswordHash.h"

#include <QCryptographicHash>

namespace vrex {

namespace {

// White space at an end of a password, the byte order mark included: a password pasted from a
// document often carries one, and the organiser's and the climbers' proofs must agree.
bool isPasswordEdgeSpace(QChar c)
{
    return c.isSpace() || c.unicode() == 0xFEFF;
}

QStringView trimmedPassword(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isPasswordEdgeSpace(text.at(begin))) ++begin;
    while (end > begin && isPasswordEdgeSpace(text.at(end - 1))) --end;
    return text.mid(begin, end - begin);
}

}  // namespace

QString hashPassword(const QString& password)
{
    const QByteArray digest =
        QCryptographicHash::hash(trimmedPassword(password).toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex());
}

}  // namespace vrex
