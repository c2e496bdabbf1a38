// The route forms' fields in a routed English window of a signed-in session, with the plan served
// by the images' loopback picture server: the sections in each form's order, the name's error and
// the host told of edits and rolls, the tag chips, the rule cards' exclusion, the sector, authors
// and plan sections coming and going, Tab reaching every control, and pictures of the fields empty
// and filled in both modes (VREX_PICTURES_DIR=<folder> keeps them as PNG).
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/routes/RouteProviders.h"
#include "core/routes/names/RouteNamesProvider.h"
#include "core/routes/widgets/AuthorChip.h"
#include "core/routes/widgets/CoAuthorsEditor.h"
#include "core/routes/widgets/MapPositionSection.h"
#include "core/routes/widgets/RandomNameButton.h"
#include "core/utils/RouteTagUtils.h"
#include "core/walls/sectors/SectorDropdown.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/controls/InfoDot.h"
#include "core/widgets/controls/RuleSwitchCard.h"
#include "features/routes/domain/CreateRouteForm.h"
#include "features/routes/presentation/form/RouteDateTile.h"
#include "features/routes/presentation/form/RouteFormFields.h"
#include "features/routes/presentation/form/RouteGradeField.h"
#include "core/routes/widgets/RouteTagChip.h"
#include "platform/async/Stream.h"
#include "platform/motion/MotionSettings.h"
#include "tests/app/core/images/ImagesFixture.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/app/core/routes/providers/FakeRouteRepository.h"
#include "tests/support/Pictures.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace vrex {
namespace {

using testing::drainEvents;

// Each test drives the real widget with mouse and key events and then compares what it shows with
// what `values()` reports. The fixture holds what the tests share: the scripted picture server,
// one profile stream per user id, the window and two counters that the widget's callbacks raise. A
// test calls `open()` first, which builds the window around replaced providers, then `place()`,
// which puts a form in it and lets layout finish. Sections that depend on a download or on loaded
// names are waited for with `testing::runUntil` before they are pressed.
AppUser personNamed(const QString& uid, const QString& name)
{
    AppUser user;
    user.uid = uid;
    user.displayName = name;
    return user;
}

QByteArray planPicture()
{
    // The plan is exactly twice as wide as high, and the test that presses it relies on that ratio
    // to tell when the picker has its final height.
    QImage image(600, 300, QImage::Format_RGB32);
    image.fill(QColor(90, 170, 110));
    return ::fixtures::encode(image, "PNG");
}

// Keeps the replaced services and the window for one test. The callbacks, the catalogue lookup and
// the profile override capture `this`, so the window and the lookup are dropped in `TearDown()`
// while the members they use still exist.
class RouteFormFieldsTest : public testing::ImagesTest {
protected:
    void SetUp() override
    {
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        // The lookup ignores the widget it is asked about and reads the `english` member at call
        // time, so `english` is set before it.
        setCatalogueLookup([this](const QWidget*) { return english; });
        server_.script(QStringLiteral("plan.png"), {{200, planPicture()}});
    }
    void TearDown() override
    {
        // The window goes before the lookup, so its widgets are destroyed while a catalogue can
        // still be looked up. Clearing the lookup afterwards keeps it from outliving the fixture
        // it captured.
        window.reset();
        setCatalogueLookup({});
    }

