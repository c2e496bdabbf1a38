/*
 * Composes the mail as plain text and leaves the encoding to mailLink(), so the subject and body
 * functions return unencoded text.
 */
#include "features/glossary/domain/GlossaryMail.h"

#include "core/utils/UriComponent.h"

namespace vrex {

QString glossaryMissingTermSubject()
{
    return QStringLiteral("Slovník – chýba pojem");
}

QString glossaryMissingTermBody(const std::optional<QString>& query, const std::optional<QString>& categoryLabel)
{
    QString body = QStringLiteral("Ahoj,\nposielam námet na doplnenie pojmu do slovníka\n\n");
    // An absent value leaves out its whole line, while an empty string still gives the label.
    if (query) body += QStringLiteral("Hľadal som: ") + *query + QLatin1Char('\n');
    if (categoryLabel) body += QStringLiteral("Kategória: ") + *categoryLabel + QLatin1Char('\n');
    // These labels stay blank for the sender to fill in.
    body += QStringLiteral("Pojem:\nJazyk:\nVysvetlenie (nepovinné):\n");
    return body;
}

QString glossaryMissingTermMailLink(const QString& address, const std::optional<QString>& query,
                                    const std::optional<QString>& categoryLabel)
{
    return mailLink(address, glossaryMissingTermSubject(), glossaryMissingTermBody(query, categoryLabel));
}

}  // namespace vrex
