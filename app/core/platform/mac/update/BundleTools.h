#pragma once

#include "core/platform/mac/update/ToolRunner.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace vrex {

// The steps of an installation that depend on the operating system's tools: unpacking the release
// archive and reading and checking the application bundle inside it.
class UpdateBundleTools {
public:
    virtual ~UpdateBundleTools() = default;

    // The name the downloaded archive is stored under.
    virtual QString archiveFileName() const = 0;
    // Unpacks the archive into the (existing, empty) folder; false when the tool refuses it.
    virtual QCoro::Task<bool> unpack(QString archive, QString destination) = 0;
    // Whether the bundle's code signature holds, nested code included.
    virtual QCoro::Task<bool> hasValidSignature(QString bundle) = 0;
    // A text value of the bundle's Contents/Info.plist, trimmed; empty when it cannot be read.
    virtual QCoro::Task<QString> infoValue(QString bundle, QString key) = 0;
    // The identifier of the team that signed the bundle; none when unsigned or signed by nobody's team.
    virtual QCoro::Task<std::optional<QString>> signingTeam(QString bundle) = 0;
};

// macOS: ditto unpacks, codesign checks signatures and names teams, plutil reads Info.plist.
class MacBundleTools final : public UpdateBundleTools {
public:
    explicit MacBundleTools(std::shared_ptr<ToolRunner> runner);

    QString archiveFileName() const override;
    QCoro::Task<bool> unpack(QString archive, QString destination) override;
    QCoro::Task<bool> hasValidSignature(QString bundle) override;
    QCoro::Task<QString> infoValue(QString bundle, QString key) override;
    QCoro::Task<std::optional<QString>> signingTeam(QString bundle) override;

private:
    std::shared_ptr<ToolRunner> runner_;
};

// Linux has no bundle signatures: tar unpacks (a gzip tar archive), Info.plist is read as XML, no
// signature is checked and no team is ever found — so verification always ends refusing the
// bundle as signed differently, and nothing downloaded is ever installed here.
class LinuxBundleTools final : public UpdateBundleTools {
public:
    explicit LinuxBundleTools(std::shared_ptr<ToolRunner> runner);

    QString archiveFileName() const override;
    QCoro::Task<bool> unpack(QString archive, QString destination) override;
    QCoro::Task<bool> hasValidSignature(QString bundle) override;
    QCoro::Task<QString> infoValue(QString bundle, QString key) override;
    QCoro::Task<std::optional<QString>> signingTeam(QString bundle) override;

private:
    std::shared_ptr<ToolRunner> runner_;
};

// The signing team in codesign's description of a bundle ("TeamIdentifier=ABCDE12345"); none when
// the line is missing or reads "not set".
std::optional<QString> signingTeamIn(const QString& codesignDescription);

// A text (or whole-number) value of the top-level dictionary of an XML property list; empty when
// the file cannot be read, is not an XML property list or has no such key.
QString xmlPlistValue(const QString& plistPath, const QString& key);

}  // namespace vrex
