#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace vrex {

// A file could not be written; the message names the path and the reason.
class FileWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The catalogue text confirming a saved picture.
class SavedFileStrings {
public:
    virtual ~SavedFileStrings() = default;
    virtual QString routePostSavedFile(const QString& path) const = 0;
};

template <typename Catalogue>
class SavedFileStringsOf final : public SavedFileStrings {
public:
    explicit SavedFileStringsOf(const Catalogue& catalogue) : c_(catalogue) {}
    QString routePostSavedFile(const QString& path) const override { return c_.routePostSavedFile(path); }

private:
    const Catalogue& c_;
};

// A file name from outside made safe to join to a folder: path separators, ":" and control
// characters become "_", and ".", ".." or an empty name becomes the fallback. The name can
// therefore never lead out of the folder it is written to.
QString safeFileName(const QString& name, const QString& fallback);

// Writes image bytes that arrived in memory to a new temporary file "<µs since epoch>_photo.jpg";
// never replaces an existing file. Returns its path.
QString fileFromBytes(const QByteArray& bytes);

// Writes an export into "<documents>/exports" (created when missing), replacing a file of the same
// name. Returns the full path.
QString saveExportBytes(const QByteArray& bytes, const QString& fileName);

// Writes a PNG picture as "<name>.png" into the downloads folder (the documents folder when there
// is none). Returns the confirmation text with the path.
QString savePngImage(const QByteArray& pngBytes, const QString& name, const SavedFileStrings& strings);

}  // namespace vrex
