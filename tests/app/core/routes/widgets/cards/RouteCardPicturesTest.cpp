// Pictures of route cards in their states and of pending-route cards, in both modes
// (VREX_PICTURES_DIR=<folder> keeps them): a flashed favourite with its photo, rules, tags, authors
// and wall; a private "?" route without a photo, only tried; a sent route inside its grading window;
// and a wall's uploads (sending with its photo, waiting, failed).
#include "core/routes/widgets/cards/PendingRouteCard.h"
#include "core/routes/widgets/cards/PendingRouteCards.h"
#include "core/routes/widgets/cards/RouteCardThumbnail.h"
#include "core/holds/painters/FocusedThumb.h"
#include "core/routes/widgets/TappableGrade.h"
#include "core/routes/widgets/cards/RouteRulesLine.h"
#include "core/social/shield/ContentMenu.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/images/ImageView.h"
#include "core/widgets/images/VrexNetworkImage.h"
#include "platform/async/Completer.h"
#include "tests/app/core/routes/widgets/cards/CardsFixture.h"

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

// Draws route cards and upload cards in a column of fixed width, once per theme mode, and judges
// the picture by looking for expected colours inside the areas of certain widgets. The route test
// makes its routes and ascents through the repositories before the window opens, then waits for
// photos and checks the ascent states before taking the picture. The upload test holds its jobs at
// gates, so that they stand in the wanted states at that moment. The mode sets the window's theme
// and ends the picture's name, which keeps the two runs apart.
class RouteCardPicturesTest : public RouteCardsTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    std::string mode() const { return GetParam() == ThemeMode::dark ? "dark" : "light"; }
    static bool photoShown(FocusedThumb* thumb)
    {
        // Looked up again on each call, because the thumb may not have its image yet. A missing
        // view counts as not shown, which lets runUntil poll this from the start.
        ImageView* view = thumb->image() ? thumb->image()->findChild<ImageView*>() : nullptr;
        return thumb->isFocused() && view && view->phase() == ImageView::Phase::shown;
    }
};

