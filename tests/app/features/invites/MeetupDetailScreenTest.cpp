// The meetup page in a routed English window on the embedded backend (its database with the app's
// rules, its file store on the loopback server) and the manual clock: loading, missing, deleted
// while open and the retry after a failed read; the contact tiles and the taps they record; the
// owner's delete, the administrators' cancel, blocking from the menu, the censored title and the
// map link; pictures in light and dark with and without a photo.
#include "tests/app/features/invites/MeetupsWindowFixture.h"

#include "core/invites/widgets/MeetupBadge.h"
#include "core/invites/widgets/MeetupDateTile.h"
#include "core/invites/widgets/MeetupStyle.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/profile/widgets/ProfileContactTile.h"
#include "core/providers/AdminProviders.h"
#include "core/utils/OpenLink.h"
#include "core/walls/OutdoorAccess.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/CollapsingHeaderPage.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/images/DeadUrls.h"
#include "core/widgets/images/ImageDiskCache.h"
#include "core/widgets/images/ImageView.h"
#include "core/widgets/images/VrexNetworkImage.h"
#include "core/social/shield/ReportSheet.h"
#include "core/widgets/images/NetworkImageLoader.h"
#include "core/moderation/ProfanityFilter.h"
#include "features/invites/presentation/detail/MeetupDetailHeader.h"
#include "features/invites/presentation/detail/MeetupDetailMenu.h"
#include "features/invites/presentation/detail/MeetupDetailPage.h"
#include "features/invites/presentation/detail/MeetupDetailParts.h"
#include "features/invites/presentation/detail/MeetupDetailScreen.h"
#include "platform/async/Stream.h"
#include "platform/router/Modals.h"
#include "platform/router/NoteMessenger.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ShownNote.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

// The real repository, whose single-meetup reads can be made to fail or to wait for the test.
class GatedInvites final : public ForwardingInvites {
public:
    using ForwardingInvites::ForwardingInvites;

    // The switches sit behind a shared pointer so that the const watch() can count reads and a
    // test can flip them after the repository has been handed to the window.
    struct Gate {
        bool fail = false;
        bool hold = false;
        int reads = 0;
        // The stream given out while hold is set; a test answers the waiting screen by adding a
        // value here.
        StreamController<std::optional<Invite>> held;
    };
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();

    // The count goes up before the switches are looked at, so failed and held reads count too.
    // Fail wins over hold. The switches are read once per call: changing them affects the next
    // watch() and not a stream already given out.
    Stream<std::optional<Invite>> watch(const QString& id) const override
    {
        ++gate->reads;
        if (gate->fail) return offlineStream<std::optional<Invite>>();
        if (gate->hold) return gate->held.stream();
        return inner_->watch(id);
    }
};

// Keeps the links handed to the system instead of opening them.
class KeptLinks final : public LinkLauncher {
public:
    // Reports success, so the code that opens a link carries on as if the system had taken it.
    bool launch(const QUrl& url, Mode) override
    {
        urls.push_back(url);
        return true;
    }
    std::vector<QUrl> urls;
};

// The defaults are an ordinary viewer: no administrator mode and no outdoor areas. A test names
// only what it changes.
struct WindowOptions {
    ThemeMode mode = ThemeMode::light;
    QSize size = QSize(480, 900);
    bool adminMode = false;
    bool outdoorAllowed = false;
};

// Each test gets a fresh database from the base fixture and a window signed in as the user me,
// named Jana. The window is built by the first openMeetup(), so a test can seed documents and set
// the gate before anything is read.
class MeetupDetailTest : public InvitesDataTest {
protected:
    void SetUp() override
    {
        // The base goes first: db(), backend and files, used below, come from it.
        InvitesDataTest::SetUp();
        // The tap guard, the decoded images and the list of dead addresses are reached through
        // static calls and not through this fixture, so they are emptied before each test to keep
        // one test from affecting the next.
        TapGuard::reset();
        clearDecodedImageMemory();
        deadUrls::clear();
        // The folder has to be set before the settings are installed on the next line. It lies
        // among the test's own files.
        cacheSettings.folder = files.filePath(QStringLiteral("images"));
        installedCache = std::make_unique<ScopedImageCacheSettings>(cacheSettings);
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        // The lookup captures this fixture, so TearDown() has to take it out again before the
        // fixture is gone.
        setCatalogueLookup([this](const QWidget*) { return english; });
        invites = std::make_shared<GatedInvites>(std::make_shared<InvitesRepositoryImpl>(db(), backend->storage()));
        // The launcher gets the address of a member, which is why TearDown() installs nullptr.
        LinkLauncher::install(&links);
    }
    void TearDown() override
    {
        // The window goes first, while the links, the catalogue and the backend it uses still
        // exist. settle() then lets work it left behind finish before the globals are cleared and
        // the base shuts down.
        window.reset();
        settle();
        LinkLauncher::install(nullptr);
        setCatalogueLookup({});
        InvitesDataTest::TearDown();
    }

