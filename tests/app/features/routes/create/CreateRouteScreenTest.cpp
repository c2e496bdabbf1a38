// The create-route page on the embedded backend (its database with the app's rules and its file
// store), with the real route and wall repositories and the real upload queue on a manual clock:
// the page its registration opens with a new route's values, the sector preset, the texts of an
// outdoor area, the plan section's title, Tab through the page, the save's checks in order, the
// daily limit, one job for a double save, a hidden wall and an area's route id, a route created end
// to end after the page closed, the hold count, leaving with and without photos, and pictures of
// the page empty and with photos and holds in both themes.
#include "features/routes/presentation/create/CreateRouteScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/account/AccountProviders.h"
#include "core/data/WallSpaceRefs.h"
#include "core/routes/ClimbingRoute.h"
#include "core/routes/RouteProviders.h"
#include "core/services/RateLimits.h"
#include "core/holds/editor/PhotoRouteEditor.h"
#include "core/io/picker/ImagePicker.h"
#include "core/localization/AppStrings.h"
#include "core/localization/Localization.h"
#include "core/providers/AdminProviders.h"
#include "core/router/ScreenBuilders.h"
#include "core/theme/ThemeScope.h"
#include "core/upload/UploadJobs.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/controls/ToggleSwitch.h"
#include "core/widgets/dialogs/LeaveGuard.h"
#include "core/routes/widgets/MapPositionSection.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/controls/InfoDot.h"
#include "core/widgets/layout/VisibilityWidgets.h"
#include "features/routes/data/RoutesSessionOverrides.h"
#include "features/routes/data/kept/KeptRouteCreate.h"
#include "features/routes/data/kept/KeptRouteEditSave.h"
#include "features/routes/presentation/form/RouteAddPhotoPanel.h"
#include "features/routes/presentation/form/RouteFormFields.h"
#include "features/routes/presentation/RoutesScreens.h"
#include "features/routes/presentation/form/RouteHoldCountChip.h"
#include "core/routes/widgets/RoutePhotoSourceSheet.h"
#include "features/routes/presentation/form/RoutePhotosModel.h"
#include "features/routes/presentation/form/RoutePhotosSection.h"
#include "features/walls/data/WallsProviders.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/EscapeBack.h"
#include "platform/router/Modals.h"
#include "platform/router/NoteMessenger.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/RouterWindow.h"
#include "tests/support/ScriptedImagePicker.h"
#include "tests/support/StartedTask.h"
#include "tests/support/TemporaryFolders.h"

#include <QApplication>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>

namespace vrex::testing {
namespace {

// Drives the create-route page through a real router window, with a backend, providers and upload
// queue behind it and time that moves when a test advances it. A test stores its walls first, then
// calls open(), which builds a fresh provider container and window and returns the page. It then
// fills the form and photo list through the page's own objects, clicks or presses keys, and waits
// on page state, queued jobs or stored documents. closeWindow() ends that session but leaves the
// stored documents, so one test can open several pages in turn. Page pointers from before
// closeWindow() are dead afterwards.
class CreateRouteScreenTest : public ServicesTest, public RouterWindowFixture {
public:
    // The base set-up comes first because the sign-in and the backend calls below build on it.
    // Several steps change process-wide state (image picker, app strings, upload kinds, catalogue
    // lookup), and TearDown puts these back so the next test starts without them.
    void SetUp() override
    {
        ServicesTest::SetUp();
        RateLimits::forgetAll();
        ImagePicker::install(picker);
        // The queue labels its jobs in the app's language.
        AppStrings::update(l10n::Locale(u"en"));
        // Runs after the language is set, since job labels are compared as English text later, for
        // example in the end-to-end test.
        registerRouteUploads();
        backend->installAsDefault();
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        setCatalogueLookup([this](const QWidget*) { return english; });
        // The backend session and the AppUser built below share this uid. The providers therefore
        // report the same person the database sees, and a stored route's creatorId can be compared
        // with it.
        uid = signInAs(QStringLiteral("901"));
        prefs = preferences::PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json")));
        user = AppUser{};
        user->uid = uid;
        user->displayName = QStringLiteral("Jana Horská");
    }

    void TearDown() override
    {
        // The window and container go first, while the upload kinds, picker and strings they may
        // still use are in place. For tests that already closed their window this second call
        // finds null pointers and does little more than drain events.
        closeWindow();
        UploadJobs::unregisterKind(QString::fromLatin1(kRouteCreateUploadKind));
        UploadJobs::unregisterKind(QString::fromLatin1(kRouteEditUploadKind));
        ImagePicker::install(nullptr);
        AppStrings::update(std::nullopt);
        setCatalogueLookup({});
    }

