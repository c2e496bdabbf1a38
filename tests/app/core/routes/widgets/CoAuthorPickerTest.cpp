// The co-author sheet over streamed follow lists and profiles, with a repository whose refusal
// answers the test holds: who it lists, its loading, failed and empty lists, the search, and a
// choice that is refused, fails, is tapped twice or closes the sheet; pictures in both modes
// (VREX_PICTURES_DIR=<folder> keeps them as PNG).
#include "tests/app/core/routes/widgets/CoAuthorFixture.h"

namespace vrex {
namespace {

using CoAuthorPickerTest = testing::CoAuthorTest;

// The offered order comes from joining the two lists. "me" drops out as the user, "creator" and
// "co1" as excluded, and "both", which is in each list, keeps its place among the followed. That
// leaves ann, both, bea, ghost.
TEST_F(CoAuthorPickerTest, listsFollowedThenFollowersWithAProfileAndNeverTheUserOrTheRoutesAuthors)
{
    open("creator", {"creator", "co1"});
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->showing(), CoAuthorPickerSheet::Showing::loading);

    lists({"ann", "me", "creator", "both"}, {"both", "co1", "bea", "ghost"});
    EXPECT_EQ(sheet()->showing(), CoAuthorPickerSheet::Showing::people);
    EXPECT_EQ(sheet()->offeredIds(), (QStringList{"ann", "both", "bea", "ghost"}));
    // Rows wait for their profiles; "ghost" has none and never takes room.
    EXPECT_EQ(listedIds(), QStringList());
    // The profiles come in another order than the ids, which shows that rows keep the order of the
    // lists and not that of arrival.
    profile("bea", "bea bystrá");
    profile("ann", "Ann Arbor");
    profile("both", "Boris Both");
    // An empty profile is an answer too: "ghost" stays among the offered ids but gets no visible
    // row.
    profiles["ghost"].add(std::nullopt);
    testing::drainEvents();
    EXPECT_EQ(listedIds(), (QStringList{"ann", "both", "bea"}));
    // The row capitalises the name for display, although the profile holds "bea bystrá".
    EXPECT_EQ(sheet()->rows()[2]->row()->shownName(), "Bea Bystrá");
    EXPECT_EQ(sheet()->messageText(), QString());
}

// A search without a match must differ from having nobody to add: the list is empty in both, but
// the message belongs to the second alone.
TEST_F(CoAuthorPickerTest, theSearchHidesRowsWithoutTheNobodyMessage)
{
    open("me", {"me"});
    lists({"ann", "bea"}, {});
    profile("ann", "Ann Arbor");
    profile("bea", "Bea Bystrá");

    // The spaces are trimmed and case is ignored, so this matches the start of the surname in "Bea
    // Bystrá".
    type("  BYS ");
    EXPECT_EQ(listedIds(), (QStringList{"bea"}));
    type("zzz");
    EXPECT_EQ(listedIds(), QStringList());
    EXPECT_EQ(sheet()->messageText(), QString());
    type("");
    EXPECT_EQ(listedIds(), (QStringList{"ann", "bea"}));
}

// Both cases run in one test, so each opens its own window and clears up after itself at the end
// of the loop.
TEST_F(CoAuthorPickerTest, failedFollowListsAndNobodyToAddShowTheirTexts)
{
    struct Case {
        const char* label;
        bool fail;
        QStringList followed;
        CoAuthorPickerSheet::Showing showing;
        QString message;
    };
    const Case cases[] = {
        {"a follow list failed", true, {}, CoAuthorPickerSheet::Showing::failed, "Unknown error."},
        {"only the route's authors", false, {"creator"}, CoAuthorPickerSheet::Showing::nobody,
         "Nobody to add yet. Follow someone or connect by QR code first."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        open("creator", {"creator"});
        following.add(c.followed);
        // The followed list has already arrived here, yet one failed list is enough to put the
        // whole sheet into its failed state.
        if (c.fail) followers.addError(std::make_exception_ptr(std::runtime_error("offline")));
        else followers.add({});
        testing::drainEvents();
        EXPECT_EQ(sheet()->showing(), c.showing);
        EXPECT_EQ(sheet()->messageText(), c.message);
        // The search stays usable even when there is no list to search.
        EXPECT_TRUE(sheet()->searchField()->isEnabled());
        // The same order as in TearDown(): the task first, then the window it was started on.
        picked.reset();
        window.reset();
        // Fresh controllers keep this case's list and error out of the next window.
        following = {};
        followers = {};
    }
}

// Covers the life of one question: while it is open further taps are ignored, a refusal keeps the
// sheet open with an error, and the next tap starts afresh.
TEST_F(CoAuthorPickerTest, aRefusingPersonStaysOutAndASecondTapWhileAskingDoesNothing)
{
    open("creator", {"creator"});
    lists({"ann", "bea"}, {});
    profile("ann", "Ann Arbor");
    profile("bea", "bea");

    tap("ann");
    tap("bea");  // the first question is still open
    ASSERT_EQ(repository->questions.size(), 1u);
    // The question runs from the tapped person to the route's creator: "ann" may refuse to be
    // credited beside "creator". The signed-in user "me" plays no part in it.
    EXPECT_EQ(repository->questions[0].blocker, "ann");
    EXPECT_EQ(repository->questions[0].blocked, "creator");
    EXPECT_TRUE(sheet()->busy());

    repository->questions[0].answer.complete(true);
    testing::drainEvents();
    ASSERT_NE(sheet(), nullptr);
    EXPECT_FALSE(sheet()->busy());
    EXPECT_EQ(sheet()->errorText(), "This person does not want to be your co-author.");
    // A refusal must not finish the task, or the caller would take it for a closed sheet.
    EXPECT_FALSE(picked->isDone());

    // Another person can be chosen; the error goes at once, and the stored name comes back.
    tap("bea");
    ASSERT_EQ(repository->questions.size(), 2u);
    EXPECT_EQ(sheet()->errorText(), QString());
    // False means no refusal, so the sheet closes and the task finishes with the chosen person.
    repository->questions[1].answer.complete(false);
    ASSERT_TRUE(picked->finish());
    EXPECT_EQ(picked->value(), (std::optional<AuthorRef>(AuthorRef{"bea", "bea"})));
}

// A question that fails is not taken as consent: nobody is added, and the sheet stays open for
// another try.
TEST_F(CoAuthorPickerTest, aRefusalQuestionThatFailsAddsNobodyAndShowsWhy)
{
    open("creator", {"creator"});
    lists({"ann"}, {});
    profile("ann", "Ann Arbor");

    tap("ann");
    ASSERT_EQ(repository->questions.size(), 1u);
    // The text of a UserFacingException is shown as it is, so the expected error below is the same
    // string.
    repository->questions[0].answer.completeError(std::make_exception_ptr(UserFacingException("No connection.")));
    testing::drainEvents();
    ASSERT_NE(sheet(), nullptr);
    EXPECT_FALSE(picked->isDone());
    EXPECT_FALSE(sheet()->busy());
    EXPECT_EQ(sheet()->errorText(), "No connection.");

    // Asked again on the next tap.
    tap("ann");
    ASSERT_EQ(repository->questions.size(), 2u);
    repository->questions[1].answer.complete(false);
    ASSERT_TRUE(picked->finish());
    EXPECT_EQ(picked->value(), (std::optional<AuthorRef>(AuthorRef{"ann", "Ann Arbor"})));
}

// The sheet is gone before its question is answered, so the pending coroutine resumes with nothing
// left to update.
TEST_F(CoAuthorPickerTest, closingTheSheetWhileAskingDropsTheAnswer)
{
    open("creator", {"creator"});
    lists({"ann"}, {});
    profile("ann", "Ann Arbor");
    tap("ann");
    // Closing through the navigator ends the task with no value, although the question is still
    // open.
    window->router().rootNavigator().pop();
    testing::drainEvents();
    ASSERT_TRUE(picked->finish());
    EXPECT_EQ(picked->value(), std::nullopt);
    // A late consent must not turn the finished result into "ann". Draining afterwards gives the
    // resumed coroutine the chance to do so if it could.
    repository->questions[0].answer.complete(false);
    testing::drainEvents();
    EXPECT_EQ(picked->value(), std::nullopt);
}

// CoAuthorTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CoAuthorPickerPictureTest : public testing::CoAuthorTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    QString mode() const { return GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }
};

TEST_P(CoAuthorPickerPictureTest, theSheetWithPeopleAndARefusal)
{
    open("creator", {"creator"}, GetParam());
    lists({"ann", "bea"}, {"cyril"});
    profile("ann", "Ann Arbor");
    profile("bea", "Bea Bystrá");
    profile("cyril", "cyril czerny");
    tap("bea");
    // The refusal puts the error text into the picture and leaves the sheet open to be drawn.
    repository->questions[0].answer.complete(true);
    testing::drainEvents();
    ASSERT_NE(sheet(), nullptr);
    testing::takePicture(*window->window(), QStringLiteral("co-author-picker-") + mode());
    EXPECT_EQ(listedIds(), (QStringList{"ann", "bea", "cyril"}));
}

// The suffix of the test name for a mode. GoogleTest accepts only letters, digits and underscores
// here.
std::string coAuthorPickerModeName(const ::testing::TestParamInfo<ThemeMode>& mode)
{
    return mode.param == ThemeMode::dark ? "dark" : "light";
}

INSTANTIATE_TEST_SUITE_P(Modes, CoAuthorPickerPictureTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         coAuthorPickerModeName);

}  // namespace
}  // namespace vrex
