// The send sheet: a flash or a send after attempts (texts and colours), the opinion asked only for
// a known grade and preselected from the record, what it closes with (the opinion, "" for "?",
// none when dismissed), the vibration, and the keyboard going round the sheet.
#include "tests/app/core/ascents/SheetFixture.h"

namespace vrex::testing {
namespace {

// Opens the sheet once per case and confirms it, so each round must end with the sheet closed
// before the next one opens. Zero attempts make a flash, and any failed attempt makes an ordinary
// send.
TEST_F(SendSheetTest, aFlashAndASendAfterAttemptsSayWhichTheyAreInTheirColours)
{
    struct Case {
        const char* name;
        int attempts;
        const char* message;
        const char* confirm;
        QColor colour;
    };
    // One and three attempts are both listed because the message changes between "attempt" and
    // "attempts".
    const std::vector<Case> cases{
        {"a flash", 0, "You flashed this route on the first try!", "I flashed it!", QColor::fromRgba(0xFFC2410C)},
        {"one failed attempt", 1, "You sent this route after 1 failed attempt.", "I sent it!", QColor::fromRgba(0xFF1769CC)},
        {"three failed attempts", 3, "You sent this route after 3 failed attempts.", "I sent it!",
         QColor::fromRgba(0xFF1769CC)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shown = open(c.attempts, std::nullopt, QStringLiteral("6A"));
        ASSERT_NE(sheet(), nullptr);
        EXPECT_EQ(sheet()->isFlash(), c.attempts == 0);
        EXPECT_EQ(sheet()->message()->text()->text(), QString::fromUtf8(c.message));
        // The message and the button must share one colour, so both are compared with the same
        // expected value.
        EXPECT_EQ(sheet()->message()->colour(), c.colour);
        EXPECT_EQ(sheet()->confirmButton()->label(), QString::fromUtf8(c.confirm));
        EXPECT_EQ(sheet()->confirmButton()->style().background, c.colour);
        EXPECT_EQ(sheet()->confirmButton()->style().minHeight, 52);
        EXPECT_EQ(sheet()->confirmButton()->width(), sheet()->message()->width()) << "across the sheet";
        click(sheet()->confirmButton());
        ASSERT_TRUE(shown->finish());
        // No opinion was passed in and none was tapped, so confirming answers with the preselected
        // "ok".
        EXPECT_EQ(shown->value(), QStringLiteral("ok"));
    }
    // The haptics list is not cleared between rounds, so three confirms leave exactly three
    // entries. A vibration on opening would make it longer.
    EXPECT_EQ(haptics, std::vector<scopes::HapticKind>(3, scopes::HapticKind::vibrate)) << "one vibration per confirm";
}

// The opinion row depends on the grade alone. When it is shown, the record's opinion is
// preselected, or "ok" if the record has none.
TEST_F(SendSheetTest, theOpinionIsAskedForAKnownGradeOnlyStartingFromTheRecords)
{
    struct Case {
        const char* name;
        std::optional<QString> opinion;
        std::optional<QString> grade;
        bool asked;
        QString preselected;
        QString result;
    };
    // Only "?" counts as unknown, also with blanks around it, whereas a missing grade still gets
    // the question. In the fourth row the record says "harder" but the grade is "?", so the stored
    // opinion is not handed back and the answer is empty text.
    const std::vector<Case> cases{
        {"a real grade, no opinion yet", std::nullopt, QStringLiteral("6A+"), true, "ok", "ok"},
        {"no grade counts as known", std::nullopt, std::nullopt, true, "ok", "ok"},
        {"the record's opinion", QStringLiteral("harder"), QStringLiteral("7A"), true, "harder", "harder"},
        {"an unknown grade", QStringLiteral("harder"), QStringLiteral("?"), false, QString(), ""},
        {"an unknown grade with blanks", std::nullopt, QStringLiteral(" ? "), false, QString(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shown = open(2, c.opinion, c.grade);
        ASSERT_NE(sheet(), nullptr);
        EXPECT_EQ(sheet()->hasGrade(), c.asked);
        if (c.asked) {
            ASSERT_NE(sheet()->opinionLabel(), nullptr);
            EXPECT_EQ(sheet()->opinionLabel()->text(), "Your grade opinion");
            ASSERT_EQ(sheet()->opinionButtons().size(), 3u);
            std::vector<QString> labels;
            for (SendOpinionButton* button : sheet()->opinionButtons()) labels.push_back(button->label());
            EXPECT_EQ(labels, (std::vector<QString>{"Easier", "Spot on", "Harder"}));
            // Comparing the whole list also proves that no second button is selected beside the
            // expected one.
            EXPECT_EQ(selected(), std::vector<QString>{c.preselected});
            // Three equal shares of the row.
            EXPECT_EQ(sheet()->opinionButtons()[0]->width(), sheet()->opinionButtons()[2]->width());
        } else {
            // The label and the buttons are not built at all in this case, so code using the sheet
            // must expect a null label and an empty list.
            EXPECT_EQ(sheet()->opinionLabel(), nullptr);
            EXPECT_TRUE(sheet()->opinionButtons().empty());
        }
        click(sheet()->confirmButton());
        ASSERT_TRUE(shown->finish());
        // A confirmed sheet holds a value even when no opinion was asked. Empty text means sent
        // without an opinion, and no value means dismissed, so the two must not be merged.
        ASSERT_TRUE(shown->value().has_value());
        EXPECT_EQ(*shown->value(), c.result);
        EXPECT_TRUE(shown->value()->isEmpty() == !c.asked);
    }
}

// Covers the three ways out of the sheet: confirming after a tap, pressing Escape and clicking
// beside it. The last two must give no value at all.
TEST_F(SendSheetTest, aTappedOpinionIsTheOneChosenAndDismissingGivesNone)
{
    const auto shown = open(0, QStringLiteral("harder"), QStringLiteral("6A"));
    // The record's "harder" is preselected, so this tap has to move the selection and not add a
    // second one.
    click(opinion(QStringLiteral("easier")));
    EXPECT_EQ(selected(), std::vector<QString>{"easier"});
    EXPECT_EQ(sheet()->selectedOpinion(), "easier");
    click(sheet()->confirmButton());
    ASSERT_TRUE(shown->finish());
    EXPECT_EQ(shown->value(), QStringLiteral("easier"));

    // Escape and a click outside the sheet leave it without an answer, and without a vibration.
    haptics.clear();
    const auto escaped = open(3, std::nullopt, QStringLiteral("6A"));
    ASSERT_NE(sheet(), nullptr);
    key(Qt::Key_Escape);
    ASSERT_TRUE(escaped->finish());
    EXPECT_FALSE(escaped->value().has_value());
    const auto outside = open(3, std::nullopt, QStringLiteral("6A"));
    ASSERT_NE(sheet(), nullptr);
    // The click goes to the host that holds the modal page, not to the sheet. A point 8 pixels
    // from the host's top left corner is clear of the sheet, which sits at the bottom.
    QWidget* host = view->rootView()->hostOf(*router->rootNavigator().top());
    QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(8, 8));
    settle();
    ASSERT_TRUE(outside->finish());
    EXPECT_FALSE(outside->value().has_value());
    // The list was emptied after the confirm above, so anything in it now would come from one of
    // the two dismissals.
    EXPECT_TRUE(haptics.empty());
}

// Walks the focus ring forwards and backwards, and uses Space, Return and Enter in turn, since
// each of them must press the focused button.
TEST_F(SendSheetTest, theKeyboardStartsOnTheConfirmButtonAndTabGoesRoundTheSheet)
{
    const auto shown = open(2, std::nullopt, QStringLiteral("6A"));
    ASSERT_NE(sheet(), nullptr);
    // Focus may arrive only after some turns of the event loop, so the test waits for it. The key
    // helper sends to the focused widget, so keys sent earlier could miss the sheet.
    ASSERT_TRUE(runUntil([&] { return sheet()->confirmButton()->hasFocus(); }));
    // Starting from the confirm button, the first Tab must wrap round to "easier", and the fourth
    // brings the focus back to where it began.
    const std::vector<QWidget*> round{opinion("easier"), opinion("ok"), opinion("harder"), sheet()->confirmButton()};
    for (QWidget* next : round) {
        key(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), opinion("harder"));
    key(Qt::Key_Space);
    EXPECT_EQ(selected(), std::vector<QString>{"harder"});
    // Back from "harder" to "ok", where Return selects it. The two Tabs that follow pass over
    // "harder" again on the way to the confirm button, and the "ok" answered at the end shows that
    // focus alone doesn't change the selection.
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    key(Qt::Key_Return);
    EXPECT_EQ(selected(), std::vector<QString>{"ok"});
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), sheet()->confirmButton());
    key(Qt::Key_Enter);
    ASSERT_TRUE(shown->finish());
    EXPECT_EQ(shown->value(), QStringLiteral("ok"));

    // Without a grade only the button takes the focus.
    const auto unknown = open(2, std::nullopt, QStringLiteral("?"));
    ASSERT_TRUE(runUntil([&] { return sheet()->confirmButton()->hasFocus(); }));
    // The ring has a single stop here, so Tab must leave the focus where it is and not let it
    // escape to the page behind the sheet.
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), sheet()->confirmButton());
    key(Qt::Key_Space);
    ASSERT_TRUE(unknown->finish());
    EXPECT_EQ(unknown->value(), QString());
}

}  // namespace
}  // namespace vrex::testing
