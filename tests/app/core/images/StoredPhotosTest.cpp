// Photos of a data folder through the loader the widgets use, with the real embedded backend: its
// SQLite database, its file store and its loopback server. Documents keep the download URL an
// upload was given, while the server may listen on another port at a later run.
#include "core/widgets/images/ImageProviders.h"
#include "core/widgets/images/NetworkImageLoader.h"
#include "platform/auth/Auth.h"
#include "platform/backend/EmbeddedBackend.h"
#include "platform/crypto/Jwt.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/Write.h"
#include "platform/firestore/embedded/DatabaseThread.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "platform/storage/Storage.h"
#include "tests/app/core/images/ImagesFixture.h"

#include <QFile>
#include <QJsonObject>
#include <QTcpServer>

using namespace vrex;
using vrex::testing::awaitTask;

namespace {

// Another program on the port the folder's server had: it answers every request with 404 and
// counts them.
class PortSquatter {
public:
    explicit PortSquatter(quint16 port)
    {
        listening_ = server_.listenOn(port);
        server_.addHandler(handler_);
    }
    bool listening() const { return listening_; }
    int requests() const { return handler_->requests; }

private:
    struct Handler final : backend::RouteHandler {
        int requests = 0;
        bool accepts(const backend::HttpRequest&) const override { return true; }
        QCoro::Task<backend::HttpResponse> respond(backend::HttpRequest) override
        {
            ++requests;
            co_return backend::HttpResponse::text(404, "not a picture server");
        }
    };
    backend::LoopbackServer server_;
    std::shared_ptr<Handler> handler_ = std::make_shared<Handler>();
    bool listening_ = false;
};

class StoredPhotosTest : public vrex::testing::ImagesTest {
protected:
    ~StoredPhotosTest() override { backend_.reset(); }

    // The app's start on the data folder: the backend on the folder's port (or the one given),
    // its clients the process's.
    void open(quint16 port = 0)
    {
        backend_.reset();
        backend::ServiceSettings settings;
        settings.dataDir = dataDir_.path();
        settings.port = port;
        backend_ = std::make_unique<backend::EmbeddedBackend>(settings);
        QString error;
        ASSERT_TRUE(backend_->start(&error)) << error.toStdString();
        backend_->installAsDefault();
    }

    QString signIn()
    {
        QFile keyFile(dataDir_.filePath(QStringLiteral("identity/signing.key")));
        EXPECT_TRUE(keyFile.open(QIODevice::ReadOnly));
        const QDateTime now = clock::Clock::current().now();
        const QJsonObject claims{{"iss", backend_->baseUrl().toString()},
                                 {"aud", backend_->endpoints().oauthClientId},
                                 {"sub", "100000000000000000031"},
                                 {"email", "jana@example.com"},
                                 {"name", "Jana"},
                                 {"iat", crypto::jwtTime(now)},
                                 {"exp", crypto::jwtTime(now) + 3600}};
        const QString token = crypto::signJwt(claims, keyFile.readAll());
        return awaitTask(backend_->auth().signInWithCredential(auth::GoogleAuthProvider::credential(token))).user.uid();
    }

    // A wall whose photo the signed-in climber uploaded as the app does: the bytes to the file
    // store, the download URL into the document.
    QString storeWallWithPhoto(const QString& uid, const QByteArray& jpeg)
    {
        const storage::Reference photo = storage::Storage::instance().ref(QStringLiteral("users/") + uid + "/wall.jpg");
        awaitTask(photo.putData(jpeg).result());
        const QString url = awaitTask(photo.getDownloadURL());
        const firestore::embedded::AllowUiWaitForSetUp seeding;
        backend_->firestoreEngine().backend()->commit(
            {firestore::Write::set(QStringLiteral("walls/w1"),
                                   {{"name", "Boulder bar"}, {"creatorId", uid}, {"photoUrl", url}})},
            firestore::embedded::Auth::server());
        return url;
    }

    // The wall's photo URL as the signed-in app reads the document.
    QString storedPhotoUrl()
    {
        const firestore::DocumentSnapshot wall =
            awaitTask(firestore::Firestore::instance().doc(QStringLiteral("walls/w1")).get());
        const firestore::Value url = wall.get("photoUrl");
        const QString* text = url.getIf<QString>();
        return text ? *text : QString();
    }

    // The photo as a widget shows it: through the provider the image widgets use.
    QImage shown(const QString& url)
    {
        auto source = networkImageProvider(url, 320);
        bool settled = false;
        auto listening = source->listen([&](const QImage&) { settled = true; }, [&](std::exception_ptr) { settled = true; });
        EXPECT_TRUE(vrex::testing::runUntil([&] { return settled; }));
        EXPECT_FALSE(source->hasFailed()) << "the photo failed to load";
        return source->image();
    }

    vrex::testing::TemporaryDir dataDir_;
    std::unique_ptr<backend::EmbeddedBackend> backend_;
};

}  // namespace

TEST_F(StoredPhotosTest, aDataFolderReopenedOnAnotherPortShowsItsPhotos)
{
    open();
    const QString uid = signIn();
    const QString url = storeWallWithPhoto(uid, vrex::testing::jpegOf(1600, 1200, Qt::blue));
    const quint16 firstPort = backend_->port();
    ASSERT_TRUE(url.contains(QStringLiteral(":%1/").arg(firstPort))) << url.toStdString();

    // The next run: another program took the port meanwhile, so the server listens elsewhere.
    backend_.reset();
    PortSquatter squatter(firstPort);
    ASSERT_TRUE(squatter.listening());
    open();
    ASSERT_NE(backend_->port(), firstPort);
    ASSERT_EQ(storedPhotoUrl(), url) << "the document keeps the URL it was given";

    const QImage picture = shown(url);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(320, 240));
    EXPECT_GT(qBlue(picture.pixel(100, 100)), 200);
    EXPECT_EQ(squatter.requests(), 0) << "the photo was asked of the program on the old port";
    // Cached under the stored address, which is what the widgets ask for again.
    EXPECT_TRUE(inCache(url));
}

TEST_F(StoredPhotosTest, anOldUrlWhosePortIsDeadStillLoadsAndForeignUrlsAreLeftAlone)
{
    open();
    const QString uid = signIn();
    const QString url = storeWallWithPhoto(uid, vrex::testing::jpegOf(800, 600, Qt::red));
    const quint16 firstPort = backend_->port();

    // A port nobody listens on, given to the next run.
    quint16 nextPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        nextPort = probe.serverPort();
    }
    ASSERT_NE(nextPort, firstPort);
    backend_.reset();
    open(nextPort);
    ASSERT_EQ(backend_->port(), nextPort);

    const QImage picture = awaitTask(loadNetworkImage(storedPhotoUrl(), 400));
    EXPECT_EQ(picture.size(), QSize(400, 300));
    EXPECT_GT(qRed(picture.pixel(10, 10)), 200);

    // With the backend's store installed, a picture server of another program on loopback (a
    // URL of the store's shape, another bucket) is still asked itself.
    server_.script(QStringLiteral("foreign.jpg"), {{200, vrex::testing::jpegOf(64, 48)}});
    EXPECT_EQ(awaitTask(loadNetworkImage(server_.urlOf(QStringLiteral("foreign.jpg")), 0)).size(), QSize(64, 48));
    EXPECT_EQ(server_.requests(QStringLiteral("foreign.jpg")), 1);
}
