// The edit-route page as the route table builds it, in a routed window of a signed-in session on
// the embedded backend (its rules and file store), the real upload queue and the manual clock:
// the route's values on the page, what counts as a change, the save handed to the queue with the
// page closed before any upload, a crop of a stored photo saved with its backup, publishing,
// deleting, a co-author giving the co-authorship up, a stranger's not-available page, and pictures
// of the author's and a co-author's page in both modes (VREX_PICTURES_DIR=<folder> keeps them).
#include "tests/app/features/routes/edit/EditRouteFixture.h"
#include "tests/support/TemporaryFolders.h"

#include "core/router/EditLoaders.h"
#include "core/router/RouteErrorScreen.h"
#include "core/router/ScreenBuilders.h"
#include "core/upload/UploadJobs.h"
#include "core/utils/FsParse.h"
#include "core/holds/editor/PhotoRouteEditor.h"
#include "core/holds/scan_ui/HoldModuleChip.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/ToggleSwitch.h"
#include "core/widgets/dialogs/LeaveGuard.h"
#include "core/widgets/dialogs/TimedConfirm.h"
#include "features/routes/data/kept/KeptRouteCreate.h"
#include "features/routes/data/kept/KeptRouteEditSave.h"
#include "features/routes/domain/RoutePhotoList.h"
#include "features/routes/presentation/RoutesScreens.h"
#include "features/routes/presentation/edit/EditRouteScreen.h"
#include "features/routes/presentation/edit/RouteAuthorCard.h"
#include "features/routes/presentation/edit/RouteDangerButton.h"
#include "features/routes/presentation/edit/RouteVisibilityCard.h"
#include "features/routes/presentation/form/RouteFormFields.h"
#include "features/routes/presentation/form/RouteGradeField.h"
#include "features/routes/presentation/form/RoutePhotosModel.h"
#include "features/routes/presentation/form/RoutePhotosSection.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/router/RouteTable.h"

#include <QScrollArea>

namespace vrex::testing {
namespace {

class EditRouteScreenTest : public EditRouteTest {
protected:
    void SetUp() override
    {
        EditRouteTest::SetUp();
        store = preferences::PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json")));
        registerRouteUploads();
    }
    void TearDown() override
    {
        EditRouteTest::TearDown();
        UploadJobs::unregisterKind(QString::fromLatin1(kRouteCreateUploadKind));
        UploadJobs::unregisterKind(QString::fromLatin1(kRouteEditUploadKind));
        // The preferences file's last writes land before its folder goes.
        drainEventsAndWorkers();
        store.reset();
        drainEventsAndWorkers();
    }

    // The window of `uid`'s session with the edit page's path as the route table registers it, or
    // with the page that opens `crop` for its crops.
    void openEditWindow(const std::optional<QString>& uid, ThemeMode mode = ThemeMode::light,
                        std::optional<PhotoCropOpener> crop = std::nullopt)
    {
        auto screens = std::make_shared<ScreenBuilders>();
        registerRoutesScreens(*screens);
        router::PageBuilder builder = *screens->find(QStringLiteral("EditRouteScreen"));
        if (crop) {
            builder = [crop](const router::RouteState& state) -> QWidget* {
                return editRouteScreen(*state.extra.as<ClimbingRoute>(), *crop);
            };
        }
        router::RouteList pages;
        pages.push_back(RoutedWindow::page(QStringLiteral("/walls/:wallId/route/:routeId/edit"), std::move(builder)));
        // The upload queue keeps its saves in the session's preferences file.
        std::vector<providers::Override> session;
        session.push_back(preferences::preferencesProvider.overrideWithValue(store));
        session.push_back(uploadLifecycleProvider.overrideWithValue(static_cast<scopes::AppLifecycle*>(nullptr)));
        openWindow(uid, mode, std::move(session), std::move(pages));
    }

