// Sponsored cards in a window on the manual clock: counting a view once it was well visible for a
// second, opening the link, the label row, the information sheet and its report mail, the looks in
// a cell of fixed height, and their pictures.
#include "tests/app/core/sponsored/widgets/SponsoredCardsFixture.h"

#include "core/config/AppConfig.h"
#include "core/sponsored/widgets/SponsoredLabelRow.h"
#include "core/sponsored/widgets/SponsoredPicture.h"
#include "core/sponsored/widgets/SponsoredTexts.h"
#include "core/sponsored/widgets/SponsoredViewTracker.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/SheetEntryRow.h"
#include "core/widgets/StyledText.h"
#include "tests/support/Pictures.h"

#include <QTabWidget>
#include <QTest>
#include <QUrlQuery>

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

// Clicks the middle of the widget and lets the results arrive. It repeats the rounds of settle,
// which is protected and out of reach for a free function. A null widget fails the test, but the
// caller carries on after it.
void sponsoredClick(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    for (int i = 0; i < 10; ++i) drainEvents();
}

TEST_F(SponsoredCardsTest, aCardWellVisibleForASecondCountsOneViewAndNeverAnother)
{
    openCard(campaign(QStringLiteral("c1")), SponsoredPlacement::home, SponsoredStyle::compact);
    ASSERT_NE(card(), nullptr);
    // Three steps of 250 ms stay just short of the second. As only pass moves the clock, the
    // gathered time can be compared exactly, and the next step brings it to 1000 ms and fires the
    // view.
    pass(750ms);
    EXPECT_EQ(count(QStringLiteral("ad_view")), 0);
    EXPECT_EQ(card()->tracker()->visibleTime(), 750ms);
    pass(250ms);
    ASSERT_EQ(count(QStringLiteral("ad_view")), 1);
    EXPECT_EQ(events.back().key, QStringLiteral("c1~home~macos"));
    EXPECT_EQ(viewsToday(QStringLiteral("c1")), 1);
    EXPECT_TRUE(card()->tracker()->fired());
    // Ten times the needed time while the card stays in view: once fired, the tracker adds neither
    // an event nor a view for the day.
    pass(10s);
    EXPECT_EQ(count(QStringLiteral("ad_view")), 1);
    EXPECT_EQ(viewsToday(QStringLiteral("c1")), 1);
}

// A page that places its card at a height, at its own height for the width, whatever the page's
// height (as a list does): the window never grows to hold it.
class SponsoredPlacedPage final : public QWidget {
public:
    // The page becomes the card's parent and so deletes it. Without a layout, the card's height
    // puts no minimum on the page or the window.
    SponsoredPlacedPage(SponsoredCard* card, int top) : card_(card), top_(top) { card_->setParent(this); }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // Leaves 16 free on each side: a page 900 wide gives a card of 868, and its height follows
        // from that width.
        const int w = width() - 32;
        card_->setGeometry(16, top_, w, card_->heightForWidth(w));
    }

private:
    SponsoredCard* card_;
    int top_;
};

// What keeps a card from being well visible, and how it becomes visible again.
struct SponsoredBlocker {
    // Shown by SCOPED_TRACE in a failure, to tell which row of the table broke.
    const char* name;
    std::function<QWidget*()> page;
    QSize window;
    std::function<void(SponsoredCardsTest&)> block;    // nullptr: blocked from the start
    std::function<void(SponsoredCardsTest&)> unblock;  // nullptr: never visible enough
};

// The table starts this with runUnawaited and goes on while the page is up. The router is a
// parameter because the coroutine keeps its parameters alive, whereas a lambda's captures would go
// with the lambda object.
QCoro::Task<> sponsoredPushOther(router::Router* router)
{
    co_await router->push(QStringLiteral("/other"));
}

