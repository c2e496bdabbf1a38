// The save panel's widgets: the save button in each state (label, icon, colour, what a tap does),
// the name view's taps, field and commits, the grade badge's taps by mouse and keys and its
// accessible name, with pictures of each in light and dark.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/generator/presentation/save/EntryNameRules.h"
#include "features/generator/presentation/widgets/EntryNameView.h"
#include "features/generator/presentation/widgets/GeneratorSaveButton.h"
#include "features/generator/presentation/widgets/GradeBadge.h"
#include "platform/clock/Clock.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Pictures.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

// Fixture that answers catalogue lookups in English and gives a test one themed page at a time.
// TearDown runs before the members go, and those go in reverse order, so the page with its widgets
// is destroyed while the manual clock is still installed.
class GeneratorSaveWidgetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        // The lookup captures this, so TearDown has to replace it; left in place, it would point
        // at a destroyed fixture when the next widget asks for its texts.
        setCatalogueLookup([this](const QWidget*) { return english; });
    }
    void TearDown() override { setCatalogueLookup({}); }

    // A page in the mode's theme, holding the widgets in a column.
    QWidget* page(bool dark, QSize size = QSize(420, 120))
    {
        // A second call deletes the former page together with its widgets. Pointers taken from an
        // earlier loop pass are dead after it, which is why the loops build their widgets anew.
        holder = std::make_unique<QWidget>();
        themes = new ThemeHost(holder.get(), false);
        themes->setMode(dark ? ThemeMode::dark : ThemeMode::light);
        holder->setAutoFillBackground(true);
        QPalette palette = holder->palette();
        palette.setColor(QPalette::Window, dark ? QColor(0x0F, 0x11, 0x20) : QColor(0xF7, 0xF8, 0xFC));
        holder->setPalette(palette);
        auto* column = new QVBoxLayout(holder.get());
        column->setContentsMargins(16, 16, 16, 16);
        holder->resize(size);
        return holder.get();
    }

    // A finished, unsaved proposal: graded 6B+, with one start hold both as a generated point and
    // as a route point. The tests set one flag or id on it to reach the other states, while a
    // default GeneratorEntry stands for one still generating.
    static GeneratorEntry usable()
    {
        GeneratorEntry entry;
        entry.grade = QStringLiteral("6B+");
        GeneratedRoute route;
        route.points = {GenPoint{0.2, 0.7, GenRole::start}};
        entry.route = route;
        entry.points = {RoutePoint{}};
        return entry;
    }

    // Several passes, because an event handled in one pass can post another that is handled in the
    // next.
    static void settle()
    {
        for (int i = 0; i < 5; ++i) drainEvents();
    }

    clock::ManualClock clock;
    // Declared after the clock it installs, so that it is removed before that clock is destroyed.
    clock::ScopedClock scopedClock{clock};
    std::shared_ptr<const l10n::AppLocalizations> english;
    std::unique_ptr<QWidget> holder;
    ThemeHost* themes = nullptr;
};