    // The author's stored route "r1" on "w1" with two photos and a hold on each, and its co-authors.
    ClimbingRoute routeWithPhotos(const QString& author, const QStringList& coAuthors = {})
    {
        seedWall(QStringLiteral("w1"), QStringLiteral("owner"));
        ClimbingRoute route = newRoute(QStringLiteral("w1"), author);
        route.creatorName = QStringLiteral("ada lovelace");
        route.coAuthorIds = coAuthors;
        for (qsizetype i = 0; i < coAuthors.size(); ++i) route.coAuthorNames.push_back(QStringLiteral("grace hopper"));
        for (int photo = 0; photo < 2; ++photo) {
            RoutePoint hold;
            hold.x = 0.7;
            hold.y = 0.4;
            hold.photoIndex = photo;
            route.points.push_back(hold);
        }
        created(*routes, route, QStringLiteral("r1"),
                {photoFile(QStringLiteral("first"), QColor(200, 40, 40)), photoFile(QStringLiteral("second"), QColor(40, 40, 200))});
        return *awaitTask(routes->getById(QStringLiteral("w1"), QStringLiteral("r1")));
    }

    // Opens the edit page with the route handed over, as the route page does.
    EditRouteScreen* openEditPage(const ClimbingRoute& route)
    {
        closed = std::make_unique<StartedTask<std::optional<EditRouteResult>>>(window->router().push<EditRouteResult>(
            QStringLiteral("/walls/%1/route/%2/edit").arg(route.wallId, route.id), route));
        drainEvents();
        return screen();
    }
    // The page shown (a page closed before may wait for its deletion).
    EditRouteScreen* screen() const
    {
        for (auto* shown : window->window()->findChildren<EditRouteScreen*>()) {
            if (shown->isVisible()) return shown;
        }
        return nullptr;
    }

    vrex::testing::TemporaryDir prefsDir;
    std::shared_ptr<preferences::PreferencesStore> store;

    static LeaveGuard* guardOf(QWidget* page)
    {
        for (QWidget* above = page; above; above = above->parentWidget()) {
            if (auto* guard = qobject_cast<LeaveGuard*>(above)) return guard;
        }
        return nullptr;
    }