// Runs each blocker in a window of its own with a new card for the same campaign. Every row that
// can be unblocked expects its own view, although the container is shared: counting once is a rule
// of the card on screen, not of the campaign.
TEST_F(SponsoredCardsTest, aCardUnderAPageInAHiddenTabHalfOutsideOrWhileInactiveGathersNoTime)
{
    const SponsoredCampaign c = campaign(QStringLiteral("c1"));
    // Returns a page builder, not a page, so that the widgets are made only when the row opens its
    // window. `above` is the distance from the page's top to the card.
    auto column = [c](int above) {
        return [c, above]() -> QWidget* {
            return new SponsoredPlacedPage(new SponsoredCard(c, SponsoredPlacement::home, SponsoredStyle::compact), above);
        };
    };
    // The card sits in the second tab while the first is current, so it exists and can be found
    // but is not shown.
    auto tabs = [c]() -> QWidget* {
        auto* page = new QTabWidget;
        page->addTab(new QWidget, QStringLiteral("first"));
        page->addTab(new SponsoredCard(c, SponsoredPlacement::home, SponsoredStyle::compact), QStringLiteral("ad"));
        page->setCurrentIndex(0);
        return page;
    };
    auto tall = [c]() -> QWidget* {
        SponsoredCampaign high = c;
        high.image.url = kPictureUrl;
        // Across a card 368 wide (400 - 32) such a picture would be 920 high, so a window 400 high
        // could not show half of the card at any time.
        high.image.aspect = 0.4;  // a picture two and a half times as high as wide
        return new SponsoredPlacedPage(new SponsoredCard(high, SponsoredPlacement::home, SponsoredStyle::large), 0);
    };
    // Searches from the current root at each call, as every row has a new window and a new tab
    // widget.
    auto tabOf = [](SponsoredCardsTest& t) { return t.root->findChild<QTabWidget*>(); };
    // The row with the card at 640 works by numbers: a window 700 high shows at most 60 of the
    // card, and growing it to 1100 leaves 460 below that point.
    const std::vector<SponsoredBlocker> blockers = {
        {"a page pushed on top", column(16), QSize(900, 700),
         [](SponsoredCardsTest& t) { runUnawaited(sponsoredPushOther(&t.window->router())); },
         [](SponsoredCardsTest& t) { t.window->router().rootNavigator().pop(); }},
        {"a hidden tab", tabs, QSize(900, 700), nullptr,
         [tabOf](SponsoredCardsTest& t) { tabOf(t)->setCurrentIndex(1); }},
        {"less than half inside the window", column(640), QSize(900, 700), nullptr,
         [](SponsoredCardsTest& t) { t.scope->resize(900, 1100); }},
        {"the application inactive", column(16), QSize(900, 700),
         [](SponsoredCardsTest&) { scopes::AppLifecycle::instance().setApplicationState(Qt::ApplicationInactive); },
         [](SponsoredCardsTest&) { scopes::AppLifecycle::instance().setApplicationState(Qt::ApplicationActive); }},
        {"a card more than twice as high as the window", tall, QSize(400, 400), nullptr, nullptr},
    };
    for (const SponsoredBlocker& blocker : blockers) {
        SCOPED_TRACE(blocker.name);
        // The recorder outlives each window, so views from the row before would otherwise be
        // counted again here.
        events.clear();
        open(blocker.page, blocker.window);
        ASSERT_NE(card(), nullptr);
        if (blocker.block) {
            // Time gathered before the break does not count after it.
            pass(750ms);
            blocker.block(*this);
            settle();
        }
        // Three times what a view needs, so a tracker that was still gathering would have fired by
        // now.
        pass(3s);
        EXPECT_EQ(count(QStringLiteral("ad_view")), 0);
        if (blocker.unblock) {
            blocker.unblock(*this);
            settle();
            // The 750 ms from before a break and these 750 ms make 1500, so a tracker that had
            // kept the old time would fire here.
            pass(750ms);
            EXPECT_EQ(count(QStringLiteral("ad_view")), 0) << "the time starts again from zero";
            pass(250ms);
            EXPECT_EQ(count(QStringLiteral("ad_view")), 1);
        }
        // `scope` and `root` point into the window that goes here. They are cleared with it so
        // that card() cannot search a destroyed tree before the next row opens.
        window.reset();
        scope = nullptr;
        root = nullptr;
        settle();
    }
}