    // Builds the window with its provider overrides, routes, size and language. The options are
    // used here once; another mode or permission needs a new window.
    void openWindow(WindowOptions options = {})
    {
        AppUser user;
        user.uid = me;
        user.displayName = QStringLiteral("Jana");
        std::vector<providers::Override> overrides;
        overrides.push_back(currentUserProvider.overrideWithValue(std::optional<AppUser>(user)));
        overrides.push_back(contentShieldProvider.overrideWithValue(ContentShield({}, {})));
        // Converted to a pointer to the interface, the type the provider holds; the gate stays
        // reachable through the fixture's own invites pointer.
        overrides.push_back(invitesRepositoryProvider.overrideWithValue(std::shared_ptr<InvitesRepository>(invites)));
        // Changes only what the app believes. The database still judges by the roles document, so
        // a test that wants an administrator action to succeed has to seed that as well.
        overrides.push_back(adminModeEffectiveProvider.overrideWithValue(options.adminMode));
        overrides.push_back(outdoorAllowedProvider.overrideWithValue(options.outdoorAllowed));
        auto screens = std::make_shared<ScreenBuilders>();
        registerInvitesScreens(*screens);
        router::RouteList pages;
        // The list and the editor are replaced by a page that only remembers its kind and id,
        // enough to tell where a tap led.
        pages.push_back(RoutedWindow::page(QStringLiteral("/meetups"), [](const router::RouteState&) -> QWidget* {
            return new OpenedPage(QStringLiteral("meetups"), QString());
        }));
        pages.push_back(RoutedWindow::page(QStringLiteral("/meetups/:inviteId/edit"), [](const router::RouteState& state) -> QWidget* {
            return new OpenedPage(QStringLiteral("edit"), state.param(QStringLiteral("inviteId")));
        }));
        // The builder is looked up by name among the registered screens, so the tests also depend
        // on registerInvitesScreens() providing one called MeetupDetailScreen.
        pages.push_back(RoutedWindow::page(QStringLiteral("/meetups/:inviteId"), *screens->find(QStringLiteral("MeetupDetailScreen"))));
        window = std::make_unique<RoutedWindow>(std::move(overrides), options.mode, std::move(pages));
        window->window()->resize(options.size);
        // Size and language are in place before settle(), so what the tests measure and read
        // afterwards already has both.
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
        settle();
    }

    // The content of the topmost route as a T, or null when something else is on top; tests use
    // the null to show that a page has left. Only for the meetup screen, or a class derived from
    // it, are the children searched too. Any other T has to be the content itself.
    template <typename T>
    T* onTop() const
    {
        const auto top = window->router().rootNavigator().top();
        if (!top) return nullptr;
        router::PageHost* host = window->view().rootView()->hostOf(*top);
        if (!host || !host->content()) return nullptr;
        if (auto* self = dynamic_cast<T*>(host->content())) return self;
        if constexpr (std::is_base_of_v<MeetupDetailScreen, T>) return host->content()->findChild<T*>();
        return nullptr;
    }

    // Opens the window if there is none and pushes the meetup on it. The options are ignored when
    // a window is already open, so a test that needs different ones resets the window first. The
    // returned screen belongs to the window and must not be used after such a reset.
    MeetupDetailScreen* openMeetup(const QString& id, WindowOptions options = {})
    {
        if (!window) openWindow(options);
        // A push and not a replacement: meetups opened earlier stay underneath, and leaving a page
        // makes the stack one shorter.
        window->router().push(QStringLiteral("/meetups/") + id);
        settle();
        return onTop<MeetupDetailScreen>();
    }

    // Null when the top route is not modal, and also when it is modal but holds something other
    // than a dialog frame, such as the report sheet.
    VrexDialogFrame* dialog() const
    {
        const auto top = window->router().rootNavigator().top();
        if (!top || !top->isModal()) return nullptr;
        return qobject_cast<VrexDialogFrame*>(window->view().rootView()->hostOf(*top)->content());
    }
    // Finds the button by its visible English label; null without a dialog or without that label.
    ActionButton* dialogButton(const QString& label) const
    {
        VrexDialogFrame* frame = dialog();
        if (!frame) return nullptr;
        for (ActionButton* button : frame->findChildren<ActionButton*>()) {
            if (button->label() == label) return button;
        }
        return nullptr;
    }
    static QStringList textsIn(const QWidget* widget)
    {
        QStringList texts;
        for (const StyledText* text : widget->findChildren<StyledText*>()) {
            // Leaves out texts hidden inside the widget, but does not ask whether the widget
            // itself is on the screen.
            if (text->isVisibleTo(widget)) texts.push_back(text->text());
        }
        return texts;
    }

    // The contacts as stored, from kind to value. Values are read as UTF-8, kinds as plain Latin
    // text.
    ValueMap contactsOf(std::initializer_list<std::pair<const char*, const char*>> contacts)
    {
        ValueMap map;
        for (const auto& [kind, value] : contacts) map.insert(QString::fromLatin1(kind), QString::fromUtf8(value));
        return map;
    }

    // Waits for the header photo to show or fail (it comes over the loopback server).
    void waitForHeaderPhoto(MeetupDetailPage* page)
    {
        // Done once no image under the page is loading, so a failed image ends the wait just as a
        // shown one does, and a page without images ends it at once. The views are collected anew
        // at each check, which takes in those created meanwhile.
        EXPECT_TRUE(runUntil([page] {
            const auto images = page->findChildren<ImageView*>(QString(), Qt::FindChildrenRecursively);
            for (ImageView* image : images) {
                if (image->phase() == ImageView::Phase::loading) return false;
            }
            return true;
        }, 20000));
        settle();
    }