TEST_F(GeneratorSaveWidgetsTest, theSaveButtonShowsEachStateAndTakesOnlyTheTapsItsStateHas)
{
    GeneratorEntry generating;
    GeneratorEntry idle = usable();
    GeneratorEntry saving = usable();
    saving.saving = true;
    // A fraction of 0.42 has to appear in the label as "42 %", so the button shows the progress in
    // whole percent.
    saving.progress = 0.42;
    GeneratorEntry failed = usable();
    failed.saveFailed = true;
    GeneratorEntry saved = usable();
    saved.savedId = QStringLiteral("r1");
    // One row for each state. The rows hold references, so the entries above must outlive the
    // table.
    const struct {
        const char* name;
        const GeneratorEntry& entry;
        QString label;
        bool enabled;
        QColor content;  // none: the mode's accent
    } cases[] = {
        {"generating", generating, QStringLiteral("Save"), false, {}},
        {"idle", idle, QStringLiteral("Save"), true, {}},
        {"saving", saving, QString::fromUtf8("Saving… 42 %"), true, {}},
        {"failed", failed, QStringLiteral("Try again"), true, brand::errorRed},
        {"saved", saved, QStringLiteral("Saved"), true, {}},
    };
    for (const bool dark : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (dark ? " dark" : " light"));
            QWidget* shown = page(dark, QSize(260, 80));
            auto* button = new GeneratorSaveButton(shown);
            shown->layout()->addWidget(button);
            int taps = 0;
            // The callback is handed over in the disabled state too. A missing tap there is
            // therefore the button's doing and not the result of an absent handler.
            button->setEntry(c.entry, [&] { ++taps; });
            EXPECT_EQ(button->label(), c.label);
            EXPECT_EQ(button->accessibleName(), c.label);
            EXPECT_EQ(button->isEnabled(), c.enabled);
            // An invalid colour in the row means the accent, which differs by mode and can be read
            // only once the button sits in a themed page.
            const QColor content = c.content.isValid() ? c.content : colorsOf(button).accent;
            EXPECT_EQ(button->contentColour(), content);
            const QImage picture = takePicture(*shown, QStringLiteral("generator-save-button-%1-%2")
                                                           .arg(QString::fromLatin1(c.name), dark ? "dark" : "light"));
            // A disabled button is drawn at half strength.
            if (c.enabled) EXPECT_TRUE(showsColour(picture, content, placeOf(button, shown), 40));
            QTest::mouseClick(button, Qt::LeftButton);
            settle();
            // Generating is the one state that takes no tap. Saving still counts one, since the
            // saver answers a tap during a save with a note.
            EXPECT_EQ(taps, c.enabled ? 1 : 0);
        }
    }
}