TEST_F(SponsoredCardsTest, aCardScrolledAwayBeforeASecondCountsNothingAndStartsAgain)
{
    open([c = campaign(QStringLiteral("c1"))]() -> QWidget* {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(new SponsoredCard(c, SponsoredPlacement::routes, SponsoredStyle::route));
        layout->addStretch(1);
        return page;
    });
    SponsoredCard* shown = card();
    ASSERT_NE(shown, nullptr);
    // Taken after open has settled, so it is the place the layout gave the card and the one to
    // return to.
    const QPoint home = shown->pos();
    pass(750ms);
    // With its top at minus its own height, the card's bottom edge lies at 0 and nothing of it is
    // left on the page.
    shown->move(home.x(), -shown->height());  // out of the window
    // A single tracker step out of sight is enough to drop the 750 ms gathered so far. Without
    // that drop, the first step after the return would complete the second.
    pass(250ms);
    shown->move(home);
    pass(750ms);
    EXPECT_EQ(count(QStringLiteral("ad_view")), 0);
    pass(250ms);
    EXPECT_EQ(count(QStringLiteral("ad_view")), 1);
    EXPECT_EQ(events.back().key, QStringLiteral("c1~routes~macos"));
}

TEST_F(SponsoredCardsTest, aTapOnTheCardOrItsButtonOpensTheTrackedLinkAndRecordsAClick)
{
    openCard(campaign(QStringLiteral("c1")), SponsoredPlacement::home, SponsoredStyle::compact);
    ASSERT_NE(card(), nullptr);
    ASSERT_NE(card()->tapArea(), nullptr);
    ASSERT_NE(card()->ctaButton(), nullptr);
    const std::vector<QWidget*> targets = {card()->tapArea(), card()->ctaButton()};
    // After each target the totals must be exactly i + 1: one link and one click event per tap, so
    // a tap on the button does not count a second time for the card around it.
    for (std::size_t i = 0; i < targets.size(); ++i) {
        // Two seconds also bring a view event, which is why the check below counts ad_click by
        // name and not the size of `events`.
        pass(2s);  // past the tap guard
        QWidget* target = targets[i];
        // Aims 20 above the lower edge, in the middle of the width. A target less than 20 high
        // would be missed.
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(target->width() / 2, target->height() - 20));
        settle();
        ASSERT_EQ(launcher.urls.size(), i + 1);
        const QUrl url = launcher.urls.back();
        EXPECT_EQ(url.host(), QStringLiteral("rock.example.test"));
        // The campaign's own address has no query. Opening it adds the campaign's id as
        // utm_campaign and the placement as utm_content.
        const QUrlQuery query(url);
        EXPECT_EQ(query.queryItemValue(QStringLiteral("utm_campaign")), QStringLiteral("c1"));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("utm_content")), QStringLiteral("home"));
        EXPECT_EQ(count(QStringLiteral("ad_click")), static_cast<int>(i + 1));
    }
    // The keyboard reaches the button: Space opens the link too.
    pass(2s);
    card()->ctaButton()->setFocus();
    QTest::keyClick(card()->ctaButton(), Qt::Key_Space);
    settle();
    // Two links came from the clicks, so the key press must have brought the third.
    EXPECT_EQ(launcher.urls.size(), 3u);
    EXPECT_EQ(card()->ctaButton()->accessibleName(), QStringLiteral("Learn more"));
}