    // Goes back as the app bar's arrow does; the guard may refuse and ask.
    void goBack()
    {
        window->router().rootNavigator().maybePop();
        settle();
    }
};

TEST_F(EditRouteScreenTest, theOpenedRouteFillsThePage)
{
    const QString author = signInAs(QStringLiteral("701"));
    ClimbingRoute route = createdRoute(author, {QStringLiteral("co")});
    openEditWindow(author);
    EditRouteScreen* page = openEditPage(route);
    ASSERT_NE(page, nullptr);

    const EditRouteForm form = page->form();
    EXPECT_EQ(page->fields()->values().name, route.name);
    EXPECT_EQ(form.tags, route.tags);
    EXPECT_EQ(form.coAuthorIds, QStringList{QStringLiteral("co")});
    EXPECT_EQ(page->photosModel()->photos().keptUrls(), route.imageUrls);
    EXPECT_EQ(page->photosModel()->holdType(), HoldType::movement);
    EXPECT_FALSE(page->isChanged());

    // Who sees what: the author, without the administrator mode.
    EXPECT_FALSE(page->authorCard()->isVisibleTo(page));
    EXPECT_TRUE(page->deleteButton()->isVisibleTo(page));
    EXPECT_FALSE(page->leaveButton()->isVisibleTo(page));
    EXPECT_FALSE(page->visibilityCard()->isVisibleTo(page));
    EXPECT_NE(page->fields()->coAuthorsEditor(), nullptr);
    EXPECT_TRUE(page->appBar()->isAncestorOf(page->holdModuleChip()));
}

TEST_F(EditRouteScreenTest, onlyTheAuthorACoAuthorOrTheAdministratorModeUseThePage)
{
    const QString author = signInAs(QStringLiteral("711"));
    const ClimbingRoute route = createdRoute(author, {QStringLiteral("co")});
    struct Case {
        const char* label;
        std::optional<QString> uid;
        bool page;
    };
    const Case cases[] = {{"the author", author, true},
                          {"a co-author", QStringLiteral("co"), true},
                          {"a stranger", QStringLiteral("stranger"), false},
                          {"nobody signed in", std::nullopt, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        openEditWindow(c.uid);
        openEditPage(route);
        EXPECT_EQ(screen() != nullptr, c.page);
        EXPECT_EQ(window->window()->findChild<NotAvailableScaffold*>() != nullptr, !c.page);
        window.reset();
        settle();
    }
}

TEST_F(EditRouteScreenTest, aChangeOfOnlyTheSectorAsksBeforeLeavingAndAnUnchangedPageLeavesAtOnce)
{
    const QString author = signInAs(QStringLiteral("721"));
    const ClimbingRoute route = createdRoute(author);
    openEditWindow(author);

    // Unchanged: back leaves without a question and without a result.
    openEditPage(route);
    goBack();
    ASSERT_TRUE(closed->finish());
    EXPECT_EQ(closed->value(), std::nullopt);

    // Only the sector: the guard asks (save, discard, stay); stay keeps the page.
    EditRouteScreen* page = openEditPage(route);
    RouteFormValues values = page->fields()->values();
    values.sector = WallSector{.id = QStringLiteral("s2"), .name = QStringLiteral("Cave")};
    page->fields()->setValues(values);
    EXPECT_TRUE(page->isChanged());
    goBack();
    LeaveGuard* guard = guardOf(page);
    ASSERT_NE(guard, nullptr);
    EXPECT_TRUE(guard->isAsking());
    EXPECT_FALSE(closed->isDone());
}

TEST_F(EditRouteScreenTest, aGradeOffTheListOpensOnAChipOfItsLevelAndAProjectStaysAsItIs)
{
    const QString author = signInAs(QStringLiteral("722"));
    const ClimbingRoute stored = createdRoute(author);
    openEditWindow(author);
    struct Case {
        const char* stored;
        const char* opensAs;
        const char* chip;  // "" for none
    };
    const Case cases[] = {{"6a+", "6A", "6A"}, {"6B", "6B", "6B"}, {"P", "P", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ClimbingRoute route = stored;
        route.grade = QString::fromUtf8(c.stored);
        EditRouteScreen* page = openEditPage(route);
        ASSERT_NE(page, nullptr);
        RouteGradeField* field = page->fields()->gradeField();
        EXPECT_EQ(field->grade().grade(), QString::fromUtf8(c.opensAs));
        EXPECT_EQ(field->selectedChip(), QString::fromUtf8(c.chip));
        EXPECT_EQ(page->form().grade.grade(), QString::fromUtf8(c.opensAs));
        // What the page opened with counts as unchanged: back leaves without asking.
        EXPECT_FALSE(page->isChanged());
        goBack();
        ASSERT_TRUE(closed->finish());
        EXPECT_EQ(closed->value(), std::nullopt);
    }
}

TEST_F(EditRouteScreenTest, aNewRouteValueFillsThePageAgainOnlyWhenWhatTheFormEditsChanged)
{
    const QString author = signInAs(QStringLiteral("725"));
    const ClimbingRoute route = createdRoute(author);
    openEditWindow(author);
    EditRouteScreen* page = openEditPage(route);
    const auto typeName = [&](const QString& name) {
        RouteFormValues values = page->fields()->values();
        values.name = name;
        page->fields()->setValues(values);
    };

    // Only a rule the form does not compare changed (the same lists): the edit in progress stays.
    typeName(QStringLiteral("Typed"));
    ClimbingRoute sameLists = page->route();
    sameLists.allFeet = !sameLists.allFeet;
    page->setRoute(sameLists);
    EXPECT_EQ(page->fields()->values().name, "Typed");
    EXPECT_TRUE(page->route().allFeet == sameLists.allFeet);

    // Another name from outside: the form shows the new value and counts as unchanged.
    ClimbingRoute renamed = page->route();
    renamed.name = QStringLiteral("Renamed elsewhere");
    page->setRoute(renamed);
    EXPECT_EQ(page->fields()->values().name, "Renamed elsewhere");
    EXPECT_FALSE(page->isChanged());
}

TEST_F(EditRouteScreenTest, aSaveClosesThePageAtOnceAndTheQueueMergesTheRouteWithItsNewPhoto)
{
    const QString author = signInAs(QStringLiteral("731"));
    const ClimbingRoute route = createdRoute(author);
    openEditWindow(author);
    EditRouteScreen* page = openEditPage(route);

    RouteFormValues values = page->fields()->values();
    values.name = QStringLiteral("Renamed line");
    page->fields()->setValues(values);
    const QString picked = photoFile(QStringLiteral("added"));
    page->photosModel()->change([&](RoutePhotoList& list) { return list.add(picked); });

    // An empty name is refused under Save, and nothing is handed over.
    values.name = QStringLiteral("  ");
    page->fields()->setValues(values);
    EXPECT_FALSE(awaitTask(page->save()));
    EXPECT_EQ(page->formError(), std::optional<QString>("Route not saved: enter a route name."));
    EXPECT_TRUE(window->container().read(uploadJobsProvider).empty());

    values.name = QStringLiteral("Renamed line");
    page->fields()->setValues(values);
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    // Closed with `saved` at once; the queue does the rest (how far it got by then depends on the
    // machine's load, so the stored route is not checked here).
    ASSERT_TRUE(closed->finish());
    EXPECT_EQ(closed->value(), std::optional<EditRouteResult>(EditRouteResult::saved));

    ASSERT_TRUE(runUntil([&] {
        const auto saved = storedRoute(QStringLiteral("w1"), QStringLiteral("r1"));
        return FsParse::stringList(saved.value("imageUrls")).size() == route.imageUrls.size() + 1;
    }, 15000));
    const auto saved = storedRoute(QStringLiteral("w1"), QStringLiteral("r1"));
    EXPECT_EQ(FsParse::string(saved.value("name")), "Renamed line");
    EXPECT_EQ(FsParse::stringList(saved.value("imageUrls")).mid(0, route.imageUrls.size()), route.imageUrls);
}

TEST_F(EditRouteScreenTest, aCroppedStoredPhotoIsSavedWithItsBackupAndACropAgainStartsFromTheUncroppedPhoto)
{
    const QString author = signInAs(QStringLiteral("735"));
    const ClimbingRoute route = routeWithPhotos(author);
    ASSERT_EQ(route.imageUrls.size(), 2);
    std::vector<PhotoCropInput> given;
    const std::vector<CropRect> answers = {CropRect{0, 0, 0.5, 1}, CropRect{0, 0, 1, 1}};
    openEditWindow(author, ThemeMode::light, [&](QWidget*, PhotoCropInput in) -> QCoro::Task<std::optional<CropRect>> {
        given.push_back(in);
        co_return std::optional<CropRect>(answers[given.size() - 1]);
    });
    EditRouteScreen* page = openEditPage(route);

    // The first stored photo, cropped: its URL leaves, the cropped file is the last photo and current.
    ASSERT_TRUE(StartedTask<void>(page->cropCurrent()).finish());
    const RoutePhotoList& photos = page->photosModel()->photos();
    EXPECT_EQ(photos.keptUrls(), QStringList{route.imageUrls[1]});
    ASSERT_EQ(photos.files().size(), 1);
    EXPECT_EQ(photos.current(), 1);
    ASSERT_EQ(page->cropDrafts().all().size(), 1);
    EXPECT_EQ(page->cropDrafts().all()[0].url, route.imageUrls[0]);
    EXPECT_TRUE(page->isChanged());

    // Cropped again: from the uncropped photo with the earlier rectangle; the whole photo restores
    // it, still with one pending backup of the stored photo.
    ASSERT_TRUE(StartedTask<void>(page->cropCurrent()).finish());
    ASSERT_EQ(given.size(), 2u);
    EXPECT_EQ(given[1].initial, std::optional<CropRect>(answers[0]));
    ASSERT_EQ(page->cropDrafts().all().size(), 1);
    EXPECT_EQ(page->cropDrafts().all()[0].url, route.imageUrls[0]);
    ASSERT_EQ(page->photosModel()->photos().files().size(), 1);

    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(closed->finish());
    ASSERT_TRUE(runUntil([&] {
        const firestore::Value stored = storedRoute(QStringLiteral("w1"), QStringLiteral("r1")).value("photoBackups");
        const firestore::ValueList* backups = stored.getIf<firestore::ValueList>();
        return backups && !backups->empty();
    }, 15000));
    const auto saved = storedRoute(QStringLiteral("w1"), QStringLiteral("r1"));
    const QStringList urls = FsParse::stringList(saved.value("imageUrls"));
    ASSERT_EQ(urls.size(), 2);
    EXPECT_EQ(urls[0], route.imageUrls[1]);
    const QList<PhotoBackupInfo> backups = ClimbingRoute::fromMap(QStringLiteral("r1"), saved).photoBackups;
    ASSERT_EQ(backups.size(), 1);
    EXPECT_EQ(backups[0].url, route.imageUrls[0]);
    EXPECT_EQ(backups[0].cropped, urls[1]);
}

TEST_F(EditRouteScreenTest, publishingFromTheCardShowsTheRouteToEveryone)
{
    const QString author = signInAs(QStringLiteral("741"));
    const ClimbingRoute route = createdRoute(author, {}, /*hidden=*/true);
    openEditWindow(author);
    EditRouteScreen* page = openEditPage(route);
    ASSERT_TRUE(page->visibilityCard()->isVisibleTo(page));

    QTest::mouseClick(page->visibilityCard()->toggle(), Qt::LeftButton);
    settle();
    press("confirm");
    ASSERT_TRUE(runUntil([&] { return !page->visibilityCard()->isVisibleTo(page); }));
    EXPECT_FALSE(FsParse::boolean(storedRoute(QStringLiteral("w1"), QStringLiteral("r1")).value("hidden"), true));
    EXPECT_FALSE(page->isChanged());
}

TEST_F(EditRouteScreenTest, theAuthorDeletesTheRouteAndThePageClosesWithDeleted)
{
    const QString author = signInAs(QStringLiteral("751"));
    const ClimbingRoute route = createdRoute(author);
    openEditWindow(author);
    EditRouteScreen* page = openEditPage(route);

    QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
    settle();
    press("confirm");
    ASSERT_TRUE(closed->finish());
    EXPECT_EQ(closed->value(), std::optional<EditRouteResult>(EditRouteResult::deleted));
    EXPECT_FALSE(exists(routePath("w1", "r1")));
}

TEST_F(EditRouteScreenTest, aCoAuthorGivesTheCoAuthorshipUpThroughBothTimedQuestions)
{
    const QString coAuthor = signInAs(QStringLiteral("761"));
    signOut();
    const QString author = signInAs(QStringLiteral("760"));
    const ClimbingRoute route = createdRoute(author, {coAuthor});
    signOut();
    signInAs(QStringLiteral("761"));
    openEditWindow(coAuthor);
    EditRouteScreen* page = openEditPage(route);
    ASSERT_TRUE(page->leaveButton()->isVisibleTo(page));
    EXPECT_FALSE(page->deleteButton()->isVisibleTo(page));
    EXPECT_EQ(page->fields()->coAuthorsEditor() != nullptr, true);

    QTest::mouseClick(page->leaveButton(), Qt::LeftButton);
    settle();
    for (const char* title : {"Give up co-authorship?", "Really? This can't be undone"}) {
        auto* question = topModal<TimedConfirmView>();
        ASSERT_NE(question, nullptr) << title;
        EXPECT_EQ(question->title()->text(), title);
        seconds(5);
        press("confirm");
    }
    ASSERT_TRUE(closed->finish());
    EXPECT_EQ(closed->value(), std::optional<EditRouteResult>(EditRouteResult::deleted));
    EXPECT_TRUE(FsParse::stringList(storedRoute(QStringLiteral("w1"), QStringLiteral("r1")).value("coAuthorIds")).isEmpty());
}

TEST_F(EditRouteScreenTest, pictures)
{
    const QString coAuthor = signInAs(QStringLiteral("771"));
    signOut();
    const QString author = signInAs(QStringLiteral("770"));
    const ClimbingRoute route = routeWithPhotos(author, {coAuthor});
    struct View {
        const char* name;
        QString uid;
    };
    for (const View& view : {View{"author", author}, View{"coauthor", coAuthor}}) {
        for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
            openEditWindow(view.uid, mode);
            EditRouteScreen* page = openEditPage(route);
            ASSERT_NE(page, nullptr);
            ASSERT_TRUE(runUntil([&] {
                PhotoRouteEditor* editor = page->photosSection()->editor();
                return editor && !editor->photoRect().isEmpty();
            }));
            settle();
            // The whole form, as it scrolls under the app bar.
            const QString name = QStringLiteral("edit_route_%1_%2")
                                     .arg(QLatin1String(view.name),
                                          mode == ThemeMode::light ? QStringLiteral("light") : QStringLiteral("dark"));
            takePicture(*window->window(), name);
            takePicture(*page->scrollArea()->widget(), name + QStringLiteral("_form"));
            closed.reset();
            window.reset();
            settle();
        }
    }
}

}  // namespace
}  // namespace vrex::testing
