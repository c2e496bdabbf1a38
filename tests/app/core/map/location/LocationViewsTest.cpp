/*
 * Tests the location picker, the form field that opens it and the card that leads to the walls'
 * map, in a real window with a small router. The fixture replaces the place search by one that
 * waits for a Completer, so a test decides when hits arrive and can look at the screen while the
 * search runs. openWindow has to come first, since it creates the strings, the container and the
 * page the picker opens over. openPicker then returns a task that completes with a point, or with
 * nothing when the picker is closed. The last test saves pictures of the same widgets in both
 * themes.
 */
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/map/LocationFormField.h"
#include "core/map/PickLocationScreen.h"
#include "core/map/WallLocationCard.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "platform/async/Completer.h"
#include "platform/motion/MotionSettings.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/Modals.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/Pictures.h"
#include "tests/support/RouterWindow.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

namespace vrex::testing {
namespace {

// The window, router, scope and theme used below come from RouterWindowFixture; this class adds
// the fake search, the English strings and the two routes.
class LocationViewsTest : public ::testing::Test, public RouterWindowFixture {
protected:
    void SetUp() override
    {
        // Tiles from a loopback address nobody answers: the maps draw their background only.
        qputenv("VREX_TILE_URL", "http://127.0.0.1:1/{z}/{x}/{y}.png");
        // The query is recorded before the wait, so a test can check it while the search is still
        // open. The Completer is copied first: a test may put a new one into answer for its next
        // search, and a search already running goes on waiting for its own.
        PickLocationScreen::setSearchForTesting([this](QString query) -> QCoro::Task<std::vector<PlaceHit>> {
            queries.append(query);
            const Completer<std::vector<PlaceHit>> pending = answer;
            std::vector<PlaceHit> hits = co_await pending.future();
            co_return hits;
        });
    }

    void TearDown() override
    {
        // The window goes first, because its pages still use the container and the catalogue
        // lookup. The two callbacks are then cleared, since both capture this fixture, which is
        // about to be destroyed.
        resetWindow();
        if (container) container->dispose();
        setCatalogueLookup({});
        PickLocationScreen::setSearchForTesting({});
        // Widgets released with deleteLater would otherwise wait for an event loop turn and could
        // outlive the fixture.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qunsetenv("VREX_TILE_URL");
    }

    // Shows content at the top of the wall page, or an empty page when none is given.
    void openWindow(std::function<QWidget*()> content = {}, ThemeMode mode = ThemeMode::light)
    {
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        // The lookup reads english on each call, so the strings have to be loaded before the first
        // page is built.
        setCatalogueLookup([this](const QWidget*) { return english; });
        router::RouterConfig config;
        config.initialLocation = QStringLiteral("/walls/w0");
        auto builder = std::move(content);
        // The path /walls/map also fits the pattern /walls/:wallId, with "map" as the id, so the
        // fixed path stands before it. The start location /walls/w0 fits only the second route.
        config.routes = {
            router::Route{.path = QStringLiteral("/walls/map"),
                          .builder = [](const router::RouteState& state) -> QWidget* {
                              auto* page = new QWidget;
                              // The wall id read from the query goes into the object name, where
                              // the card test can find it again after decoding.
                              page->setObjectName(QStringLiteral("map:") + state.query(QStringLiteral("wall")).value_or(QString()));
                              return page;
                          }},
            router::Route{.path = QStringLiteral("/walls/:wallId"),
                          .builder = [builder](const router::RouteState&) -> QWidget* {
                              auto* page = new QWidget;
                              auto* column = new QVBoxLayout(page);
                              column->setContentsMargins(16, 16, 16, 16);
                              if (builder) column->addWidget(builder());
                              column->addStretch(1);
                              return page;
                          }},
        };
        container = providers::ProviderContainer::create({});
        showPages(container, std::move(config),
                   {.mode = mode, .size = QSize(420, 720), .language = {}, .guardTaps = false, .escapeGoesBack = false});
        drainEvents();
    }

    PickLocationScreen* picker() const
    {
        // Before openWindow there is no scope to search. Hidden pickers are passed over, as one
        // that has been closed may still be a child of the scope.
        if (!scope) return nullptr;
        for (PickLocationScreen* screen : scope->findChildren<PickLocationScreen*>()) {
            if (screen->isVisible()) return screen;
        }
        return nullptr;
    }

    // Opens the picker over the page; the task completes with its answer.
    QCoro::Task<std::optional<LatLng>> openPicker(std::optional<LatLng> initial)
    {
        // Not a coroutine, so its body runs at once, and the picker is normally on screen when it
        // returns. The result of the wait is not checked, so callers test picker() for null
        // themselves.
        auto opened = PickLocationScreen::open(view, initial);
        runUntil([this] { return picker() != nullptr; });
        drainEvents();
        return opened;
    }

