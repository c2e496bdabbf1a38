/*
 * Turns the manifest's JSON text into an UpdateManifest and ranks it against the running release.
 * fromJson checks field by field and throws at the first bad one, so a half-filled manifest never
 * leaves it. Accepted texts are kept as written, the digest's letter case included, so whoever
 * compares digests must ignore case. Unknown fields are ignored.
 */
#include "core/platform/mac/update/UpdateManifest.h"

#include "core/platform/mac/update/UpdateAddress.h"
#include "core/platform/mac/update/VersionCompare.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QUrl>

#include <cmath>
#include <limits>

namespace vrex {

namespace {

[[noreturn]] void refuseManifest(const char* why) { throw UpdateManifestError(std::string("update manifest: ") + why); }

// A JSON number that is a whole number within [minimum, maximum]; doubles carry integers exactly up
// to 2^53, far above any archive size.
std::int64_t manifestWholeNumber(const QJsonValue& value, double minimum, double maximum, const char* why)
{
    // A missing field is no number either, and neither is a quoted one such as "140"; both are
    // refused.
    if (!value.isDouble()) refuseManifest(why);
    const double number = value.toDouble();
    // The range is checked before the cast below, because converting a double outside the 64-bit
    // range is undefined. 140 and 140.0 pass, 140.5 does not.
    if (!std::isfinite(number) || std::trunc(number) != number || number < minimum || number > maximum)
        refuseManifest(why);
    return static_cast<std::int64_t>(number);
}

}  // namespace

// The build counts only between equal versions. Against a running 1.12.0 build 139, 1.13.0 build 5
// and 1.12.0 build 140 are newer, but 1.11.9 build 999 is not.
bool UpdateManifest::isNewerThan(const QString& runningVersion, int runningBuild) const
{
    const int order = compareVersions(version, runningVersion);
    return order > 0 || (order == 0 && build > runningBuild);
}

UpdateManifest UpdateManifest::fromJson(const QByteArray& json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) refuseManifest("not a JSON object");
    const QJsonObject object = document.object();

    UpdateManifest manifest;

    // Stricter than compareVersions(), which tolerates stray characters: "1.13" and "v1.13.0" are
    // refused here. The \z matters, as $ would also accept a line break at the end.
    static const QRegularExpression versionForm(QStringLiteral("^\\d{1,9}\\.\\d{1,9}\\.\\d{1,9}\\z"));
    const QJsonValue version = object.value(QLatin1String("version"));
    if (!version.isString() || !versionForm.match(version.toString()).hasMatch()) refuseManifest("version is not a.b.c");
    manifest.version = version.toString();

    // The upper limit is the largest int, so the narrowing cast cannot change the number.
    manifest.build = static_cast<int>(manifestWholeNumber(object.value(QLatin1String("build")), 0,
                                                          std::numeric_limits<int>::max(), "build is not a whole number"));

    const QJsonValue url = object.value(QLatin1String("url"));
    // Strict mode makes a malformed address invalid, and so refused, where the tolerant mode would
    // try to repair it.
    if (!url.isString() || !isAllowedUpdateAddress(QUrl(url.toString(), QUrl::StrictMode)))
        refuseManifest("url is not an https address");
    manifest.downloadUrl = url.toString();

    static const QRegularExpression digestForm(QStringLiteral("^[0-9a-fA-F]{64}\\z"));
    const QJsonValue sha256 = object.value(QLatin1String("sha256"));
    if (!sha256.isString() || !digestForm.match(sha256.toString()).hasMatch())
        refuseManifest("sha256 is not 64 hexadecimal digits");
    manifest.sha256 = sha256.toString();

    manifest.size = manifestWholeNumber(object.value(QLatin1String("size")), 1, 9007199254740992.0,
                                        "size is not a positive whole number");

    const QJsonValue notes = object.value(QLatin1String("notes"));
    // An explicit null counts as left out, but a single entry that is not a text refuses the whole
    // manifest.
    if (!notes.isUndefined() && !notes.isNull()) {
        if (!notes.isArray()) refuseManifest("notes is not a list of texts");
        for (const QJsonValue& note : notes.toArray()) {
            if (!note.isString()) refuseManifest("notes is not a list of texts");
            manifest.notes << note.toString();
        }
    }
    return manifest;
}

}  // namespace vrex
