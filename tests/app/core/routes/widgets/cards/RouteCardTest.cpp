// The route card in a routed window of a session on the embedded backend with the app's rules:
// the ascent dot as the climber's records are written through the ascent repository, what a
// signed-out climber, another climber and the author may do (heart, report), the authors and wall
// row, the title row, opening (tap, keys, the open action first, the tap guard), the context menu
// and its copy while the short link is still being written or refused, and that neither a change
// of the dot nor of the heart repaints the photo.
#include "core/grade/GradeScaleProvider.h"
#include "core/holds/painters/FocusedThumb.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/routes/widgets/AuthorsLine.h"
#include "core/routes/widgets/TappableGrade.h"
#include "core/routes/widgets/cards/RouteCardThumbnail.h"
#include "core/routes/widgets/cards/RouteRulesLine.h"
#include "core/shortlinks/ShortLinkProviders.h"
#include "core/social/shield/ContentMenu.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/RouteTagLabel.h"
#include "core/utils/ShortLinkService.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/badges/PrivateRouteBadge.h"
#include "core/widgets/dialogs/ContextMenuRegion.h"
#include "core/widgets/images/ImageView.h"
#include "core/widgets/images/VrexNetworkImage.h"
#include "core/widgets/layout/WallLink.h"
#include "platform/links/RouteLinks.h"
#include "tests/app/core/routes/widgets/cards/CardsFixture.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

// Counts the paints that reach a widget or anything inside it, made now or later.
class SubtreePaintCounter : public QObject {
public:
    explicit SubtreePaintCounter(QWidget* root) : root_(root) { qApp->installEventFilter(this); }
    ~SubtreePaintCounter() override { qApp->removeEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !root_) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && (widget == root_ || root_->isAncestorOf(widget))) ++paints;
        return false;
    }

private:
    QPointer<QWidget> root_;
};

class RouteCardTest : public RouteCardsTest {
protected:
    // A route by another climber ("701"), then the climber "702" signed in.
    ClimbingRoute byAnother(const QString& routeId, ClimbingRoute shape = {}, int photos = 0)
    {
        ClimbingRoute route = madeRoute(QStringLiteral("701"), routeId, std::move(shape), photos);
        climber = signInClimber();
        return route;
    }
    static void rightClick(QWidget* target)
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), target->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(target, &event);
    }
    QString clipboard() const { return QGuiApplication::clipboard()->text(); }

    QString climber;
};

