/*
 * Puts bytes held in memory on the disk under the app's folders and reports a failed write as a
 * FileWriteError. Names supplied by a caller pass through safeFileName, are joined to a folder and
 * are checked again by requireInside before any bytes are written. Exports and PNG pictures
 * replace an existing file in one step, while photos from bytes get a new file whose name comes
 * from the clock.
 */
#include "core/io/LocalFiles.h"

#include "core/io/DeviceFolders.h"

#include "platform/clock/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vrex {

namespace {

[[noreturn]] void fail(const QString& path, const QString& reason)
{
    throw FileWriteError(QStringLiteral("cannot write %1: %2").arg(path, reason).toStdString());
}

QString joined(const QString& folder, const QString& name) { return QDir(folder).filePath(name); }

// Checks once more that the joined path stays directly in the folder.
void requireInside(const QString& folder, const QString& path)
{
    // Compares the path's parent with the folder itself, so a path in a subfolder fails as well as
    // one outside.
    if (QFileInfo(path).absolutePath() != QDir(folder).absolutePath()) fail(path, QStringLiteral("outside its folder"));
}

// Replaces the file's content as one step, so a failed write never leaves half a file.
void writeReplacing(const QString& path, const QByteArray& bytes)
{
    // QSaveFile fills a temporary file and moves it over the target in commit(); an exception
    // before that discards the temporary file and leaves the old content in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) fail(path, file.errorString());
    if (file.write(bytes) != bytes.size()) fail(path, file.errorString());
    if (!file.commit()) fail(path, file.errorString());
}

}  // namespace

QString safeFileName(const QString& name, const QString& fallback)
{
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name) {
        const bool separator = c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':');
        const bool control = c.unicode() < 0x20 || c.unicode() == 0x7F;
        // One character replaces one character, so "../a:b" becomes ".._a_b" and keeps its length.
        safe += separator || control ? QLatin1Char('_') : c;
    }
    if (safe.isEmpty() || safe == QLatin1String(".") || safe == QLatin1String("..")) return fallback;
    return safe;
}

QString fileFromBytes(const QByteArray& bytes)
{
    const QString folder = DeviceFolders::current().temporary;
    // The clock counts milliseconds, so the start ends in 000 and the loop covers that whole
    // millisecond: at 5 ms it tries 5000 to 5999.
    qint64 micros = clock::Clock::current().now().toMSecsSinceEpoch() * 1000;
    // Two photos within the same tick get neighbouring numbers instead of one replacing the other.
    for (int attempt = 0; attempt < 1000; ++attempt, ++micros) {
        const QString path = joined(folder, QString::number(micros) + QStringLiteral("_photo.jpg"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // NewOnly refuses an existing file, and only that case moves on to the next number;
            // another cause, such as a missing folder, would fail for every number.
            if (file.exists()) continue;
            fail(path, file.errorString());
        }
        // Flushing here makes a full disk show up as an error while it can still be reported.
        if (file.write(bytes) != bytes.size() || !file.flush()) {
            // The reason is read before remove(), which resets the file's error.
            const QString reason = file.errorString();
            file.remove();
            fail(path, reason);
        }
        return path;
    }
    fail(folder, QStringLiteral("no free file name"));
}

QString saveExportBytes(const QByteArray& bytes, const QString& fileName)
{
    const QString folder = joined(DeviceFolders::current().documents, QStringLiteral("exports"));
    // mkpath also creates missing parents and succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) fail(folder, QStringLiteral("cannot create the folder"));
    const QString path = joined(folder, safeFileName(fileName, QStringLiteral("export")));
    requireInside(folder, path);
    writeReplacing(path, bytes);
    return path;
}

QString savePngImage(const QByteArray& pngBytes, const QString& name, const SavedFileStrings& strings)
{
    const DeviceFolders folders = DeviceFolders::current();
    const QString folder = folders.downloads.isEmpty() ? folders.documents : folders.downloads;
    const QString path = joined(folder, safeFileName(name + QStringLiteral(".png"), QStringLiteral("image.png")));
    requireInside(folder, path);
    // A desktop without its downloads folder yet (a fresh account) gets it, as browsers do.
    if (!QDir().mkpath(folder)) fail(folder, QStringLiteral("cannot create the folder"));
    writeReplacing(path, pngBytes);
    return strings.routePostSavedFile(path);
}

}  // namespace vrex
