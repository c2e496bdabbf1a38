/*
 * Gives the editor's tests a window to drive with mouse and key events, and a way to see what was
 * asked for and stored. A test seeds documents, calls open() with a location and then works on the
 * returned screen; open() builds the window if openWindow() has not run yet, so a test that needs
 * its own theme or overrides calls openWindow() first. Providers, routes and the tests share one
 * database, one counting repository and one set of picker answers. TearDown() takes the window
 * down before the things it leans on.
 */
#pragma once

// The meetup editor in a routed English window of a session signed in through the embedded
// backend (its database with the app's rules, its file store) on the manual clock: "/meetups" and
// "/profile/edit" record that they opened, "/meetups/new" and "/meetups/:inviteId/edit" are the
// editor as the feature registers it. The pickers answer as the test tells them.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/account/AccountProviders.h"
#include "core/invites/InvitesProviders.h"
#include "core/localization/Localization.h"
#include "core/router/ScreenBuilders.h"
#include "core/social/follows/FollowProviders.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "features/invites/presentation/InvitesScreens.h"
#include "features/invites/presentation/editor/MeetupEditorScreen.h"
#include "platform/firestore/Firestore.h"
#include "platform/motion/MotionSettings.h"
#include "platform/router/EscapeBack.h"
#include "platform/router/Modals.h"
#include "platform/router/PageHost.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/app/features/invites/InvitesDataFixture.h"
#include "tests/support/ShownNote.h"

#include <QTest>

#include <memory>

namespace vrex::testing {

// The real repository, counting the saves it was asked for.
class CountingInvites final : public ForwardingInvites {
public:
    using ForwardingInvites::ForwardingInvites;
    // Held by pointer because save() is const: the pointer may not change there, but the number it
    // points to may.
    std::shared_ptr<int> saves = std::make_shared<int>(0);
    // One meetup's stream: as stored, never answering, or failing.
    enum class Watch { stored, silent, failing };
    // Read at each watch() call, so a change affects streams asked for afterwards and not one
    // already open.
    std::shared_ptr<Watch> watching = std::make_shared<Watch>(Watch::stored);

    Stream<std::optional<Invite>> watch(const QString& id) const override
    {
        switch (*watching) {
        case Watch::stored: break;
        case Watch::silent: return Stream<std::optional<Invite>>::never();
        case Watch::failing: return offlineStream<std::optional<Invite>>();
        }
        return inner_->watch(id);
    }
    // A plain function, not a coroutine: the count rises at the call, before the task is awaited,
    // and also when the inner repository then refuses.
    QCoro::Task<> save(InviteSaveRequest request) const override
    {
        ++*saves;
        return inner_->save(std::move(request));
    }
};

// What the pickers answer and were asked.
struct PickerAnswers {
    // An empty answer makes the picker return nothing, as if no choice had been made.
    std::optional<QDate> day;
    // Minutes after midnight: 7 * 60 + 5 = 425 is 07:05.
    std::optional<int> time;
    std::optional<WallEntity> wall;
    std::optional<QString> photo;
    // Empty until the date picker has been opened, so read it only after the click on the tile.
    std::optional<DatePickerOptions> askedDate;
    std::optional<TimePickerOptions> askedTime;

    // The lambdas keep a pointer to this object and read it when called. Answers may therefore be
    // set after the editor has opened, and the object must outlive the screen that holds the
    // pickers.
    MeetupEditorPickers pickers()
    {
        MeetupEditorPickers p;
        p.date = [this](QWidget*, DatePickerOptions options) -> QCoro::Task<std::optional<QDate>> {
            askedDate = options;
            co_return std::optional<QDate>(day);  // a copy: co_return moves
        };
        p.time = [this](QWidget*, TimePickerOptions options) -> QCoro::Task<std::optional<int>> {
            askedTime = options;
            co_return std::optional<int>(time);
        };
        p.wall = [this](QWidget*) -> QCoro::Task<std::optional<WallEntity>> { co_return std::optional<WallEntity>(wall); };
        p.photo = [this](QWidget*) -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(photo); };
        return p;
    }
};

// SetUp() builds no window, which leaves each test free to seed documents and choose overrides
// before the editor first reads anything.
class MeetupEditorTest : public InvitesDataTest {
protected:
    void SetUp() override
    {
        InvitesDataTest::SetUp();
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        setCatalogueLookup([this](const QWidget*) { return english; });
        // Built on the fixture's own database and file store, so storedInvite() and exists() see
        // what the editor saved.
        invites = std::make_shared<CountingInvites>(std::make_shared<InvitesRepositoryImpl>(db(), backend->storage()));
    }
    void TearDown() override
    {
        // The order matters: the back handler was made from the window's router and goes first,
        // then the window, and settle() runs what that left pending. The lookup captures this
        // fixture, so it is cleared before the base takes down the backend.
        escape.reset();
        window.reset();
        settle();
        setCatalogueLookup({});
        InvitesDataTest::TearDown();
    }

    // The signed-in user's profile document.
    void seedProfile(firestore::ValueMap changes = {})
    {
        // The name differs from the "Jana" of the signed-in user in openWindow(), so a test can
        // tell which of the two was stored.
        firestore::ValueMap data{{"uid", me}, {"displayName", "Jana Profile"}};
        for (const auto& [key, value] : changes) data.insert(key, value);
        seed(QStringLiteral("users/") + me, data);
    }

