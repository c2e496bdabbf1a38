/*
 * Keeps the module's model file and its install record together in one owner-only folder. The
 * record is the entry point: installedModel() reads it, then looks for the file it names. An
 * install goes the other way, with installPart() putting the model in place and
 * writeInstallRecord() then naming it. Readers answer with none for missing or malformed data,
 * while the digest and the install steps throw.
 */
#include "core/holds/module/HoldModuleFiles.h"

#include "core/holds/module/HoldModuleState.h"
#include "platform/fs/OwnerOnlyFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <stdexcept>

namespace vrex::holdModuleFiles {

namespace {

// The install record is a few dozen bytes; anything far larger is not one.
constexpr qint64 kHoldModuleRecordLimit = 4096;
// Bounds the memory used for hashing to 1 MiB at a time, whatever the model's size.
constexpr qint64 kHoldModuleDigestChunk = 1024 * 1024;

QString holdModuleRecordPath(const QString& folder)
{
    return QDir(folder).filePath(QLatin1String(kInstallRecord));
}

}  // namespace

QString folderIn(const QString& dataFolder)
{
    return dataFolder + QStringLiteral("/modules/hold-detect");
}

QString defaultFolder()
{
    return folderIn(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

bool ensureFolder(const QString& folder)
{
    // The module folder is the app's own: kept owner-only even when an older build made it wider.
    return fs::makeOwnerOnlyPath(folder) && fs::restrictToOwner(folder);
}

std::optional<InstallRecord> readInstallRecord(const QString& folder)
{
    QFile file(holdModuleRecordPath(folder));
    // The size is tested before readAll(), so an oversized file is never loaded.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kHoldModuleRecordLimit) return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue version = object.value(QStringLiteral("version"));
    const QJsonValue name = object.value(QStringLiteral("file"));
    const QJsonValue size = object.value(QStringLiteral("size"));
    // JSON numbers arrive as doubles, which hold whole byte counts exactly up to 2^53.
    if (!version.isDouble() || !name.isString() || !size.isDouble()) return std::nullopt;
    if (!isHoldModuleFileName(name.toString())) return std::nullopt;
    return InstallRecord{static_cast<int>(version.toDouble()), name.toString(), static_cast<qint64>(size.toDouble())};
}

void writeInstallRecord(const QString& folder, const InstallRecord& record)
{
    // Written by hand so the keys keep this order, without blanks.
    QByteArray text = "{\"version\":" + QByteArray::number(record.version) + ",\"file\":";
    // Qt does the escaping of the name by way of a one-key object: {"f":"a.onnx"} loses its first
    // 5 characters, {"f":, and then the closing brace, which leaves "a.onnx" with its quotes.
    text += QJsonDocument(QJsonObject{{QStringLiteral("f"), record.file}}).toJson(QJsonDocument::Compact).mid(5).chopped(1);
    text += ",\"size\":" + QByteArray::number(record.size) + "}";
    if (!fs::writeOwnerOnlyFileAtomically(holdModuleRecordPath(folder), text))
        throw std::runtime_error("cannot write the install record");
}

std::optional<QString> installedModel(const QString& folder, bool checkSize)
{
    const auto record = readInstallRecord(folder);
    if (!record) return std::nullopt;
    const QFileInfo model(QDir(folder).filePath(record->file));
    if (!model.isFile()) return std::nullopt;
    // The length is a cheap test for a truncated or replaced file; the content is not hashed here.
    if (checkSize && model.size() != record->size) return std::nullopt;
    return model.absoluteFilePath();
}

std::optional<qint64> fileLength(const QString& path)
{
    const QFileInfo info(path);
    // None means that there is no such file, which callers can tell from an empty file's 0.
    if (!info.isFile()) return std::nullopt;
    return info.size();
}

QString sha256Of(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the downloaded model");
    QCryptographicHash hash(QCryptographicHash::Sha256);
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(kHoldModuleDigestChunk);
        // An empty read with an error set has to stop here, or the digest would cover only part of
        // the file.
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError) throw std::runtime_error("cannot read the downloaded model");
        hash.addData(chunk);
    }
    return QString::fromLatin1(hash.result().toHex());
}

void installPart(const QString& folder, const QString& part, const QString& target, const QString& keep)
{
    // QFile::rename() does not overwrite, so an existing target has to go first.
    if (QFileInfo::exists(target)) QFile::remove(target);
    if (!QFile::rename(part, target)) throw std::runtime_error("cannot install the downloaded model");
    QFile::setPermissions(target, fs::kOwnerOnlyFile);
    QDir dir(folder);
    // Other models are deleted only after the rename succeeded. `keep` must be the target's own
    // file name, or the new model would be deleted as well. Files with other endings, such as the
    // record, stay.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (name.endsWith(QLatin1String(".onnx")) && name != keep) dir.remove(name);
    }
}

void removeFolder(const QString& folder)
{
    QDir dir(folder);
    if (dir.exists()) dir.removeRecursively();
}

}  // namespace vrex::holdModuleFiles
