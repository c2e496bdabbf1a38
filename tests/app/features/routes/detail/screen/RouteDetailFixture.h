/*
 * Supplies a test class and a counting repository wrapper for driving the route page from stored
 * data to what the user sees. SetUp prepares the stores, the two accounts and a wall; a test then
 * creates routes, sets the viewer fields and calls openWindow, which turns those fields into
 * provider overrides and page builders. openRoute pushes the page and waits for it, after which
 * the pointer, shield and remote-write helpers act on that same window. Helpers that touch the
 * window or its container need openWindow to have run first. The wrapper is shared between the
 * test and the page, so a test can read or delay the writes the page makes.
 */
#pragma once

// The route page in a routed English window of a signed-in climber, over the embedded backend with
// the app's rules on the manual clock: routes made by their setter through the real route
// repository with their photos in the backend's file store (read by the real image loader), the
// climber's ascents through the real ascent repository (its writes counted, and held back when a
// test asks), the photo look in a real preferences file. The content shield is the test's; the
// pages the route page opens record what they were given.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/account/AccountProviders.h"
#include "core/ascents/AscentProviders.h"
#include "core/ascents/AscentRepositoryImpl.h"
#include "core/data/WallSpaceRefs.h"
#include "core/localization/Localization.h"
#include "core/providers/AdminProviders.h"
#include "core/router/ScreenBuilders.h"
#include "core/routes/RouteOrder.h"
#include "core/routes/RouteProviders.h"
#include "core/social/shield/ShieldProviders.h"
#include "core/walls/OutdoorAccess.h"
#include "core/walls/WallEntity.h"
#include "core/walls/WallProviders.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/images/ImageDiskCache.h"
#include "core/widgets/images/NetworkImageLoader.h"
#include "features/routes/presentation/RoutesScreens.h"
#include "features/routes/presentation/detail/RouteDetailBody.h"
#include "features/routes/presentation/detail/RouteDetailPage.h"
#include "features/routes/presentation/detail/RouteDetailScreen.h"
#include "platform/async/Completer.h"
#include "platform/firestore/References.h"
#include "platform/motion/MotionSettings.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/router/EscapeBack.h"
#include "platform/router/Modals.h"
#include "platform/router/NoteMessenger.h"
#include "platform/scopes/Haptics.h"
#include "platform/storage/Reference.h"
#include "platform/storage/Storage.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/app/features/routes/data/RoutesDataFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/TemporaryFolders.h"
#include "tests/support/WallPhotoPicture.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QWheelEvent>

#include <memory>
#include <vector>

namespace vrex::testing {

// What the content shield hides, as the test sets it.
inline const providers::StateProvider<ContentShield> routeDetailTestShieldProvider(
    "routeDetailTestShieldProvider", [](providers::Ref&) { return ContentShield(); });

// The session's ascent repository: the real one, each change of attempts counted, and held back
// while the test holds it.
class CountedAscents final : public AscentRepository {
public:
    // The wrapped repository must not be null, since each forwarded call dereferences it without a
    // check.
    explicit CountedAscents(std::shared_ptr<AscentRepository> inner) : inner_(std::move(inner)) {}

    void hold()
    {
        // A fresh gate is needed each time, because one completed by an earlier release would let
        // writes straight through. Pair each hold with a release: release completes just the
        // newest gate, so writes waiting on a replaced one would stay suspended.
        held_ = true;
        gate_ = Completer<void>();
    }
    void release()
    {
        // The flag is cleared before the gate completes, so an attempt write started by whatever
        // resumes here passes straight through instead of waiting on a finished gate.
        held_ = false;
        gate_.complete();
    }