    // A tall wall photo of one shade with a few holds painted on, as a real JPEG file.
    QString photoFile(const QString& name, int shade)
    {
        QImage image(600, 800, QImage::Format_RGB32);
        // The shade separates the photos by colour: 0 gives (90, 110, 130), 1 gives (115, 110,
        // 120) and 2 gives (140, 110, 110).
        image.fill(QColor(90 + 25 * shade, 110, 130 - 10 * shade));
        QPainter painter(&image);
        painter.setBrush(QColor(220, 190, 60));
        // Eight ellipses in two rows of four: k % 4 gives the x centres 80, 220, 360 and 500, and
        // k / 4 gives the y centres 150 and 450. All of them lie inside the 600 by 800 image.
        for (int k = 0; k < 8; ++k) painter.drawEllipse(QPointF(80 + (k % 4) * 140, 150 + (k / 4) * 300), 26, 20);
        // Painting is finished before the image is saved, so the file holds all the ellipses and
        // no painter is still active on the image when it goes out of scope.
        painter.end();
        const QString path = files.filePath(name + QStringLiteral(".jpg"));
        EXPECT_TRUE(image.save(path, "JPEG"));
        return path;
    }

    // A photo picked through the section's sheet, as the user does it.
    void pickPhoto(CreateRouteScreen* page, const QString& file)
    {
        // The scripted answer has to be queued before the gallery click, because the click is what
        // makes the page ask the picker for files.
        picker->answers.push_back({file});
        StartedTask<void> picking(page->photoSection()->showPhotoPicker());
        ASSERT_TRUE(runUntil([this] { return shownSheet() != nullptr; }));
        QTest::mouseClick(shownSheet()->galleryEntry(), Qt::LeftButton);
        ASSERT_TRUE(picking.finish());
        // The task can finish before the photo is decoded, so this waits until the editor exists
        // and knows its image size. Decoding is real work in real time, hence the long limit of 20
        // seconds.
        ASSERT_TRUE(runUntil([page] {
            PhotoRouteEditor* editor = page->photoSection()->editor();
            return editor && editor->imageSize().has_value();
        }, 20000));
        // Moves the manual clock on, as timed changes after the photo appears would otherwise
        // stand still while the test continues.
        clock.advance(std::chrono::milliseconds(400));
        settle();
    }

    RoutePhotoSourceSheet* shownSheet() const
    {
        if (!root) return nullptr;
        // findChildren also returns hidden sheets, such as one that has been closed but not yet
        // deleted, so visibility decides. Without this a second pick could click the sheet of the
        // first.
        for (auto* sheet : root->findChildren<RoutePhotoSourceSheet*>()) {
            if (sheet->isVisible()) return sheet;
        }
        return nullptr;
    }

    // Holds on the current photo, as the editor hands them over.
    static void markHolds(CreateRouteScreen* page, int count)
    {
        // Starts from the holds the photo already has, so a call adds to them instead of replacing
        // them. With count 3 the new holds lie at (0.2, 0.3), (0.35, 0.4) and (0.5, 0.5), the
        // first of type start and the others movement.
        QList<RoutePoint> holds = page->photos()->photos().currentPoints();
        for (int i = 0; i < count; ++i) {
            RoutePoint hold;
            hold.x = 0.2 + 0.15 * i;
            hold.y = 0.3 + 0.1 * i;
            hold.type = i == 0 ? HoldType::start : HoldType::movement;
            holds.append(hold);
        }
        // The change goes through the page's photo model and not straight into a list, so whatever
        // follows the model, such as the hold count chip, sees it.
        page->photos()->change([&](RoutePhotoList& list) { return list.applyPointsForCurrentPhoto(holds); });
    }

    // Escape on the page: the guarded way back.
    void pressEscape(CreateRouteScreen* page)
    {
        QTest::keyClick(page, Qt::Key_Escape);
        settle();
    }

