// The views of the kit: error views, the app bar's back button on a router page, cards and card
// rows, the two buttons, and the note.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/theme/ProgressRing.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/Blur.h"
#include "core/widgets/FriendlyErrorWidget.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/GoneScreen.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/WindowDrag.h"
#include "platform/async/Completer.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/motion/MotionSettings.h"
#include "platform/router/Modals.h"
#include "platform/router/PopScope.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "tests/support/EventLoop.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <numbers>

using namespace std::chrono_literals;
using namespace vrex;
using vrex::testing::drainEvents;
using vrex::testing::runUntil;

namespace {

// Widgets find the English catalogue wherever they stand.
class WithCatalogue : public ::testing::Test {
protected:
    // The lookup ignores the widget it is asked for and gives the same catalogue everywhere, so
    // tests need no language provided above their widgets.
    WithCatalogue()
    {
        english = l10n::lookupAppLocalizations(l10n::Locale(QStringLiteral("en")));
        setCatalogueLookup([this](const QWidget*) { return english; });
    }
    // The installed lookup holds a pointer to this fixture. It is taken out before the members go,
    // so that no later test calls into a fixture that is gone.
    ~WithCatalogue() override { setCatalogueLookup({}); }
    // Tests compare with the texts of this catalogue instead of writing them out, so a reworded
    // translation does not break them.
    std::shared_ptr<const l10n::AppLocalizations> english;
    // Scales durations to zero for the life of the fixture. A test that wants to watch a movement
    // sets its own scale in an inner scope.
    motion::ScopedDurationScale instant{0};
};

}  // namespace

TEST(StyledTextAccessibility, readsAsItsTextUnlessNamedOtherwise)
{
    StyledText text(QStringLiteral("Crimp line"), TextStyle{});
    // Asked for once and read after each change below, so the interface must answer from the
    // widget's present state and not from a copy made here. Qt owns it, so it is not deleted.
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&text);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::StaticText);
    EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("Crimp line"));
    text.setText(QStringLiteral("Slab dance"));
    EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("Slab dance"));
    // A name set on the widget wins over its text; until then the name follows the text.
    text.setAccessibleName(QStringLiteral("Route name"));
    EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("Route name"));
}

TEST(StyledTextLayout, aNewTextOrLineLimitIsLaidOutAgainAtTheSameWidth)
{
    // Every height below is asked for at width 120. A layout kept by width alone would answer with
    // an old height, so the text and the line limit must each drop it.
    StyledText text(QStringLiteral("Crimp"), TextStyle{.size = 14});
    const int oneLine = text.heightForWidth(120);
    EXPECT_EQ(text.heightForWidth(120), oneLine);  // the kept layout answers the same
    text.setText(QStringLiteral("Crimp line on the left wall, then the long roof to the top"));
    const int wrapped = text.heightForWidth(120);
    EXPECT_GT(wrapped, oneLine);
    text.setMaxLines(1);
    EXPECT_EQ(text.heightForWidth(120), oneLine);
    // Zero means no limit: the height returns to the full wrapped one, not to nothing.
    text.setMaxLines(0);
    EXPECT_EQ(text.heightForWidth(120), wrapped);
    text.setText(QStringLiteral("Crimp"));
    EXPECT_EQ(text.heightForWidth(120), oneLine);
}

TEST(FriendlyErrorDetail, isTheFirstLineCutAt160Characters)
{
    // The limit itself: 160 characters stay as they are, without a sign of cutting. One more
    // character gives the first 160 followed by the ellipsis, 161 in all.
    const QString exact(160, QLatin1Char('x'));
    EXPECT_EQ(friendlyErrorDetailLine(exact), exact);
    EXPECT_EQ(friendlyErrorDetailLine(exact + QLatin1Char('y')), exact + QStringLiteral("…"));
    // The line is trimmed on both sides after the rest is dropped.
    EXPECT_EQ(friendlyErrorDetailLine(QStringLiteral("  first line  \nsecond line")), "first line");
    // An empty first line gives an empty detail; the next line with text is not looked for.
    EXPECT_EQ(friendlyErrorDetailLine(QStringLiteral("\nsecond")), "");
    // A character of two halves is not split.
    const QString emoji = QString(159, QLatin1Char('x')) + QStringLiteral("😀") + QStringLiteral("z");
    // The emoji takes places 160 and 161, so a cut after 160 would leave half of it. It is dropped
    // whole, which leaves 159 characters and the ellipsis.
    EXPECT_EQ(friendlyErrorDetailLine(emoji), QString(159, QLatin1Char('x')) + QStringLiteral("…"));
}