    Stream<std::optional<RouteStat>> watchStat(const QString& uid, const QString& routeId) override
    {
        return inner_->watchStat(uid, routeId);
    }
    Stream<std::vector<RouteStat>> watchWallSends(const QString& wallId) override { return inner_->watchWallSends(wallId); }
    Stream<std::vector<RouteStat>> watchRouteSends(const QString& wallId, const QString& routeId) override
    {
        return inner_->watchRouteSends(wallId, routeId);
    }
    Stream<std::vector<firestore::DocumentSnapshot>> watchRouteSendDocuments(const QString& wallId,
                                                                             const QString& routeId) override
    {
        return inner_->watchRouteSendDocuments(wallId, routeId);
    }
    Stream<std::vector<RouteStat>> watchUserStats(const QString& uid) override { return inner_->watchUserStats(uid); }
    Stream<std::vector<RouteStat>> watchUserSends(const QString& uid) override { return inner_->watchUserSends(uid); }
    QCoro::Task<int> countUserSends(QString uid) override { return inner_->countUserSends(std::move(uid)); }
    QCoro::Task<void> setProjectHidden(QString uid, QString routeId, bool hidden) override
    {
        return inner_->setProjectHidden(std::move(uid), std::move(routeId), hidden);
    }
    QCoro::Task<void> confirmSend(QString uid, QString routeId, QString wallId, std::optional<QString> opinion,
                                  std::optional<QString> originalGrade, std::optional<QString> routeName,
                                  std::optional<QString> userName, std::optional<QString> userPhotoUrl) override
    {
        // Counted before the inner call, so a send that later fails still counts. Sends don't pass
        // the gate; hold delays attempt writes alone.
        ++sends;
        co_await inner_->confirmSend(uid, routeId, wallId, opinion, originalGrade, routeName, userName, userPhotoUrl);
    }
    QCoro::Task<void> cancelSend(QString uid, QString routeId) override { return inner_->cancelSend(uid, routeId); }
    QCoro::Task<void> updateAttempts(QString uid, QString routeId, QString wallId, int delta) override
    {
        // Recorded before the gate, so a test sees the change asked for while the stored count is
        // still the old one. After hold() and one tap of +1, writes is {1} but the inner
        // repository has not been called until release().
        writes.push_back(delta);
        if (held_) {
            // The local copy ties this write to the gate it met on entry, even if a later hold()
            // puts another one in gate_ while the coroutine is suspended.
            const Completer<void> gate = gate_;
            co_await gate.future();
        }
        co_await inner_->updateAttempts(uid, routeId, wallId, delta);
    }

    // The deltas in the order of the calls, held ones included; opposite changes stay separate, so
    // +1 then -1 gives {1, -1}, not an empty list.
    std::vector<int> writes;
    // Counts confirmSend calls; cancelSend does not lower it.
    int sends = 0;

private:
    std::shared_ptr<AscentRepository> inner_;
    bool held_ = false;
    Completer<void> gate_;
};

// A wall photo of the size: a panel in a warm gradient with a few resin holds.
inline QImage routeDetailWallPhoto(int width, int height, int seed = 0)
{
    return wallPhotoPicture(width, height, {.seed = seed});
}

// The size is fixed at medium, so tests vary the place, the type and the photo the hold belongs
// to.
inline RoutePoint routeDetailHold(double x, double y, HoldType type, int photo = 0)
{
    RoutePoint point;
    point.x = x;
    point.y = y;
    point.type = type;
    point.size = HoldMarkerSize::medium;
    point.photoIndex = photo;
    return point;
}

// The expected order in a test is: seed routes and pictures, set signedIn, viewerUid or adminMode,
// then openWindow and openRoute. Routes may also be created with the window open, but setterRoute
// switches the backend's session to the setter and back while it runs.
class RouteDetailTest : public RoutesDataTest {
protected:
    void SetUp() override
    {
        // The base goes first because the database, backend, clock and sign-in used below come
        // from it.
        RoutesDataTest::SetUp();
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        // The lookup captures this fixture, so TearDown has to clear it before the object goes.
        setCatalogueLookup([this](const QWidget*) { return english; });
        cacheSettings.folder = cacheDir.filePath(QStringLiteral("images"));
        imageCache = std::make_unique<ScopedImageCacheSettings>(cacheSettings);
        // Decoded pictures outlive a single fixture, so they are dropped here and again in
        // TearDown; otherwise a picture from one test could be served in the next without being
        // loaded.
        clearDecodedImageMemory();
        store = preferences::PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json")));
        routes = repository();
        // Kept under its concrete type so tests can reach hold, writes and sends; openWindow hands
        // the same object to the page as a plain AscentRepository.
        ascents = std::make_shared<CountedAscents>(
            std::make_shared<AscentRepositoryImpl>(db(), AscentRepositoryImpl::kIndoorCollection));
        scopes::Haptics::setObserver([this](scopes::HapticKind kind) {
            if (kind == scopes::HapticKind::selectionClick) ++selectionClicks;
        });
        // The climber signs in last on purpose: the session that stays current is the one the
        // window's page works under.
        setterUid = signInAs(QStringLiteral("setter"));
        climberUid = signInAs(QStringLiteral("climber"));
        seedRouteWall(QStringLiteral("w1"), QStringLiteral("Boulder Bar"));
    }
    void TearDown() override
    {
        // Taken down against the order of building: the escape handler was made on the window's
        // router, so it goes before the window. Settling then runs what the closing window left
        // queued while the backend still exists, and the base is torn down last.
        escape.reset();
        window.reset();
        settle();
        scopes::Haptics::setObserver({});
        setCatalogueLookup({});
        clearDecodedImageMemory();
        imageCache.reset();
        RoutesDataTest::TearDown();
    }

