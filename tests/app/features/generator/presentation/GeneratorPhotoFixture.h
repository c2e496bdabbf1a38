#pragma once

// A session's window for the generator's photo views: each host a provider scope with the photo
// look over a real preferences file and the generator's insights flag as the test sets it, the
// English catalogue and a theme; photos from the images' loopback picture server through the real
// caches, on the manual clock. The sample wall and template give real photos, holds and routes.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/localization/Localization.h"
#include "core/providers/AdminProviders.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/photo_look/PhotoLookNotifier.h"
#include "features/generator/domain/PreparedWall.h"
#include "features/generator/domain/RouteGenerator.h"
#include "features/generator/domain/WallGeometry.h"
#include "features/generator/domain/WallTemplate.h"
#include "features/generator/presentation/RouteBand.h"
#include "features/generator/presentation/RoutePhoto.h"
#include "platform/motion/MotionSettings.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "tests/app/core/images/ImagesFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/TemporaryFolders.h"
#include "tools/template-seed/SampleTemplate.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <list>
#include <memory>

namespace vrex::testing {

// One window: its own providers, so each case chooses the insights flag and the photo look.
struct GeneratorPhotoHost {
    GeneratorPhotoHost(const QString& prefsFile, bool insights, ThemeMode mode, bool focus)
    {
        store = preferences::PreferencesStore::open(prefsFile);
        container = providers::ProviderContainer::create({
            preferences::preferencesProvider.overrideWithValue(store),
            generatorInsightsProvider.overrideWith([insights](providers::Ref&) { return insights; }),
        });
        container->read(photoLookProvider.notifier())->setFocus(focus);
        root = new providers::ProviderScope(container);
        theme = new ThemeHost(root, false);
        theme->setMode(mode);
        localizationScope.provide(root, Localization::of(l10n::Locale(u"en")));
    }
    ~GeneratorPhotoHost()
    {
        delete root;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        drainEvents();
        container->dispose();
    }
    PhotoLookNotifier& look() const { return *container->read(photoLookProvider.notifier()); }

    std::shared_ptr<preferences::PreferencesStore> store;
    std::shared_ptr<providers::ProviderContainer> container;
    providers::ProviderScope* root = nullptr;
    ThemeHost* theme = nullptr;
};

class GeneratorPhotoTest : public ImagesTest {
public:
    GeneratorPhotoTest()
    {
        TapGuard::reset();
        english = l10n::lookupAppLocalizations(l10n::Locale(QStringLiteral("en")));
        setCatalogueLookup([this](const QWidget*) { return english; });
    }
    ~GeneratorPhotoTest() override
    {
        hosts_.clear();
        drainEventsAndWorkers();
        setCatalogueLookup({});
    }

    GeneratorPhotoHost& host(bool insights = false, ThemeMode mode = ThemeMode::light, bool focus = true)
    {
        hosts_.emplace_back(prefsDir.filePath(QStringLiteral("preferences-%1.json").arg(hosts_.size())), insights, mode, focus);
        return hosts_.back();
    }

    // The photo as a JPEG on the picture server; its download URL.
    QString serve(const QString& name, const QImage& image)
    {
        server_.script(name, {PictureAnswer{200, fixtures::encode(image, "JPEG", 95)}});
        return server_.urlOf(name);
    }
    QString serveSampleWall()
    {
        server_.script(QStringLiteral("sample-wall.jpg"), {PictureAnswer{200, tools::sampleWallJpeg()}});
        return server_.urlOf(QStringLiteral("sample-wall.jpg"));
    }

    // A route photo alone in the host's window at that size, its photo loaded and enhanced.
    RoutePhoto* showPhoto(GeneratorPhotoHost& on, RoutePhotoContent content, QSize size = QSize(400, 300))
    {
        auto* photo = new RoutePhoto;
        photo->setContent(std::move(content));
        on.root->setChild(photo);
        on.root->resize(size);
        on.root->show();
        EXPECT_TRUE(runUntil([photo] { return photo->phase() != RoutePhoto::Phase::loading; }, 20000));
        drainEventsAndWorkers();
        return photo;
    }

    static QImage grey(int width, int height, int level = 128)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(level, level, level));
        return image;
    }

    static RoutePoint hold(double x, double y, HoldType type = HoldType::movement, HoldMarkerSize size = HoldMarkerSize::large)
    {
        RoutePoint p;
        p.x = x;
        p.y = y;
        p.type = type;
        p.size = size;
        return p;
    }

    // The sample wall's template with its photo at `url`.
    static WallTemplate sampleTemplate(const QString& url)
    {
        firestore::ValueMap document = tools::sampleTemplateDocument();
        document.insert(QStringLiteral("photoUrl"), url);
        return WallTemplate::fromMap(QString::fromLatin1(tools::kSampleTemplateId), document);
    }

    // The route holds of a generated route, by role.
    static QList<RoutePoint> holdsOf(const GeneratedRoute& route)
    {
        QList<RoutePoint> holds;
        for (const GenPoint& g : route.points) {
            RoutePoint p;
            p.x = g.x;
            p.y = g.y;
            p.outline = g.outline;
            p.size = static_cast<HoldMarkerSize>(std::clamp(g.size, 0, 2));
            switch (g.role) {
            case GenRole::start: p.type = HoldType::start; break;
            case GenRole::top: p.type = HoldType::top; break;
            case GenRole::zone: p.type = HoldType::zone; break;
            case GenRole::foot:
            case GenRole::dynoFoot: p.type = HoldType::feet; break;
            case GenRole::move: p.type = HoldType::movement; break;
            }
            holds.push_back(p);
        }
        return holds;
    }

    // The band of a guide line as the generator screen lays it: the corridor of the options at the
    // wall's reach.
    static RouteBandPtr bandOf(const WallGeometry& geometry, const PreparedWall& wall, const GeneratorOptions& options,
                               const QList<QPointF>& line, const QList<GenArea>& areas = {})
    {
        const double reach = wall.reach;
        auto band = RouteBand::of(geometry, line, [&](double p) { return RouteGenerator::bandHalf(options, reach, p); }, areas);
        return band ? std::make_shared<const RouteBand>(*band) : nullptr;
    }

    // The mouse on a widget at a point of it, as the window would send it.
    static void mouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }

    std::shared_ptr<const l10n::AppLocalizations> english;
    vrex::testing::TemporaryDir prefsDir;
    motion::ScopedDurationScale instant{0};

private:
    std::list<GeneratorPhotoHost> hosts_;
};

}  // namespace vrex::testing