TEST_F(SponsoredCardsTest, aCompactCardWithoutBodyAndLinkShowsOnlyItsLabelRowAndTitle)
{
    SponsoredCampaign bare = campaign(QStringLiteral("c1"));
    // An empty body and a missing link both count as absent: the card makes no widget for them,
    // instead of an empty or disabled one.
    bare.body.clear();
    bare.url.reset();
    bare.label = SponsoredLabel::paid;
    openCard(bare, SponsoredPlacement::home, SponsoredStyle::compact);
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(card()->tapArea(), nullptr);
    EXPECT_EQ(card()->ctaButton(), nullptr);
    EXPECT_EQ(card()->findChild<QWidget*>(QStringLiteral("sponsoredBody")), nullptr);
    const QList<StyledText*> texts = card()->findChildren<StyledText*>();
    // The label row's text is not a StyledText, so the only one left in the card is the title.
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts.front()->text(), bare.title);
    ASSERT_NE(card()->labelRow(), nullptr);
    EXPECT_EQ(card()->labelRow()->text(), QStringLiteral("Paid partnership · Rock Co"));
    // Same two parts as the visible label, joined by a comma instead of the dot.
    EXPECT_EQ(card()->accessibleName(), QStringLiteral("Paid partnership, Rock Co"));
    EXPECT_EQ(card()->labelRow()->infoButton()->label(), QStringLiteral("Why am I seeing this ad"));
    // There is no tap area to click, so the click goes to the look itself and must neither open a
    // link nor record anything.
    sponsoredClick(card()->lookWidget());
    EXPECT_TRUE(launcher.urls.empty());
    EXPECT_EQ(count(QStringLiteral("ad_click")), 0);
    // A route card without a link has no open-in-new icon either.
    SponsoredCard routeCard(bare, SponsoredPlacement::routes, SponsoredStyle::route);
    // This card has no parent and is never shown; its children are searched right after
    // construction.
    EXPECT_EQ(routeCard.findChild<QWidget*>(QStringLiteral("sponsoredOpenIcon")), nullptr);
}

TEST_F(SponsoredCardsTest, theInformationButtonRecordsItAndOpensTheSheetWithWhoPaysAndWhy)
{
    SponsoredCampaign targeted = campaign(QStringLiteral("c1"));
    targeted.areas = {GeoArea{48.1, 17.1, 20}};
    targeted.languages = {QStringLiteral("en")};
    openCard(targeted, SponsoredPlacement::home, SponsoredStyle::large);
    ASSERT_NE(card(), nullptr);
    sponsoredClick(card()->labelRow()->infoButton());
    ASSERT_EQ(count(QStringLiteral("ad_info")), 1);
    EXPECT_EQ(events.back().key, QStringLiteral("c1~home~macos"));
    EXPECT_TRUE(launcher.urls.empty()) << "the button is not the card's tap";
    SponsoredInfoSheet* info = sheet();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->paidByText(), QStringLiteral("Rock Co")) << "no paidBy: the advertiser";
    // Compared as a whole: the body, one space, then the sentence about the language. The area set
    // above adds no further sentence.
    EXPECT_EQ(info->whyText(), english->sponsoredWhyBody() + QLatin1Char(' ') + english->sponsoredWhyLanguage());
    // Collects every styled text in the sheet. contains() compares whole entries, so each caption
    // below must be a text of its own and not part of a longer one.
    QStringList shown;
    for (StyledText* text : info->findChildren<StyledText*>()) shown << text->text();
    for (const QString& text : {QStringLiteral("Why am I seeing this ad"), QStringLiteral("Type"),
                                QStringLiteral("Sponsored"), QStringLiteral("Advertiser"),
                                QStringLiteral("Paid for by")}) {
        EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    }
    EXPECT_EQ(info->termsRow()->accessibleName(), QStringLiteral("Advertising rules in Vrex"));
    // The rules page opens in the browser; the sheet stays.
    sponsoredClick(info->termsRow());
    ASSERT_EQ(launcher.urls.size(), 1u);
    EXPECT_EQ(launcher.urls.back().toString(), sponsoredRulesUrl());
    // The same pointer as before: the sheet was neither closed nor replaced by a new one.
    EXPECT_EQ(sheet(), info);
}

