#pragma once

// The template editor's page in a routed window over the library fixture's session (the embedded
// backend with the sample template "ready" by Alice on wall w1): the library's path as a named
// page, the editor on both of its paths, the generator's path as a named page. Wall w1 has a plan
// (a made picture kept in the test's image cache) unless the test takes it away.
#include "core/walls/WallEntity.h"
#include "core/walls/WallProviders.h"
#include "core/widgets/images/ImageDiskCache.h"
#include "features/generator/presentation/editor/frame/TemplateEditorScreen.h"
#include "features/generator/presentation/editor/frame/TemplateInfoNav.h"
#include "features/generator/presentation/editor/frame/TemplateInfoStep.h"
#include "features/generator/presentation/editor/frame/TemplateReadOnlyBanner.h"
#include "features/generator/presentation/editor/frame/TemplateSaveIndicator.h"
#include "features/generator/presentation/editor/frame/TemplateStepBar.h"
#include "features/generator/presentation/editor/frame/TemplateStepSheet.h"
#include "tests/app/features/generator/presentation/library/GeneratorLibraryFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/TemporaryFolders.h"

#include "core/widgets/ClimberLoader.h"

#include <QBuffer>
#include <QStackedWidget>
#include <QPainter>

namespace vrex::testing {

class EditorScreenTest : public GeneratorLibraryTest {
protected:
    void SetUp() override
    {
        GeneratorLibraryTest::SetUp();
        as(alice);
        cacheSettings.folder = imagesDir.filePath(QStringLiteral("images"));
        installedCache = std::make_unique<ScopedImageCacheSettings>(cacheSettings);
        imageDiskCache::store(cacheSettings, planUrl, planPng());
    }

    // The wall with its plan; pushed before each session, whose container takes the overrides.
    void addWallOverride()
    {
        const QString* planned = &planUrl;
        const bool* hasPlan = &withPlan;
        extraOverrides.push_back(wallByIdProvider.overrideWith(
            [planned, hasPlan](providers::Ref&, const QString& wallId) -> QCoro::Task<std::optional<WallEntity>> {
                WallEntity wall;
                wall.id = wallId;
                wall.name = QStringLiteral("Boulder bar");
                if (*hasPlan) wall.mapImageUrl = *planned;
                co_return std::optional<WallEntity>(wall);
            }));
    }

    void TearDown() override
    {
        GeneratorLibraryTest::TearDown();
        installedCache.reset();
    }

    // A wall plan: a pale floor with two dark blocks, 600 × 300.
    static QByteArray planPng()
    {
        QImage plan(600, 300, QImage::Format_RGB32);
        plan.fill(QColor(232, 236, 242));
        QPainter p(&plan);
        p.fillRect(QRect(40, 40, 220, 90), QColor(90, 100, 120));
        p.fillRect(QRect(340, 150, 200, 110), QColor(120, 90, 80));
        p.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        plan.save(&buffer, "PNG");
        return bytes;
    }

    // The library's path below the editor's, opened at the location.
    void openEditor(const QString& location, QSize size = QSize(900, 760))
    {
        if (!container) {
            addWallOverride();
            makeContainer();
            extraOverrides.clear();
        }
        router::RouterConfig config;
        config.initialLocation = QStringLiteral("/walls/w1/generator");
        auto named = [this](QString name) { return namedPage(std::move(name)); };
        std::vector<router::Route> routes = {
            router::Route{.path = QStringLiteral("/walls/:wallId/generator"), .builder = named(QStringLiteral("library"))},
            router::Route{.path = QStringLiteral("/walls/:wallId/generator/new"), .builder = makeTemplateEditorScreen},
            router::Route{.path = QStringLiteral("/walls/:wallId/generator/:templateId"), .builder = named(QStringLiteral("generator"))},
            router::Route{.path = QStringLiteral("/walls/:wallId/generator/:templateId/edit"), .builder = makeTemplateEditorScreen},
        };
        showRoutes(std::move(config), routes, size);
        (void)window->router().push(location);
        settle();
    }

    TemplateEditorScreen* editor() const { return root ? root->findChild<TemplateEditorScreen*>() : nullptr; }
    TemplateEditorState* state() const { return editor() ? editor()->state() : nullptr; }
    bool waitLoaded()
    {
        return runUntil([&] {
            settle();
            return state() && state()->wallTemplate().has_value() && editor()->body()->currentWidget() == editor()->editorPage();
        });
    }
    template <typename T = QWidget>
    T* named(const QString& name) const
    {
        return root ? root->findChild<T*>(name) : nullptr;
    }
    // The top page's name on the root navigator (the named pages' object names, or the editor's).
    QString topPage() const
    {
        const auto top = window->router().rootNavigator().top();
        if (!top) return {};
        QWidget* content = window->view()->rootView()->hostOf(*top)->content();
        return content ? content->objectName() : QString();
    }
    void advance(std::chrono::milliseconds by)
    {
        clock.advance(by);
        settle();
    }
    const char* modeName() const { return dark ? "dark" : "light"; }
    // The sample template's fields under another id and author: a ready template made in the editor.
    WallTemplate readyCopy(const WallTemplate& working) const
    {
        const firestore::embedded::AllowUiWaitForSetUp testsOwnRead;
        const auto stored = const_cast<EditorScreenTest*>(this)->database().document(QStringLiteral("wallTemplates/") + ready);
        WallTemplateData d = WallTemplate::fromMap(ready, *stored->data).data();
        d.id = working.id();
        d.wallId = working.wallId();
        d.authorId = working.authorId();
        d.authorName = working.authorName();
        d.mapX = 0.3;
        d.mapY = 0.4;
        d.routeCount = 0;
        d.createdAt.reset();
        d.updatedAt.reset();
        return WallTemplate(std::move(d));
    }

    const QString planUrl = QStringLiteral("http://127.0.0.1:9/w1-plan.png");
    bool withPlan = true;
    vrex::testing::TemporaryDir imagesDir;
    ImageCacheSettings cacheSettings;
    std::unique_ptr<ScopedImageCacheSettings> installedCache;
};

}  // namespace vrex::testing
