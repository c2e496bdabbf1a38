// The kit's picker sheet with an owner that filters its rows by the search: the rows and the
// empty text as the text is typed, the current row moved by the arrow keys and chosen with Enter,
// the loader and the retry button, and an owner's own list in place of the kit's rows.
#include "core/widgets/ActionButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/PickerSheet.h"
#include "core/widgets/controls/SearchField.h"
#include "tests/app/core/controls/ControlsFixture.h"
#include "tests/support/EventLoop.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

using namespace vrex;
using vrex::controls_testing::ControlsScreen;
using vrex::testing::drainEvents;

namespace {

// Drives a picker sheet from the outside, as its owner would. In the first two tests typed text
// goes from the search field to NamesOwner::show(), which answers with new rows or a message, and
// the sheet itself moves the current row and reports the picked one. The last test has no search
// field and switches one sheet between loading, message and an owner's list. Events are drained
// after most changes, before visibility and focus are read.
class PickerSheetTest : public controls_testing::WithEnglish {};

// Shows the names holding the search text, in any case, and "Nothing found" for none.
struct NamesOwner {
    PickerSheet* sheet = nullptr;
    QStringList names;
    QStringList shown;
    std::vector<int> picked;
    std::map<QWidget*, bool> marked;

    // Stands for the owner's side of the search: it runs on each change of the text and once by
    // hand for the first rows. A row's index in the sheet is its index in shown, not in names.
    void show(const QString& query)
    {
        shown.clear();
        for (const QString& name : names) {
            if (name.contains(query, Qt::CaseInsensitive)) shown << name;
        }
        // No match ends here with the message, so showRows() is not called with an empty list.
        if (shown.isEmpty()) {
            sheet->showMessage(QStringLiteral("Nothing found"));
            return;
        }
        std::vector<QWidget*> rows;
        // The rows are made under the parent the sheet names, then handed over as one list in the
        // order of the names.
        for (const QString& name : shown) rows.push_back(new StyledText(name, TextStyle{.size = 16}, sheet->rowsParent()));
        sheet->showRows(std::move(rows));
    }
};

PickerSheetLook keyboardLook()
{
    PickerSheetLook look;
    look.titleMargins = QMargins(20, 16, 20, 4);
    look.titleStyle = [](const AppTheme& t) { return t.text.titleLarge; };
    look.fieldMargins = QMargins(16, 8, 16, 4);
    look.messageMargins = QMargins(28, 28, 28, 28);
    look.loadingMargins = QMargins(32, 32, 32, 32);
    look.messageStyle = [](const AppTheme& t) { return t.text.bodyMedium; };
    // The switch the arrow key test depends on; the rest of this look is margins and text styles.
    look.keyboardRows = true;
    return look;
}

TEST_F(PickerSheetTest, theSearchFiltersTheRowsAndNothingFoundStandsInPlaceOfNone)
{
    ControlsScreen screen;
    NamesOwner owner;
    owner.names = {"Ada", "Adam", "Bob", "Zoe"};
    owner.sheet = new PickerSheet(BottomSheetStyle{}, keyboardLook(), {.sheet = "picker", .field = "field", .message = "none"});
    screen.layout().addWidget(owner.sheet);
    owner.sheet->searchField()->setOnChanged([&](const QString& text) { owner.show(text); });
    // Nothing has been typed yet, so the first rows have to be asked for by hand.
    owner.show(QString());
    drainEvents();
    EXPECT_TRUE(owner.sheet->searchField()->input()->hasFocus()) << "the field has the focus from the start";

    struct Case {
        const char* typed;
        QStringList rows;
        QString message;
    };
    // The field starts empty, so the first case expects the rows of the direct show() call. "AD"
    // finds Ada and Adam whatever their case, "x" finds none and brings the message, and "o" must
    // bring rows back and clear that message.
    const Case cases[] = {
        {"", {"Ada", "Adam", "Bob", "Zoe"}, ""},
        {"AD", {"Ada", "Adam"}, ""},
        {"x", {}, "Nothing found"},
        {"o", {"Bob", "Zoe"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        owner.sheet->searchField()->input()->setText(QString::fromUtf8(c.typed));
        drainEvents();
        QStringList rows;
        // The cast holds because NamesOwner::show() makes its rows as StyledText and nothing else.
        for (QWidget* row : owner.sheet->rowWidgets()) rows << static_cast<StyledText*>(row)->text();
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(owner.sheet->showsRows(), !c.rows.isEmpty());
        EXPECT_EQ(owner.sheet->messageText(), c.message);
        EXPECT_EQ(owner.sheet->rowList()->isVisible(), !c.rows.isEmpty());
        for (QWidget* row : owner.sheet->rowWidgets()) EXPECT_TRUE(row->isVisible());
    }
}

TEST_F(PickerSheetTest, theArrowKeysInTheFieldMoveTheCurrentRowAndEnterPicksIt)
{
    ControlsScreen screen;
    NamesOwner owner;
    owner.names = {"Ada", "Bob", "Zoe"};
    owner.sheet = new PickerSheet(BottomSheetStyle{}, keyboardLook(), {.sheet = "picker"});
    screen.layout().addWidget(owner.sheet);
    // The sheet only says which row gains or loses the mark; marked keeps the last word on each
    // row.
    owner.sheet->setMarkCurrent([&](QWidget* row, bool current) { owner.marked[row] = current; });
    owner.sheet->setOnPickRow([&](int row) { owner.picked.push_back(row); });
    owner.sheet->searchField()->setOnChanged([&](const QString& text) { owner.show(text); });
    owner.show(QString());
    drainEvents();
    QLineEdit* input = owner.sheet->searchField()->input();

    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_TRUE(owner.picked.empty()) << "no row is current yet";
    struct Step {
        Qt::Key key;
        int current;
    };
    // From no current row the first Down goes to row 0. The repeated 2 and 0 show that the ends
    // hold and do not wrap round, and the last Down leaves row 1 for Enter to pick.
    const Step steps[] = {{Qt::Key_Down, 0}, {Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Down, 2},
                          {Qt::Key_Up, 1},   {Qt::Key_Up, 0},   {Qt::Key_Up, 0},   {Qt::Key_Down, 1}};
    for (const Step& step : steps) {
        QTest::keyClick(input, step.key);
        EXPECT_EQ(owner.sheet->currentRow(), step.current);
        for (std::size_t i = 0; i < owner.sheet->rowWidgets().size(); ++i) {
            QWidget* row = owner.sheet->rowWidgets()[i];
            // A row the sheet never marked has no entry yet; operator[] adds one as false, which
            // counts as not current.
            EXPECT_EQ(owner.marked[row], int(i) == step.current) << "row " << i;
        }
    }
    QTest::keyClick(input, Qt::Key_Enter);
    EXPECT_EQ(owner.picked, (std::vector<int>{1}));
    EXPECT_TRUE(input->text().isEmpty()) << "the keys stay out of the field";

    // Typing gives new rows, none of them current.
    QTest::keyClicks(input, QStringLiteral("z"));
    drainEvents();
    EXPECT_EQ(owner.sheet->currentRow(), -1);
    QTest::keyClick(input, Qt::Key_Up);
    EXPECT_EQ(owner.sheet->currentRow(), 0) << "Up from none goes to the last row";
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_EQ(owner.picked, (std::vector<int>{1, 0}));
    // Over the empty text the keys do nothing.
    QTest::keyClicks(input, QStringLiteral("q"));
    drainEvents();
    QTest::keyClick(input, Qt::Key_Down);
    EXPECT_EQ(owner.sheet->currentRow(), -1);
}

TEST_F(PickerSheetTest, theLoaderAndTheRetryStandInPlaceOfTheRowsAndAnOwnListTakesTheirPlace)
{
    ControlsScreen screen;
    PickerSheetLook look;
    // Without a search the sheet makes no field, and searchField() gives null, as checked below.
    look.search = false;
    look.messageMargins = QMargins(24, 24, 24, 24);
    look.loadingMargins = look.messageMargins;
    look.stateCentred = true;
    look.messageStyle = [](const AppTheme& t) { return t.text.bodyMedium; };
    look.loaderSize = 32;
    look.ringStroke = 3;
    look.retry = true;
    auto* sheet = new PickerSheet(BottomSheetStyle{}, look, {.sheet = "picker", .retry = "retry"});
    // The sheet is placed by its host; here the page gives it a size.
    sheet->setFixedSize(400, 300);
    screen.layout().addWidget(sheet);
    int retries = 0;
    sheet->setOnRetry([&] { ++retries; });
    sheet->retryButton()->setLabel(QStringLiteral("Try again"));
    EXPECT_EQ(sheet->searchField(), nullptr);
    // The retry button already shows while loading, and its click reaches the owner. After that it
    // depends on showMessage(): hidden by default, shown when the second argument is true.
    sheet->showLoading(QStringLiteral("Loading…"));
    drainEvents();
    EXPECT_EQ(sheet->messageText(), "Loading…");
    EXPECT_TRUE(sheet->retryButton()->isVisible());
    QTest::mouseClick(sheet->retryButton(), Qt::LeftButton);
    EXPECT_EQ(retries, 1);
    sheet->showMessage(QStringLiteral("Nobody yet"));
    drainEvents();
    EXPECT_FALSE(sheet->retryButton()->isVisible()) << "no retry for an empty list";
    sheet->showMessage(QStringLiteral("Could not load"), true);
    drainEvents();
    EXPECT_TRUE(sheet->retryButton()->isVisible());

    auto* own = new QWidget;
    // From here the sheet has no row list of its own, and the owner's widget stays hidden until
    // showList() is called.
    sheet->setList(own);
    EXPECT_EQ(sheet->rowList(), nullptr);
    EXPECT_FALSE(own->isVisible());
    sheet->showList();
    drainEvents();
    EXPECT_TRUE(own->isVisible());
    EXPECT_TRUE(sheet->showsRows());
    EXPECT_TRUE(sheet->messageText().isEmpty());
    // The owner's list gives way to a message as the kit's rows do, and at once: no events are
    // drained before the check.
    sheet->showMessage(QStringLiteral("Nothing found"));
    EXPECT_FALSE(own->isVisible());
}

}  // namespace
