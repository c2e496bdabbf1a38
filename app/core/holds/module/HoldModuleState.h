#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace vrex {

// The current hold-detection model as the manifest in storage names it.
struct HoldModuleManifest {
    int version = 0;
    QString file;    // the model's file name: not empty, neither "/" nor ".."
    qint64 size = 0; // bytes, > 0
    QString sha256;  // lower-case hexadecimal

    // None unless the value is an object that follows the rules above.
    static std::optional<HoldModuleManifest> parse(const QJsonValue& json);
    bool operator==(const HoldModuleManifest&) const = default;
};

// Whether a model file name may be joined to the module folder: not empty, no folder separator,
// no "..", so that neither a manifest nor the install record can point outside the folder.
bool isHoldModuleFileName(const QString& name);

enum class HoldModuleStatus { checking, notInstalled, downloading, ready };

struct HoldModuleState;

// What HoldModuleState::copyWith changes. An absent member keeps the current value; `status`,
// `progress` and `latest` cannot be cleared. `installedVersion` and `error` are cleared by giving
// an empty inner value: `.error = std::optional<QString>()`.
struct HoldModuleStateChanges {
    std::optional<HoldModuleStatus> status;
    std::optional<double> progress;
    std::optional<std::optional<int>> installedVersion;
    std::optional<HoldModuleManifest> latest;
    std::optional<std::optional<QString>> error;
};

// The hold-detection module on this computer. Immutable; every change makes a new state.
struct HoldModuleState {
    HoldModuleStatus status = HoldModuleStatus::checking;
    double progress = 0;
    std::optional<int> installedVersion;
    std::optional<HoldModuleManifest> latest;
    // Kind of the last failure: "manifest", "http", "size", "hash" or "network".
    std::optional<QString> error;

    HoldModuleState copyWith(const HoldModuleStateChanges& changes) const
    {
        HoldModuleState next = *this;
        if (changes.status) next.status = *changes.status;
        if (changes.progress) next.progress = *changes.progress;
        if (changes.installedVersion) next.installedVersion = *changes.installedVersion;
        if (changes.latest) next.latest = *changes.latest;
        if (changes.error) next.error = *changes.error;
        return next;
    }

    bool updateAvailable() const
    {
        return status == HoldModuleStatus::ready && latest && installedVersion && *installedVersion < latest->version;
    }
    bool operator==(const HoldModuleState&) const = default;
};

}  // namespace vrex
