#pragma once

#include "core/widgets/images/DeadUrls.h"
#include "core/widgets/images/ImageDiskCache.h"
#include "core/widgets/images/NetworkImageLoader.h"
#include "platform/backend/http/LoopbackServer.h"
#include "platform/backend/http/RouteHandler.h"
#include "platform/clock/Clock.h"
#include "tests/app/core/io/ImageFixtures.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TemporaryFolders.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace vrex::testing {

// One scripted answer of the picture server.
struct PictureAnswer {
    int status = 200;
    QByteArray body;
};

// A picture server on the loopback address that answers each path from a script: the scripted
// answers in order, then the last one again; paths without a script get 404. It counts requests.
class PictureServer {
public:
    PictureServer()
    {
        server_ = std::make_unique<backend::LoopbackServer>();
        EXPECT_TRUE(server_->listenOn(0));
        server_->addHandler(handler_);
    }

    // A download URL in the file store's shape: /v0/b/<bucket>/o/<path in one segment>?alt=media&token=…
    QString urlOf(const QString& name) const
    {
        return server_->baseUrl().toString() + QStringLiteral("/v0/b/vrex-test/o/walls%2Fw1%2F") + name +
               QStringLiteral("?alt=media&token=t0k3n");
    }
    void script(const QString& name, std::deque<PictureAnswer> answers) { handler_->answers[pathOf(name)] = std::move(answers); }
    int requests(const QString& name) const { return handler_->requests.value(pathOf(name)); }
    int allRequests() const
    {
        int sum = 0;
        for (int n : handler_->requests) sum += n;
        return sum;
    }
    // Stops listening: later requests are refused by the system.
    void shutDown() { server_.reset(); }

private:
    static QString pathOf(const QString& name) { return QStringLiteral("/v0/b/vrex-test/o/walls%2Fw1%2F") + name; }

    struct Handler final : backend::RouteHandler {
        QHash<QString, std::deque<PictureAnswer>> answers;
        QHash<QString, int> requests;

        bool accepts(const backend::HttpRequest&) const override { return true; }
        QCoro::Task<backend::HttpResponse> respond(backend::HttpRequest request) override
        {
            ++requests[request.encodedPath];
            auto it = answers.find(request.encodedPath);
            if (it == answers.end() || it->empty()) co_return backend::HttpResponse::text(404, "no such picture");
            const PictureAnswer answer = it->front();
            if (it->size() > 1) it->pop_front();
            backend::HttpResponse response;
            response.status = answer.status;
            response.body = answer.body;
            response.setHeader("Content-Type", answer.status == 200 ? "image/jpeg" : "text/plain");
            co_return response;
        }
    };

    std::shared_ptr<Handler> handler_ = std::make_shared<Handler>();
    std::unique_ptr<backend::LoopbackServer> server_;
};

inline QByteArray jpegOf(int width, int height, QColor colour = QColor(40, 140, 90))
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return fixtures::encode(image, "JPEG", 90);
}

inline const QByteArray& brokenBytes()
{
    static const QByteArray bytes = jpegOf(64, 48).left(200);  // a JPEG cut off after its header
    return bytes;
}

// A temporary disk cache, an empty memory, no dead URLs and a manual clock for each test.
class ImagesTest : public ::testing::Test {
protected:
    ImagesTest()
    {
        cacheSettings_.folder = cacheDir_.filePath(QStringLiteral("images"));
        clearDecodedImageMemory();
        deadUrls::clear();
    }
    ~ImagesTest() override
    {
        // Downloads still on their way, decodes and cache writes on workers finish before the
        // clock, the cache folder and the server they use go (a neighbouring photo fetched ahead
        // may still be arriving when a test ends).
        runUntil([] { return imageLoadsUnderWay() == 0; });
        drainEventsAndWorkers();
        clearDecodedImageMemory();
        deadUrls::clear();
    }

    // The cache file of a URL, as a crashed run might have left it.
    void storeInCache(const QString& url, const QByteArray& bytes)
    {
        ASSERT_TRUE(imageDiskCache::store(cacheSettings_, url, bytes));
    }
    bool inCache(const QString& url) const { return QFile::exists(imageDiskCache::fileFor(cacheSettings_, url)); }

    vrex::testing::TemporaryDir cacheDir_;
    ImageCacheSettings cacheSettings_;
    ScopedImageCacheSettings installedCache_{cacheSettings_};
    clock::ManualClock clock_;
    clock::ScopedClock installedClock_{clock_};
    PictureServer server_;
};

}  // namespace vrex::testing
