/*
 * Gives the library tests one backend per test and as many windows on it as they like. SetUp seeds
 * a finished and an unfinished template on one wall. A test then chooses the user, the
 * administrator flag, the start location and the theme, and calls open(), which builds the
 * provider container from those fields and mounts the routes. Clicks run through the real screen,
 * while the neighbouring pages are stubs that note their location in opened. closeWindow() ends
 * that session so the next open() can start with other choices over the same stored data.
 */
#pragma once

// A wall's template library in a window on the whole embedded backend: the app's rules and the
// real file store, the sample template seeded on wall w1 in Alice's name beside an unfinished one,
// English, the app clock under the test's hand, animations off. The signed-in user and the
// administrator flag are the test's; the photo view shows the sample's own picture.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "features/generator/data/WallTemplateProviders.h"
#include "features/generator/presentation/WallPhotoView.h"
#include "features/generator/presentation/library/GeneratorLibraryScreen.h"
#include "features/generator/presentation/library/TemplateCard.h"
#include "platform/auth/Auth.h"
#include "platform/firestore/Write.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "platform/motion/MotionSettings.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/EscapeBack.h"
#include "platform/router/Modals.h"
#include "platform/router/NavigatorView.h"
#include "platform/router/NoteMessenger.h"
#include "platform/router/PageHost.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "tests/platform/backend/SeededBackendFixture.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/RouterWindow.h"
#include "tools/template-seed/SampleTemplate.h"
#include "tools/template-seed/TemplateSeed.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vrex::testing {

// The sample's picture stretched over its box, as the photo view lays a loaded photo.
class SamplePhotoView : public QWidget {
public:
    // Takes the image by value; every photo path in these tests is answered with a widget of this
    // kind, so no download has to finish before a picture is visible.
    explicit SamplePhotoView(QImage image) : image_(std::move(image)) {}

protected:
    // The image is drawn into the whole rect without regard to its proportions. The right shape
    // has to come from the geometry the thumbnail gives this widget, which is what the screen test
    // measures.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(QRectF(rect()), image_);
    }

private:
    QImage image_;
};

