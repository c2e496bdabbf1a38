// The person picker sheet over the embedded backend: the settle on the app clock, what it offers
// (never the signed-in user, the excluded ids or shielded users), the person it returns by click
// and by keyboard, its messages, its height, and pictures in both modes.
#include "core/social/people/PersonAvatar.h"
#include "core/social/people/PersonPicker.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/badges/SupportTierBadge.h"
#include "core/widgets/controls/SearchField.h"
#include "tests/app/core/social/people/PeopleScreenFixture.h"

#include <QLineEdit>

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

// Drives the picker sheet through a real window, from typed letters to the person handed back.
// SetUp seeds six people, open() shows the sheet and keeps its pending result in `picked`, and
// search() types a query, moves the clock over the settle delay and waits until loading ends. A
// test then reads what the sheet offers, or closes it by a click, Enter or a pop and finishes
// `picked` to see the result. The order matters: sheet() is null without an open picker, and the
// helpers use it unchecked. The pictures fixture at the end reuses the same helpers once per theme
// mode.
class PersonPickerTest : public PeopleScreenTest {
protected:
    void SetUp() override
    {
        PeopleScreenTest::SetUp();
        // Five of the six names start with "jan", counting the signed-in user's, so that query
        // puts several people up for filtering; Zuzana stays outside it.
        seedPerson({"jana1", "Jana Nováková", "jana@example.com", {"jana", "novakova"}});
        seedPerson({"jan2", "jan malý", "jm@example.com", {"jan", "maly"}});  // stored in lower case
        seedPerson({"janko3", "Janko Hraško", "janko@example.com", {"janko", "hrasko"}});
        seedPerson({"janka4", "Janka Blokovaná", "blocked@example.com", {"janka", "blokovana"}});
        seedPerson({"zuz5", "Zuzana Horná-Dolná", "zuzka@example.com", {"zuzana", "horna", "dolna"}});
        // The signed-in user is found by "jan" too.
        seedPerson({meUid, "Jan Ja", "me@example.com", {"jan", "ja"}});
        // Keeps `me` in step with the record seeded for meUid. The failed-search test later feeds
        // this same value to its auth override.
        me.displayName = QStringLiteral("Jan Ja");
    }

    // Reuses a window that already exists, so a test wanting another size, theme or container
    // calls openWindow() first. A second call in one test replaces `picked`, so the earlier result
    // must have been read by then.
    void open(QSet<QString> excluded = {})
    {
        if (!scope) openWindow(QStringLiteral("/"));
        picked = std::make_unique<StartedTask<std::optional<AuthorRef>>>(showPersonPicker(root, std::move(excluded)));
        settle();
    }

    // Null when a page is on top or when the top modal is some other widget, which is why tests
    // also use it to see whether the picker is still open.
    PersonPickerSheet* sheet() const { return qobject_cast<PersonPickerSheet*>(topModal()); }

    // Types the text into the field as the keyboard would (every change counts).
    void type(const QString& text)
    {
        QTest::keyClicks(sheet()->searchField()->input(), text);
        settle();
    }
    // Appends to whatever the field already holds, so a second search in the same sheet needs the
    // field cleared first. The ASSERT inside leaves this helper and not the calling test, which
    // goes on with its own checks.
    void search(const QString& text)
    {
        type(text);
        // Exactly the settle delay is enough, because the last keystroke has just happened and the
        // clock stands still between calls.
        advance(SettledQuery::settleDelay);
        // Ends on people, nobody or failed alike; the caller checks which of them it got.
        ASSERT_TRUE(runUntil([this] { return sheet()->showing() != PersonPickerSheet::Showing::loading; }));
        settle();
    }
    // Looks the name up in the copy in `lastOffered`, since the sheet is gone once a person is
    // picked. An unknown uid gives a null string, which would make the comparison fail for a
    // person with a name.
    QString sheetlessName(const QString& uid) const
    {
        for (const AppUser& person : lastOffered) {
            if (person.uid == uid) return person.displayName;
        }
        return {};
    }
    QStringList offeredUids() const { return uidsOf(sheet()->offered()); }

    // Holds the result of the latest showPersonPicker() call: a person after a pick, an empty
    // optional after a dismissal.
    std::unique_ptr<StartedTask<std::optional<AuthorRef>>> picked;
    // Filled by the test itself while the sheet is open; neither open() nor search() touches it.
    std::vector<AppUser> lastOffered;
};

