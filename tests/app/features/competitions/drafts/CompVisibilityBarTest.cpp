// The visibility bar and the password row in a routed window of a signed-in session on the
// embedded backend with the app's rules: a ready draft published with one update, a draft held
// while it lacks something, hiding a published competition, a refused write, the password's dots,
// reveal and copy; pictures of the bar blocked and visible in both modes.
#include "core/widgets/ActionButton.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/controls/ToggleSwitch.h"
#include "features/competitions/presentation/drafts/CompPasswordRow.h"
#include "features/competitions/presentation/drafts/CompVisibilityBar.h"
#include "features/competitions/presentation/providers/CompDraftProviders.h"
#include "tests/app/features/competitions/panel/CompPanelFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVBoxLayout>

namespace vrex::testing {
namespace {

class CompVisibilityBarTest : public CompPanelTest {
protected:
    // Stores a hidden draft with a cover and a planned number. The password and the boulders live
    // in documents of their own, so a test adds them itself or leaves them out to keep the draft
    // blocked.
    CompetitionEntity readyDraft(const QString& id, std::int64_t planned = 1)
    {
        return store(id, [planned](CompetitionEntity& c) {
            c.draft = true;
            c.isHiddenFromWalls = true;
            c.photoUrl = QStringLiteral("https://example.invalid/cover.jpg");
            c.plannedBoulders = planned;
        });
    }
    void storePassword(const QString& compId, const QString& password)
    {
        // The password sits in a private document below the competition, not in the competition's
        // own fields, so it has to be read separately.
        seed(QStringLiteral("competitions/%1/private/secret").arg(compId), {{"climberPassword", password}});
    }
    // Puts the widget on a new page of fixed width and returns it, so a test can create and place
    // it in one line. Needs openWindow() first. The layout makes the page the widget's parent,
    // which picture() relies on. The password test places three rows in turn and goes on using all
    // of them.
    template <typename W>
    W* placeOnPage(W* widget, int width = 440)
    {
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(16, 16, 16, 16);
        column->addWidget(widget);
        window->place(page);
        page->setFixedWidth(width);
        settle();
        return widget;
    }
    void picture(QWidget* widget, const QString& name)
    {
        QWidget* page = widget->parentWidget();
        // Shrinks the page to its content, so the picture shows the bar with its margins and no
        // empty space.
        page->adjustSize();
        takePicture(*page, name);
    }
};

TEST_F(CompVisibilityBarTest, aReadyDraftIsPublishedWithOneUpdate)
{
    const CompetitionEntity draft = readyDraft("ready");
    storePassword("ready", "abc");
    storeBoulder("ready", "b1", 0);
    openWindow();
    auto* bar = placeOnPage(new CompVisibilityBar(draft));
    // The bar starts blocked, since the password and the boulders have yet to arrive. Checking the
    // switch before that would test the loading state.
    ASSERT_TRUE(runUntil([&] { return !bar->blocked(); }));
    EXPECT_TRUE(bar->visibilitySwitch()->isInteractive());
    EXPECT_FALSE(bar->shownVisible());
    EXPECT_EQ(bar->titleText(), english->compHiddenShort());
    EXPECT_EQ(bar->missingText(), "");

    bar->visibilitySwitch()->activate();
    // The switch shows the wanted value and is held while the write runs.
    EXPECT_TRUE(bar->shownVisible());
    EXPECT_FALSE(bar->visibilitySwitch()->isInteractive());
    // The switch is released when the write has ended, so the stored document is read only after
    // this point.
    ASSERT_TRUE(runUntil([&] { return bar->visibilitySwitch()->isInteractive(); }));
    const std::optional<ValueMap> doc = stored("competitions/ready");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->value("isHiddenFromWalls"), firestore::Value(false));
    // The field must be gone, not false: publishing deletes it in the same update that clears the
    // hidden flag.
    EXPECT_FALSE(doc->contains("draft"));
    EXPECT_EQ(noteText(), english->compNowVisibleInWalls());
    EXPECT_TRUE(bar->shownVisible());
    EXPECT_EQ(bar->titleText(), english->compVisibleAll());
    picture(bar, "comp-visibility-bar-visible-light");
}

TEST_F(CompVisibilityBarTest, aDraftThatLacksSomethingIsHeldAndSaysWhat)
{
    // Lacks a name and two of its three planned boulders, while the cover, the place and the
    // password are there. This gives a text with both a plain item and a count.
    const CompetitionEntity draft = store("lacking", [](CompetitionEntity& c) {
        c.draft = true;
        c.isHiddenFromWalls = true;
        c.name.clear();
        c.photoUrl = QStringLiteral("https://example.invalid/cover.jpg");
        c.plannedBoulders = 3;
    });
    storePassword("lacking", "abc");
    storeBoulder("lacking", "b1", 0);
    // The last argument marks this boulder as incomplete, so two are stored but the bar counts
    // 1/3.
    storeBoulder("lacking", "b2", 1, true);
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        openWindow(mode);
        auto* bar = placeOnPage(new CompVisibilityBar(draft));
        // The text is empty until the judgement is known, so a filled text shows that the bar is
        // blocked for a reason and not merely still loading.
        ASSERT_TRUE(runUntil([&] { return !bar->missingText().isEmpty(); }));
        EXPECT_TRUE(bar->blocked());
        EXPECT_FALSE(bar->visibilitySwitch()->isInteractive());
        EXPECT_EQ(bar->missingText(), "Still missing: name, boulders (1/3)");
        picture(bar, "comp-visibility-bar-blocked-" + modeName(mode));
        // Done once, in the last pass, because the button leads away to the wizard. The light pass
        // only checks the text and takes its picture.
        if (mode == ThemeMode::dark) {
            // Turning it anyway writes nothing.
            bar->visibilitySwitch()->activate();
            settle();
            EXPECT_EQ(stored("competitions/lacking")->value("isHiddenFromWalls"), firestore::Value(true));
            QTest::mouseClick(bar->continueButton(), Qt::LeftButton, {}, bar->continueButton()->rect().center());
            settle();
            EXPECT_EQ(openedKind(), "wizard");
            EXPECT_EQ(openedId(), "lacking");
        }
    }
}