    // A wall with its name and, when given, its plan.
    void seedRouteWall(const QString& wallId, const QString& name, std::optional<QString> plan = std::nullopt)
    {
        ValueMap wall{{"name", name}, {"creatorId", "owner"}, {"createdAt", now()}, {"routeCount", std::int64_t(0)},
                      {"hidden", false}};
        // Without a plan the field is left out of the document altogether, rather than stored as
        // null or empty.
        if (plan) wall.insert(QStringLiteral("mapImageUrl"), *plan);
        seed(WallSpaceRefs::wallDoc(wallId), wall);
    }

    // A picture in the climber's folder of the file store; its download address.
    QString storedPicture(const QString& name, const QImage& image, const char* format = "PNG")
    {
        // The folder is that of whoever is signed in at the call, so a picture stored between two
        // sign-ins lands with the other user. With nobody signed in the uid is empty and the path
        // has no user part.
        const QString uid = awaitSignedInUid();
        const storage::Reference object = backend->storage().ref(QStringLiteral("users/%1/pictures/%2").arg(uid, name));
        storage::SettableMetadata metadata;
        // The comparison is exact: anything other than "PNG" in capitals is labelled as JPEG, so
        // pass "PNG" or "JPEG" to keep the label and the bytes in agreement.
        metadata.contentType = qstrcmp(format, "PNG") == 0 ? QStringLiteral("image/png") : QStringLiteral("image/jpeg");
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        // The upload is awaited before the address is requested, because there is no download
        // address for an object that does not exist yet.
        awaitTask(object.putData(bytes, metadata).result());
        return awaitTask(object.getDownloadURL());
    }
    // Reads the current user at once and does not wait for a sign-in; an empty string means nobody
    // is signed in.
    QString awaitSignedInUid() const { return backend->auth().currentUser() ? backend->auth().currentUser()->uid() : QString(); }

    // A photo file of that size for a route's creation.
    QString photoOfSize(const QString& name, int width, int height, int seed = 0)
    {
        // A repeated name overwrites the earlier file, so photos of one route need different
        // names.
        const QString path = files.filePath(name + QStringLiteral(".jpg"));
        EXPECT_TRUE(routeDetailWallPhoto(width, height, seed).save(path, "JPEG", 88));
        return path;
    }

    // A route of the setter on the wall, created through the repository with its photo files; the
    // climber is signed in again afterwards.
    ClimbingRoute setterRoute(const QString& routeId, ClimbingRoute route, QStringList photos = {},
                              const QString& wallId = QStringLiteral("w1"))
    {
        // The route is created in the setter's session so that the signed-in user and creatorId
        // agree.
        signInAs(QStringLiteral("setter"));
        route.wallId = wallId;
        route.creatorId = setterUid;
        // Defaults fill empty fields only, which also means a route with an empty name, grade or
        // creator name can't be made through this helper.
        if (route.creatorName.isEmpty()) route.creatorName = QStringLiteral("jana novak");
        if (route.name.isEmpty()) route.name = QStringLiteral("Crimp line");
        if (route.grade.isEmpty()) route.grade = QStringLiteral("6A");
        // Any creation time in the passed route is replaced by the manual clock's; advance the
        // clock between calls when the order of creation matters.
        route.createdAt = clock.now();
        created(*routes, route, routeId, photos);
        signInAs(QStringLiteral("climber"));
        // Read back in the climber's session, so the result is the stored route and not the
        // argument. The optional is dereferenced unchecked: the route must exist and be readable
        // by the climber.
        return *awaitTask(routes->getById(wallId, routeId));
    }
    ClimbingRoute plainRoute(const QString& routeId, const QString& name = QStringLiteral("Crimp line"))
    {
        ClimbingRoute route;
        route.name = name;
        return setterRoute(routeId, route);
    }

