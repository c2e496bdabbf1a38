// The wrapping row: items at their own width, wrapped onto lines, each as high as its width needs.
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/WrapRow.h"
#include "tests/app/core/controls/ControlsFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TextCheck.h"

#include <QVBoxLayout>

using namespace vrex;
using vrex::controls_testing::ControlsScreen;
using vrex::testing::drainEvents;

namespace {

class WrapRowTest : public controls_testing::WithEnglish {};

// A tile of a fixed width: a one-line number over a label that wraps.
QWidget* tile(const QString& number, const QString& label)
{
    auto* tile = new QWidget;
    tile->setFixedWidth(120);
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* big = new StyledText(number, [](const AppTheme& t) { return t.text.titleLarge; });
    big->setObjectName(QStringLiteral("tileNumber"));
    big->setMaxLines(1);
    auto* small = new StyledText(label, [](const AppTheme& t) { return t.text.bodySmall; });
    small->setObjectName(QStringLiteral("tileLabel"));
    column->addWidget(big);
    column->addWidget(small);
    return tile;
}

}  // namespace

TEST_F(WrapRowTest, anItemWhoseTextWrapsIsAsHighAsItsLinesAndTheRowGrowsWithIt)
{
    ControlsScreen screen;
    auto* first = tile(QStringLiteral("3"), QStringLiteral("Boulders"));
    auto* second = tile(QStringLiteral("1 / 1"), QStringLiteral("Areas"));
    auto* row = new WrapRow({first, second}, 8, 8);
    screen.layout().addWidget(row);
    drainEvents();
    const int oneLine = first->height();
    EXPECT_EQ(row->height(), oneLine);
    EXPECT_TRUE(vrex::testing::paintAndFindCutTexts(*row).empty());

    // A longer label, as another language gives: two lines in the tile, and the row as high.
    auto* label = first->findChild<StyledText*>(QStringLiteral("tileLabel"));
    label->setText(QStringLiteral("Boulders to import from the logbook"));
    drainEvents();
    EXPECT_GT(label->height(), label->style().lineSpacing() * 1.5);
    EXPECT_EQ(first->height(), first->heightForWidth(first->width()));
    EXPECT_GT(first->height(), oneLine);
    EXPECT_EQ(row->height(), first->height());
    EXPECT_EQ(second->y(), 0) << "still beside it";
    for (const vrex::testing::CutText& cut : vrex::testing::paintAndFindCutTexts(*row)) ADD_FAILURE() << cut.describe().toStdString();
}
