// The authors section of the route forms: which chips it shows and which carry a remove cross,
// when the add chip is offered, the lists it hands back on a removal and an addition through the
// co-author sheet, and pictures in both modes (VREX_PICTURES_DIR=<folder> keeps them as PNG).
#include "core/routes/widgets/AuthorChip.h"
#include "core/routes/widgets/CoAuthorsEditor.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/InfoDot.h"
#include "tests/app/core/routes/widgets/CoAuthorFixture.h"

#include <QScrollArea>
#include <QScrollBar>

namespace vrex {
namespace {

// The arguments of one onChanged call, kept so that tests can check both the lists and how many
// calls there were.
struct Handed {
    QStringList ids;
    QStringList names;
};

class CoAuthorsEditorTest : public testing::CoAuthorTest {
protected:
    // Replaces any onChanged in the options with the recorder, so a test reads changes from
    // handed. Needs openWindow() first, because window is null until then.
    CoAuthorsEditor* place(CoAuthorsEditorOptions options)
    {
        options.onChanged = [this](const QStringList& ids, const QStringList& names) { handed.push_back({ids, names}); };
        return window->place(new CoAuthorsEditor(std::move(options)));
    }
    // The ids in the order of the chips, with the creator's first when it is shown.
    static QStringList chipIds(const CoAuthorsEditor* editor)
    {
        QStringList ids;
        for (const AuthorChip* chip : editor->chips()) ids.push_back(chip->author().id);
        return ids;
    }
    // One entry per chip, in the same order as chipIds(); a chip without a cross has a null
    // removeButton().
    static QList<bool> removableChips(const CoAuthorsEditor* editor)
    {
        QList<bool> removable;
        for (const AuthorChip* chip : editor->chips()) removable.push_back(chip->removeButton() != nullptr);
        return removable;
    }
    std::vector<Handed> handed;
};

// Each row names only the options it is about and leaves the rest at their defaults. The rows show
// that removable follows editable when it is not given, that the creator's chip has no cross in
// any of them, and that the default limit is three co-authors, not counting the creator: three
// hide the add chip, while the same three under a limit of 5 keep it.
TEST_F(CoAuthorsEditorTest, showsTheAuthorsWithTheirActionsAsItsOptionsSay)
{
    struct Case {
        const char* label;
        CoAuthorsEditorOptions options;
        QStringList chips;
        QList<bool> removable;
        bool highlightedFirst;
        bool adds;
    };
    const Case cases[] = {
        {"editable route form", {.creatorId = "cr", .creatorName = "Ada", .coAuthorIds = {"b"}, .coAuthorNames = {"Bea"}, .editable = true},
         {"cr", "b"}, {false, true}, true, true},
        {"read only", {.creatorId = "cr", .creatorName = "Ada", .coAuthorIds = {"b"}, .coAuthorNames = {"Bea"}},
         {"cr", "b"}, {false, false}, true, false},
        {"removable even when the creator's chip could be", {.creatorId = "cr", .coAuthorIds = {"b", "c"}, .removable = true},
         {"cr", "b", "c"}, {false, true, true}, true, false},
        {"editable without removing", {.creatorId = "cr", .coAuthorIds = {"b"}, .editable = true, .removable = false},
         {"cr", "b"}, {false, false}, true, true},
        {"full: no add chip", {.creatorId = "cr", .coAuthorIds = {"b", "c", "d"}, .editable = true},
         {"cr", "b", "c", "d"}, {false, true, true, true}, true, false},
        {"creator hidden: the first entry is skipped", {.creatorId = "cr", .coAuthorIds = {"b", "c"}, .editable = true, .showCreator = false},
         {"b", "c"}, {true, true}, false, true},
        {"a larger limit", {.creatorId = "cr", .coAuthorIds = {"b", "c", "d"}, .editable = true, .maxCount = 5},
         {"cr", "b", "c", "d"}, {false, true, true, true}, true, true},
    };
    openWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The options are copied from the table, since place() writes its own callback into them.
        CoAuthorsEditor* editor = place(c.options);
        EXPECT_EQ(chipIds(editor), c.chips);
        EXPECT_EQ(removableChips(editor), c.removable);
        // Stops before front() is called on an empty list, which would be undefined.
        ASSERT_FALSE(editor->chips().empty());
        // The highlight belongs to the creator's chip, so with the creator hidden the first chip
        // is a plain one.
        EXPECT_EQ(editor->chips().front()->highlighted(), c.highlightedFirst);
        EXPECT_EQ(editor->addChip() != nullptr, c.adds);
        // All cases share one window, so each editor is removed before the next is placed.
        delete editor;
    }
}

TEST_F(CoAuthorsEditorTest, theTextsComeFromTheCatalogueUnlessTheHostGivesItsOwn)
{
    openWindow();
    CoAuthorsEditor* route = place({.creatorId = "cr", .editable = true});
    EXPECT_EQ(route->titleWidget()->titleText()->text(), "Authors");
    // Only the beginning is compared. It includes the limit, so it also checks that the default of
    // 3 reaches the text.
    EXPECT_TRUE(route->titleWidget()->dot()->text().startsWith("Add the people who set or came up with the route with you. Up to 3 co-authors"));
    EXPECT_EQ(route->addChip()->label(), "Add co-author");
    // All three texts are given by the host and must appear unchanged, without the limit of 60
    // being worked into them.
    CoAuthorsEditor* own = place({.creatorId = "cr", .editable = true, .maxCount = 60, .title = "Spectators", .info = "Who watches.", .addLabel = "Add spectator"});
    EXPECT_EQ(own->titleWidget()->titleText()->text(), "Spectators");
    EXPECT_EQ(own->titleWidget()->dot()->text(), "Who watches.");
    EXPECT_EQ(own->addChip()->label(), "Add spectator");
}

// The editor does not change its own lists: it reports what they would become, and the host passes
// them back through setLists().
TEST_F(CoAuthorsEditorTest, removingHandsBackNewListsWithoutThatCoAuthorAndTheAddChipReturns)
{
    openWindow();
    const QStringList ids{"b", "c", "d"};
    // Names pair with ids by position, and the list may be shorter than the ids.
    const QStringList names{"Bea"};  // c and d have no stored names
    CoAuthorsEditor* editor = place({.creatorId = "cr", .creatorName = "Ada", .coAuthorIds = ids, .coAuthorNames = names, .editable = true});
    EXPECT_EQ(editor->addChip(), nullptr);
    // The creator takes index 0, so chip 2 is "c", the co-author at index 1.
    QTest::mouseClick(editor->chips()[2]->removeButton(), Qt::LeftButton);
    testing::drainEvents();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].ids, (QStringList{"b", "d"}));
    // "c" has no name at its index, so there is none to remove and "Bea" stays paired with "b".
    EXPECT_EQ(handed[0].names, (QStringList{"Bea"}));
    // Nothing changes until the host gives the lists back.
    EXPECT_EQ(chipIds(editor), (QStringList{"cr", "b", "c", "d"}));
    editor->setLists("cr", "Ada", handed[0].ids, handed[0].names);
    EXPECT_EQ(chipIds(editor), (QStringList{"cr", "b", "d"}));
    // Two co-authors are below the limit of three again, so there is room for the add chip.
    EXPECT_NE(editor->addChip(), nullptr);
}

