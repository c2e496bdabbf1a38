// The information dot, its button form and the field label with a dot: what they are announced
// as and the explanation dialog they open on the root navigator.
#include "core/widgets/ActionButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/InfoDot.h"
#include "core/widgets/dialogs/InfoDialog.h"
#include "tests/app/core/controls/ControlsFixture.h"
#include "tests/support/EventLoop.h"

#include <QAccessible>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace vrex;
using vrex::controls_testing::ControlsScreen;
using vrex::testing::drainEvents;

namespace {

class InfoDotTest : public controls_testing::WithEnglish {
protected:
    // Asks through Qt's accessibility lookup, the way a screen reader gets its text. A widget
    // without an interface gives an empty string, so the comparison fails instead of the test
    // crashing. Qt owns the interface, so it isn't deleted here.
    static QString announced(QWidget* widget)
    {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        return face ? face->text(QAccessible::Name) : QString();
    }
    static QAccessible::Role role(QWidget* widget)
    {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        return face ? face->role() : QAccessible::NoRole;
    }
    // Takes the visible dialog, since one that was closed may still be among the children until it
    // is deleted. Returns null when none is open, so callers assert before using it.
    static InfoDialogContent* openDialog(ControlsScreen& screen)
    {
        const auto dialogs = screen.view().findChildren<InfoDialogContent*>();
        for (InfoDialogContent* dialog : dialogs) {
            if (dialog->isVisible()) return dialog;
        }
        return nullptr;
    }
};

}  // namespace

TEST_F(InfoDotTest, isAnnouncedByItsTitleOrAsAnExplanationAndOpensADialogWithThatTitle)
{
    struct Case {
        const char* name;
        QString title;
        QString text;
    };
    const Case cases[] = {
        {"with a title", QStringLiteral("Grade scale"), QStringLiteral("How grades are shown everywhere.")},
        {"without a title", QString(), QStringLiteral("Only the hands touch the wall.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControlsScreen screen;
        auto* dot = new InfoDot(c.text, c.title);
        screen.layout().addWidget(dot);
        drainEvents();

        // Without a title the dot falls back to the catalogue's general label. Reading that from
        // the catalogue keeps the test right when the wording changes.
        const QString label = c.title.isEmpty() ? english->infoDotLabel() : c.title;
        EXPECT_EQ(announced(dot), label);
        EXPECT_EQ(role(dot), QAccessible::Button);
        EXPECT_EQ(dot->toolTip(), label);
        EXPECT_EQ(dot->size(), QSize(infoDotMetrics::targetSize, infoDotMetrics::targetSize));

        // A second tap while the dialog is open opens nothing more.
        dot->activate();
        // Comes before any events are handled, so the first dialog may not be on screen yet, and
        // the dot must already refuse.
        dot->activate();
        drainEvents();
        // One entry for the page and one for the dialog; a second dialog would make it 3.
        ASSERT_EQ(screen.rootEntries(), 2u);
        InfoDialogContent* dialog = openDialog(screen);
        ASSERT_NE(dialog, nullptr);
        if (c.title.isEmpty()) {
            // No title means no title widget at all, not an empty one that would still take up
            // space.
            EXPECT_EQ(dialog->titleText(), nullptr);
        } else {
            ASSERT_NE(dialog->titleText(), nullptr);
            EXPECT_EQ(dialog->titleText()->text(), c.title);
        }
        ASSERT_EQ(dialog->paragraphTexts().size(), 1u);
        EXPECT_EQ(dialog->paragraphTexts().front()->text(), c.text);
        EXPECT_EQ(dialog->paragraphTexts().front()->style().size, themeOf(dialog)->dialog.content.size);

        // "OK" is the only button and has the focus, so Enter closes the dialog.
        auto* ok = dialog->button();
        EXPECT_EQ(ok->label(), QStringLiteral("OK"));
        EXPECT_EQ(announced(ok), QStringLiteral("OK"));
        EXPECT_TRUE(ok->hasFocus());
        // The key is sent straight to the button, so it is the focus check above that shows a real
        // Enter would land there.
        QTest::keyClick(ok, Qt::Key_Return);
        drainEvents();
        EXPECT_EQ(screen.rootEntries(), 1u);

        // Closed, it opens again.
        dot->activate();
        drainEvents();
        EXPECT_EQ(screen.rootEntries(), 2u);
        // Closes the reopened dialog, so each case ends with just the page on the navigator.
        screen.router().rootNavigator().pop();
        drainEvents();
    }
}

TEST_F(InfoDotTest, aLongExplanationScrollsInsideTheWindowWithItsButtonInView)
{
    ControlsScreen screen(ThemeMode::light, QSize(600, 400));
    QStringList lines;
    // Joined with spaces into one paragraph of 1849 characters, far more than a 400 px high window
    // can show, so the dialog has to choose between growing and scrolling.
    for (int i = 0; i < 60; ++i) lines << QStringLiteral("Line %1 of a long explanation.").arg(i);
    auto* dot = new InfoDot(lines.join(QLatin1Char(' ')), QStringLiteral("Rules"));
    screen.layout().addWidget(dot);
    dot->activate();
    drainEvents();
    InfoDialogContent* dialog = openDialog(screen);
    ASSERT_NE(dialog, nullptr);

    // Both rectangles are brought into the view's coordinates, as a widget's own position counts
    // only from its parent and the two couldn't be compared.
    const QRect shown(dialog->mapTo(&screen.view(), QPoint(0, 0)), dialog->size());
    EXPECT_TRUE(screen.view().rect().contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width()
                                                      << "x" << shown.height();
    const QRect ok(dialog->button()->mapTo(&screen.view(), QPoint(0, 0)), dialog->button()->size());
    EXPECT_TRUE(shown.contains(ok));
    auto* scroll = dialog->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // A maximum above 0 means the text is taller than the area showing it. Together with the
    // checks above, the overflow went into scrolling and neither pushed the button out nor
    // stretched the dialog past the window.
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
}

TEST_F(InfoDotTest, theButtonFormRunsItsActionInsteadOfADialog)
{
    ControlsScreen screen;
    int taps = 0;
    // The action captures the local counter by reference, which works because the counter is
    // declared before it and stays alive until the test ends.
    auto* button = new InfoDotButton([&] { ++taps; });
    screen.layout().addWidget(button);
    drainEvents();
    EXPECT_EQ(announced(button), english->infoDotLabel());
    QTest::mouseClick(button, Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(taps, 1);
    // Still only the page: the action replaces the dialog and doesn't come on top of it.
    EXPECT_EQ(screen.rootEntries(), 1u);
}

TEST_F(InfoDotTest, theInfoTitleShowsTheLabelThenADotExplainingIt)
{
    ControlsScreen screen;
    auto* title = new InfoTitle(QStringLiteral("Difficulty"), QStringLiteral("How hard the route is."));
    screen.layout().addWidget(title);
    drainEvents();
    EXPECT_EQ(title->titleText()->text(), QStringLiteral("Difficulty"));
    EXPECT_EQ(title->titleText()->style().size, 15);
    EXPECT_EQ(title->titleText()->style().weight, 600);
    // The label does double duty: it is the text beside the dot and also the dot's own title,
    // which the dot is announced by and heads its dialog with.
    EXPECT_EQ(title->dot()->title(), QStringLiteral("Difficulty"));
    EXPECT_EQ(title->dot()->text(), QStringLiteral("How hard the route is."));
    EXPECT_LT(title->titleText()->geometry().right(), title->dot()->geometry().left());
}
