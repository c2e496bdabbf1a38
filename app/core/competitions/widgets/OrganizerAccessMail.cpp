#include "core/competitions/widgets/OrganizerAccessMail.h"

#include <QUrl>

namespace vrex {

namespace {

QString organizerMailComponent(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!*'()")));
}

}  // namespace

QString organizerAccessAccount(const std::optional<AppUser>& user)
{
    if (!user) return {};
    return user->email.isEmpty() ? user->displayName : user->email;
}

QString organizerAccessMailAddress(const QString& contactEmail, const QString& subject, const QString& body)
{
    return QStringLiteral("mailto:") + contactEmail + QStringLiteral("?subject=") + organizerMailComponent(subject) +
           QStringLiteral("&body=") + organizerMailComponent(body);
}

}  // namespace vrex
