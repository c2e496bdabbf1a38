#pragma once

// The follow graph on the embedded backend (its database with the app's rules and its sign-in
// service, users signed in in turn), a session container whose signed-in user follows that sign-in
// service, users read from users/{uid}, a content shield the test sets, and a window on the real
// router (for the unfollow question and the notes) in English, on the manual clock.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/social/follows/FollowButton.h"
#include "core/social/follows/FollowProviders.h"
#include "core/social/follows/FollowRepositoryImpl.h"
#include "core/social/shield/ShieldProviders.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "platform/async/Completer.h"
#include "platform/motion/MotionSettings.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/Modals.h"
#include "platform/router/NavigatorView.h"
#include "platform/router/PageHost.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/RouterWindow.h"

#include <QCoreApplication>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <vector>

namespace vrex::testing {

// A follow repository whose flags and writes the test drives: each watched flag is a controller
// the test feeds, each follow or unfollow waits for the test's answer.
class ScriptedFollowRepository final : public FollowRepository {
public:
    struct Call {
        QString kind;  // "follow" or "unfollow"
        QString followerId;
        QString followedId;
        Completer<void> answer;
    };

    QCoro::Task<> follow(QString followerId, QString followedId) override
    {
        return record(QStringLiteral("follow"), std::move(followerId), std::move(followedId));
    }
    QCoro::Task<> unfollow(QString followerId, QString followedId) override
    {
        return record(QStringLiteral("unfollow"), std::move(followerId), std::move(followedId));
    }
    Stream<bool> watchIsFollowing(const QString&, const QString& followedId) override
    {
        return flags[followedId].stream();
    }
    Stream<QStringList> watchFollowingIds(const QString& uid) override { return lists[QStringLiteral("following:") + uid].stream(); }
    Stream<QStringList> watchFollowerIds(const QString& uid) override { return lists[QStringLiteral("followers:") + uid].stream(); }
    Stream<int> watchFollowingCount(const QString&) override { return Stream<int>::value(0); }
    Stream<int> watchFollowerCount(const QString&) override { return Stream<int>::value(0); }

    std::vector<std::shared_ptr<Call>> calls;
    QHash<QString, StreamController<bool>> flags;
    QHash<QString, StreamController<QStringList>> lists;

private:
    QCoro::Task<> record(QString kind, QString followerId, QString followedId)
    {
        auto call = std::make_shared<Call>();
        call->kind = std::move(kind);
        call->followerId = std::move(followerId);
        call->followedId = std::move(followedId);
        calls.push_back(call);
        const Completer<void> answer = call->answer;
        co_await answer.future();
    }
};

// An event the repository recorded, and whether the follow document was stored on the server at
// that moment.
struct RecordedFollowEvent {
    QString name;
    bool documentStored = false;
};

class FollowsTest : public ServicesTest, public RouterWindowFixture {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        backend->installAsDefault();
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        setCatalogueLookup([this](const QWidget*) { return english; });
    }

    void TearDown() override
    {
        closeWindow();
        setCatalogueLookup({});
        drainEvents();
    }

    // The repository on the backend's database; it records events here, noting whether the
    // document of the pair last written (watchedPair) was stored on the server at that moment.
    std::shared_ptr<FollowRepositoryImpl> realRepository()
    {
        return std::make_shared<FollowRepositoryImpl>(db(), [this](const QString& name) {
            events.push_back({name, !watchedPath.isEmpty() && exists(watchedPath)});
        });
    }

    // A session container: the signed-in user of the backend's sign-in service, users from the
    // database, the given repository and the shield in `shield`.
    std::shared_ptr<providers::ProviderContainer> makeContainer(std::shared_ptr<FollowRepository> repository,
                                                                std::vector<providers::Override> more = {})
    {
        std::vector<providers::Override> overrides = std::move(more);
        overrides.push_back(authStateProvider.overrideWith([this](providers::Ref&) {
            return backend->auth().authStateChanges().map([](const std::optional<auth::User>& user) -> std::optional<AppUser> {
                if (!user) return std::nullopt;
                AppUser app;
                app.uid = user->uid();
                app.email = user->email().value_or(QString());
                app.displayName = QStringLiteral("Me");
                return app;
            });
        }));
        overrides.push_back(userByIdProvider.overrideWith([this](providers::Ref&, const QString& uid) -> Stream<std::optional<AppUser>> {
            return db().collection(QStringLiteral("users")).doc(uid).snapshots().map(
                [uid](const firestore::DocumentSnapshot& snapshot) -> std::optional<AppUser> {
                    if (!snapshot.exists()) return std::nullopt;
                    ValueMap fields = snapshot.data();
                    fields.insert(QStringLiteral("uid"), uid);
                    return AppUser::fromMap(fields);
                });
        }));
        overrides.push_back(followRepositoryProvider.overrideWithValue(std::move(repository)));
        overrides.push_back(contentShieldProvider.overrideWith([this](providers::Ref& ref) { return ref.watch(testShield); }));
        return providers::ProviderContainer::create(std::move(overrides));
    }