    // Builds a fresh window with the signed-in user "me", and must run before `place()`,
    // `contentOf()` or anything else that uses `window`. It may be called again within a test, as
    // the picture test does once per theme.
    void open(ThemeMode mode = ThemeMode::light)
    {
        std::vector<providers::Override> overrides;
        overrides.push_back(currentUserProvider.overrideWithValue(std::optional<AppUser>(personNamed("me", "Jana Nová"))));
        // Indexing the map creates the controller the first time a user id is asked for, so an id
        // no test has prepared gets a stream that has carried no profile yet instead of an error.
        // Tests send a profile later through the same map entry.
        overrides.push_back(userByIdProvider.overrideWith([this](providers::Ref&, const QString& uid) -> Stream<std::optional<AppUser>> {
            return profiles[uid].stream();
        }));
        overrides.push_back(routeRepositoryProvider.overrideWithValue(
            std::shared_ptr<RouteRepository>(std::make_shared<testing::FakeRouteRepository>())));
        // With one word in each text the generator has a single name to give, so two rolls in a
        // row produce the same one. The typing test depends on this to check a roll that leaves
        // the text unchanged.
        overrides.push_back(routeNamesProvider.overrideWithValue(
            RouteNameGenerator::fromText(QString::fromUtf8("modrý"), QString::fromUtf8("kameň"))));
        window = std::make_unique<testing::RoutedWindow>(std::move(overrides), mode);
        window->window()->resize(520, 1500);
        // Given to the window before a form is placed in it, so the fields find the English locale
        // from the moment they are added.
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
        drainEvents();
    }

    // Puts a form in the open window and returns it laid out. The two callbacks are always
    // replaced by the fixture's counters, and an empty `creatorId` becomes the signed-in user, so
    // a test sets only the options it is about. A test that places a second form in the same
    // window deletes the first one beforehand.
    RouteFormFields* place(RouteFormFieldsOptions options)
    {
        options.onChanged = [this] { ++changes; };
        options.onNameEdited = [this] { ++nameEdits; };
        if (options.creatorId.isEmpty()) {
            options.creatorId = QStringLiteral("me");
            options.creatorName = QStringLiteral("Jana Nová");
        }
        auto* fields = new RouteFormFields(std::move(options));
        // A fixed width makes the layout, and the height that `contentOf()` asks for, the same in
        // each test. It fits inside the 520 pixels the window is given.
        fields->setFixedWidth(480);
        window->place(fields);
        settle();
        return fields;
    }

    // Options for a new route on a wall, without sectors or a plan. The start moment is fixed, so
    // the date tile reads the same whatever day the tests run.
    static RouteFormFieldsOptions create(RouteFormValues values = createRouteStartValues(QDateTime(QDate(2026, 12, 18), QTime(9, 30))))
    {
        return {.kind = RouteFormKind::create, .wallId = QStringLiteral("wall1"), .values = std::move(values)};
    }

    // Runs several rounds because handling one batch of events can post another, for example a
    // layout request after a section has appeared. Positions and heights read after a single round
    // could still be the old ones.
    void settle()
    {
        for (int i = 0; i < 5; ++i) drainEvents();
    }

    // `in` must be an ancestor of `widget`, as `mapTo()` requires.
    static int topOf(QWidget* widget, QWidget* in) { return widget->mapTo(in, QPoint(0, 0)).y(); }
    // The fields' place in the window, as high as their content (the window is higher).
    QRect contentOf(RouteFormFields* fields) const
    {
        return {fields->mapTo(window->window(), QPoint(0, 0)), QSize(fields->width(), fields->heightForWidth(fields->width()))};
    }

