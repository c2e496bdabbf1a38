/*
 * Tests the button that fills a name field with a random route name, through the provider that
 * delivers the name generator. open() builds a small form under its own provider container, with
 * the generator given at once, held back by a Completer or failing to load. The tests then click
 * or use keys and check the field's text, the caret and rolls, which counts the button's calls to
 * its host. The last test paints the button in both themes and looks at its pixels. close() takes
 * everything down in an order that matters, with the widgets before the container they read from.
 */
#include "app/l10n/Locale.h"
#include "core/localization/Localization.h"
#include "core/routes/names/RouteNameLists.h"
#include "core/routes/names/RouteNamesProvider.h"
#include "core/routes/widgets/RandomNameButton.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/InputFieldBox.h"
#include "platform/async/Completer.h"
#include "platform/motion/MotionSettings.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Pictures.h"
#include "tests/support/TemporaryFolders.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vrex {
namespace {

using providers::Override;
using providers::Ref;

// One word in each list leaves a single possible name, "Modrý Kameň", so tests can compare the
// exact text although the draw is random.
RouteNameGenerator oneNameGenerator()
{
    return RouteNameGenerator::fromText(QString::fromUtf8("modrý"), QString::fromUtf8("kameň"));
}

// The name field of a route screen with the button as its trailing icon, under a provider scope.
class RandomNameButtonTest : public ::testing::Test {
protected:
    // close() copes with a test that never opened anything: deleting a null scope does nothing,
    // and the container is checked first.
    void TearDown() override { close(); }

    // The override decides what the button finds: a ready generator, one still loading or an
    // error.
    void open(Override names, ThemeMode mode = ThemeMode::light)
    {
        container = providers::ProviderContainer::create({std::move(names)});
        scope = new providers::ProviderScope(container, nullptr);
        root = new QWidget;
        (new ThemeHost(root, false))->setMode(mode);
        localizationScope.provide(root, Localization::of(l10n::Locale(u"en")));
        auto* column = new QVBoxLayout(root);
        column->setContentsMargins(16, 16, 16, 16);
        field = new QLineEdit;
        field->setFrame(false);
        box = new InputFieldBox(field);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(12, 4, 8, 4);
        row->addWidget(field, 1);
        // The button gets the field it writes to and a callback for the host; box is its parent,
        // which puts it inside the field's frame.
        button = new RandomNameButton(field, [this] { ++rolls; }, box);
        row->addWidget(button);
        column->addWidget(box);
        // A second field behind the button, so that Tab has somewhere to go when it passes the
        // button by.
        after = new QLineEdit;
        column->addWidget(after);
        column->addStretch(1);
        // The form goes under the scope, which is how the button finds the container; deleting the
        // scope in close() takes the form with it.
        scope->setChild(root);
        scope->resize(360, 120);
        scope->show();
        testing::drainEvents();
    }
    // Deletes the widgets first, then flushes deleteLater() calls, which would otherwise wait for
    // an event loop, and only then disposes of the container, so no widget is left listening to
    // it.
    void close()
    {
        delete scope;
        scope = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (container) container->dispose();
        container.reset();
    }
    // The button as assistive technology sees it; the tests read its role, name and disabled state
    // here.
    QAccessibleInterface* face() const { return QAccessible::queryAccessibleInterface(button); }

