#pragma once

// The route repository on the embedded backend (its database with the app's rules, its sign-in
// service and file store) on a manual clock, with real picture files made by the test.

#include "core/data/WallSpaceRefs.h"
#include "core/services/RateLimits.h"
#include "core/utils/FsParse.h"
#include "features/routes/data/RouteRepositoryImpl.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/StartedTask.h"
#include "tests/support/TemporaryFolders.h"

#include <QColor>
#include <QImage>

#include <memory>

namespace vrex::testing {

class RoutesDataTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        backend->installAsDefault();
        RateLimits::forgetAll();
    }

    void TearDown() override { settle(); }

    std::unique_ptr<RouteRepositoryImpl> repository()
    {
        return std::make_unique<RouteRepositoryImpl>(db(), backend->auth(), backend->storage());
    }

    // A real JPEG picture of one colour in the test's folder.
    QString photoFile(const QString& name, QColor color = QColor(200, 80, 40))
    {
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(color);
        const QString path = files.filePath(name + QStringLiteral(".jpg"));
        EXPECT_TRUE(image.save(path, "JPEG"));
        return path;
    }

    // A stored wall (or area, by its id) with its route count.
    void seedWall(const QString& wallId, const QString& creatorId, std::int64_t routeCount = 0)
    {
        seed(WallSpaceRefs::wallDoc(wallId), {{"name", "Boulder Bar"},
                                              {"creatorId", creatorId},
                                              {"createdAt", now()},
                                              {"routeCount", routeCount},
                                              {"hidden", false}});
    }

    // A route as the create screen hands it over.
    ClimbingRoute newRoute(const QString& wallId, const QString& creatorId, const QString& name = QStringLiteral("Crimp line"))
    {
        ClimbingRoute route;
        route.wallId = wallId;
        route.name = name;
        route.grade = QStringLiteral("6A");
        route.creatorId = creatorId;
        route.creatorName = QStringLiteral("Jana");
        route.createdAt = clock.now();
        route.tags = {QStringLiteral("crimps")};
        return route;
    }

    // Creates the route through the repository (the cooldown of the previous creation is waited out).
    QString created(RouteRepositoryImpl& routes, const ClimbingRoute& route, std::optional<QString> id = std::nullopt,
                    QStringList photos = {}, QStringList shared = {})
    {
        clock.advance(std::chrono::seconds(11));
        return awaitTask(routes.create(route, {}, id, photos, shared));
    }

    static QString routePath(const QString& wallId, const QString& routeId) { return WallSpaceRefs::routeDoc(wallId, routeId); }

    ValueMap storedRoute(const QString& wallId, const QString& routeId)
    {
        const std::optional<ValueMap> data = stored(routePath(wallId, routeId));
        EXPECT_TRUE(data.has_value()) << routePath(wallId, routeId).toStdString();
        return data.value_or(ValueMap{});
    }

    std::int64_t routeCountOf(const QString& wallId)
    {
        return FsParse::integer(stored(WallSpaceRefs::wallDoc(wallId)).value_or(ValueMap{}).value("routeCount"), -1);
    }

    // The object paths under a folder of the store, sorted.
    QStringList objectsUnder(const QString& folder)
    {
        return backend->storageEngine().objectPathsUnder(folder);
    }
    // The object path behind one of the store's download URLs.
    QString pathOf(const QString& url) { return backend->storage().refFromURL(url).fullPath(); }

    void settle()
    {
        for (int i = 0; i < 10; ++i) drainEvents();
    }

    vrex::testing::TemporaryDir files;
};

}  // namespace vrex::testing