    std::shared_ptr<const l10n::AppLocalizations> english;
    // Keyed by user id. Entries are made on first use by the provider override or by a test, and a
    // map keeps them at a fixed address while others are added.
    std::map<QString, StreamController<std::optional<AppUser>>> profiles;
    std::unique_ptr<testing::RoutedWindow> window;
    // Scales animation durations to zero for as long as the fixture lives, so no check has to wait
    // for a transition to end.
    motion::ScopedDurationScale instant{0};
    // The counters are not reset between steps, so a test that checks a later step notes the value
    // first and compares against that.
    int changes = 0;
    int nameEdits = 0;
};

// Places a create form and then an edit form in one window. The texts are the same for both, and
// only the place of the description differs: after the grade when creating, after the date when
// editing.
TEST_F(RouteFormFieldsTest, EachFormHasItsOrderAndTheCataloguesTexts)
{
    open();
    struct Case {
        RouteFormKind kind;
        bool descriptionAfterDate;
    };
    for (const Case c : {Case{RouteFormKind::create, false}, Case{RouteFormKind::edit, true}}) {
        RouteFormFieldsOptions options = create();
        options.kind = c.kind;
        // Without a plan address there is no map section, and the order check needs one as its
        // last entry.
        options.planUrl = server_.urlOf(QStringLiteral("plan.png"));
        RouteFormFields* fields = place(options);
        EXPECT_EQ(fields->nameField()->label()->text(), "Route name");
        EXPECT_EQ(fields->nameField()->lineEdit()->placeholderText(), "e.g. King of the Rock");
        EXPECT_EQ(fields->descriptionField()->label()->text(), "Route description");
        EXPECT_EQ(fields->descriptionField()->textEdit()->placeholderText(), "How to climb the crux...");
        QStringList labels;
        for (const RouteTagChip* chip : fields->tagChips()) labels << chip->label();
        EXPECT_EQ(labels, QStringList({"Overhang", "Crimp", "Jug", "Sloper", "Mantle", "Dyno", "Pinch", "Pocket", "Footwork"}));
        // Labels are translated while tags are the stored words, and the two can differ: the first
        // chip reads "Overhang", but selecting it stores "Previs". That is why the tags are
        // compared on their own.
        QStringList tags;
        for (const RouteTagChip* chip : fields->tagChips()) tags << chip->tag();
        EXPECT_EQ(tags, RouteTagUtils::canonicalTags());
        EXPECT_EQ(fields->noMatchingCard()->titleText()->text(), "No matching");
        EXPECT_EQ(fields->noMatchingCard()->descriptionText()->text(), "No matching is allowed on this route");
        EXPECT_EQ(fields->allFeetCard()->titleText()->text(), "All feet");
        EXPECT_EQ(fields->allFeetCard()->descriptionText()->text(), "Feet can go anywhere.");
        EXPECT_EQ(fields->campusCard()->titleText()->text(), "Campus");
        ASSERT_NE(fields->mapSection(), nullptr);

        // Top to bottom: name, grade, [description], authors, tags, rules, date, [description], plan.
        const std::vector<QWidget*> order = [&] {
            // The first chip stands for the whole tag section. The three rule cards are listed one
            // by one, so their order among themselves is checked too.
            std::vector<QWidget*> widgets{fields->nameField(), fields->gradeField()};
            if (!c.descriptionAfterDate) widgets.push_back(fields->descriptionField());
            widgets.insert(widgets.end(), {fields->coAuthorsEditor(), fields->tagChips().front(), fields->noMatchingCard(),
                                           fields->allFeetCard(), fields->campusCard(), fields->dateTile()});
            if (c.descriptionAfterDate) widgets.push_back(fields->descriptionField());
            widgets.push_back(fields->mapSection());
            return widgets;
        }();
        // Ten widgets give nine neighbouring pairs. The comparison is strict, so two sections side
        // by side in one row, such as two rule cards, would fail as well as swapped ones.
        for (size_t i = 1; i < order.size(); ++i)
            EXPECT_LT(topOf(order[i - 1], fields), topOf(order[i], fields)) << "section " << i << " of form " << int(c.kind);
        // Nothing overlaps: the plan ends inside the fields.
        EXPECT_LE(topOf(fields->mapSection(), fields) + fields->mapSection()->height(), fields->height());
        // The first form leaves the window before the second is placed, so each is measured alone.
        delete fields;
    }
}

// Follows one name through validation, typing, rolling, clearing and a host update. `nameEdits`
// shows which of these the host hears about.
TEST_F(RouteFormFieldsTest, TypingOrRollingTellsTheHostAndAnEmptyNameFailsValidation)
{
    open();
    RouteFormFields* fields = place(create());
    // The start values have no name, so validating an untouched form fails and shows the error.
    // The check on `nameEdits` confirms that validating does not count as an edit.
    EXPECT_FALSE(fields->validate());
    EXPECT_EQ(fields->nameField()->error(), std::optional<QString>(QStringLiteral("Enter a name")));
    EXPECT_EQ(nameEdits, 0);

    QTest::keyClicks(fields->nameField()->lineEdit(), QStringLiteral("Crux"));
    // One call per key: four letters, four edits.
    EXPECT_EQ(nameEdits, 4);
    EXPECT_EQ(fields->values().name, "Crux");
    EXPECT_FALSE(fields->nameField()->error()) << "an edit clears the field's error";
    EXPECT_TRUE(fields->validate());

    // The button cannot roll until the names are ready, and a click before that would change
    // nothing.
    ASSERT_TRUE(testing::runUntil([&] { return fields->randomNameButton()->isRollable(); }));
    // The roll is only required to raise the count, not to raise it by one, so the number of calls
    // a roll makes is left open.
    const int before = nameEdits;
    QTest::mouseClick(fields->randomNameButton(), Qt::LeftButton);
    drainEvents();
    EXPECT_GT(nameEdits, before);
    EXPECT_EQ(fields->values().name, fields->nameField()->text());
    EXPECT_NE(fields->values().name, "Crux");
    // Rolling the same name again still tells the host (the text does not change).
    const int afterRoll = nameEdits;
    QTest::mouseClick(fields->randomNameButton(), Qt::LeftButton);
    drainEvents();
    EXPECT_GT(nameEdits, afterRoll);

    // `clear()` is a change made by code, for which Qt emits `textChanged` but not `textEdited`.
    // The empty name must still reach `values()`, so the form cannot depend on `textEdited` alone
    // to keep its values current.
    fields->nameField()->lineEdit()->clear();
    EXPECT_FALSE(fields->validate());
    EXPECT_EQ(fields->values().name, "");

    // Values the host sets are not the user's edits.
    RouteFormValues values = fields->values();
    values.name = QStringLiteral("Hydrated");
    const int edits = nameEdits;
    const int changed = changes;
    fields->setValues(values);
    EXPECT_EQ(fields->nameField()->text(), "Hydrated");
    EXPECT_EQ(nameEdits, edits);
    EXPECT_EQ(changes, changed);
}

TEST_F(RouteFormFieldsTest, TagChipsAddInSelectionOrderAndTheGeneratorChipIsLocked)
{
    open();
    RouteFormFields* fields = place(create());
    // Indexes follow the label order checked in the first test: 3 is Sloper, 1 is Crimp, 6 is
    // Pinch. Sloper is chosen first on purpose, so a list sorted by chip position would give the
    // wrong result.
    RouteTagChip* sloper = fields->tagChips().at(3);
    RouteTagChip* crimp = fields->tagChips().at(1);
    QTest::mouseClick(sloper, Qt::LeftButton);
    crimp->setFocus();
    QTest::keyClick(crimp, Qt::Key_Space);
    drainEvents();
    EXPECT_EQ(fields->values().tags, QStringList({"Sloper", "Crimp"}));
    EXPECT_TRUE(sloper->value());
    EXPECT_TRUE(crimp->value());
    // A chip is drawn by its own class, so its role, name and checked state are read through the
    // accessibility interface, which is what a screen reader sees.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(crimp);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::CheckBox);
    EXPECT_EQ(face->text(QAccessible::Name), "Crimp");
    EXPECT_TRUE(face->state().checked);
    QTest::mouseClick(sloper, Qt::LeftButton);
    EXPECT_EQ(fields->values().tags, QStringList({"Crimp"}));
    EXPECT_FALSE(sloper->value());
    EXPECT_FALSE(fields->generatorChip()->isVisible());

    RouteFormValues generated = fields->values();
    // The sparkle tag belongs to no canonical chip. Its presence in the values is what makes the
    // generator chip visible, and it was hidden just before.
    generated.tags = {QString::fromUtf8("✨"), QStringLiteral("Pinch")};
    fields->setValues(generated);
    settle();
    RouteTagChip* locked = fields->generatorChip();
    EXPECT_TRUE(locked->isVisible());
    EXPECT_EQ(locked->label(), "Generator");
    EXPECT_EQ(locked->accessibleLabel(), QString::fromUtf8("Generator – this tag can’t be removed"));
    // With `Qt::NoFocus` the keyboard cannot reach the locked chip, and the click below shows that
    // the mouse cannot remove its tag either.
    EXPECT_EQ(locked->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(locked, Qt::LeftButton);
    EXPECT_EQ(fields->values().tags, generated.tags);
    EXPECT_TRUE(fields->tagChips().at(6)->value()) << "Pinch";
    // The canonical chips touch only their own tags.
    QTest::mouseClick(fields->tagChips().at(0), Qt::LeftButton);
    // Starting from sparkle and Pinch, the first click appends Previs to give sparkle, Pinch,
    // Previs. This click then removes Pinch, and the sparkle tag keeps its place in front.
    QTest::mouseClick(fields->tagChips().at(6), Qt::LeftButton);
    EXPECT_EQ(fields->values().tags, QStringList({QString::fromUtf8("✨"), "Previs"}));
}

// All feet and campus are never on together: turning one on turns the other off. No matching is
// independent and stays on throughout.
TEST_F(RouteFormFieldsTest, CampusAndAllFeetSwitchEachOtherOffAndNoMatchingStays)
{
    open();
    RouteFormFields* fields = place(create());
    // Three stored values followed by the three cards' positions, in the same order. Comparing
    // both halves catches a rule that changes in the values while its card still shows the old
    // state, or the reverse.
    const auto state = [&] {
        const RouteFormValues& v = fields->values();
        return std::tuple(v.noMatching, v.allFeet, v.campus, fields->noMatchingCard()->value(), fields->allFeetCard()->value(),
                          fields->campusCard()->value());
    };
    QTest::mouseClick(fields->noMatchingCard()->toggle(), Qt::LeftButton);
    QTest::mouseClick(fields->allFeetCard()->toggle(), Qt::LeftButton);
    EXPECT_EQ(state(), std::tuple(true, true, false, true, true, false));
    QTest::mouseClick(fields->campusCard()->toggle(), Qt::LeftButton);
    EXPECT_EQ(state(), std::tuple(true, false, true, true, false, true));
    fields->allFeetCard()->toggle()->setFocus();
    QTest::keyClick(fields->allFeetCard()->toggle(), Qt::Key_Space);
    EXPECT_EQ(state(), std::tuple(true, true, false, true, true, false));
    // Turning all feet off does not bring campus back, so both may be off at once.
    QTest::mouseClick(fields->allFeetCard()->toggle(), Qt::LeftButton);
    EXPECT_EQ(state(), std::tuple(true, false, false, true, false, false));
}

// Changes sectors, plan and authors on a form that is already placed, as a host does when its data
// arrives late. `mapSection()` and `coAuthorsEditor()` return null while their section is absent,
// so callers have to check them.
TEST_F(RouteFormFieldsTest, TheSectorAuthorsAndPlanSectionsFollowWhatTheHostGives)
{
    open();
    RouteFormFields* fields = place(create());
    // Without sectors the drop-down takes no room; without a plan there is no section.
    EXPECT_EQ(fields->sectorDropdown()->height(), 0);
    EXPECT_EQ(fields->mapSection(), nullptr);

    fields->setSectors({WallSector{.id = "left", .name = "Left"}, WallSector{.id = "roof", .name = "Roof"}});
    settle();
    EXPECT_GT(fields->sectorDropdown()->height(), 0);
    EXPECT_EQ(fields->sectorDropdown()->shownId(), std::nullopt);
    SectorComboBox* combo = fields->sectorDropdown()->comboBox();
    combo->setFocus();
    // Nothing is chosen at first, so the first press selects "left" and the second moves on to
    // "roof".
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Down);
    settle();
    ASSERT_TRUE(fields->values().sector.has_value());
    EXPECT_EQ(fields->values().sector->id, "roof");
    EXPECT_EQ(fields->sectorDropdown()->shownId(), std::optional<QString>(QStringLiteral("roof")));

    fields->setPlanUrl(server_.urlOf(QStringLiteral("plan.png")));
    settle();
    ASSERT_NE(fields->mapSection(), nullptr);
    EXPECT_EQ(fields->mapSection()->title()->titleText()->text(), "Start position on wall");
    MapPositionPicker* picker = fields->mapSection()->picker();
    // The plan (600 × 300) is laid out at its own proportions before it is pressed.
    ASSERT_TRUE(testing::runUntil([&] { return picker->aspectRatio() && std::abs(picker->height() * 2 - picker->width()) <= 2; }));
    // The position is kept as fractions of the picker: a quarter of the width and half of the
    // height give 0.25 and 0.5. The division yields whole pixels, hence the tolerance of 0.01
    // below.
    QTest::mousePress(picker, Qt::LeftButton, {}, QPoint(picker->width() / 4, picker->height() / 2));
    QTest::mouseRelease(picker, Qt::LeftButton, {}, QPoint(picker->width() / 4, picker->height() / 2));
    ASSERT_TRUE(fields->values().mapX && fields->values().mapY);
    EXPECT_NEAR(*fields->values().mapX, 0.25, 0.01);
    EXPECT_NEAR(*fields->values().mapY, 0.5, 0.01);
    // The null check follows without settling, so the section has to be gone from the accessor at
    // once. `picker` belonged to that section and must not be used from here on.
    fields->setPlanUrl(std::nullopt);
    EXPECT_EQ(fields->mapSection(), nullptr);

    ASSERT_NE(fields->coAuthorsEditor(), nullptr);
    EXPECT_NE(fields->coAuthorsEditor()->addChip(), nullptr);
    ASSERT_FALSE(fields->coAuthorsEditor()->chips().empty());
    // The creator comes first among the authors, even though no co-author was given.
    EXPECT_EQ(fields->coAuthorsEditor()->chips().front()->author().id, "me");
    // Read-only keeps the editor with its authors but drops the chip for adding one. Hidden,
    // further down, removes the editor itself.
    fields->setCoAuthorsShown(CoAuthorsShown::readOnly);
    settle();
    ASSERT_NE(fields->coAuthorsEditor(), nullptr);
    EXPECT_EQ(fields->coAuthorsEditor()->addChip(), nullptr);
    fields->setCoAuthorsShown(CoAuthorsShown::hidden);
    settle();
    EXPECT_EQ(fields->coAuthorsEditor(), nullptr);
}

TEST_F(RouteFormFieldsTest, TabReachesEveryControl)
{
    open();
    RouteFormFieldsOptions options = create();
    options.sectors = {WallSector{.id = "left", .name = "Left"}};
    options.planUrl = server_.urlOf(QStringLiteral("plan.png"));
    RouteFormFields* fields = place(options);
    // Both waits come before the walk, so the button can be rolled and the plan is in place when
    // Tab gets to them.
    ASSERT_TRUE(testing::runUntil([&] { return fields->randomNameButton()->isRollable(); }));
    ASSERT_TRUE(testing::runUntil([&] { return fields->mapSection()->picker()->aspectRatio().has_value(); }));
    settle();

    // The "?" and "6A" chips stand for the grade chips. The generator chip is left out, since it
    // takes no focus.
    std::set<QWidget*> expected{fields->nameField()->lineEdit(), fields->randomNameButton(),
                                fields->sectorDropdown()->comboBox(), fields->descriptionField()->textEdit(),
                                fields->gradeField()->scaleToggle()->tab(false), fields->gradeField()->scaleToggle()->tab(true),
                                fields->gradeField()->infoButton(), fields->gradeField()->chip("?"),
                                fields->gradeField()->chip("6A"), fields->coAuthorsEditor()->addChip(),
                                fields->noMatchingCard()->toggle(), fields->allFeetCard()->toggle(),
                                fields->campusCard()->toggle(), fields->dateTile(), fields->mapSection()->picker()};
    for (RouteTagChip* chip : fields->tagChips()) expected.insert(chip);
    window->window()->activateWindow();
    // `QApplication::focusWidget()` returns null while none of the application's windows is
    // active, which would end the walk at its first step.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->window()));
    fields->nameField()->lineEdit()->setFocus(Qt::TabFocusReason);
    std::set<QWidget*> reached;
    // The limit bounds the walk, which has no other stop while something holds the focus, and a
    // set makes going round more than once harmless. A plain text edit normally types a tab
    // character, so if the description kept the key, the focus would stay there and the controls
    // after it would be reported as missed.
    for (int i = 0; i < 200; ++i) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused) break;
        reached.insert(focused);
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    for (QWidget* control : expected) {
        // An accessor that found no control puts a null in the set. It is caught here, before the
        // failure message below would read through it.
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(reached.count(control)) << control->metaObject()->className() << " " << control->objectName().toStdString();
    }
}