    // The window of the climber's session (none: signed out), its routes as the route table builds
    // them.
    void openWindow(QSize size = QSize(800, 900), ThemeMode mode = ThemeMode::light)
    {
        // This decides only what currentUserProvider reports. The backend's own session stays as
        // the last signInAs left it, so a viewerUid other than the climber's changes the page's
        // viewer but not who the backend sees.
        if (signedIn) {
            user = AppUser{};
            user->uid = viewerUid.value_or(climberUid);
            user->displayName = QStringLiteral("Ada Climber");
        } else {
            user.reset();
        }
        std::vector<providers::Override> overrides;
        overrides.push_back(preferences::preferencesProvider.overrideWithValue(store));
        // The user and adminMode are plain fields that no provider watches; set them before
        // opening the window, as a later change would not notify the page.
        overrides.push_back(currentUserProvider.overrideWith([this](providers::Ref&) { return user; }));
        overrides.push_back(adminModeEffectiveProvider.overrideWith([this](providers::Ref&) { return adminMode; }));
        overrides.push_back(routeRepositoryProvider.overrideWithValue(std::shared_ptr<RouteRepository>(routes)));
        overrides.push_back(ascentRepositoryProvider.overrideWithValue(std::shared_ptr<AscentRepository>(ascents)));
        // Watching the test's state provider, rather than returning a fixed value, is what lets
        // setShield change the page while it is open.
        overrides.push_back(contentShieldProvider.overrideWith(
            [](providers::Ref& ref) { return ref.watch(routeDetailTestShieldProvider); }));
        overrides.push_back(outdoorAllowedProvider.overrideWith([](providers::Ref&) { return false; }));
        // Each user looked up by id comes back as missing, so the page has to manage with what the
        // route itself holds.
        overrides.push_back(userByIdProvider.overrideWith(
            [](providers::Ref&, const QString&) { return Stream<std::optional<AppUser>>::value(std::nullopt); }));
        // A single read, not a subscription: a wall changed later does not reach the page through
        // this provider by itself.
        overrides.push_back(wallByIdProvider.overrideWith(
            [this](providers::Ref&, const QString& wallId) { return readWall(db(), wallId); }));

        auto screens = std::make_shared<ScreenBuilders>();
        registerRoutesScreens(*screens);
        router::RouteList pages;
        // Builds a page that records one path parameter, or the whole location when param is null,
        // as in the three uses below.
        const auto opened = [](const char* kind, const char* param) {
            return [kind, param](const router::RouteState& state) -> QWidget* {
                return new OpenedPage(QString::fromLatin1(kind), param ? state.param(QString::fromLatin1(param)) : state.location());
            };
        };
        pages.push_back(RoutedWindow::page(QStringLiteral("/home"), opened("home", nullptr)));
        pages.push_back(RoutedWindow::page(QStringLiteral("/walls"), opened("walls", nullptr)));
        pages.push_back(RoutedWindow::page(QStringLiteral("/blocked-users"), opened("blocked", nullptr)));
        pages.push_back(RoutedWindow::page(QStringLiteral("/walls/:wallId/route/:routeId"),
                                           *screens->find(QStringLiteral("RouteDetailScreen"))));
        // Keeps the route handed over in the navigation's extra, so a test can compare it with the
        // one shown; editedRoute becomes empty when the extra holds no route.
        pages.push_back(RoutedWindow::page(QStringLiteral("/walls/:wallId/route/:routeId/edit"),
                                           [this](const router::RouteState& state) -> QWidget* {
                                               const auto* route = state.extra.as<ClimbingRoute>();
                                               editedRoute = route ? std::optional<ClimbingRoute>(*route) : std::nullopt;
                                               return new OpenedPage(QStringLiteral("edit"), state.param(QStringLiteral("routeId")));
                                           }));
        window = std::make_unique<RoutedWindow>(std::move(overrides), mode, std::move(pages));
        window->window()->resize(size);
        // Provided on the window's top widget before any route page is pushed, so pages built
        // later find the English texts.
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
        escape = std::make_unique<router::EscapeBack>(window->router());
        settle();
    }