TEST_F(RouteCardTest, theDotFollowsTheClimbersRecordsAsTheAscentRepositoryWritesThem)
{
    for (const char* id : {"r1", "r2", "r3", "r4", "r5"}) madeRoute(QStringLiteral("701"), id, {});
    climber = signInClimber();
    openWindow();
    // Sent 0, sent after 3, tried 2, tried and taken back to 0; r5 has no record at all.
    awaitTask(ascents->confirmSend(climber, "r1", "w1", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    awaitTask(ascents->updateAttempts(climber, "r2", "w1", 3));
    awaitTask(ascents->confirmSend(climber, "r2", "w1", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    awaitTask(ascents->updateAttempts(climber, "r3", "w1", 2));
    awaitTask(ascents->updateAttempts(climber, "r4", "w1", 1));
    awaitTask(ascents->updateAttempts(climber, "r4", "w1", -1));
    settle();

    const QColor muted = colorsOf(window->window()).textMuted;
    struct Case {
        const char* routeId;
        RouteAscentState state;
        std::optional<QColor> fill;
        bool check;
    };
    const Case cases[] = {
        {"r1", RouteAscentState::flash, QColor(0xC2, 0x41, 0x0C), true},
        {"r2", RouteAscentState::sent, QColor(0x17, 0x69, 0xCC), true},
        {"r3", RouteAscentState::tried, muted, false},
        {"r4", RouteAscentState::none, std::nullopt, false},
        {"r5", RouteAscentState::none, std::nullopt, false},
    };
    std::map<QString, RouteCard*> cards;
    for (const Case& c : cases) {
        RouteCardData data;
        data.wallId = QStringLiteral("w1");
        data.routeId = c.routeId;
        data.name = c.routeId;
        data.grade = QStringLiteral("6A");
        cards[c.routeId] = place(data);
    }
    settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routeId);
        RouteCard* card = cards[c.routeId];
        RouteAscentDot* dot = card->thumbnail()->dot();
        EXPECT_EQ(card->ascentState(), c.state);
        EXPECT_EQ(dot->isVisible(), c.fill.has_value());
        EXPECT_EQ(dot->fill(), c.fill);
        if (c.fill) EXPECT_EQ(dot->showsCheck(), c.check);
        // The photo gives up the dot's disc exactly while the dot shows.
        EXPECT_EQ(card->thumbnail()->photoLayer()->mask().isEmpty(), !c.fill.has_value());
    }

    // A send logged elsewhere changes the dot at once; taking it back brings the "~" again.
    awaitTask(ascents->confirmSend(climber, "r3", "w1", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    settle();
    EXPECT_EQ(cards["r3"]->ascentState(), RouteAscentState::sent);
    awaitTask(ascents->cancelSend(climber, "r3"));
    settle();
    EXPECT_EQ(cards["r3"]->ascentState(), RouteAscentState::tried);
    EXPECT_FALSE(cards["r3"]->thumbnail()->dot()->showsCheck());

    // A card given another route follows that route's record.
    RouteCardData other = cards["r5"]->data();
    other.routeId = QStringLiteral("r1");
    cards["r5"]->setData(other);
    settle();
    EXPECT_EQ(cards["r5"]->ascentState(), RouteAscentState::flash);

    // Another climber sees none of these records.
    signInClimber(QStringLiteral("703"));
    settle();
    for (const Case& c : cases) EXPECT_EQ(cards[c.routeId]->ascentState(), RouteAscentState::none) << c.routeId;
}

TEST_F(RouteCardTest, theHeartReactsOnlyWhenSignedInAndTheReportIsOfferedOnlyOnSomeoneElsesRoute)
{
    const ClimbingRoute route = byAnother(QStringLiteral("r1"));
    const QString author = authorUid_;
    openWindow();
    struct Case {
        const char* who;
        bool heartReacts;
        bool reportOffered;
    };
    const Case cases[] = {{"signed out", false, false}, {"another climber", true, true}, {"the author", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        const QString who = QString::fromLatin1(c.who);
        if (who == QLatin1String("signed out")) signOutNow();
        if (who == QLatin1String("another climber")) climber = signInClimber();
        if (who == QLatin1String("the author")) {
            signInClimber(QStringLiteral("701"));
        }
        settle();
        RouteCard* card = place(RouteCardData::of(route));
        HitArea* heart = card->favoriteButton();
        EXPECT_TRUE(heart->isVisible());
        EXPECT_EQ(heart->hasOnTap(), c.heartReacts);
        EXPECT_EQ(heart->label(), QStringLiteral("Add to favourites"));
        ASSERT_NE(card->reportButton(), nullptr);
        EXPECT_EQ(card->reportButton()->isOffered(), c.reportOffered);
        EXPECT_EQ(card->reportButton()->sizeHint().width() > 0, c.reportOffered);

        // A click on the heart: nothing happens signed out (the card does not open either).
        const size_t pages = window->stackSize();
        QTest::mouseClick(heart, Qt::LeftButton);
        settle();
        EXPECT_EQ(window->stackSize(), pages);
        const QString uid = who == QLatin1String("signed out") ? QString() : (who == QLatin1String("the author") ? author : climber);
        if (!c.heartReacts) {
            EXPECT_FALSE(card->isFavorite());
            EXPECT_TRUE(heart->label() == QStringLiteral("Add to favourites"));
        } else {
            ASSERT_TRUE(runUntil([&] { return card->isFavorite(); }));
            EXPECT_TRUE(exists(QStringLiteral("routeFavorites/") + uid + QStringLiteral("_r1")));
            EXPECT_EQ(heart->label(), QStringLiteral("Remove from favourites"));
            // And off again.
            QTest::mouseClick(heart, Qt::LeftButton);
            ASSERT_TRUE(runUntil([&] { return !card->isFavorite(); }));
            if (router::NoteMessenger* messenger = router::noteMessenger()) messenger->clear();
        }
        delete card;
        settle();
    }
}

TEST_F(RouteCardTest, aCardGivenAnotherRouteTakesItOverInPlaceAndShowsItsOwnGradeReportAndAuthors)
{
    ClimbingRoute shape;
    shape.creatorName = QStringLiteral("Jana");
    const ClimbingRoute first = byAnother(QStringLiteral("r1"), shape);
    openWindow();
    const RouteCardData firstData = RouteCardData::of(first);
    RouteCard* card = place(firstData);
    const QPointer<ContentMenuButton> report = card->reportButton();
    const QPointer<TappableGrade> grade = card->grade();
    const QPointer<AuthorsLine> authors = card->authorsLine();
    ASSERT_TRUE(report && grade && authors);
    const TappableGrade::Mode firstMode = grade->mode();

    // The climber's own ungraded route, then the first one again: the same parts show each route's
    // own values (a list reusing its cards for a search's next letter).
    RouteCardData own = firstData;
    own.routeId = QStringLiteral("r2");
    own.name = QStringLiteral("Own line");
    own.creatorId = climber;
    own.creatorName = QStringLiteral("Me");
    own.grade = QStringLiteral("?");
    own.gradeSetAt = std::nullopt;
    struct Step {
        const char* what;
        RouteCardData data;
        bool reportOffered;
        TappableGrade::Mode mode;
        QString author;
    };
    const Step steps[] = {{"the climber's own ungraded route", own, false, TappableGrade::Mode::unknown, QStringLiteral("Me")},
                          {"the first route again", firstData, true, firstMode, QStringLiteral("Jana")}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_TRUE(card->setData(step.data));
        settle();
        EXPECT_EQ(card->reportButton(), report.data());
        EXPECT_EQ(card->grade(), grade.data());
        EXPECT_EQ(card->authorsLine(), authors.data());
        EXPECT_EQ(card->shownName(), step.data.name);
        ASSERT_TRUE(card->reportButton() && card->grade() && card->authorsLine());
        EXPECT_EQ(card->reportButton()->isOffered(), step.reportOffered);
        EXPECT_EQ(card->reportButton()->sizeHint().width() > 0, step.reportOffered);
        EXPECT_EQ(card->grade()->mode(), step.mode);
        ASSERT_FALSE(card->authorsLine()->authors().empty());
        EXPECT_EQ(card->authorsLine()->authors().front().name, step.author);
    }
    EXPECT_FALSE(card->setData(firstData)) << "nothing changed";
}

TEST_F(RouteCardTest, theAuthorsAndWallRowShowsEachPartOnlyWithItsText)
{
    madeRoute(QStringLiteral("701"), QStringLiteral("r1"), {});
    climber = signInClimber();
    openWindow();
    struct Case {
        const char* what;
        QString creatorName;
        QStringList coAuthorIds;
        QStringList coAuthorNames;
        std::optional<QString> wallName;
        bool line;
        bool separator;
        bool link;
    };
    const Case cases[] = {
        {"creator, co-author and wall", "jana novak", {"u2"}, {"Bob"}, QStringLiteral("Boulder Bar"), true, true, true},
        {"co-authors alone, no wall", "", {"u2", "u3"}, {"Bob"}, std::nullopt, false, false, false},
        {"no creator, an empty wall name", "", {"u2"}, {"Bob"}, QString(), false, false, false},
        {"no creator, a wall", "", {"u2"}, {"Bob"}, QStringLiteral("Boulder Bar"), false, false, true},
        {"a creator, no wall", "jana", {}, {}, std::nullopt, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RouteCardData data;
        data.wallId = QStringLiteral("w1");
        data.routeId = QStringLiteral("r1");
        data.name = QStringLiteral("Crimp line");
        data.grade = QStringLiteral("6A");
        data.creatorId = QStringLiteral("701");
        data.creatorName = c.creatorName;
        data.coAuthorIds = c.coAuthorIds;
        data.coAuthorNames = c.coAuthorNames;
        data.wallName = c.wallName;
        RouteCard* card = place(data);
        EXPECT_EQ(card->authorsRow() != nullptr, c.line || c.link);
        EXPECT_EQ(card->authorsLine() != nullptr, c.line);
        EXPECT_EQ(card->wallLink() != nullptr, c.link);
        const bool separator = card->authorsRow() && card->authorsRow()->findChild<StyledText*>("routeCardSeparator");
        EXPECT_EQ(separator, c.separator);
        if (c.line) {
            EXPECT_EQ(card->authorsLine()->authors().front().name, c.creatorName);
            EXPECT_TRUE(card->authorsLine()->line().text().startsWith(QStringLiteral("Jana")));
        }
        if (c.link) {
            EXPECT_EQ(card->wallLink()->wallId(), QStringLiteral("w1"));
            EXPECT_TRUE(card->wallLink()->isLink());
        }
        if (c.line && c.link) {
            // Three parts of the row for the names, two for the wall.
            const double ratio = double(card->authorsLine()->width()) / card->wallLink()->width();
            EXPECT_NEAR(ratio, 1.5, 0.1);
        }
        delete card;
    }
}

TEST_F(RouteCardTest, thePartsKeepTheirPlacesAtEveryWidthAndARenamedRouteTakesItsOwnHeight)
{
    ClimbingRoute shape;
    shape.name = QStringLiteral("Crimp line");
    shape.creatorName = QStringLiteral("Jana");
    shape.tags = {QStringLiteral("Crimp")};
    const ClimbingRoute route = byAnother(QStringLiteral("r1"), shape);
    openWindow();
    RouteCardData data = RouteCardData::of(route);
    RouteCard* card = place(data);
    ASSERT_TRUE(card->reportButton() && card->grade() && card->authorsLine());
    QWidget* content = card->thumbnail()->parentWidget();
    // Where each part sits in the content, and the content's height, at a width (the card as high
    // as it asks there, as a list places it).
    const auto check = [&](int width) {
        SCOPED_TRACE(width);
        card->setFixedSize(width, card->heightForWidth(width));
        settle();
        const int height = content->height();
        const QRect thumb = placeOf(card->thumbnail(), content);
        const QRect name = placeOf(card->findChild<StyledText*>(QStringLiteral("routeCardName")), content);
        const QRect grade = placeOf(card->grade(), content);
        const QRect rules = placeOf(card->rulesLine(), content);
        const QRect authors = placeOf(card->authorsRow(), content);
        const QRect heart = placeOf(card->favoriteButton(), content);
        const QRect report = placeOf(card->reportButton(), content);
        EXPECT_EQ(content->height(), content->heightForWidth(content->width()));
        // The thumbnail centred on the left; the actions on the right, the heart at the top and the
        // menu at the bottom, both centred in their column.
        EXPECT_EQ(thumb.topLeft(), QPoint(0, (height - thumb.height()) / 2));
        EXPECT_EQ(heart.top(), 0);
        EXPECT_EQ(report.bottom(), height - 1);
        EXPECT_EQ(heart.center().x(), content->width() - routeCardMetrics::actionWidth / 2 - 1);
        EXPECT_EQ(report.center().x(), heart.center().x());
        // The text column between them, 12 from each: the name, then the grade at the column's end,
        // the rules and the authors below, 4 apart, the whole column centred on the card.
        const int column = thumb.right() + 1 + routeCardMetrics::gap;
        const int columnEnd = content->width() - routeCardMetrics::actionWidth - routeCardMetrics::gap;
        EXPECT_EQ(name.left(), column);
        EXPECT_EQ(grade.left(), name.right() + 1 + routeCardMetrics::titleGap);
        EXPECT_EQ(grade.right() + 1, columnEnd);
        EXPECT_EQ(rules.left(), column);
        EXPECT_EQ(rules.width(), columnEnd - column);
        EXPECT_EQ(authors.width(), columnEnd - column);
        const int titleBottom = std::max(name.bottom(), grade.bottom());
        EXPECT_EQ(rules.top(), titleBottom + 1 + routeCardMetrics::lineGap);
        EXPECT_EQ(authors.top(), rules.bottom() + 1 + routeCardMetrics::lineGap);
        const int top = std::min(name.top(), grade.top());
        EXPECT_LE(std::abs(top - (height - 1 - authors.bottom())), 1) << "the column is centred";
        return height;
    };
    const int wide = check(480);
    const int rulesTop = placeOf(card->rulesLine(), content).top();
    EXPECT_EQ(check(300), wide) << "one line of chips at either width";
    // Stretched to a taller row's height: the thumbnail and the text stay centred, the menu at the
    // bottom.
    card->setFixedSize(480, card->heightForWidth(480) + 40);
    settle();
    EXPECT_EQ(content->height(), wide + 40);
    EXPECT_EQ(placeOf(card->thumbnail(), content).top(), (wide + 40 - card->thumbnail()->height()) / 2);
    EXPECT_EQ(placeOf(card->reportButton(), content).bottom(), wide + 40 - 1);
    EXPECT_EQ(placeOf(card->rulesLine(), content).top(), rulesTop + 20);

    // Renamed with more tags: the new name shows, and at a narrow width its chips take two lines and
    // the card grows by one of them.
    data.name = QStringLiteral("Moonrise");
    data.tags = {QStringLiteral("Crimp"), QStringLiteral("Sloper"), QStringLiteral("Pinch"), QStringLiteral("Dynamic"),
                 QStringLiteral("Heel hook"), QStringLiteral("Toe hook")};
    ASSERT_TRUE(card->setData(data));
    settle();
    EXPECT_EQ(card->shownName(), QStringLiteral("Moonrise"));
    const std::vector<QRect> places = card->rulesLine()->itemPlaces();
    ASSERT_EQ(places.size(), 6u);
    const int narrow = check(300);
    EXPECT_GT(card->rulesLine()->itemPlaces().back().top(), 0) << "the chips wrap";
    EXPECT_GT(narrow, wide);
    EXPECT_EQ(check(900), wide) << "all on one line again";

    // Another language takes the chips' and the menu's words anew, in place.
    const QPointer<RouteRulesLine> line = card->rulesLine();
    const QStringList english = line->shownTags();
    localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"sk")));
    settle();
    EXPECT_EQ(card->rulesLine(), line.data());
    EXPECT_NE(line->shownTags(), english);
    EXPECT_EQ(line->shownTags().size(), 6);
    EXPECT_NE(card->menuTitles().front(), QStringLiteral("Open route"));
}

TEST_F(RouteCardTest, theTitleRowCensorsTheNameMarksAPrivateRouteAndShowsTheGradeInTheUsersScale)
{
    ClimbingRoute shape;
    shape.tags = {QStringLiteral("✨"), QStringLiteral("Crimp")};
    shape.allFeet = true;
    shape.noMatching = true;
    const ClimbingRoute route = byAnother(QStringLiteral("r1"), shape);
    openWindow();
    RouteCardData data = RouteCardData::of(route);
    data.name = QStringLiteral("Fuck the crux");
    data.grade = QStringLiteral("6B+");
    data.hidden = true;
    RouteCard* card = place(data);
    EXPECT_NE(card->shownName(), data.name);
    EXPECT_TRUE(card->shownName().endsWith(QStringLiteral(" the crux")));
    EXPECT_TRUE(card->privateBadge()->isVisible());
    EXPECT_EQ(card->gradeLabel(), QStringLiteral("6B+"));
    EXPECT_FALSE(card->grade()->isTappable()) << "graded by its author";

    gradeScaleScope.provide(window->window(), GradeScale::v);
    settle();
    EXPECT_EQ(card->gradeLabel(), QStringLiteral("V4"));
    profanityScope.provide(window->window(), false);
    settle();
    EXPECT_EQ(card->shownName(), data.name);

    // The rules in their order, then the tags with the generator tag last.
    EXPECT_EQ(card->rulesLine()->shownRules(),
              (QStringList{QStringLiteral("No matching is allowed on this route"), QStringLiteral("All feet")}));
    EXPECT_EQ(card->rulesLine()->shownTags(), (QStringList{QStringLiteral("Crimp"), QStringLiteral("Generator")}));
    // Two rule boxes, then the two chips, on one line at this width; the line paints them itself.
    const std::vector<QRect> places = card->rulesLine()->itemPlaces();
    ASSERT_EQ(places.size(), 4u);
    for (const QRect& place : places) EXPECT_EQ(place.top(), 0);
    EXPECT_EQ(places[0].size(), QSize(20, 20));
    EXPECT_EQ(places[1].left(), places[0].right() + 1 + routeRulesLineMetrics::spacing);
    EXPECT_TRUE(card->rulesLine()->findChildren<QWidget*>().isEmpty());
    EXPECT_EQ(card->rulesLine()->accessibleName(),
              QStringLiteral("No matching is allowed on this route, All feet, Crimp, Generator"));
    // The tags follow the mode: the text in the dark set's colour, painted in it.
    const QPointer<RouteRulesLine> line = card->rulesLine();
    window->window()->findChild<ThemeHost*>()->setMode(ThemeMode::dark);
    settle();
    EXPECT_EQ(card->rulesLine(), line.data()) << "the line is kept";
    EXPECT_EQ(line->tagColour(), darkColors().textSecondary);
    const QImage painted = line->grab().toImage();
    EXPECT_TRUE(showsColour(painted, darkColors().textSecondary, places[2].adjusted(6, 2, -6, -2), 12));
    EXPECT_EQ(card->rulesLine()->shownTags().size(), 2);

    // No rule and no tag: no line. A route still "?" makes the grade tappable.
    data.tags.clear();
    data.allFeet = data.noMatching = false;
    data.hidden = false;
    data.grade = QStringLiteral("?");
    card->setData(data);
    settle();
    EXPECT_FALSE(card->rulesLine()->isVisible());
    EXPECT_FALSE(card->privateBadge()->isVisible());
    EXPECT_TRUE(card->grade()->isTappable());
}

TEST_F(RouteCardTest, openingRunsTheOpenActionFirstThenPushesTheRouteOnceThroughTheTapGuard)
{
    const ClimbingRoute route = byAnother(QStringLiteral("r1"));
    openWindow();
    std::vector<size_t> stackWhenActionRan;
    RouteCard* card = place(RouteCardData::of(route), [&] { stackWhenActionRan.push_back(window->stackSize()); });
    const size_t start = window->stackSize();

    QTest::mouseClick(card->card(), Qt::LeftButton, {}, QPoint(200, 30));
    QTest::mouseClick(card->card(), Qt::LeftButton, {}, QPoint(200, 30));  // a second tap at once is ignored
    settle();
    ASSERT_EQ(stackWhenActionRan, (std::vector<size_t>{start}));
    ASSERT_NE(window->opened(), nullptr);
    EXPECT_EQ(window->opened()->kind(), QStringLiteral("route"));
    EXPECT_EQ(window->opened()->id(), QStringLiteral("w1/r1"));
    EXPECT_EQ(window->stackSize(), start + 1);
    window->router().pop();
    settle();

    // The keyboard: Enter or Space on the focused card open it too.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        advance(2s);  // past the tap guard
        card->card()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(card->card(), key);
        settle();
        EXPECT_EQ(window->stackSize(), start + 1) << key;
        window->router().pop();
        settle();
    }
    EXPECT_EQ(stackWhenActionRan.size(), 3u);

    // The context menu: "Open route" does the same two steps.
    advance(2s);
    host.choose = QStringLiteral("0");
    rightClick(card->card());
    ASSERT_TRUE(runUntil([&] { return window->stackSize() == start + 1; }));
    EXPECT_EQ(host.menus.back(), (QStringList{QStringLiteral("Open route"), QStringLiteral("Copy link")}));
    EXPECT_EQ(stackWhenActionRan.size(), 4u);
    EXPECT_EQ(card->menuTitles(), host.menus.back());
    window->router().pop();
    settle();

    // The menu key and Shift+F10 on the focused card open the same menu.
    host.choose.clear();
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()}, std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
        const size_t menus = host.menus.size();
        card->card()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(card->card(), key, modifiers);
        ASSERT_TRUE(runUntil([&] { return host.menus.size() == menus + 1; })) << key;
    }
    EXPECT_EQ(window->stackSize(), start) << "a dismissed menu opens nothing";
}

