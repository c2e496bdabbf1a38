#pragma once

#include <QByteArray>
#include <QString>

namespace vrex::storage {
class EmbeddedStorageEngine;
}

namespace vrex::backend::jobs {

// Where the app looks for the hold-detection module, and the seeded model's name there.
inline constexpr const char* kHoldModuleManifestPath = "modules/hold-detect/manifest.json";
inline constexpr const char* kHoldModuleFolder = "modules/hold-detect/";
inline constexpr const char* kSeededHoldModelFile = "hold-detect-colour-v1.onnx";
inline constexpr int kSeededHoldModelVersion = 1;

// The bundled colour-contrast model's bytes (never empty in a correct build).
QByteArray seededHoldModel();

// The manifest that names a model: {"version", "file", "size", "sha256"} with the digest in
// lower-case hexadecimal.
QByteArray holdModuleManifest(int version, const QString& file, const QByteArray& model);

enum class HoldModuleSeeding {
    seeded,            // the model and its manifest were written
    alreadyPublished,  // a manifest was there: nothing written
    failed,            // a write failed (logged on "vrex.backend.holdmodule"); the next start tries again
};

// Publishes the bundled model when storage has no hold-detection manifest: the model first, then
// the manifest, so a reader never sees a manifest whose model is missing. A manifest already there
// (the seed of an earlier start, or a trained model uploaded since) is left alone. A failed write
// does not stop the backend from starting: users then only lack hold detection, and since no
// manifest was written the next start seeds again.
HoldModuleSeeding seedHoldModule(storage::EmbeddedStorageEngine& storage);

}  // namespace vrex::backend::jobs
