#pragma once

// The generator screen in a routed window over the whole embedded backend with the sample template
// seeded (the library's fixture), the real generator behind a gate the test opens, and the
// template's photo already in the disk cache, so the route photos load it.
#include "core/providers/AdminProviders.h"
#include "core/widgets/images/ImageDiskCache.h"
#include "features/generator/domain/RouteGenerator.h"
#include "features/generator/presentation/GeneratorScreenController.h"
#include "features/generator/presentation/screen/GeneratorBrowser.h"
#include "features/generator/presentation/screen/GeneratorScreen.h"
#include "tests/app/features/generator/presentation/controller/ScriptedGenerator.h"
#include "tests/app/features/generator/presentation/library/GeneratorLibraryFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/TemporaryFolders.h"

#include <QPainter>
#include <QThreadPool>

#include <algorithm>

namespace vrex::testing {

class GeneratorScreenTest : public GeneratorLibraryTest {
protected:
    void SetUp() override
    {
        GeneratorLibraryTest::SetUp();
        // The scripted generator holds its runs on their workers until the test opens its gate:
        // three proposals in flight need three workers, also on a two-core machine.
        QThreadPool::globalInstance()->setMaxThreadCount(std::max(QThreadPool::globalInstance()->maxThreadCount(), 6));
        as(alice);
        generator.answerOnWall([](const PreparedWall& wall, const GeneratorOptions& options, std::int64_t seed) {
            return RouteGenerator::generate(wall, options, seed);
        });
    }

    void TearDown() override
    {
        generator.open();
        QThreadPool::globalInstance()->waitForDone();
        GeneratorLibraryTest::TearDown();
        installedCache.reset();
    }

    // The generator screen of the template at its path, with the library below it.
    void openGenerator(const QString& templateId, QSize size = QSize(900, 760))
    {
        // Administrators' insights are the test's; nothing else reads the role here.
        extraOverrides.push_back(generatorInsightsProvider.overrideWithValue(insights));
        if (!container) makeContainer();
        router::RouterConfig config;
        config.initialLocation = QStringLiteral("/walls/w1/generator/") + templateId;
        auto named = [this](QString name) { return namedPage(std::move(name)); };
        cacheTemplatePhoto();
        GeneratorScreenOptions options;
        options.runner = generator.runner();
        options.randomSeed = 5;
        std::vector<router::Route> routes = {
            router::Route{.path = QStringLiteral("/walls/:wallId/generator"), .builder = named(QStringLiteral("library"))},
            router::Route{.path = QStringLiteral("/walls/:wallId/generator/:templateId"),
                          .builder = [options](const router::RouteState& state) -> QWidget* {
                              return new GeneratorScreen(state.param(QStringLiteral("wallId")),
                                                         state.param(QStringLiteral("templateId")), options);
                          }},
            router::Route{.path = QStringLiteral("/walls/:wallId/generator/:templateId/edit"),
                          .builder = named(QStringLiteral("editTemplate"))},
        };
        showRoutes(std::move(config), routes, size);
    }

    // The seeded template's photo in a disk cache of the test's, under the address it names.
    void cacheTemplatePhoto()
    {
        cacheSettings.folder = imagesDir.filePath(QStringLiteral("images"));
        installedCache = std::make_unique<ScopedImageCacheSettings>(cacheSettings);
        const firestore::embedded::AllowUiWaitForSetUp testsOwnRead;
        const auto stored = database().document(QStringLiteral("wallTemplates/") + ready);
        if (!stored) return;
        const WallTemplate wall = WallTemplate::fromMap(ready, *stored->data);
        imageDiskCache::store(cacheSettings, wall.photoUrl(), tools::sampleWallJpeg());
    }

    GeneratorScreen* generatorScreen() const { return root ? root->findChild<GeneratorScreen*>() : nullptr; }
    GeneratorScreenController* controller() const
    {
        return generatorScreen() ? generatorScreen()->controller() : nullptr;
    }
    bool waitFor(const std::function<bool()>& condition)
    {
        return runUntil([&] {
            settle();
            return condition();
        });
    }
    // Every listed proposal published.
    bool waitPublished()
    {
        return waitFor([this] {
            GeneratorScreenController* c = controller();
            if (!c || c->entries().isEmpty()) return false;
            for (const GeneratorEntryPtr& entry : c->entries()) {
                if (entry->generating()) return false;
            }
            return true;
        });
    }
    const char* modeName() const { return dark ? "dark" : "light"; }

    ScriptedGenerator generator;
    bool insights = false;
    vrex::testing::TemporaryDir imagesDir;
    ImageCacheSettings cacheSettings;
    std::unique_ptr<ScopedImageCacheSettings> installedCache;
};

}  // namespace vrex::testing