    // Scales animation times to zero, so routes and menus are in their final place after settle().
    // Being declared first, it is destroyed last and outlasts the window.
    motion::ScopedDurationScale instant{0};
    ImageCacheSettings cacheSettings;
    std::unique_ptr<ScopedImageCacheSettings> installedCache;
    std::shared_ptr<const l10n::AppLocalizations> english;
    std::shared_ptr<GatedInvites> invites;
    KeptLinks links;
    // Declared last, so it would be destroyed before the members it uses even if TearDown() had
    // not reset it.
    std::unique_ptr<RoutedWindow> window;
};

TEST_F(MeetupDetailTest, showsTheLoaderUntilTheMeetupArrivesThenThePage)
{
    seedInvite("bob_1", "bob", today().addDays(1));
    // The document is already stored; only the held stream keeps the screen in its loading state.
    invites->gate->hold = true;
    MeetupDetailScreen* screen = openMeetup("bob_1");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->state(), MeetupDetailScreen::State::loading);
    const auto* loader = screen->findChild<ClimberLoader*>();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->width(), meetupDetailScreenMetrics::loaderSize);

    // Answers the held read with the stored document, as the real repository would.
    invites->gate->held.add(std::optional<Invite>(storedInvite("bob_1")));
    settle();
    // Checked before page() is used, because the screen has a page only while it shows a meetup.
    ASSERT_EQ(screen->state(), MeetupDetailScreen::State::meetup);
    ASSERT_NE(screen->page(), nullptr);
    // No place was passed to seedInvite(), so this is the name it fills in by itself.
    EXPECT_EQ(screen->page()->titleText()->text(), QStringLiteral("Boulder Bar"));
    EXPECT_EQ(screen->page()->placeRow()->title(), QStringLiteral("Boulder Bar"));
    EXPECT_EQ(screen->page()->collapsingPage()->headerHeight(), meetupDetailHeaderMetrics::expandedWithoutPhoto);
}

TEST_F(MeetupDetailTest, aMissingMeetupAndOneDeletedWhileOpenSayItNoLongerExists)
{
    // No document with this id was ever seeded, so the first answer is already empty.
    MeetupDetailScreen* missing = openMeetup("bob_4");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->state(), MeetupDetailScreen::State::missing);
    const auto* text = missing->findChild<StyledText*>(QStringLiteral("meetupNotFound"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("This invite no longer exists."));

    seedInvite("bob_2", "bob", today().addDays(2));
    MeetupDetailScreen* open = openMeetup("bob_2");
    ASSERT_NE(open, nullptr);
    ASSERT_EQ(open->state(), MeetupDetailScreen::State::meetup);
    // Removed straight from the database and not through the page, so the screen can learn of it
    // only from the stream it watches.
    unseed("invites/bob_2");
    settle();
    EXPECT_EQ(open->state(), MeetupDetailScreen::State::missing);
    // The page is dropped together with the state, so nothing of the deleted meetup stays on show.
    EXPECT_EQ(open->page(), nullptr);
}

TEST_F(MeetupDetailTest, aChangedDocumentShowsAtOnceAndAnExpiredOneStillShows)
{
    seedInvite("bob_1", "bob", today().addDays(1));
    MeetupDetailScreen* screen = openMeetup("bob_1");
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->state(), MeetupDetailScreen::State::meetup);
    // Time moves on so that the second version carries a later updatedAt than the first.
    clock.advance(std::chrono::seconds(5));
    // The new date is yesterday, so the meetup is over, yet the state below stays meetup: being
    // over changes what the page offers, while only a missing document counts as gone.
    seedInvite("bob_1", "bob", today().addDays(-1), {{"place", "Crag Cafe"}, {"updatedAt", now()}});
    settle();
    ASSERT_EQ(screen->state(), MeetupDetailScreen::State::meetup);
    EXPECT_EQ(screen->page()->titleText()->text(), QStringLiteral("Crag Cafe"));
}

TEST_F(MeetupDetailTest, theRetryAfterAFailedReadReadsTheMeetupAgain)
{
    seedInvite("bob_1", "bob", today().addDays(1));
    // Set before the screen opens, since the gate is read at the moment watch() is called.
    invites->gate->fail = true;
    MeetupDetailScreen* screen = openMeetup("bob_1");
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->state(), MeetupDetailScreen::State::error);
    auto* error = qobject_cast<AsyncErrorView*>(screen->errorView());
    ASSERT_NE(error, nullptr);
    ASSERT_NE(error->retryButton(), nullptr);
    // Taken after the failure has shown. The check below asks only for more reads than this, as
    // the exact number is not the point.
    const int reads = invites->gate->reads;

    // Opened before the click, because the retry reads straight away.
    invites->gate->fail = false;
    QTest::mouseClick(error->retryButton(), Qt::LeftButton);
    settle();
    EXPECT_GT(invites->gate->reads, reads);
    ASSERT_EQ(screen->state(), MeetupDetailScreen::State::meetup);
    EXPECT_EQ(screen->page()->titleText()->text(), QStringLiteral("Boulder Bar"));
}

