#pragma once

// A route's short link in a routed window of a signed-in session, in English, over the embedded
// backend with the app's rules on the manual clock: the session's short-link store reads through a
// client whose reads the test counts and can make hang, and can be held back and let go; "/r/:slug" is the resolver page as the
// routes feature registers it, "/home" and "/walls/:wallId/route/:routeId" record that they opened.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/localization/Localization.h"
#include "core/router/ScreenBuilders.h"
#include "core/shortlinks/FirestoreShortLinkStore.h"
#include "core/shortlinks/ShortLinkProviders.h"
#include "core/utils/ShortLinkService.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/routes/presentation/RoutesScreens.h"
#include "platform/async/Completer.h"
#include "platform/links/RouteLinks.h"
#include "platform/motion/MotionSettings.h"
#include "platform/router/EscapeBack.h"
#include "platform/router/Modals.h"
#include "platform/router/NoteMessenger.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/Pictures.h"

#include <memory>

namespace vrex::testing {

// The session's short-link store, whose reads the test can hold back and let go.
class HeldShortLinkStore final : public ShortLinkStore {
public:
    explicit HeldShortLinkStore(std::shared_ptr<ShortLinkStore> inner) : inner_(std::move(inner)) {}

    void hold()
    {
        held_ = true;
        gate_ = Completer<void>();
    }
    void release()
    {
        held_ = false;
        gate_.complete();
    }

    QCoro::Task<std::optional<firestore::ValueMap>> get(QString slug) override
    {
        if (held_) {
            const Completer<void> gate = gate_;
            co_await gate.future();
        }
        co_return co_await inner_->get(slug);
    }
    QCoro::Task<void> create(QString slug, firestore::ValueMap fields) override { return inner_->create(slug, fields); }
    QCoro::Task<void> merge(QString slug, firestore::ValueMap fields) override { return inner_->merge(slug, fields); }

private:
    std::shared_ptr<ShortLinkStore> inner_;
    bool held_ = false;
    Completer<void> gate_;
};

class ShortLinkWindowTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        signInAs(QStringLiteral("1"));
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        setCatalogueLookup([this](const QWidget*) { return english; });
        engine = scripted();
    }
    void TearDown() override
    {
        escape.reset();
        window.reset();
        settle();
        setCatalogueLookup({});
    }

    void openWindow(ThemeMode mode = ThemeMode::light)
    {
        auto screens = std::make_shared<ScreenBuilders>();
        registerRoutesScreens(*screens);
        router::RouteList pages;
        pages.push_back(RoutedWindow::page(QStringLiteral("/home"), [](const router::RouteState&) -> QWidget* {
            return new OpenedPage(QStringLiteral("home"), QString());
        }));
        pages.push_back(RoutedWindow::page(QStringLiteral("/r/:slug"), *screens->find(QStringLiteral("ShortLinkResolverScreen"))));
        pages.push_back(RoutedWindow::page(QStringLiteral("/walls/:wallId/route/:routeId"),
                                           [](const router::RouteState& state) -> QWidget* {
                                               return new OpenedPage(QStringLiteral("route"),
                                                                     state.param(QStringLiteral("wallId")) + QLatin1Char('/') +
                                                                         state.param(QStringLiteral("routeId")));
                                           }));
        std::vector<providers::Override> overrides;
        held = std::make_shared<HeldShortLinkStore>(std::make_shared<FirestoreShortLinkStore>(firestore::Firestore(engine)));
        overrides.push_back(shortLinkStoreProvider.overrideWithValue(std::shared_ptr<ShortLinkStore>(held)));
        window = std::make_unique<RoutedWindow>(std::move(overrides), mode, std::move(pages));
        window->window()->resize(800, 720);
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
        escape = std::make_unique<router::EscapeBack>(window->router());
        settle();
    }

    std::shared_ptr<const ShortLinkService> service() const { return window->container().read(shortLinkServiceProvider); }
    static QString linkPath(const QString& slug) { return QStringLiteral("shortLinks/") + slug; }
    static QString slugOf(const QString& routeId, const QString& wallId) { return links::routeShortSlug(routeId, wallId); }

    // The widget of a type on the top route of the root navigator (a page, dialog or sheet).
    template <typename T>
    T* onTop() const
    {
        return window->top<T>();
    }
    const router::Note* note() const
    {
        router::NoteMessenger* messenger = router::noteMessenger();
        return messenger ? messenger->current() : nullptr;
    }
    void settle()
    {
        for (int i = 0; i < 10; ++i) drainEvents();
    }
    static QString modeName(ThemeMode mode) { return mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }

    std::shared_ptr<const l10n::AppLocalizations> english;
    std::shared_ptr<ScriptedEngine> engine;
    std::shared_ptr<HeldShortLinkStore> held;
    std::unique_ptr<RoutedWindow> window;
    std::unique_ptr<router::EscapeBack> escape;
    motion::ScopedDurationScale instant{0};
};

}  // namespace vrex::testing
