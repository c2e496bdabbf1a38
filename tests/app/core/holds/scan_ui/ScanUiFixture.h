/*
 * Builds the surroundings a scan widget needs and gives tests the handles to change them. The
 * constructor overrides the module providers in a fresh container and hands it, with the routes,
 * to the router window, which stays hidden until place() puts a widget on the home page.
 * setModule() writes to fakeModuleStateProvider; holdModuleViewProvider watches it, so widgets
 * receive the change the way they would from the real module. Time stands still unless the test
 * advances the clock, and settle() has to run before results of posted work are checked.
 */
#pragma once

// A themed window under a session container with a real router ("/home" and the hold-module
// screen), the English catalogue, the app clock under the test's hand, and the hold module played
// by the test: its state is a value the test sets, its commands are counted.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Locale.h"
#include "app/l10n/Lookup.h"
#include "core/holds/scan_ui/HoldModuleAccess.h"
#include "core/holds/scan_ui/HoldModuleInfoScreen.h"
#include "core/holds/scan_ui/HoldModuleScreens.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/WidgetCatalogue.h"
#include "platform/clock/Clock.h"
#include "platform/motion/MotionSettings.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/EscapeBack.h"
#include "platform/router/NavigatorView.h"
#include "platform/router/PageHost.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Pictures.h"
#include "tests/support/RouterWindow.h"
#include "tests/support/StartedTask.h"
#include "tests/support/TemporaryFolders.h"

#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vrex::testing {

// The module's state as the test sets it.
inline const auto fakeModuleStateProvider =
    providers::StateProvider<HoldModuleState>("fakeModuleStateProvider", [](providers::Ref&) { return HoldModuleState{}; });

inline HoldModuleState moduleIn(HoldModuleStatus status, double progress = 0)
{
    HoldModuleState state;
    state.status = status;
    state.progress = progress;
    return state;
}

// The file name and the 64-character last field are fixed filler, so two manifests from here
// differ in version and size alone.
inline HoldModuleManifest manifestOf(int version, qint64 size)
{
    return HoldModuleManifest{version, QStringLiteral("model.onnx"), size, QString(64, QLatin1Char('a'))};
}

class ScanUiTest : public ::testing::Test, public RouterWindowFixture {
public:
    ScanUiTest()
    {
        english = l10n::lookupAppLocalizations(l10n::Locale(QStringLiteral("en")));
        // The lookup is set through a free function and captures this fixture, so the destructor
        // has to clear it again before the fixture is gone.
        setCatalogueLookup([this](const QWidget*) { return english; });
        store = preferences::PreferencesStore::open(dir.filePath(QStringLiteral("preferences.json")));
        HoldModuleCommands commands;
        commands.start = [this](providers::ProviderContainer&) -> QCoro::Task<> {
            ++starts;
            co_return;
        };
        commands.remove = [this](providers::ProviderContainer&) -> QCoro::Task<> {
            ++removes;
            co_return;
        };
        container = providers::ProviderContainer::create({
            preferences::preferencesProvider.overrideWithValue(store),
            holdModuleViewProvider.overrideWith([](providers::Ref& ref) { return ref.watch(fakeModuleStateProvider); }),
            holdModuleCommandsProvider.overrideWithValue(commands),
        });
        router::RouterConfig config;
        config.initialLocation = QStringLiteral("/home");
        config.routes = {
            router::Route{.path = QStringLiteral("/home"),
                          .builder = [this](const router::RouteState&) -> QWidget* {
                              auto* page = new QWidget;
                              page->setObjectName(QStringLiteral("home"));
                              page->setAutoFillBackground(true);
                              auto* layout = new QVBoxLayout(page);
                              layout->setContentsMargins(16, 16, 16, 16);
                              // The stretch stays the last item of the layout for good; place()
                              // inserts in front of it and relies on it being there.
                              layout->addStretch(1);
                              home = page;
                              return page;
                          }},
            router::Route{.path = QString::fromLatin1(holdModuleRoutes::infoPath),
                          .builder = [](const router::RouteState&) -> QWidget* { return new HoldModuleInfoScreen; }},
        };
        // Shown by place(), at the size it is given.
        showPages(container, std::move(config), {.size = QSize(), .guardTaps = false, .show = false});
    }

    // The window is taken down first, while the container, clock and catalogue its widgets use are
    // still alive. Left to the base class it would go after these members, because bases are
    // destroyed last.
    ~ScanUiTest() override
    {
        resetWindow();
        container->dispose();
        setCatalogueLookup({});
    }

    void setModule(const HoldModuleState& state)
    {
        container->read(fakeModuleStateProvider.notifier())->setState(state);
        settle();
    }
    void setMode(ThemeMode mode)
    {
        theme->setMode(mode);
        clock.advance(std::chrono::milliseconds(400));
        settle();
    }
    // Shows a widget of the test alone on the home page's background, as a host would place it.
    void place(QWidget* widget, QSize size, ThemeMode mode = ThemeMode::light)
    {
        theme->setMode(mode);
        clock.advance(std::chrono::milliseconds(400));
        scope->resize(size);
        scope->show();
        settle();
        // A failed ASSERT leaves only place(), not the calling test, which would carry on without
        // its widget.
        ASSERT_TRUE(home);
        QPalette palette = home->palette();
        palette.setColor(QPalette::Window, mode == ThemeMode::dark ? darkColors().background : lightColors().background);
        home->setPalette(palette);
        auto* layout = static_cast<QVBoxLayout*>(home->layout());
        // Empties the page down to the stretch, so a second place() replaces the first widget.
        // takeAt() gives the item to the caller, hence the delete; the widget itself goes with
        // deleteLater() and is destroyed in the settle() below.
        while (layout->count() > 1) {
            QLayoutItem* item = layout->takeAt(0);
            if (QWidget* old = item->widget()) old->deleteLater();
            delete item;
        }
        layout->insertWidget(0, widget);
        settle();
    }
    // Walks the navigator's entries from the top down, skips modal ones such as dialogs, and
    // returns the first real page. The result is null when there are only modal entries or none.
    QWidget* topPage() const
    {
        const auto& entries = router->rootNavigator().entries();
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            if ((*it)->isModal()) continue;
            return view->rootView()->pageOf(**it);
        }
        return nullptr;
    }
    // Qt does not run deleteLater() requests in a plain processing of events outside the event
    // loop, so they are sent explicitly. The second pass handles what those deletions posted in
    // turn.
    static void settle()
    {
        drainEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        drainEvents();
    }

    // Declaration order matters here: installedClock refers to clock and must be destroyed before
    // it, and store and container come after dir, so they go before the temporary folder does.
    clock::ManualClock clock;
    clock::ScopedClock installedClock{clock};
    motion::ScopedDurationScale instant{0};
    vrex::testing::TemporaryDir dir;
    std::shared_ptr<const l10n::AppLocalizations> english;
    std::shared_ptr<preferences::PreferencesStore> store;
    std::shared_ptr<providers::ProviderContainer> container;
    QPointer<QWidget> home;
    int starts = 0;
    int removes = 0;
};

}  // namespace vrex::testing