TEST_F(MeetupDetailTest, oneContactTakesTheWholeWidthAndThreeFormTwoColumns)
{
    seedInvite("bob_1", "bob", today().addDays(1), {{"contacts", contactsOf({{"instagram", "@bob"}})}});
    seedInvite("bob_2", "bob", today().addDays(1),
               {{"contacts", contactsOf({{"instagram", "@bob"}, {"telegram", "bobclimbs"}, {"phone", "+421900000000"}})}});
    MeetupDetailScreen* one = openMeetup("bob_1");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(one->page()->contacts(), nullptr);
    const MeetupContactTiles* single = one->page()->contacts();
    ASSERT_EQ(single->tiles().size(), 1u);
    EXPECT_EQ(single->tiles()[0]->width(), single->width());

    MeetupDetailScreen* three = openMeetup("bob_2");
    ASSERT_NE(three, nullptr);
    const MeetupContactTiles* grid = three->page()->contacts();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->tiles().size(), 3u);
    // Two columns share the width left after one gap. The division drops a half: a width of 401
    // with a gap of 10 would give 195 instead of 195.5, hence the tolerance of one pixel.
    const int half = (grid->width() - meetupDetailPartsMetrics::contactGap) / 2;
    for (const ProfileContactTile* tile : grid->tiles()) EXPECT_NEAR(tile->width(), half, 1);
    EXPECT_EQ(grid->tiles()[0]->y(), grid->tiles()[1]->y());
    EXPECT_LT(grid->tiles()[0]->x(), grid->tiles()[1]->x());
    // The third tile starts a new row under the first and keeps the width of one column, although
    // it is alone there.
    EXPECT_EQ(grid->tiles()[2]->x(), grid->tiles()[0]->x());
    EXPECT_GT(grid->tiles()[2]->y(), grid->tiles()[0]->y());
    EXPECT_EQ(grid->tiles()[0]->contact().kind, ContactKind::instagram);
    // The tiles keep the order given above. Sorted by name, phone would come second and telegram
    // last.
    EXPECT_EQ(grid->tiles()[2]->contact().kind, ContactKind::phone);
}

TEST_F(MeetupDetailTest, openingAContactOfSomeoneElsesMeetupRecordsOneClickAndOfOnesOwnNone)
{
    seedInvite("bob_1", "bob", today().addDays(1), {{"contacts", contactsOf({{"phone", "+421900000000"}})}});
    seedInvite(Invite::idFor(me, 0), me, today().addDays(1),
               {{"ownerName", "Jana"}, {"contacts", contactsOf({{"instagram", "@jana"}})}});

    MeetupDetailScreen* own = openMeetup(Invite::idFor(me, 0));
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->page()->contacts(), nullptr);
    own->page()->contacts()->tiles()[0]->open();
    settle();
    // Shows that the contact really was opened, so the empty collection below means a click left
    // unrecorded and not a tap that did nothing.
    EXPECT_EQ(links.urls.size(), 1u) << "the link still opens";
    EXPECT_TRUE(storedIn("contactClicks").empty());

    MeetupDetailScreen* bobs = openMeetup("bob_1");
    ASSERT_NE(bobs, nullptr);
    ProfileContactTile* tile = bobs->page()->contacts()->tiles()[0];
    // Copying comes before opening, so the single record found at the end can only stem from the
    // click.
    tile->copy();
    settle();
    EXPECT_TRUE(storedIn("contactClicks").empty()) << "copying records nothing";
    QTest::mouseClick(tile, Qt::LeftButton);
    settle();
    // One link from the own meetup and one from this click; copying opened none.
    ASSERT_EQ(links.urls.size(), 2u);
    // A phone number turns into a tel link, not a web address.
    EXPECT_EQ(links.urls.back().scheme(), QStringLiteral("tel"));
    const std::vector<ValueMap> clicks = storedIn("contactClicks");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].value("clickerId"), Value(me));
    EXPECT_EQ(clicks[0].value("ownerId"), Value("bob"));
    EXPECT_EQ(clicks[0].value("inviteId"), Value("bob_1"));
    EXPECT_EQ(clicks[0].value("kind"), Value("phone"));
}

TEST_F(MeetupDetailTest, theOwnerDeletesAfterConfirmingAndThePageLeavesWithANote)
{
    save(request());
    const QString id = Invite::idFor(me, 0);
    ASSERT_TRUE(exists("invites/" + id));
    MeetupDetailScreen* screen = openMeetup(id);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->state(), MeetupDetailScreen::State::meetup);
    // With the meetup still running, the owner gets both items; the values name the actions and
    // the texts are their English labels.
    MeetupDetailMenu* menu = screen->page()->openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->values(), (QStringList{"edit", "delete"}));
    EXPECT_EQ(menu->texts(), (QStringList{"Edit", "Delete"}));
    // Counted with the menu open. The check for before - 1 at the end relies on the menu not being
    // an entry of the stack.
    const size_t before = window->stackSize();

    // Cancel keeps everything.
    QTest::mouseClick(menu->row(QStringLiteral("delete")), Qt::LeftButton);
    settle();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(textsIn(dialog()).contains(QStringLiteral("Delete this invite?")));
    ASSERT_NE(dialogButton(QStringLiteral("Cancel")), nullptr);
    QTest::mouseClick(dialogButton(QStringLiteral("Cancel")), Qt::LeftButton);
    settle();
    EXPECT_TRUE(exists("invites/" + id));
    // The same object and not merely the same kind of screen: cancelling neither left the page nor
    // rebuilt it.
    EXPECT_EQ(onTop<MeetupDetailScreen>(), screen);

    // Runs the action without going through the menu. The confirmation belongs to the action, so
    // the dialog appears all the same.
    screen->page()->choose(MeetupMenuAction::remove);
    settle();
    ASSERT_NE(dialogButton(QStringLiteral("Delete")), nullptr);
    QTest::mouseClick(dialogButton(QStringLiteral("Delete")), Qt::LeftButton);
    settle();
    EXPECT_FALSE(exists("invites/" + id));
    EXPECT_EQ(noteText(), QStringLiteral("Invite deleted"));
    // The dialog and the page are both gone, and nothing beneath them was removed.
    EXPECT_EQ(window->stackSize(), before - 1) << "back where it came from";
    EXPECT_EQ(onTop<MeetupDetailScreen>(), nullptr);
}