class GeneratorLibraryTest : public SeededBackendTest, public RouterWindowFixture {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // The guard's state outlives a single test, so it is cleared here; otherwise a tap in the
        // previous test could swallow the first one in this test.
        TapGuard::reset();
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        // The lookup captures this fixture, so TearDown has to replace it before the fixture is
        // destroyed.
        setCatalogueLookup([this](const QWidget*) { return english; });
        alice = signInAs(QStringLiteral("100000000000000000031"), QStringLiteral("Alice"));
        bob = signInAs(QStringLiteral("100000000000000000032"), QStringLiteral("Bob"));
        // Alice signs in a second time so that the backend's current account is hers again after
        // Bob's was created. This account is what the database checks; the app's own idea of the
        // user comes from as(), and the two can differ.
        signInAs(QStringLiteral("100000000000000000031"), QStringLiteral("Alice"));
        seed(QStringLiteral("walls/w1"), {{"name", "Boulder bar"}, {"creatorId", alice}});
        const tools::TemplateSeedResult seeded =
            tools::seedSampleTemplate(*backend, {.wallId = QStringLiteral("w1"), .author = alice, .name = QStringLiteral("Cave")});
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // empty template id. TearDown still runs, which is why closeWindow() copes with a window
        // and container that were not made.
        ASSERT_TRUE(seeded.done) << seeded.error.toStdString();
        ready = seeded.templateId;
        photoPath = seeded.photoPath;
        // Started in the editor and left: a name, no photo, no holds.
        clock.advance(std::chrono::minutes(1));
        seed(QStringLiteral("wallTemplates/") + unfinished,
             {{"wallId", "w1"}, {"authorId", alice}, {"authorName", "Alice"}, {"name", "Slab"}});
        photo = QImage::fromData(tools::sampleWallJpeg());
    }

    void TearDown() override
    {
        // The window goes first, because its widgets may still ask for texts while the lookup is
        // being taken away.
        closeWindow();
        setCatalogueLookup({});
    }

    // The window and its session go; the backend and the seeded data stay for the next open().
    void closeWindow()
    {
        // Widgets go before the container they watch. The raw pointers are cleared along with the
        // window, so screen() and cardOf() answer null until the next open().
        window.reset();
        scope = nullptr;
        root = nullptr;
        if (container) container->dispose();
        container.reset();
        settle();
        // Cleared after the last events have run, so a location recorded during the closing does
        // not leak into the next window's checks.
        opened.clear();
    }

    // Handling one event can post another, so a single pass is not enough. The number of passes is
    // fixed, so work that finishes on another thread needs runUntil() around this.
    static void settle()
    {
        for (int i = 0; i < 10; ++i) drainEvents();
    }

    // Asks the database itself and not the screen, so a test can tell a document that is really
    // gone from a card that has merely disappeared.
    bool stored(const QString& path)
    {
        // The permission lasts as long as this object, so it has to be declared before the read
        // and stay in scope until the read is done.
        const firestore::embedded::AllowUiWaitForSetUp testsOwnRead;
        return database().document(path).has_value();
    }

    void makeContainer()
    {
        std::vector<providers::Override> overrides;
        overrides.push_back(wallTemplateRepositoryProvider.overrideWithValue(
            std::make_shared<WallTemplateRepository>(backend->firestore(), backend->storage())));
        // The lambda reads the field when the provider is built, and nothing here refreshes it
        // afterwards. Call as() and set admin before open(), or close the window first.
        overrides.push_back(currentUserProvider.overrideWith([this](providers::Ref&) { return user; }));
        overrides.push_back(isAdminProvider.overrideWith([this](providers::Ref&) { return admin; }));
        // A local copy lets the builder own its picture and not reach back into the fixture.
        // QImage shares its pixels, so the copy costs little.
        const QImage picture = photo;
        overrides.push_back(wallPhotoProvider.overrideWithValue(
            WallPhotoBuilder([picture](const QString&) -> QWidget* { return new SamplePhotoView(picture); })));
        for (providers::Override& extra : extraOverrides) overrides.push_back(std::move(extra));
        container = providers::ProviderContainer::create(std::move(overrides));
    }

    // Signed in as the user (its uid), or signed out.
    void as(std::optional<QString> uid)
    {
        // Fills in the uid and leaves the other AppUser fields at their defaults. This changes
        // what the app believes, not the account the database checks; a test about the database's
        // rules also needs signInAs().
        if (uid) {
            AppUser signedIn;
            signedIn.uid = *uid;
            user = signedIn;
        } else {
            user.reset();
        }
    }

    // A page that only records the location it was opened at.
    router::PageBuilder namedPage(QString name)
    {
        // The builder writes into this fixture's list, so the pages must not be built after the
        // fixture is gone. The object name tells the stub pages apart in the widget tree.
        return [this, name](const router::RouteState& state) -> QWidget* {
            auto* page = new QWidget;
            page->setObjectName(name);
            opened.push_back(state.uri.toString());
            return page;
        };
    }

    // The routes in a themed, localised window of that size over the session.
    void showRoutes(router::RouterConfig config, const std::vector<router::Route>& routes, QSize size)
    {
        showPages(container, std::move(config), routes, {.mode = themeMode(dark), .size = size});
        settle();
    }

    // Reads start, dark and, when it has to make a container, the user and the flag. Once a
    // container exists it is reused, so changes to the user need closeWindow() before the next
    // call.
    void open(QSize size = QSize(900, 760))
    {
        if (!container) makeContainer();
        router::RouterConfig config;
        config.initialLocation = start;
        auto named = [this](QString name) { return namedPage(std::move(name)); };
        // The fixed path ending in new stands before the one with :templateId, which would also
        // fit it with "new" as the id. The library route alone has its real screen; the others are
        // stubs.
        std::vector<router::Route> routes = {
            router::Route{.path = QStringLiteral("/walls/:wallId"), .builder = named(QStringLiteral("wall"))},
            router::Route{.path = QStringLiteral("/walls/:wallId/generator"), .builder = makeGeneratorLibraryScreen},
            router::Route{.path = QStringLiteral("/walls/:wallId/generator/new"), .builder = named(QStringLiteral("newTemplate"))},
            router::Route{.path = QStringLiteral("/walls/:wallId/generator/:templateId"), .builder = named(QStringLiteral("generator"))},
            router::Route{.path = QStringLiteral("/walls/:wallId/generator/:templateId/edit"),
                          .builder = named(QStringLiteral("editTemplate"))},
        };
        showRoutes(std::move(config), routes, size);
    }

    // Until the screen lists the number of cards (or shows another state).
    bool waitForCards(int count)
    {
        // The screen is looked up afresh on each try because it may not exist yet. A count of 0
        // can't be waited for: an empty list puts the screen in the empty state, not in list.
        return runUntil([&] {
            settle();
            GeneratorLibraryScreen* page = screen();
            return page && page->state() == GeneratorLibraryState::list && int(page->cards().size()) == count;
        });
    }

    GeneratorLibraryScreen* screen() const { return root ? root->findChild<GeneratorLibraryScreen*>() : nullptr; }
    // Searches the cards now on the screen by template id and returns null when there is no screen
    // or no such card. Tests fetch the card again after a change to the list rather than keep an
    // old pointer.
    TemplateCard* cardOf(const QString& templateId) const
    {
        if (!screen()) return nullptr;
        for (TemplateCard* card : screen()->cards()) {
            if (card->model().wallTemplate.id() == templateId) return card;
        }
        return nullptr;
    }

    QWidget* topModal() const { return window->topModal(); }
    // Empty when no modal is open, when the top one is not a dialog frame, or when it has no
    // title, so a comparison with the expected title fails cleanly in all three cases.
    QString dialogTitle() const
    {
        auto* dialog = qobject_cast<VrexDialogFrame*>(topModal());
        return dialog && dialog->title() ? dialog->title()->text() : QString();
    }
    // Finds the button by its object name, "confirm" or "cancel", not by its label. The asserts
    // leave just this helper, so the calling test continues after a failure. Unlike click(), this
    // does not move the clock.
    void pressDialogButton(const char* name)
    {
        auto* dialog = qobject_cast<VrexDialogFrame*>(topModal());
        ASSERT_NE(dialog, nullptr);
        auto* button = dialog->findChild<ActionButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        settle();
    }
    // No note and a note with an empty message both read as an empty string.
    QString noteText() const
    {
        const router::Note* note = window->router().notes().current();
        return note ? note->message : QString();
    }
    // A plain click, the clock moved on past the tap guard first.
    void click(QWidget* widget, QPoint at = {})
    {
        // Without this step two clicks in a row would happen at the same app time, and the guard
        // could take the second for an accidental double tap.
        clock.advance(std::chrono::seconds(2));
        // A null point means the centre, and QPoint(0, 0) is null, so the top left pixel can't be
        // asked for through this helper.
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
        settle();
    }

    // With durations scaled to zero, dialogs and pages reach their end state within settle(), and
    // no test has to wait for a transition.
    motion::ScopedDurationScale instant{0};
    // Held here because the lookup hands out this object each time a widget asks for its texts.
    std::shared_ptr<const l10n::AppLocalizations> english;
    // The uids returned by signInAs(), to be compared with a template's authorId.
    QString alice, bob;
    // The id of the finished template, not a flag.
    QString ready;
    const QString unfinished = QStringLiteral("tUnfinished");
    QString photoPath;
    QImage photo;
    // Without a value the app counts as signed out.
    std::optional<AppUser> user;
    bool admin = false;
    bool dark = false;
    // Locations of the stub pages in the order they were built. The library itself is not
    // recorded, so an empty list means that nobody left it.
    std::vector<QString> opened;
    QString start = QStringLiteral("/walls/w1/generator");
    // Appended after the fixture's own overrides when the container is made, so it has to be
    // filled before open().
    std::vector<providers::Override> extraOverrides;

    std::shared_ptr<providers::ProviderContainer> container;
};

}  // namespace vrex::testing