TEST_F(PersonPickerTest, oneLetterAsksForMoreAndReadsNothing)
{
    scriptReads();
    open();
    ASSERT_NE(sheet(), nullptr);
    // The field has the focus as soon as the sheet opens, so the user can type without a click.
    EXPECT_EQ(sheet()->window()->focusWidget(), sheet()->searchField()->input());
    EXPECT_EQ(sheet()->hintText(), QStringLiteral("Type at least 2 letters"));
    type(QStringLiteral("j"));
    // One second is well over the 350 ms settle, so the missing search comes from the query's
    // length and not from a wait still running.
    advance(1s);
    EXPECT_EQ(sheet()->showing(), PersonPickerSheet::Showing::typeMore);
    type(QStringLiteral(" "));  // "j " trims to one letter
    advance(1s);
    EXPECT_EQ(sheet()->showing(), PersonPickerSheet::Showing::typeMore);
    EXPECT_EQ(userReads(), 0);
}

TEST_F(PersonPickerTest, resultsFollowOnly350msAfterTheLastKeystrokeSoFastTypingSearchesOnce)
{
    scriptReads();
    open();
    for (const QString& key : {QStringLiteral("j"), QStringLiteral("a"), QStringLiteral("n")}) {
        type(key);
        // Each gap of 200 ms is shorter than the settle delay, so the next key starts the wait
        // again. After the loop 200 ms have passed since the "n".
        advance(200ms);
    }
    EXPECT_EQ(sheet()->settledQuery(), QString());
    EXPECT_EQ(userReads(), 0);
    // 200 + 149 = 349 ms since the last key, one short of the delay; the next step of 1 ms reaches
    // 350.
    advance(149ms);
    EXPECT_EQ(sheet()->settledQuery(), QString());
    EXPECT_EQ(userReads(), 0);
    advance(1ms);
    EXPECT_EQ(sheet()->settledQuery(), QStringLiteral("jan"));
    ASSERT_TRUE(runUntil([this] { return sheet()->showing() == PersonPickerSheet::Showing::people; }));
    // One search: two name prefixes and the search key (no whole address, so no e-mail lookup).
    EXPECT_EQ(userReads(), 3);
}

TEST_F(PersonPickerTest, neverOffersTheSignedInUserTheExcludedOrShieldedPeople)
{
    shield = ContentShield({QStringLiteral("janka4")}, {});
    open({QStringLiteral("janko3")});
    search(QStringLiteral("jan"));
    EXPECT_EQ(sheet()->showing(), PersonPickerSheet::Showing::people);
    // "jan" matches jana1, jan2, janko3, janka4 and the signed-in user. The exclusion drops
    // janko3, the shield janka4 and the session the user, which leaves two. The comparison also
    // fixes their order, which is not the order of seeding.
    EXPECT_EQ(offeredUids(), (QStringList{"jan2", "jana1"}));
    ASSERT_EQ(sheet()->rows().size(), 2u);

    // The rule itself, on a table of who is left out.
    AppUser a;
    a.uid = "a";
    AppUser b;
    b.uid = "b";
    AppUser blank;
    const std::vector<AppUser> found{a, b, blank};
    // The person with a blank uid stays in the result here and in the two cases below.
    EXPECT_EQ(uidsOf(offeredPeople(found, QStringLiteral("a"), {}, ContentShield())), (QStringList{"b", ""}));
    EXPECT_EQ(uidsOf(offeredPeople(found, std::nullopt, {"b"}, ContentShield())), (QStringList{"a", ""}));
    // The shield holds the empty id as well, yet the blank person is still offered: an empty id in
    // a shield names nobody.
    EXPECT_EQ(uidsOf(offeredPeople(found, std::nullopt, {}, ContentShield({"a", ""}, {}))), (QStringList{"b", ""}));
}

TEST_F(PersonPickerTest, aClickReturnsTheStoredNameWhileTheRowShowsItCapitalised)
{
    open();
    // The query has no accent while the name is "jan malý"; the match comes from the stored search
    // key "maly".
    search(QStringLiteral("maly"));
    ASSERT_EQ(sheet()->rows().size(), 1u);
    PersonPickerRow* row = sheet()->rows().front();
    // Copied before the click, because the click closes the sheet and its list goes with it.
    lastOffered = sheet()->offered();
    EXPECT_EQ(row->shownName(), QStringLiteral("Jan Malý"));
    EXPECT_EQ(row->avatar()->initial(), QStringLiteral("J"));
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    ASSERT_TRUE(picked->finish());
    ASSERT_TRUE(picked->value().has_value());
    // The name of the person's record (the record reads names capitalised).
    EXPECT_EQ(*picked->value(), (AuthorRef{"jan2", sheetlessName("jan2")}));
    EXPECT_EQ(topModal(), nullptr);

    // Whatever the record's name looks like, the row capitalises it and the result keeps it.
    open();
    AppUser raw;
    raw.uid = QStringLiteral("raw");
    // The double space is deliberate: the row shows a single one, while the returned name must
    // keep both.
    raw.displayName = QStringLiteral("anna  van der berg");
    PersonPickerRow shown(raw, {});
    EXPECT_EQ(shown.shownName(), QStringLiteral("Anna Van Der Berg"));
    // `raw` was never among the results, so this shows that pick() returns the person it is given
    // without looking them up in the offered list.
    sheet()->pick(raw);
    ASSERT_TRUE(picked->finish());
    EXPECT_EQ(*picked->value(), (AuthorRef{"raw", "anna  van der berg"}));
}

