// The data folder as an attacker on the same machine would look at it: which files and folders the
// backend and the preferences store leave behind, and with which modes.
#include "platform/auth/Auth.h"
#include "platform/firestore/Firestore.h"
#include "platform/functions/Functions.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/storage/Storage.h"
#include "tests/platform/backend/BackendFixture.h"
#include "tests/support/TemporaryFolders.h"

#include <QDirIterator>
#include <QLoggingCategory>

#include <map>

#include <sys/stat.h>

using namespace vrex;
using namespace vrex::testing;

namespace {

// The permission bits (with sticky, setuid and setgid) of the file or folder itself, never of a link's target.
mode_t modeOf(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) return 0;
    return status.st_mode & 07777;
}

// Every file and folder below `root`, by path relative to it, with its mode.
std::map<QString, mode_t> modesBelow(const QString& root)
{
    std::map<QString, mode_t> modes;
    QDirIterator entries(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        modes[QDir(root).relativeFilePath(path)] = modeOf(path);
    }
    return modes;
}

// The entries below `root` that are not owner-only (0600 files, 0700 folders), as "path 644".
QStringList widerThanOwnerOnly(const QString& root)
{
    QStringList wider;
    for (const auto& [path, mode] : modesBelow(root)) {
        const mode_t ownerOnly = QFileInfo(QDir(root).filePath(path)).isDir() ? 0700 : 0600;
        if (mode != ownerOnly) wider.append(path + ' ' + QString::number(mode, 8));
    }
    return wider;
}

// The warnings of the "vrex.backend" category given while it lives.
class BackendWarnings {
public:
    BackendWarnings() { previous_ = qInstallMessageHandler(&BackendWarnings::handle); }
    ~BackendWarnings()
    {
        qInstallMessageHandler(previous_);
        lines().clear();
    }
    static QStringList& lines()
    {
        static QStringList all;
        return all;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (type == QtWarningMsg && QLatin1String(context.category) == QLatin1String("vrex.backend")) {
            lines().append(message);
        }
    }
    QtMessageHandler previous_;
};

class DataFolderTest : public ::testing::Test {
protected:
    void TearDown() override { backend.reset(); }

    void start(const QString& folder)
    {
        backend.reset();
        backend::ServiceSettings settings;
        settings.dataDir = folder;
        backend = std::make_unique<backend::EmbeddedBackend>(settings);
        QString error;
        ASSERT_TRUE(backend->start(&error)) << error.toStdString();
    }

    // A person signs in through the browser: an identity provider account, a sign-in service
    // account and its session.
    auth::User signInThroughTheBrowser()
    {
        const backend::ServiceEndpoints& endpoints = backend->endpoints();
        BrowserSignIn run;
        const HttpReply page = http.get(run.authorizationUrl(endpoints));
        EXPECT_EQ(page.status, 200);
        const HttpReply created = http.postForm(endpoints.authorizationEndpoint, {{"request", requestIdOf(page.body)},
                                                                                  {"action", "create"},
                                                                                  {"name", "Jana"},
                                                                                  {"email", "jana@example.com"}});
        EXPECT_EQ(created.status, 303);
        const HttpReply tokens = http.postForm(endpoints.tokenEndpoint,
                                               {{"grant_type", "authorization_code"},
                                                {"code", queryValue(created.location(), "code")},
                                                {"client_id", endpoints.oauthClientId},
                                                {"redirect_uri", run.redirectUri},
                                                {"code_verifier", run.verifier}});
        EXPECT_EQ(tokens.status, 200);
        const QString idToken = tokens.json().value("id_token").toString();
        return awaitTask(backend->auth().signInWithCredential(auth::GoogleAuthProvider::credential(idToken))).user;
    }