    void openWindow(ThemeMode mode = ThemeMode::light, std::vector<providers::Override> extra = {})
    {
        AppUser user;
        user.uid = me;
        user.displayName = QStringLiteral("Jana");
        std::vector<providers::Override> overrides;
        overrides.push_back(currentUserProvider.overrideWithValue(std::optional<AppUser>(user)));
        overrides.push_back(invitesRepositoryProvider.overrideWithValue(std::shared_ptr<InvitesRepository>(invites)));
        // A live stream on the document: seeding the profile again while the editor is open
        // reaches it.
        overrides.push_back(userByIdProvider.overrideWith([this](providers::Ref&, const QString& uid) -> Stream<std::optional<AppUser>> {
            return db().collection(QStringLiteral("users")).doc(uid).snapshots().map(
                [uid](const firestore::DocumentSnapshot& snapshot) -> std::optional<AppUser> {
                    if (!snapshot.exists()) return std::nullopt;
                    firestore::ValueMap fields = snapshot.data();
                    fields.insert(QStringLiteral("uid"), uid);
                    return AppUser::fromMap(fields);
                });
        }));
        for (auto& more : extra) overrides.push_back(std::move(more));
        auto screens = std::make_shared<ScreenBuilders>();
        registerInvitesScreens(*screens);
        // One builder serves both editor routes; the inviteId in the path tells an edit from a new
        // meetup.
        const router::PageBuilder editor = *screens->find(QStringLiteral("MeetupEditorScreen"));
        router::RouteList pages;
        pages.push_back(RoutedWindow::page(QStringLiteral("/meetups"), [](const router::RouteState&) -> QWidget* {
            return new OpenedPage(QStringLiteral("meetups"), QString());
        }));
        pages.push_back(RoutedWindow::page(QStringLiteral("/meetups/new"), editor));
        pages.push_back(RoutedWindow::page(QStringLiteral("/meetups/:inviteId/edit"), editor));
        pages.push_back(RoutedWindow::page(QStringLiteral("/profile/edit"), [](const router::RouteState&) -> QWidget* {
            return new OpenedPage(QStringLiteral("profile edit"), QString());
        }));
        window = std::make_unique<RoutedWindow>(std::move(overrides), mode, std::move(pages));
        // Tall, so that clicks reach far down the form without scrolling; the scroll test shrinks
        // it to 640.
        window->window()->resize(480, 1500);
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
        escape = std::make_unique<router::EscapeBack>(window->router());
        settle();
    }

    // The editor at the location, its pickers answering from `answers`.
    MeetupEditorScreen* open(const QString& location)
    {
        // Returns null when no editor ends up on top, so tests check the result before using it.
        if (!window) openWindow();
        // The editor opens above the meetups tab, where it goes back to.
        if (window->router().rootNavigator().entries().size() <= 1) {
            window->router().push(QStringLiteral("/meetups"));
            settle();
        }
        window->router().push(location);
        settle();
        MeetupEditorScreen* screen = editor();
        // Set after the page has settled: the answers serve clicks made from here on, not the
        // opening itself.
        if (screen) screen->setPickers(answers.pickers());
        return screen;
    }

    // Looks at the top entry alone. A dialog is an entry of the same navigator, so editor() ==
    // screen also shows that no dialog lies above the form.
    MeetupEditorScreen* editor() const
    {
        const auto top = window->router().rootNavigator().top();
        if (!top) return nullptr;
        router::PageHost* host = window->view().rootView()->hostOf(*top);
        if (!host || !host->content()) return nullptr;
        if (auto* self = qobject_cast<MeetupEditorScreen*>(host->content())) return self;
        return host->content()->findChild<MeetupEditorScreen*>();
    }
    QString openedPage() const { return window->opened() ? window->opened()->kind() : QString(); }

    VrexDialogFrame* dialog() const
    {
        const auto top = window->router().rootNavigator().top();
        if (!top || !top->isModal()) return nullptr;
        return qobject_cast<VrexDialogFrame*>(window->view().rootView()->hostOf(*top)->content());
    }
    // Needs a dialog on top: the point 4, 4 is near the corner of its host, away from the frame.
    // With no dialog the click would land on the page.
    void clickOutside()
    {
        const auto top = window->router().rootNavigator().top();
        QTest::mouseClick(window->view().rootView()->hostOf(*top), Qt::LeftButton, {}, QPoint(4, 4));
        settle();
    }

    void click(QWidget* widget)
    {
        // A fatal assertion returns from this helper only; the test is marked failed but runs on.
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }
    void typeInto(QWidget* input, const QString& text)
    {
        input->setFocus();
        QTest::keyClicks(input, text);
        settle();
    }

    // A scale of zero takes the waiting out of animations.
    motion::ScopedDurationScale instant{0};
    std::shared_ptr<const l10n::AppLocalizations> english;
    std::shared_ptr<CountingInvites> invites;
    PickerAnswers answers;
    // Declared after the answers and the repository and so destroyed before them, even without
    // TearDown().
    std::unique_ptr<RoutedWindow> window;
    std::unique_ptr<router::EscapeBack> escape;
};

}  // namespace vrex::testing
