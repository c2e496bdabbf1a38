#pragma once

#include "app/l10n/Locale.h"
#include "core/update/AppUpdateInfo.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace vrex {

namespace firestore {
class Value;
class ValueMap;
}  // namespace firestore

// The release state of the desktop application, published by the operators in one database
// document (read only for the application):
//   minimumVersion  "a.b.c"  the lowest version allowed to run; blank or absent: no minimum
//   latestVersion   "a.b.c"  the newest published version; blank or absent: nothing to announce
//   whatsNew        a map of language code to text, or one text: the release notes, one per line
inline const QString kAppVersionDocumentPath = QStringLiteral("config/app_version");

// The document holds a field of the wrong kind where the notices need it.
class AppVersionDocumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether the running version is below the published minimum. Only a text counts as a minimum
// (absent, null or any other kind: none); a blank one or one whose numbers are all 0 is none too.
bool isBelowMinimumVersion(const firestore::Value& minimumVersion, const QString& runningVersion);

// The release the notices announce, from the document's fields (null: no document): none when
// latestVersion is absent, null or blank, or not above the running version. Throws
// AppVersionDocumentError when latestVersion is neither absent, null nor a text.
std::optional<AppUpdateInfo> announcedUpdate(const firestore::ValueMap* document, const QString& notesLanguage,
                                             const QString& runningVersion);

// The notes text in the language: from a map its entry for the language, else "en", else "sk"
// (the first present and not null); a single text as it is; trimmed. Anything else: empty.
QString releaseNotesText(const firestore::Value& whatsNew, const QString& notesLanguage);

// One note per line: each line loses one leading bullet (blanks, one of "-", "•", "*", blanks) and
// its surrounding blanks; empty lines are dropped.
QStringList releaseNoteLines(const QString& text);

// The language the notes are read in: the chosen language, or the language the application shows
// when the user follows the system (the system's own when it is one of the application's, else
// Slovak). Lower case, deprecated codes as their current ones.
QString notesLanguageFor(const std::optional<l10n::Locale>& chosen, const l10n::Locale& system);

}  // namespace vrex
