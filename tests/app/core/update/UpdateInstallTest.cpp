// An installation end to end: the checks before anything is fetched, the steps the macOS tools
// would run (recorded), each verification that refuses a bundle, the real unpacking on Linux,
// and the install script itself.
#include "tests/app/core/update/UpdateFixture.h"
#include "tests/support/TemporaryFolders.h"

#include "core/platform/mac/update/MacUpdater.h"

#include <QFile>

using namespace vrex;
using namespace vrex::testing;

namespace {

class UpdateInstallTest : public UpdateEngineTest {
protected:
    // Runs the installation without a progress callback and reports how it failed. A successful
    // one yields an empty message and false, so comparing with an expected message also catches an
    // installation that should have been refused.
    std::pair<QString, bool> installAndFail(MacUpdateEngine& engine, const UpdateManifest& manifest)
    {
        StartedTask<void> install(engine.install(MacUpdateOffer{manifest}, {}));
        EXPECT_TRUE(install.finish());
        return failureOf(install);
    }
};

// The marker keeps a missing file apart from an empty one when texts are compared.
QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

// The parent folder must exist, as QFile does not create it. A failed ASSERT here leaves only this
// function; the calling test carries on with the failure recorded.
void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text);
}

// The nested dictionary has a CFBundleIdentifier of its own and comes before the real one, so a
// reader that takes the first match at any depth would return "nested.not.this". The text starts
// right after the opening parenthesis because an XML declaration must be the very first thing in a
// document.
QByteArray infoPlist(const QString& identifier, const QString& version, const QString& build)
{
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>CFBundleDocumentTypes</key>
  <array><dict><key>CFBundleIdentifier</key><string>nested.not.this</string></dict></array>
  <key>CFBundleIdentifier</key>
  <string>%1</string>
  <key>CFBundleShortVersionString</key>
  <string>%2</string>
  <key>CFBundleVersion</key>
  <string>%3</string>
</dict>
</plist>
)")
        .arg(identifier, version, build)
        .toUtf8();
}

// Runs a real program to its end.
ToolResult runTool(const QString& program, const QStringList& arguments)
{
    // The runner is a local object, so the task is awaited here and not handed to the caller.
    ProcessToolRunner runner;
    return awaitTask(runner.run(program, arguments), 20000);
}

