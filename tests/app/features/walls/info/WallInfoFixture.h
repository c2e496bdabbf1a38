#pragma once

// The wall information page in a routed window of a signed-in session, over the real wall
// repository on the embedded backend (its database with the app's rules and its file store) on the
// manual clock: the session's wall list is the real one, the viewer and the administrator flags
// are the test's.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/providers/AdminProviders.h"
#include "core/social/shield/ShieldProviders.h"
#include "core/data/WallSpaceRefs.h"
#include "core/walls/OutdoorAccess.h"
#include "core/walls/WallProviders.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "features/walls/data/WallsProviders.h"
#include "features/walls/presentation/info/WallInfoScaffold.h"
#include "features/walls/presentation/info/WallInfoScreen.h"
#include "platform/async/Stream.h"
#include "platform/motion/MotionSettings.h"
#include "platform/router/EscapeBack.h"
#include "platform/router/Modals.h"
#include "platform/router/NoteMessenger.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/app/features/walls/data/WallsDataFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/ShownNote.h"

#include <QApplication>
#include <QScrollArea>
#include <QTest>

#include <memory>

namespace vrex::testing {

// SetUp leaves the window closed, so a test calls openWindow before any helper that reaches
// through `window`; those dereference it without a check.
class WallInfoTest : public WallsDataTest {
protected:
    void SetUp() override
    {
        WallsDataTest::SetUp();
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        // The lookup captures this fixture and ignores the widget, so widgets under any parent get
        // the same English catalogue.
        setCatalogueLookup([this](const QWidget*) { return english; });
        creator = signInAs(QStringLiteral("701"));
    }
    void TearDown() override
    {
        // The escape handler was built on the window's router, so it goes first. Settling
        // afterwards lets work left by the closed window run while the fixture is still whole.
        escape.reset();
        window.reset();
        settle();
        // The installed lookup holds `this`; clearing it keeps a later widget from calling into a
        // destroyed fixture.
        setCatalogueLookup({});
        WallsDataTest::TearDown();
    }

    // An indoor wall of the creator as the app stores it, created `age` before now.
    WallEntity indoorWall(const QString& id = QStringLiteral("w1"), std::chrono::milliseconds age = std::chrono::hours(10))
    {
        WallEntity wall;
        wall.id = id;
        wall.name = QStringLiteral("Boulder Bar");
        wall.description = QStringLiteral("Two floors of plastic");
        wall.location = QStringLiteral("Bratislava, Mlynské nivy 5");
        wall.country = QStringLiteral("Slovensko");
        wall.creatorId = creator;
        wall.creatorName = QStringLiteral("jana novák");
        // The creation time is counted back from the manual clock, so the age is exact: the
        // default of 10 hours subtracts 36,000,000 ms.
        wall.createdAt = clock.now().addMSecs(-age.count());
        wall.lat = 48.15;
        wall.lng = 17.11;
        // Four days have an entry, in three shapes: an ordinary range, a key written without its
        // accent (Stvrtok), and a value of nothing but spaces (Sobota). The other three days are
        // absent from the map.
        wall.openingHours.insert(QStringLiteral("Pondelok"), QStringLiteral("16:00–22:00"));
        wall.openingHours.insert(QStringLiteral("Stvrtok"), QStringLiteral("14:00–23:00"));
        wall.openingHours.insert(QStringLiteral("Sobota"), QStringLiteral("   "));
        wall.openingHours.insert(QStringLiteral("Nedeľa"), QStringLiteral("10:00–20:00"));
        return wall;
    }
    // An outdoor area of the creator with its rock and sectors.
    WallEntity outdoorArea(const QString& id = QStringLiteral("o-area000001"))
    {
        // Starts from the indoor wall, so the description, country, creator and 10-hour age carry
        // over; what follows replaces or clears the rest, leaving no opening hours and no
        // coordinates.
        WallEntity area = indoorWall(id);
        area.name = QStringLiteral("Súľov");
        area.location = QStringLiteral("Súľovské skaly");
        area.rock = QStringLiteral("conglomerate");
        area.openingHours.clear();
        WallSector first;
        first.id = QStringLiteral("s1");
        first.name = QStringLiteral("Gotická brána");
        WallSector second;
        second.id = QStringLiteral("s2");
        second.name = QStringLiteral("Hrad");
        area.sectors = {first, second};
        area.lat.reset();
        area.lng.reset();
        return area;
    }
    // The record as the repository stores it, with the fields the create and publish writes add.
    void store(const WallEntity& wall)
    {
        ValueMap data = wall.toMap();
        data.insert("hidden", wall.hidden);
        // A wall outside a competition gets no such key at all, rather than a null value.
        if (wall.competitionId) data.insert("competitionId", *wall.competitionId);
        seed(WallSpaceRefs::wallDoc(wall.id), data);
    }
    void storeRoute(const WallEntity& wall, const QString& routeId, const QString& author, bool hidden, const QString& grade)
    {
        // The route's id doubles as its name, so a test can look for the same text on the page.
        seed(WallSpaceRefs::routeDoc(wall.id, routeId),
             {{"name", routeId}, {"creatorId", author}, {"hidden", hidden}, {"grade", grade}, {"createdAt", now()}});
    }
    void storeAscent(const WallEntity& wall, const QString& uid, const QString& routeId, bool sent, std::optional<int> attempts)
    {
        ValueMap record{{"uid", uid}, {"routeId", routeId}, {"wallId", wall.id}, {"sent", sent}};
        // Without a count the key is left out, which keeps "not recorded" apart from a stored 0.
        if (attempts) record.insert("attempts", *attempts);
        // The document id joins user and route, so 701 on route r1 is stored as 701_r1. Seeding
        // the same pair again addresses the same document instead of adding a second ascent.
        seed(WallSpaceRefs::statsFor(wall.id) + QLatin1Char('/') + uid + QLatin1Char('_') + routeId, record);
    }

