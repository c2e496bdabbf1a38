// The place picker sheet in a routed English window of a session signed in through the embedded
// backend (its database with the app's rules; the walls, areas and favourites stored as the server
// stores them, read through the walls feature's repository and the real providers) on the manual
// clock: what it lists and heads, search, picking by click and keyboard, closing without a wall,
// following the walls and favourites while open, the drag of its handle, 5,000 walls, and
// pictures in light and dark.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilter.h"
#include "core/social/shield/ShieldProviders.h"
#include "core/theme/AppColors.h"
#include "core/walls/OutdoorColors.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/controls/SearchField.h"
#include "core/widgets/layout/VirtualizedList.h"
#include "features/accounts/data/AccountsProviders.h"
#include "features/invites/presentation/place/WallPlacePicker.h"
#include "features/invites/presentation/place/WallPlaceRows.h"
#include "features/invites/presentation/place/WallPlaceSheet.h"
#include "features/walls/data/WallsProviders.h"
#include "platform/motion/MotionSettings.h"
#include "platform/router/EscapeBack.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/app/features/invites/InvitesDataFixture.h"
#include "tests/support/Pictures.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace vrex::testing {
namespace {

// Seeds walls, areas and favourites, then drives the picker from outside. open() starts it as a
// task and waits until the sheet lists what is stored; a test then acts on sheet() and its rows,
// settles, and reads the outcome from `picked`. The task is done once the sheet has closed, with a
// wall or without one. Rows and the sheet are looked up anew through the helpers, as a pointer to
// them is of no use after the sheet has closed.
class WallPlaceSheetTest : public InvitesDataTest {
protected:
    void SetUp() override
    {
        InvitesDataTest::SetUp();
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        // Captures this fixture, so TearDown has to take the lookup out again.
        setCatalogueLookup([this](const QWidget*) { return english; });
        // The backend grants this climber the outdoor areas.
        seed(QStringLiteral("outdoorAccess/") + me, ValueMap{{"grantedAt", now()}});
        seedWall(QStringLiteral("zeta"), QStringLiteral("Zeta Gym"), QStringLiteral("Košice"));
        seedWall(QStringLiteral("alpha"), QStringLiteral("Alpha Boulder"), QStringLiteral(" Bratislava "));
        seedWall(QStringLiteral("bravo"), QStringLiteral("Bravo Bloc"), std::nullopt);
        // Hidden, but created by `me`, so it is offered. "secret" keeps the creator "author" and
        // is not. Of the seven places stored here six are listed, which is the number open()
        // expects by default.
        seedWall(QStringLiteral("mine"), QStringLiteral("My Hidden Spray"), std::nullopt, {{"creatorId", me}, {"hidden", true}});
        seedWall(QStringLiteral("secret"), QStringLiteral("Secret Spray"), std::nullopt, {{"hidden", true}});
        seedArea(QStringLiteral("o-crag"), QStringLiteral("Čierna skala"), QStringLiteral("Súľov"), 0.3);
        seedArea(QStringLiteral("o-yellow"), QStringLiteral("Žltá stena"), QStringLiteral("Vrátna"), 0.8);
        pin(QStringLiteral("zeta"));
        pin(QStringLiteral("o-yellow"));
    }
    void TearDown() override
    {
        // In the reverse order of creation: the task was started on the window and `escape` was
        // built on the window's router, so both go before the window does.
        picked.reset();
        escape.reset();
        window.reset();
        settle();
        setCatalogueLookup({});
        InvitesDataTest::TearDown();
    }

    // `changes` win over the defaults of wallData. Calling this again with the same id writes the
    // same path, which is how a test edits a wall while the sheet is open.
    void seedWall(const QString& id, const QString& name, std::optional<QString> location, ValueMap changes = {})
    {
        seed(QStringLiteral("walls/") + id, wallData(name, location, changes));
    }
    // The tint is stored with the area and decides the colour of its row.
    void seedArea(const QString& id, const QString& name, std::optional<QString> location, double tint)
    {
        ValueMap changes{{"tint", tint}};
        seed(QStringLiteral("outdoorAreas/") + id, wallData(name, location, changes));
    }
    ValueMap wallData(const QString& name, const std::optional<QString>& location, const ValueMap& changes) const
    {
        ValueMap data{{"name", name},
                      {"creatorId", "author"},
                      {"creatorName", "Author"},
                      {"createdAt", now()},
                      {"routeCount", 3},
                      {"hidden", false},
                      {"placeId", "none"}};
        // Without a location the field is left out of the document entirely, rather than stored
        // empty.
        if (location) data.insert(QStringLiteral("location"), *location);
        // Inserted last, so that a given value such as "hidden" or "creatorId" replaces the
        // default.
        for (const auto& [key, value] : changes) data.insert(key, value);
        return data;
    }
    void pin(const QString& wallId)
    {
        // The prefix of the id decides the collection, as areas and walls keep their favourites
        // apart. The document's name joins the uid and the wall id, so pinning a wall twice writes
        // one document, and a test can address it later to change it.
        const QString collection = wallId.startsWith(QStringLiteral("o-")) ? QStringLiteral("outdoorFavorites")
                                                                           : QStringLiteral("favorites");
        seed(collection + QLatin1Char('/') + me + QLatin1Char('_') + wallId,
             ValueMap{{"userId", me}, {"wallId", wallId}, {"wallName", wallId}, {"createdAt", now()}});
    }