// A gzip tar archive of `folder`'s entries, made with the system's tar.
QByteArray tarOf(const QString& folder, const QStringList& entries, const QStringList& options = {})
{
    // Removed when the function returns, so the archive is read into memory before that.
    vrex::testing::TemporaryDir out;
    const QString path = out.path() + "/release.tar.gz";
    // The extra options go in front of the others. -C makes tar name the members relative to
    // `folder`, for example "Vrex.app/Contents/Info.plist" instead of a path from the root.
    const ToolResult made = runTool("/bin/tar", options + QStringList{"-c", "-z", "-f", path, "-C", folder} + entries);
    EXPECT_EQ(made.exitCode, 0) << made.standardError.toStdString();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Each case is refused by a check that needs no download. The request count, the number of bundle
// path lookups and the absence of update folders together show how far the installation got.
TEST_F(UpdateInstallTest, theChecksBeforeTheDownloadStopItWithoutFetchingAnything)
{
    vrex::testing::TemporaryDir elsewhere;
    // An ordinary file in the place of the bundle's parent folder. Nothing can be created beneath
    // a file, even by root, which removing write permission would not ensure.
    writeText(elsewhere.path() + "/not-a-folder", "x");

    struct Case {
        const char* name;
        QString version;
        int build;
        std::optional<QString> bundlePath;
        QString message;
        bool website;
        // 0 means that the version check refused the release before the bundle was looked up; 1
        // means that it passed and a later check refused.
        int bundlePathCalls;
    };
    // Stands for the fixture's own bundle and is replaced in the loop. It keeps that case apart
    // from nullopt, which means that no bundle was found.
    const QString useBundle = QStringLiteral("<bundle>");
    // The engine runs as 1.12.33 (131). Version 1.12.32 with build 999 is refused, so a higher
    // build does not make up for a lower version. 1.12.33 with build 132 does count as newer: it
    // passes that check and stops only at its path.
    const Case cases[] = {
        {"same version and build", "1.12.33", 131, useBundle, "This version is already installed.", false, 0},
        {"older version with a higher build", "1.12.32", 999, useBundle, "This version is already installed.", false, 0},
        {"no bundle path", "1.13.0", 140, std::nullopt,
         "The app could not be found. Download the latest version from the website.", true, 1},
        {"not a bundle", "1.12.33", 132, QStringLiteral("/opt/vrex/bin"),
         "The app could not be found. Download the latest version from the website.", true, 1},
        {"on a disk image", "1.13.0", 140, QStringLiteral("/Volumes/Vrex/Vrex.app"),
         "Vrex is running straight from the disk image or the Downloads folder. Drag it into the Applications folder, "
         "start it from there and update again.",
         false, 1},
        {"translocated", "1.13.0", 140, QStringLiteral("/private/var/folders/x/AppTranslocation/ABC/d/Vrex.app"),
         "Vrex is running straight from the disk image or the Downloads folder. Drag it into the Applications folder, "
         "start it from there and update again.",
         false, 1},
        {"folder not writable", "1.13.0", 140, elsewhere.path() + "/not-a-folder/Vrex.app",
         "The folder with Vrex is not writable. Download the latest version from the website.", true, 1},
    };
    const QByteArray archive = archiveBytes(100);
    // The archive is really available, so a count of 0 comes from the refusal and not from a
    // missing download.
    server.serve("/Vrex.zip", {.body = archive});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter belongs to the fixture and would otherwise add up over the cases.
        bundlePathCalls = 0;
        // The engine's callback reads this member when it is called, so it has to be set before
        // the installation starts.
        reportedBundle = c.bundlePath == useBundle ? std::optional<QString>(bundle) : c.bundlePath;
        MacUpdateEngine engine = macEngine(archive);
        UpdateManifest manifest = manifestFor(archive);
        manifest.version = c.version;
        manifest.build = c.build;
        EXPECT_EQ(installAndFail(engine, manifest), std::make_pair(c.message, c.website));
        EXPECT_EQ(bundlePathCalls, c.bundlePathCalls);
        // The server is shared by all cases and its count is not reset, so this covers the earlier
        // ones as well.
        EXPECT_EQ(server.requestCount(), 0);
        EXPECT_EQ(updateFolders(), QStringList());
    }
    // The write probe beside the bundle is gone again.
    EXPECT_EQ(QDir(applications.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// The macOS tools are only recorded here, but the download, the update folder and the script file
// are real.
TEST_F(UpdateInstallTest, aGoodReleaseRunsTheMacStepsInOrderStartsTheScriptAndQuits)
{
    const QByteArray archive = archiveBytes(40000);
    server.serve("/Vrex.zip", {.body = archive});
    MacUpdateEngine engine = macEngine(archive);
    StartedTask<void> install(engine.install(MacUpdateOffer{manifestFor(archive)}, {}));
    ASSERT_TRUE(install.finish());
    // Here the empty message is the wanted result: the installation ended without an exception.
    ASSERT_EQ(failureOf(install).first, QString());

    // The folder's full name is known only from the listing. ASSERT is needed because first() on
    // an empty list is not allowed.
    ASSERT_EQ(updateFolders().size(), 1) << "the folder is left to the script";
    const QString folder = temporaryRoot.path() + "/" + updateFolders().first();
    const QString newApp = folder + "/app/Vrex.app";
    const QString plist = newApp + "/Contents/Info.plist";
    // The order matters: the signature of the unpacked app is verified before its Info.plist
    // values are read, and the signing details of the running and the new app are fetched last,
    // for comparison.
    EXPECT_EQ(runner->calls, (QStringList{
                                 "/usr/bin/ditto -x -k " + folder + "/Vrex.zip " + folder + "/app",
                                 "/usr/bin/codesign --verify --deep --strict " + newApp,
                                 "/usr/bin/plutil -extract CFBundleIdentifier raw -o - " + plist,
                                 "/usr/bin/plutil -extract CFBundleShortVersionString raw -o - " + plist,
                                 "/usr/bin/plutil -extract CFBundleVersion raw -o - " + plist,
                                 "/usr/bin/codesign -dv --verbose=2 " + bundle,
                                 "/usr/bin/codesign -dv --verbose=2 " + newApp,
                             }));
    EXPECT_FALSE(QFile::exists(folder + "/Vrex.zip")) << "the archive is deleted once unpacked";
    ASSERT_EQ(launched.size(), 1);
    // The script's path followed by its four arguments: the process to wait for (the fixture's
    // 4242), the new app, the app to replace and the folder to clean up. The script test below
    // passes them in the same order.
    EXPECT_EQ(launched.first(), (QStringList{folder + "/install_update.sh", "4242", newApp, bundle, folder}));
    // The loader supplies only "echo installing"; the engine puts the interpreter line in front of
    // it.
    EXPECT_EQ(readText(folder + "/install_update.sh"), "#!/bin/sh\necho installing\n");
    EXPECT_EQ(quitCalls, 1);
}

// The rows follow the order of the installation's steps, each spoiling one thing in a runner that
// otherwise succeeds. None of these failures points the user to the website.
TEST_F(UpdateInstallTest, eachVerificationThatFailsRefusesTheBundleAndRemovesTheFolder)
{
    const QString signedDifferently = QStringLiteral("The update is signed differently from the installed app.");
    const QString versionMismatch = QStringLiteral("The version in the package does not match the list.");
    struct Case {
        const char* name;
        std::function<void(RecordingToolRunner&)> change;
        QString message;
    };
    // A ditto that succeeds without producing the app is a case of its own, since the exit code
    // alone does not show it. The last row throws something other than a MacUpdateException, which
    // failureOf marks with "other: "; the update folder must be removed on that path too.
    const Case cases[] = {
        {"ditto refuses the archive", [](RecordingToolRunner& r) { r.dittoExit = 1; },
         "The downloaded package could not be unpacked."},
        {"no Vrex.app in the package", [](RecordingToolRunner& r) { r.dittoMakesApp = false; },
         "Vrex.app is missing from the package."},
        {"a broken signature", [](RecordingToolRunner& r) { r.verifyExit = 1; },
         "The signature of the downloaded app is invalid."},
        {"another application", [](RecordingToolRunner& r) { r.infoValues["CFBundleIdentifier"] = "com.other.app"; },
         "The downloaded app is not Vrex."},
        {"no identifier", [](RecordingToolRunner& r) { r.infoValues.erase("CFBundleIdentifier"); },
         "The downloaded app is not Vrex."},
        {"another version", [](RecordingToolRunner& r) { r.infoValues["CFBundleShortVersionString"] = "1.13.1"; },
         versionMismatch},
        {"another build", [](RecordingToolRunner& r) { r.infoValues["CFBundleVersion"] = "141"; }, versionMismatch},
        {"the new app has no team", [](RecordingToolRunner& r) { r.newTeamLine = "TeamIdentifier=not set"; },
         signedDifferently},
        {"neither app has a team",
         [](RecordingToolRunner& r) {
             // The two texts lack a team in different ways, one by saying "not set" and one by
             // having no such line. Both read as no team, and two missing teams must not pass as
             // equal ones.
             r.newTeamLine = "TeamIdentifier=not set";
             r.runningTeamLine = "Signature=adhoc";
         },
         signedDifferently},
        {"another team", [](RecordingToolRunner& r) { r.newTeamLine = "TeamIdentifier=ZZZZZ99999"; }, signedDifferently},
        {"a tool that cannot run", [](RecordingToolRunner& r) { r.throwOn = [] { throw ToolRunnerError("no codesign"); }; },
         "other: no codesign"},
    };
    const QByteArray archive = archiveBytes(5000);
    // The manifest's size and digest are computed from this same archive, so the download holds in
    // all cases and the refusal comes from the tools.
    server.serve("/Vrex.zip", {.body = archive});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new runner for each case, so that changes do not pile up. It has to be replaced before
        // macEngine(), which hands the current runner to the engine.
        runner = std::make_shared<RecordingToolRunner>();
        c.change(*runner);
        MacUpdateEngine engine = macEngine(archive);
        EXPECT_EQ(installAndFail(engine, manifestFor(archive)), std::make_pair(c.message, false));
        EXPECT_EQ(updateFolders(), QStringList());
        EXPECT_TRUE(launched.isEmpty());
        // Neither the launches nor the quit count is reset between cases, so one slip in an
        // earlier case would show up here as well.
        EXPECT_EQ(quitCalls, 0);
    }
}

// Uses real processes and files instead of the recorder: the bundle is packed with tar, served,
// unpacked and read back.
TEST_F(UpdateInstallTest, onLinuxARealArchiveIsUnpackedAndCheckedButNeverInstalled)
{
    vrex::testing::TemporaryDir staging;
    QDir().mkpath(staging.path() + "/Vrex.app/Contents/MacOS");
    writeText(staging.path() + "/Vrex.app/Contents/MacOS/Vrex", "binary");
    writeText(staging.path() + "/Vrex.app/Contents/Info.plist", infoPlist("com.vrex.sk", "1.13.0", "140"));
    // The server offers it under the name Vrex.zip, but the content is a gzip tar archive, which
    // is what the Linux tools are given to unpack here.
    const QByteArray archive = tarOf(staging.path(), {"Vrex.app"});
    ASSERT_FALSE(archive.isEmpty());
    server.serve("/Vrex.zip", {.body = archive});

    struct Case {
        const char* name;
        QString version;
        int build;
        QString message;
    };
    // Only the listed version and build vary while the archive stays the same. The first row gets
    // past the version comparison and fails at the signing team; the other two stop at the
    // comparison.
    const Case cases[] = {
        // Everything checkable holds; without a signing team the bundle is still refused.
        {"the listed version", "1.13.0", 140, "The update is signed differently from the installed app."},
        {"another version listed", "1.13.1", 140, "The version in the package does not match the list."},
        {"another build listed", "1.13.0", 141, "The version in the package does not match the list."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built with engineWith() directly, because macEngine() would put in the recording tools.
        MacUpdateEngine engine = engineWith(std::make_shared<LinuxBundleTools>(std::make_shared<ProcessToolRunner>()));
        UpdateManifest manifest = manifestFor(archive);
        manifest.version = c.version;
        manifest.build = c.build;
        EXPECT_EQ(installAndFail(engine, manifest), std::make_pair(c.message, false));
        EXPECT_EQ(updateFolders(), QStringList());
        EXPECT_TRUE(launched.isEmpty());
    }
}

// The archive is well formed and matches its manifest, so the refusal has to come from the
// unpacking step.
TEST_F(UpdateInstallTest, anArchiveReachingOutsideItsFolderIsNotUnpacked)
{
    vrex::testing::TemporaryDir staging;
    // Two levels deep, so that "../../escaped" seen from a/b names the file in the staging root.
    // The depth matches the update folder, where "app" also lies two levels below the temporary
    // root.
    QDir().mkpath(staging.path() + "/a/b/Vrex.app/Contents");
    writeText(staging.path() + "/escaped", "outside");
    // -P keeps the "../" in the member's name: unpacked into <update folder>/app, it would land in
    // the temporary root beside the update folder.
    const QByteArray archive = tarOf(staging.path() + "/a/b", {"Vrex.app", "../../escaped"}, {"-P"});
    server.serve("/Vrex.zip", {.body = archive});

    MacUpdateEngine engine = engineWith(std::make_shared<LinuxBundleTools>(std::make_shared<ProcessToolRunner>()));
    EXPECT_EQ(installAndFail(engine, manifestFor(archive)),
              std::make_pair(QStringLiteral("The downloaded package could not be unpacked."), false));
    // Lists everything, hidden entries included, and not just names beginning with "vrex-update-".
    // Both a stray "escaped" file and a leftover update folder would fail it.
    EXPECT_EQ(QDir(temporaryRoot.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList())
        << "nothing was written beside the update folder";
}

// Tests the two reading functions on their own, without an engine or a server.
TEST(UpdateBundleReading, plistValuesAndSigningTeamsAreReadAsTheToolsPrintThem)
{
    vrex::testing::TemporaryDir folder;
    const QString plist = folder.path() + "/Info.plist";
    writeText(plist, infoPlist("com.vrex.sk", "1.13.0", "140"));
    // A key that is absent and a key whose value is not a text both give an empty string, so a
    // caller cannot tell them apart.
    const std::pair<const char*, const char*> values[] = {
        {"CFBundleIdentifier", "com.vrex.sk"},  // the nested dictionary's key of the same name is not taken
        {"CFBundleVersion", "140"},
        {"CFBundleDocumentTypes", ""},  // not a text
        {"Missing", ""},
    };
    for (const auto& [key, value] : values) EXPECT_EQ(xmlPlistValue(plist, key), value) << key;
    // Malformed XML, and further down a file that does not exist, give the same empty string
    // instead of an exception.
    writeText(plist, "not xml at all");
    EXPECT_EQ(xmlPlistValue(plist, "CFBundleIdentifier"), "");
    EXPECT_EQ(xmlPlistValue(folder.path() + "/none.plist", "CFBundleIdentifier"), "");

    // The team is taken from its own line in the middle of the output. "not set", a missing line
    // and an empty text all mean no team.
    const std::pair<const char*, std::optional<QString>> teams[] = {
        {"Identifier=com.vrex.sk\nTeamIdentifier=ABCDE12345\nSealed Resources", QStringLiteral("ABCDE12345")},
        {"TeamIdentifier=not set", std::nullopt},
        {"Signature=adhoc\nInfo.plist=not bound", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, team] : teams) EXPECT_EQ(signingTeamIn(text), team) << text;
}

// Runs the shipped script with the real shell on folders laid out as the engine leaves them, once
// with the new app in place and once without it.
TEST(UpdateInstallScript, itSwapsTheBundlesOnceTheAppHasEndedAndCleansUp)
{
    // Read from the Qt resources, where it is stored without an interpreter line; the line is
    // added below just as the engine does.
    QFile asset(":/assets/mac/install_update.txt");
    ASSERT_TRUE(asset.open(QIODevice::ReadOnly));
    const QByteArray scriptText = "#!/bin/sh\n" + asset.readAll();

    // An id above the system's largest process id: no such process runs, so the script need not wait.
    QFile pidMax("/proc/sys/kernel/pid_max");
    ASSERT_TRUE(pidMax.open(QIODevice::ReadOnly));
    // The file ends in a newline, which is trimmed before the conversion. A limit of 32768, for
    // instance, gives 32769.
    const QString pid = QString::number(pidMax.readAll().trimmed().toLongLong() + 1);

    // The second round stands for an unpacked app that has disappeared: the script must report
    // failure with exit code 1 and leave the installed app as it was.
    for (const bool newAppPresent : {true, false}) {
        SCOPED_TRACE(newAppPresent ? "new app present" : "new app missing");
        vrex::testing::TemporaryDir root;
        // This folder also holds the script, so by cleaning up the script removes its own file
        // while it runs.
        const QString work = root.path() + "/vrex-update-abc";
        const QString newApp = work + "/app/Vrex.app";
        const QString target = root.path() + "/Applications/Vrex.app";
        QDir().mkpath(target);
        // The marker file tells the bundles apart: whichever text is found at the target
        // afterwards shows which of them is there.
        writeText(target + "/version", "old");
        QDir().mkpath(work + "/app");
        if (newAppPresent) {
            QDir().mkpath(newApp);
            writeText(newApp + "/version", "new");
        }
        writeText(work + "/install_update.sh", scriptText);

        // The shell is started explicitly, so the script file does not need to be executable.
        const ToolResult result = runTool("/bin/sh", {work + "/install_update.sh", pid, newApp, target, work});
        EXPECT_EQ(result.exitCode, newAppPresent ? 0 : 1) << result.standardError.toStdString();
        EXPECT_EQ(readText(target + "/version"), newAppPresent ? "new" : "old");
        // The work folder has to go in both rounds, after a failure as much as after a swap.
        EXPECT_FALSE(QFileInfo::exists(work));
        EXPECT_EQ(QDir(root.path() + "/Applications").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{"Vrex.app"})
            << "no old copy is left behind";
    }
}

TEST(UpdateFacade, selfUpdateIsOffSoACheckFindsNothingAtOnce)
{
    EXPECT_FALSE(MacUpdater::kSelfUpdateEnabled);
    StartedTask<std::optional<MacUpdateOffer>> check(MacUpdater::check());
    // Looked at straight after the start, without running the event loop, so the check must have
    // ended without waiting for anything.
    EXPECT_TRUE(check.isDone()) << "nothing is fetched";
    EXPECT_FALSE(check.value().has_value());

    // The engine can be asked for its address even with self-update switched off, so the
    // configured address is checked regardless.
    const QUrl manifest = MacUpdater::engine().manifestUrl();
    EXPECT_EQ(manifest.scheme(), "https");
    EXPECT_TRUE(manifest.path().endsWith("/mac/latest.json")) << manifest.toString().toStdString();

    MacUpdateEngineSettings insecure;
    // A plain http address is refused by the constructor, before any request could be made. The
    // https check above covers the address that the application itself uses.
    insecure.manifestUrl = QUrl("http://updates.example.com/mac/latest.json");
    EXPECT_THROW(MacUpdateEngine{insecure}, std::invalid_argument);
}
