// The library page on the whole embedded backend: the seeded templates listed with their counts,
// who sees the edit and delete buttons, where a tap on a card leads, the edit question, the two
// delete questions and the deletion with its note (the photo stays in the file store), a refused
// deletion, a click on a button that runs only that button, the click tolerance, the introduction
// of a wall without templates, the load error, the way back, and pictures in light and dark.
#include "core/widgets/AsyncPageStack.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/VrexCard.h"
#include "features/generator/presentation/library/GeneratorLibraryIntro.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"
#include "tests/app/features/generator/presentation/library/GeneratorLibraryFixture.h"
#include "tests/support/Pictures.h"

namespace vrex::testing {
namespace {

// The latest recorded location, or an empty string when no page was opened, so that a missing
// navigation shows up as a failed comparison and not as a read from an empty list.
QString openedAt(const std::vector<QString>& opened)
{
    return opened.empty() ? QString() : opened.back();
}

// Sets the finished and the unfinished template side by side under their author, so the
// differences between the cards come from the templates and not from the user's rights.
TEST_F(GeneratorLibraryTest, theWallsTemplatesAreListedWithTheirCountsAndState)
{
    as(alice);
    open();
    ASSERT_TRUE(waitForCards(2));
    GeneratorLibraryScreen* page = screen();
    EXPECT_EQ(page->titleText()->text(), QStringLiteral("Route generator"));
    EXPECT_EQ(page->listIntroText()->text(), QStringLiteral("Pick the part of the wall to generate routes on."));
    // The state says what the model decided; this says which page the stack really shows.
    EXPECT_EQ(page->pages()->page(), AsyncPageStack::Page::content);
    EXPECT_TRUE(page->createButton()->isVisible());
    EXPECT_EQ(page->createButton()->label(), QStringLiteral("New template"));

    TemplateCard* cave = cardOf(ready);
    ASSERT_NE(cave, nullptr);
    EXPECT_EQ(cave->titleText()->text(), QStringLiteral("Cave"));
    // Just the beginning is compared, since what follows the name is a date and depends on the
    // clock and the locale.
    EXPECT_TRUE(cave->bylineText()->text().startsWith(QStringLiteral("Alice"))) << cave->bylineText()->text().toStdString();
    EXPECT_EQ(cave->holdsStat()->textView()->text(), QStringLiteral("300 holds"));
    EXPECT_EQ(cave->routesStat()->textView()->text(), QStringLiteral("0 routes"));
    EXPECT_FALSE(cave->notReadyText()->isVisible());
    EXPECT_FALSE(cave->thumb()->showsPlaceholder());
    ASSERT_NE(cave->thumb()->photo(), nullptr);
    // The rule for the rectangle has its own test in the model's file. Here it is applied to the
    // size of the sample picture to see that the card passes on the right width and height.
    EXPECT_EQ(cave->thumb()->photo()->geometry(), templateThumbPhotoRect(1200, 900, templateCardMetrics::thumbSize));

    TemplateCard* slab = cardOf(unfinished);
    ASSERT_NE(slab, nullptr);
    EXPECT_EQ(slab->titleText()->text(), QStringLiteral("Slab"));
    EXPECT_EQ(slab->holdsStat()->textView()->text(), QStringLiteral("0 holds"));
    EXPECT_TRUE(slab->notReadyText()->isVisible());
    EXPECT_EQ(slab->notReadyText()->text(), QStringLiteral("Not finished"));
    // The unfinished document has no photo, so the thumbnail must fall back to its placeholder and
    // not ask the photo builder for an empty path.
    EXPECT_TRUE(slab->thumb()->showsPlaceholder());
    // Both cards carry the buttons because Alice wrote both; being unfinished does not take them
    // away.
    for (TemplateCard* card : {cave, slab}) {
        EXPECT_TRUE(card->editButton()->isVisible());
        EXPECT_EQ(card->editButton()->toolTip(), QStringLiteral("Edit template"));
        EXPECT_TRUE(card->deleteButton()->isVisible());
        EXPECT_EQ(card->deleteButton()->toolTip(), QStringLiteral("Delete template"));
    }
}

// The same rule as in the model's test, followed up to the widgets that are really visible. The
// backend's account stays Alice's in every case; just the app's view of the user changes.
TEST_F(GeneratorLibraryTest, whoSeesTheEditAndDeleteButtons)
{
    struct Case {
        const char* name;
        bool signedIn;
        bool asBob;
        bool admin;
        bool buttons;
    };
    const std::vector<Case> cases = {
        {"the author", true, false, false, true},
        {"another climber", true, true, false, false},
        {"an administrator who is not the author", true, true, true, true},
        {"signed out", false, false, false, false},
        {"signed out with the administrator flag", false, false, true, true},
    };
    for (const Case& c : cases) {
        // The container reads the user and the flag when its providers are built, so every case
        // needs a new session. On the first pass nothing is open yet, and the call does no harm.
        closeWindow();
        as(c.signedIn ? std::optional<QString>(c.asBob ? bob : alice) : std::nullopt);
        admin = c.admin;
        open();
        ASSERT_TRUE(waitForCards(2)) << c.name;
        // Both cards are checked, the ready and the unfinished one, as the buttons must not depend
        // on that.
        for (TemplateCard* card : screen()->cards()) {
            EXPECT_EQ(card->editButton()->isVisible(), c.buttons) << c.name;
            EXPECT_EQ(card->deleteButton()->isVisible(), c.buttons) << c.name;
        }
    }
}

TEST_F(GeneratorLibraryTest, aReadyTemplateOpensTheGeneratorAndAnUnfinishedOneNothingForOthers)
{
    as(bob);
    open();
    ASSERT_TRUE(waitForCards(2));
    // The tap without effect comes first, while the library is still on top. Had the ready card
    // been tapped before, an empty list of opened pages could no longer prove anything.
    click(cardOf(unfinished)->surface());
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(topModal(), nullptr);

    click(cardOf(ready)->surface());
    EXPECT_EQ(openedAt(opened), QStringLiteral("/walls/w1/generator/") + ready);
    // The stub page shows what was built and the router where it now stands; the two must agree.
    EXPECT_EQ(window->router().location(), QStringLiteral("/walls/w1/generator/") + ready);
}

TEST_F(GeneratorLibraryTest, theAuthorsTapOnAnUnfinishedTemplateAsksBeforeTheEditor)
{
    as(alice);
    open();
    ASSERT_TRUE(waitForCards(2));
    // The unfinished template can't open the generator, so the card's own tap leads its author to
    // the same question as the edit button.
    click(cardOf(unfinished)->surface());
    EXPECT_EQ(dialogTitle(), QStringLiteral("Edit the template?"));
    pressDialogButton("cancel");
    EXPECT_EQ(topModal(), nullptr);
    EXPECT_TRUE(opened.empty());

    // Asked again after the cancel, to see that a refusal leaves the card usable and that the next
    // question starts afresh.
    click(cardOf(unfinished)->surface());
    pressDialogButton("confirm");
    EXPECT_EQ(openedAt(opened), QStringLiteral("/walls/w1/generator/") + unfinished + QStringLiteral("/edit"));
}

TEST_F(GeneratorLibraryTest, theEditButtonRunsOnlyItselfAndOpensTheEditorAfterEdit)
{
    as(alice);
    open();
    ASSERT_TRUE(waitForCards(2));
    TemplateCard* cave = cardOf(ready);
    // The button lies on the card, whose surface is clickable as well, so a click handed on to the
    // parent would run both.
    click(cave->editButton());
    // Only the question: the card's own tap (the generator) did not run.
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(dialogTitle(), QStringLiteral("Edit the template?"));
    auto* dialog = qobject_cast<VrexDialogFrame*>(topModal());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<ActionButton*>(QStringLiteral("confirm"))->label(), QStringLiteral("Edit"));
    EXPECT_EQ(dialog->findChild<ActionButton*>(QStringLiteral("cancel"))->label(), QStringLiteral("Cancel"));
    pressDialogButton("cancel");
    EXPECT_TRUE(opened.empty());