    bool dark() const { return theme && theme->mode() == ThemeMode::dark; }

    motion::ScopedDurationScale instant{0};
    QStringList queries;
    // What the next search will wait for. It can be completed only once, so a second search in the
    // same test needs a new one.
    Completer<std::vector<PlaceHit>> answer;
    std::shared_ptr<const l10n::AppLocalizations> english;
    std::shared_ptr<providers::ProviderContainer> container;
};

// Confirming depends on the zoom: the starting view at 6.2 is too far out, exactly 12 is enough,
// and 11.5 locks the button again. The hint changes with the button in both directions, so this is
// not a limit that has to be passed only once.
TEST_F(LocationViewsTest, WithoutAPointThePickerAsksToZoomInUntilTwelve)
{
    openWindow();
    auto answered = openPicker(std::nullopt);
    PickLocationScreen* screen = picker();
    ASSERT_TRUE(screen);
    EXPECT_NEAR(screen->map()->center().latitude, 48.9, 1e-9);
    EXPECT_NEAR(screen->map()->center().longitude, 19.5, 1e-9);
    EXPECT_NEAR(screen->map()->zoom(), 6.2, 1e-9);
    EXPECT_EQ(screen->hintText(), english->mapPickZoomHint());
    EXPECT_FALSE(screen->confirmButton()->isEnabled());

    screen->map()->moveTo({48.7, 21.2}, 12);
    drainEvents();
    EXPECT_EQ(screen->hintText(), english->mapPickHint());
    EXPECT_TRUE(screen->confirmButton()->isEnabled());
    // hintText() is what the screen means to say; the label is read too, to see that the text
    // shown has followed it.
    EXPECT_EQ(screen->findChild<StyledText*>(QStringLiteral("pickLocationHint"))->text(), english->mapPickHint());

    screen->map()->moveTo({48.7, 21.2}, 11.5);
    drainEvents();
    EXPECT_FALSE(screen->confirmButton()->isEnabled());
    EXPECT_EQ(screen->findChild<StyledText*>(QStringLiteral("pickLocationHint"))->text(), english->mapPickZoomHint());

    // Closing answers nothing.
    QTest::mouseClick(screen->findChild<QWidget*>(QStringLiteral("pickLocationClose")), Qt::LeftButton);
    EXPECT_EQ(awaitTask(std::move(answered)), std::nullopt);
}

// Starting from a given point opens the map at zoom 15, above the limit of 12, so the button works
// without moving the map and the answer is the starting point.
TEST_F(LocationViewsTest, WithAPointConfirmingAtOnceAnswersIt)
{
    openWindow();
    auto answered = openPicker(LatLng{49.1, 20.05});
    PickLocationScreen* screen = picker();
    ASSERT_TRUE(screen);
    EXPECT_NEAR(screen->map()->zoom(), 15, 1e-9);
    ASSERT_TRUE(screen->confirmButton()->isEnabled());
    QTest::mouseClick(screen->confirmButton(), Qt::LeftButton);
    const std::optional<LatLng> point = awaitTask(std::move(answered));
    ASSERT_TRUE(point);
    EXPECT_NEAR(point->latitude, 49.1, 1e-9);
    EXPECT_NEAR(point->longitude, 20.05, 1e-9);
}

TEST_F(LocationViewsTest, SearchHitsMoveTheMapAndNothingFoundStaysUntilTheNextSearch)
{
    openWindow();
    auto answered = openPicker(std::nullopt);
    PickLocationScreen* screen = picker();
    ASSERT_TRUE(screen);
    QLineEdit* input = screen->searchInput();
    // Trimmed, this is a single letter, which is too short to search for, so no query is recorded.
    input->setText(QStringLiteral(" K "));
    QTest::keyClick(input, Qt::Key_Return);
    drainEvents();
    EXPECT_TRUE(queries.isEmpty());

    input->setText(QStringLiteral("  Košice "));
    QTest::keyClick(input, Qt::Key_Return);
    drainEvents();
    // The query is passed on without the spaces around it. The search stays open here, as answer
    // is not completed yet, which is what makes the spinner and the hidden button observable.
    EXPECT_EQ(queries, QStringList{QStringLiteral("Košice")});
    EXPECT_TRUE(screen->findChild<QWidget*>(QStringLiteral("pickLocationSpinner"))->isVisible());
    EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("pickLocationSearchButton"))->isVisible());
    QTest::keyClick(input, Qt::Key_Return);  // while it runs: nothing
    EXPECT_EQ(queries.size(), 1);