    void openWindow(ThemeMode mode = ThemeMode::light, QSize size = QSize(480, 800))
    {
        // Account and walls come from the real session overrides, so what the sheet lists has
        // passed through the repository; the shield alone is a fixed value here.
        std::vector<providers::Override> overrides = accountSessionOverrides();
        for (auto& o : wallsSessionOverrides()) overrides.push_back(std::move(o));
        overrides.push_back(contentShieldProvider.overrideWithValue(ContentShield({}, {})));
        window = std::make_unique<RoutedWindow>(std::move(overrides), mode);
        // The height checks below count on these 800 pixels.
        window->window()->resize(size);
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
        // Refers to the window's router, hence a new one for each window and its release before
        // the window's in TearDown.
        escape = std::make_unique<router::EscapeBack>(window->router());
        settle();
    }

    // Opens the picker and waits until it lists what is stored.
    void open(int expectedWalls = 6)
    {
        // Keeps a window that is already there, so a test can choose the mode first, or open the
        // picker several times in one window.
        if (!window) openWindow();
        // Replaces the task of an earlier opening, so its result has to be read before this is
        // called again.
        picked = std::make_unique<StartedTask<std::optional<WallEntity>>>(showWallPlacePicker(window->window()));
        settle();
        ASSERT_NE(sheet(), nullptr);
        // The number of walls alone is not enough: favourites are stored apart from the walls and
        // may arrive after them, with the rows still in the order of their names. A pinned first
        // row shows that they have arrived too, so a test that calls open() needs at least one
        // favourite among its walls.
        ASSERT_TRUE(runUntil([this, expectedWalls] {
            settle();
            const WallPlaceGroups& groups = sheet()->groups();
            return static_cast<int>(groups.indoor.size() + groups.outdoor.size()) == expectedWalls &&
                   !sheet()->rows().empty() && sheet()->rows().front()->isPinned();
        })) << listed().join(", ").toStdString();
    }

    // Null when no modal page is on top or when its content is something else; the tests use that
    // to see that the sheet has closed.
    WallPlaceSheet* sheet() const
    {
        const auto top = window->router().rootNavigator().top();
        if (!top || !top->isModal()) return nullptr;
        return qobject_cast<WallPlaceSheet*>(window->view().rootView()->hostOf(*top)->content());
    }

    void type(const QString& text)
    {
        // The keys add to the text already in the field, so a new search usually starts with
        // clearSearch().
        QTest::keyClicks(sheet()->searchField()->input(), text);
        settle();
    }
    void clearSearch()
    {
        sheet()->searchField()->clear();
        settle();
    }

    // The ids of the rows made now, in list order.
    QStringList listed() const
    {
        // The list makes rows just for the part near its view, so in a long list this is a section
        // and not the whole. The full result is in sheet()->groups().
        QStringList ids;
        if (!sheet()) return ids;
        for (const WallPlaceRow* row : sheet()->rows()) ids.push_back(row->wallId());
        return ids;
    }
    QStringList headingTitles() const
    {
        QStringList titles;
        for (const WallPlaceHeading* heading : sheet()->headings()) titles.push_back(heading->title());
        return titles;
    }
    // Null when the wall is filtered out, and also when its row is not made at the moment.
    WallPlaceRow* row(const QString& id) const
    {
        for (WallPlaceRow* candidate : sheet()->rows()) {
            if (candidate->wallId() == id) return candidate;
        }
        return nullptr;
    }
    // Empty both while the sheet is open and after it has closed without a wall; a test that has
    // to tell these apart checks `picked` itself.
    std::optional<QString> pickedId() const
    {
        if (!picked->isDone() || !picked->value()) return std::nullopt;
        return picked->value()->id;
    }

