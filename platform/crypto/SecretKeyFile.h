#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vrex::crypto {

// A per-installation secret (a signing key) kept in a file that only its owner may read.
// The key is never built in and never written anywhere else; callers must not log it.
class SecretKeyFile {
public:
    // Loads the key stored at `path`, or creates one of `size` secure random bytes there when the
    // file does not exist. The folder is made owner-only when this creates it, the file always;
    // a file whose permissions were widened is tightened again. Fails (nullopt, with the reason
    // in `error`) when the file cannot be read or written, or holds a key of another size.
    static std::optional<QByteArray> loadOrCreate(const QString& path, int size, QString* error = nullptr);
};

}  // namespace vrex::crypto