    void setShield(const QSet<QString>& hiddenUsers)
    {
        container->read(testShield.notifier())->setState(ContentShield(hiddenUsers, {}));
        settle();
    }

    // A user record as the backend stores it.
    void seedUser(const QString& uid, const QString& name, ValueMap more = {})
    {
        more.insert(QStringLiteral("displayName"), name);
        seed(QStringLiteral("users/") + uid, more);
    }
    // A follow written past the rules (another user's own follow, as their device would write it).
    void seedFollow(const QString& follower, const QString& followed)
    {
        seed(QStringLiteral("follows/") + follower + QLatin1Char('_') + followed,
             ValueMap{{"followerId", follower}, {"followedId", followed}, {"createdAt", now()}});
    }
    void removeFollow(const QString& follower, const QString& followed)
    {
        backend->firestoreEngine().backend()->commit(
            {firestore::Write::remove(QStringLiteral("follows/") + follower + QLatin1Char('_') + followed)},
            firestore::embedded::Auth::server());
    }

    // Opens the window with the page the builder makes on "/", above a page to go back to.
    void openWindow(std::function<QWidget*()> page, ThemeMode mode = ThemeMode::light, QSize size = QSize(720, 480),
                    std::vector<router::Route> more = {})
    {
        router::RouterConfig config;
        config.initialLocation = QStringLiteral("/start");
        config.routes = {
            router::Route{.path = QStringLiteral("/start"), .builder = [](const router::RouteState&) -> QWidget* {
                              auto* start = new QWidget;
                              start->setObjectName(QStringLiteral("start"));
                              return start;
                          }},
            router::Route{.path = QStringLiteral("/page"), .builder = [page](const router::RouteState&) { return page(); }},
            router::Route{.path = QStringLiteral("/users/:userId"), .builder = [](const router::RouteState& state) -> QWidget* {
                              auto* profile = new QWidget;
                              profile->setObjectName(QStringLiteral("profile:") + state.param(QStringLiteral("userId")));
                              return profile;
                          }},
            router::Route{.path = QStringLiteral("/home"), .builder = [](const router::RouteState&) -> QWidget* {
                              auto* home = new QWidget;
                              home->setObjectName(QStringLiteral("home"));
                              return home;
                          }},
        };
        for (router::Route& route : more) config.routes.push_back(std::move(route));
        showPages(container, std::move(config),
                   {.mode = mode, .size = size, .guardTaps = false, .escapeGoesBack = false});
        settle();
        router->push(QStringLiteral("/page"));
        settle();
    }

    void go(const QString& location)
    {
        router->go(location);
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
    }

    void closeWindow()
    {
        if (scope) {
            // Dialogs still open answer now, so no awaiting button outlives the window.
            for (int i = 0; i < 4 && topDialog(); ++i) {
                router->rootNavigator().pop();
                settle();
            }
            resetWindow();
        }
        if (container) container->dispose();
        container.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void settle()
    {
        for (int i = 0; i < 8; ++i) drainEvents();
    }

    template <typename T>
    T* find(const char* name = nullptr) const
    {
        return name ? root->findChild<T*>(QString::fromLatin1(name)) : root->findChild<T*>();
    }

    VrexDialogFrame* topDialog() const { return window ? qobject_cast<VrexDialogFrame*>(window->topModal()) : nullptr; }
    void pressDialogButton(const char* name)
    {
        VrexDialogFrame* dialog = topDialog();
        ASSERT_NE(dialog, nullptr);
        auto* button = dialog->findChild<ActionButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        settle();
    }
    static void click(QWidget* widget)
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }
    const router::Note* note() const
    {
        router::NoteMessenger* messenger = router::noteMessenger();
        return messenger ? messenger->current() : nullptr;
    }
    QString topPageName() const
    {
        const auto top = router->rootNavigator().top();
        if (!top) return QString();
        router::PageHost* host = view->rootView()->hostOf(*top);
        return host && host->content() ? host->content()->objectName() : QString();
    }

    const providers::StateProvider<ContentShield> testShield{"testShield", [](providers::Ref&) { return ContentShield(); }};

    motion::ScopedDurationScale instant{0};
    std::shared_ptr<const l10n::AppLocalizations> english;
    std::vector<RecordedFollowEvent> events;
    QString watchedPath;
    std::shared_ptr<providers::ProviderContainer> container;
};

}  // namespace vrex::testing