    motion::ScopedDurationScale instant{0};
    std::shared_ptr<providers::ProviderContainer> container;
    providers::ProviderScope* scope = nullptr;
    QWidget* root = nullptr;
    InputFieldBox* box = nullptr;
    QLineEdit* field = nullptr;
    QLineEdit* after = nullptr;
    RandomNameButton* button = nullptr;
    int rolls = 0;
};

// The button shows an icon and no text, so the tooltip and the accessible name have to carry the
// same words.
TEST_F(RandomNameButtonTest, ItIsASmallSquareButtonNamedByItsTooltip)
{
    open(routeNamesProvider.overrideWithValue(oneNameGenerator()));
    EXPECT_EQ(button->size(), QSize(34, 34));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Random name"));
    ASSERT_NE(face(), nullptr);
    EXPECT_EQ(face()->role(), QAccessible::Button);
    EXPECT_EQ(face()->text(QAccessible::Name), QStringLiteral("Random name"));
}

TEST_F(RandomNameButtonTest, ItIsDisabledWhileTheListsLoadAndEnabledByItselfOnceTheyAre)
{
    // The lambda captures a copy that shares its state with this one, so completing it here
    // resolves the future the provider handed out.
    const Completer<RouteNameGenerator> loaded;
    open(routeNamesProvider.overrideWith([loaded](Ref&) { return loaded.future(); }));
    field->setText(QStringLiteral("Moja cesta"));
    EXPECT_FALSE(button->isRollable());
    EXPECT_TRUE(face()->state().disabled);
    EXPECT_EQ(button->iconColour(), lightColors().textMuted);
    // A click while loading must neither change the text nor be remembered for later.
    QTest::mouseClick(button, Qt::LeftButton);
    testing::drainEvents();
    EXPECT_EQ(field->text(), QStringLiteral("Moja cesta"));
    EXPECT_EQ(rolls, 0);

    loaded.complete(oneNameGenerator());
    // Nothing touches the button here: it has to enable itself when the provider delivers.
    ASSERT_TRUE(testing::runUntil([&] { return button->isRollable(); }));
    EXPECT_FALSE(face()->state().disabled);
    EXPECT_EQ(button->iconColour(), withOpacity(brand::blue, 0.75));
}

// A failure to load must cost the user no more than the button; typing a name by hand still works.
TEST_F(RandomNameButtonTest, ListsThatFailedToLoadLeaveItDisabledAndTheFieldEditable)
{
    // Nothing is written to this folder, so both paths name files that do not exist.
    vrex::testing::TemporaryDir dir;
    const RouteNameListFiles missing{dir.filePath(QStringLiteral("a.txt")), dir.filePath(QStringLiteral("b.txt"))};
    open(routeNamesProvider.overrideWith([missing](Ref&) { return loadRouteNames(missing); }));
    // Waits for the provider to hold the error, since the button is disabled while loading too and
    // the checks below would pass too early. The drain that follows lets the button hear of it.
    ASSERT_TRUE(testing::runUntil([&] { return container->read(routeNamesProvider).hasError(); }));
    testing::drainEvents();
    EXPECT_FALSE(button->isRollable());
    EXPECT_TRUE(face()->state().disabled);
    QTest::mouseClick(button, Qt::LeftButton);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("Previs"));
    EXPECT_EQ(field->text(), QStringLiteral("Previs"));
    EXPECT_EQ(rolls, 0);
}

TEST_F(RandomNameButtonTest, ARollReplacesTheTextPutsTheCaretAtTheEndAndTellsTheHost)
{
    open(routeNamesProvider.overrideWithValue(oneNameGenerator()));
    field->setText(QStringLiteral("Názov, ktorý som napísal"));
    // A selection is set so the test can show that a roll replaces the whole text, not the
    // selected part, and leaves nothing selected.
    field->setSelection(0, 5);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(field->text(), QString::fromUtf8("Modrý Kameň"));
    // 5 letters, a space and 5 letters make 11. The caret counts QString characters, so the
    // accented letters count once, unlike in UTF-8.
    EXPECT_EQ(field->cursorPosition(), 11);
    EXPECT_FALSE(field->hasSelectedText());
    EXPECT_EQ(rolls, 1);

    // The same name again is fine; every roll tells the host.
    field->setCursorPosition(0);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(field->text(), QString::fromUtf8("Modrý Kameň"));
    EXPECT_EQ(field->cursorPosition(), 11);
    EXPECT_EQ(rolls, 2);
}

// The lists have loaded, so the button is enabled, but with the second one empty no name can be
// put together. The click then leaves the text as it was, and the host is not told.
TEST_F(RandomNameButtonTest, AGeneratorWithoutADrawableGenderLeavesTheFieldAlone)
{
    open(routeNamesProvider.overrideWithValue(RouteNameGenerator::fromText(QStringLiteral("modrý"), QString())));
    field->setText(QStringLiteral("Previs"));
    EXPECT_TRUE(button->isRollable());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(field->text(), QStringLiteral("Previs"));
    EXPECT_EQ(rolls, 0);
}

TEST_F(RandomNameButtonTest, TabReachesItFromTheFieldAndSpaceOrEnterRolls)
{
    // The bundled lists give names that cannot be foreseen, so the test checks their form, two
    // words, and the position of the caret.
    open(routeNamesProvider.overrideWith([](Ref&) { return bundledRouteNames(); }));
    ASSERT_TRUE(testing::runUntil([&] { return button->isRollable(); }));
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field, Qt::Key_Tab);
    // Asserted, because the key presses below mean nothing if Tab went elsewhere.
    ASSERT_TRUE(button->hasFocus());
    QTest::keyClick(button, Qt::Key_Space);
    const QString first = field->text();
    EXPECT_EQ(first.split(QLatin1Char(' ')).size(), 2);
    EXPECT_EQ(field->cursorPosition(), first.size());
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(field->text().split(QLatin1Char(' ')).size(), 2);
    // One roll for each key. The names are not compared with each other, since the same one may
    // come up twice.
    EXPECT_EQ(rolls, 2);
}

