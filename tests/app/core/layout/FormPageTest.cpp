// The form page frame: the column at the content's side padding as the view's width changes, told
// to whoever follows it, the gaps before an item, and Save with the error line under it.
#include "core/widgets/GradientButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/layout/FormPage.h"
#include "tests/support/EventLoop.h"

#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

using namespace vrex;

// Checks a form page's layout by resizing its window and measuring what results. The first test
// follows the column's side margins over several widths and compares them with what a registered
// listener was told. The second adds a field and the save row, then measures the gaps while an
// error line is shown and cleared. Both show the window and wait for a first layout, since
// positions mean nothing before that.
TEST(FormPage, theColumnKeepsTheSidePaddingOfItsViewAndTellsWhoFollowsIt)
{
    QWidget window;
    window.resize(1000, 700);
    auto* page = new FormPage({.titleName = "t", .scrollName = "s", .bodyName = "b"}, &window);
    page->setGeometry(window.rect());
    window.show();
    vrex::testing::runUntil([&] { return page->formColumn()->contentsMargins().left() == 140; });
    std::vector<int> sides;
    page->onSidePadding([&](int side) { sides.push_back(side); });
    EXPECT_EQ(sides, (std::vector<int>{140})) << "told the padding it has now";
    struct Case {
        int view;
        int side;
    };
    // The margin is half of what the width leaves beyond 720, but at least 16: (1500 - 720) / 2 =
    // 390, and (754 - 720) / 2 = 17. At 752 the two rules meet at 16, and at 700 the minimum
    // holds.
    for (const Case c : {Case{1500, 390}, Case{700, 16}, Case{752, 16}, Case{754, 17}}) {
        window.resize(c.view, 700);
        // No events are run after the resize, so the margins and the listener must be up to date
        // once it returns.
        EXPECT_EQ(page->formColumn()->contentsMargins(), QMargins(c.side, 16, c.side, 32)) << c.view;
        EXPECT_EQ(sides.back(), c.side) << c.view;
    }
    EXPECT_EQ(page->findChild<StyledText*>("t"), page->titleText());
    EXPECT_EQ(page->scrollArea()->objectName(), "s");
    EXPECT_EQ(page->scrollArea()->widget(), page->formBody());
}

TEST(FormPage, saveStandsTwentyFourBelowTheFieldsAndItsErrorLineTwelveUnderItUntilCleared)
{
    QWidget window;
    window.resize(800, 900);
    auto* page = new FormPage({.titleName = "t", .scrollName = "s", .bodyName = "b"}, &window);
    page->setGeometry(window.rect());
    auto* field = new QWidget(page->formBody());
    field->setFixedHeight(40);
    page->formColumn()->addWidget(field);
    int saves = 0;
    GradientButton* save = page->addSaveRow("save", "error", [&] { ++saves; });
    EXPECT_EQ(page->formSaveButton(), save);
    EXPECT_EQ(save->objectName(), "save");
    window.show();
    vrex::testing::runUntil([&] { return save->geometry().top() > 0; });
    // QRect::bottom() is the last pixel inside, hence the extra 1: a field from 0 to 39 and a
    // button at 64 are 64 - 39 - 1 = 24 apart.
    EXPECT_EQ(save->geometry().top() - field->geometry().bottom() - 1, formPageMetrics::saveGap);
    EXPECT_TRUE(page->formErrorLine()->isHidden());

    page->showFormError(QStringLiteral("Add a photo"));
    // The line only gets its place in a later layout pass, so the gap is measured after it has
    // moved below the button.
    vrex::testing::runUntil([&] { return page->formErrorLine()->geometry().top() > save->geometry().bottom(); });
    EXPECT_FALSE(page->formErrorLine()->isHidden());
    EXPECT_EQ(page->formErrorLine()->text(), "Add a photo");
    EXPECT_EQ(page->formErrorLine()->geometry().top() - save->geometry().bottom() - 1, formPageMetrics::errorGap);
    // No text means no error: the line is hidden again, and the button must still save once per
    // click.
    page->showFormError(std::nullopt);
    EXPECT_TRUE(page->formErrorLine()->isHidden());
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(saves, 1);
}
