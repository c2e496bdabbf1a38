// The route page's statistics card over the ascent records and the grade votes the embedded
// backend keeps (its rules and its votes job): the figures of the sent records, live as sends come
// and go elsewhere; the perceived difficulty from the votes document while it exists (an empty one
// after a grade moved gives the pale thumb in the middle), else the opinions; zeros when nothing can
// be read; the tap that opens the sends page; pictures in both modes.
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/controls/InfoDot.h"
#include "features/routes/presentation/detail/DifficultyAverageSlider.h"
#include "features/routes/presentation/detail/RouteCommunityStatsCard.h"
#include "features/routes/presentation/detail/RouteSendsScreen.h"
#include "tests/app/features/routes/panels/RoutePanelsFixture.h"

namespace vrex::testing {
namespace {

class RouteCommunityStatsCardTest : public RoutePanelsTest {
protected:
    RouteCommunityStatsCard* openCard(const QString& grade = QStringLiteral("6A"),
                                      std::optional<QString> authorGrade = std::nullopt, bool signedIn = true,
                                      ThemeMode mode = ThemeMode::light)
    {
        openWindow(signedIn, mode);
        return placeInColumn(new RouteCommunityStatsCard(QStringLiteral("w1"), QStringLiteral("r1"), grade, authorGrade));
    }
    static QStringList figures(const RouteCommunityStatsCard* card)
    {
        return {card->climbersRow()->valueText()->text(), card->flashRateRow()->valueText()->text(),
                card->averageAttemptsRow()->valueText()->text()};
    }
    // Where the thumb sits along the track, 0 (easier) .. 1 (harder).
    static double thumbShare(const RouteCommunityStatsCard* card)
    {
        const DifficultyBar* bar = card->slider()->bar();
        const QRectF track = bar->trackRect();
        return (bar->thumbCentre().x() - track.left()) / track.width();
    }
    // The route as the backend stores it, for its votes job.
    void seedRoute(const QString& grade)
    {
        seed(QStringLiteral("walls/w1/routes/r1"), {{"wallId", "w1"},
                                                    {"name", "Crimp line"},
                                                    {"grade", grade},
                                                    {"creatorId", "author"},
                                                    {"updatedAt", now()}});
    }
};

TEST_F(RouteCommunityStatsCardTest, theSentRecordsGiveTheFiguresAndASendTakenBackElsewhereDropsOutLive)
{
    seedAscent("ana", "r1", {{"sent", true}, {"attempts", 0}});
    seedAscent("ben", "r1", {{"sent", true}, {"attempts", 0}});
    seedAscent("cyril", "r1", {{"sent", true}, {"attempts", 3}});
    // Neither a climber still trying, nor a send of another route or of the same id on another wall.
    seedAscent("dana", "r1", {{"sent", false}, {"attempts", 7}});
    seedAscent("ana", "r2", {{"sent", true}, {"attempts", 9}});
    seedAscent("emil", "r1", {{"sent", true}, {"attempts", 9}, {"wallId", "w2"}});
    RouteCommunityStatsCard* card = openCard();

    EXPECT_EQ(card->titleText()->text(), QStringLiteral("Route statistics"));
    EXPECT_EQ(card->climbersRow()->labelText()->text(), QStringLiteral("Number of climbs"));
    EXPECT_EQ(card->flashRateRow()->labelText()->text(), QStringLiteral("Flash rate"));
    EXPECT_EQ(card->averageAttemptsRow()->labelText()->text(), QStringLiteral("Average attempts per climb"));
    EXPECT_EQ(figures(card), (QStringList{"3", "67%", "1.0"}));

    // Cyril takes the send back on another device; a send logged elsewhere arrives the same way.
    seedAscent("cyril", "r1", {{"sent", false}, {"attempts", 3}});
    settle();
    EXPECT_EQ(figures(card), (QStringList{"2", "100%", "0.0"}));
    seedAscent("dana", "r1", {{"sent", true}, {"attempts", 7}});
    settle();
    EXPECT_EQ(figures(card), (QStringList{"3", "67%", "2.3"}));

    // An imported send whose count is no real count is a climber, not an attempt figure.
    seedAscent("filip", "r1", {{"sent", true}, {"attempts", 40}, {"triesUnknown", true}});
    settle();
    EXPECT_EQ(figures(card), (QStringList{"4", "67%", "2.3"}));
}

TEST_F(RouteCommunityStatsCardTest, nothingToCountOrNothingReadableShowsZerosAndAPaleThumbInTheMiddle)
{
    seedAscent("ana", "r1", {{"sent", false}, {"attempts", 2}});
    const struct {
        const char* name;
        bool signedIn;
        const char* grade;
        const char* underBar;
    } cases[] = {
        {"nobody sent it", true, "6A", "6A"},
        {"a route not graded yet", true, "?", "Spot on"},
        {"the reads are refused (signed out)", false, "6A", "6A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RouteCommunityStatsCard* card = openCard(QString::fromLatin1(c.grade), std::nullopt, c.signedIn);
        EXPECT_EQ(figures(card), (QStringList{"0", "0%", "0"}));
        EXPECT_EQ(card->tally(), (DifficultyTally{0, 0}));
        EXPECT_EQ(card->slider()->bar()->thumbColour(), difficultySliderMetrics::paleThumb);
        EXPECT_NEAR(thumbShare(card), 0.5, 0.01);
        EXPECT_EQ(card->slider()->easierText()->text(), QStringLiteral("Easier"));
        EXPECT_EQ(card->slider()->gradeText()->text(), QString::fromUtf8(c.underBar));
        EXPECT_EQ(card->slider()->harderText()->text(), QStringLiteral("Harder"));
        EXPECT_TRUE(card->slider()->authorRow()->isHidden());
        window.reset();
        settle();
        if (!c.signedIn) me = signInAs(QStringLiteral("climber"));
    }
}

TEST_F(RouteCommunityStatsCardTest, theBackendsVotesOutweighTheOpinionsUntilTheirDocumentGoes)
{
    seedRoute(QStringLiteral("6A"));
    seedAscent("ana", "r1", {{"sent", true}, {"attempts", 1}, {"difficultyOpinion", "Harder"}});
    seedAscent("ben", "r1", {{"sent", true}, {"attempts", 2}, {"difficultyOpinion", " ťažšie "}});
    seedAscent("cyril", "r1", {{"sent", true}, {"attempts", 0}, {"difficultyOpinion", "ok"}});
    seedAscent("dana", "r1", {{"sent", true}, {"attempts", 4}, {"difficultyOpinion", "meh"}});
    settle();
    ASSERT_TRUE(exists(QStringLiteral("gradeVotes/r1"))) << "the backend counted the opinions";
    RouteCommunityStatsCard* card = openCard(QStringLiteral("6A"));
    EXPECT_EQ(card->tally().count, 3) << "\"meh\" is no vote";
    EXPECT_NEAR(card->tally().average, 2.0 / 3, 1e-9);
    EXPECT_EQ(card->slider()->bar()->thumbColour(), difficultySliderMetrics::thumb);
    EXPECT_NEAR(thumbShare(card), (2.0 / 3 + 1) / 2, 0.01);

    // A third climber finding it harder moves the grade a step: voting starts over with no votes,
    // though every opinion stays on its ascent.
    seedAscent("emil", "r1", {{"sent", true}, {"attempts", 5}, {"difficultyOpinion", "harder"}});
    settle();
    const ValueMap route = stored(QStringLiteral("walls/w1/routes/r1")).value_or(ValueMap{});
    ASSERT_EQ(route.value("grade"), Value("6A+"));
    card->setGrade(QStringLiteral("6A+"), QStringLiteral("6A"));
    settle();
    EXPECT_EQ(card->stats().opinionCount, 4);
    EXPECT_EQ(card->tally(), (DifficultyTally{0, 0}));
    EXPECT_EQ(card->slider()->bar()->thumbColour(), difficultySliderMetrics::paleThumb);
    EXPECT_NEAR(thumbShare(card), 0.5, 0.01);
    EXPECT_EQ(card->slider()->gradeText()->text(), QStringLiteral("6A+"));
    EXPECT_FALSE(card->slider()->authorRow()->isHidden());
    EXPECT_EQ(card->slider()->authorText()->text(), QStringLiteral("The author originally set the grade 6A."));

    // A votes document of the backend's own counts as it is, whatever the opinions say.
    seed(QStringLiteral("gradeVotes/r1"), {{"votes", ValueMap{{"a", 1}, {"b", -1}, {"c", 1}, {"d", "x"}}}});
    settle();
    EXPECT_EQ(card->tally().count, 3);
    EXPECT_NEAR(card->tally().average, 1.0 / 3, 1e-9);

    // Without the document, the climbers' own opinions speak: (1 + 1 + 0 + 1) / 4.
    unseed(QStringLiteral("gradeVotes/r1"));
    settle();
    EXPECT_EQ(card->tally().count, 4);
    EXPECT_NEAR(card->tally().average, 0.75, 1e-9);
    EXPECT_NEAR(thumbShare(card), 0.875, 0.01);
    EXPECT_EQ(card->slider()->bar()->thumbColour(), difficultySliderMetrics::thumb);
}

TEST_F(RouteCommunityStatsCardTest, theFiguresCardOpensTheRoutesSendsByClickAndKeyAndTheDifficultyCardTakesNoTap)
{
    seedAscent("ana", "r1", {{"sent", true}, {"attempts", 0}, {"userName", "ana kovac"}});
    RouteCommunityStatsCard* card = openCard();
    EXPECT_FALSE(card->difficultyCard()->hasOnTap());
    EXPECT_EQ(card->difficultyCard()->focusPolicy(), Qt::NoFocus);
    ASSERT_NE(card->slider()->infoDot(), nullptr);
    EXPECT_EQ(card->slider()->infoDot()->title(), QStringLiteral("Perceived difficulty"));
    EXPECT_TRUE(card->slider()->infoDot()->text().startsWith(QStringLiteral("When someone sends a route")));
    EXPECT_EQ(card->slider()->titleText()->text(), QStringLiteral("Perceived difficulty"));

    click(card->statsCard());
    RouteSendsScreen* sends = onTop<RouteSendsScreen>();
    ASSERT_NE(sends, nullptr);
    EXPECT_EQ(sends->wallId(), QStringLiteral("w1"));
    EXPECT_EQ(sends->routeId(), QStringLiteral("r1"));
    EXPECT_EQ(sends->tiles().size(), 1u);

    window->router().pop();
    settle();
    waitOutTapGuard();
    ASSERT_EQ(onTop<RouteSendsScreen>(), nullptr);
    key(card->statsCard(), Qt::Key_Space);
    EXPECT_NE(onTop<RouteSendsScreen>(), nullptr);
}

TEST_F(RouteCommunityStatsCardTest, picturesInBothModes)
{
    seedRoute(QStringLiteral("6A+"));
    seedAscent("ana", "r1", {{"sent", true}, {"attempts", 0}, {"difficultyOpinion", "harder"}});
    seedAscent("ben", "r1", {{"sent", true}, {"attempts", 2}, {"difficultyOpinion", "ok"}});
    seedAscent("cyril", "r1", {{"sent", true}, {"attempts", 5}, {"difficultyOpinion", "harder"}});
    settle();
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        SCOPED_TRACE(modeName(mode).toStdString());
        RouteCommunityStatsCard* card = openCard(QStringLiteral("6A+"), QStringLiteral("6A"), true, mode);
        QWidget* column = card->parentWidget();
        const QImage picture =
            takePicture(*window->window(), QStringLiteral("route-statistics-") + modeName(mode), placeOf(column, window->window()));
        // The track's two ends and the dark thumb are drawn.
        const QRect bar = placeOf(card->slider()->bar(), window->window()).translated(-placeOf(column, window->window()).topLeft());
        EXPECT_TRUE(showsColour(picture, difficultySliderMetrics::trackStart, bar, 12));
        EXPECT_TRUE(showsColour(picture, difficultySliderMetrics::thumb, bar, 4));
        EXPECT_FALSE(showsColour(picture, difficultySliderMetrics::paleThumb, bar, 2));
        window.reset();
        settle();
    }
}

}  // namespace
}  // namespace vrex::testing