    click(cave->editButton());
    pressDialogButton("confirm");
    // The whole list is compared and not just its last entry, so a second opening or a detour
    // through the generator would fail.
    EXPECT_EQ(opened, std::vector<QString>{QStringLiteral("/walls/w1/generator/") + ready + QStringLiteral("/edit")});
}

// Goes through each point at which the user can still turn back before it confirms both questions,
// so the template is known to be intact when the real deletion begins.
TEST_F(GeneratorLibraryTest, deletingAsksTwiceAndKeepsThePhotoAndAnyRefusalChangesNothing)
{
    as(alice);
    open();
    ASSERT_TRUE(waitForCards(2));
    const QString document = QStringLiteral("wallTemplates/") + ready;

    // Refused at the first question, then at the second.
    for (const int refuseAt : {1, 2}) {
        // The card is looked up again on each round, in case the list was rebuilt after the last
        // dialog.
        click(cardOf(ready)->deleteButton());
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(dialogTitle(), QStringLiteral("Delete the template?"));
        // With 1 the first question is cancelled. With 2 the first is confirmed, which must bring
        // up the second and not delete yet, and that one is cancelled.
        if (refuseAt == 2) {
            pressDialogButton("confirm");
            EXPECT_EQ(dialogTitle(), QStringLiteral("Really delete?"));
        }
        pressDialogButton("cancel");
        EXPECT_EQ(topModal(), nullptr) << refuseAt;
        EXPECT_TRUE(stored(document)) << refuseAt;
        EXPECT_EQ(screen()->cards().size(), 2u);
    }

    click(cardOf(ready)->deleteButton());
    auto* first = qobject_cast<VrexDialogFrame*>(topModal());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->findChild<ActionButton*>(QStringLiteral("confirm"))->label(), QStringLiteral("Delete"));
    // The dialog holds several texts and their order is not part of the promise, so it is enough
    // that one of them has exactly this wording.
    const QList<StyledText*> texts = first->findChildren<StyledText*>();
    const bool promisesOnlyHolds = std::any_of(texts.begin(), texts.end(), [](StyledText* text) {
        return text->text() == QStringLiteral("“Cave” will be deleted for good, with its holds. Routes already made from it stay on the wall.");
    });
    EXPECT_TRUE(promisesOnlyHolds);
    pressDialogButton("confirm");
    auto* second = qobject_cast<VrexDialogFrame*>(topModal());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->findChild<ActionButton*>(QStringLiteral("confirm"))->label(), QStringLiteral("Yes, delete"));
    pressDialogButton("confirm");

    // The deletion runs on after the dialog has closed, so the database is watched until the
    // document is gone. The list hears of it separately, which is why the cards are waited for
    // afterwards.
    ASSERT_TRUE(runUntil([&] {
        settle();
        return !stored(document);
    }));
    ASSERT_TRUE(waitForCards(1));
    EXPECT_EQ(cardOf(ready), nullptr);
    EXPECT_EQ(noteText(), QStringLiteral("The template is deleted."));
    // Neither the click on the bin nor the two answers may set off the tap of the card beneath.
    EXPECT_TRUE(opened.empty());
    // The photo stays: routes made from the template show it.
    EXPECT_TRUE(backend->storageEngine().objectPathsUnder(QStringLiteral("walls")).contains(photoPath));
}