    // The parameters are taken by value because the coroutine suspends at the read, and a
    // reference to the caller's wall id might not outlive that.
    static QCoro::Task<std::optional<WallEntity>> readWall(firestore::Firestore database, QString wallId)
    {
        const firestore::DocumentSnapshot snapshot = co_await database.doc(WallSpaceRefs::wallDoc(wallId)).get();
        if (!snapshot.exists()) co_return std::nullopt;
        co_return std::optional<WallEntity>(WallEntity::fromMap(wallId, snapshot.data()));
    }

    // Changes or deletes the stored route as another device's write would reach the page.
    void changeElsewhere(const QString& routeId, std::vector<std::pair<firestore::FieldPath, Value>> updates,
                         const QString& wallId = QStringLiteral("w1"))
    {
        const firestore::embedded::AllowUiWaitForSetUp otherDevice;
        // Committed straight to the backend with server auth, not through the page's client, so
        // the page learns of it only through its own listeners. Settling afterwards gives that
        // news time to arrive.
        backend->firestoreEngine().backend()->commit({firestore::Write::update(routePath(wallId, routeId), std::move(updates))},
                                                    firestore::embedded::Auth::server());
        settle();
    }
    // Takes a whole document path, unlike changeElsewhere, which builds the path from the ids.
    void deleteElsewhere(const QString& path)
    {
        unseed(path);
        settle();
    }

    // Does not settle, unlike setShield: publish before openRoute, or drain events before checking
    // an open page.
    void publishOrder(const RouteOrder& order)
    {
        window->container().read(routeOrderProvider.notifier())->setState(order);
    }
    // The state lives in the window's container, so a newly opened window starts again with a
    // default shield.
    void setShield(ContentShield shield)
    {
        window->container().read(routeDetailTestShieldProvider.notifier())->setState(std::move(shield));
        settle();
    }

    // Opens the route page of the path, as a list's tap does, and waits for its route (or stand-in).
    RouteDetailScreen* openRoute(const QString& routeId, const QString& wallId = QStringLiteral("w1"))
    {
        window->router().push(QStringLiteral("/walls/") + wallId + QStringLiteral("/route/") + routeId);
        settle();
        RouteDetailScreen* shown = screen();
        // EXPECT_NE records the failure without stopping the test, hence the separate null return;
        // callers must be ready for null.
        EXPECT_NE(shown, nullptr);
        if (!shown) return nullptr;
        // The page may not exist yet right after the push, so the condition checks for it before
        // asking whether it is loading.
        EXPECT_TRUE(runUntil([shown] { return shown->currentPage() && !shown->currentPage()->isLoading(); }, 20000));
        settle();
        return shown;
    }
    // Null whenever something else is on top, such as a dialog or the edit page, even if the route
    // page is still open beneath it.
    RouteDetailScreen* screen() const
    {
        const auto top = window->router().rootNavigator().top();
        if (!top) return nullptr;
        router::PageHost* host = window->view().rootView()->hostOf(*top);
        return host && host->content() ? qobject_cast<RouteDetailScreen*>(host->content()) : nullptr;
    }
    // Looked up afresh at each call, so don't keep the result across navigation; null follows from
    // screen().
    RouteDetailPage* page() const { return screen() ? screen()->currentPage() : nullptr; }
    RouteDetailBody* body() const { return page() ? page()->body() : nullptr; }

    // The location of the page on top (a dialog's page below it counts not).
    QString topLocation() const
    {
        // Walks from the top of the stack down and skips modals: with /home, /walls/w1/route/r1
        // and a dialog, it returns the route's location. The result is empty if no ordinary page
        // is found.
        for (auto it = window->router().rootNavigator().entries().rbegin(); it != window->router().rootNavigator().entries().rend(); ++it) {
            if (!(*it)->isModal()) return (*it)->state.location();
        }
        return QString();
    }

