#pragma once

// A session's container with the real router on screen: the preferences store in a temp folder,
// the sign-in state fed by the test, the router view inside a ProviderScope.
#include "core/config/SharedPrefsProvider.h"
#include "core/router/AppRouter.h"
#include "core/router/PlaceholderScreen.h"
#include "core/account/AccountProviders.h"
#include "core/walls/WallProviders.h"
#include "platform/motion/MotionSettings.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/RouterView.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TemporaryFolders.h"

#include <gtest/gtest.h>

namespace vrex::testing {

inline AppUser userWithUid(const QString& uid)
{
    AppUser user;
    user.uid = uid;
    return user;
}

class AppRouterFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        store = PreferencesStore::open(dir_.filePath(QStringLiteral("preferences.json")));
    }

    void TearDown() override
    {
        delete std::exchange(scope_, nullptr);
        view_ = nullptr;
        if (container) container->dispose();
        container.reset();
        routerPtr.reset();
    }

    // Preferences of a user who went through every first step.
    void finishedFirstSteps()
    {
        awaitTask(store->setBool(QStringLiteral("onboarding_seen"), true));
        awaitTask(store->setBool(QStringLiteral("analytics_consent_v1"), true));
    }

    // Makes the container (with extra overrides) and shows its router.
    router::Router& start(std::vector<providers::Override> extra = {})
    {
        std::vector<providers::Override> overrides{
            preferencesProvider.overrideWithValue(store),
            authStateProvider.overrideWith([this](providers::Ref&) { return auth.stream(); }),
        };
        for (auto& o : extra) overrides.push_back(std::move(o));
        container = providers::ProviderContainer::create(std::move(overrides));
        routerPtr = container->read(routerProvider);
        scope_ = new providers::ProviderScope(container, nullptr);
        view_ = new router::RouterView(*routerPtr);
        scope_->setChild(view_);
        scope_->resize(800, 600);
        scope_->show();
        return *routerPtr;
    }

    void signIn(const QString& uid = QStringLiteral("u1")) { auth.add(std::optional<AppUser>(userWithUid(uid))); }
    void signOut() { auth.add(std::optional<AppUser>()); }

    // The placeholder of that screen that is on screen, or nullptr.
    PlaceholderScreen* shown(const QString& screen) const
    {
        if (!scope_) return nullptr;
        for (PlaceholderScreen* page : scope_->findChildren<PlaceholderScreen*>()) {
            if (page->screenName() == screen && page->isVisible()) return page;
        }
        return nullptr;
    }
    // The visible widget of that object name, or nullptr.
    QWidget* shownNamed(const QString& objectName) const
    {
        if (!scope_) return nullptr;
        for (QWidget* widget : scope_->findChildren<QWidget*>(objectName)) {
            if (widget->isVisible()) return widget;
        }
        return nullptr;
    }
    template <typename T>
    T* shownWidget() const
    {
        for (T* widget : scope_->findChildren<T*>()) {
            if (widget->isVisible()) return widget;
        }
        return nullptr;
    }

    router::Router& router() { return *routerPtr; }

    motion::ScopedDurationScale instant{0};
    std::shared_ptr<PreferencesStore> store;
    StreamController<std::optional<AppUser>> auth;
    std::shared_ptr<providers::ProviderContainer> container;
    std::shared_ptr<router::Router> routerPtr;

private:
    vrex::testing::TemporaryDir dir_;
    providers::ProviderScope* scope_ = nullptr;
    router::RouterView* view_ = nullptr;
};

}  // namespace vrex::testing