TEST_F(GeneratorLibraryTest, aCardThatGoesWhileItsQuestionIsOpenDeletesNothing)
{
    as(alice);
    open();
    ASSERT_TRUE(waitForCards(2));
    // The question now belongs to a card that is about to vanish from the list. An answer must not
    // fall on whichever card has taken its place.
    click(cardOf(unfinished)->deleteButton());
    EXPECT_EQ(dialogTitle(), QStringLiteral("Delete the template?"));
    // Another device deletes the unfinished template meanwhile; the ready one must stay.
    {
        const firestore::embedded::AllowUiWaitForSetUp testsOwnWrite;
        // Committed as the server and past the screen, so the app learns of it through its stream,
        // just as with a change from elsewhere.
        database().commit({firestore::Write::remove(QStringLiteral("wallTemplates/") + unfinished)},
                          firestore::embedded::Auth::server());
    }
    ASSERT_TRUE(waitForCards(1));
    // Leaves open whether the dialog closes by itself or stays. If it stays, up to two
    // confirmations are given, one for each question, and the loop ends as soon as no modal is
    // left.
    for (int answer = 0; answer < 2 && topModal(); ++answer) pressDialogButton("confirm");
    settle();
    EXPECT_EQ(topModal(), nullptr);
    EXPECT_TRUE(stored(QStringLiteral("wallTemplates/") + ready));
    // Silence is expected here: this session deleted nothing, so neither the note of success nor
    // the one of failure may appear.
    EXPECT_EQ(noteText(), QString());
}

TEST_F(GeneratorLibraryTest, aRefusedDeletionLeavesTheTemplateAndSaysSo)
{
    // Bob with the administrator flag sees the bin, but the database refuses him.
    signInAs(QStringLiteral("100000000000000000032"), QStringLiteral("Bob"));
    // Both accounts have to change. With as() alone the backend would still act for Alice, the
    // author, and the deletion would go through.
    as(bob);
    admin = true;
    open();
    ASSERT_TRUE(waitForCards(2));
    click(cardOf(ready)->deleteButton());
    // The first confirmation answers the question and the second the repeated one; not until then
    // is the database asked.
    pressDialogButton("confirm");
    pressDialogButton("confirm");
    // The refusal arrives later, and the note is its visible sign. Checking the document straight
    // away would prove little, as it would still be there before the answer.
    ASSERT_TRUE(runUntil([&] {
        settle();
        return !noteText().isEmpty();
    }));
    EXPECT_EQ(noteText(), QStringLiteral("The template could not be deleted."));
    EXPECT_TRUE(stored(QStringLiteral("wallTemplates/") + ready));
    EXPECT_EQ(screen()->cards().size(), 2u);
}