// Runs one view through the whole rename circle: showName offers the tap, the tap opens the field,
// the commit callback changes the entry and calls showName again. Three ways of leaving the field
// follow each other on the same entry, so the counts in commits and renames add up across the
// steps.
TEST_F(GeneratorSaveWidgetsTest, theNameIsTappableUntilSavedAndItsFieldCommitsOnceOnEnterFocusLossOrAPressOutside)
{
    QWidget* shown = page(false, QSize(420, 160));
    auto* view = new EntryNameView([](const AppTheme& t) { return t.text.titleLarge.withWeight(700); }, shown);
    auto* elsewhere = new QWidget(shown);
    elsewhere->setFixedHeight(40);
    shown->layout()->addWidget(view);
    shown->layout()->addWidget(elsewhere);
    shown->show();
    QWidget other;  // takes the focus away
    other.setFocusPolicy(Qt::StrongFocus);
    GeneratorEntry entry = usable();
    entry.name = QStringLiteral("Crimp line");
    QStringList commits;
    int renames = 0;
    // Declared empty first, because openField and showName call each other. openField captures it
    // by reference and finds the function assigned further down.
    std::function<void()> showName;
    const auto openField = [&] {
        ++renames;
        view->showField(entry.name, [&](const QString& text) {
            commits << text;
            // The view passes the text on exactly as typed. Trimming, joining spaces and refusing
            // a blank name happen in commitEntryName, after which showName puts the cleaned name
            // back and ends the editing.
            commitEntryName(entry, text);
            showName();
        });
    };
    // An empty function is what makes the name plain text. The saved id is read when this runs, so
    // a change to the entry shows only after another call.
    showName = [&] { view->showName(entry.name, entry.savedId ? std::function<void()>() : openField); };
    showName();
    settle();
    EXPECT_EQ(view->nameButton()->text()->text(), QStringLiteral("Crimp line"));
    EXPECT_EQ(view->nameButton()->accessibleDescription(), QStringLiteral("Tap to rename"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view->nameButton());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);

    // A click opens the field with the whole name selected; Enter commits once.
    QTest::mouseClick(view->nameButton(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(view->editing());
    EXPECT_TRUE(view->field()->isVisible());
    EXPECT_EQ(view->field()->selectedText(), QStringLiteral("Crimp line"));
    EXPECT_EQ(view->field()->maxLength(), 60);
    // The old name is selected, so typing replaces it without clearing the field first.
    QTest::keyClicks(view->field(), QStringLiteral("  Sloper   wave  "));
    QTest::keyClick(view->field(), Qt::Key_Return);
    settle();
    // The list has exactly one element, so closing the field after Enter must not commit a second
    // time.
    EXPECT_EQ(commits, QStringList{QStringLiteral("  Sloper   wave  ")});
    EXPECT_EQ(entry.name, QStringLiteral("Sloper wave"));
    EXPECT_FALSE(view->editing());

    // A press outside the field, on a part that takes no focus, commits too.
    view->nameButton()->activate();
    settle();
    // 70 characters are typed and the field keeps 60, so the name committed by the press below has
    // 60 as well.
    QTest::keyClicks(view->field(), QString(70, QLatin1Char('x')));
    EXPECT_EQ(view->field()->text().size(), 60) << "the field takes 60 characters";
    QTest::mousePress(elsewhere, Qt::LeftButton);
    settle();
    EXPECT_EQ(commits.size(), 2);
    EXPECT_EQ(entry.name, QString(60, QLatin1Char('x')));

    // Losing the focus commits; a blank name keeps the old one.
    view->nameButton()->activate();
    settle();
    // The callback still runs for four spaces, which brings the commits to three, but
    // commitEntryName leaves the entry's name as it was.
    QTest::keyClicks(view->field(), QStringLiteral("    "));
    other.show();
    other.activateWindow();
    other.setFocus();
    view->field()->clearFocus();
    settle();
    EXPECT_EQ(commits.size(), 3);
    EXPECT_EQ(entry.name, QString(60, QLatin1Char('x')));
    EXPECT_FALSE(view->editing());

    // Saved: plain text, no taps, no hint; an empty name shows "…".
    entry.savedId = QStringLiteral("r1");
    entry.name.clear();
    // Setting the id and clearing the name does not reach the view by itself; this call passes
    // both on.
    showName();
    EXPECT_FALSE(view->nameButton()->hasOnTap());
    EXPECT_EQ(view->nameButton()->text()->text(), QString::fromUtf8("…"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(view->nameButton())->role(), QAccessible::StaticText);
    EXPECT_TRUE(view->nameButton()->accessibleDescription().isEmpty());
    QTest::mouseClick(view->nameButton(), Qt::LeftButton);
    // One opening by click and two by activate make three. The click on the saved name adds none.
    EXPECT_EQ(renames, 3);
}

TEST_F(GeneratorSaveWidgetsTest, aLongNameTakesTwoLinesEndingInAnEllipsisInBothModes)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        QWidget* shown = page(dark, QSize(300, 140));
        auto* view = new EntryNameView([](const AppTheme& t) { return t.text.titleLarge.withWeight(700); }, shown);
        shown->layout()->addWidget(view);
        // The stretch takes the spare height, so the view is not pulled taller than it needs. The
        // cast is needed because QLayout itself has no addStretch.
        static_cast<QVBoxLayout*>(shown->layout())->addStretch();
        view->showName(QStringLiteral("The very long traverse over the whole overhang and back again to the start"),
                       [] {});
        const QImage picture = takePicture(*shown, QStringLiteral("generator-name-view-%1").arg(dark ? "dark" : "light"));
        const StyledText* text = view->nameButton()->text();
        const double lineHeight = text->style().lineSpacing();
        // Two lines at most, with a pixel to spare for rounding: at a line spacing of 28.5 the
        // height may be 57 + 1 = 58. The next check wants more than 28, so a name cut to a single
        // line fails as well.
        EXPECT_LE(text->heightForWidth(text->width()), static_cast<int>(std::ceil(lineHeight * 2)) + 1);
        EXPECT_GT(text->heightForWidth(text->width()), static_cast<int>(lineHeight)) << "two lines";
        EXPECT_TRUE(showsColour(picture, text->style().color, placeOf(text, shown), 60));

        // The field in place of the name, no higher than the name was.
        view->showField(QStringLiteral("Crimp line"), [](const QString&) {});
        const QImage field = takePicture(*shown, QStringLiteral("generator-name-field-%1").arg(dark ? "dark" : "light"));
        // The border colour is looked for around the field's parent, which is the box that takes
        // the place of the name.
        const QRect box = placeOf(view->field()->parentWidget(), shown);
        EXPECT_LE(box.height(), 48);
        EXPECT_TRUE(showsColour(field, themeOf(view)->input.focusedBorder, box, 20));
    }
}

// The three kinds of tap share one counter, so the order of the steps matters: what comes after
// the third tap must leave it at three.
TEST_F(GeneratorSaveWidgetsTest, theGradeBadgeIsABluePillTappedByClickEnterOrSpaceAndNamedForItsGrade)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        QWidget* shown = page(dark, QSize(200, 70));
        int taps = 0;
        auto* badge = new GradeBadge(QStringLiteral("6B+"), [&] { ++taps; }, shown);
        // The row's stretch leaves the badge at its own width; added straight to the column it
        // could be widened to the whole page.
        auto* row = new QHBoxLayout;
        row->addWidget(badge);
        row->addStretch();
        static_cast<QVBoxLayout*>(shown->layout())->addLayout(row);
        const QImage picture = takePicture(*shown, QStringLiteral("generator-grade-badge-%1").arg(dark ? "dark" : "light"));
        const QRect place = placeOf(badge, shown);
        EXPECT_EQ(place.height(), gradeBadgeMetrics::height);
        // Four pixels in from the left edge at half height lies on the pill's fill, before the
        // label starts, so no glyph can cover the blue.
        EXPECT_TRUE(nearColour(picture.pixel(place.left() + 4, place.center().y()), brand::blue, 8));
        EXPECT_TRUE(showsColour(picture, brand::white, place, 10)) << "the white label and arrow";
        EXPECT_EQ(badge->accessibleName(), QStringLiteral("Difficulty 6B+"));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(badge)->role(), QAccessible::Button);

        QTest::mouseClick(badge, Qt::LeftButton);
        badge->setFocus();
        QTest::keyClick(badge, Qt::Key_Return);
        QTest::keyClick(badge, Qt::Key_Space);
        QTest::keyClick(badge, Qt::Key_A);
        // Click, Enter and Space make three; the letter A must not count.
        EXPECT_EQ(taps, 3);
        // A press held past 600 ms is no tap.
        QTest::mousePress(badge, Qt::LeftButton);
        // The hold is measured on the manual clock, so 700 ms pass without real waiting.
        clock.advance(700ms);
        QTest::mouseRelease(badge, Qt::LeftButton);
        EXPECT_EQ(taps, 3);

        badge->setGrade(QStringLiteral("7A"));
        EXPECT_EQ(badge->accessibleName(), QStringLiteral("Difficulty 7A"));
        // The hint must exceed the left padding and the arrow together, which leaves room for the
        // new label.
        EXPECT_GT(badge->sizeHint().width(), gradeBadgeMetrics::paddingLeft + gradeBadgeMetrics::arrowSize);
        // Without a callback the badge also leaves the focus order, so the keyboard cannot land on
        // something that does nothing.
        badge->setOnTap({});
        QTest::mouseClick(badge, Qt::LeftButton);
        EXPECT_EQ(taps, 3);
        EXPECT_EQ(badge->focusPolicy(), Qt::NoFocus);
    }
}

}  // namespace
}  // namespace vrex::testing
