// Version order, the manifest's stored form and the addresses updates may come from.
#include "core/platform/mac/update/UpdateAddress.h"
#include "core/platform/mac/update/UpdateManifest.h"
#include "core/platform/mac/update/VersionCompare.h"

#include <QUrl>

#include <gtest/gtest.h>

using namespace vrex;

// Four of the five tests walk a table of cases, so a new rule usually means a new row. Version
// order is checked alone first, then through isNewerThan, which adds the build number to the
// decision. The address rule is likewise checked by itself and again as the refused url rows of
// the manifest table. No state is shared between the tests, and each manifest is built from text
// or fields on the spot.
TEST(UpdateVersions, compareVersionsGoesPartByPartWithNumbersOfAnySize)
{
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    // A missing part counts as zero, so "1.12" equals "1.12.0", and leading zeros change nothing.
    // The parts with over twenty nines are longer than a 64-bit integer can hold and differ only
    // in their last digit, so converting them to a fixed-size number would lose the order.
    const Case cases[] = {
        {"1.12.33", "1.12.33", 0},
        {"v1.13", "1.12.33", 1},
        {"1.12.33.9", "1.12.33", 0},  // a fourth part is ignored
        {"1.12.34", "1.12.33", 1},
        {"1.100.0", "1.99.0", 1},     // parts of 100 and more stay in their place
        {"1.12.100", "1.12.99", 1},
        {"1.12.100", "1.13.0", -1},
        {"10.0.0", "9.99.999", 1},
        {"1.12", "1.12.0", 0},
        {"", "0.0.0", 0},
        {"1.012.33", "1.12.33", 0},
        {"1.12.33-beta2", "1.12.33", 1},  // the letters go, the digits stay: 332
        {"1.99999999999999999999999.0", "1.99999999999999999999998.0", 1},
        {"2", "1.999.999", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compareVersions(c.a, c.b), c.order) << c.a << " vs " << c.b;
        // The swapped call must give the negated answer, so a row with 1 also checks the -1
        // result, and equal versions must stay 0 both ways.
        EXPECT_EQ(compareVersions(c.b, c.a), -c.order) << c.b << " vs " << c.a;
    }
}

TEST(UpdateVersions, aReleaseIsNewerByVersionOrBySameVersionAndHigherBuild)
{
    // The version decides first: 1.12.32 is older even with build 999, and 1.13.0 is newer even
    // with build 1. The build counts only between equal versions, where 131 against 131 is not
    // newer.
    const std::tuple<const char*, int, bool> cases[] = {
        {"1.12.33", 131, false}, {"1.12.33", 132, true}, {"1.12.33", 130, false},
        {"1.13.0", 1, true},     {"1.12.32", 999, false}, {"1.12.100", 1, true},
    };
    for (const auto& [version, build, newer] : cases) {
        UpdateManifest manifest;
        manifest.version = version;
        manifest.build = build;
        EXPECT_EQ(manifest.isNewerThan("1.12.33", 131), newer) << version << "+" << build;
    }
}

TEST(UpdateManifestReading, theStoredFormIsReadWhole)
{
    // Upper-case hex digits are accepted, and the expectation below shows that their case is kept.
    const QByteArray sha = QByteArray(64, 'a').toUpper();
    const UpdateManifest manifest = UpdateManifest::fromJson(
        R"({"version": "1.13.0", "build": 140, "url": "https://vrex.example/mac/Vrex-1.13.0.zip", "sha256": ")" + sha +
        R"(", "size": 52428800, "notes": ["Faster walls", "Fewer bugs"]})");
    EXPECT_EQ(manifest.version, "1.13.0");
    EXPECT_EQ(manifest.build, 140);
    EXPECT_EQ(manifest.downloadUrl, "https://vrex.example/mac/Vrex-1.13.0.zip");
    EXPECT_EQ(manifest.sha256, QString::fromLatin1(sha));
    EXPECT_EQ(manifest.size, 52428800);
    EXPECT_EQ(manifest.notes, (QStringList{"Faster walls", "Fewer bugs"}));

    // Notes may be left out, and plain http is accepted here because the host is 127.0.0.1.
    const UpdateManifest noNotes = UpdateManifest::fromJson(
        R"({"version": "1.13.0", "build": 140, "url": "http://127.0.0.1:8080/Vrex.zip", "sha256": ")" + QByteArray(64, '0') +
        R"(", "size": 1})");
    EXPECT_TRUE(noNotes.notes.isEmpty());
}

