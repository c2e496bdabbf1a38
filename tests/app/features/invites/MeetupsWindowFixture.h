/*
 * Opens the registered meetups tab, or a single widget, in a routed window over the embedded
 * backend. SetUp builds the repository, and openWindow hands it to the window through provider
 * overrides, together with a fixed user and a shield made of empty values. After that, push and
 * place put a page or a widget on screen and settle before they return it. openWindow has to run
 * before push, place or dialog, since each of them dereferences the window. TearDown drops the
 * window before the catalogue lookup and the backend.
 */
#pragma once

// The meetups tab and sections in a routed English window of a session signed in through the
// embedded backend (its database with the app's rules) on the manual clock. "/meetups" is the tab
// as the feature registers it; "/meetups/new" and "/meetups/:inviteId" record that they opened.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/account/AccountProviders.h"
#include "core/invites/InvitesProviders.h"
#include "core/localization/Localization.h"
#include "core/router/ScreenBuilders.h"
#include "core/social/shield/ShieldProviders.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "features/invites/presentation/InvitesScreens.h"
#include "platform/motion/MotionSettings.h"
#include "platform/router/PageHost.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/app/features/invites/InvitesDataFixture.h"
#include "tests/support/Pictures.h"

#include <memory>

namespace vrex::testing {

// The real repository whose public query fails while `failPublic` is set.
class SwitchableInvites final : public ForwardingInvites {
public:
    using ForwardingInvites::ForwardingInvites;
    // Read at the moment watchPublicUpcoming is called, so a change affects streams asked for
    // afterwards; one already handed out stays as it is.
    std::shared_ptr<bool> failPublic = std::make_shared<bool>(false);

    Stream<std::vector<Invite>> watchPublicUpcoming() const override
    {
        return *failPublic ? offlineStream<std::vector<Invite>>() : inner_->watchPublicUpcoming();
    }
};

class MeetupsWindowTest : public InvitesDataTest {
protected:
    void SetUp() override
    {
        InvitesDataTest::SetUp();
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        setCatalogueLookup([this](const QWidget*) { return english; });
        invites = std::make_shared<SwitchableInvites>(std::make_shared<InvitesRepositoryImpl>(db(), backend->storage()));
    }
    void TearDown() override
    {
        // The window goes first, while the lookup and the backend still exist.
        window.reset();
        settle();
        // The lookup captured this fixture, so it must not stay installed once the fixture is
        // gone.
        setCatalogueLookup({});
        InvitesDataTest::TearDown();
    }

    void openWindow(ThemeMode mode = ThemeMode::light, QSize size = QSize(480, 800))
    {
        AppUser user;
        user.uid = me;
        user.displayName = QStringLiteral("Jana");
        std::vector<providers::Override> overrides;
        overrides.push_back(currentUserProvider.overrideWithValue(std::optional<AppUser>(user)));
        overrides.push_back(contentShieldProvider.overrideWithValue(ContentShield({}, {})));
        // The window gets the interface type, while the test keeps `invites` and can still flip
        // failPublic on the same object.
        overrides.push_back(invitesRepositoryProvider.overrideWithValue(std::shared_ptr<InvitesRepository>(invites)));
        auto screens = std::make_shared<ScreenBuilders>();
        registerInvitesScreens(*screens);
        router::RouteList pages;
        // The name has to match one that registerInvitesScreens registers, as the result of find
        // is dereferenced right here.
        pages.push_back(RoutedWindow::page(QStringLiteral("/meetups"), *screens->find(QStringLiteral("MeetupsScreen"))));
        // Listed ahead of "/meetups/:inviteId", whose parameter the word "new" would fit as well.
        pages.push_back(RoutedWindow::page(QStringLiteral("/meetups/new"), [](const router::RouteState&) -> QWidget* {
            return new OpenedPage(QStringLiteral("new meetup"), QString());
        }));
        pages.push_back(RoutedWindow::page(QStringLiteral("/meetups/:inviteId"), [](const router::RouteState& state) -> QWidget* {
            return new OpenedPage(QStringLiteral("meetup"), state.param(QStringLiteral("inviteId")));
        }));
        window = std::make_unique<RoutedWindow>(std::move(overrides), mode, std::move(pages), size);
        settle();
    }

    template <typename T>
    T* push(const QString& location)
    {
        window->router().push(location);
        settle();
        return window->top<T>();
    }
    template <typename W>
    W* place(W* widget)
    {
        window->place(widget);
        settle();
        return widget;
    }

    VrexDialogFrame* dialog() const
    {
        const auto top = window->router().rootNavigator().top();
        // A plain page on top gives null; a modal with some other content gives null too, through
        // the cast below.
        if (!top || !top->isModal()) return nullptr;
        return qobject_cast<VrexDialogFrame*>(window->view().rootView()->hostOf(*top)->content());
    }
    // Every text the widget shows, in order.
    static QStringList textsIn(const QWidget* widget)
    {
        QStringList texts;
        for (const StyledText* text : widget->findChildren<StyledText*>()) {
            // Visibility is asked relative to the given widget, so hidden texts drop out even if
            // the widget itself is not on screen.
            if (text->isVisibleTo(widget)) texts.push_back(text->text());
        }
        return texts;
    }

    QDateTime localDay(int daysFromToday) const { return Invite::startOf(today().addDays(daysFromToday), std::nullopt); }

    // Page moves end at once, so a picture shows the page on top.
    motion::ScopedDurationScale instant{0};
    std::shared_ptr<const l10n::AppLocalizations> english;
    std::shared_ptr<SwitchableInvites> invites;
    std::unique_ptr<RoutedWindow> window;
};

}  // namespace vrex::testing