TEST_F(MeetupDetailTest, theEditItemOpensTheEditorAndIsMissingOnceTheMeetupIsOver)
{
    save(request());
    const QString id = Invite::idFor(me, 0);
    MeetupDetailScreen* screen = openMeetup(id);
    ASSERT_NE(screen, nullptr);
    MeetupDetailMenu* menu = screen->page()->openMenu();
    ASSERT_NE(menu->row(QStringLiteral("edit")), nullptr);
    // Chosen with the keyboard here; the delete item in the test before is clicked.
    QTest::keyClick(menu->row(QStringLiteral("edit")), Qt::Key_Return);
    settle();
    const OpenedPage* editor = onTop<OpenedPage>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->kind(), QStringLiteral("edit"));
    EXPECT_EQ(editor->id(), id);
    // Uncovers the meetup page again, still the same object, so screen can be used further.
    window->router().pop();
    settle();

    // Only the clock moves; the document is not touched. The edit item can disappear only if
    // openMenu() works out its items from the current time on each call.
    clock.advance(std::chrono::hours(24 * 3));
    menu = screen->page()->openMenu();
    EXPECT_EQ(menu->values(), (QStringList{"delete"}));
    QTest::keyClick(menu, Qt::Key_Escape);
    settle();
    // A closed menu is no longer reported by the page.
    EXPECT_EQ(screen->page()->menu(), nullptr);
}

TEST_F(MeetupDetailTest, anAdministratorCancelsAnotherUsersMeetupWithoutBeingAsked)
{
    // The role lets the database accept the cancel; adminMode below only makes the menu offer it.
    seed("roles/" + me, {{"role", "admin"}});
    seedInvite("bob_1", "bob", today().addDays(1));
    MeetupDetailScreen* screen = openMeetup("bob_1", {.adminMode = true});
    ASSERT_NE(screen, nullptr);
    MeetupDetailMenu* menu = screen->page()->openMenu();
    EXPECT_EQ(menu->values(), (QStringList{"report", "block", "adminCancel", "adminBan"}));
    EXPECT_EQ(menu->texts(), (QStringList{"Report", "Block user", "Cancel invite (admin)", "Disable invites"}));
    const size_t before = window->stackSize();
    QTest::mouseClick(menu->row(QStringLiteral("adminCancel")), Qt::LeftButton);
    settle();
    // No confirmation: the click alone carried out the cancel.
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(exists("invites/bob_1"));
    EXPECT_EQ(noteText(), QStringLiteral("Invite cancelled"));
    EXPECT_EQ(window->stackSize(), before - 1);
    // The cancel leaves exactly one entry in the audit collection.
    EXPECT_EQ(storedIn("adminAudit").size(), 1u);
}

TEST_F(MeetupDetailTest, anAdministratorDisablesInvitesForTheOwner)
{
    seed("roles/" + me, {{"role", "admin"}});
    seedInvite("bob_1", "bob", today().addDays(1));
    // A second meetup of the same owner, never opened, which shows that the ban clears all that
    // Bob has stored here and not just the one on the screen.
    seedInvite("bob_2", "bob", today().addDays(2));
    MeetupDetailScreen* screen = openMeetup("bob_1", {.adminMode = true});
    ASSERT_NE(screen, nullptr);
    const size_t before = window->stackSize();
    MeetupDetailMenu* menu = screen->page()->openMenu();
    QTest::mouseClick(menu->row(QStringLiteral("adminBan")), Qt::LeftButton);
    settle();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(exists("inviteBans/bob"));
    EXPECT_FALSE(exists("invites/bob_1"));
    EXPECT_FALSE(exists("invites/bob_2"));
    // An empty map replaces a missing document, so its absence fails the comparison instead of
    // reading from an empty optional.
    EXPECT_EQ(stored("inviteBans/bob").value_or(ValueMap{}).value("displayName"), Value("Bob"));
    EXPECT_EQ(noteText(), QStringLiteral("No invites"));
    EXPECT_EQ(window->stackSize(), before - 1);
}

TEST_F(MeetupDetailTest, reportOpensTheReportSheetOverThePage)
{
    seedInvite("bob_1", "bob", today().addDays(1));
    MeetupDetailScreen* screen = openMeetup("bob_1");
    ASSERT_NE(screen, nullptr);
    MeetupDetailMenu* menu = screen->page()->openMenu();
    QTest::mouseClick(menu->row(QStringLiteral("report")), Qt::LeftButton);
    settle();
    const auto top = window->router().rootNavigator().top();
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->isModal());
    QWidget* content = window->view().rootView()->hostOf(*top)->content();
    ASSERT_NE(content, nullptr);
    // The sheet may be the modal's content itself or lie somewhere inside it; either will do.
    EXPECT_TRUE(qobject_cast<ReportSheet*>(content) || content->findChild<ReportSheet*>());
    window->router().pop();
    settle();
    EXPECT_EQ(onTop<MeetupDetailScreen>(), screen);
}