TEST(FriendlyErrorWidget, withoutACatalogueShowsTheSignAndTheDetailOnly)
{
    // The action is set so that the missing link below can only come from the missing catalogue,
    // which has no words for it.
    FriendlyErrorWidget::setRestartAction([] {});
    FriendlyErrorWidget view(QStringLiteral("Null check operator used on a null value\n#0 main"));
    EXPECT_EQ(view.message(), QStringLiteral("\u26A0\uFE0E"));
    EXPECT_FALSE(view.hasLink());
    EXPECT_EQ(view.detail(), "Null check operator used on a null value");
    // The action is shared by all error widgets and outlives this one, so it is cleared for the
    // tests that follow.
    FriendlyErrorWidget::setRestartAction({});
}

TEST_F(WithCatalogue, friendlyErrorWidgetOffersARestartThroughItsLink)
{
    int restarts = 0;
    // The action refers to a local counter, which is why it has to be cleared before the test
    // ends.
    FriendlyErrorWidget::setRestartAction([&] { ++restarts; });
    // The widget comes back as a plain pointer without a parent, so the test takes ownership of
    // it.
    std::unique_ptr<FriendlyErrorWidget> view(
        FriendlyErrorWidget::forError(std::make_exception_ptr(std::runtime_error("layout overflow"))));
    EXPECT_EQ(view->message(), english->errorUiBroken());
    ASSERT_TRUE(view->hasLink());
    view->link()->activate();
    EXPECT_EQ(restarts, 1);
    // The detail is the text of the thrown exception, shown besides the friendly message.
    EXPECT_EQ(view->detail(), "layout overflow");
    FriendlyErrorWidget::setRestartAction({});
}

TEST_F(WithCatalogue, asyncErrorViewTellsTheLoadFailureAndRetriesOnlyWhenAsked)
{
    // The message depends on the kind of error: an unavailable Firestore reads as being offline,
    // while the plain runtime error further down gets the general load failure.
    AsyncErrorView plain(std::make_exception_ptr(
        firestore::FirestoreException(firestore::ErrorCode::Unavailable, QStringLiteral("offline"))));
    EXPECT_EQ(plain.message(), english->errorOffline());
    EXPECT_EQ(plain.retryButton(), nullptr);

    int retries = 0;
    // The second argument alone decides whether there is a retry button; the view above was given
    // none and has no button.
    AsyncErrorView withRetry(std::make_exception_ptr(std::runtime_error("x")), [&] { ++retries; });
    EXPECT_EQ(withRetry.message(), english->errorLoadFailed());
    ASSERT_NE(withRetry.retryButton(), nullptr);
    EXPECT_EQ(withRetry.retryButton()->label(), english->retry());
    QTest::mouseClick(withRetry.retryButton(), Qt::LeftButton);
    EXPECT_EQ(retries, 1);
}

