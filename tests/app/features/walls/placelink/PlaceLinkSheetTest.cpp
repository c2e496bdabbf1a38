/*
 * Drives the sheet that links a wall to a Google Maps place, with clicks and keys in a routed
 * window, and checks both what it shows and what it stores. Searches and resolutions come from a
 * scripted places service, while saves run through the real wall repository into an embedded
 * database that the tests read back directly. A test scripts the service and seeds the wall as
 * needed, then calls open(), which builds the window on first use. Clicks let the event queue
 * settle before returning; saves that close the sheet are waited for with runUntil. Time is a
 * manual clock, so the save timeout is reached by advancing it.
 */
#include "features/walls/presentation/placelink/GooglePlaceLinkSheet.h"
#include "features/walls/presentation/placelink/PlaceLinkErrors.h"

#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/walls/WallProviders.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "features/walls/data/WallRepositoryImpl.h"
#include "platform/auth/Auth.h"
#include "platform/auth/embedded/EmbeddedAuthEngine.h"
#include "platform/async/Timeout.h"
#include "platform/backend/rules/AccessRules.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "platform/motion/MotionSettings.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/EscapeBack.h"
#include "platform/router/Modals.h"
#include "platform/router/NavigatorView.h"
#include "platform/router/PageHost.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "platform/storage/Storage.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Pictures.h"
#include "tests/support/RouterWindow.h"
#include "tests/support/ShownNote.h"
#include "tests/support/TemporaryFolders.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// The places service with scripted searches and resolutions; unscripted resolutions take the real
// service's way (a link or id is read without asking anybody; no proxy is configured here).
class ScriptedPlacesService : public GooglePlacesService {
public:
    ScriptedPlacesService() : GooglePlacesService(IdTokenGetter()) {}

    // The call is counted and its text noted before a scripted error is thrown, so a failing
    // search leaves its trace too. The two coordinates are dropped: a test cannot tell from
    // lastSearch what position was sent. For the wall used here the text becomes "Boulder
    // Bar|Bratislava|en".
    QCoro::Task<std::vector<GooglePlaceCandidate>> searchPlaces(QString name, std::optional<QString> location,
                                                                std::optional<double>, std::optional<double>,
                                                                QString languageCode) override
    {
        ++searches;
        lastSearch = name + QLatin1Char('|') + location.value_or(QString()) + QLatin1Char('|') + languageCode;
        if (searchError) std::rethrow_exception(searchError);
        // Hands out a copy, so the same script answers later searches until a test changes it.
        co_return std::vector<GooglePlaceCandidate>(found);
    }
    // A scripted error wins over a scripted answer, and only with neither does the base class read
    // the input. The counter goes up in all three cases, so resolves == 0 means that the sheet
    // never asked.
    QCoro::Task<std::optional<GooglePlaceCandidate>> resolveInput(QString input, QString languageCode) override
    {
        ++resolves;
        if (resolveError) std::rethrow_exception(resolveError);
        if (resolveAnswer) co_return std::optional<GooglePlaceCandidate>(*resolveAnswer);
        std::optional<GooglePlaceCandidate> own = co_await GooglePlacesService::resolveInput(input, languageCode);
        co_return own;
    }

    int searches = 0;
    int resolves = 0;
    QString lastSearch;
    std::vector<GooglePlaceCandidate> found;
    std::exception_ptr searchError;
    std::exception_ptr resolveError;
    // Two layers with different meanings: outer empty means no script, so the base class decides;
    // outer set with an empty inner value means the scripted answer is "no such place".
    std::optional<std::optional<GooglePlaceCandidate>> resolveAnswer;
};

// The id has to match the walls/wall1 document that seedWall and storedPlaceId use, and the name
// and location reappear in the expected search text. The place id is what the sheet believes is
// linked; it comes from this entity and not from the database, so the two may differ in a test.
WallEntity indoorWall(std::optional<QString> placeId)
{
    WallEntity wall;
    wall.id = QStringLiteral("wall1");
    wall.name = QStringLiteral("Boulder Bar");
    wall.location = QStringLiteral("Bratislava");
    wall.lat = 48.15;
    wall.lng = 17.11;
    wall.placeId = std::move(placeId);
    return wall;
}