TEST_F(RouteFormFieldsTest, Pictures)
{
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        const QString suffix = mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light");
        open(mode);
        RouteFormFields* empty = place(create());
        // Run for its effect: the picture of the empty form is meant to include the name's error.
        empty->validate();
        settle();
        // A caret or focus frame would otherwise appear in the picture and could differ from run
        // to run.
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        settle();
        testing::takePicture(*window->window(), QStringLiteral("route-form-fields-empty-") + suffix,
                             contentOf(empty));
        EXPECT_EQ(empty->nameField()->error(), std::optional<QString>(QStringLiteral("Enter a name")));
        delete empty;

        RouteFormValues values = createRouteStartValues(QDateTime(QDate(2026, 12, 18), QTime(9, 30)));
        values.name = QString::fromUtf8("Kráľ skaly");
        values.description = QStringLiteral("Heel hook at the lip, then a long move to the jug.");
        values.grade.chooseGrade(QStringLiteral("7A+"));
        // The same id is among the sectors given in the options below, so the drop-down has an
        // entry to show for it.
        values.sector = WallSector{.id = "roof", .name = "Roof"};
        values.coAuthorIds = {QStringLiteral("u2")};
        values.coAuthorNames = {QStringLiteral("Eva Horná")};
        values.tags = {QString::fromUtf8("✨"), QStringLiteral("Sloper"), QStringLiteral("Crimp")};
        values.noMatching = true;
        // All feet stays off in these values, because campus excludes it.
        values.campus = true;
        values.mapX = 0.3;
        values.mapY = 0.6;
        RouteFormFieldsOptions options = create(values);
        options.kind = RouteFormKind::edit;
        options.sectors = {WallSector{.id = "left", .name = "Left"}, WallSector{.id = "roof", .name = "Roof"}};
        options.planUrl = server_.urlOf(QStringLiteral("plan.png"));
        RouteFormFields* filled = place(options);
        // Both profiles arrive after the form is placed and carry the names the options already
        // gave, so the author chips' text should not change with them.
        profiles[QStringLiteral("me")].add(std::optional<AppUser>(personNamed("me", "Jana Nová")));
        profiles[QStringLiteral("u2")].add(std::optional<AppUser>(personNamed("u2", "Eva Horná")));
        ASSERT_TRUE(testing::runUntil([&] { return filled->mapSection()->picker()->aspectRatio().has_value(); }));
        settle();
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        settle();
        const QImage picture = testing::takePicture(*window->window(), QStringLiteral("route-form-fields-filled-") + suffix,
                                                    contentOf(filled));
        // The selected chips and the campus card are drawn in the accent; nothing runs past the fields.
        const QColor accent = (mode == ThemeMode::dark ? darkColors() : lightColors()).accent;
        // Chip 3 is Sloper, one of the selected tags. The picture is cropped to the fields, so the
        // chip's place inside `filled` is also its place in the picture.
        EXPECT_TRUE(testing::showsColour(picture, accent, testing::placeOf(filled->tagChips().at(3), filled), 40));
        EXPECT_TRUE(filled->generatorChip()->isVisible());
        EXPECT_LE(topOf(filled->mapSection(), filled) + filled->mapSection()->height(), filled->height());
        // A chip narrower than its size hint would cut its label, so this catches chips squeezed
        // to fit a row.
        for (const RouteTagChip* chip : filled->tagChips()) EXPECT_GE(chip->width(), chip->sizeHint().width()) << chip->label().toStdString();
        delete filled;
        // The window goes before the profiles, because its providers listen to streams those
        // controllers own. Clearing the map lets the next theme start without profiles from this
        // one.
        window.reset();
        profiles.clear();
    }
}

}  // namespace
}  // namespace vrex