TEST_F(WithCatalogue, goneScreenShowsTheSecondButtonOnlyWithItsActionAndRisesIn)
{
    // A label without an action would make a button that does nothing, so the button is left out.
    GoneScreen labelOnly({.icon = glyphIcon(Glyph::cloudOff), .title = "Gone", .message = "It was deleted.",
                          .primaryLabel = "Back", .primaryAction = [] {}, .secondaryLabel = QStringLiteral("Home")});
    EXPECT_EQ(labelOnly.secondaryButton(), nullptr);

    clock::ManualClock clock;
    clock::ScopedClock installed(clock);
    // Overrides the fixture's zero scale, since the rise could not be observed if it ended at
    // once. The clock and this scale are in place before the screen is made.
    motion::ScopedDurationScale realTime{1};
    GoneScreen both({.icon = glyphIcon(Glyph::cloudOff), .title = "Gone", .message = "It was deleted.",
                     .primaryLabel = "Back", .primaryAction = [] {}, .secondaryLabel = QStringLiteral("Home"),
                     .secondaryAction = [] {}});
    ASSERT_NE(both.secondaryButton(), nullptr);
    // The column starts invisible and 24 pixels from its place, even before the screen is shown.
    EXPECT_EQ(both.columnOpacity(), 0.0);
    EXPECT_EQ(both.columnShift(), 24.0);
    both.resize(500, 700);
    both.show();
    // At 400 ms the column is nearly opaque and already past its place, so its shift has changed
    // sign on the way from 24 to 0.
    clock.advance(400ms);
    EXPECT_GT(both.columnOpacity(), 0.9);
    EXPECT_LT(both.columnShift(), 0.0);  // the ease-out-back curve overshoots
    // 700 ms in all, by when the movement has settled. The shift is compared with a tolerance
    // because the end of the curve is computed in floating point.
    clock.advance(300ms);
    EXPECT_EQ(both.columnOpacity(), 1.0);
    EXPECT_NEAR(both.columnShift(), 0.0, 1e-9);
}

TEST_F(WithCatalogue, theAppBarGoesBackOnlyFromAPageWithOneBelowAndThePageMaySayNo)
{
    using namespace router;
    // Collects one entry for each strip handed to the installer. The installer refers to this
    // local list, so it is removed at the end of the test.
    std::vector<QString> dragStrips;
    setWindowDragInstaller([&](QWidget* strip) { dragStrips.push_back(strip->objectName()); });
    // Gives back a builder for a page with that title. The title is copied into the builder
    // because the router calls it after this function has returned.
    auto page = [](const QString& title) {
        return [title](const RouteState&) -> QWidget* {
            auto* widget = new QWidget;
            auto* bar = new FrostedAppBar({.title = title});
            bar->setParent(widget);
            // The name under which the test finds the bar of a certain page in the view.
            bar->setObjectName(title);
            return widget;
        };
    };
    RouterConfig config;
    config.initialLocation = QStringLiteral("/home");
    config.routes = {Route{.path = QStringLiteral("/home"), .builder = page("home")},
                     Route{.path = QStringLiteral("/detail"), .builder = page("detail")}};
    Router router(config);
    RouterView view(router);
    view.resize(600, 400);
    view.show();
    // Only the start page has been built so far; the detail page waits for the push.
    EXPECT_EQ(dragStrips.size(), 1u);

    auto* home = view.findChild<FrostedAppBar*>("home");
    ASSERT_NE(home, nullptr);
    // Nothing lies below the start page, so its bar has no way back to offer, though both pages
    // build their bars alike.
    EXPECT_EQ(home->backButton(), nullptr);
    EXPECT_EQ(home->preferredHeight(), 57);

    auto pushed = router.push(QStringLiteral("/detail"));
    FrostedAppBar* detail = nullptr;
    // The page is brought in through the event loop, so the test waits until its bar exists and is
    // visible. The condition also stores the bar for the lines that follow.
    ASSERT_TRUE(runUntil([&] { return (detail = view.findChild<FrostedAppBar*>("detail")) && detail->isVisible(); }));
    ASSERT_NE(detail->backButton(), nullptr);
    EXPECT_EQ(detail->backButton()->toolTip(), english->commonBack());

    bool unsaved = true;
    // The scope lets the page go only when its function returns true. It is asked on each try, so
    // changing the flag later is enough to open the way.
    new PopScope(detail, [&] { return !unsaved; });
    // Refused while there is something unsaved: the location must stay. The same press goes back
    // to the start page once the flag is cleared.
    detail->backButton()->activate();
    EXPECT_EQ(router.location(), "/detail");
    unsaved = false;
    detail->backButton()->activate();
    EXPECT_EQ(router.location(), "/home");
    setWindowDragInstaller({});
}