TEST_F(CompVisibilityBarTest, aDraftWithoutAReadablePasswordStaysBlocked)
{
    const CompetitionEntity draft = readyDraft("nopass");
    storeBoulder("nopass", "b1", 0);
    openWindow();
    auto* bar = placeOnPage(new CompVisibilityBar(draft));
    // With no password document stored, the judgement must still come to an end and name the
    // password, instead of leaving the bar without a reason.
    ASSERT_TRUE(runUntil([&] { return !bar->missingText().isEmpty(); }));
    EXPECT_EQ(bar->missingText(), "Still missing: password");
    EXPECT_TRUE(bar->blocked());
}

TEST_F(CompVisibilityBarTest, hidingAPublishedCompetitionWritesOnlyTheFlag)
{
    // The draft field is stored as an explicit false, so the check after the write can tell an
    // untouched field from a deleted one.
    const CompetitionEntity published = store("open", [](CompetitionEntity& c) {
        c.draft = false;
        c.isHiddenFromWalls = false;
    });
    openWindow(ThemeMode::dark);
    auto* bar = placeOnPage(new CompVisibilityBar(published));
    ASSERT_TRUE(runUntil([&] { return bar->visibilitySwitch()->isInteractive(); }));
    picture(bar, "comp-visibility-bar-visible-dark");
    bar->visibilitySwitch()->activate();
    ASSERT_TRUE(runUntil([&] { return noteText() == english->compNowHiddenFromWalls(); }));
    const std::optional<ValueMap> doc = stored("competitions/open");
    EXPECT_EQ(doc->value("isHiddenFromWalls"), firestore::Value(true));
    EXPECT_EQ(doc->value("draft"), firestore::Value(false));
    // The note alone does not prove that the bar has caught up, so this waits until the switch
    // shows hidden and can be used again.
    ASSERT_TRUE(runUntil([&] { return !bar->shownVisible() && bar->visibilitySwitch()->isInteractive(); }));
    EXPECT_EQ(bar->titleText(), english->compHiddenShort());
}