// The completer is left open, so the button stays disabled and Tab goes from the field straight to
// the one after it.
TEST_F(RandomNameButtonTest, WhileDisabledTabPassesItBy)
{
    const Completer<RouteNameGenerator> loaded;
    open(routeNamesProvider.overrideWith([loaded](Ref&) { return loaded.future(); }));
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_FALSE(button->hasFocus());
    EXPECT_TRUE(after->hasFocus());
}

// One picture to take: the theme, and whether the lists have loaded.
struct PictureCase {
    ThemeMode mode;
    bool loaded;
};

class RandomNameButtonPicturesTest : public RandomNameButtonTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(RandomNameButtonPicturesTest, TheSparklesAreBlueWhenItRollsAndMutedOtherwise)
{
    const PictureCase c = GetParam();
    const bool dark = c.mode == ThemeMode::dark;
    const Completer<RouteNameGenerator> loaded;
    // Completed before open(), so the provider gets a future that already has its value. Otherwise
    // it stays pending and the button is drawn as loading.
    if (c.loaded) loaded.complete(oneNameGenerator());
    open(routeNamesProvider.overrideWith([loaded](Ref&) { return loaded.future(); }), c.mode);
    // For a loaded case this waits until the button is enabled; for a loading one it holds at
    // once.
    ASSERT_TRUE(testing::runUntil([&] { return button->isRollable() == c.loaded; }));
    field->setText(QStringLiteral("Previs"));
    const QString name =
        QStringLiteral("random_name_button_%1_%2").arg(c.loaded ? "enabled" : "loading", dark ? "dark" : "light");
    const QImage picture = testing::takePicture(*scope, name);
    const QRect place = testing::placeOf(button, scope);
    // The icon is 15 px across in the middle of the 34 px button, all of it inside the field's box.
    const QRect icon = place.adjusted(9, 9, -9, -9);
    EXPECT_TRUE(testing::placeOf(box, scope).contains(place));
    // The background colour, taken one pixel inside the button's corner, well away from the icon
    // in the middle.
    const QColor under = picture.pixelColor(place.topLeft() + QPoint(1, 1));
    const AppColors& colours = dark ? darkColors() : lightColors();
    // The icon's blue is partly transparent, so the picture shows it mixed with the background.
    // The expected colour is mixed the same way before the pixels are compared.
    const QColor blue = testing::over(withOpacity(brand::blue, 0.75), under);
    if (c.loaded) {
        EXPECT_GE(testing::countColour(picture, blue, icon, 6), 8);
        EXPECT_FALSE(testing::showsColour(picture, colours.textMuted, icon, 3));
    } else {
        EXPECT_GE(testing::countColour(picture, colours.textMuted, icon, 6), 8);
        // The other state's colour must be missing as well, so an icon drawn in both colours would
        // not pass.
        EXPECT_FALSE(testing::showsColour(picture, blue, icon, 6));
    }
    // Nothing of the icon lies outside its 15 px square.
    const QRect ring = place.adjusted(2, 2, -2, -2);
    int outside = 0;
    for (int y = ring.top(); y <= ring.bottom(); ++y) {
        for (int x = ring.left(); x <= ring.right(); ++x) {
            // The icon's rectangle is 34 - 18 = 16 pixels wide and is widened by one on each side
            // to allow for soft edges. Every other pixel of the 30 pixel ring must equal the
            // background exactly.
            if (!icon.adjusted(-1, -1, 1, 1).contains(x, y) && picture.pixelColor(x, y) != under) ++outside;
        }
    }
    EXPECT_EQ(outside, 0);
}

INSTANTIATE_TEST_SUITE_P(States, RandomNameButtonPicturesTest,
                         ::testing::Values(PictureCase{ThemeMode::light, true}, PictureCase{ThemeMode::dark, true},
                                           PictureCase{ThemeMode::light, false}, PictureCase{ThemeMode::dark, false}),
                         [](const auto& testCase) {
                             // Gives names such as "enabled_dark"; both parts are needed to keep
                             // the four cases distinct.
                             return std::string(testCase.param.loaded ? "enabled_" : "loading_") +
                                    (testCase.param.mode == ThemeMode::dark ? "dark" : "light");
                         });

}  // namespace
}  // namespace vrex