// Marks the limit from both sides: 12 pixels still count as a click and 13 no longer do.
TEST_F(GeneratorLibraryTest, aClickThatMovesUpTo12PxStillOpensTheTemplate)
{
    as(bob);
    open();
    ASSERT_TRUE(waitForCards(2));
    struct Case {
        int dx;
        bool opens;
    };
    // The movement that opens nothing comes first, because after the other one the generator's
    // page lies over the library.
    for (const Case& c : {Case{13, false}, Case{12, true}}) {
        opened.clear();
        QWidget* surface = cardOf(ready)->surface();
        const QPoint from = surface->rect().center();
        // The events are sent one by one here, as click() knows no movement, so the step past the
        // tap guard has to be made by hand as well.
        clock.advance(std::chrono::seconds(2));
        QTest::mousePress(surface, Qt::LeftButton, {}, from);
        QTest::mouseMove(surface, from + QPoint(c.dx, 0));
        QTest::mouseRelease(surface, Qt::LeftButton, {}, from + QPoint(c.dx, 0));
        settle();
        EXPECT_EQ(!opened.empty(), c.opens) << c.dx;
    }
}

TEST_F(GeneratorLibraryTest, aFocusedCardOpensWithEnter)
{
    as(bob);
    open();
    ASSERT_TRUE(waitForCards(2));
    TemplateCard* cave = cardOf(ready);
    // The focus and the key go to the card itself, whereas the mouse tests click on its surface.
    cave->setFocus();
    clock.advance(std::chrono::seconds(2));
    QTest::keyClick(cave, Qt::Key_Return);
    settle();
    EXPECT_EQ(openedAt(opened), QStringLiteral("/walls/w1/generator/") + ready);
    // A card that does nothing takes no focus.
    EXPECT_EQ(cardOf(unfinished)->focusPolicy(), Qt::NoFocus);
}

TEST_F(GeneratorLibraryTest, aWallWithoutTemplatesShowsTheIntroductionAndItsButtonCreates)
{
    // Both seeded templates belong to w1, so a second wall is all it takes to get an empty list.
    seed(QStringLiteral("walls/w2"), {{"name", "Moon board"}, {"creatorId", alice}});
    as(alice);
    start = QStringLiteral("/walls/w2/generator");
    open();
    // waitForCards() can't serve here, since it insists on the list state.
    ASSERT_TRUE(runUntil([&] {
        settle();
        return screen() && screen()->state() == GeneratorLibraryState::empty;
    }));
    GeneratorLibraryScreen* page = screen();
    EXPECT_EQ(page->pages()->page(), AsyncPageStack::Page::empty);
    // The introduction brings its own button, so the floating one has to be hidden or there would
    // be two for the same thing.
    EXPECT_FALSE(page->createButton()->isVisible());
    GeneratorLibraryIntro* intro = page->intro();
    EXPECT_EQ(intro->titleText()->text(), QStringLiteral("Random route generator"));
    // Stops the test on a wrong count, since the lines below index the first and the last of the
    // six steps.
    ASSERT_EQ(intro->stepTexts().size(), 6u);
    EXPECT_EQ(intro->stepTexts()[0]->text(), QStringLiteral("1. You name the part of the wall and set its place."));
    EXPECT_EQ(intro->stepTexts()[5]->text(), QStringLiteral("6. You set the start, the feet and the tops."));
    EXPECT_EQ(intro->createButton()->label(), QStringLiteral("Create a template"));
    click(intro->createButton());
    EXPECT_EQ(openedAt(opened), QStringLiteral("/walls/w2/generator/new"));
}

TEST_F(GeneratorLibraryTest, theFloatingButtonCreatesATemplate)
{
    as(alice);
    open();
    ASSERT_TRUE(waitForCards(2));
    // Leads to the same kind of location as the button of the introduction, but from a wall that
    // already has templates.
    click(screen()->createButton());
    EXPECT_EQ(openedAt(opened), QStringLiteral("/walls/w1/generator/new"));
}