    answer.complete(std::vector<PlaceHit>{{QStringLiteral("Košice, Slovensko"), {48.72, 21.26}},
                                          {QStringLiteral("Košice, Tábor, Česko"), {49.47, 14.8}}});
    ASSERT_TRUE(runUntil([&] { return screen->hitRows().size() == 2; }));
    EXPECT_TRUE(screen->resultsShown());
    EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("pickLocationSpinner"))->isVisible());
    // Choosing a hit closes the list and moves the map to it at zoom 14. That is above the limit
    // of 12, so the place can be confirmed straight away.
    QTest::mouseClick(screen->hitRows().first(), Qt::LeftButton);
    drainEvents();
    EXPECT_NEAR(screen->map()->zoom(), 14, 1e-9);
    EXPECT_NEAR(screen->state().center().latitude, 48.72, 1e-9);
    EXPECT_FALSE(screen->resultsShown());
    EXPECT_TRUE(screen->confirmButton()->isEnabled());

    // Nothing found: the message stays after a tap on the map, which moves there at zoom 15.
    answer = Completer<std::vector<PlaceHit>>();
    input->setText(QStringLiteral("Nowhere at all"));
    screen->runSearch();
    answer.complete(std::vector<PlaceHit>{});
    ASSERT_TRUE(runUntil([&] { return screen->resultsMessage() == english->mapSearchNothing(); }));
    // Zooms in past 15 first, so that the 15 checked below shows that goTo sets the zoom and does
    // not merely raise it.
    screen->map()->moveTo(screen->map()->center(), 17);
    drainEvents();
    screen->goTo({48.5, 19.0});
    drainEvents();
    EXPECT_NEAR(screen->map()->zoom(), 15, 1e-9);
    EXPECT_EQ(screen->resultsMessage(), english->mapSearchNothing());

    QTest::mouseClick(screen->confirmButton(), Qt::LeftButton);
    const std::optional<LatLng> point = awaitTask(std::move(answered));
    ASSERT_TRUE(point);
    EXPECT_NEAR(point->latitude, 48.5, 1e-6);
}

TEST_F(LocationViewsTest, ARequiredFieldShowsItsErrorUntilAPickAndTheNextValidation)
{
    std::optional<LatLng> nextPick;
    // Starts with a point, so that finding it empty later proves the picker was called and was
    // given no starting point.
    std::optional<LatLng> askedWith{LatLng{1, 1}};
    QList<LatLng> changes;
    QPointer<LocationFormField> field;
    openWindow([&]() -> QWidget* {
        LocationFormField::Options options;
        options.required = true;
        options.onChanged = [&changes](LatLng point) { changes.append(point); };
        // Takes the place of the real picker: it notes the point it was given and answers with
        // whatever nextPick holds at that moment.
        options.openPicker = [&](QWidget*, std::optional<LatLng> initial) -> QCoro::Task<std::optional<LatLng>> {
            askedWith = initial;
            co_return nextPick;
        };
        field = new LocationFormField(std::move(options));
        return field;
    });
    ASSERT_TRUE(field);
    // The error shows up only through validate(). It then colours the button's border as well as
    // showing the text.
    EXPECT_FALSE(field->validate());
    drainEvents();
    EXPECT_TRUE(field->errorText()->isVisible());
    EXPECT_EQ(field->errorText()->text(), english->mapLocationRequired());
    EXPECT_EQ(field->buttonBorder(), QColor::fromRgba(0xFFEF4444));
    EXPECT_EQ(field->button()->label(), english->mapSetLocation());

    // Closed without a point: nothing changes.
    QTest::mouseClick(field->button(), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(askedWith, std::nullopt);
    EXPECT_FALSE(field->value());
    EXPECT_TRUE(changes.isEmpty());

    nextPick = LatLng{48.15, 17.11};
    QTest::mouseClick(field->button(), Qt::LeftButton);
    drainEvents();
    ASSERT_TRUE(field->value());
    // One change in total: the picker closed without a point has not called onChanged, and the
    // pick has called it once.
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.first(), (LatLng{48.15, 17.11}));
    ASSERT_TRUE(field->preview());
    EXPECT_TRUE(field->preview()->isVisible());
    EXPECT_EQ(field->button()->label(), english->mapChangeLocation());
    // The error shown stays until the form validates again.
    EXPECT_TRUE(field->errorText()->isVisible());
    // Validation reads the new value, so it passes now and takes both the text and the red border
    // away.
    EXPECT_TRUE(field->validate());
    EXPECT_FALSE(field->errorText()->isVisible());
    EXPECT_NE(field->buttonBorder(), QColor::fromRgba(0xFFEF4444));

    // Picking again starts from the value; the picker closed without a point keeps it.
    nextPick.reset();
    QTest::mouseClick(field->button(), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(askedWith, (LatLng{48.15, 17.11}));
    EXPECT_EQ(field->value(), (LatLng{48.15, 17.11}));
    EXPECT_EQ(changes.size(), 1);
}

// With default options required is off, so an empty value passes and no error text appears.
TEST_F(LocationViewsTest, AnOptionalFieldWithoutAPointIsValid)
{
    QPointer<LocationFormField> field;
    openWindow([&]() -> QWidget* {
        field = new LocationFormField({});
        return field;
    });
    EXPECT_TRUE(field->validate());
    EXPECT_FALSE(field->errorText()->isVisible());
}

TEST_F(LocationViewsTest, TheCardOpensTheWallsMapFocusedOnItsWall)
{
    QPointer<WallLocationCard> card;
    openWindow([&]() -> QWidget* {
        // The id holds characters that mean something in a query. Put in unencoded, "wall=w&x=1"
        // would be read as wall "w" and a second parameter x.
        card = new WallLocationCard(QStringLiteral("w&x=1"), LatLng{48.3, 18.1});
        return card;
    });
    ASSERT_TRUE(card);
    EXPECT_EQ(card->height(), 190);
    EXPECT_EQ(WallLocationCard::mapLocationFor(QStringLiteral("abc")), QStringLiteral("/walls/map?wall=abc"));
    // One click goes to the map inside the card and one to the card itself, because the map covers
    // part of it and receives its own mouse events.
    QTest::mouseClick(card->map(), Qt::LeftButton, {}, QPoint(80, 120));
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(80, 120));
    ASSERT_TRUE(runUntil([&] { return router->location().startsWith(QStringLiteral("/walls/map")); }));
    // Finding this object name shows that the id came through encoding and decoding whole, which
    // the start of the location alone would not.
    ASSERT_TRUE(runUntil([&] { return scope->findChild<QWidget*>(QStringLiteral("map:w&x=1")) != nullptr; }));
}