    // The window of a session signed in as `uid` (none: signed out), its wall list the real one.
    void openWindow(const std::optional<QString>& uid, ThemeMode mode = ThemeMode::light, QSize size = QSize(520, 1500),
                    std::vector<providers::Override> more = {})
    {
        // Reopening within one test drops the earlier window first, in the same order as TearDown,
        // and settles before the new session is built.
        escape.reset();
        window.reset();
        settle();
        std::optional<AppUser> user;
        if (uid) {
            user = AppUser{};
            user->uid = *uid;
            user->displayName = QStringLiteral("Jana Novák");
        }
        std::vector<providers::Override> overrides = wallsSessionOverrides();
        // The caller's overrides sit after the session's and before the fixture's own below.
        for (providers::Override& override : more) overrides.push_back(std::move(override));
        overrides.push_back(authStateProvider.overrideWith(
            [user](providers::Ref&) { return Stream<std::optional<AppUser>>::value(user); }));
        // The callbacks read the flags through `this` when they run, so a test sets them before
        // opening the window.
        overrides.push_back(adminModeEffectiveProvider.overrideWith([this](providers::Ref&) { return adminMode; }));
        overrides.push_back(adminAccessAllowedProvider.overrideWith([this](providers::Ref&) { return adminAccess; }));
        overrides.push_back(contentShieldProvider.overrideWith([](providers::Ref&) { return ContentShield::empty(); }));
        overrides.push_back(outdoorAllowedProvider.overrideWith([](providers::Ref&) { return true; }));
        overrides.push_back(userByIdProvider.overrideWith([this](providers::Ref&, const QString& id) {
            // An id missing from `people` yields a delivered answer with no user, not a stream
            // that stays silent. The signed-in user is not added to the map automatically.
            const auto found = people.find(id);
            return Stream<std::optional<AppUser>>::value(found == people.end() ? std::nullopt : std::optional<AppUser>(found->second));
        }));
        router::RouteList pages;
        const auto opened = [](const char* kind) {
            return [kind](const router::RouteState& state) -> QWidget* {
                return new OpenedPage(QString::fromLatin1(kind), state.param(QStringLiteral("wallId")));
            };
        };
        pages.push_back(RoutedWindow::page(QStringLiteral("/walls"), opened("walls")));
        pages.push_back(RoutedWindow::page(QStringLiteral("/walls/:wallId/info"), makeWallInfoScreen));
        pages.push_back(RoutedWindow::page(QStringLiteral("/walls/:wallId/edit"), [this](const router::RouteState& state) -> QWidget* {
            // The extra is copied out, so the test can inspect it after navigation. Arriving
            // without a wall resets the field, so it reflects the latest visit.
            const auto* wall = state.extra.as<WallEntity>();
            editorGot = wall ? std::optional<WallEntity>(*wall) : std::nullopt;
            return new OpenedPage(QStringLiteral("edit"), state.param(QStringLiteral("wallId")));
        }));
        pages.push_back(RoutedWindow::page(QStringLiteral("/walls/:wallId/climbers"), [this](const router::RouteState& state) -> QWidget* {
            const auto* name = state.extra.as<QString>();
            climbersGot = name ? *name : QString();
            return new OpenedPage(QStringLiteral("climbers"), state.param(QStringLiteral("wallId")));
        }));
        window = std::make_unique<RoutedWindow>(std::move(overrides), mode, std::move(pages));
        window->window()->resize(size);
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
        escape = std::make_unique<router::EscapeBack>(window->router());
        settle();
    }