    // Everything that leaves a file behind: a sign-in, a document write, an upload, a security
    // event, a preferences write.
    void useEverything(const QString& folder)
    {
        const auth::User user = signInThroughTheBrowser();
        drainEvents();
        awaitTask(backend->firestore().doc("users/" + user.uid()).set(firestore::ValueMap{{"displayName", "Jana"}},
                                                                      firestore::SetOptions::merge()));
        storage::SettableMetadata picture;
        picture.contentType = "image/jpeg";
        const QString avatar = "users/" + user.uid() + "/avatar_1.jpg";
        awaitTask(backend->storage().ref(avatar).putData("a picture", picture).result());
        const QJsonObject event{{"type", "app.test"}, {"details", "x"}};
        awaitTask(backend->functions().call("recordSecurityEvent", event));
        auto preferences = preferences::PreferencesStore::open(QDir(folder).filePath("preferences.json"));
        awaitTask(preferences->setString("vrex_theme_mode", "dark"));
    }

    vrex::testing::TemporaryDir dir;
    clock::ManualClock clock;
    clock::ScopedClock scopedClock{clock};
    HttpClient http;
    std::unique_ptr<backend::EmbeddedBackend> backend;
};

}  // namespace

// VREX_DATA_DIR may name a folder that is not the app's to change (here one like /tmp): it keeps its
// mode, and everything the app makes in it is its owner's only, whatever the folder allows.
TEST_F(DataFolderTest, AnExistingSharedFolderKeepsItsModeAndEverythingMadeInItIsTheOwnersOnly)
{
    const QString shared = dir.filePath("shared");
    ASSERT_TRUE(QDir().mkdir(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    BackendWarnings warnings;

    start(shared);
    useEverything(shared);

    EXPECT_EQ(modeOf(shared), mode_t(01777));
    EXPECT_EQ(widerThanOwnerOnly(shared), QStringList());
    // The walk saw what each part keeps, SQLite's own files of the open database among them.
    const std::map<QString, mode_t> found = modesBelow(shared);
    for (const char* path : {"backend.json", "preferences.json", "identity/accounts.json", "identity/signing.key",
                             "auth/accounts.json", "auth/session.json", "auth/token.key", "database/documents.sqlite",
                             "database/documents.sqlite-wal", "database/documents.sqlite-shm", "storage/index.sqlite",
                             "storage/blobs", "functions/security-events.jsonl"}) {
        EXPECT_TRUE(found.count(path)) << path;
    }
    // The upload, beside the hold-detection module the backend publishes at its first start.
    const QStringList blobs = QDir(QDir(shared).filePath("storage/blobs")).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(blobs.size(), 3);
    EXPECT_EQ(warnings.lines().size(), 1);
    EXPECT_TRUE(warnings.lines().value(0).contains(shared));
}

TEST_F(DataFolderTest, AFolderThatDoesNotExistIsCreatedOwnerOnlyWithEveryFolderAboveIt)
{
    const QString parent = dir.filePath("made");
    const QString data = QDir(parent).filePath("data");
    BackendWarnings warnings;

    start(data);
    useEverything(data);

    EXPECT_EQ(modeOf(parent), mode_t(0700));
    EXPECT_EQ(modeOf(data), mode_t(0700));
    EXPECT_EQ(widerThanOwnerOnly(data), QStringList());
    EXPECT_TRUE(warnings.lines().isEmpty());
}

// A data folder from a build that made its files with the process's default modes: a start
// tightens the app's own files and folders; the blob files follow shortly after, off the UI thread.
TEST_F(DataFolderTest, AStartTightensWhatAnEarlierBuildLeftWider)
{
    const QString data = dir.filePath("data");
    start(data);
    useEverything(data);
    backend.reset();
    ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0755), 0);
    for (const auto& [path, mode] : modesBelow(data)) {
        const QString file = QDir(data).filePath(path);
        const mode_t earlierMode = QFileInfo(file).isDir() ? 0755 : 0644;
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), earlierMode), 0) << path.toStdString();
    }
    BackendWarnings warnings;

    start(data);
    preferences::PreferencesStore::open(QDir(data).filePath("preferences.json"));

    const QString blobs = QDir(data).filePath("storage/blobs");
    EXPECT_TRUE(runUntil([&] { return modeOf(blobs) == 0700; }));
    EXPECT_EQ(widerThanOwnerOnly(data), QStringList());
    EXPECT_EQ(modeOf(data), mode_t(0755));
    EXPECT_EQ(warnings.lines().size(), 1);
    ASSERT_TRUE(backend->auth().currentUser());
}
