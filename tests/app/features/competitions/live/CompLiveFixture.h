#pragma once

// The live scoring page on the real router of a signed-in session on the embedded backend (its
// database with the app's rules and the live-ranking job) and the manual clock, with the
// competitions' screens as the app registers them.
#include "core/training/KeepAwake.h"
#include "features/competitions/presentation/CompetitionsScreens.h"
#include "features/competitions/presentation/live/CompLiveBody.h"
#include "features/competitions/presentation/live/CompLiveScreen.h"
#include "tests/app/features/competitions/board/CompBoardFixture.h"

#include "platform/storage/Storage.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace vrex::testing {

// Sees the keep-awake requests instead of the session's screen saver.
class RecordingKeepAwake : public KeepAwakeBackend {
public:
    void inhibit(const QString&, std::function<void(std::optional<Cookie>)> done) override
    {
        ++inhibits;
        done(Cookie(inhibits));
    }
    void uninhibit(Cookie) override { ++uninhibits; }
    int inhibits = 0;
    int uninhibits = 0;
};

class CompLiveTest : public CompBoardTest {
protected:
    void SetUp() override
    {
        CompBoardTest::SetUp();
        keepAwake = std::make_shared<RecordingKeepAwake>();
        KeepAwake::setBackend(keepAwake);
    }
    void TearDown() override
    {
        CompBoardTest::TearDown();
        KeepAwake::setBackend(nullptr);
    }

    // The app's screens in a routed window, the live page of the competition pushed.
    CompLiveScreen* openLive(const QString& compId, ThemeMode mode = ThemeMode::light, QSize size = QSize(480, 860))
    {
        window.reset();
        settle();
        std::vector<providers::Override> overrides;
        overrides.push_back(competitionRepositoryProvider.overrideWith([this](providers::Ref&) -> std::shared_ptr<CompetitionRepository> {
            return std::make_shared<CompetitionRepositoryImpl>(db(), backend->storage());
        }));
        for (auto& more : competitionsSessionOverrides()) overrides.push_back(std::move(more));
        for (auto& more : accountSessionOverrides()) overrides.push_back(std::move(more));
        auto screens = std::make_shared<ScreenBuilders>();
        registerCompetitionsScreens(*screens);
        router::RouteList pages;
        for (const char* path : {"/competitions/:compId/live", "/competitions/:compId/gate", "/competitions/:compId/watch"}) {
            const QString route = QString::fromLatin1(path);
            const QString name = route.endsWith(QStringLiteral("live"))   ? QStringLiteral("CompLiveScreen")
                                 : route.endsWith(QStringLiteral("gate")) ? QStringLiteral("CompGateScreen")
                                                                          : QStringLiteral("CompWatchScreen");
            pages.push_back(RoutedWindow::page(route, *screens->find(name)));
        }
        window = std::make_unique<RoutedWindow>(std::move(overrides), mode, std::move(pages));
        window->window()->resize(size);
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
        settle();
        window->router().push(QStringLiteral("/competitions/") + compId + QStringLiteral("/live"));
        settle();
        return onTop<CompLiveScreen>();
    }

    CompLiveBody* body() const
    {
        CompLiveScreen* screen = onTop<CompLiveScreen>();
        return screen ? screen->liveBody() : nullptr;
    }

    void join(const QString& compId, const QString& uid)
    {
        seed(QStringLiteral("competitions/%1/participants/%2").arg(compId, uid),
             ValueMap{{"uid", uid}, {"displayName", "Cyril"}, {"joinProof", "p"}, {"joinedAt", now()}});
    }

    // A competition of boulders placed on a map image stored by the server.
    QString storeMap(const QString& compId)
    {
        QImage image(900, 600, QImage::Format_RGB32);
        image.fill(QColor(232, 226, 214));
        {
            QPainter painter(&image);
            painter.setPen(QPen(QColor(120, 110, 100), 8));
            painter.drawRect(40, 40, 820, 520);
            painter.fillRect(300, 200, 300, 160, QColor(190, 200, 210));
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        const QString path = QStringLiteral("competitions/%1/map.jpg").arg(compId);
        backend->storageEngine().putAsServer(path, bytes, QStringLiteral("image/jpeg"));
        return awaitTask(backend->storage().ref(path).getDownloadURL());
    }
    void placeBoulders(const QString& compId, int count)
    {
        for (int i = 1; i <= count; ++i) {
            seed(QStringLiteral("competitions/%1/boulders/b%2").arg(compId).arg(i),
                 {{"competitionId", compId},
                  {"name", QStringLiteral("Boulder %1").arg(i)},
                  {"order", i},
                  {"createdAt", now()},
                  {"mapX", 0.15 + 0.7 * (i - 1) / std::max(1, count - 1)},
                  {"mapY", i % 2 ? 0.3 : 0.7}});
        }
    }

    std::shared_ptr<RecordingKeepAwake> keepAwake;
};

}  // namespace vrex::testing