TEST_P(RouteCardPicturesTest, routeCardsInTheirStates)
{
    ClimbingRoute flashed;
    flashed.name = QStringLiteral("Orange crimps to the lip");
    flashed.grade = QStringLiteral("6B+");
    flashed.creatorName = QStringLiteral("jana novak");
    flashed.coAuthorIds = {QStringLiteral("u2")};
    flashed.coAuthorNames = {QStringLiteral("bob")};
    flashed.tags = {QStringLiteral("✨"), QStringLiteral("Crimp"), QStringLiteral("Previs")};
    flashed.noMatching = flashed.allFeet = flashed.campus = true;
    flashed.points = {cardsTestHold(0.35, 0.7, HoldType::start), cardsTestHold(0.45, 0.5, HoldType::movement),
                      cardsTestHold(0.6, 0.3, HoldType::top), cardsTestHold(0.3, 0.85, HoldType::feet)};
    const ClimbingRoute a = madeRoute(QStringLiteral("701"), QStringLiteral("r1"), flashed, 1);
    ClimbingRoute unknown;
    unknown.name = QStringLiteral("A very long name that does not fit on the card's one line");
    unknown.grade = QStringLiteral("?");
    unknown.creatorName = QStringLiteral("Jana");
    unknown.hidden = true;
    const ClimbingRoute b = madeRoute(QStringLiteral("701"), QStringLiteral("r2"), unknown);
    ClimbingRoute sent;
    sent.name = QStringLiteral("Blue slab");
    sent.grade = QStringLiteral("5C");
    sent.points = {cardsTestHold(0.5, 0.5, HoldType::start), cardsTestHold(0.52, 0.2, HoldType::top)};
    const ClimbingRoute c = madeRoute(QStringLiteral("701"), QStringLiteral("r3"), sent, 1);
    // Comes after the last madeRoute, which would sign the author in again; the ascents below
    // belong to the climber.
    const QString climber = signInClimber();
    // The three records lead to three states: r1 is sent with no attempts noted and becomes a
    // flash, r2 has two attempts and no send and is only tried, r3 has four attempts before its
    // send and is sent.
    awaitTask(ascents->confirmSend(climber, "r1", "w1", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    awaitTask(ascents->updateAttempts(climber, "r2", "w1", 2));
    awaitTask(ascents->updateAttempts(climber, "r3", "w1", 4));
    awaitTask(ascents->confirmSend(climber, "r3", "w1", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    openWindow(GetParam());

    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("cardsColumn"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 16, 16, 6);
    layout->setSpacing(0);
    RouteCardData first = RouteCardData::of(a, QStringLiteral("Boulder Bar"));
    auto* cardA = new RouteCard(first);
    RouteCardData second = RouteCardData::of(b, QStringLiteral("Boulder Bar"));
    auto* cardB = new RouteCard(second);
    RouteCardData third = RouteCardData::of(c, QStringLiteral("Boulder Bar West Wing"));
    // Counted from the manual clock, so the grade is one day old whenever the test runs.
    third.gradeSetAt = clock.now().addDays(-1);
    auto* cardC = new RouteCard(third);
    for (RouteCard* card : {cardA, cardB, cardC}) layout->addWidget(card);
    column->setFixedWidth(460);
    window->place(column);
    settle();
    QTest::mouseClick(cardA->favoriteButton(), Qt::LeftButton);
    // The favourite and both photos have to be there before the picture is taken. The second card
    // is left out because its route has no photo to wait for.
    ASSERT_TRUE(runUntil([&] {
        return cardA->isFavorite() && photoShown(cardA->thumbnail()->thumb()) && photoShown(cardC->thumbnail()->thumb());
    }));
    // Removes whatever note the click may have brought up. There may be no messenger, hence the
    // check.
    if (router::NoteMessenger* messenger = router::noteMessenger()) messenger->clear();
    settle();
    // The fills looked for below depend on these states, so a wrong one stops the test here and
    // not at a puzzling colour.
    ASSERT_EQ(cardA->ascentState(), RouteAscentState::flash);
    ASSERT_EQ(cardB->ascentState(), RouteAscentState::tried);
    ASSERT_EQ(cardC->ascentState(), RouteAscentState::sent);

    const QImage image = takePicture(*column, QString::fromStdString("route-cards-" + mode()));
    const AppColors colours = colorsOf(column);
    // Areas are given in the column's coordinates, the same ones the picture of the column uses.
    const QRect thumbA = placeOf(cardA->thumbnail(), column);
    const QRect thumbB = placeOf(cardB->thumbnail(), column);
    const QRect thumbC = placeOf(cardC->thumbnail(), column);
    EXPECT_TRUE(showsColour(image, routeCardThumbnailMetrics::flashFill, thumbA, 12));
    EXPECT_TRUE(showsColour(image, routeCardThumbnailMetrics::sentFill, thumbC, 12));
    EXPECT_TRUE(showsColour(image, colours.textMuted, thumbB, 12));
    EXPECT_TRUE(showsColour(image, QColor::fromRgba(holdTypeArgb(HoldType::start)), thumbA, 40));
    EXPECT_TRUE(showsColour(image, brand::errorRed, placeOf(cardA->favoriteButton(), column), 20));
    EXPECT_TRUE(showsColour(image, colours.accent, placeOf(cardC->grade(), column), 20)) << "the pencil";
    // Nothing of a card lies outside the picture.
    for (RouteCard* card : {cardA, cardB, cardC}) EXPECT_TRUE(image.rect().contains(placeOf(card->card(), column)));
}

TEST_P(RouteCardPicturesTest, pendingRouteCards)
{
    signInClimber();
    openWindow(GetParam());
    const QString photo = files.filePath(QStringLiteral("new-route.jpg"));
    ASSERT_TRUE(cardsTestWallPhoto(640, 400).save(photo, "JPEG", 90));
    auto queue = window->container().read(uploadJobsProvider.notifier());
    // Indexed by role and not by starting order: 0 keeps sending, 1 waits for a connection, 2 is
    // refused.
    std::vector<Completer<void>> gates(3);
    const auto add = [&](int index, QMap<QString, QString> meta, double progress, bool fail) {
        // The copy shares its completion with the vector's entry, so opening gates[index] later
        // ends this job.
        Completer<void> gate = gates[index];
        runUnawaited(queue->run(meta.value("name"), [gate, progress, fail](UploadProgress onProgress) -> QCoro::Task<> {
            // The single report of the run; with nothing after it, moving the clock far enough
            // makes the job stall.
            onProgress(progress);
            Completer<void> wait = gate;
            co_await wait.future();
            // The flag lives in the lambda object and not in the coroutine's frame, so the queue
            // has to hold the task until the run has ended.
            if (fail) throw std::runtime_error("permission-denied: refused");
        }, std::move(meta)));
    };
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 16, 16, 16);
    auto* cards = new PendingRouteCards(QStringLiteral("w1"));
    layout->addWidget(cards);
    column->setFixedWidth(460);
    window->place(column);
    // Started alone, so that the clock can pass the stall time before the other two exist; started
    // together, all three would stall. The cards follow the queue's order, which puts this one at
    // index 0, the sending one at 1 and the refused one at 2.
    add(1, {{"kind", "route"}, {"wallId", "w1"}, {"name", "Waiting one"}, {"grade", "7A"}}, 0.18, false);
    settle();
    advance(uploadTiming::stallAfter + uploadTiming::stallTick);
    add(0, {{"kind", "route"}, {"wallId", "w1"}, {"name", "Orange crimps"}, {"grade", "6B+"}, {"photo", photo}}, 0.42, false);
    add(2, {{"kind", "route"}, {"wallId", "w1"}, {"name", "Refused one"}, {"grade", ""}}, 0.6, true);
    settle();
    // Only the refused job is let go; it throws and turns red while the other two stay at their
    // gates.
    gates[2].complete();
    settle();
    ASSERT_EQ(cards->cards().size(), 3u);
    // Of the three jobs this is the one with a photo, so its preview alone is waited for.
    ASSERT_TRUE(runUntil([&] { return cards->cards()[1]->preview()->showsPhoto(); }));
    settle();
    const QImage image = takePicture(*column, QString::fromStdString("pending-route-cards-" + mode()));
    EXPECT_EQ(cards->cards()[0]->statusText(), QStringLiteral("Waiting for connection"));
    EXPECT_EQ(cards->cards()[1]->statusText(), QStringLiteral("Uploading · 42 %"));
    EXPECT_TRUE(showsColour(image, brand::errorRed, placeOf(cards->cards()[2], column), 20));
    // Searched in the bar only, since blue elsewhere on the card would prove nothing about it.
    EXPECT_TRUE(showsColour(image, brand::blue, placeOf(cards->cards()[1]->bar(), column), 20));
    // Lets the waiting work end while the window and its queue are still there.
    for (auto& gate : gates) gate.complete();
    settle();
}

INSTANTIATE_TEST_SUITE_P(Modes, RouteCardPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const ::testing::TestParamInfo<ThemeMode>& param) {
                             // Ends the test names in light or dark where gtest would otherwise
                             // put an index; such a suffix may hold only letters, digits and
                             // underscores.
                             return std::string(param.param == ThemeMode::dark ? "dark" : "light");
                         });

}  // namespace
}  // namespace vrex::testing
