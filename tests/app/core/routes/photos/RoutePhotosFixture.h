#pragma once

// A session's window for the route photo views: a provider scope with the photo look over a real
// preferences file, the English catalogue, a theme, a real router on screen (its page takes the
// views, full-window pages open above it, Escape goes back) and the images' loopback picture
// server with its caches, on the app's clock.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/localization/Localization.h"
#include "core/routes/photos/RouteFullscreenPhotoViewer.h"
#include "core/routes/photos/RoutePhotoPager.h"
#include "core/routes/photos/RoutePhotoWithOverlay.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "core/widgets/photo_look/PhotoLookNotifier.h"
#include "platform/motion/MotionSettings.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/EscapeBack.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "tests/app/core/images/ImagesFixture.h"
#include "tests/support/BackgroundPage.h"
#include "tests/support/RouterWindow.h"
#include "tests/support/TemporaryFolders.h"
#include "tests/support/WallPhotoPicture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <QTcpServer>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace vrex::testing {

inline RoutePoint photosTestHold(double x, double y, HoldType type, int photo = 0, HoldMarkerSize size = HoldMarkerSize::large)
{
    RoutePoint p;
    p.x = x;
    p.y = y;
    p.type = type;
    p.size = size;
    p.photoIndex = photo;
    return p;
}

// A photo of one grey, for reading colours back.
inline QImage photosTestGrey(int width, int height, int level = 128)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(level, level, level));
    return image;
}

// A wall-like photo: a panel in a warm gradient with resin holds, for the pictures.
inline QImage photosTestWall(int width, int height, int seed = 0)
{
    return wallPhotoPicture(width, height,
                            {.holds = 40, .from = 0.04, .across = 0.92, .holdWidth = 0.014, .holdHeight = 0.011, .seed = seed});
}

// Its helpers are public, so the tables of cases can use them.
class RoutePhotosTest : public ImagesTest, public RouterWindowFixture {
public:
    explicit RoutePhotosTest(ThemeMode mode = ThemeMode::light)
    {
        TapGuard::reset();
        english = l10n::lookupAppLocalizations(l10n::Locale(QStringLiteral("en")));
        setCatalogueLookup([this](const QWidget*) { return english; });
        store = preferences::PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json")));
        container = providers::ProviderContainer::create({preferences::preferencesProvider.overrideWithValue(store)});
        router::RouterConfig config;
        config.initialLocation = QStringLiteral("/");
        config.routes = {router::Route{.path = QStringLiteral("/"), .builder = [](const router::RouteState&) -> QWidget* {
                                           auto* page = new BackgroundPage;
                                           page->setObjectName(QStringLiteral("photosPage"));
                                           auto* column = new QVBoxLayout(page);
                                           column->setContentsMargins(0, 0, 0, 0);
                                           column->setAlignment(Qt::AlignTop);
                                           return page;
                                       }}};
        showPages(container, std::move(config), {.mode = mode, .size = QSize(800, 640)});
        drainEvents();
    }

    ~RoutePhotosTest() override
    {
        resetWindow();
        drainEvents();
        container->dispose();
        setCatalogueLookup({});
    }

    QWidget& page() const { return *view->findChild<QWidget*>(QStringLiteral("photosPage")); }
    QVBoxLayout& column() const { return *static_cast<QVBoxLayout*>(page().layout()); }

    // The photo as a JPEG on the picture server; its download URL.
    QString serve(const QString& name, const QImage& image)
    {
        server_.script(name, {PictureAnswer{200, fixtures::encode(image, "JPEG", 92)}});
        return server_.urlOf(name);
    }
    // A URL whose server takes the connection and never answers: a photo that stays loading.
    QString pendingUrl()
    {
        if (!silent_.isListening()) {
            EXPECT_TRUE(silent_.listen(QHostAddress::LocalHost));
        }
        return QStringLiteral("http://127.0.0.1:%1/pending.jpg").arg(silent_.serverPort());
    }

    // A strip on the page, `width` wide, the photos it holds loaded and all their aspects known.
    RoutePhotoPager* showPager(RoutePhotoPagerOptions options, int width = 600, bool waitForPhotos = true)
    {
        auto* pager = new RoutePhotoPager(std::move(options));
        pager->setFixedWidth(width);
        column().addWidget(pager);
        drainEvents();
        if (waitForPhotos) {
            EXPECT_TRUE(runUntil([pager] {
                for (int i = 0; i < pager->count(); ++i) {
                    const RoutePhotoWithOverlay* photo = pager->photo(i);
                    if (photo->params().active && photo->phase() != RoutePhotoWithOverlay::Phase::shown) return false;
                    if (!pager->ratios().knows(pager->options().urls.at(i))) return false;
                }
                return true;
            }, 20000));
            drainEvents();
        }
        return pager;
    }

    // The viewer open above the page (one that was closed may wait to be deleted), if any.
    RouteFullscreenPhotoViewer* viewer() const
    {
        for (RouteFullscreenPhotoViewer* v : scope->findChildren<RouteFullscreenPhotoViewer*>()) {
            if (isMounted(v)) return v;
        }
        return nullptr;
    }
    bool viewerShown(RouteFullscreenPhotoViewer* v) const
    {
        return runUntil([v] {
            return v->photo()->phase() == RoutePhotoWithOverlay::Phase::shown && v->ratios().knows(v->photo()->params().url);
        }, 20000);
    }

    PhotoLookNotifier& look() const { return *container->read(photoLookProvider.notifier()); }
    // The view stored in the preferences file's photo look.
    QString storedView() const
    {
        const std::optional<QString> json = store->getString(PhotoLookSetting::key);
        if (!json) return QString();
        return QJsonDocument::fromJson(json->toUtf8()).object().value(QStringLiteral("view")).toString();
    }

    // The mouse on a widget at a point of it, as the window would send it.
    static void mouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }
    static void click(QWidget* target, QPointF at)
    {
        mouse(target, QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(target, QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    static QPointF centreOf(const QWidget* widget) { return QPointF(widget->width() / 2.0, widget->height() / 2.0); }
    void pressEscape() { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : view, Qt::Key_Escape); }

    std::shared_ptr<const l10n::AppLocalizations> english;
    vrex::testing::TemporaryDir prefsDir;
    std::shared_ptr<preferences::PreferencesStore> store;
    std::shared_ptr<providers::ProviderContainer> container;
    motion::ScopedDurationScale instant{0};
    QTcpServer silent_;
};

}  // namespace vrex::testing