TEST_F(SponsoredCardsTest, reportingOpensTheMailAndKeepsTheSheetOpen)
{
    SponsoredCampaign paidBy = campaign(QStringLiteral("c1"));
    // Differs from the advertiser, Rock Co, so the check below shows that paidBy wins when it is
    // set.
    paidBy.paidBy = QStringLiteral("Rock Holding");
    openCard(paidBy, SponsoredPlacement::routes, SponsoredStyle::route);
    sponsoredClick(card()->labelRow()->infoButton());
    SponsoredInfoSheet* info = sheet();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->paidByText(), QStringLiteral("Rock Holding"));
    // The row is worked with the keyboard here and with the mouse further down, so both ways are
    // covered.
    info->reportRow()->setFocus();
    QTest::keyClick(info->reportRow(), Qt::Key_Return);
    settle();
    ASSERT_EQ(launcher.urls.size(), 1u);
    EXPECT_EQ(launcher.urls.back().scheme(), QStringLiteral("mailto"));
    // By default toString decodes some percent escapes. The fully encoded form is needed to match
    // the string that sponsoredReportMail builds.
    EXPECT_EQ(launcher.urls.back().toString(QUrl::FullyEncoded), sponsoredReportMail(AppConfig::contactEmail(), paidBy));
    EXPECT_EQ(count(QStringLiteral("ad_report")), 1);
    EXPECT_EQ(events.back().key, QStringLiteral("c1~routes~macos"));
    EXPECT_EQ(sheet(), info);
    // A mail client that does not take the address changes nothing either.
    LinkLauncher::install(nullptr);
    // Refuses every link, as a system without a mail client would. The sheet must stay and no note
    // may appear.
    struct Refusing final : LinkLauncher {
        bool launch(const QUrl&, Mode) override { return false; }
    } refusing;
    LinkLauncher::install(&refusing);
    sponsoredClick(info->reportRow());
    EXPECT_EQ(sheet(), info);
    EXPECT_TRUE(noteText().isEmpty());
    // `refusing` lives on this function's stack, so the fixture's launcher has to be back before
    // the test returns; TearDown runs only after that.
    LinkLauncher::install(&launcher);
}

TEST_F(SponsoredCardsTest, inACellALargeCardIsCutAtTheBottomWhileAWallCardShrinksItsPicture)
{
    storePicture();
    SponsoredCampaign c = campaign(QStringLiteral("c1"));
    c.image.url = kPictureUrl;
    c.image.aspect = 1.5;
    const QSize cell(300, 260);
    // Both pointers are filled by the page builder through references. That works because the page
    // has been built by the time open returns; null would mean the builder did not run.
    SponsoredCard* large = nullptr;
    SponsoredCard* wall = nullptr;
    open([c, cell, &large, &wall]() -> QWidget* {
        auto* page = new QWidget;
        large = new SponsoredCard(c, SponsoredPlacement::walls, SponsoredStyle::large, QMargins(), true, page);
        large->setGeometry(QRect(QPoint(16, 16), cell));
        // Differs from the large card only in its look, so any difference in height comes from the
        // look. Its x of 332 is 16 + 300 + 16, one gap to the right of the other cell.
        wall = new SponsoredCard(c, SponsoredPlacement::walls, SponsoredStyle::wall, QMargins(), true, page);
        wall->setGeometry(QRect(QPoint(332, 16), cell));
        return page;
    });
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->height(), cell.height());
    EXPECT_GT(large->lookWidget()->height(), cell.height()) << "laid out at its natural height";
    // The look starts at the cell's top and is higher than its 260, so whatever does not fit is
    // lost at the bottom.
    EXPECT_EQ(large->lookWidget()->y(), 0);
    EXPECT_EQ(wall->lookWidget()->height(), cell.height());
    auto* picture = wall->findChild<SponsoredPicture*>();
    ASSERT_NE(picture, nullptr);
    // The picture gives up height to make the look fit, but it does not vanish.
    EXPECT_LT(picture->height(), sponsoredCardMetrics::wallPictureHeight);
    EXPECT_GT(picture->height(), 0);
}