    // Opens the information page of the wall, as the wall page's button does (with the wall), or
    // as a direct link (without).
    WallInfoScreen* openInfo(const QString& wallId, const std::optional<WallEntity>& passed = std::nullopt)
    {
        // For w1 both branches push /walls/w1/info; they differ in whether the entity travels
        // along as the route's extra.
        if (passed) {
            window->router().push(QStringLiteral("/walls/") + wallId + QStringLiteral("/info"), *passed);
        } else {
            window->router().push(QStringLiteral("/walls/") + wallId + QStringLiteral("/info"));
        }
        settle();
        return screen();
    }
    // Null when anything else is on top, including a dialog over the page. page() and named()
    // build on this, so fetch their widgets before opening a modal.
    WallInfoScreen* screen() const
    {
        const auto top = window->router().rootNavigator().top();
        if (!top) return nullptr;
        router::PageHost* host = window->view().rootView()->hostOf(*top);
        return host ? qobject_cast<WallInfoScreen*>(host->content()) : nullptr;
    }
    WallInfoScaffold* page() const
    {
        WallInfoScreen* shown = screen();
        return shown ? shown->scaffold() : nullptr;
    }
    template <typename T = QWidget>
    T* named(const char* name) const
    {
        WallInfoScaffold* shown = page();
        return shown ? shown->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }

    // The dialog (or full-screen modal page) on top of the root navigator.
    template <typename T>
    T* topModal() const
    {
        const auto top = window->router().rootNavigator().top();
        if (!top || !top->isModal()) return nullptr;
        router::PageHost* host = window->view().rootView()->hostOf(*top);
        return host ? qobject_cast<T*>(host->content()) : nullptr;
    }
    VrexDialogFrame* topDialog() const { return topModal<VrexDialogFrame>(); }
    // Presses the dialog's button with that label.
    void pressInDialog(const QString& label)
    {
        VrexDialogFrame* dialog = topDialog();
        ASSERT_NE(dialog, nullptr) << label.toStdString();
        for (ActionButton* button : dialog->findChildren<ActionButton*>()) {
            if (button->label() == label) {
                QTest::mouseClick(button, Qt::LeftButton);
                settle();
                // Leaves right after the click, since settling may have closed the dialog and made
                // the remaining buttons in the list invalid.
                return;
            }
        }
        FAIL() << "no button " << label.toStdString();
    }
    void tap(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }
    // Empty in three cases: no messenger, no current note, or a note that sets no background of
    // its own.
    std::optional<QColor> noteBackground() const
    {
        router::NoteMessenger* messenger = router::noteMessenger();
        const router::Note* note = messenger ? messenger->current() : nullptr;
        return note ? note->background : std::nullopt;
    }
    // Lets the app's clock run, a second at a time, delivering what falls due.
    void pass(std::chrono::seconds seconds)
    {
        // Steps singly so that work scheduled by one tick can fall due in a later one: with 3
        // seconds, a one-second timer started during the first tick is still met on the second.
        // Zero seconds only settles.
        for (std::chrono::seconds i{0}; i < seconds; ++i) {
            clock.advance(std::chrono::seconds(1));
            drainEvents();
        }
        settle();
    }
    // A null button counts as not enabled, so the result of named() can be passed straight in; a
    // busy button counts as not enabled too.
    static bool enabled(const VrexSoftButton* button) { return button && button->isEnabled() && !button->busy(); }

    std::shared_ptr<const l10n::AppLocalizations> english;
    QString creator;
    bool adminMode = false;
    bool adminAccess = false;
    std::map<QString, AppUser> people;
    std::optional<WallEntity> editorGot;
    QString climbersGot;
    std::unique_ptr<RoutedWindow> window;
    // Declared after `window`, so it is also destroyed before it if TearDown has not already reset
    // both.
    std::unique_ptr<router::EscapeBack> escape;
    // Scales motion durations to zero for the fixture's whole life, so tests need not advance time
    // for transitions.
    motion::ScopedDurationScale instant{0};
};

}  // namespace vrex::testing
