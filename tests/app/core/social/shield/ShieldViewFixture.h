#pragma once

// The shield's views in the test window (the real router inside a provider scope), in English, over
// the embedded backend with a signed-in user ("me"), the app clock under the test's hand and animations off.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "platform/motion/MotionSettings.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/EscapeBack.h"
#include "platform/router/Modals.h"
#include "platform/router/NavigatorView.h"
#include "platform/router/PageHost.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "tests/app/core/social/shield/ShieldFixture.h"
#include "tests/support/RouterWindow.h"
#include "tests/support/ShownNote.h"

#include <QCoreApplication>
#include <QTest>
#include <QVBoxLayout>

namespace vrex::testing {

class ShieldViewTest : public ShieldTest, public RouterWindowFixture {
protected:
    void SetUp() override
    {
        ShieldTest::SetUp();
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        setCatalogueLookup([this](const QWidget*) { return english; });
        me = signInAs(QStringLiteral("me"));
        makeContainer();
        signInAsUser(shieldUser(me, QStringLiteral("Jana")));
    }

    void TearDown() override
    {
        window.reset();
        setCatalogueLookup({});
        ShieldTest::TearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The window: the router at `location` with a plain home page and the given routes.
    void showWindow(std::vector<router::Route> routes = {}, const QString& location = QStringLiteral("/home"),
                    QSize size = QSize(980, 720))
    {
        router::RouterConfig config;
        config.initialLocation = location;
        routes.push_back(router::Route{.path = QStringLiteral("/home"),
                                       .builder = [](const router::RouteState&) -> QWidget* {
                                           auto* page = new QWidget;
                                           page->setObjectName(QStringLiteral("home"));
                                           return page;
                                       }});
        // Escape takes the guarded step back, as in the app.
        showPages(container, std::move(config), routes, {.size = size, .guardTaps = false});
        settle();
    }

    // The page on top of the root navigator (not a modal).
    QWidget* page() const { return root->findChild<QWidget*>(QStringLiteral("home")); }

    // The content of the modal on top, or nullptr when the top route is a page.
    QWidget* topModal() const { return window->topModal(); }
    template <typename T>
    T* top() const
    {
        return qobject_cast<T*>(topModal());
    }
    void click(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }
    void pressDialogButton(const char* name)
    {
        auto* dialog = top<VrexDialogFrame>();
        ASSERT_NE(dialog, nullptr);
        click(dialog->findChild<ActionButton*>(QString::fromLatin1(name)));
    }
    // Clears the notes shown and waiting, so the next one a test expects is the current one.
    void clearNotes()
    {
        for (int i = 0; i < 8 && !noteText().isEmpty(); ++i) {
            router::hideCurrentNote();
            settle();
        }
    }

    QString me;
    motion::ScopedDurationScale instant{0};
    std::shared_ptr<const l10n::AppLocalizations> english;
};

}  // namespace vrex::testing