// Follows an addition from the add chip through the sheet and the refusal question to onChanged.
TEST_F(CoAuthorsEditorTest, addingOffersTheSheetWithoutTheRoutesAuthorsAndAppendsTheChosenPerson)
{
    openWindow();
    CoAuthorsEditor* editor = place({.creatorId = "cr", .creatorName = "Ada", .coAuthorIds = {"b"}, .coAuthorNames = {"Bea"}, .editable = true});
    QTest::mouseClick(editor->addChip(), Qt::LeftButton);
    testing::drainEvents();
    ASSERT_NE(sheet(), nullptr);
    // The creator and "b" are excluded as the route's authors and "me" as the user, so of four ids
    // only "ann" is left to offer.
    lists({"cr", "b", "ann"}, {"me"});
    EXPECT_EQ(sheet()->offeredIds(), (QStringList{"ann"}));
    profile("ann", "ann arbor");
    tap("ann");
    ASSERT_EQ(repository->questions.size(), 1u);
    // The editor passes its creatorId to the sheet, so the question is about the route's creator
    // and not about the signed-in user.
    EXPECT_EQ(repository->questions[0].blocked, "cr");
    repository->questions[0].answer.complete(false);
    // The sheet has to close and its result reach the editor before onChanged runs, so the test
    // waits for the call itself.
    ASSERT_TRUE(testing::runUntil([this] { return !handed.empty(); }));
    EXPECT_EQ(handed[0].ids, (QStringList{"b", "ann"}));
    // The name is handed over as stored, "ann arbor", not capitalised as for display.
    EXPECT_EQ(handed[0].names, (QStringList{"Bea", "ann arbor"}));

    // A sheet closed without a choice changes nothing.
    QTest::mouseClick(editor->addChip(), Qt::LeftButton);
    testing::drainEvents();
    ASSERT_NE(sheet(), nullptr);
    window->router().rootNavigator().pop();
    testing::drainEvents();
    // Still the one call from the addition above: closing the sheet makes no second one with
    // unchanged lists.
    EXPECT_EQ(handed.size(), 1u);
}

