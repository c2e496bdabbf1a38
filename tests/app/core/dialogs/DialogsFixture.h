#pragma once

// A themed window with a real router (home, walls, routes, an editor page), Escape going back, the
// English catalogue and the app clock under the test's hand.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "platform/clock/Clock.h"
#include "platform/motion/MotionSettings.h"
#include "platform/router/Modals.h"
#include "platform/router/NavigatorView.h"
#include "platform/router/PageHost.h"
#include "platform/router/Router.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/RouterWindow.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace vrex::testing {

// Its helpers are public, so the tables of cases can use them.
class DialogsTest : public ::testing::Test, public RouterWindowFixture {
public:
    DialogsTest()
    {
        english = l10n::lookupAppLocalizations(l10n::Locale(QStringLiteral("en")));
        setCatalogueLookup([this](const QWidget*) { return english; });
        router::RouterConfig config;
        config.initialLocation = QStringLiteral("/home");
        config.routes = {
            router::Route{.path = QStringLiteral("/home"), .builder = named("home")},
            router::Route{.path = QStringLiteral("/editor"),
                          .builder = [this](const router::RouteState&) -> QWidget* {
                              return editorPage ? editorPage() : plain(QStringLiteral("editor"));
                          }},
            router::Route{.path = QStringLiteral("/walls/:wallId"),
                          .builder = [](const router::RouteState& s) -> QWidget* { return plain("wall:" + s.param("wallId")); },
                          .routes = {router::Route{
                              .path = QStringLiteral("route/:routeId"),
                              .builder = [](const router::RouteState& s) -> QWidget* {
                                  return plain("route:" + s.param("wallId") + "/" + s.param("routeId"));
                              }}}},
            router::Route{.path = QStringLiteral("/friend/:token"),
                          .builder = [](const router::RouteState& s) -> QWidget* { return plain("friend:" + s.param("token")); }},
        };
        // No localisation around the pages: the catalogue comes from the lookup above. The dialogs
        // read no provider: an empty session.
        showPages(providers::ProviderContainer::create({}), std::move(config),
                  {.size = QSize(800, 600), .language = QString(), .guardTaps = false});
    }

    ~DialogsTest() override
    {
        resetWindow();
        setCatalogueLookup({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QWidget* plain(const QString& name)
    {
        auto* page = new QWidget;
        page->setObjectName(name);
        return page;
    }
    static router::PageBuilder named(const char* name)
    {
        return [name](const router::RouteState&) -> QWidget* { return plain(QString::fromLatin1(name)); };
    }

    router::Navigator& rootNavigator() const { return router->rootNavigator(); }
    router::PageHost* topHost() const { return view->rootView()->hostOf(*rootNavigator().top()); }
    // The dialog on top, or nullptr when the top route is a page.
    template <typename T = VrexDialogFrame>
    T* topDialog() const
    {
        if (!rootNavigator().top()->isModal()) return nullptr;
        return qobject_cast<T*>(topHost()->content());
    }
    int openDialogs() const
    {
        int n = 0;
        for (const auto& entry : rootNavigator().entries()) n += entry->isModal();
        return n;
    }
    // The page widget shown on top of the root navigator (its object name tells which one).
    QString topPage() const
    {
        for (auto it = rootNavigator().entries().rbegin(); it != rootNavigator().entries().rend(); ++it) {
            if ((*it)->isModal()) continue;
            QWidget* page = view->rootView()->pageOf(**it);
            return page ? page->objectName() : QString();
        }
        return QString();
    }
    ActionButton* button(const char* name) const
    {
        VrexDialogFrame* dialog = topDialog();
        return dialog ? dialog->findChild<ActionButton*>(QString::fromLatin1(name)) : nullptr;
    }
    // Clicks a button of the dialog on top, as the user would.
    void press(const char* name)
    {
        ActionButton* target = button(name);
        ASSERT_NE(target, nullptr) << name;
        QTest::mouseClick(target, Qt::LeftButton);
    }
    void clickOutside() { QTest::mouseClick(topHost(), Qt::LeftButton, {}, QPoint(4, 4)); }
    void pressEscape() { QTest::keyClick(view, Qt::Key_Escape); }
    // Lets queued continuations (awaiting coroutines) run.
    static void settle()
    {
        drainEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    clock::ManualClock clock;
    clock::ScopedClock installedClock{clock};
    motion::ScopedDurationScale instant{0};
    std::shared_ptr<const l10n::AppLocalizations> english;
    std::function<QWidget*()> editorPage;
};

}  // namespace vrex::testing
