/*
 * Opens the send sheet in a real routed window and lets a test drive it with mouse and keyboard.
 * SetUp installs a catalogue lookup and a haptics observer that both point into the fixture, then
 * shows a plain home page for the sheet to lie over. A test calls open, acts through click and
 * key, which settle the event loop after each input, and then finishes the returned task to read
 * the answer. The sheet is looked up afresh from the router each time, so no pointer to it is
 * kept. TearDown closes what is still open before the window goes and the hooks are cleared.
 */
#pragma once

// A themed window with the real router, Escape going back, the English catalogue, the app clock
// under the test's hand, animations finishing at once, and the haptics the window gave.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/ascents/widgets/SendOpinionButton.h"
#include "core/ascents/widgets/SendRouteSheet.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "platform/clock/Clock.h"
#include "platform/motion/MotionSettings.h"
#include "platform/router/Modals.h"
#include "platform/router/NavigatorView.h"
#include "platform/router/PageHost.h"
#include "platform/router/Router.h"
#include "platform/scopes/Haptics.h"
#include "tests/support/EventLoop.h"
#include "tests/support/RouterWindow.h"
#include "tests/support/StartedTask.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace vrex::testing {

class SendSheetTest : public ::testing::Test, public RouterWindowFixture {
protected:
    void SetUp() override
    {
        english = l10n::lookupAppLocalizations(l10n::Locale(QStringLiteral("en")));
        setCatalogueLookup([this](const QWidget*) { return english; });
        // Each haptic is appended as it happens. The hook captures this fixture, so it has to be
        // cleared in TearDown before the fixture is destroyed.
        scopes::Haptics::setObserver([this](scopes::HapticKind kind) { haptics.push_back(kind); });
        router::RouterConfig config;
        config.initialLocation = QStringLiteral("/home");
        config.routes = {router::Route{.path = QStringLiteral("/home"), .builder = [](const router::RouteState&) -> QWidget* {
                                           auto* page = new QWidget;
                                           page->setObjectName(QStringLiteral("home"));
                                           return page;
                                       }}};
        // The sheet reads no provider: an empty session.
        showPages(providers::ProviderContainer::create({}), std::move(config),
                  {.size = QSize(760, 640), .guardTaps = false});
        // Key presses go to the focused widget, and Qt gives focus only within an active window.
        scope->activateWindow();
        settle();
    }

    void TearDown() override
    {
        // A sheet still open answers now, so no awaiting task outlives the window.
        for (int i = 0; i < 4 && sheet(); ++i) {
            // Popping without a result is a dismissal. The settle after it lets the awaiting task
            // resume while the router and window still exist, and the loop is bounded so a sheet
            // that refuses to close can't hang the run.
            router->rootNavigator().pop();
            settle();
        }
        // The window goes while the hooks are still installed, so its widgets can use the
        // catalogue until they are gone.
        resetWindow();
        scopes::Haptics::setObserver({});
        setCatalogueLookup({});
        // Delivers the pending deleteLater calls now, so no widget from this test is left to be
        // deleted during the next one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens the sheet as the attempts panel would.
    std::unique_ptr<StartedTask<std::optional<QString>>> open(int attempts, std::optional<QString> opinion,
                                                                std::optional<QString> grade)
    {
        auto shown = std::make_unique<StartedTask<std::optional<QString>>>(
            SendRouteSheet::show(view, attempts, std::move(opinion), std::move(grade)));
        // Returns with the sheet built and laid out, so the test can look at it straight away.
        settle();
        return shown;
    }

    // Null when the top page is no modal, and also when the modal's content is some other widget,
    // because the cast then fails. The pointer is good only until the sheet closes.
    SendRouteSheet* sheet() const
    {
        const auto top = router->rootNavigator().top();
        if (!top || !top->isModal()) return nullptr;
        return qobject_cast<SendRouteSheet*>(view->rootView()->hostOf(*top)->content());
    }
    // Needs an open sheet. It gives null for an unknown value, and also when the grade is "?"
    // because there are no buttons then.
    SendOpinionButton* opinion(const QString& value) const
    {
        for (SendOpinionButton* button : sheet()->opinionButtons()) {
            if (button->value() == value) return button;
        }
        return nullptr;
    }
    std::vector<QString> selected() const
    {
        std::vector<QString> values;
        for (SendOpinionButton* button : sheet()->opinionButtons()) {
            if (button->isSelected()) values.push_back(button->value());
        }
        return values;
    }
    static void click(QWidget* widget)
    {
        // A failed assertion here leaves only this helper, and the calling test carries on after
        // it.
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }
    static void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key, modifiers);
        settle();
    }
    static void settle()
    {
        // Handling one event may post others, such as a task resuming and then a layout, so a
        // single pass could stop halfway. Deferred deletions are sent separately because Qt holds
        // them back from ordinary event processing.
        for (int i = 0; i < 4; ++i) drainEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The order matters: members are built from top to bottom and destroyed in reverse, so the
    // manual clock exists before it is installed and outlives the installation.
    clock::ManualClock clock;
    clock::ScopedClock installedClock{clock};
    motion::ScopedDurationScale instant{0};
    std::shared_ptr<const l10n::AppLocalizations> english;
    std::vector<scopes::HapticKind> haptics;
};

}  // namespace vrex::testing