    // The mouse as the window sends it: pressed on the widget at a point, moved through the
    // offsets (on the app clock, `stepMs` apart), released at the last.
    void drag(QWidget* on, QPointF from, const std::vector<QPointF>& offsets, int stepMs = 40)
    {
        // The start is fixed in global coordinates once, so the path of the pointer stays true
        // even if the widget moves or scrolls under it during the drag.
        const QPointF start = on->mapToGlobal(from);
        sendMouse(on, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        QPointF at = start;
        for (const QPointF& offset : offsets) {
            clock.advance(std::chrono::milliseconds(stepMs));
            // Each offset counts from the start, not from the last point: from x = 100, offsets of
            // 10 and 30 give 110 and 130, not 140. With the default step those two moves take 80
            // ms, and the release comes with no further delay, so the time per step sets the speed
            // the page sees.
            at = start + offset;
            sendMouse(on, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        }
        sendMouse(on, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        settle();
    }
    // The local position is worked out anew for every event from the global one, and the given
    // widget receives it even when the pointer has left its area.
    static void sendMouse(QWidget* on, QEvent::Type type, QPointF global, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // The widget under the pointer gets it, as from the window (a press grabs the moves).
        QMouseEvent event(type, on->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(on, &event);
    }
    static void click(QWidget* widget)
    {
        // A failed assertion leaves only this helper; the calling test goes on unless it checks
        // for the failure.
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        drainEvents();
    }

    // The widget of a type on the top route of the root navigator (a page, dialog or sheet).
    template <typename T>
    T* onTop() const
    {
        return window->top<T>();
    }

    // The note belongs to the messenger, so read it at once and don't keep the pointer; null means
    // no messenger or no current note.
    const router::Note* note() const
    {
        router::NoteMessenger* messenger = router::noteMessenger();
        return messenger ? messenger->current() : nullptr;
    }
    // Empty both when there is no note and when its message is empty; use note() to tell them
    // apart.
    QString noteText() const { return note() ? note()->message : QString(); }
    void dismissNotes()
    {
        if (router::NoteMessenger* messenger = router::noteMessenger()) messenger->clear();
        drainEvents();
    }
    void settle()
    {
        // One round is often not enough, since handling an event can queue another, as when a
        // stream's news starts a read whose answer rebuilds a widget. The loop does not itself
        // advance the clock, so anything waiting on time needs clock.advance first.
        for (int i = 0; i < 10; ++i) drainEvents();
    }
    // Past the tap guard of the last tap.
    void afterTapGuard()
    {
        clock.advance(std::chrono::seconds(2));
        drainEvents();
    }
    // Every mode other than dark gives "light".
    static QString modeName(ThemeMode mode) { return mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }

    std::shared_ptr<const l10n::AppLocalizations> english;
    vrex::testing::TemporaryDir cacheDir;
    ImageCacheSettings cacheSettings;
    std::unique_ptr<ScopedImageCacheSettings> imageCache;
    vrex::testing::TemporaryDir prefsDir;
    std::shared_ptr<preferences::PreferencesStore> store;
    // Held as the concrete class for creating routes, and passed to the window as its
    // RouteRepository interface.
    std::shared_ptr<RouteRepositoryImpl> routes;
    std::shared_ptr<CountedAscents> ascents;
    QString setterUid;
    QString climberUid;
    // Read by openWindow only; false gives the page no user, though the backend session stays
    // signed in.
    bool signedIn = true;
    // The signed-in viewer, when not the climber.
    std::optional<QString> viewerUid;
    bool adminMode = false;
    std::optional<AppUser> user;
    std::optional<ClimbingRoute> editedRoute;
    // Runs from SetUp onwards and is never reset, so compare with the value before a gesture when
    // a test makes several.
    int selectionClicks = 0;
    // Null until openWindow, and again after TearDown resets it.
    std::unique_ptr<RoutedWindow> window;
    std::unique_ptr<router::EscapeBack> escape;
    // Scales motion by zero for the fixture's whole life, set before SetUp runs, so that
    // transitions don't have to be waited out.
    motion::ScopedDurationScale instant{0};
};

}  // namespace vrex::testing
