/*
 * Gives the home list tests a base class that opens a routed window on the embedded backend and
 * seeds the documents its lists read. A test seeds data, may switch to the gated client, then
 * opens the window and brings widgets in with place or push. Those two and the input helpers end
 * in settle, so the test looks at a state in which queued database work and events have been
 * drained. Overrides are fixed when the window opens, except for the content shield, which follows
 * a provider that tests can change while the window is open.
 */
#pragma once

// The home lists in a routed English window of a session signed in through the embedded backend
// (its database with the app's rules, its sign-in service) on the manual clock. The window's home
// page takes the sections under test; "/home-latest", "/home-favorites" and "/home-sends" are the
// pages as the home feature registers them, "/walls/:wallId/route/:routeId" and "/walls" record
// that they opened.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/account/AccountProviders.h"
#include "core/ascents/AscentRepositoryImpl.h"
#include "core/localization/Localization.h"
#include "core/providers/AdminProviders.h"
#include "core/router/ScreenBuilders.h"
#include "core/social/shield/ShieldProviders.h"
#include "core/walls/OutdoorAccess.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/images/ImageDiskCache.h"
#include "features/home/presentation/HomeScreens.h"
#include "platform/motion/MotionSettings.h"
#include "platform/router/Modals.h"
#include "platform/router/NoteMessenger.h"
#include "platform/router/PageHost.h"
#include "platform/storage/Storage.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/app/features/home/feed/FeedBackendFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/TemporaryFolders.h"

#include <QBuffer>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace vrex::testing {

class HomeListsTest : public FeedBackendTest {
protected:
    void SetUp() override
    {
        // The base set-up runs before anything here touches backend or db().
        FeedBackendTest::SetUp();
        backend->installAsDefault();
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        // The lookup captures this fixture, so TearDown has to clear it before the fixture goes
        // away.
        setCatalogueLookup([this](const QWidget*) { return english; });
        // The folder is filled in before the scope below is built from these settings, which keeps
        // cached images inside the test's temporary folder.
        imageSettings.folder = imageDir.filePath(QStringLiteral("images"));
        imageCache = std::make_unique<ScopedImageCacheSettings>(imageSettings);
        repository = std::make_shared<AscentRepositoryImpl>(db(), AscentRepositoryImpl::kIndoorCollection);
    }
    void TearDown() override
    {
        // The window goes first, while the catalogue lookup and the backend its widgets use are
        // still in place. Settling then runs whatever its destruction left queued, and only after
        // that is the lookup cleared.
        window.reset();
        settle();
        setCatalogueLookup({});
        FeedBackendTest::TearDown();
    }

    // Through the client whose server reads the test lets through one by one.
    void useGatedDatabase() { firestore::Firestore::install(gatedDb()); }

    // A test that opens a second window resets the first beforehand: the new window is built in
    // full before the assignment below would destroy the old one, so the two would overlap.
    void openWindow(ThemeMode mode = ThemeMode::light, QSize size = QSize(480, 760),
                    std::vector<providers::Override> more = {})
    {
        AppUser user;
        user.uid = uid;
        user.displayName = QStringLiteral("Climber Me");
        std::vector<providers::Override> overrides;
        overrides.push_back(currentUserProvider.overrideWithValue(std::optional<AppUser>(user)));
        overrides.push_back(adminInputsProvider.overrideWithValue(AdminInputs{}));
        overrides.push_back(outdoorAllowedProvider.overrideWithValue(false));
        // Watched, not given as a fixed value, so that setShield reaches widgets in a window that
        // is already open.
        overrides.push_back(contentShieldProvider.overrideWith([this](providers::Ref& ref) { return ref.watch(shieldSource); }));
        for (auto& extra : more) overrides.push_back(std::move(extra));
        auto screens = std::make_shared<ScreenBuilders>();
        registerHomeScreens(*screens);
        router::RouteList pages;
        for (const char* name : {"HomeLatestRoutesScreen", "HomeFavoriteRoutesScreen", "HomeLatestSendsScreen"}) {
            const QString screen = QString::fromLatin1(name);
            // The last path is the fallback: a further screen name added to the loop would also
            // land on "/home-sends" unless it gets a case of its own.
            const QString path = screen == QStringLiteral("HomeLatestRoutesScreen")     ? QStringLiteral("/home-latest")
                                 : screen == QStringLiteral("HomeFavoriteRoutesScreen") ? QStringLiteral("/home-favorites")
                                                                                        : QStringLiteral("/home-sends");
            pages.push_back(RoutedWindow::page(path, *screens->find(screen)));
        }
        // The opened page keeps both parameters joined by a slash, so route r12 on wall w1 is
        // recorded as "w1/r12", the form the tests compare with.
        pages.push_back(RoutedWindow::page(QStringLiteral("/walls/:wallId/route/:routeId"), [](const router::RouteState& state) -> QWidget* {
            return new OpenedPage(QStringLiteral("route"),
                                  state.param(QStringLiteral("wallId")) + QLatin1Char('/') + state.param(QStringLiteral("routeId")));
        }));
        pages.push_back(RoutedWindow::page(QStringLiteral("/walls"), [](const router::RouteState&) -> QWidget* {
            return new OpenedPage(QStringLiteral("walls"), QString());
        }));
        window = std::make_unique<RoutedWindow>(std::move(overrides), mode, std::move(pages));
        window->window()->resize(size);
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
        settle();
    }