TEST_F(PersonPickerTest, theArrowKeysAndEnterPickARow)
{
    open();
    search(QStringLiteral("jan"));
    QLineEdit* input = sheet()->searchField()->input();
    EXPECT_EQ(sheet()->currentRow(), -1);
    QTest::keyClick(input, Qt::Key_Return);  // no row chosen yet: nothing happens
    settle();
    // Enter without a current row must leave the sheet open, not close it with an empty result.
    ASSERT_NE(sheet(), nullptr);
    QTest::keyClick(input, Qt::Key_Down);
    QTest::keyClick(input, Qt::Key_Down);
    QTest::keyClick(input, Qt::Key_Down);
    QTest::keyClick(input, Qt::Key_Up);
    // Three Downs go from -1 to 0, 1 and 2, and the Up goes back to 1.
    EXPECT_EQ(sheet()->currentRow(), 1);
    EXPECT_TRUE(sheet()->rows()[1]->isCurrent());
    EXPECT_FALSE(sheet()->rows()[0]->isCurrent());
    // A copy, not a reference: Enter closes the sheet before the comparison is made.
    const AppUser second = sheet()->offered()[1];
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_TRUE(picked->finish());
    EXPECT_EQ(*picked->value(), (AuthorRef{second.uid, second.displayName}));
}

TEST_F(PersonPickerTest, dismissingReturnsNobody)
{
    open();
    // A pop without a value still completes the picker's task, so a caller awaiting it gets an
    // empty optional instead of waiting for ever.
    router->rootNavigator().pop();
    ASSERT_TRUE(picked->finish());
    EXPECT_FALSE(picked->value().has_value());
}

TEST_F(PersonPickerTest, saysWhenNobodyIsFoundAndWhenTheSearchFailed)
{
    open();
    search(QStringLiteral("qqq"));
    EXPECT_EQ(sheet()->showing(), PersonPickerSheet::Showing::nobody);
    EXPECT_EQ(sheet()->hintText(), QStringLiteral("Nobody found"));
    // Only the signed-in user found: nobody left to offer.
    sheet()->searchField()->setText(QString());
    search(QStringLiteral("me@ex"));
    EXPECT_EQ(sheet()->hintText(), QStringLiteral("Nobody found"));

    picked.reset();
    router->rootNavigator().pop();
    settle();
    container->dispose();
    std::vector<providers::Override> overrides;
    // With the signed-in user, the shield and the search all overridden, this part depends on no
    // seeded record. The lambda keeps its own copy of `me`.
    overrides.push_back(authStateProvider.overrideWith(
        [user = me](providers::Ref&) { return Stream<std::optional<AppUser>>::value(user); }));
    overrides.push_back(contentShieldProvider.overrideWithValue(ContentShield()));
    // Without co_await or co_return in its body this lambda is an ordinary function, so the
    // exception leaves the call itself and does not travel inside the returned task.
    overrides.push_back(peopleSearchProvider.overrideWith(
        [](providers::Ref&, const QString&) -> QCoro::Task<std::vector<AppUser>> {
            throw firestore::FirestoreException(firestore::ErrorCode::Internal, QStringLiteral("broken"));
        }));
    resetWindow();
    // Must be set before openWindow(), which calls session() when there is no container and would
    // then leave these overrides out.
    container = providers::ProviderContainer::create(std::move(overrides));
    openWindow(QStringLiteral("/"));
    open();
    search(QStringLiteral("jana"));
    EXPECT_EQ(sheet()->showing(), PersonPickerSheet::Showing::failed);
    // The user sees the general message; the exception's own text, "broken", does not reach the
    // sheet.
    EXPECT_EQ(sheet()->hintText(), QStringLiteral("Unknown error."));
}