// The same fixture with the theme as its parameter.
class LocationPictures : public LocationViewsTest, public ::testing::WithParamInterface<ThemeMode> {};

TEST_P(LocationPictures, PickerAndField)
{
    QPointer<LocationFormField> empty;
    QPointer<LocationFormField> chosen;
    openWindow(
        [&]() -> QWidget* {
            auto* column = new QWidget;
            auto* layout = new QVBoxLayout(column);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(24);
            LocationFormField::Options required;
            required.required = true;
            empty = new LocationFormField(std::move(required));
            layout->addWidget(empty);
            LocationFormField::Options withValue;
            withValue.initialValue = LatLng{48.15, 17.11};
            chosen = new LocationFormField(std::move(withValue));
            layout->addWidget(chosen);
            return column;
        },
        GetParam());
    // The required field is empty, so validating it brings up the red error text the first picture
    // looks for.
    empty->validate();
    drainEvents();
    // Taken from the theme in force rather than from the parameter. It ends each picture's name,
    // so the light and the dark run do not overwrite each other.
    const QString mode = dark() ? QStringLiteral("dark") : QStringLiteral("light");
    const QImage fieldPicture = takePicture(*scope, QStringLiteral("location_field_") + mode);
    EXPECT_TRUE(showsColour(fieldPicture, QColor::fromRgba(0xFFEF4444), placeOf(empty->errorText(), scope), 60));
    EXPECT_TRUE(chosen->preview()->isVisible());
    EXPECT_EQ(chosen->preview()->height(), 150);

    auto answered = openPicker(std::nullopt);
    PickLocationScreen* screen = picker();
    ASSERT_TRUE(screen);
    const QImage pickerPicture = takePicture(*scope, QStringLiteral("pick_location_") + mode);
    // The pin in the accent colour over the map's centre.
    const QRect centre = placeOf(screen->map(), scope);
    // A square 44 wide, reaching 22 to either side of the map's centre and ending just above it,
    // since the pin points at the centre with its lower end. For a centre at (210, 360) it covers
    // x from 188 to 231 and y from 316 to 359.
    EXPECT_TRUE(showsColour(pickerPicture, colorsOf(screen).accent,
                            QRect(centre.center() - QPoint(22, 44), QSize(44, 44)), 20));

    screen->searchInput()->setText(QStringLiteral("Nowhere"));
    screen->runSearch();
    answer.complete(std::vector<PlaceHit>{});
    // resultsShown() is true for the "nothing found" message as well as for hits, so it can be
    // waited for here.
    ASSERT_TRUE(runUntil([&] { return screen->resultsShown(); }));
    drainEvents();
    takePicture(*scope, QStringLiteral("pick_location_nothing_found_") + mode);
    QTest::mouseClick(screen->findChild<QWidget*>(QStringLiteral("pickLocationClose")), Qt::LeftButton);
    EXPECT_EQ(awaitTask(std::move(answered)), std::nullopt);
}

// Runs the picture test twice, once per theme.
INSTANTIATE_TEST_SUITE_P(Modes, LocationPictures, ::testing::Values(ThemeMode::light, ThemeMode::dark));

}  // namespace
}  // namespace vrex::testing
