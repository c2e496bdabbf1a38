// Pictures of the poll card's states in both modes: yes/no with its comment field, multiple choice
// with an answer chosen, a text answer, busy while the vote is sent, the results counted by the
// backend, the thank-you, and the error note after a vote that did not arrive.
#include "tests/app/features/home/polls/PollCardFixture.h"

#include "core/theme/AppColors.h"
#include "core/widgets/GradientButton.h"
#include "features/home/data/polls/PollRepository.h"
#include "features/home/presentation/polls/PollOptionRow.h"
#include "features/home/presentation/polls/PollResultBar.h"
#include "features/home/presentation/polls/PollTextField.h"
#include "tests/support/Pictures.h"

#include <QTest>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using firestore::ValueList;

// Runs the one test below once for light and once for dark. All states share a window, so a single
// set-up serves every picture of a mode.
class PollCardPicturesTest : public PollCardTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    // The mode is part of the name, so the two runs do not overwrite each other's pictures:
    // "yes-no" becomes "poll-card-yes-no-dark" or "poll-card-yes-no-light".
    QString named(const char* state) const
    {
        return QStringLiteral("poll-card-") + QString::fromLatin1(state) +
               QString::fromLatin1(GetParam() == ThemeMode::dark ? "-dark" : "-light");
    }
    // Writes the vote document directly instead of voting through a repository. That allows votes
    // of users who never signed in here.
    void seedVote(const QString& pollId, const QString& uid, int index, const QString& label)
    {
        seed(votePath(pollId, uid), {{"userId", uid}, {"optionIndices", ValueList{Value(index)}},
                                     {"selectedLabels", ValueList{Value(label)}}, {"createdAt", now()}});
    }
};