// The model's tests make the error by hand; here a real one travels from the repository to the
// page.
TEST_F(GeneratorLibraryTest, aListThatCannotBeLoadedSaysSoWithoutTheFloatingButton)
{
    as(alice);
    // A wall id of two segments is refused by the repository instead of listed.
    start = QStringLiteral("/walls/a%2Fb/generator");
    open();
    // The encoded slash keeps a%2Fb within one path segment, so the library route still matches
    // and the refusal comes from the data side and not from the router.
    ASSERT_TRUE(runUntil([&] {
        settle();
        return screen() && screen()->state() == GeneratorLibraryState::error;
    }));
    EXPECT_EQ(screen()->pages()->page(), AsyncPageStack::Page::error);
    EXPECT_EQ(screen()->messageText()->text(), QStringLiteral("The templates could not be loaded. Check your connection."));
    EXPECT_FALSE(screen()->createButton()->isVisible());
}

// The window starts directly at the library, so there is no earlier page to return to, and the
// button has to go to the wall's own location instead.
TEST_F(GeneratorLibraryTest, backLeadsToTheWallWhenNothingIsBelow)
{
    as(alice);
    open();
    ASSERT_TRUE(waitForCards(2));
    EXPECT_EQ(screen()->backButton()->toolTip(), QStringLiteral("Back"));
    click(screen()->backButton());
    EXPECT_EQ(window->router().location(), QStringLiteral("/walls/w1"));
}

TEST_F(GeneratorLibraryTest, picturesOfTheListAndTheIntroduction)
{
    // Seeded once before the loop, since closing a window leaves the stored data alone.
    seed(QStringLiteral("walls/w2"), {{"name", "Moon board"}, {"creatorId", alice}});
    for (const bool night : {false, true}) {
        // The theme is chosen when the window is made, so each mode needs a new one; start goes
        // back to w1 because the previous pass left it at w2.
        closeWindow();
        start = QStringLiteral("/walls/w1/generator");
        dark = night;
        as(alice);
        open(QSize(900, 700));
        ASSERT_TRUE(waitForCards(2));
        const QString mode = night ? QStringLiteral("dark") : QStringLiteral("light");
        const QImage list = takePicture(*scope, QStringLiteral("generator-library-list-") + mode);
        // The thumbnail shows the sample's grey wall; the unfinished card the placeholder tint.
        TemplateCard* cave = cardOf(ready);
        EXPECT_EQ(cave->holdsStat()->textView()->text(), QStringLiteral("300 holds")) << mode.toStdString();
        // Places are measured relative to the scope, the same widget the picture is taken of, so
        // they can be used directly as pixel positions in the picture.
        const QRect thumb = placeOf(cave->thumb(), scope);
        // The part of a card to the right of its thumbnail. The search for amber is limited to it,
        // so colours in the photo or the placeholder can't count as the notice.
        const auto textsOf = [&](TemplateCard* card) {
            QRect area = placeOf(card->card(), scope);
            // QRect::right() is the last column inside the rectangle, hence the 1: a thumbnail
            // from 10 with a width of 112 ends at 121, and the texts' area starts at 122.
            area.setLeft(placeOf(card->thumb(), scope).right() + 1);
            return area;
        };
        // Amber is the colour of the unfinished notice. The ready card must not show it, and the
        // next line finds it on the other card, which proves that the search can succeed at all.
        EXPECT_FALSE(showsColour(list, brand::warningAmber, textsOf(cave), 40));
        EXPECT_TRUE(showsColour(list, brand::warningAmber, textsOf(cardOf(unfinished)), 40));
        // Compares the middle of the thumbnail with a spot at the corner of the title. Equal
        // colours would mean that the photo had not been painted over the card's background.
        EXPECT_NE(list.pixelColor(thumb.center()), list.pixelColor(placeOf(cave->titleText(), scope).topLeft()));

        closeWindow();
        start = QStringLiteral("/walls/w2/generator");
        open(QSize(900, 700));
        ASSERT_TRUE(runUntil([&] {
            settle();
            return screen() && screen()->state() == GeneratorLibraryState::empty;
        }));
        const QImage intro = takePicture(*scope, QStringLiteral("generator-library-intro-") + mode);
        const QRect button = placeOf(screen()->intro()->createButton(), scope);
        // The whole button has to lie within the picture, so an introduction that grows too tall
        // for this window size fails here in either theme.
        EXPECT_TRUE(intro.rect().contains(button)) << "the create button is cut off";
    }
}

}  // namespace
}  // namespace vrex::testing
