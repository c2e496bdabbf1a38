#pragma once

// A loopback tile server for map tests: answers GET /<z>/<x>/<y>.png with a PNG of one colour (the
// colour the test chose for that tile, else a colour made from the tile's numbers), counts the
// requests and keeps each request's User-Agent; paths marked failing get a 404.
#include "core/map/MapTiles.h"
#include "core/map/VrexMap.h"
#include "core/theme/ThemeScope.h"
#include "platform/clock/Clock.h"
#include "platform/motion/MotionSettings.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TemporaryFolders.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

namespace vrex::testing {

class TileServer : public QObject {
public:
    TileServer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    quint16 port() const { return server_.serverPort(); }
    QString urlTemplate() const { return QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(port()); }
    void close() { server_.close(); }

    static QColor colourOf(int z, int x, int y) { return QColor(40 + (x * 37) % 200, 60 + (y * 53) % 180, 100 + z * 8); }
    static QByteArray png(const QColor& colour)
    {
        QImage image(256, 256, QImage::Format_ARGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    int requests = 0;
    QStringList userAgents;
    QStringList paths;
    QSet<QString> failing;          // "z/x/y"
    QHash<QString, QColor> colours; // "z/x/y"
    bool serveGarbage = false;
    bool stall = false;
    int dropped = 0;
    QList<QPointer<QTcpSocket>> stalled;

private:
    void serve(QTcpSocket* socket)
    {
        QByteArray& buffer = pending_[socket];
        buffer += socket->readAll();
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        const QByteArray head = buffer.left(end);
        pending_.remove(socket);
        if (stall) {
            // Takes the request and never answers; a dropped request closes the connection.
            ++requests;
            stalled << socket;
            connect(socket, &QTcpSocket::disconnected, this, [this] { ++dropped; });
            const QList<QByteArray> stalledLines = head.split('\n');
            static const QRegularExpression stalledPattern(QStringLiteral("^GET /(\\d+/\\d+/\\d+)\\.png"));
            const auto found = stalledPattern.match(QString::fromLatin1(stalledLines.value(0)));
            if (found.hasMatch()) paths << found.captured(1);
            return;
        }
        const QList<QByteArray> lines = head.split('\n');
        const QString requestLine = QString::fromLatin1(lines.value(0)).trimmed();
        ++requests;
        for (const QByteArray& line : lines) {
            if (line.toLower().startsWith("user-agent:")) userAgents << QString::fromLatin1(line.mid(11)).trimmed();
        }
        static const QRegularExpression pattern(QStringLiteral("^GET /(\\d+)/(\\d+)/(\\d+)\\.png HTTP"));
        const auto match = pattern.match(requestLine);
        QByteArray status = "404 Not Found";
        QByteArray body = "missing";
        QByteArray type = "text/plain";
        if (match.hasMatch()) {
            const QString key = match.captured(1) + '/' + match.captured(2) + '/' + match.captured(3);
            paths << key;
            if (!failing.contains(key)) {
                status = "200 OK";
                type = "image/png";
                body = serveGarbage ? QByteArray("<html>not a tile</html>")
                                    : png(colours.value(key, colourOf(match.captured(1).toInt(), match.captured(2).toInt(),
                                                                      match.captured(3).toInt())));
            }
        }
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> pending_;
};

// A map test: tiles from a fresh loopback server into a temporary cache folder, the app clock under
// the test's hand, animations off.
class MapTest : public ::testing::Test {
public:
    MapTest()
    {
        qputenv("VREX_TILE_URL", server->urlTemplate().toUtf8());
        settings.folder = dir.path();
        tiles = std::make_unique<ScopedMapTileSettings>(settings);
        loader = MapTileLoader::shared();
        QObject::connect(loader.get(), &MapTileLoader::tileReady, [this](const MapTileKey&) { ++ready; });
        QObject::connect(loader.get(), &MapTileLoader::tileFailed, [this](const MapTileKey&) { ++failed; });
    }
    ~MapTest() override
    {
        delete host;
        drainEvents();
        loader.reset();
        tiles.reset();
        qunsetenv("VREX_TILE_URL");
        drainEvents();
    }

    // A map in a themed window of 512 × 384 (so a whole-level zoom shows exactly whole tiles when
    // the centre is on a tile corner).
    VrexMap* makeMap(VrexMap::Options options, QSize size = QSize(512, 384), ThemeMode mode = ThemeMode::light)
    {
        delete host;
        host = new QWidget;
        theme = new ThemeHost(host, false);
        theme->setMode(mode);
        auto* map = new VrexMap(std::move(options), host);
        map->setGeometry(QRect(QPoint(0, 0), size));
        host->resize(size);
        host->show();
        drainEvents();
        return map;
    }

    // Paints the map until the condition holds (painting is what asks for tiles).
    bool paintUntil(VrexMap* map, const std::function<bool()>& condition)
    {
        return runUntil([&] {
            map->repaint();
            return condition();
        });
    }

    vrex::testing::TemporaryDir dir;
    clock::ManualClock clock;
    clock::ScopedClock scopedClock{clock};
    motion::ScopedDurationScale instant{0};
    std::unique_ptr<TileServer> server = std::make_unique<TileServer>();
    MapTileSettings settings;
    std::unique_ptr<ScopedMapTileSettings> tiles;
    QWidget* host = nullptr;
    ThemeHost* theme = nullptr;
    std::shared_ptr<MapTileLoader> loader;
    int ready = 0;
    int failed = 0;
};

}  // namespace vrex::testing