TEST_F(MeetupDetailTest, aPhotoThatFailsToLoadShowsTheGradientHeaderWithTheDateTile)
{
    // Nothing listens on the loopback address's port 9: the download fails at once.
    seedInvite("bob_1", "bob", today().addDays(1), {{"photoUrl", "http://127.0.0.1:9/missing.jpg"}});
    MeetupDetailScreen* screen = openMeetup("bob_1");
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->state(), MeetupDetailScreen::State::meetup);
    // The height follows the photo address in the document and not the result of the download, so
    // the header does not jump when loading fails.
    EXPECT_EQ(screen->page()->collapsingPage()->headerHeight(), meetupDetailHeaderMetrics::expandedWithPhoto);
    // Waits for three things together: the second attempt was made, the gradient is there and an
    // image has failed. Stopping at the first failure could catch the header just before its
    // retry.
    ASSERT_TRUE(runUntil([screen] {
        const auto* photo = screen->page()->findChild<VrexNetworkImage*>(QStringLiteral("meetupHeaderPhoto"));
        if (!photo || !photo->retried() || !photo->findChild<MeetupGradientHeader*>()) return false;
        for (const ImageView* view : photo->findChildren<ImageView*>()) {
            if (view->phase() == ImageView::Phase::failed) return true;
        }
        return false;
    }, 20000));
    const auto* photo = screen->page()->findChild<VrexNetworkImage*>(QStringLiteral("meetupHeaderPhoto"));
    const auto* fallback = photo->findChild<MeetupGradientHeader*>();
    ASSERT_NE(fallback, nullptr);
    ASSERT_NE(fallback->dateTile(), nullptr);
    EXPECT_EQ(fallback->dateTile()->width(), meetupDetailHeaderMetrics::tileSize);
}

TEST_F(MeetupDetailTest, aFailedCancelKeepsThePageAndSaysWhy)
{
    // Not an administrator in the database: the rules refuse the cancel.
    seedInvite("bob_1", "bob", today().addDays(1));
    MeetupDetailScreen* screen = openMeetup("bob_1", {.adminMode = true});
    ASSERT_NE(screen, nullptr);
    const size_t before = window->stackSize();
    // Called directly, so the test covers the refusal and not the menu.
    screen->page()->choose(MeetupMenuAction::adminCancel);
    settle();
    EXPECT_TRUE(exists("invites/bob_1"));
    // Some message must show and it must not be the one for success; the wording is left open
    // because it depends on the refusal.
    EXPECT_FALSE(noteText().isEmpty());
    EXPECT_NE(noteText(), QStringLiteral("Invite cancelled"));
    EXPECT_EQ(window->stackSize(), before);
    EXPECT_EQ(screen->state(), MeetupDetailScreen::State::meetup);
}

TEST_F(MeetupDetailTest, blockingTheOwnerTurnsTheMenuItemIntoUnblock)
{
    seedInvite("bob_1", "bob", today().addDays(1));
    MeetupDetailScreen* screen = openMeetup("bob_1");
    ASSERT_NE(screen, nullptr);
    MeetupDetailMenu* menu = screen->page()->openMenu();
    EXPECT_EQ(menu->texts(), (QStringList{"Report", "Block user"}));
    QTest::mouseClick(menu->row(QStringLiteral("block")), Qt::LeftButton);
    settle();
    VrexDialogFrame* confirm = dialog();
    ASSERT_NE(confirm, nullptr) << "a block is confirmed first";
    ActionButton* yes = nullptr;
    for (ActionButton* button : confirm->findChildren<ActionButton*>()) {
        // Takes the button that is not Cancel, so the test does not depend on how the confirming
        // one is worded.
        if (button->label() != english->commonCancel()) yes = button;
    }
    ASSERT_NE(yes, nullptr);
    QTest::mouseClick(yes, Qt::LeftButton);
    // The block is stored some time after the click, so the test waits for the document before it
    // opens the menu again.
    ASSERT_TRUE(runUntil([this] { return exists("users/" + me + "/blocks/bob"); }));
    settle();
    // Opened anew, because the items reflect the block as it stands when the menu opens.
    menu = screen->page()->openMenu();
    EXPECT_EQ(menu->texts(), (QStringList{"Report", "Unblock user"}));
}