TEST(FrostedAppBar, reportsItsPreferredHeightWithABottom)
{
    FrostedAppBar bar({.title = "Walls", .bottom = new QWidget, .bottomHeight = 48});
    // The 57 of a bar without a bottom plus the 48 given for the bottom make 105. The bar also
    // takes that height itself, as the next line checks.
    EXPECT_EQ(bar.preferredHeight(), 105);
    EXPECT_EQ(bar.height(), 105);
}

TEST(VrexCard, hasABorderInTheLightThemeOnlyAndGuardsItsTaps)
{
    clock::ManualClock clock;
    clock::ScopedClock installed(clock);
    // The guard keeps its state across cards and tests, so a tap in an earlier test could
    // otherwise swallow the first one here.
    TapGuard::reset();
    QWidget root;
    auto* host = new ThemeHost(&root, false);
    int opened = 0;
    auto* card = new VrexCard(new QLabel(QStringLiteral("Crag")), {.onTap = [&] { ++opened; }}, &root);
    host->setMode(ThemeMode::light);
    EXPECT_TRUE(card->hasBorder());
    host->setMode(ThemeMode::dark);
    // Moves the clock on before the border is read, so that a theme change that takes time has
    // ended.
    clock.advance(300ms);
    EXPECT_FALSE(card->hasBorder());

    card->activate();
    // The second tap comes only 100 ms after the first and must be dropped, so the page opens
    // once.
    clock.advance(100ms);
    card->activate();
    EXPECT_EQ(opened, 1);

    int plain = 0;
    // With the guard switched off, two taps at the very same clock time both count, also right
    // after the taps on the guarded card.
    auto* unguarded = new VrexCard(new QLabel, {.onTap = [&] { ++plain; }, .guardedTaps = false}, &root);
    unguarded->activate();
    unguarded->activate();
    EXPECT_EQ(plain, 2);
}

// A list's cards pass through many sizes while it settles (a resize, a layout switch): the
// backgrounds cards share stay within their budget, their shadows are not kept a second time by the
// shadows' store, and a card painted after its shared background was dropped looks the same.
TEST(VrexCard, keepsItsSharedBackgroundsWithinTheirBudgetAndLooksTheSame)
{
    QWidget root;
    auto* host = new ThemeHost(&root, false);
    host->setMode(ThemeMode::light);
    const VrexCard::Options options{.margin = QMargins(12, 8, 12, 16)};
    auto* card = new VrexCard(new QWidget, options, &root);
    card->resize(360, 240);
    // The reference picture, taken before the other sizes crowd the store. The shadow bytes are
    // read after it, so they include what this card needed.
    const QImage first = card->grab().toImage();
    const qsizetype shadowsBefore = keptShadowBytes();

    auto* settling = new VrexCard(new QWidget, options, &root);
    // The sizes run from 300 by 200 to 392 by 246 and none is 360 by 240, so no step repaints the
    // first card's background. Kept whole at four bytes a pixel, the 24 sizes would take about 7.4
    // million bytes, well above the limit of 4194304.
    for (int step = 0; step < 24; ++step) {
        settling->resize(300 + 4 * step, 200 + 2 * step);
        settling->grab();
        // Checked after each paint, so a store that goes over its budget and shrinks later is
        // caught as well.
        EXPECT_LE(vrexCardSharedBackgroundBytes(), qsizetype(4) * 1024 * 1024) << "step " << step;
    }
    // The passing sizes must leave nothing behind in the shadows' store, or the same shadows would
    // use memory twice.
    EXPECT_EQ(keptShadowBytes(), shadowsBefore);
    // The old card is painted again and a new one of the same size is made below; both must match
    // the reference pixel for pixel, whether their background was kept or built anew.
    EXPECT_EQ(card->grab().toImage(), first);
    auto* later = new VrexCard(new QWidget, options, &root);
    later->resize(360, 240);
    EXPECT_EQ(later->grab().toImage(), first);
}