// The chips sit in a scroll area and the add chip beside it, so however narrow the section gets,
// the add chip must stay fully visible.
TEST_F(CoAuthorsEditorTest, aRowWiderThanTheSectionScrollsItsChipsAndKeepsTheAddChipWholeInView)
{
    openWindow(ThemeMode::light);
    // Four co-authors under a limit of 5 make a long row that still has its add chip.
    CoAuthorsEditor* editor = place({.creatorId = "cr", .creatorName = "ada lovelace", .coAuthorIds = {"b", "c", "d", "e"},
                                     .coAuthorNames = {"bea bystrá", "Cyril Novák", "Dana Horná", "Emil Kováč"},
                                     .editable = true, .maxCount = 5});
    // The scroll area is looked up by its object name, so renaming it in the editor breaks this
    // test.
    auto* scroll = editor->findChild<QScrollArea*>(QStringLiteral("coAuthorsRow"));
    ASSERT_NE(scroll, nullptr);
    struct Case {
        int width;
        bool scrolls;
    };
    // Starts wide enough for the whole row, then narrows twice, so one editor has to adapt to each
    // new width.
    for (const Case c : {Case{1400, false}, Case{480, true}, Case{300, true}}) {
        SCOPED_TRACE(c.width);
        window->window()->resize(c.width, 300);
        testing::drainEvents();
        AddAuthorChip* add = editor->addChip();
        ASSERT_NE(add, nullptr);
        // QRect::right() is the last pixel inside, left + width - 1. The checks below therefore
        // add 1 before the gap: a part at 0 that is 100 wide has right() 99, and the next part
        // starts at 100 + chipGap.
        const QRect addPlace = testing::placeOf(add, editor);
        EXPECT_TRUE(editor->rect().contains(addPlace)) << addPlace.right() << " in " << editor->width();
        // The add chip follows the chips' part of the row, which scrolls only when it has to.
        EXPECT_EQ(addPlace.left(), testing::placeOf(scroll, editor).right() + 1 + coAuthorsEditorMetrics::chipGap);
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum() > 0, c.scrolls);
        if (!c.scrolls) {
            // With nothing to scroll, the scroll area ends with its last chip, so no empty space
            // opens up before the add chip.
            EXPECT_EQ(testing::placeOf(editor->chips().back(), editor).right() + 1 + coAuthorsEditorMetrics::chipGap,
                      addPlace.left());
        }
        // The height is the same at every width: the row does not wrap, and a scrolling row takes
        // no extra height for a scroll bar.
        EXPECT_EQ(editor->height(), editor->titleWidget()->height() + coAuthorsEditorMetrics::titleGap + authorChipMetrics::height);
    }
    // One chip fewer is one chip less to scroll past: the add chip moves up to the rest.
    window->window()->resize(1400, 300);
    // Going from four co-authors to one must also shrink the scroll area; if it kept its old
    // width, the add chip would stand far from the last chip.
    editor->setLists("cr", "ada lovelace", {"b"}, {"bea bystrá"});
    testing::drainEvents();
    ASSERT_NE(editor->addChip(), nullptr);
    EXPECT_EQ(testing::placeOf(editor->chips().back(), editor).right() + 1 + coAuthorsEditorMetrics::chipGap,
              testing::placeOf(editor->addChip(), editor).left());
}

// Inherits place() and the recorder as well; the base is already a Test, so only the parameter
// interface is added.
class CoAuthorsEditorPictureTest : public CoAuthorsEditorTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    QString mode() const { return GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }
};

TEST_P(CoAuthorsEditorPictureTest, theCreatorTwoCoAuthorsAndTheAddChip)
{
    openWindow(GetParam());
    CoAuthorsEditor* editor = place({.creatorId = "cr", .creatorName = "ada lovelace", .coAuthorIds = {"b", "c"},
                                     .coAuthorNames = {"bea bystrá", "Cyril"}, .editable = true});
    // Resized and drained before measuring, because the rectangle below must come from the
    // finished layout.
    window->window()->resize(640, 300);
    testing::drainEvents();
    // From here on this rectangle hides the method place(), which has already been called above.
    const QRect place = testing::placeOf(editor, window->window());
    // Cuts the picture down to the editor with 8 pixels around it, so the rest of the window stays
    // out.
    testing::takePicture(*window->window(), QStringLiteral("co-authors-editor-") + mode(), place.adjusted(-8, -8, 8, 8));
    // Nothing cut: the title, then the whole row of chips down to the add chip.
    ASSERT_NE(editor->addChip(), nullptr);
    EXPECT_TRUE(editor->rect().contains(testing::placeOf(editor->addChip(), editor)));
    EXPECT_EQ(editor->height(), editor->titleWidget()->height() + coAuthorsEditorMetrics::titleGap + authorChipMetrics::height);
}

// Names the test instances "light" and "dark", in characters GoogleTest allows.
std::string coAuthorsEditorModeName(const ::testing::TestParamInfo<ThemeMode>& mode)
{
    return mode.param == ThemeMode::dark ? "dark" : "light";
}

INSTANTIATE_TEST_SUITE_P(Modes, CoAuthorsEditorPictureTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         coAuthorsEditorModeName);

}  // namespace
}  // namespace vrex