    // With a scale of 0 the animations take no time, so sizes and positions can be read right
    // after settle().
    motion::ScopedDurationScale instant{0};
    std::shared_ptr<const l10n::AppLocalizations> english;
    std::unique_ptr<RoutedWindow> window;
    std::unique_ptr<router::EscapeBack> escape;
    std::unique_ptr<StartedTask<std::optional<WallEntity>>> picked;
};

TEST_F(WallPlaceSheetTest, listsBothGroupsUnderTheirHeadingsFavouritesFirst)
{
    open();
    EXPECT_EQ(sheet()->titleText(), QStringLiteral("Where do you climb?"));
    EXPECT_EQ(sheet()->searchField()->input()->placeholderText(), QStringLiteral("Search a wall or an area"));
    EXPECT_EQ(sheet()->closeButton()->label(), QStringLiteral("Close"));
    EXPECT_EQ(sheet()->closeButton()->toolTip(), QStringLiteral("Close"));
    // The window knows its focus widget even while it is not the active window, where hasFocus()
    // would be false.
    EXPECT_EQ(sheet()->window()->focusWidget(), sheet()->searchField()->input());
    // The other climber's hidden wall is not offered; the own one is.
    EXPECT_EQ(listed(), (QStringList{"zeta", "alpha", "bravo", "mine", "o-yellow", "o-crag"}));
    EXPECT_EQ(headingTitles(), (QStringList{"Spraywall", "Outdoor areas"}));
    const std::vector<WallPlaceHeading*> headings = sheet()->headings();
    EXPECT_EQ(headings[0]->glyph(), Glyph::homeWork);
    EXPECT_EQ(headings[1]->glyph(), Glyph::landscape);
    // listed() leaves the headings out, so their places are checked by position: the first above
    // "zeta", the second between "mine" and "o-yellow".
    EXPECT_LT(headings[0]->y(), row(QStringLiteral("zeta"))->y());
    EXPECT_LT(row(QStringLiteral("mine"))->y(), headings[1]->y());
    EXPECT_LT(headings[1]->y(), row(QStringLiteral("o-yellow"))->y());

    // Rows: the trimmed location under the name, the pin of a favourite, the row colours.
    EXPECT_EQ(row(QStringLiteral("alpha"))->title(), QStringLiteral("Alpha Boulder"));
    EXPECT_EQ(row(QStringLiteral("alpha"))->subtitle(), QStringLiteral("Bratislava"));
    EXPECT_EQ(row(QStringLiteral("bravo"))->subtitle(), QString());
    EXPECT_TRUE(row(QStringLiteral("zeta"))->isPinned());
    EXPECT_FALSE(row(QStringLiteral("alpha"))->isPinned());
    // An indoor row has the one brand colour, an outdoor row the colour computed from the tint it
    // was seeded with.
    EXPECT_EQ(row(QStringLiteral("alpha"))->rowColour(), brand::blue);
    EXPECT_EQ(row(QStringLiteral("o-crag"))->rowColour(), outdoorTint(0.3));
    EXPECT_TRUE(row(QStringLiteral("o-crag"))->isOutdoor());

    // 80 % of the window's height, at its bottom.
    const QRect placed = placeOf(sheet(), window->window());
    // 800 * 0.8 is 640, so the sheet starts at 160. QRect::bottom() is the last row of pixels
    // inside, 160 + 640 - 1 = 799.
    EXPECT_EQ(placed.height(), static_cast<int>(800 * 0.8));
    EXPECT_EQ(placed.bottom(), 799);
}

TEST_F(WallPlaceSheetTest, searchNarrowsTheGroupsAndTheirHeadings)
{
    open();
    // Outdoor areas alone: only their heading.
    type(QStringLiteral("cierna"));
    // Typed without its accent, the word still finds "Čierna skala".
    EXPECT_EQ(listed(), QStringList{"o-crag"});
    EXPECT_EQ(headingTitles(), QStringList{"Outdoor areas"});
    // Indoor walls alone: no heading at all.
    clearSearch();
    type(QStringLiteral("kosice"));
    EXPECT_EQ(listed(), QStringList{"zeta"});
    EXPECT_TRUE(headingTitles().isEmpty());
    EXPECT_FALSE(sheet()->showsNothingFound());
    // Nothing: the one line instead of the list.
    type(QStringLiteral("xyz"));
    // The field was not cleared, so the query is now "kosicexyz", which is in no wall's text
    // either.
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_TRUE(sheet()->showsNothingFound());
    EXPECT_EQ(sheet()->nothingFoundText(), QStringLiteral("Nothing found"));
    EXPECT_FALSE(sheet()->list()->isVisible());
    // One space: everything again.
    clearSearch();
    type(QStringLiteral(" "));
    EXPECT_EQ(listed().size(), 6);
    EXPECT_FALSE(sheet()->showsNothingFound());
}

TEST_F(WallPlaceSheetTest, aClickedRowClosesTheSheetWithItsWall)
{
    open();
    // Typed with its accents (the test keyboard sends ASCII only).
    sheet()->searchField()->setText(QStringLiteral("Súľov"));
    settle();
    // The word is part of the location and not of the name, so the row is found through its town.
    WallPlaceRow* crag = row(QStringLiteral("o-crag"));
    ASSERT_NE(crag, nullptr);
    QTest::mouseClick(crag, Qt::LeftButton, {}, crag->rect().center());
    settle();
    ASSERT_TRUE(picked->finish());
    ASSERT_TRUE(picked->value().has_value());
    EXPECT_EQ(picked->value()->id, QStringLiteral("o-crag"));
    EXPECT_EQ(picked->value()->name, QStringLiteral("Čierna skala"));
    // The sheet hands back the whole wall, so the caller can build the place text from it without
    // reading the wall again.
    EXPECT_EQ(wallPlaceText(*picked->value()), QStringLiteral("Čierna skala · Súľov"));
    EXPECT_EQ(sheet(), nullptr);
}

TEST_F(WallPlaceSheetTest, theKeyboardMovesOverTheRowsAndPicksWithEnterOrSpace)
{
    open();
    QLineEdit* input = sheet()->searchField()->input();
    QTest::keyClick(input, Qt::Key_Return);  // no row yet: nothing happens
    settle();
    EXPECT_FALSE(picked->isDone());
    // From the field the arrows move over the rows, past the headings.
    QTest::keyClick(input, Qt::Key_Down);
    QTest::keyClick(input, Qt::Key_Down);
    QTest::keyClick(input, Qt::Key_Up);
    QTest::keyClick(input, Qt::Key_Down);
    // Down, Down, Up, Down went to "zeta", "alpha", "zeta" and "alpha".
    EXPECT_TRUE(row(QStringLiteral("alpha"))->isCurrent());
    // The focus is still in the field; Enter there picks the current row, and the Return above did
    // nothing because there was none yet.
    QTest::keyClick(input, Qt::Key_Enter);
    settle();
    ASSERT_TRUE(picked->finish());
    EXPECT_EQ(pickedId(), QStringLiteral("alpha"));

    // Tab goes into the list, Tab and the arrows move within it, Space picks.
    open();
    QTest::keyClick(sheet()->searchField()->input(), Qt::Key_Tab);
    settle();
    // The list as a whole takes the focus, not a row; which row the keys act on is told by
    // isCurrent().
    EXPECT_EQ(sheet()->window()->focusWidget(), sheet()->list());
    EXPECT_TRUE(row(QStringLiteral("zeta"))->isCurrent());
    // From "zeta" the four keys go to "alpha", "bravo", "mine" and "o-yellow"; Tab moves one row,
    // just as Down does.
    QTest::keyClick(sheet()->list(), Qt::Key_Tab);
    QTest::keyClick(sheet()->list(), Qt::Key_Down);
    QTest::keyClick(sheet()->list(), Qt::Key_Down);
    QTest::keyClick(sheet()->list(), Qt::Key_Down);  // over the outdoor heading
    EXPECT_TRUE(row(QStringLiteral("o-yellow"))->isCurrent());
    QTest::keyClick(sheet()->list(), Qt::Key_Backtab);
    EXPECT_TRUE(row(QStringLiteral("mine"))->isCurrent());
    // Past the last row Tab goes to the close button, and from there back to the field: it stays
    // within the sheet. Shift+Tab comes back to the list's last row.
    QTest::keyClick(sheet()->list(), Qt::Key_End);
    // End went to "o-crag", the last row. Tab leaves the list only from there; on any earlier row
    // it would move to the next one.
    QTest::keyClick(sheet()->list(), Qt::Key_Tab);
    EXPECT_EQ(sheet()->window()->focusWidget(), sheet()->closeButton());
    QTest::keyClick(sheet()->closeButton(), Qt::Key_Tab);
    EXPECT_EQ(sheet()->window()->focusWidget(), sheet()->searchField()->input());
    // Backwards the ring runs from the field to the close button and on to the list, where the
    // last row is current again.
    QTest::keyClick(sheet()->searchField()->input(), Qt::Key_Backtab);
    EXPECT_EQ(sheet()->window()->focusWidget(), sheet()->closeButton());
    QTest::keyClick(sheet()->closeButton(), Qt::Key_Backtab);
    EXPECT_EQ(sheet()->window()->focusWidget(), sheet()->list());
    EXPECT_TRUE(row(QStringLiteral("o-crag"))->isCurrent());
    QTest::keyClick(sheet()->list(), Qt::Key_Up);
    QTest::keyClick(sheet()->list(), Qt::Key_Up);  // over the outdoor heading
    EXPECT_TRUE(row(QStringLiteral("mine"))->isCurrent());
    // Space picks while the list has the focus. In the search field it is a character of the
    // query, as the search for one space shows.
    QTest::keyClick(sheet()->list(), Qt::Key_Space);
    settle();
    ASSERT_TRUE(picked->finish());
    EXPECT_EQ(pickedId(), QStringLiteral("mine"));
}

TEST_F(WallPlaceSheetTest, theCloseButtonAndEscapeCloseWithoutAWall)
{
    open();
    // Leaves a text in the field, so that the empty query after the next opening means something.
    type(QStringLiteral("zeta"));
    QTest::mouseClick(sheet()->closeButton(), Qt::LeftButton, {}, sheet()->closeButton()->rect().center());
    settle();
    ASSERT_TRUE(picked->finish());
    // Checked apart from finish(): the task has to be done, and its value has to be empty.
    EXPECT_FALSE(picked->value().has_value());
    EXPECT_EQ(sheet(), nullptr);

    // The search starts empty again; Escape from the field closes it too.
    open();
    EXPECT_EQ(sheet()->query(), QString());
    QTest::keyClick(sheet()->searchField()->input(), Qt::Key_Escape);
    settle();
    ASSERT_TRUE(picked->finish());
    EXPECT_FALSE(picked->value().has_value());
    EXPECT_EQ(sheet(), nullptr);

    // And from the list, once the keyboard is on a row.
    open();
    // Moves the focus to the list first, so that Escape arrives there and not at the field.
    QTest::keyClick(sheet()->searchField()->input(), Qt::Key_Tab);
    QTest::keyClick(sheet()->list(), Qt::Key_Escape);
    settle();
    ASSERT_TRUE(picked->finish());
    EXPECT_FALSE(picked->value().has_value());
}

TEST_F(WallPlaceSheetTest, followsTheWallsAndFavouritesWhileOpen)
{
    open();
    QTest::keyClick(sheet()->searchField()->input(), Qt::Key_Down);
    EXPECT_TRUE(row(QStringLiteral("zeta"))->isCurrent());
    // A new wall, and a new favourite that moves ahead of the names.
    seedWall(QStringLiteral("new"), QStringLiteral("Aardvark Hall"), QStringLiteral("Nitra"));
    pin(QStringLiteral("bravo"));
    ASSERT_TRUE(runUntil([this] {
        settle();
        // The two writes may show up one after the other, so the wait is for the final order.
        // "Bravo Bloc" and "Zeta Gym" are the favourites, by name; then come "Aardvark Hall"
        // (new), "Alpha Boulder" and "My Hidden Spray".
        return listed() == QStringList({"bravo", "zeta", "new", "alpha", "mine", "o-yellow", "o-crag"});
    })) << listed().join(", ").toStdString();
    EXPECT_TRUE(row(QStringLiteral("bravo"))->isPinned());
    // The keyboard stayed on its wall.
    EXPECT_TRUE(row(QStringLiteral("zeta"))->isCurrent());
    // A favourite removed and a wall hidden by its author go as well.
    seed(QStringLiteral("favorites/") + me + QStringLiteral("_zeta"), ValueMap{{"userId", "nobody"}, {"wallId", "zeta"}});
    // The creator is still "author", so once it is hidden the wall disappears for this climber.
    seedWall(QStringLiteral("alpha"), QStringLiteral("Alpha Boulder"), std::nullopt, {{"hidden", true}});
    ASSERT_TRUE(runUntil([this] {
        settle();
        // Without its pin "zeta" is sorted by name again and goes behind "My Hidden Spray", to the
        // end of the indoor group.
        return listed() == QStringList({"bravo", "new", "mine", "zeta", "o-yellow", "o-crag"});
    })) << listed().join(", ").toStdString();
    EXPECT_FALSE(row(QStringLiteral("zeta"))->isPinned());
}

TEST_F(WallPlaceSheetTest, signedOutItFindsNothing)
{
    open();
    // The sheet stays open through this; it has to empty itself rather than keep the walls of the
    // session that ended.
    signOut();
    ASSERT_TRUE(runUntil([this] {
        settle();
        return sheet()->showsNothingFound();
    }));
    EXPECT_EQ(sheet()->nothingFoundText(), QStringLiteral("Nothing found"));
    EXPECT_TRUE(sheet()->groups().isEmpty());
    // The keyboard has no row to pick.
    QTest::keyClick(sheet()->searchField()->input(), Qt::Key_Down);
    QTest::keyClick(sheet()->searchField()->input(), Qt::Key_Return);
    settle();
    // -1 stands for no current row. Return then has nothing to pick and must not close the sheet
    // either.
    EXPECT_EQ(sheet()->currentItem(), -1);
    EXPECT_FALSE(picked->isDone());
}

TEST_F(WallPlaceSheetTest, showsNamesCensoredWhileTheFilterIsOn)
{
    // Stored before the picker opens, which makes seven walls to wait for instead of six.
    seedWall(QStringLiteral("rude"), QStringLiteral("Bollocks Boulder"), std::nullopt);
    open(7);
    type(QStringLiteral("boulder"));
    WallPlaceRow* rude = row(QStringLiteral("rude"));
    ASSERT_NE(rude, nullptr);
    EXPECT_EQ(rude->title(), ProfanityFilter::censor(QStringLiteral("Bollocks Boulder")));
    // Without this line the test would also pass if the filter left the name as it is, since the
    // line above merely compares the title with the filter's own result.
    EXPECT_NE(rude->title(), QStringLiteral("Bollocks Boulder"));
    // The place text keeps the name as stored.
    QTest::mouseClick(rude, Qt::LeftButton, {}, rude->rect().center());
    ASSERT_TRUE(picked->finish());
    // Censoring is a matter of the row's title; the wall handed back still has its stored name.
    EXPECT_EQ(wallPlaceText(*picked->value()), QStringLiteral("Bollocks Boulder"));
}

TEST_F(WallPlaceSheetTest, theHandleDragsTheSheetUpAndDownUntilItCloses)
{
    open();
    QWidget* host = window->window();
    // A point on the handle: the middle of the sheet's width, two pixels below the handle's top
    // edge.
    const QPoint handle(sheet()->width() / 2, bottomSheetMetrics::handleTop + 2);
    QTest::mousePress(sheet(), Qt::LeftButton, {}, handle);
    // The move carries its own global position and the pressed button. 400 of 800 pixels would add
    // 0.5 to the share of 0.8, far above the limit.
    QMouseEvent up(QEvent::MouseMove, QPointF(handle.x(), handle.y() - 400), sheet()->mapToGlobal(QPointF(handle.x(), handle.y() - 400)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(sheet(), &up);
    QTest::mouseRelease(sheet(), Qt::LeftButton, {}, QPoint(handle.x(), handle.y() - 400));
    settle();
    // Never above 95 %.
    EXPECT_DOUBLE_EQ(sheet()->heightShare(), wallPlaceSheetMetrics::maxShare);
    // 800 * 0.95 is 760 pixels.
    EXPECT_EQ(placeOf(sheet(), host).height(), static_cast<int>(800 * 0.95));
    EXPECT_FALSE(picked->isDone());

    // Down to below half the window: it closes without a wall.
    const QPoint from(sheet()->width() / 2, bottomSheetMetrics::handleTop + 2);
    // Mapped before the press: once the sheet follows the drag, the same local point lies
    // elsewhere on the screen.
    const QPoint globalFrom = sheet()->mapToGlobal(from);
    QTest::mousePress(sheet(), Qt::LeftButton, {}, from);
    QMouseEvent down(QEvent::MouseMove, QPointF(from.x(), from.y() + 420), QPointF(globalFrom.x(), globalFrom.y() + 420),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(sheet(), &down);
    settle();
    // 420 of 800 pixels are 0.525, which leaves 0.425. That is below half, yet the sheet is still
    // there while the button is held; the release below closes it.
    EXPECT_NEAR(sheet()->heightShare(), 0.95 - 420.0 / 800, 1e-9);
    QTest::mouseRelease(sheet(), Qt::LeftButton, {}, QPoint(from.x(), from.y() + 420));
    settle();
    ASSERT_TRUE(picked->finish());
    EXPECT_FALSE(picked->value().has_value());
}

TEST_F(WallPlaceSheetTest, aDragOnTheListDragsTheSheetAndPicksNothing)
{
    open();
    // Presses in the middle of a row, moves by `by` pixels in four equal steps (-200 gives -50,
    // -100, -150, -200) and lets go. Positive values go down.
    auto drag = [this](WallPlaceRow* target, int by) {
        const QPoint from = target->rect().center();
        const QPointF global = target->mapToGlobal(QPointF(from));
        QTest::mousePress(target, Qt::LeftButton, {}, from);
        // In steps, as a hand moves; the row moves with the sheet, the global position does not.
        for (int step = 1; step <= 4; ++step) {
            // The division by 4.0 keeps fractions, where whole numbers would round the steps.
            const QPointF at(global.x(), global.y() + by * step / 4.0);
            // The local position is worked out anew for each step, because the row has moved with
            // the sheet since the last one.
            QMouseEvent move(QEvent::MouseMove, target->mapFromGlobal(at), at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &move);
            settle();
        }
        const QPointF end(global.x(), global.y() + by);
        QMouseEvent release(QEvent::MouseButtonRelease, target->mapFromGlobal(end), end, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
        settle();
    };
    // 120 of the 200 pixels raise the sheet from 0.8 to 0.95; the other 80 must not raise it any
    // further.
    drag(row(QStringLiteral("alpha")), -200);
    EXPECT_DOUBLE_EQ(sheet()->heightShare(), wallPlaceSheetMetrics::maxShare);
    EXPECT_EQ(placeOf(sheet(), window->window()).height(), static_cast<int>(800 * 0.95));
    EXPECT_FALSE(picked->isDone());  // the row under the press was not tapped
    EXPECT_FALSE(row(QStringLiteral("alpha"))->isCurrent());

    // A short move is still a tap.
    WallPlaceRow* bravo = row(QStringLiteral("bravo"));
    // Four pixels in all, sent through the same steps as the long drag, still count as a click on
    // the row.
    drag(bravo, 4);
    ASSERT_TRUE(picked->isDone());
    EXPECT_EQ(pickedId(), QStringLiteral("bravo"));

    // Down below half the window: closed without a wall.
    open();
    // The new sheet starts at 0.8 again. 300 of 800 pixels are 0.375, which leaves 0.425 and so
    // closes it.
    drag(row(QStringLiteral("zeta")), 300);
    ASSERT_TRUE(picked->finish());
    EXPECT_FALSE(picked->value().has_value());
}

TEST_F(WallPlaceSheetTest, makesOnlyTheRowsNearItsViewOfFiveThousandWalls)
{
    std::vector<firestore::Write> writes;
    for (int i = 0; i < 5000; ++i) {
        // Every fifth place is an area: 1,000 areas and 4,000 walls.
        const bool outdoor = i % 5 == 0;
        const QString path = outdoor ? QStringLiteral("outdoorAreas/o-a%1").arg(i) : QStringLiteral("walls/w%1").arg(i);
        // Four digits with leading zeros make the order by name the order by number. The towns
        // repeat from 0 to 39.
        ValueMap data = wallData(QStringLiteral("Place %1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Town %1").arg(i % 40), {});
        if (outdoor) data.insert(QStringLiteral("tint"), (i % 100) / 100.0);
        writes.push_back(firestore::Write::set(path, data));
    }
    // A commit holds at most 500 writes.
    for (std::size_t from = 0; from < writes.size(); from += 500) {
        // Lives until the end of this pass, so it is in place during the commit below.
        const firestore::embedded::AllowUiWaitForSetUp testsOwnWrite;
        const std::vector<firestore::Write> part(writes.begin() + static_cast<std::ptrdiff_t>(from),
                                                 writes.begin() + static_cast<std::ptrdiff_t>(std::min(from + 500, writes.size())));
        backend->firestoreEngine().backend()->commit(part, firestore::embedded::Auth::server());
    }
    // The 5,000 places and the six the fixture's SetUp makes visible.
    open(5006);
    EXPECT_LT(sheet()->rows().size(), 40u);
    // Typing keeps to the rows in view as well.
    type(QStringLiteral("town 7"));
    // One place in 40 is in "Town 7", 5000 / 40 = 125. There is no town from 70 to 79 that the
    // query could find as well. This counts the whole result, while the next line counts the rows
    // made for it.
    EXPECT_EQ(sheet()->groups().indoor.size() + sheet()->groups().outdoor.size(), 125u);
    EXPECT_LT(sheet()->rows().size(), 40u);
    // The keyboard's row is scrolled into view far down the list.
    QTest::keyClick(sheet()->searchField()->input(), Qt::Key_Tab);
    QTest::keyClick(sheet()->list(), Qt::Key_End);
    settle();
    // A position among the list's items and not among the rows made, so it can be compared with
    // the layout whatever part of the list is in view.
    const int last = sheet()->currentItem();
    ASSERT_GE(last, 0);
    EXPECT_EQ(last, static_cast<int>(sheet()->listLayout().items.size()) - 1);
    EXPECT_GT(sheet()->list()->verticalScrollBar()->value(), 0);
    bool shown = false;
    // The row for the last item has to exist, be the current one and be visible; the scroll
    // position alone would not show that it was made.
    for (WallPlaceRow* made : sheet()->rows()) shown = shown || (made->item() == last && made->isCurrent() && made->isVisible());
    EXPECT_TRUE(shown);
}

// ---- pictures ----

class WallPlaceSheetPicturesTest : public WallPlaceSheetTest, public ::testing::WithParamInterface<ThemeMode> {};

TEST_P(WallPlaceSheetPicturesTest, bothGroupsAndNothingFound)
{
    const bool dark = GetParam() == ThemeMode::dark;
    // Before open(), which would otherwise make a light window by itself.
    openWindow(GetParam());
    open();
    const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
    const QImage image = takePicture(*window->window(), "wall-place-picker-" + mode);
    const AppColors& colours = dark ? darkColors() : lightColors();
    const QRect sheetRect = placeOf(sheet(), window->window());
    // The sheet's surface, the brand-blue circle of an indoor row and the outdoor heading's green.
    EXPECT_TRUE(nearColour(image.pixel(sheetRect.left() + 4, sheetRect.bottom() - 4), colours.surface, 3));
    // The search field is filled with the page background.
    const QRect field = placeOf(sheet()->searchField(), window->window());
    EXPECT_TRUE(nearColour(image.pixel(field.left() + 6, field.center().y()), colours.background, 3))
        << std::hex << image.pixel(field.left() + 6, field.center().y());
    const QRect zeta = placeOf(row(QStringLiteral("zeta")), window->window());
    // The circle's colour is see-through, so the expected pixel is the blue at circleTint laid
    // over the surface. The strip searched is 36 pixels wide and starts 20 from the row's left
    // edge.
    EXPECT_TRUE(showsColour(image, over(withOpacity(brand::blue, wallPlaceSheetMetrics::circleTint), colours.surface),
                            QRect(zeta.left() + 20, zeta.top(), 36, zeta.height()), 6));
    // The same strip must also hold the full blue, with a wider tolerance than the flat fill
    // above.
    EXPECT_TRUE(showsColour(image, brand::blue, QRect(zeta.left() + 20, zeta.top(), 36, zeta.height()), 24));
    const QRect outdoor = placeOf(sheet()->headings().back(), window->window());
    EXPECT_TRUE(showsColour(image, QColor::fromRgba(OutdoorColors::green), outdoor, 24));

    // The keyboard's row.
    QTest::keyClick(sheet()->searchField()->input(), Qt::Key_Down);
    // The first Down goes to "zeta", this one to "alpha", the row the next picture is checked at.
    QTest::keyClick(sheet()->searchField()->input(), Qt::Key_Down);
    const QImage keyboard = takePicture(*window->window(), "wall-place-picker-keyboard-" + mode);
    const QRect alpha = placeOf(row(QStringLiteral("alpha")), window->window());
    // Measured near the right end of the row, where the highlight is expected plain: the accent at
    // currentTint over the surface.
    EXPECT_TRUE(nearColour(keyboard.pixel(alpha.right() - 4, alpha.center().y()),
                           over(withOpacity(colours.accent, wallPlaceSheetMetrics::currentTint), colours.surface), 3));

    type(QStringLiteral("nowhere at all"));
    // Taken after the search has replaced the list with its one line.
    takePicture(*window->window(), "wall-place-picker-none-" + mode);
    EXPECT_EQ(sheet()->nothingFoundText(), QStringLiteral("Nothing found"));
}

INSTANTIATE_TEST_SUITE_P(Modes, WallPlaceSheetPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const ::testing::TestParamInfo<ThemeMode>& mode) {
                             // GoogleTest appends this to the test's name, so it has to be unique
                             // for each mode and made of letters and digits.
                             return mode.param == ThemeMode::dark ? "dark" : "light";
                         });

}  // namespace
}  // namespace vrex::testing