TEST(CardRow, givesEverySlotTheSameWidthAndKeepsEmptySlots)
{
    CardRow row(3, {new QLabel(QStringLiteral("a")), new QLabel(QStringLiteral("a much longer card"))}, 12);
    // Two gaps of 12 leave 348 of the 372 pixels, and three slots share them at 116 each. The
    // longer label gets no more than the short one.
    row.resize(372, 80);
    row.show();
    drainEvents();
    // Only direct children are the slots; a search through all levels would count what lies inside
    // them too. Two cards in three slots still give three children.
    const auto children = row.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(children.size(), 3);
    for (QWidget* slot : children) EXPECT_EQ(slot->width(), 116);

    // A row of one slot without a card holds no child at all, so there is no empty slot to find
    // here.
    CardRow single(1, {});
    EXPECT_TRUE(single.findChildren<QWidget*>().isEmpty());
}

TEST(VrexSoftButton, ignoresPressesWhileItsTaskRunsAndIsDisabledWithoutOne)
{
    int runs = 0;
    Completer<void> saving;
    VrexSoftButton button(QStringLiteral("Save"), [&]() -> QCoro::Task<> {
        ++runs;
        // The copy lives in the coroutine and shares its state with the original, so completing
        // the original outside ends this wait.
        const Completer<void> wait = saving;
        co_await wait.future();
    }, glyphIcon(Glyph::checkCircleOutline));
    button.activate();
    // The first task is still waiting, so this press must not start a second one; the count stays
    // at one.
    button.activate();
    EXPECT_TRUE(button.busy());
    EXPECT_EQ(runs, 1);
    saving.complete();
    // The task goes on through the event loop after the completion, so the button is not free at
    // once and the test has to wait for it.
    ASSERT_TRUE(runUntil([&] { return !button.busy(); }));
    // The completer is already done, so this run does not wait for anything. The count goes up
    // before the wait and can be read straight away.
    button.activate();
    EXPECT_EQ(runs, 2);

    // Without a task the button has nothing to do and shows it by being disabled as a widget, not
    // just by ignoring presses.
    VrexSoftButton disabled(QStringLiteral("Save"), nullptr, glyphIcon(Glyph::checkCircleOutline));
    EXPECT_FALSE(disabled.hasOnTap());
    EXPECT_FALSE(disabled.isEnabled());

    // Not filled: the accent of the theme on the colour at 12 %; filled: white on the colour.
    EXPECT_EQ(button.contentColour(), lightColors().accent);
    EXPECT_EQ(button.fillColour(), withOpacity(brand::blue, 0.12));
    VrexSoftButton filled(QStringLiteral("Go"), [] {}, glyphIcon(Glyph::home), {.filled = true});
    EXPECT_EQ(filled.contentColour(), brand::white);
    EXPECT_EQ(filled.fillColour(), brand::blue);
}