class PlaceLinkSheetTest : public ::testing::Test, public RouterWindowFixture {
protected:
    void SetUp() override
    {
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        setCatalogueLookup([this](const QWidget*) { return english; });
        // The rule table lets everything through, so a save here cannot fail on access rights; the
        // refusal message is checked with a hand-made exception instead.
        backend = firestore::embedded::EmbeddedBackend::open(dir.filePath(QStringLiteral("documents.sqlite")),
                                                             backend::rules::RuleTable::allowAll());
        // The database takes its user from this fixed getter, so no test has to sign in through
        // authClient.
        engine = firestore::embedded::EmbeddedEngine::create(backend, [] { return std::optional<QString>(QStringLiteral("me")); });
        firestore::Firestore::install(firestore::Firestore(engine));
        service = std::make_shared<ScriptedPlacesService>();
        // The sheet stores through the real wall repository; its sign-in and file store are unused.
        auth::EmbeddedAuthOptions authOptions;
        authOptions.folder = dir.filePath(QStringLiteral("auth"));
        authOptions.tokenKey = QByteArray(32, 'k');
        authOptions.projectId = QStringLiteral("vrex-test");
        authClient = std::make_unique<auth::Auth>(std::shared_ptr<auth::AuthEngine>(auth::EmbeddedAuthEngine::open(authOptions)));
        storage::EmbeddedStorageOptions fileOptions;
        fileOptions.folder = dir.filePath(QStringLiteral("files"));
        fileOptions.bucket = QStringLiteral("vrex-test");
        fileStore = std::make_unique<storage::Storage>(storage::EmbeddedStorageEngine::open(fileOptions));
        std::vector<providers::Override> overrides;
        // The cast to the base pointer gives the override the provider's own type, while service
        // keeps the scripted type for the tests to steer.
        overrides.push_back(googlePlacesServiceProvider.overrideWithValue(std::shared_ptr<GooglePlacesService>(service)));
        overrides.push_back(wallRepositoryProvider.overrideWithValue(std::shared_ptr<WallRepository>(
            std::make_shared<WallRepositoryImpl>(firestore::Firestore(engine), *authClient, *fileStore))));
        container = providers::ProviderContainer::create(std::move(overrides));
    }