TEST_F(PersonPickerTest, takesAtMost85PercentOfTheWindow)
{
    // Enough people under one key to make the list taller than the sheet may be, so that the limit
    // on the height takes effect.
    for (int i = 0; i < 40; ++i) seedPerson({QStringLiteral("many%1").arg(i), QStringLiteral("Jana %1").arg(i), QString(), {"jana"}});
    open();
    search(QStringLiteral("jana"));
    ASSERT_GT(sheet()->rows().size(), 15u);
    // Together with the next line this allows one pixel of rounding either way: for a scope 720
    // high, 85 percent is 612 and 611 to 613 pass.
    EXPECT_LE(sheet()->height(), static_cast<int>(scope->height() * 0.85) + 1);
    EXPECT_GE(sheet()->height(), static_cast<int>(scope->height() * 0.85) - 1);
    // The list scrolls to the row the keyboard is on.
    for (int i = 0; i < 20; ++i) QTest::keyClick(sheet()->searchField()->input(), Qt::Key_Down);
    settle();
    PersonPickerRow* current = sheet()->rows()[19];
    // The row's rectangle in the sheet's coordinates. A row still scrolled out of view would lie
    // partly or wholly outside the sheet's own rectangle.
    const QRect inSheet(current->mapTo(sheet(), QPoint(0, 0)), current->size());
    EXPECT_TRUE(sheet()->rect().contains(inSheet));
}

class PersonPickerPicturesTest : public PersonPickerTest, public ::testing::WithParamInterface<ThemeMode> {};

TEST_P(PersonPickerPicturesTest, theSheetWithItsResults)
{
    const bool dark = GetParam() == ThemeMode::dark;
    seedPerson({"sup6", "Janíček Podporovateľ", "sup@example.com", {"janicek"}});
    awaitTask(db().doc(QStringLiteral("users/sup6")).get());
    // Writes the record with a supportTierCents value, which the seedPerson() calls do not pass;
    // the badge check at the end rests on it.
    seed(QStringLiteral("users/sup6"), {{"displayName", "Janíček Podporovateľ"},
                                        {"searchKeys", Value(firestore::ValueList{Value(QStringLiteral("janicek"))})},
                                        {"supportTierCents", 500}});
    // Opened before open(), which then finds the window there and keeps this size and the theme
    // mode set below.
    openWindow(QStringLiteral("/"), {}, QSize(720, 640));
    theme->setMode(GetParam());
    settle();
    open({QStringLiteral("janko3")});
    search(QStringLiteral("jan"));
    const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
    const QImage image = takePicture(*scope, "person-picker-" + mode);
    const AppColors& colours = dark ? darkColors() : lightColors();
    // placeOf() is asked for places relative to `scope`, the widget the picture was taken of, so
    // these rectangles can index the image's pixels directly.
    const QRect sheetRect = placeOf(sheet(), scope);
    // The sheet's page background, its handle in the border colour, the add icons in the accent.
    EXPECT_TRUE(nearColour(image.pixel(sheetRect.left() + 8, sheetRect.bottom() - 4), colours.background, 3));
    const QPoint handle(sheetRect.center().x(), sheetRect.top() + bottomSheetMetrics::handleTop + 2);
    EXPECT_TRUE(nearColour(image.pixel(handle), colours.border, 12)) << std::hex << image.pixel(handle);
    PersonPickerRow* row = sheet()->rows().front();
    const QRect rowRect = placeOf(row, scope);
    // Moves the left edge so that just the last 48 pixels of the row are searched: a row 700 wide
    // is looked at from 652 on. The accent of the avatar's initial therefore cannot satisfy this
    // check.
    EXPECT_TRUE(showsColour(image, colours.accent, rowRect.adjusted(rowRect.width() - 48, 0, 0, 0), 20));
    // The avatar's initial in the accent over its tint.
    const QRect avatar = placeOf(row->avatar(), scope);
    EXPECT_TRUE(showsColour(image, colours.accent, avatar, 40));
    // Every row inside the sheet, the title above the field.
    EXPECT_TRUE(sheetRect.contains(rowRect));
    EXPECT_LT(placeOf(sheet()->findChild<StyledText*>("personPickerTitle"), scope).bottom(),
              placeOf(sheet()->searchField(), scope).top());
    // The supporter's badge follows the name.
    bool badgeShown = false;
    // A row may have no badge at all, so the pointer is tested before its visibility.
    for (PersonPickerRow* r : sheet()->rows()) badgeShown = badgeShown || (r->badge() && r->badge()->isVisible());
    EXPECT_TRUE(badgeShown);

    // And the sheet asking for more, for the look of a message.
    picked.reset();
    router->rootNavigator().pop();
    settle();
    open();
    takePicture(*scope, "person-picker-empty-" + mode);
    EXPECT_EQ(sheet()->hintText(), QStringLiteral("Type at least 2 letters"));
}

// The last argument names the runs "light" and "dark" instead of 0 and 1, so a failure tells which
// mode broke.
INSTANTIATE_TEST_SUITE_P(Modes, PersonPickerPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const ::testing::TestParamInfo<ThemeMode>& mode) { return mode.param == ThemeMode::dark ? "dark" : "light"; });

}  // namespace
}  // namespace vrex::testing
