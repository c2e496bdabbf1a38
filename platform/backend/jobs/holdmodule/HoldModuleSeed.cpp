/*
 * Copies the model bundled in the program's Qt resources into storage, with a JSON manifest that
 * describes it. seedHoldModule first looks for a manifest, then reads the model once and uses
 * those same bytes for the upload and for the manifest's size and digest.
 */
#include "platform/backend/jobs/holdmodule/HoldModuleSeed.h"

#include "platform/storage/StorageException.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

namespace vrex::backend::jobs {

namespace {
Q_LOGGING_CATEGORY(lcHoldModuleSeed, "vrex.backend.holdmodule")
}  // namespace

QByteArray seededHoldModel()
{
    QFile file(QStringLiteral(":/holdmodule/") + QLatin1String(kSeededHoldModelFile));
    // A resource that cannot be opened gives the same empty array as an empty one; seedHoldModule
    // reports both as missing.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

QByteArray holdModuleManifest(int version, const QString& file, const QByteArray& model)
{
    // QJsonObject sorts its keys, so the text comes out as file, sha256, size, version, whatever
    // the order here.
    const QJsonObject manifest{
        {QStringLiteral("version"), version},
        {QStringLiteral("file"), file},
        {QStringLiteral("size"), static_cast<qint64>(model.size())},
        {QStringLiteral("sha256"),
         QString::fromLatin1(QCryptographicHash::hash(model, QCryptographicHash::Sha256).toHex())},
    };
    return QJsonDocument(manifest).toJson(QJsonDocument::Compact);
}

HoldModuleSeeding seedHoldModule(storage::EmbeddedStorageEngine& storage)
{
    const QString manifestPath = QLatin1String(kHoldModuleManifestPath);
    // Only the manifest counts as published: a model left without one is put again under the same
    // path.
    if (storage.holdsObject(manifestPath)) return HoldModuleSeeding::alreadyPublished;
    const QByteArray model = seededHoldModel();
    if (model.isEmpty()) {
        qCWarning(lcHoldModuleSeed) << "the bundled hold-detection model is missing";
        return HoldModuleSeeding::failed;
    }
    const QString file = QLatin1String(kSeededHoldModelFile);
    try {
        storage.putAsServer(QLatin1String(kHoldModuleFolder) + file, model, QStringLiteral("application/octet-stream"));
        storage.putAsServer(manifestPath, holdModuleManifest(kSeededHoldModelVersion, file, model),
                            QStringLiteral("application/json"));
    } catch (const storage::StorageException& e) {
        qCWarning(lcHoldModuleSeed) << "cannot publish the hold-detection module:" << e.message();
        return HoldModuleSeeding::failed;
    }
    return HoldModuleSeeding::seeded;
}

}  // namespace vrex::backend::jobs