TEST(GradientButton, whileBusyKeepsItsFillShowsTheRingAndIgnoresTaps)
{
    int taps = 0;
    QWidget window;
    // Starts out busy, so the click below meets a button that has an action but must not run it.
    auto* button = new GradientButton(QStringLiteral("Publish"), [&] { ++taps; }, {.busy = true}, &window);
    window.resize(300, 100);
    window.show();
    // Busy is not disabled: the button keeps the look of an enabled one, and only the ring shows
    // that it is working.
    EXPECT_TRUE(button->enabledLook());
    EXPECT_TRUE(button->ring()->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(taps, 0);
    // The same click as before now counts, so being busy was the only thing that held it back.
    button->setBusy(false);
    EXPECT_FALSE(button->ring()->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(taps, 1);

    // An empty action, in contrast to being busy, does take the enabled look away.
    GradientButton disabled(QStringLiteral("Publish"), {});
    EXPECT_FALSE(disabled.enabledLook());
    EXPECT_FALSE(disabled.hasOnTap());
}

TEST(VrexNote, anErrorNoteShowsTheRedIconAndGoesAfterFourSeconds)
{
    clock::ManualClock clock;
    clock::ScopedClock installed(clock);
    router::NoteMessenger notes;
    const router::Note note = vrexNote(QStringLiteral("Could not save."), {.error = true});
    EXPECT_EQ(note.duration, 4000ms);
    EXPECT_FALSE(note.isPersistent());
    // The note makes its content as a widget without an owner here, so the test holds and deletes
    // it.
    std::unique_ptr<QWidget> content(note.content());
    auto* icon = content->findChild<IconView*>();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->colour(), brand::errorRed);
    EXPECT_EQ(content->findChild<StyledText*>()->text(), "Could not save.");

    auto shown = notes.show(note);
    EXPECT_NE(notes.current(), nullptr);
    // Exactly the note's duration is enough to remove it; the manual clock spares the test a real
    // wait.
    clock.advance(4s);
    EXPECT_EQ(notes.current(), nullptr);

    // A note with an action stays until someone deals with it, so that the offer to undo does not
    // vanish. Without the error option its icon is blue.
    const router::Note confirm = vrexNote(QStringLiteral("Saved."), {.action = router::NoteAction{"Undo", [] {}}});
    EXPECT_TRUE(confirm.isPersistent());
    std::unique_ptr<QWidget> confirmContent(confirm.content());
    EXPECT_EQ(confirmContent->findChild<IconView*>()->colour(), brand::blue);
}

TEST(ActionButton, isAnnouncedByItsLabelUnlessTheCallerNamedItOtherwise)
{
    ActionButton save(QStringLiteral("Save"), [] {}, [](const AppTheme& t) { return t.filledButton; });
    EXPECT_EQ(save.accessibleName(), QStringLiteral("Save"));
    // As long as nobody has set a name, the announced name moves along with the label.
    save.setLabel(QStringLiteral("Saved"));
    EXPECT_EQ(save.accessibleName(), QStringLiteral("Saved"));

    save.setAccessibleName(QStringLiteral("Save the route"));
    // The label changes again, but the name the caller chose is kept; following the label here
    // would overwrite it.
    save.setLabel(QStringLiteral("Save"));
    EXPECT_EQ(save.accessibleName(), QStringLiteral("Save the route"));
}

// A turned icon view turns its drawing about the centre: a plus turned by an eighth of a turn is a
// cross, so the end of its upright bar is bare and the diagonals are inked.
TEST(IconViewAngle, aTurnedPlusIsDrawnAsACross)
{
    constexpr int side = 48;
    // Paints the view onto a transparent image and returns the alpha at one point: 0 where nothing
    // was drawn, 255 where the ink is full. Leaving out the window background matters, as it would
    // make every point opaque.
    auto inkAt = [](IconView& view, QPoint point) {
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return qAlpha(image.pixel(point));
    };
    IconView view(glyphIcon(Glyph::add), side, [](const AppTheme&) { return QColor(Qt::black); });
    // The points are given on a grid of 24 and scaled to 48 pixels. This one is (24, 13), straight
    // above the centre on the upright bar; the next is (33, 15), 9 pixels right of and 9 above the
    // centre, on a diagonal.
    const QPoint barEnd(side / 2, qRound(6.5 / 24 * side));
    const QPoint diagonal(qRound(16.5 / 24 * side), qRound(7.5 / 24 * side));
    // Over 200 instead of 255 leaves room for softened edges, while the bare point must be exactly
    // 0.
    EXPECT_GT(inkAt(view, barEnd), 200);
    EXPECT_EQ(inkAt(view, diagonal), 0);

    // An eighth of a turn in radians. The two points now swap roles, which would not happen if the
    // drawing were turned about a corner instead of the centre.
    view.setAngle(std::numbers::pi / 4);
    EXPECT_DOUBLE_EQ(view.angle(), std::numbers::pi / 4);
    EXPECT_EQ(inkAt(view, barEnd), 0);
    EXPECT_GT(inkAt(view, diagonal), 200);
}