TEST_F(CompVisibilityBarTest, aRefusedWriteSaysWhyAndTheSwitchReturns)
{
    // Another organiser's competition: the rules refuse this user's update.
    const CompetitionEntity others = store("others", [](CompetitionEntity& c) {
        c.creatorId = QStringLiteral("someoneElse");
        c.isHiddenFromWalls = false;
    });
    // The user changes before the window opens, so the bar's session and its write belong to a
    // climber who did not create the competition.
    signInAs(QStringLiteral("climber"));
    openWindow();
    auto* bar = placeOnPage(new CompVisibilityBar(others));
    // A published competition is not blocked, so the switch can be used here. The refusal comes
    // from the write, not from the bar.
    ASSERT_TRUE(runUntil([&] { return bar->visibilitySwitch()->isInteractive(); }));
    bar->visibilitySwitch()->activate();
    ASSERT_TRUE(runUntil([&] { return !noteText().isEmpty(); }));
    // Some note has appeared, and it must not be the one for success. The exact wording of the
    // refusal is left open.
    EXPECT_NE(noteText(), english->compNowHiddenFromWalls());
    // The note may come a turn before the switch snaps back: wait for the end state itself.
    EXPECT_TRUE(runUntil([&] { return bar->visibilitySwitch()->isInteractive() && bar->shownVisible(); }));
    EXPECT_EQ(stored("competitions/others")->value("isHiddenFromWalls"), firestore::Value(false));
}

TEST_F(CompVisibilityBarTest, thePasswordShowsDotsAndIsCopiedOnlyWhenRevealed)
{
    store("short");
    storePassword("short", "ab");
    store("long");
    storePassword("long", QString(20, QLatin1Char('p')));
    // Has no password document at all, so its row must say that the password is unknown and offer
    // no eye button.
    store("old");
    openWindow();
    auto* shortRow = placeOnPage(new CompPasswordRow("short"));
    auto* longRow = placeOnPage(new CompPasswordRow("long"));
    auto* oldRow = placeOnPage(new CompPasswordRow("old"));
    // The eye button exists only once a password has been read, so waiting for it means that both
    // values have arrived.
    ASSERT_TRUE(runUntil([&] { return shortRow->eyeButton() && longRow->eyeButton(); }));
    // Two characters are padded to 4 dots and twenty are cut to 12, so neither row gives away the
    // length.
    EXPECT_EQ(shortRow->valueText(), QString(4, QChar(0x2022)));
    EXPECT_EQ(longRow->valueText(), QString(12, QChar(0x2022)));
    ASSERT_TRUE(runUntil([&] { return oldRow->valueText() == english->compPasswordUnknown(); }));
    EXPECT_EQ(oldRow->eyeButton(), nullptr);

    // A known text on the clipboard makes an unwanted copy visible: after the click on the hidden
    // value it must still be there.
    QGuiApplication::clipboard()->setText("before");
    QTest::mouseClick(shortRow->valueTarget(), Qt::LeftButton, {}, shortRow->valueTarget()->rect().center());
    settle();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    EXPECT_EQ(shortRow->eyeButton()->toolTip(), english->compPasswordShow());

    shortRow->eyeButton()->activate();
    settle();
    EXPECT_TRUE(shortRow->revealed());
    EXPECT_EQ(shortRow->valueText(), "ab");
    EXPECT_EQ(shortRow->eyeButton()->toolTip(), english->compPasswordHide());
    // The key goes to the value itself, so it takes the focus first. This covers copying by
    // keyboard, while the earlier click covered the mouse.
    shortRow->valueTarget()->setFocus();
    QTest::keyClick(shortRow->valueTarget(), Qt::Key_Space);
    settle();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "ab");
    EXPECT_EQ(noteText(), english->compPasswordCopied());
}

}  // namespace
}  // namespace vrex::testing