TEST(UpdateManifestReading, malformedManifestsAreRefused)
{
    const QByteArray goodSha = '"' + QByteArray(64, 'b') + '"';
    // Each case replaces one field of a good manifest (or the whole text).
    const std::pair<const char*, QByteArray> replacements[] = {
        {"text", "not json"},
        {"text", "[1, 2]"},
        {"text", "{}"},
        {"version", "\"1.13\""},
        {"version", "\"1.13.0.1\""},
        {"version", "\"v1.13.0\""},
        {"version", "1.13"},
        {"build", "\"140\""},
        {"build", "140.5"},
        {"build", "-1"},
        {"build", "1e12"},
        {"url", "\"http://vrex.example/Vrex.zip\""},
        {"url", "\"ftp://vrex.example/Vrex.zip\""},
        {"url", "\"file:///tmp/Vrex.zip\""},
        {"url", "\"https://\""},
        {"url", "\"http://127.0.0.1.vrex.example/Vrex.zip\""},
        {"sha256", "\"abc\""},
        {"sha256", '"' + QByteArray(63, 'b') + "g\""},
        {"sha256", '"' + QByteArray(65, 'b') + '"'},
        {"size", "0"},
        {"size", "-5"},
        {"size", "\"10\""},
        {"size", "1.5"},
        {"notes", "\"one note\""},
        {"notes", "[\"fine\", 3]"},
    };
    for (const auto& [field, value] : replacements) {
        QByteArray json;
        if (QByteArray(field) == "text") {
            json = value;
        } else {
            // The good fields are rebuilt for every row, so exactly one of them is bad and the
            // exception can only come from that one.
            QMap<QByteArray, QByteArray> fields{{"version", "\"1.13.0\""}, {"build", "140"},
                                                {"url", "\"https://vrex.example/Vrex.zip\""}, {"sha256", goodSha},
                                                {"size", "100"}, {"notes", "[]"}};
            fields[field] = value;
            QByteArrayList pairs;
            for (auto it = fields.cbegin(); it != fields.cend(); ++it) pairs << '"' + it.key() + "\": " + it.value();
            json = '{' + pairs.join(", ") + '}';
        }
        EXPECT_THROW(UpdateManifest::fromJson(json), UpdateManifestError) << json.constData();
    }
}

TEST(UpdateManifestReading, updatesComeOnlyOverHttpsOrFromThisMachine)
{
    // The host must match as a whole: 127.0.0.1.vrex.example merely begins like the local address
    // and is refused over http. An https address still needs a host.
    const std::pair<const char*, bool> cases[] = {
        {"https://vrex.example/mac/latest.json", true},
        {"HTTPS://vrex.example/x", true},
        {"http://127.0.0.1:8080/Vrex.zip", true},
        {"http://localhost/Vrex.zip", true},
        {"http://vrex.example/Vrex.zip", false},
        {"http://127.0.0.1.vrex.example/Vrex.zip", false},
        {"http://localhost.vrex.example/Vrex.zip", false},
        {"ftp://vrex.example/Vrex.zip", false},
        {"file:///tmp/Vrex.zip", false},
        {"https:///no-host", false},
        {"", false},
    };
    // Strict parsing keeps QUrl from repairing a malformed address before the rule sees it.
    for (const auto& [url, allowed] : cases) EXPECT_EQ(isAllowedUpdateAddress(QUrl(url, QUrl::StrictMode)), allowed) << url;
}
