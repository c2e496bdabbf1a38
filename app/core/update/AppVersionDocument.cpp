/*
 * Interprets the fields of the release document: whether the running version is too old, and what
 * a newer release has to say. announcedUpdate checks the version first and reads the notes only
 * when there is something to announce, passing them through releaseNotesText and then
 * releaseNoteLines. The functions keep no state between calls and take the running version and the
 * language as arguments.
 */
#include "core/update/AppVersionDocument.h"

#include "core/constants/AppVersion.h"
#include "core/localization/SupportedLocales.h"
#include "platform/firestore/Value.h"

#include <QRegularExpression>

namespace vrex {

namespace {

// A field that should hold a version: the trimmed text, empty for absent or null; nullopt for
// any other kind.
std::optional<QString> versionTextOf(const firestore::Value& value)
{
    // An empty result means no version was given, while nullopt means the wrong kind;
    // announcedUpdate throws only for the second, and isBelowMinimumVersion treats both as no
    // minimum.
    if (value.isNull()) return QString();
    if (const QString* text = value.getIf<QString>()) return text->trimmed();
    return std::nullopt;
}

// A notes entry as text. Operators write texts; a number or a list of lines is taken as what it
// says rather than dropped.
QString noteValueText(const firestore::Value& value)
{
    using Type = firestore::Value::Type;
    switch (value.type()) {
    case Type::String:
        return *value.getIf<QString>();
    case Type::Integer:
        return QString::number(*value.getIf<std::int64_t>());
    case Type::Double:
        return QString::number(*value.getIf<double>());
    case Type::Boolean:
        return *value.getIf<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Type::List: {
        QStringList lines;
        for (const firestore::Value& item : *value.toList()) {
            // Items that are not texts are skipped, so a list of "a", 5 and "b" gives the two
            // lines "a" and "b".
            if (const QString* text = item.getIf<QString>()) lines << *text;
        }
        return lines.join(QLatin1Char('\n'));
    }
    default:
        return QString();
    }
}

}  // namespace

bool isBelowMinimumVersion(const firestore::Value& minimumVersion, const QString& runningVersion)
{
    const std::optional<QString> minimum = versionTextOf(minimumVersion);
    if (!minimum || minimum->isEmpty()) return false;
    const VersionNumber required = parseVersion(*minimum);
    if (!(required > VersionNumber{})) return false;
    return parseVersion(runningVersion) < required;
}

std::optional<AppUpdateInfo> announcedUpdate(const firestore::ValueMap* document, const QString& notesLanguage,
                                             const QString& runningVersion)
{
    if (!document) return std::nullopt;
    const std::optional<QString> latest = versionTextOf(document->value(QStringLiteral("latestVersion")));
    if (!latest) throw AppVersionDocumentError("latestVersion is not a text");
    if (latest->isEmpty()) return std::nullopt;
    // An equal version is not newer: running 2.1.0 with 2.1.0 published announces nothing.
    if (!(parseVersion(runningVersion) < parseVersion(*latest))) return std::nullopt;
    const QString notes = releaseNotesText(document->value(QStringLiteral("whatsNew")), notesLanguage);
    return AppUpdateInfo{*latest, releaseNoteLines(notes)};
}

QString releaseNotesText(const firestore::Value& whatsNew, const QString& notesLanguage)
{
    if (const firestore::ValueMap* byLanguage = whatsNew.toMap()) {
        for (const QString& language : {notesLanguage, QStringLiteral("en"), QStringLiteral("sk")}) {
            const firestore::Value* entry = byLanguage->find(language);
            // The first entry that is not null decides, even when it is blank: with a blank "de"
            // and a filled "en", a German reader gets no notes rather than the English ones.
            if (entry && !entry->isNull()) return noteValueText(*entry).trimmed();
        }
        return QString();
    }
    if (const QString* text = whatsNew.getIf<QString>()) return text->trimmed();
    return QString();
}

QStringList releaseNoteLines(const QString& text)
{
    // Anchored at the start, so one bullet goes and later ones stay: "  - - Faster" becomes "-
    // Faster". A line holding a bullet alone ends up empty and is dropped below.
    static const QRegularExpression leadingBullet(QStringLiteral("^\\s*[-•*]\\s*"));
    QStringList notes;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line.remove(leadingBullet);
        line = line.trimmed();
        if (!line.isEmpty()) notes << line;
    }
    return notes;
}

QString notesLanguageFor(const std::optional<l10n::Locale>& chosen, const l10n::Locale& system)
{
    // Locale already holds deprecated codes as their current ones.
    if (chosen) return chosen->languageCode().toLower();
    // With no choice made, nullopt leaves the decision to the system locale, by the same
    // resolution the application uses for its own language.
    return resolveAppLocale(std::nullopt, system).languageCode().toLower();
}

}  // namespace vrex