TEST_F(MeetupDetailTest, aFlaggedWordIsMaskedInTheTitleButNotInThePlaceRowOrTheMapLink)
{
    // One text for two purposes: a flagged word for the title, and characters with a meaning in
    // links for the map address.
    const QString rude = QStringLiteral("idiot crag & co? #2");
    // Guards the premise. If the filter left this text alone, the checks on the masked title would
    // prove nothing.
    ASSERT_NE(ProfanityFilter::censor(rude), rude);
    seedInvite("bob_1", "bob", today().addDays(1), {{"place", rude}, {"text", "Bring an idiot rope"}});
    MeetupDetailScreen* screen = openMeetup("bob_1");
    ASSERT_NE(screen, nullptr);
    MeetupDetailPage* page = screen->page();
    EXPECT_EQ(page->titleText()->text(), ProfanityFilter::censor(rude));
    // The row shows the place as stored, the same words the map is asked for; a masked name would
    // not be found there.
    EXPECT_EQ(page->placeRow()->title(), rude);
    ASSERT_NE(page->textView(), nullptr);
    EXPECT_EQ(page->textView()->text(), ProfanityFilter::censor(QStringLiteral("Bring an idiot rope")));

    page->placeRow()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(page->placeRow(), Qt::Key_Return);
    settle();
    ASSERT_EQ(links.urls.size(), 1u);
    const QUrl url = links.urls[0];
    // The host used while the environment sets no other.
    EXPECT_EQ(url.host(), QStringLiteral("www.google.com"));
    EXPECT_EQ(url.path(), QStringLiteral("/maps/search/"));
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("api")), QStringLiteral("1"));
    // Decoded, the query is the whole place again: the ampersand, question mark and hash sign did
    // not cut it short.
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded), rude);
}

TEST_F(MeetupDetailTest, theMapLinkTakesItsHostFromTheSettingAndNeverAnotherShape)
{
    seedInvite("bob_1", "bob", today().addDays(1));
    MeetupDetailScreen* screen = openMeetup("bob_1");
    ASSERT_NE(screen, nullptr);
    // The setting is read at each openMaps(), so it can change while the page is open. The
    // capitals end up in lower case in the link.
    qputenv("VREX_MAP_SEARCH_HOST", "Maps.Example.test");
    screen->page()->openMaps();
    qputenv("VREX_MAP_SEARCH_HOST", "evil.example/x?query=");
    screen->page()->openMaps();
    // Removed before the assertion, which would otherwise end the test early on failure and leave
    // the setting behind for the tests that follow.
    qunsetenv("VREX_MAP_SEARCH_HOST");
    ASSERT_EQ(links.urls.size(), 1u) << "a setting that is not a host opens nothing";
    EXPECT_EQ(links.urls[0].toString(QUrl::FullyEncoded),
              QStringLiteral("https://maps.example.test/maps/search/?api=1&query=Boulder%20Bar"));
}

TEST_F(MeetupDetailTest, theWallRowOpensIndoorWallsAndOutdoorAreasOnlyWhenAllowed)
{
    seedInvite("bob_1", "bob", today().addDays(1), {{"wallId", "w1"}});
    seedInvite("bob_2", "bob", today().addDays(1), {{"wallId", "o-sandberg"}});
    MeetupDetailScreen* indoor = openMeetup("bob_1");
    ASSERT_NE(indoor, nullptr);
    ASSERT_NE(indoor->page()->wallRow(), nullptr);
    EXPECT_EQ(indoor->page()->wallRow()->title(), QStringLiteral("Open the wall in the app"));
    MeetupDetailScreen* outdoor = openMeetup("bob_2");
    ASSERT_NE(outdoor, nullptr);
    // The same kind of stored id, but an outdoor one: without the permission the row is left out,
    // not merely disabled.
    EXPECT_EQ(outdoor->page()->wallRow(), nullptr);

    // The permission is fixed when the window is built, so a new window is needed. The indoor and
    // outdoor pointers are invalid from here on.
    window.reset();
    MeetupDetailScreen* allowed = openMeetup("bob_2", {.outdoorAllowed = true});
    ASSERT_NE(allowed, nullptr);
    ASSERT_NE(allowed->page()->wallRow(), nullptr);
    QTest::mouseClick(allowed->page()->wallRow(), Qt::LeftButton);
    settle();
    const OpenedPage* wall = onTop<OpenedPage>();
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->kind(), QStringLiteral("wall"));
    // The route receives the stored wall id unchanged.
    EXPECT_EQ(wall->id(), QStringLiteral("o-sandberg"));
}

TEST_F(MeetupDetailTest, theOwnerCardOpensTheProfileAndBadgesOwnMeetups)
{
    save(request());
    seedInvite("bob_1", "bob", today().addDays(1));
    MeetupDetailScreen* own = openMeetup(Invite::idFor(me, 0));
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->page()->ownerBadge(), nullptr);
    // The card marks the viewer's own meetup, so its badge is not tied to any friendship.
    EXPECT_EQ(qobject_cast<MeetupBadge*>(own->page()->ownerBadge())->label(), QStringLiteral("Mine"));

    MeetupDetailScreen* bobs = openMeetup("bob_1");
    ASSERT_NE(bobs, nullptr);
    EXPECT_EQ(bobs->page()->ownerBadge(), nullptr) << "not a friend";
    // Following each other makes Bob a friend: the badge comes while the page is open.
    for (const auto& [follower, followed] : {std::pair{me, QStringLiteral("bob")}, std::pair{QStringLiteral("bob"), me}})
        seed(QStringLiteral("follows/") + follower + QLatin1Char('_') + followed,
             {{"followerId", follower}, {"followedId", followed}, {"createdAt", now()}});
    // The loop stored one document for each direction, named follower_followed. The screen is not
    // opened again, so the badge has to come from data the page is still watching.
    settle();
    ASSERT_NE(bobs->page()->ownerBadge(), nullptr);
    EXPECT_EQ(qobject_cast<MeetupBadge*>(bobs->page()->ownerBadge())->label(), QStringLiteral("Friend"));
    QTest::mouseClick(bobs->page()->ownerCard(), Qt::LeftButton);
    settle();
    const OpenedPage* profile = onTop<OpenedPage>();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->kind(), QStringLiteral("user"));
    EXPECT_EQ(profile->id(), QStringLiteral("bob"));
}