    // The window goes first, since its widgets work on the container disposed below. scope and
    // root are plain pointers into that window and are cleared with it. The catalogue lookup
    // captures this fixture, so it must be removed before the fixture dies. The last line deletes
    // widgets that were still waiting on deleteLater.
    void TearDown() override
    {
        window.reset();
        scope = nullptr;
        root = nullptr;
        container->dispose();
        firestore::Firestore::uninstall();
        setCatalogueLookup({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Handling one event may post another, hence several rounds. Deferred deletes are sent by name
    // because Qt does not run them in a plain processEvents call; without that, closed sheets
    // could linger and still be found.
    static void settle()
    {
        for (int i = 0; i < 10; ++i) {
            drainEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    void showWindow(bool dark = false)
    {
        router::RouterConfig config;
        config.initialLocation = QStringLiteral("/home");
        std::vector<router::Route> routes{router::Route{.path = QStringLiteral("/home"),
                                                        .builder = [](const router::RouteState&) -> QWidget* {
                                                            auto* page = new QWidget;
                                                            page->setObjectName(QStringLiteral("home"));
                                                            return page;
                                                        }}};
        // With guardTaps off, a test can click one button repeatedly while the manual clock stands
        // still, as the nine failure cases do with the search button.
        showPages(container, std::move(config), routes,
                   {.mode = themeMode(dark), .size = QSize(760, 820), .guardTaps = false});
        settle();
    }

    // Opens the sheet for the wall and answers it.
    GooglePlaceLinkSheet* open(std::optional<QString> placeId, bool dark = false)
    {
        // An existing window is reused, and dark is then ignored. To change the theme within a
        // test, the window must be dropped and scope set to null first.
        if (!scope) showWindow(dark);
        QWidget* home = root->findChild<QWidget*>(QStringLiteral("home"));
        // The task is kept in the fixture and not awaited, so that open() can return the sheet
        // while it is still on show.
        sheetTask = std::make_unique<QCoro::Task<>>(showGooglePlaceLinkSheet(home, indoorWall(std::move(placeId))));
        settle();
        return sheet();
    }
    // The sheet on top of the root navigator, if that is where it is.
    GooglePlaceLinkSheet* sheet() const
    {
        // The top modal may be the sheet itself or a frame around it, so both are tried. Only the
        // top modal is searched: a sheet covered by another modal is not found.
        QWidget* top = topModal();
        if (!top) return nullptr;
        if (auto* own = dynamic_cast<GooglePlaceLinkSheet*>(top)) return own;
        return top->findChild<GooglePlaceLinkSheet*>();
    }
    QWidget* topModal() const { return window->topModal(); }
    template <typename T>
    T* child(const char* name) const
    {
        // Null when no sheet is on top or nothing in it has that name. click() reports such a
        // null, but a test that follows the pointer itself must know that the widget is there.
        return sheet() ? sheet()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    void click(QWidget* widget)
    {
        // A failed ASSERT leaves only this helper, not the calling test, which goes on to its next
        // line without the click.
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }
    // Reads the backend directly, past the sheet and the repository. A missing document, a missing
    // field and a field that is not text all give nullopt, so nullopt means "no place id stored"
    // whether or not the wall was seeded.
    std::optional<QString> storedPlaceId()
    {
        const auto document = backend->document(QStringLiteral("walls/wall1"));
        if (!document) return std::nullopt;
        const firestore::Value* value = document->data->find(QStringLiteral("placeId"));
        const QString* text = value ? value->getIf<QString>() : nullptr;
        if (!text) return std::nullopt;
        return *text;
    }
    // Only a name is stored, so a placeId found later must have been written by the sheet, and a
    // name that is still there proves that the write merged.
    void seedWall()
    {
        firestore::ValueMap data;
        data.insert(QStringLiteral("name"), firestore::Value(QStringLiteral("Boulder Bar")));
        backend->commit({firestore::Write::set(QStringLiteral("walls/wall1"), data)},
                        firestore::embedded::Auth::server());
    }

    // Members are destroyed in reverse order, so the folder goes last, after the stores that keep
    // their files in it, and the container goes before the sign-in and file clients given to its
    // repository. The manual clock must likewise stand before the ScopedClock that refers to it.
    vrex::testing::TemporaryDir dir;
    clock::ManualClock clock;
    clock::ScopedClock scopedClock{clock};
    motion::ScopedDurationScale instant{0};
    std::shared_ptr<const l10n::AppLocalizations> english;
    std::shared_ptr<firestore::embedded::EmbeddedBackend> backend;
    std::shared_ptr<firestore::embedded::EmbeddedEngine> engine;
    std::shared_ptr<ScriptedPlacesService> service;
    std::unique_ptr<auth::Auth> authClient;
    std::unique_ptr<storage::Storage> fileStore;
    std::shared_ptr<providers::ProviderContainer> container;
    std::unique_ptr<QCoro::Task<>> sheetTask;
};

// The stored word "none" means photos are switched off: the field is empty and there is nothing to
// remove. A wall with no id, or one of only spaces, also shows an empty field but still offers
// removal, because its photos have not been switched off.
TEST_F(PlaceLinkSheetTest, opensWithTheLinkedPlaceAndOffersRemovalUnlessPhotosAreOff)
{
    struct Case {
        std::optional<QString> placeId;
        QString field;
        bool removable;
    };
    const std::vector<Case> cases{
        {QStringLiteral("none"), QString(), false},
        {QStringLiteral("ChIJlinkedplace01"), QStringLiteral("ChIJlinkedplace01"), true},
        {std::nullopt, QString(), true},
        {QStringLiteral("   "), QString(), true},
    };
    for (const Case& c : cases) {
        GooglePlaceLinkSheet* opened = open(c.placeId);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->fieldText(), c.field);
        EXPECT_EQ(child<VrexSoftButton>("placeLinkRemove") != nullptr, c.removable) << c.placeId.value_or("-").toStdString();
        // The sheet is popped but the window stays, so the next case opens its own sheet on the
        // same home page.
        window->router().rootNavigator().pop();
        settle();
        EXPECT_EQ(sheet(), nullptr);
    }
}

// Clearing the field and saving stores "none" and does not delete the field, which keeps "switched
// off" apart from "never linked". No dialog comes between, unlike the remove button, and the
// resolver is not called for empty text.
TEST_F(PlaceLinkSheetTest, savingAnEmptyFieldSwitchesPhotosOffAtOnce)
{
    seedWall();
    GooglePlaceLinkSheet* opened = open(QStringLiteral("ChIJlinkedplace01"));
    opened->setFieldText(QString());
    click(child<QWidget>("placeLinkSave"));
    ASSERT_TRUE(runUntil([this] { return sheet() == nullptr; }));
    EXPECT_EQ(storedPlaceId(), QStringLiteral("none"));
    const QString* name = backend->document(QStringLiteral("walls/wall1"))->data->value(QStringLiteral("name")).getIf<QString>();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(*name, "Boulder Bar");  // merged, not replaced
    EXPECT_EQ(service->resolves, 0);
    EXPECT_EQ(noteText(), "Google Maps link removed.");
}

// The spaces around the link are gone once it is pasted, and the id is taken from its
// query_place_id parameter by the base class, as no answer is scripted. No wall is seeded either,
// so this save also has to create the document.
TEST_F(PlaceLinkSheetTest, aPastedLinkIsSavedAsItsPlaceIdWithoutAskingTheProxy)
{
    open(std::nullopt);
    QApplication::clipboard()->setText(
        QStringLiteral("  https://www.google.com/maps/search/?api=1&query=Boulder&query_place_id=ChIJpastedplace01  "));
    click(child<QWidget>("placeLinkPaste"));
    EXPECT_EQ(sheet()->fieldText(),
              "https://www.google.com/maps/search/?api=1&query=Boulder&query_place_id=ChIJpastedplace01");
    click(child<QWidget>("placeLinkSave"));
    ASSERT_TRUE(runUntil([this] { return sheet() == nullptr; }));
    EXPECT_EQ(storedPlaceId(), QStringLiteral("ChIJpastedplace01"));
    EXPECT_EQ(noteText(), "Google Maps place linked.");
}

TEST_F(PlaceLinkSheetTest, textThatResolvesToNothingShowsHowToPasteAndWritesNothing)
{
    // Sets the outer optional with an empty inner one: the service answers "no such place" and the
    // base class is not asked.
    service->resolveAnswer = std::optional<GooglePlaceCandidate>();
    GooglePlaceLinkSheet* opened = open(std::nullopt);
    opened->setFieldText(QStringLiteral("somewhere nice"));
    click(child<QWidget>("placeLinkSave"));
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->errorText(), english->googlePlaceInvalidInput());
    EXPECT_TRUE(child<QWidget>("placeLinkError")->isVisible());
    EXPECT_FALSE(sheet()->isSaving());
    EXPECT_EQ(storedPlaceId(), std::nullopt);
    // Any edit clears the error.
    sheet()->setFieldText(QStringLiteral("somewhere else"));
    EXPECT_EQ(sheet()->errorText(), std::nullopt);
}

// The search text comes from the wall's name and location, not from the field, which is empty
// here. The first search finds nothing, so an error shows and the list stays hidden; the second
// has to clear that error and show both rows.
TEST_F(PlaceLinkSheetTest, searchShowsCandidatesAndATapSelectsOne)
{
    GooglePlaceLinkSheet* opened = open(std::nullopt);
    click(child<QWidget>("placeLinkSearch"));
    EXPECT_EQ(service->lastSearch, "Boulder Bar|Bratislava|en");
    EXPECT_EQ(opened->errorText(), "No matching place found on Google Maps.");
    EXPECT_TRUE(opened->candidates().empty());
    EXPECT_FALSE(child<QWidget>("placeLinkCandidates")->isVisible());

    service->found = {{QStringLiteral("ChIJcandidate0001"), QStringLiteral("Boulder Bar"), QStringLiteral("Landererova 12")},
                      {QStringLiteral("ChIJcandidate0002"), QStringLiteral("Boulder Bar Vajnory"), std::nullopt}};
    click(child<QWidget>("placeLinkSearch"));
    EXPECT_EQ(opened->errorText(), std::nullopt);
    ASSERT_TRUE(child<QWidget>("placeLinkCandidates")->isVisible());
    auto* second = child<PlaceCandidateRow>("placeCandidate_ChIJcandidate0002");
    ASSERT_NE(second, nullptr);
    // Picking a row puts its id in the field, and the selection moves with it: choosing the second
    // leaves the first unselected, and the key press below turns that round.
    click(second);
    EXPECT_EQ(opened->fieldText(), "ChIJcandidate0002");
    EXPECT_TRUE(second->isSelected());
    EXPECT_FALSE(child<PlaceCandidateRow>("placeCandidate_ChIJcandidate0001")->isSelected());
    // The keyboard picks too.
    auto* first = child<PlaceCandidateRow>("placeCandidate_ChIJcandidate0001");
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Space);
    settle();
    EXPECT_EQ(opened->fieldText(), "ChIJcandidate0001");
    EXPECT_TRUE(first->isSelected());
}

// Status and code together pick the message, and a known code outweighs the number: a plain 500
// gives the general search failure with (500), while 500 with places-not-configured says that
// photos are not switched on. For 502 the brackets hold the code when there is one, otherwise the
// number. A timeout and an unknown exception share one text.
TEST_F(PlaceLinkSheetTest, proxyFailuresAreNamed)
{
    struct Case {
        std::exception_ptr error;
        QString text;
    };
    const std::vector<Case> cases{
        {std::make_exception_ptr(GooglePlacesException(502, "x", QStringLiteral("REQUEST_DENIED"))),
         "Google refused the server's request (REQUEST_DENIED)."},
        {std::make_exception_ptr(GooglePlacesException(502, "x")), "Google refused the server's request (502)."},
        {std::make_exception_ptr(GooglePlacesException(500, "x")), "Could not search Google Maps right now. (500)"},
        {std::make_exception_ptr(GooglePlacesException(500, "x", QStringLiteral("places-not-configured"))),
         "Google Maps photos are not switched on at the server yet."},
        {std::make_exception_ptr(GooglePlacesException(503, "x", QStringLiteral("not-available-offline"))),
         "Google Maps photos are not switched on at the server yet."},
        {std::make_exception_ptr(GooglePlacesException(429, "x")), "Too many requests at once. Try again in a moment."},
        {std::make_exception_ptr(GooglePlacesException(401, "x")), "You don't have access to this content."},
        {std::make_exception_ptr(TimeoutError(std::chrono::seconds(8))),
         "The Google Maps photo server is not answering. Try again in a moment."},
        {std::make_exception_ptr(std::runtime_error("socket")),
         "The Google Maps photo server is not answering. Try again in a moment."},
    };
    // One sheet serves all the cases, so each failure must replace the text of the one before and
    // leave the sheet ready to search again.
    GooglePlaceLinkSheet* opened = open(std::nullopt);
    for (const Case& c : cases) {
        service->searchError = c.error;
        click(child<QWidget>("placeLinkSearch"));
        EXPECT_EQ(opened->errorText(), c.text);
        EXPECT_FALSE(opened->isSearching());
    }
    // A refused database write is told as the app tells it everywhere.
    const QString refused = placeLinkErrorText(
        *english, opened,
        std::make_exception_ptr(firestore::FirestoreException(firestore::ErrorCode::PermissionDenied, QStringLiteral("no"))));
    EXPECT_EQ(refused, english->errorPermission());
}

TEST_F(PlaceLinkSheetTest, aWriteNotConfirmedInTwelveSecondsIsReportedAndTheSheetStays)
{
    seedWall();
    GooglePlaceLinkSheet* opened = open(std::nullopt);
    opened->setFieldText(QStringLiteral("ChIJheldwrite0001"));
    // The hold applies to the next write, so it must be in place before the click and after
    // seedWall, whose own commit is already done.
    auto hold = engine->holdNextWrite();
    click(child<QWidget>("placeLinkSave"));
    EXPECT_TRUE(opened->isSaving());
    EXPECT_EQ(child<PlaceSaveButton>("placeLinkSave")->shownText(), "Saving...");
    // Removal writes the same placeId field as the save under way, so it is locked until that save
    // ends.
    EXPECT_FALSE(child<VrexSoftButton>("placeLinkRemove")->isEnabled());
    // The limit is met exactly: at 11,999 ms the sheet is still saving, and one more millisecond
    // makes 12,000 and ends the wait.
    clock.advance(std::chrono::milliseconds(11999));
    settle();
    EXPECT_TRUE(opened->isSaving());
    clock.advance(std::chrono::milliseconds(1));
    settle();
    // It must be the same sheet with the typed id still in its field, so that the user can try
    // again without entering it anew.
    ASSERT_EQ(sheet(), opened);
    EXPECT_FALSE(opened->isSaving());
    EXPECT_EQ(opened->errorText(), english->googlePlaceServerDown());
    EXPECT_EQ(opened->fieldText(), "ChIJheldwrite0001");
    // The held write is let go while the engine and container still exist, before TearDown takes
    // them apart. What it stores in the end is not checked.
    hold.release();
    settle();
}

TEST_F(PlaceLinkSheetTest, removeAsksFirstThenWritesNone)
{
    seedWall();
    open(QStringLiteral("ChIJlinkedplace01"));
    click(child<QWidget>("placeLinkRemove"));
    auto* dialog = qobject_cast<VrexDialogFrame*>(topModal());
    ASSERT_NE(dialog, nullptr);
    click(dialog->findChild<ActionButton*>(QStringLiteral("cancel")));
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->fieldText(), "ChIJlinkedplace01");
    // The seeded document has no placeId, although the sheet was opened with one, so nullopt here
    // shows that cancelling wrote nothing.
    EXPECT_EQ(storedPlaceId(), std::nullopt);

    click(child<QWidget>("placeLinkRemove"));
    // Looked up anew, because the earlier pointer belongs to the dialog that was cancelled.
    dialog = qobject_cast<VrexDialogFrame*>(topModal());
    ASSERT_NE(dialog, nullptr);
    click(dialog->findChild<ActionButton*>(QStringLiteral("confirm")));
    ASSERT_TRUE(runUntil([this] { return sheet() == nullptr; }));
    EXPECT_EQ(storedPlaceId(), QStringLiteral("none"));
    EXPECT_EQ(noteText(), "Google Maps link removed.");
}

TEST_F(PlaceLinkSheetTest, picturesWithCandidates)
{
    for (const bool dark : {false, true}) {
        service->found = {{QStringLiteral("ChIJcandidate0001"), QStringLiteral("Boulder Bar"), QStringLiteral("Landererova 12, Bratislava")},
                          {QStringLiteral("ChIJcandidate0002"), QStringLiteral("Boulder Bar Vajnory"), std::nullopt},
                          {QStringLiteral("ChIJcandidate0003"), QStringLiteral("Boulder Bar Petržalka"), QStringLiteral("Einsteinova 20")}};
        // The linked id equals the first candidate's, so that row is selected as soon as the
        // results arrive, with no tap.
        GooglePlaceLinkSheet* opened = open(QStringLiteral("ChIJcandidate0001"), dark);
        ASSERT_NE(opened, nullptr);
        click(child<QWidget>("placeLinkSearch"));
        ASSERT_TRUE(child<PlaceCandidateRow>("placeCandidate_ChIJcandidate0001")->isSelected());
        const QImage picture =
            takePicture(*scope, dark ? QStringLiteral("place_link_sheet_dark") : QStringLiteral("place_link_sheet_light"));
        // Colours are looked for only inside the sheet, so a match elsewhere in the window does
        // not count.
        const QRect sheetArea = placeOf(opened, scope);
        // The accent shows in the header badge and the selected row; the save button is filled with it.
        EXPECT_TRUE(showsColour(picture, QColor(0x17, 0x69, 0xCC), sheetArea, 6));
        EXPECT_TRUE(showsColour(picture, QColor(0xEF, 0x44, 0x44), sheetArea, 10));
        EXPECT_LE(sheetArea.width(), placeLinkSheetMetrics::maxWidth);
        window->router().rootNavigator().pop();
        settle();
        // Without dropping the window and clearing scope, the second round's open() would reuse
        // the light window and the dark picture would be taken in the wrong theme.
        window.reset();
        scope = nullptr;
        root = nullptr;
        settle();
    }
}

}  // namespace
}  // namespace vrex::testing