    // Handles pending events without moving the manual clock, so it cannot finish a page
    // transition by itself. Ten rounds are run because handling one event often posts another,
    // such as a layout after a state change.
    static void settle()
    {
        for (int i = 0; i < 10; ++i) {
            drainEvents();
            // Qt holds back deleteLater() until control returns to a suitable event loop level,
            // which may not happen inside a test. Sending these events by hand makes closed
            // widgets really disappear, which the checks for a missing page depend on.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // A stored wall, or outdoor area by its id, with its sectors.
    void storeWall(const QString& id, bool hidden, const QStringList& sectors = {}, const QString& creatorId = QStringLiteral("wally"),
                   const std::optional<QString>& plan = std::nullopt)
    {
        firestore::ValueList list;
        // The sector id doubles as the source of its name: "north" is stored with the id "north"
        // and the name "NORTH".
        for (const QString& sector : sectors) {
            WallSector entry;
            entry.id = sector;
            entry.name = sector.toUpper();
            list.push_back(Value(entry.toMap()));
        }
        seed(WallSpaceRefs::wallDoc(id), {{"name", "Boulder bar"},
                                         {"creatorId", creatorId},
                                         {"createdAt", now()},
                                         {"routeCount", std::int64_t{0}},
                                         {"hidden", hidden},
                                         {"sectors", Value(list)},
                                         {"mapImageUrl", plan ? Value(*plan) : Value()}});
    }

    // A form that passes every check: a name and a tag (the photo is the test's).
    static void fillSavable(CreateRouteScreen* page, const QString& name = QStringLiteral("  Crimp line  "))
    {
        // Works on a copy of the current values and sets it back whole, so the grade, date and
        // sector the page chose on opening stay as they are. The spaces around the name and the
        // blank description are deliberate input: the end-to-end test expects "Crimp line" and no
        // description in the stored route.
        RouteFormValues values = page->fields()->values();
        values.name = name;
        values.description = QStringLiteral("   ");
        values.selectTag(QStringLiteral("Crimp"), true);
        page->fields()->setValues(values);
    }

    // The short way to a photo: it adds the file to the model without the sheet and without
    // waiting for the editor to decode it. That is enough for the save's checks; tests that mark
    // holds use pickPhoto instead.
    void addPhotoFile(CreateRouteScreen* page, const QString& file)
    {
        page->photos()->change([&](RoutePhotoList& list) { return list.add(file); });
        settle();
    }

    // Waits for a condition while the page transitions run on the manual clock.
    bool untilAsTimeGoes(const std::function<bool()>& condition, int timeoutMs = kConditionWaitMs)
    {
        // Each check first moves the clock by 20 ms, so a transition of one second needs about 50
        // checks. Plain runUntil leaves the clock alone and would wait in vain for a page whose
        // closing transition has to end. Deferred deletes are sent as well, because the conditions
        // often ask whether the page is gone.
        return runUntil([&] {
            clock.advance(std::chrono::milliseconds(20));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return condition();
        }, timeoutMs);
    }

    // Reads the queue of the current container, so it needs an open session: closeWindow() resets
    // the container. The result is a copy and does not follow later progress.
    UploadJobList jobs() const { return container->read(uploadJobsProvider); }

    std::vector<firestore::DocumentSnapshot> storedRoutes(const QString& wallId)
    {
        return awaitTask(db().collection(WallSpaceRefs::routesOf(wallId)).get()).docs();
    }

    // The page at `location`, pushed above the walls page as the routes feature registers it.
    CreateRouteScreen* open(const QString& location, QSize size = QSize(900, 1000))
    {
        auto screens = std::make_shared<ScreenBuilders>();
        registerRoutesScreens(*screens);
        // Taken from the feature's own registration, so a page that is missing or registered under
        // another name fails here.
        const router::PageBuilder* page = screens->find(QStringLiteral("CreateRouteScreen"));
        EXPECT_NE(page, nullptr);
        if (!page) return nullptr;

        std::vector<providers::Override> overrides = wallsSessionOverrides();
        for (auto& o : routesSessionOverrides()) overrides.push_back(std::move(o));
        // The account overrides read `user` when the provider is built, so a change to it must
        // come before open(). Auth state and current user come from the same value and cannot
        // disagree.
        overrides.push_back(authStateProvider.overrideWith(
            [this](providers::Ref&) { return Stream<std::optional<AppUser>>::value(user); }));
        overrides.push_back(currentUserProvider.overrideWith([this](providers::Ref&) { return user; }));
        overrides.push_back(isAdminProvider.overrideWith([](providers::Ref&) { return false; }));
        overrides.push_back(preferences::preferencesProvider.overrideWithValue(prefs));
        overrides.push_back(uploadLifecycleProvider.overrideWithValue(static_cast<scopes::AppLifecycle*>(nullptr)));
        overrides.push_back(adminModeEffectiveProvider.overrideWith([](providers::Ref&) { return false; }));
        // A new container for each opening means provider state, the upload queue included, does
        // not carry over from the previous page. The backend lives outside it and keeps its
        // documents.
        container = providers::ProviderContainer::create(std::move(overrides));

        router::RouterConfig config;
        config.initialLocation = QStringLiteral("/walls");
        std::vector<router::Route> routes{
            router::Route{.path = QStringLiteral("/walls"),
                          .builder = [](const router::RouteState&) -> QWidget* {
                              auto* home = new QWidget;
                              home->setObjectName(QStringLiteral("wallsHome"));
                              // An otherwise empty page that gives the pushed page something to
                              // return to. Tests recognise a closed create page by the location
                              // going back to "/walls".
                              return home;
                          }},
            router::Route{.path = QStringLiteral("/walls/:wallId/add-route"), .builder = *page}};
        // `dark` is read here, so a test has to set it before calling open().
        showPages(container, std::move(config), routes, {.mode = themeMode(dark), .size = size, .guardTaps = false});
        settle();
        // Pushed rather than used as the initial location, so there is a page beneath and both a
        // save and Escape have somewhere to go.
        window->router().push(location);
        settle();
        // The page transition runs on the manual clock.
        clock.advance(std::chrono::seconds(1));
        settle();
        return screen();
    }

    void closeWindow()
    {
        // Notes are cleared while the window still exists. The messenger can be absent, for
        // instance when no window was opened.
        if (router::NoteMessenger* messenger = router::noteMessenger()) messenger->clear();
        window.reset();
        // These plain pointers lead into the window just destroyed. Nulling them makes screen()
        // and shownSheet() answer null instead of following a dead pointer.
        scope = nullptr;
        root = nullptr;
        settle();
        // The container is disposed only after the widgets are gone and their deferred deletes
        // have run, since widgets may still use its providers while they are being destroyed.
        if (container) container->dispose();
        container.reset();
        settle();
    }

    CreateRouteScreen* screen() const { return root ? root->findChild<CreateRouteScreen*>() : nullptr; }

    std::shared_ptr<ScriptedImagePicker> picker = std::make_shared<ScriptedImagePicker>();
    vrex::testing::TemporaryDir files;
    std::shared_ptr<const l10n::AppLocalizations> english;
    QString uid;
    std::optional<AppUser> user;
    vrex::testing::TemporaryDir prefsDir;
    std::shared_ptr<preferences::PreferencesStore> prefs;
    bool dark = false;
    std::shared_ptr<providers::ProviderContainer> container;
};

TEST_F(CreateRouteScreenTest, theRegisteredPageOpensOnTheWallOfItsPathWithTheSectorToPreselect)
{
    storeWall(QStringLiteral("w1"), false);
    CreateRouteScreen* page = open(QStringLiteral("/walls/w1/add-route?sector=north"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->wallId(), QStringLiteral("w1"));
    EXPECT_EQ(page->presetSectorId(), std::optional<QString>(QStringLiteral("north")));
    EXPECT_EQ(page->findChild<StyledText*>(QStringLiteral("createRouteTitle"))->text(), QStringLiteral("New route"));
    EXPECT_EQ(page->saveButton()->label(), QStringLiteral("Save route"));
    EXPECT_FALSE(page->errorLine()->isVisible());
    EXPECT_FALSE(page->isSaving());

    closeWindow();
    page = open(QStringLiteral("/walls/w1/add-route"));
    ASSERT_NE(page, nullptr);
    // A missing parameter gives no preset at all, which differs from an empty sector id.
    EXPECT_EQ(page->presetSectorId(), std::nullopt);
}

TEST_F(CreateRouteScreenTest, aHiddenWallShowsTheHideSwitchOnAndDisabledWhateverTheChoice)
{
    storeWall(QStringLiteral("w1"), true);
    CreateRouteScreen* page = open(QStringLiteral("/walls/w1/add-route"));
    ASSERT_NE(page, nullptr);
    // The wall arrives after the page is shown, and the switch depends on it, so checks made
    // earlier would see the state before loading.
    ASSERT_TRUE(runUntil([&] { return page->wall().has_value(); }));
    EXPECT_TRUE(page->hideTile()->isOn());
    EXPECT_FALSE(page->hideTile()->toggle()->isInteractive());
    // The switch shows on although the stored choice is still off: the display follows the wall,
    // while the choice remains the user's own value.
    EXPECT_FALSE(page->hideChoice());

    closeWindow();
    storeWall(QStringLiteral("w2"), false);
    page = open(QStringLiteral("/walls/w2/add-route"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(runUntil([&] { return page->wall().has_value(); }));
    EXPECT_FALSE(page->hideTile()->isOn());
    EXPECT_TRUE(page->hideTile()->toggle()->isInteractive());
}

TEST_F(CreateRouteScreenTest, aNewRouteOpensOnTheFontScaleAtSixAWithTheStartTypeAndTodayAndNothingElseChosen)
{
    storeWall(QStringLiteral("w1"), false, {QStringLiteral("north")});
    CreateRouteScreen* page = open(QStringLiteral("/walls/w1/add-route"));
    ASSERT_NE(page, nullptr);
    // Waiting for the wall gives the later sector check its meaning: the sector is unset although
    // "north" is available by then.
    ASSERT_TRUE(runUntil([&] { return page->wall().has_value(); }));
    const RouteFormValues& values = page->fields()->values();
    EXPECT_EQ(values.grade.grade(), QStringLiteral("6A"));
    EXPECT_FALSE(values.grade.inV());
    EXPECT_TRUE(values.name.isEmpty());
    EXPECT_TRUE(values.tags.isEmpty());
    EXPECT_FALSE(values.noMatching || values.allFeet || values.campus);
    ASSERT_TRUE(values.routeDate.has_value());
    // Compared with the manual clock in local time and not with the machine's date, so the result
    // does not depend on when the test runs.
    EXPECT_EQ(values.routeDate->date(), clock.now().toLocalTime().date());
    // Without a parameter no sector is chosen, also once the sectors are known.
    EXPECT_EQ(values.sector, std::nullopt);
    EXPECT_EQ(page->photos()->holdType(), HoldType::start);
    EXPECT_EQ(page->photos()->tool().size, std::optional<HoldMarkerSize>(HoldMarkerSize::medium));
    EXPECT_FALSE(page->photos()->tool().lasso);
    EXPECT_FALSE(page->hideChoice());
}

TEST_F(CreateRouteScreenTest, theSectorOfThePathIsChosenOnceTheSectorsAreKnownAndAnUnknownOneChoosesNone)
{
    storeWall(QStringLiteral("o-abcdefghij"), false, {QStringLiteral("north"), QStringLiteral("south")});
    CreateRouteScreen* page = open(QStringLiteral("/walls/o-abcdefghij/add-route?sector=south"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(runUntil([&] { return page->fields()->values().sector.has_value(); }));
    EXPECT_EQ(page->fields()->values().sector->id, QStringLiteral("south"));
    // The page opened on it: choosing it is no change worth asking about.
    EXPECT_FALSE(page->isDirty());

    closeWindow();
    page = open(QStringLiteral("/walls/o-abcdefghij/add-route?sector=east"));
    ASSERT_NE(page, nullptr);
    // Waits for the wall and not for a sector, as no sector will ever be chosen here. The wall
    // stored in the first half is still in the backend.
    ASSERT_TRUE(runUntil([&] { return page->wall().has_value(); }));
    EXPECT_EQ(page->fields()->values().sector, std::nullopt);
}

TEST_F(CreateRouteScreenTest, anOutdoorAreaAsksForAPhotoOfTheBoulderAndAWallForOneOfTheWall)
{
    // The two ids differ in their "o-" prefix, and that alone makes the page treat one as an
    // outdoor area; both documents are stored with the same fields.
    const struct {
        const char* wallId;
        const char* asks;
    } cases[] = {
        {"o-abcdefghij", "Take a photo of your route's boulder"},
        {"w1", "Photograph the wall with your route"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wallId);
        storeWall(QString::fromLatin1(c.wallId), false);
        CreateRouteScreen* page = open(QStringLiteral("/walls/%1/add-route").arg(QString::fromLatin1(c.wallId)));
        ASSERT_NE(page, nullptr);
        RouteAddPhotoPanel* panel = page->photoSection()->addPhotoPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->title()->text(), QString::fromUtf8(c.asks));
        EXPECT_EQ(panel->requiredNote()->text(), QStringLiteral("A photo is required"));
        closeWindow();
    }
}

TEST_F(CreateRouteScreenTest, thePlanSectionNamesTheAreaMapOrTheWallAndIsAbsentWithoutAPlan)
{
    // A plan nobody serves: the section shows its failed look, but its title is what counts here.
    const QString plan = QStringLiteral("http://127.0.0.1:1/plan.jpg");
    const struct {
        const char* wallId;
        bool withPlan;
        const char* title;
    } cases[] = {
        {"o-abcdefghij", true, "Place on the area map"},
        {"w1", true, "Start position on wall"},
        {"w2", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wallId);
        const QString wallId = QString::fromLatin1(c.wallId);
        storeWall(wallId, false, {}, QStringLiteral("wally"), c.withPlan ? std::optional<QString>(plan) : std::nullopt);
        CreateRouteScreen* page = open(QStringLiteral("/walls/%1/add-route").arg(wallId));
        ASSERT_NE(page, nullptr);
        // Before the wall is known there is no plan to show, so the case without a plan would pass
        // for the wrong reason if it did not wait.
        ASSERT_TRUE(runUntil([&] { return page->wall().has_value(); }));
        settle();
        if (c.title) {
            ASSERT_NE(page->fields()->mapSection(), nullptr);
            EXPECT_EQ(page->fields()->mapSection()->title()->titleText()->text(), QString::fromUtf8(c.title));
        } else {
            EXPECT_EQ(page->fields()->mapSection(), nullptr);
        }
        closeWindow();
    }
}

TEST_F(CreateRouteScreenTest, tabGoesFromThePhotoPanelThroughTheFieldsToSave)
{
    storeWall(QStringLiteral("w1"), false);
    CreateRouteScreen* page = open(QStringLiteral("/walls/w1/add-route"));
    ASSERT_NE(page, nullptr);
    page->photoSection()->addPhotoPanel()->setFocus(Qt::TabFocusReason);
    settle();
    ASSERT_TRUE(page->photoSection()->addPhotoPanel()->hasFocus());
    std::vector<QWidget*> reached;
    // The limit of 80 steps ends the loop if Save can't be reached, and the check after it then
    // fails instead of the test hanging. The focused widget is asked for anew on each turn,
    // because Tab has to be sent to whichever one holds the focus now.
    for (int i = 0; i < 80 && !page->saveButton()->hasFocus(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.push_back(QApplication::focusWidget());
    }
    EXPECT_TRUE(page->saveButton()->hasFocus());
    const auto reaches = [&](QWidget* control) {
        // A field often passes the focus to an inner editor, so a widget inside the control counts
        // as reaching it too.
        return std::any_of(reached.begin(), reached.end(), [&](QWidget* w) { return w == control || control->isAncestorOf(w); });
    };
    EXPECT_TRUE(reaches(page->fields()->nameField()));
    EXPECT_TRUE(reaches(page->fields()->descriptionField()));
    EXPECT_TRUE(reaches(page->hideTile()));
}

TEST_F(CreateRouteScreenTest, aSaveTellsTheFirstMissingThingUnderTheButtonAndQueuesNothing)
{
    storeWall(QStringLiteral("w1"), false);
    const QString photo = photoFile(QStringLiteral("first"), 0);
    // The rows fix the order name, photo, tag. The first lacks all three and reports the name; the
    // second has a photo and a tag but a name of spaces, which counts as empty; the fourth lacks
    // photo and tag and reports the photo.
    const struct {
        const char* name;
        bool withPhoto;
        bool withTag;
        const char* error;
    } cases[] = {
        {"", false, false, "Route not saved: enter a route name."},
        {"   ", true, true, "Route not saved: enter a route name."},
        {"Crimp line", false, true, "Route not saved: a photo is required."},
        {"Crimp line", false, false, "Route not saved: a photo is required."},
        {"Crimp line", true, false, "Route not saved: at least one tag is required."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.withPhoto ? " photo" : "") + (c.withTag ? " tag" : ""));
        CreateRouteScreen* page = open(QStringLiteral("/walls/w1/add-route"));
        ASSERT_NE(page, nullptr);
        RouteFormValues values = page->fields()->values();
        values.name = QString::fromLatin1(c.name);
        if (c.withTag) values.selectTag(QStringLiteral("Crimp"), true);
        page->fields()->setValues(values);
        if (c.withPhoto) addPhotoFile(page, photo);
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        settle();
        ASSERT_TRUE(runUntil([&] { return page->error().has_value(); }));
        EXPECT_EQ(*page->error(), QString::fromUtf8(c.error));
        EXPECT_TRUE(page->errorLine()->isVisible());
        EXPECT_EQ(screen(), page);
        // Reading the queue has to come before closeWindow(), which takes the container away.
        EXPECT_TRUE(jobs().empty());
        closeWindow();
    }
}

TEST_F(CreateRouteScreenTest, aClimberWithThirtyRoutesTodayIsToldOfTheDailyLimitAndThePageStays)
{
    storeWall(QStringLiteral("w1"), false);
    // The counter stands exactly at the limit of 30, with a day that began at the clock's current
    // time, so the count belongs to today and one more route is refused.
    seed(QStringLiteral("userCounters/") + uid, {{"routesCount", std::int64_t{30}}, {"routesDayStart", now()}});
    CreateRouteScreen* page = open(QStringLiteral("/walls/w1/add-route"));
    ASSERT_NE(page, nullptr);
    // Name, tag and photo are all present, so the save gets past the form checks and the limit is
    // the one thing left to stop it.
    fillSavable(page);
    addPhotoFile(page, photoFile(QStringLiteral("first"), 0));
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return page->error().has_value(); }));
    EXPECT_EQ(*page->error(), QStringLiteral("Daily limit of 30 routes reached.\nTry again tomorrow."));
    settle();
    EXPECT_EQ(screen(), page);
    EXPECT_FALSE(page->isSaving());
    EXPECT_TRUE(jobs().empty());

    // Typing in the name clears the line.
    page->fields()->nameField()->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("s"));
    settle();
    EXPECT_EQ(page->error(), std::nullopt);
}

// The first click starts a save that has to wait for an answer about the allowance. The second
// click and the dialog's save arrive before control returns to the test's waiting loop, so they
// meet a save already under way.
TEST_F(CreateRouteScreenTest, aSecondSaveOrTheLeaveDialogsSaveDuringTheAllowanceQuestionQueuesNoSecondJob)
{
    storeWall(QStringLiteral("w1"), false);
    CreateRouteScreen* page = open(QStringLiteral("/walls/w1/add-route"));
    ASSERT_NE(page, nullptr);
    fillSavable(page);
    addPhotoFile(page, photoFile(QStringLiteral("first"), 0));
    // Turns null by itself when the page is deleted, so the wait below can detect that and the
    // failure message can still look at the page if it survived.
    const QPointer<CreateRouteScreen> shown(page);
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    // The leave dialog's save is the page's save without closing.
    StartedTask<bool> fromDialog(page->save(false));
    ASSERT_TRUE(fromDialog.finish());
    // The refused save reports false, so the leave dialog is not told that its own save went
    // through.
    EXPECT_FALSE(fromDialog.value());
    ASSERT_TRUE(untilAsTimeGoes([&] { return shown.isNull(); }))
        << window->router().location().toStdString() << " jobs " << jobs().size() << " error "
        << (shown && shown->error() ? shown->error()->toStdString() : std::string("-")) << " saving " << (shown && shown->isSaving());
    ASSERT_EQ(jobs().size(), 1u);
    ASSERT_TRUE(runUntil([&] { return jobs()[0].phase == UploadPhase::done; }, 15000));
    // One job could still write twice, so the stored routes are counted as well as the jobs.
    EXPECT_EQ(storedRoutes(QStringLiteral("w1")).size(), 1u);
}

TEST_F(CreateRouteScreenTest, aRouteIsCreatedWithItsHoldsAndPhotosAfterThePageClosedAtOnce)
{
    storeWall(QStringLiteral("w1"), false);
    CreateRouteScreen* page = open(QStringLiteral("/walls/w1/add-route"));
    ASSERT_NE(page, nullptr);
    const QString first = photoFile(QStringLiteral("first"), 0);
    pickPhoto(page, first);
    // Two holds on the first photo and three on the second: the stored route must have 5 points, 3
    // of them with photo index 1, as the index counts from zero.
    markHolds(page, 2);
    pickPhoto(page, photoFile(QStringLiteral("second"), 1));
    markHolds(page, 3);
    fillSavable(page);

    // When the page leaves, the job is queued and its upload has not finished.
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    // Uses runUntil on purpose: the clock stands still, so the location has changed but the
    // closing transition cannot finish. The page therefore still exists for the two saving checks
    // that follow.
    ASSERT_TRUE(runUntil([&] { return window->router().location() == QStringLiteral("/walls"); }));
    // A copy of the queue at this moment, so the phase check is not overtaken by an upload that
    // finishes in the meantime.
    const std::optional<UploadJobList> atClose = jobs();
    EXPECT_TRUE(page->isSaving());
    EXPECT_TRUE(page->saveButton()->busy());
    ASSERT_EQ(atClose->size(), 1u);
    EXPECT_NE((*atClose)[0].phase, UploadPhase::done);
    EXPECT_EQ((*atClose)[0].label, QStringLiteral("Route \u201cCrimp line\u201d"));
    EXPECT_EQ((*atClose)[0].meta.value(QStringLiteral("kind")), QStringLiteral("route"));
    EXPECT_EQ((*atClose)[0].meta.value(QStringLiteral("wallId")), QStringLiteral("w1"));
    EXPECT_EQ((*atClose)[0].meta.value(QStringLiteral("name")), QStringLiteral("Crimp line"));
    EXPECT_EQ((*atClose)[0].meta.value(QStringLiteral("grade")), QStringLiteral("6A"));

    // Now the clock moves, the transition ends and the page is deleted. The job has to reach done
    // afterwards without it.
    ASSERT_TRUE(untilAsTimeGoes([this] { return screen() == nullptr; }));
    ASSERT_TRUE(runUntil([&] { return jobs()[0].phase == UploadPhase::done; }, 20000));
    const auto routes = storedRoutes(QStringLiteral("w1"));
    ASSERT_EQ(routes.size(), 1u);
    const ClimbingRoute stored = ClimbingRoute::fromMap(routes[0].id(), routes[0].data());
    EXPECT_EQ(stored.name, QStringLiteral("Crimp line"));
    EXPECT_EQ(stored.grade, QStringLiteral("6A"));
    EXPECT_EQ(stored.description, std::nullopt);
    EXPECT_EQ(stored.tags, QStringList{QStringLiteral("Crimp")});
    EXPECT_EQ(stored.creatorId, uid);
    EXPECT_EQ(stored.creatorName, QStringLiteral("Jana Horská"));
    EXPECT_FALSE(stored.hidden);
    EXPECT_EQ(stored.imageUrls.size(), 2);
    ASSERT_EQ(stored.points.size(), 5);
    EXPECT_EQ(std::count_if(stored.points.begin(), stored.points.end(), [](const RoutePoint& p) { return p.photoIndex == 1; }), 3);
    // `this->` is needed because the local route named `stored` hides the fixture function of the
    // same name.
    const std::optional<ValueMap> wallNow = this->stored(WallSpaceRefs::wallDoc(QStringLiteral("w1")));
    const std::optional<ValueMap> countersNow = this->stored(QStringLiteral("userCounters/") + uid);
    ASSERT_TRUE(wallNow && countersNow);
    // A wall's route id: ten letters and digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{10}$")).match(stored.id).hasMatch()) << stored.id.toStdString();
    // The wall was stored with a count of 0, and the climber's counter had not been seeded, so
    // both reach 1 through this single creation.
    EXPECT_EQ(wallNow->value(QStringLiteral("routeCount")), Value(std::int64_t{1}));
    EXPECT_EQ(countersNow->value(QStringLiteral("routesCount")), Value(std::int64_t{1}));
}

TEST_F(CreateRouteScreenTest, aRouteOnAHiddenWallIsHiddenThoughTheChoiceIsOffAndAnAreasRouteIdStartsWithO)
{
    const struct {
        const char* wallId;
        bool hidden;
        const char* id;
    } cases[] = {
        // The setter's own hidden wall (nobody else adds routes to it yet).
        {"w1", true, "^[A-Za-z0-9]{10}$"},
        // An outdoor area's routes: "o-" and ten letters and digits.
        {"o-abcdefghij", false, "^o-[A-Za-z0-9]{10}$"},
    };
    // The access document is written for the signed-in climber before the loop; of the two cases,
    // the outdoor area is the one it concerns.
    seed(QStringLiteral("outdoorAccess/") + uid, {{"grantedAt", now()}});
    for (const auto& c : cases) {
        const QString wallId = QString::fromLatin1(c.wallId);
        SCOPED_TRACE(c.wallId);
        storeWall(wallId, c.hidden, {}, uid);
        CreateRouteScreen* page = open(QStringLiteral("/walls/%1/add-route").arg(wallId));
        ASSERT_NE(page, nullptr);
        // The save follows only after the wall is loaded, so the page knows whether it is hidden.
        // The hide choice itself is never touched.
        ASSERT_TRUE(runUntil([&] { return page->wall().has_value(); }));
        fillSavable(page);
        addPhotoFile(page, photoFile(QStringLiteral("photo"), 0));
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        ASSERT_TRUE(untilAsTimeGoes([this] { return screen() == nullptr; }));
        ASSERT_EQ(jobs().size(), 1u);
        // Waits for any end of the upload, not just success, so a failed job is reported by the
        // next line at once instead of after 20 seconds.
        ASSERT_TRUE(runUntil([&] { return jobs()[0].phase != UploadPhase::uploading; }, 20000));
        ASSERT_EQ(jobs()[0].phase, UploadPhase::done);
        const auto routes = storedRoutes(wallId);
        ASSERT_EQ(routes.size(), 1u);
        const ClimbingRoute stored = ClimbingRoute::fromMap(routes[0].id(), routes[0].data());
        EXPECT_EQ(stored.hidden, c.hidden);
        EXPECT_TRUE(QRegularExpression(QString::fromLatin1(c.id)).match(stored.id).hasMatch()) << stored.id.toStdString();
        closeWindow();
        // The next creation comes after the cooldown of this one.
        clock.advance(std::chrono::minutes(1));
        RateLimits::forgetAll();
    }
}

TEST_F(CreateRouteScreenTest, theHoldCountCountsTheHoldsOfAllPhotosAndLeavesAtZero)
{
    storeWall(QStringLiteral("w1"), false);
    CreateRouteScreen* page = open(QStringLiteral("/walls/w1/add-route"));
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->holdCountChip()->isVisible());
    pickPhoto(page, photoFile(QStringLiteral("first"), 0));
    markHolds(page, 3);
    pickPhoto(page, photoFile(QStringLiteral("second"), 1));
    markHolds(page, 1);
    settle();
    EXPECT_TRUE(page->holdCountChip()->isVisible());
    // The chip adds up both photos, 3 + 1 = 4, although only the second is current.
    EXPECT_EQ(page->holdCountChip()->text(), QStringLiteral("4 holds"));

    // The photo picked last is the current one, so this removes the second photo with its single
    // hold and leaves 3. The next removal takes the first photo, and with a total of 0 the chip
    // hides.
    page->photos()->change([](RoutePhotoList& list) { return list.removeCurrent(); });
    settle();
    EXPECT_EQ(page->holdCountChip()->text(), QStringLiteral("3 holds"));
    page->photos()->change([](RoutePhotoList& list) { return list.removeCurrent(); });
    settle();
    EXPECT_FALSE(page->holdCountChip()->isVisible());
}

TEST_F(CreateRouteScreenTest, leavingAnEmptyPageClosesItAndLeavingWithAPhotoAsksFirst)
{
    storeWall(QStringLiteral("w1"), false);
    CreateRouteScreen* page = open(QStringLiteral("/walls/w1/add-route"));
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->isDirty());
    pressEscape(page);
    ASSERT_TRUE(untilAsTimeGoes([this] { return screen() == nullptr; }));