    // Hands the widget back with its own type, so a test can create, place and keep it in one
    // expression.
    template <typename W>
    W* place(W* widget)
    {
        window->place(widget);
        settle();
        return widget;
    }

    template <typename T>
    T* onTop() const
    {
        return window->top<T>();
    }
    // The page is looked up only after settling, because the navigation may still have events
    // queued when the router call returns.
    template <typename T>
    T* push(const QString& location)
    {
        window->router().push(location);
        settle();
        return onTop<T>();
    }

    // Null also stands for a missing messenger, so noteText gives an empty string in that case
    // instead of failing.
    const router::Note* shownNote() const { return router::noteMessenger() ? router::noteMessenger()->current() : nullptr; }
    QString noteText() const { return shownNote() ? shownNote()->message : QString(); }

    // A route of another climber, created `minute` minutes after the hour.
    void seedWallRoute(const QString& wallId, const QString& routeId, ValueMap fields = {})
    {
        ValueMap data{{"name", routeId}, {"grade", QStringLiteral("6A")}, {"creatorId", QStringLiteral("other")},
                      {"creatorName", QStringLiteral("Olga Setter")}, {"createdAt", now()}};
        // Inserted after the defaults so that the caller's fields take their place: a test passes
        // another creatorId to make the route a blocked climber's.
        for (const auto& [key, value] : fields) data.insert(key, value);
        seed(QStringLiteral("walls/%1/routes/%2").arg(wallId, routeId), data);
    }
    // Another climber's ascent record, sent `minutesAgo` minutes before now.
    void seedSend(const QString& climber, const QString& name, const QString& routeId, int attempts, int minutesAgo = 5)
    {
        // The age goes in as minutes and is turned into seconds: 90 minutes puts sentAt 5400
        // seconds before the manual clock. Sent with 0 attempts is a flash.
        ValueMap data{{"uid", climber}, {"routeId", routeId}, {"wallId", QStringLiteral("w1")},
                      {"attempts", std::int64_t{attempts}}, {"sent", true}, {"userName", name},
                      {"sentAt", firestore::Timestamp::fromDateTime(clock.now().addSecs(-60 * minutesAgo))}};
        // The id is made from climber and route, so seeding the same pair twice addresses one
        // document, not two.
        seed("userRouteStats/" + RouteStat::docId(climber, routeId), data);
    }
    // A route photo in the climber's folder of the loopback file store, and its download address.
    QString storedRoutePhoto(const QString& name, QColor wall)
    {
        QImage photo(640, 480, QImage::Format_RGB32);
        photo.fill(wall);
        QPainter painter(&photo);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < 12; ++i) {
            // Hues and positions come from the index alone, so each run paints the same photo.
            // Index 8 gives hue 376 % 360 = 16. The centres stay within 60 to 579 across and 60 to
            // 419 down, which keeps every ellipse inside the 640 by 480 image.
            painter.setBrush(QColor::fromHsv((i * 47) % 360, 160, 220));
            painter.drawEllipse(QPointF(60 + (i * 97) % 520, 60 + (i * 61) % 360), 18, 14);
        }
        // Painting is ended by hand because the painter would otherwise stay active on the photo
        // while it is being saved.
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        photo.save(&buffer, "JPEG", 90);
        const storage::Reference object = backend->storage().ref(QStringLiteral("users/%1/photos/%2.jpg").arg(uid, name));
        storage::SettableMetadata jpeg;
        jpeg.contentType = QStringLiteral("image/jpeg");
        // The upload is awaited before the address is asked for, since the object has to exist by
        // then.
        awaitTask(object.putData(bytes, jpeg).result());
        return awaitTask(object.getDownloadURL());
    }

    // Needs an open window, because the state is changed through that window's container.
    void setShield(ContentShield shield) { window->container().read(shieldSource.notifier())->setState(std::move(shield)); settle(); }

    void click(QWidget* widget)
    {
        // A failed assertion leaves only this helper. The calling test goes on, so it must not
        // rely on the click having happened.
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }
    void key(QWidget* widget, Qt::Key keyCode)
    {
        ASSERT_NE(widget, nullptr);
        // Focus is given with the tab reason, as if the user had reached the widget from the
        // keyboard.
        widget->setFocus(Qt::TabFocusReason);
        QTest::keyClick(widget, keyCode);
        settle();
    }
    void settle()
    {
        // Database work can queue events, and their handlers can start more database work, so the
        // two are drained in turn. The number of rounds is fixed, so anything that may take longer
        // is waited for with runUntil.
        for (int i = 0; i < 12; ++i) {
            waitForDatabaseWork();
            drainEvents();
        }
    }
    static QString modeName(ThemeMode mode) { return mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }

    // The provider is only the key to the shield. Its state belongs to a window's container, so
    // each new window starts with the empty shield.
    const providers::StateProvider<ContentShield> shieldSource{"homeListsTestShield",
                                                               [](providers::Ref&) { return ContentShield(); }};
    std::shared_ptr<const l10n::AppLocalizations> english;
    vrex::testing::TemporaryDir imageDir;
    ImageCacheSettings imageSettings;
    // Declared after the folder and the settings, so it is destroyed before them.
    std::unique_ptr<ScopedImageCacheSettings> imageCache;
    std::shared_ptr<AscentRepository> repository;
    std::unique_ptr<RoutedWindow> window;
    // A scale of zero for the whole life of the fixture, so that pictures and checks do not catch
    // an animation halfway.
    motion::ScopedDurationScale instant{0};
};

}  // namespace vrex::testing