TEST_P(PollCardPicturesTest, everyState)
{
    // The creation times rise by a minute from poll to poll. Cards are ordered newest first, so
    // these offsets alone fix the order checked below.
    publish("yesno", {{"type", "yes_no"},
                      {"question", "Should the gym open earlier on weekends?"},
                      {"description", "We are planning the winter schedule."},
                      {"allowOptionalText", true},
                      {"createdAt", minutesAgo(1)}});
    // Gives neither a type nor options and so relies on the defaults of publish, a multiple choice
    // with three answers.
    publish("multiple", {{"question", "Which wall should we reset next?"}, {"createdAt", minutesAgo(2)}});
    publish("text", {{"type", "text"}, {"question", "What would make the cave better?"}, {"createdAt", minutesAgo(3)}});
    publish("busy", {{"type", "single"}, {"question", "Best time for the next comp?"},
                     {"options", ValueList{Value("Friday evening"), Value("Saturday morning")}},
                     {"createdAt", minutesAgo(4)}});
    publish("results", {{"question", "Which holds do you miss most?"}, {"createdAt", minutesAgo(5)}});
    publish("thanks", {{"type", "yes_no"}, {"question", "Did you enjoy the last comp?"},
                       {"showResultsAfterVote", false}, {"createdAt", minutesAgo(6)}});
    // Overlong labels on both buttons together with a long question, so wrapping and shortening
    // are exercised before the vote; the next poll does the same for result bars.
    publish("long", {{"type", "yes_no"},
                     {"question", "Would you come to a night session with music, a bar and a dyno contest on the big wall?"},
                     {"yesLabel", "Yes, and I would bring friends from the other gym along"},
                     {"noLabel", "No, evenings are for training on the board and nothing else at all"},
                     {"createdAt", minutesAgo(7)}});
    publish("longResults", {{"question", "Which of these should the next setting round focus on?"},
                            {"options", ValueList{Value("Long slopey traverses across the whole cave with heel hooks and toe hooks everywhere"),
                                                  Value("Crimps")}},
                            {"createdAt", minutesAgo(8)}});
    seedVote("longResults", alice, 0, "Long");
    // One vote for the first answer, two for the second and one for the third, the last being the
    // signed-in user's. Of four votes that is 25, 50 and 25 percent, so the bars differ in length
    // and one is marked as one's own.
    seedVote("results", QStringLiteral("u2"), 0, "Slab");
    seedVote("results", QStringLiteral("u3"), 1, "Cave");
    seedVote("results", QStringLiteral("u4"), 1, "Cave");
    seedVote("results", alice, 2, "Roof");
    seedVote("thanks", alice, 0, "Áno");
    // Lets the seeded votes be counted before the window opens, so the voted cards start from the
    // finished counts.
    settle();

    // Only the repository handed to the window uses the engine that holds commits back. The seeds
    // above went to the backend directly and are not affected by it.
    auto held = std::make_shared<HeldCommitEngine>(backend->firestoreEngine().shared_from_this());
    // The window is tall enough for all eight cards to be laid out at full height one below the
    // other.
    openWindow(GetParam(), std::make_shared<PollRepository>(firestore::Firestore(held)), QSize(560, 3800));
    ASSERT_EQ(shownIds(), (QStringList{"yesno", "multiple", "text", "busy", "results", "thanks", "long", "longResults"}));

    PollCard* multiple = card("multiple");
    // Chooses the second answer without voting, which gives the picture one chosen row between two
    // that are not.
    QTest::mouseClick(multiple->optionRows()[1], Qt::LeftButton);
    card("text")->textField()->setText(QStringLiteral("More slopers and a bigger crash pad."));
    PollCard* busy = card("busy");
    // An answer has to be chosen first, since a choice poll's button does not submit with nothing
    // selected.
    QTest::mouseClick(busy->optionRows()[1], Qt::LeftButton);
    QTest::mouseClick(busy->submitButton(), Qt::LeftButton);
    settle();
    // The held commit keeps this vote in flight, so the busy look lasts for as long as the manual
    // clock stands still.
    ASSERT_TRUE(busy->submitting());
    ASSERT_TRUE(card("results")->voted());
    ASSERT_EQ(card("results")->resultBars().size(), 3u);
    ASSERT_TRUE(card("thanks")->voted());

    // Colours come from the theme in use, so the same checks serve both modes.
    const QColor accent = themeOf(section)->colors.accent;
    const QImage yesno = takePicture(*card("yesno"), named("yes-no"));
    EXPECT_TRUE(showsColour(yesno, accent, {}, 24));
    const QImage chosen = takePicture(*multiple, named("multiple"));
    // The search is limited to the chosen row. The vote button is accent coloured too and could
    // otherwise satisfy it.
    EXPECT_TRUE(showsColour(chosen, accent, placeOf(multiple->optionRows()[1], multiple), 24));
    // The counterpart: a row that was not chosen must not show the accent. Its rectangle is drawn
    // in by 4 pixels so that the edge of the row is left out.
    EXPECT_FALSE(showsColour(chosen, accent, placeOf(multiple->optionRows()[0], multiple).adjusted(4, 4, -4, -4), 10));
    // Three answers and the vote button, all within the card's padding.
    const int padding = pollCardMetrics::padding;
    const QRect inside = multiple->rect().adjusted(padding, padding, -padding, -padding);
    // The last row and the button are the lowest parts of the card, so they would be the first to
    // run into the padding if the card were too short.
    for (const QWidget* part : {static_cast<const QWidget*>(multiple->optionRows()[2]),
                                static_cast<const QWidget*>(multiple->submitButton())})
        EXPECT_TRUE(inside.contains(placeOf(part, multiple)));
    takePicture(*card("text"), named("text"));
    const QImage sending = takePicture(*busy, named("busy"));
    // While the vote is sent, white has to appear within the button's own area.
    EXPECT_TRUE(showsColour(sending, brand::white, placeOf(busy->submitButton(), busy), 10));
    const QImage results = takePicture(*card("results"), named("results"));
    EXPECT_TRUE(showsColour(results, themeOf(section)->colors.success, {}, 24));
    const QImage thanks = takePicture(*card("thanks"), named("thanks"));
    // Long texts: two lines at most, with an ellipsis, nothing clipped.
    takePicture(*card("long"), named("long-labels"));
    takePicture(*card("longResults"), named("long-results"));
    EXPECT_TRUE(showsColour(thanks, themeOf(section)->colors.success, {}, 24));

    // The vote that never arrived: the note at the bottom of the window, the card votable again.
    advance(kPollVoteTimeout);
    ASSERT_FALSE(busy->submitting());
    ASSERT_FALSE(noteText().isEmpty());
    const QWidget* top = window->window();
    takePicture(*busy, named("after-error"));
    // Takes the lowest 160 pixels of the window over its full width: with a height of 3800 that is
    // the strip starting at 3640.
    takePicture(*window->window(), named("error-note"), QRect(0, top->height() - 160, top->width(), 160));
}

INSTANTIATE_TEST_SUITE_P(Modes, PollCardPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const ::testing::TestParamInfo<ThemeMode>& mode) {
                             // Test names may hold only letters, digits and underscores, so the
                             // mode is spelled out as a plain word.
                             return std::string(mode.param == ThemeMode::dark ? "dark" : "light");
                         });

}  // namespace
}  // namespace vrex::testing
