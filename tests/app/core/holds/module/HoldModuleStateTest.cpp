/*
 * Checks the plain value types behind the hold module: which manifests parse, which file names are
 * accepted, how copyWith() treats omitted and emptied fields, and when an update counts as
 * available. No backend, folder or event loop is involved, so each test builds its values directly
 * or from short JSON texts.
 */
#include "core/holds/module/HoldModuleState.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace vrex;

namespace {

QJsonValue manifestJson(const char* text)
{
    // Text that is not a JSON object turns into an empty object without an error, so a new case
    // has to be well-formed to test the rule it is meant for.
    return QJsonDocument::fromJson(text).object();
}

TEST(HoldModuleManifest, RefusesWhatBreaksTheRules)
{
    // Each case breaks one rule: a path inside the name, an empty name, a missing digest, a wrong
    // type, or a size below 1. The short digest is not the reason for refusal, as the next test
    // parses one of six letters.
    const char* cases[] = {
        R"({"version":1,"file":"../x.onnx","size":10,"sha256":"ab"})",
        R"({"version":1,"file":"a/x.onnx","size":10,"sha256":"ab"})",
        R"({"version":1,"file":"a\\x.onnx","size":10,"sha256":"ab"})",
        R"({"version":1,"file":"","size":10,"sha256":"ab"})",
        R"({"version":1,"file":"x.onnx","size":10})",
        R"({"version":"1","file":"x.onnx","size":10,"sha256":"ab"})",
        R"({"version":1,"file":"x.onnx","size":0,"sha256":"ab"})",
        R"({"version":1,"file":"x.onnx","size":-4,"sha256":"ab"})",
        R"({"version":1,"file":"x.onnx","size":"10","sha256":"ab"})",
        R"({"version":1,"file":7,"size":10,"sha256":"ab"})",
    };
    for (const char* text : cases) EXPECT_FALSE(HoldModuleManifest::parse(manifestJson(text))) << text;
    EXPECT_FALSE(HoldModuleManifest::parse(QJsonValue(3)));
    EXPECT_FALSE(HoldModuleManifest::parse(QJsonValue()));
}

TEST(HoldModuleManifest, TakesWholeNumbersAndLowerCasesTheDigest)
{
    const auto manifest =
        HoldModuleManifest::parse(manifestJson(R"({"version":3.7,"file":"m.onnx","size":100.9,"sha256":"ABCdef"})"));
    ASSERT_TRUE(manifest);
    // Fractions are cut off, not rounded: 3.7 gives 3 and 100.9 gives 100, where rounding would
    // give 4 and 101.
    EXPECT_EQ(manifest->version, 3);
    EXPECT_EQ(manifest->size, 100);
    EXPECT_EQ(manifest->file, "m.onnx");
    EXPECT_EQ(manifest->sha256, "abcdef");
}

TEST(HoldModuleState, CopyWithKeepsOrClearsAsAsked)
{
    const HoldModuleManifest manifest{4, "m.onnx", 10, "ab"};
    const HoldModuleState start = HoldModuleState{}.copyWith(
        {.status = HoldModuleStatus::ready, .progress = 0.5, .installedVersion = 3, .latest = manifest, .error = QString("http")});
    EXPECT_EQ(start.status, HoldModuleStatus::ready);
    EXPECT_EQ(start.installedVersion, 3);
    EXPECT_EQ(start.error, QString("http"));

    const HoldModuleState kept = start.copyWith({});
    EXPECT_EQ(kept, start);

    // A field left out keeps its value, while an empty optional clears it. That difference lets a
    // caller drop the error without touching the manifest or progress.
    const HoldModuleState cleared =
        start.copyWith({.installedVersion = std::optional<int>(), .error = std::optional<QString>()});
    EXPECT_FALSE(cleared.installedVersion);
    EXPECT_FALSE(cleared.error);
    EXPECT_EQ(cleared.latest, manifest);
    EXPECT_EQ(cleared.progress, 0.5);
}

TEST(HoldModuleState, UpdateAvailableOnlyWhenReadyWithAnOlderVersion)
{
    const HoldModuleManifest four{4, "m.onnx", 10, "ab"};
    // Version 3 is installed and 4 is offered. The copies below each change one condition: equal
    // versions, a status other than ready, or nothing installed.
    const HoldModuleState ready{HoldModuleStatus::ready, 1, 3, four, std::nullopt};
    EXPECT_TRUE(ready.updateAvailable());
    EXPECT_FALSE(ready.copyWith({.installedVersion = 4}).updateAvailable());
    EXPECT_FALSE(ready.copyWith({.status = HoldModuleStatus::downloading}).updateAvailable());
    EXPECT_FALSE(ready.copyWith({.installedVersion = std::optional<int>()}).updateAvailable());
    EXPECT_FALSE(HoldModuleState{}.updateAvailable());
}

TEST(HoldModuleState, FileNameRule)
{
    EXPECT_TRUE(isHoldModuleFileName("hold-detect-v4.onnx"));
    // "x..onnx" has no separator, yet it is refused because two dots in a row are not accepted
    // even inside a name.
    for (const char* bad : {"", ".", "..", "../x.onnx", "a/b.onnx", "a\\b.onnx", "x..onnx"}) {
        EXPECT_FALSE(isHoldModuleFileName(QString::fromLatin1(bad))) << bad;
    }
}

}  // namespace