    // Pushes onto the same window and container rather than calling open(), so the second visit
    // shows that the page starts anew within one session. The clock then has to be advanced here,
    // as open() would do.
    window->router().push(QStringLiteral("/walls/w1/add-route"));
    settle();
    clock.advance(std::chrono::seconds(1));
    settle();
    page = screen();
    ASSERT_NE(page, nullptr);
    pickPhoto(page, photoFile(QStringLiteral("first"), 0));
    EXPECT_TRUE(page->isDirty());
    pressEscape(page);
    // Opening the question needs no clock time, so plain runUntil is enough. Escape must leave the
    // page in place while the guard is asking, which the last check confirms.
    ASSERT_TRUE(runUntil([this] { return root->findChild<LeaveGuard*>() && root->findChild<LeaveGuard*>()->isAsking(); }));
    EXPECT_NE(screen(), nullptr);
}

TEST_F(CreateRouteScreenTest, picturesOfTheEmptyPage)
{
    storeWall(QStringLiteral("w1"), false);
    for (const bool darkMode : {false, true}) {
        // Set before open(), which passes the theme to the window; each theme therefore gets a
        // window of its own.
        dark = darkMode;
        CreateRouteScreen* page = open(QStringLiteral("/walls/w1/add-route"), QSize(600, 1900));
        ASSERT_NE(page, nullptr);
        // The picture waits for the wall, so it shows the loaded form and not the state before it.
        ASSERT_TRUE(runUntil([&] { return page->wall().has_value(); }));
        settle();
        takePicture(*scope, darkMode ? QStringLiteral("create_route_empty_dark") : QStringLiteral("create_route_empty_light"));
        closeWindow();
    }
}

TEST_F(CreateRouteScreenTest, picturesOfThePageWithTwoPhotosAndHolds)
{
    storeWall(QStringLiteral("w1"), false);
    const QString first = photoFile(QStringLiteral("first"), 0);
    const QString second = photoFile(QStringLiteral("second"), 2);
    for (const bool darkMode : {false, true}) {
        dark = darkMode;
        CreateRouteScreen* page = open(QStringLiteral("/walls/w1/add-route"), QSize(600, 1100));
        ASSERT_NE(page, nullptr);
        pickPhoto(page, first);
        markHolds(page, 2);
        pickPhoto(page, second);
        markHolds(page, 3);
        // Gives timed changes from picking and marking a full second to end, so the picture does
        // not catch them halfway.
        clock.advance(std::chrono::seconds(1));
        settle();
        takePicture(*scope, darkMode ? QStringLiteral("create_route_photos_dark") : QStringLiteral("create_route_photos_light"));
        closeWindow();
    }
}

}  // namespace
}  // namespace vrex::testing