TEST_F(MeetupDetailTest, theBackButtonLeavesThePage)
{
    seedInvite("bob_1", "bob", today().addDays(1));
    MeetupDetailScreen* screen = openMeetup("bob_1");
    ASSERT_NE(screen, nullptr);
    const size_t before = window->stackSize();
    screen->page()->backButton()->setFocus(Qt::TabFocusReason);
    // Focus and the space key, so the button is shown to work without a mouse.
    QTest::keyClick(screen->page()->backButton(), Qt::Key_Space);
    settle();
    EXPECT_EQ(window->stackSize(), before - 1);
}

TEST_F(MeetupDetailTest, picturesWithAndWithoutAPhotoInLightAndDark)
{
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        const QString suffix = mode == ThemeMode::light ? QStringLiteral("-light") : QStringLiteral("-dark");
        // The mode belongs to the window, so each round builds a new one. It goes before the
        // documents change, so no old page reacts to them.
        window.reset();
        // Clears the meetup saved in the previous round, so both rounds save into the same free
        // place; in the first round there is nothing to remove yet.
        unseed("invites/" + Invite::idFor(me, 0));
        settle();
        InviteSaveRequest withPhoto = request();
        withPhoto.photoFile = photoFile(QStringLiteral("photo") + suffix);
        withPhoto.draft.contacts = {{"instagram", "@jana"}, {"phone", "+421900000000"}, {"website", "https://jana.example"}};
        withPhoto.draft.infoInMessage = true;
        save(withPhoto);
        // The opposite of the meetup above: no photo, another category, a long text, a time, a
        // wall and a single contact. It is for friends only and names the viewer in its audience.
        seedInvite("bob_1", "bob", today().addDays(1),
                   {{"category", "rock"}, {"place", "Sandberg, the lower sector"},
                    {"text", "Slow morning session, bring a pad if you have one. Coffee first at the parking lot."},
                    {"visibility", "friends"}, {"audience", ValueList{Value(me)}}, {"time", "09:30"}, {"wallId", "w1"},
                    {"contacts", contactsOf({{"telegram", "bobclimbs"}})}});

        MeetupDetailScreen* photo = openMeetup(Invite::idFor(me, 0), {.mode = mode});
        ASSERT_NE(photo, nullptr);
        ASSERT_EQ(photo->state(), MeetupDetailScreen::State::meetup);
        ASSERT_NE(photo->page(), nullptr);
        ASSERT_TRUE(photo->page()->invite().hasPhoto());
        EXPECT_EQ(photo->page()->collapsingPage()->headerHeight(), meetupDetailHeaderMetrics::expandedWithPhoto);
        // The photo arrives over the loopback server, so a picture taken earlier could show the
        // loading state.
        waitForHeaderPhoto(photo->page());
        const QImage shot = takePicture(*window->window(), QStringLiteral("meetup-detail-photo") + suffix);
        // The photo (a plain orange picture) shows under the shade in the header's middle.
        const QRect middle(100, 120, 200, 30);
        // Looks at x 100 to 299 and y 120 to 149. The start colour of the gym gradient must not be
        // there, as it would be if the gradient had been drawn instead of the photo.
        EXPECT_FALSE(showsColour(shot, meetupStyle(InviteCategory::gym).gradientStart, middle, 8));

        MeetupDetailScreen* plain = openMeetup("bob_1");
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(plain->page(), nullptr) << int(plain->state());
        EXPECT_EQ(plain->page()->collapsingPage()->headerHeight(), meetupDetailHeaderMetrics::expandedWithoutPhoto);
        const auto* tile = plain->page()->findChild<MeetupDateTile*>(QStringLiteral("meetupHeaderDateTile"));
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->width(), meetupDetailHeaderMetrics::tileSize);
        takePicture(*window->window(), QStringLiteral("meetup-detail-plain") + suffix);
        MeetupDetailMenu* menu = plain->page()->openMenu();
        settle();
        // Only the menu is pictured, not the window behind it.
        takePicture(*menu, QStringLiteral("meetup-detail-menu") + suffix);
        menu->close();
        settle();
        // A lower window, so the page scrolls until the header is its bar.
        window->window()->resize(480, 460);
        settle();
        QScrollBar* scroll = plain->page()->collapsingPage()->scrollArea()->verticalScrollBar();
        // As far down as the page goes. The header reaches its collapsed height only if there is
        // enough to scroll, which is why the window was made lower.
        scroll->setValue(scroll->maximum());
        settle();
        EXPECT_EQ(plain->page()->collapsingPage()->headerHeight(), meetupDetailHeaderMetrics::collapsed);
        const QImage collapsed = takePicture(*window->window(), QStringLiteral("meetup-detail-scrolled") + suffix);
        // The point is half-way across the 480 wide window. Rock is the category seeded for this
        // meetup, so the bar has to carry that accent in both modes.
        EXPECT_TRUE(nearColour(collapsed.pixel(240, 50), meetupStyle(InviteCategory::rock).accent, 3)) << "the bar in the accent";
    }
}

}  // namespace
}  // namespace vrex::testing