// The parameter is the dark mode switch, so each value produces its own set of pictures.
class SponsoredLooksPicturesTest : public SponsoredCardsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SponsoredLooksPicturesTest, everyLookAndTheSheet)
{
    dark = GetParam();
    const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
    storePicture();
    SponsoredCampaign pictured = campaign(QStringLiteral("c1"));
    pictured.image.url = kPictureUrl;
    pictured.image.aspect = 2;
    pictured.cta = QStringLiteral("Shop the chalk");
    SponsoredCampaign plain = campaign(QStringLiteral("c2"));
    plain.label = SponsoredLabel::paid;
    plain.accent = 0xFFE0533Du;
    // Each row holds the look, the campaign it shows and a base width from which the card's real
    // width is worked out below. The pointers refer to the two local campaigns, which must outlive
    // the building of the page.
    const std::vector<std::tuple<SponsoredStyle, const SponsoredCampaign*, int>> looks = {
        {SponsoredStyle::compact, &plain, 360}, {SponsoredStyle::large, &pictured, 360},
        {SponsoredStyle::wall, &pictured, 360}, {SponsoredStyle::route, &plain, 400},
        {SponsoredStyle::banner, &pictured, 400},
    };
    open([&looks]() -> QWidget* {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("looksPage"));
        int x = 16;
        for (const auto& [look, campaign, width] : looks) {
            auto* card = new SponsoredCard(*campaign, SponsoredPlacement::home, look, std::nullopt, false, page);
            // Narrows the cards to stand side by side: a base of 360 becomes 240 and one of 400
            // becomes 260. The height is asked for at that width.
            const int w = width / 2 + 60;
            card->setGeometry(x, 16, w, card->heightForWidth(w));
            x += w + 16;
        }
        return page;
    }, QSize(1300, 420));
    // The large, wall and banner looks show the decoded picture; the others their placeholder.
    ASSERT_TRUE(runUntil([this] {
        // Decoding finishes in real time, not on the manual clock, so this is polled. Three of the
        // five rows use the campaign with a picture; while one of them is still loading the sum is
        // 2 and the wait goes on.
        int ready = 0;
        for (SponsoredPicture* picture : root->findChildren<SponsoredPicture*>()) ready += picture->showsPicture();
        return ready == 3;
    }, 10000));
    settle();
    for (SponsoredCard* card : root->findChildren<SponsoredCard*>()) {
        EXPECT_GT(card->height(), 0);
        // Look and mode are both part of the name, so the light and the dark run do not overwrite
        // each other's pictures.
        takePicture(*card, QStringLiteral("sponsored-look-") + styleText(card->look()) + QLatin1Char('-') + mode);
    }
    takePicture(*scope, QStringLiteral("sponsored-looks-") + mode);

    // The sheet in a window high enough for all of it.
    scope->resize(1300, 640);
    // Lets the new size take effect first, so that the sheet opens in a height of 640 and not in
    // the former 420.
    settle();
    // Children are found in the order they were made, so this is the compact card, and the sheet
    // shows the campaign labelled as paid.
    SponsoredCard* first = root->findChildren<SponsoredCard*>().front();
    sponsoredClick(first->labelRow()->infoButton());
    ASSERT_NE(sheet(), nullptr);
    takePicture(*scope, QStringLiteral("sponsored-info-sheet-") + mode);
}

// Yields two runs, ending in /0 for light and /1 for dark.
INSTANTIATE_TEST_SUITE_P(Modes, SponsoredLooksPicturesTest, ::testing::Values(false, true));

}  // namespace
}  // namespace vrex::testing