TEST_F(RouteCardTest, copyLinkPutsTheLinkOnTheClipboardWhileItsShortLinkIsPendingOrRefused)
{
    const ClimbingRoute route = byAnother(QStringLiteral("r1"));
    openWindow();
    const auto service = window->container().read(shortLinkServiceProvider);
    const QString shortUrl = service->routeUrl(QStringLiteral("r1"), QStringLiteral("w1"));
    const QString slugPath = QStringLiteral("shortLinks/") + links::routeShortSlug(QStringLiteral("r1"), QStringLiteral("w1"));
    RouteCard* card = place(RouteCardData::of(route));
    host.choose = QStringLiteral("1");

    // Signed out the slug cannot be read either, so the copy cannot tell that the short link would
    // lead to this route: it copies the route's web link, which always does.
    const QString webUrl = service->routeWebUrl(QStringLiteral("r1"), QStringLiteral("w1"));
    struct Case {
        const char* what;
        bool online;
        bool signedIn;
        QString copied;
        bool storedAfter;
    };
    const Case cases[] = {
        {"offline: the write waits", false, true, shortUrl, false},
        {"signed out: the write is refused", true, false, webUrl, false},
        {"online", true, true, shortUrl, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QGuiApplication::clipboard()->clear();
        if (!c.signedIn) signOutNow();
        if (!c.online) setNetwork(false);
        if (router::NoteMessenger* messenger = router::noteMessenger()) messenger->clear();
        rightClick(card->card());
        ASSERT_TRUE(runUntil([&] { return !clipboard().isEmpty(); }));
        EXPECT_EQ(clipboard(), c.copied);
        EXPECT_EQ(noteText(), QStringLiteral("Link copied"));
        advance(2s);
        EXPECT_EQ(exists(slugPath), c.storedAfter);
        if (!c.online) setNetwork(true);
        if (!c.signedIn) climber = signInClimber();
        settle();
    }
    EXPECT_EQ(stored(slugPath)->value(QStringLiteral("routeName")), Value(QStringLiteral("Crimp line")));
}

TEST_F(RouteCardTest, neitherAChangeOfTheDotNorOfTheHeartRepaintsThePhoto)
{
    ClimbingRoute shape;
    shape.points = {cardsTestHold(0.4, 0.5, HoldType::start), cardsTestHold(0.55, 0.3, HoldType::top)};
    const ClimbingRoute route = byAnother(QStringLiteral("r1"), shape, 1);
    ASSERT_EQ(route.imageUrls.size(), 1);
    openWindow();
    RouteCard* card = place(RouteCardData::of(route));
    FocusedThumb* thumb = card->thumbnail()->thumb();
    // The photo arrives over loopback and the thumbnail zooms in on the holds.
    ASSERT_TRUE(runUntil([&] {
        ImageView* view = thumb->image() ? thumb->image()->findChild<ImageView*>() : nullptr;
        return thumb->isFocused() && view && view->phase() == ImageView::Phase::shown;
    }));
    settle();
    ASSERT_TRUE(thumb->isVisible());

    SubtreePaintCounter photo(thumb);
    int dotPaints = 0;
    SubtreePaintCounter dot(card->thumbnail()->dot());
    // The dot appears (tried), changes (sent), and the heart fills.
    awaitTask(ascents->updateAttempts(climber, "r1", "w1", 2));
    ASSERT_TRUE(runUntil([&] { return card->ascentState() == RouteAscentState::tried; }));
    settle();
    awaitTask(ascents->confirmSend(climber, "r1", "w1", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    ASSERT_TRUE(runUntil([&] { return card->ascentState() == RouteAscentState::sent; }));
    settle();
    QTest::mouseClick(card->favoriteButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return card->isFavorite(); }));
    settle();
    dotPaints = dot.paints;
    EXPECT_GE(dotPaints, 2) << "the dot itself was drawn for each change";
    EXPECT_EQ(photo.paints, 0);

    // The counter does see the photo's paints: a repaint of the whole card reaches it.
    card->update();
    settle();
    EXPECT_GT(photo.paints, 0);
}

}  // namespace
}  // namespace vrex::testing
