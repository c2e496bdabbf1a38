#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <stdexcept>

namespace vrex {

// A published release: what to download and how to recognise it.
struct UpdateManifest {
    QString version;      // "a.b.c"
    int build = 0;
    QString downloadUrl;  // the release archive; https (plain http only to this machine)
    QString sha256;       // of the archive, hexadecimal in any case
    std::int64_t size = 0;  // of the archive, in bytes
    QStringList notes;

    // Newer than the running release: a higher version, or the same version with a higher build.
    bool isNewerThan(const QString& runningVersion, int runningBuild) const;

    // Reads the stored form, a JSON object:
    //   {"version": "1.13.0", "build": 140, "url": "https://…/Vrex-1.13.0.zip",
    //    "sha256": "<64 hex digits>", "size": 52428800, "notes": ["…", "…"]}
    // "notes" may be left out. Anything else malformed throws UpdateManifestError.
    static UpdateManifest fromJson(const QByteArray& json);

    friend bool operator==(const UpdateManifest&, const UpdateManifest&) = default;
};

// The stored manifest cannot be used; the text says which field is wrong.
class UpdateManifestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A release offered for installation.
struct MacUpdateOffer {
    UpdateManifest manifest;
};

}  // namespace vrex
