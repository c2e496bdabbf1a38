// The edit-wall page on the embedded backend (its database with the app's rules and its file store)
// with the real wall repository and upload queue: the save handed to the queue with its uploads, a
// save that fails and gives its edit back to the page, the map rules, the dirty test, the place
// field and its search, and the spray-wall report.
#include "features/walls/presentation/edit/EditWallScreen.h"
#include "features/walls/domain/SpraywallReport.h"
#include "features/walls/presentation/edit/PlaceMatchSheet.h"

#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/account/AccountProviders.h"
#include "core/config/AppConfig.h"
#include "core/diagnostics/CrashQueue.h"
#include "core/diagnostics/CrashReporter.h"
#include "core/io/StorageReferenceTarget.h"
#include "core/io/StorageUpload.h"
#include "core/io/picker/ImagePicker.h"
#include "core/localization/Localization.h"
#include "core/map/LocationFormField.h"
#include "core/providers/AdminProviders.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/OpenLink.h"
#include "core/walls/WallProviders.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/images/AdaptiveRatioImage.h"
#include "core/widgets/images/ImageDiskCache.h"
#include "core/widgets/images/ImageView.h"
#include "core/upload/UploadJobs.h"
#include "features/walls/data/WallsProviders.h"
#include "features/walls/data/kept/KeptWallCreate.h"
#include "features/walls/data/kept/KeptWallEditSave.h"
#include "features/walls/data/kept/WallEditDrafts.h"
#include "features/walls/presentation/form/OpeningHoursSection.h"
#include "core/widgets/FormTextField.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "platform/motion/MotionSettings.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/EscapeBack.h"
#include "platform/router/Modals.h"
#include "platform/router/NavigatorView.h"
#include "platform/router/NoteMessenger.h"
#include "platform/router/PageHost.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "platform/scopes/AppLifecycle.h"
#include "platform/storage/Reference.h"
#include "platform/storage/Storage.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/RouterWindow.h"
#include "tests/support/ScriptedImagePicker.h"
#include "tests/support/ShownNote.h"
#include "tests/support/StartedTask.h"
#include "tests/support/TemporaryFolders.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTimeZone>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

// Keeps the links handed to the system; answers as told.
class EditWallLauncher final : public LinkLauncher {
public:
    // What launch answers; false plays a system that could not open the link.
    bool opens = true;
    std::vector<QUrl> launched;
    // The address is kept before the answer is given, so a refused launch is recorded too.
    bool launch(const QUrl& url, Mode) override
    {
        launched.push_back(url);
        return opens;
    }
};

// Scripted searches; the rest as the real service (ids and links are read without asking anybody).
class EditWallPlaces final : public GooglePlacesService {
public:
    // An empty token getter is enough, because the search overridden below does not go through to
    // the base class.
    EditWallPlaces() : GooglePlacesService(IdTokenGetter()) {}
    QCoro::Task<std::vector<GooglePlaceCandidate>> searchPlaces(QString name, std::optional<QString> location,
                                                                std::optional<double>, std::optional<double>,
                                                                QString) override
    {
        // Counted and remembered before a possible failure, so a test can see what was asked for
        // even when the search throws.
        ++searches;
        // A missing location leaves nothing after the bar; with one it reads like "Boulder
        // Bar|Bratislava".
        lastSearch = name + QLatin1Char('|') + location.value_or(QString());
        // Thrown inside the coroutine, so the exception travels in the task and comes out where
        // the page awaits it, as a failed request would. It goes before found, whatever that
        // holds.
        if (error) std::rethrow_exception(error);
        // Hands out a copy, so the same found list can answer several searches.
        co_return std::vector<GooglePlaceCandidate>(found);
    }
    int searches = 0;
    QString lastSearch;
    std::vector<GooglePlaceCandidate> found;
    // Stays in force for later searches until it is replaced or cleared; null lets the search
    // succeed.
    std::exception_ptr error;
};

// The first is the place that storedWall has, the second the one tests change it to, so the stored
// value shows which of them won.
const QString kPlaceA = QStringLiteral("ChIJN1t_tDeuEmsRUsoyG83frY4");
const QString kPlaceB = QStringLiteral("ChIJrTLr-GyuEmsRBfy61i59si0");

// Sets up one signed-in author and what the page needs around them. storedWall and storeWall put a
// wall into the database, open shows its page, save runs the page's save and then the queue, and
// readBack gives the result. The provider container is made at the first open and shared by later
// ones, so a user or role set before that takes effect by itself, while a later change needs its
// provider invalidated. The picker, launcher, texts and crash reporter are installed globally and
// must be taken out again after the test.
class EditWallScreenTest : public ServicesTest, public RouterWindowFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first because it provides the backend used on the next line.
        ServicesTest::SetUp();
        backend->installAsDefault();
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        setCatalogueLookup([this](const QWidget*) { return english; });
        // Set before the scoped settings below take effect, so cached pictures land in this test's
        // temporary folder.
        cacheSettings.folder = cacheDir.path();
        imageCache = std::make_unique<ScopedImageCacheSettings>(cacheSettings);
        store = preferences::PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json")));
        CrashReporter::Environment environment;
        environment.lifecycle = &lifecycle;
        // Answers with no facts at once, so starting the reporter does not depend on the machine
        // the test runs on.
        environment.deviceFacts = []() -> QCoro::Task<TextMap> { co_return TextMap{}; };
        reporter = std::make_unique<CrashReporter>(environment);
        CrashReporter::install(reporter.get());
        // The reporter gets the same store that reportsOf reads, which is how a test sees what was
        // reported.
        awaitTask(reporter->init(store));
        picker = std::make_shared<ScriptedImagePicker>();
        ImagePicker::install(picker);
        LinkLauncher::install(&launcher);
        places = std::make_shared<EditWallPlaces>();
        // The kinds have to be known before a page hands its first job to the queue; TearDown
        // takes them off again.
        registerWallUploads();
        // The returned id becomes creatorId in storedWall, which makes this user the author of the
        // test walls.
        author = signInAs(QStringLiteral("801"));
    }

    void TearDown() override
    {
        // The window goes before the container, because the page in it still uses the container's
        // providers. scope and root belong to that window and are cleared together with it.
        window.reset();
        scope = nullptr;
        root = nullptr;
        // May be null already: the picture test disposes of its container itself at the end of a
        // round.
        if (container) container->dispose();
        container.reset();
        settle();
        // Taken off only after the container and its queue are gone, so no job is left that could
        // still need its kind.
        UploadJobs::unregisterKind(QString::fromLatin1(kWallCreateUploadKind));
        UploadJobs::unregisterKind(QString::fromLatin1(kWallEditUploadKind));
        // The launcher is a member of this fixture and was installed by address; left installed,
        // it would point to a destroyed object in the next test.
        LinkLauncher::install(nullptr);
        ImagePicker::install(nullptr);
        // Uninstalled before the reset on the next line, since only a plain pointer was installed
        // and the fixture owns the reporter.
        CrashReporter::install(nullptr);
        reporter.reset();
        imageCache.reset();
        // The lookup holds a pointer to this fixture, so it must not outlive the test.
        setCatalogueLookup({});
        settle();
    }

    // Runs ten rounds, because handling one event can post another and a deleted widget can leave
    // new events behind; a single round might stop halfway through closing a page.
    static void settle()
    {
        for (int i = 0; i < 10; ++i) {
            drainEvents();
            // Qt keeps deleteLater objects alive while events are processed outside a running
            // event loop, so their deletion is asked for explicitly. Without it closed pages would
            // still be found by findChild.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // A real JPEG picture of one colour in the test's folder.
    QString photoFile(const QString& name, QColor color = QColor(200, 80, 40))
    {
        QImage image(160, 100, QImage::Format_RGB32);
        image.fill(color);
        const QString path = files.filePath(name + QStringLiteral(".jpg"));
        // EXPECT and not ASSERT, since ASSERT can only be used in functions that return nothing.
        EXPECT_TRUE(image.save(path, "JPEG"));
        return path;
    }

    // An indoor wall of the author, stored as the app stores it.
    WallEntity storedWall(const QString& id = QStringLiteral("w1"))
    {
        WallEntity wall;
        wall.id = id;
        wall.name = QStringLiteral("Boulder Bar");
        wall.description = QStringLiteral("Two floors");
        wall.location = QStringLiteral("Bratislava");
        wall.country = QStringLiteral("Slovensko");
        // The author's own wall, so the page opened by default shows the place field and lets the
        // user manage the map.
        wall.creatorId = author;
        wall.creatorName = QStringLiteral("Jana");
        // 86400000 milliseconds are one day, so the wall was made the day before the test clock's
        // present time.
        wall.createdAt = QDateTime::fromMSecsSinceEpoch(clock.now().toMSecsSinceEpoch() - 86400000, Qt::UTC);
        wall.routeCount = 3;
        wall.lat = 48.15;
        wall.lng = 17.11;
        wall.placeId = kPlaceA;
        wall.photoUrls = {localUrl(QStringLiteral("1.jpg")), localUrl(QStringLiteral("2.jpg")), localUrl(QStringLiteral("3.jpg"))};
        // The cover repeats the first photo, the same relation a saved record has.
        wall.imageUrl = wall.photoUrls.first();
        wall.openingHours.insert(QStringLiteral("Pondelok"), QStringLiteral("16:00-22:00"));
        return wall;
    }
    // Writes under walls only; the test with an outdoor area seeds its own collection.
    void storeWall(const WallEntity& wall) { seed(QStringLiteral("walls/") + wall.id, wall.toMap()); }
    WallEntity readBack(const QString& id = QStringLiteral("w1"))
    {
        // A missing document reads as a wall with empty fields, so the expectations on it fail
        // instead of the test crashing.
        return WallEntity::fromMap(id, stored(QStringLiteral("walls/") + id).value_or(ValueMap{}));
    }

    // Who the session's user is, and their roles.
    void asUser(const QString& uid, const QString& displayName = QStringLiteral("Jana Horská"))
    {
        // Changes only what the providers answer. Who is signed in at the backend is set by
        // signInAs, and a container that already exists needs currentUserProvider invalidated
        // before it notices.
        user = AppUser{};
        user->uid = uid;
        user->displayName = displayName;
    }

    // The role and user overrides read the fixture's fields whenever a provider is computed, not
    // once here. A test can therefore change a field and invalidate its provider to switch the
    // user in the middle.
    void makeContainer()
    {
        std::vector<providers::Override> overrides = wallsSessionOverrides();
        overrides.push_back(currentUserProvider.overrideWith([this](providers::Ref&) { return user; }));
        overrides.push_back(isAdminProvider.overrideWith([this](providers::Ref&) { return admin; }));
        overrides.push_back(adminModeEffectiveProvider.overrideWith([this](providers::Ref&) { return adminMode; }));
        overrides.push_back(adminAccessAllowedProvider.overrideWith([this](providers::Ref&) { return admin; }));
        overrides.push_back(googlePlacesServiceProvider.overrideWithValue(std::shared_ptr<GooglePlacesService>(places)));
        overrides.push_back(preferences::preferencesProvider.overrideWithValue(store));
        overrides.push_back(uploadLifecycleProvider.overrideWithValue(static_cast<scopes::AppLifecycle*>(nullptr)));
        container = providers::ProviderContainer::create(std::move(overrides));
    }

    // The page of the wall, pushed above a home page.
    EditWallScreen* open(const WallEntity& wall, QSize size = QSize(760, 1400))
    {
        // Only a default: a test that called asUser before keeps its own user.
        if (!user) asUser(author);
        // Later opens reuse the container, so the upload queue and its jobs outlive the page that
        // created them. Tests rely on this when they open the wall again after a failed save.
        if (!container) makeContainer();
        // One window at a time: the previous one closes first.
        window.reset();
        scope = nullptr;
        root = nullptr;
        // Lets the old page be deleted completely, so that screen() cannot find it once the new
        // window is up.
        settle();
        router::RouterConfig config;
        config.initialLocation = QStringLiteral("/walls");
        std::vector<router::Route> routes{
            router::Route{.path = QStringLiteral("/walls"),
                          .builder = [](const router::RouteState&) -> QWidget* {
                              auto* page = new QWidget;
                              page->setObjectName(QStringLiteral("wallsHome"));
                              return page;
                          }},
            router::Route{.path = QStringLiteral("/walls/:wallId/edit"),
                          .builder = [](const router::RouteState& state) -> QWidget* {
                              // The page gets the wall carried by the navigation, not the one in
                              // the database. That lets a test change the stored wall behind an
                              // open form. The wall must be there, as it is dereferenced without a
                              // check.
                              return editWallScreen(*state.extra.as<WallEntity>());
                          }}};
        showPages(container, std::move(config), routes, {.mode = themeMode(dark), .size = size, .guardTaps = false});
        settle();
        // Kept in the fixture because the task of the push has to outlive this call, and a test
        // can open several pages.
        pushed.push_back(std::make_unique<StartedTask<std::any>>(
            window->router().push(QStringLiteral("/walls/") + wall.id + QStringLiteral("/edit"), wall)));
        settle();
        // The result of the wait is not checked: if the page did not appear, null is returned and
        // the test has to notice.
        runUntil([this] { return screen() != nullptr; });
        settle();
        return screen();
    }

    // Looked up anew at each call, so it gives null once the page is gone, whereas a pointer kept
    // from open would then dangle.
    EditWallScreen* screen() const { return root ? root->findChild<EditWallScreen*>() : nullptr; }
    bool pageClosed() const { return screen() == nullptr; }


    QStringList objectsUnder(const QString& folder)
    {
        return backend->storageEngine().objectPathsUnder(folder);
    }

    QList<QJsonObject> reportsOf(const QString& kind) const
    {
        QList<QJsonObject> found;
        // Read from the preferences store and filtered by kind, so that reports of another kind
        // don't upset a count.
        for (const QJsonObject& report : readCrashQueue(*store)) {
            if (report.value("kind").toString() == kind) found.append(report);
        }
        return found;
    }

    // Runs the page's save to its end: handed over, then the upload queue's job run.
    bool save()
    {
        // This task ends when the edit is handed to the queue, before the uploads are through. A
        // true result therefore means handed over, not stored; whether it worked shows in jobs()
        // or readBack().
        StartedTask<bool> saving(screen()->save());
        EXPECT_TRUE(saving.finish(15000));
        // A failed job ends the wait as well, since it is no longer uploading.
        EXPECT_TRUE(runUntil([this] { return jobsSettled(); }, 15000));
        settle();
        // value() is read last, after the task is known to have ended without an exception.
        return saving.isDone() && !saving.failed() && saving.value();
    }

    UploadJobList jobs() const { return container->read(uploadJobsProvider); }
    // No job of the queue is running.
    bool jobsSettled() const
    {
        const UploadJobList list = jobs();
        // An empty list counts as settled, which covers a save that the form stopped before any
        // job was made.
        return std::none_of(list.begin(), list.end(), [](const UploadJob& job) { return job.phase == UploadPhase::uploading; });
    }

    // A widget of the given name anywhere in the window (pages, sheets, dialogs).
    template <typename T = QWidget>
    T* findNamed(const QString& name) const
    {
        // Goes through the top-level widgets because sheets and dialogs may be windows of their
        // own. findChild looks only below a widget, so a top-level widget of that name is not
        // found itself.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (T* found = top->findChild<T*>(name)) return found;
        }
        return nullptr;
    }

    // Adds photos through the page's add action: the source sheet, then the picker's answer.
    void addPhotos(const QStringList& files)
    {
        // The answer is queued before the page asks, as the picker is called as soon as the
        // gallery is chosen.
        picker->answers.push_back(files);
        // Started and not awaited: the task waits for a choice in the source sheet, which is only
        // clicked further down.
        StartedTask<void> picking(screen()->pickWallPhotos());
        QWidget* gallery = nullptr;
        // A failing ASSERT only leaves this helper and the test goes on, so tests check the number
        // of photos afterwards where it matters.
        ASSERT_TRUE(runUntil([&] { return (gallery = findNamed(QStringLiteral("wallPhotosChooseFromGallery"))); }));
        QTest::mouseClick(gallery, Qt::LeftButton, {}, gallery->rect().center());
        ASSERT_TRUE(picking.finish());
        settle();
    }

    // An address on the loopback server; nothing is stored there, so a picture shows its error look.
    QString localUrl(const QString& name) const { return backend->baseUrl().toString() + QStringLiteral("/test-pictures/") + name; }

    // A real picture in the file store and its download address.
    QString storedPicture(const QString& path, QColor color)
    {
        QImage image(480, 300, QImage::Format_RGB32);
        image.fill(color);
        const QString file = files.filePath(QStringLiteral("stored.jpg"));
        EXPECT_TRUE(image.save(file, "JPEG"));
        const storage::Reference object = backend->storage().ref(path);
        StorageReferenceTarget target(object);
        // The upload has to be finished before a download address can be asked for. It also frees
        // stored.jpg, which the next call writes over.
        awaitTask(putPicked(target, file, pickedPhotoMetadata()));
        return awaitTask(object.getDownloadURL());
    }

    // Taken just before a save: the test clock stands still meanwhile, so the names of the uploads
    // carry this very number.
    QString msText() const { return QString::number(clock.now().toMSecsSinceEpoch()); }

    std::shared_ptr<const l10n::AppLocalizations> english;
    vrex::testing::TemporaryDir cacheDir;
    ImageCacheSettings cacheSettings;
    std::unique_ptr<ScopedImageCacheSettings> imageCache;
    vrex::testing::TemporaryDir prefsDir;
    vrex::testing::TemporaryDir files;
    std::shared_ptr<preferences::PreferencesStore> store;
    scopes::AppLifecycle lifecycle;
    std::unique_ptr<CrashReporter> reporter;
    std::shared_ptr<ScriptedImagePicker> picker;
    EditWallLauncher launcher;
    std::shared_ptr<EditWallPlaces> places;
    // Scales animation times to zero for the life of the fixture, so sheets and page changes don't
    // hold the tests up.
    motion::ScopedDurationScale instant{0};

    QString author;
    std::optional<AppUser> user;
    bool admin = false;
    bool adminMode = false;
    // Read when open builds the window, so a change shows only on the next opened page.
    bool dark = false;

    std::shared_ptr<providers::ProviderContainer> container;
    std::vector<std::unique_ptr<StartedTask<std::any>>> pushed;
};

TEST_F(EditWallScreenTest, oldAndNewPhotosAreSavedInOrderWithOneStampAndThePageCloses)
{
    const WallEntity wall = storedWall();
    storeWall(wall);
    EditWallScreen* page = open(wall);
    ASSERT_NE(page, nullptr);
    addPhotos({photoFile(QStringLiteral("n1")), photoFile(QStringLiteral("n2"), QColor(20, 90, 200))});
    // Three stored photos and the two picked ones.
    ASSERT_EQ(page->photoDrafts().size(), 5u);
    EXPECT_TRUE(page->isDirty());
    const QString ms = msText();

    EXPECT_TRUE(save());
    EXPECT_TRUE(pageClosed());
    // The number after the stamp counts the new uploads, not places in the list: the photos at
    // places 3 and 4 are named _0 and _1.
    EXPECT_EQ(objectsUnder(QStringLiteral("walls/w1")),
              (QStringList{QStringLiteral("walls/w1/gallery/") + ms + QStringLiteral("_0.jpg"),
                           QStringLiteral("walls/w1/gallery/") + ms + QStringLiteral("_1.jpg")}));
    const WallEntity saved = readBack();
    ASSERT_EQ(saved.photoUrls.size(), 5);
    EXPECT_EQ(saved.photoUrls.mid(0, 3), wall.photoUrls);
    // A download address has the object's path as one escaped part, so the slash after gallery
    // appears as %2F.
    EXPECT_TRUE(saved.photoUrls[3].contains(QStringLiteral("gallery%2F") + ms + QStringLiteral("_0.jpg")));
    EXPECT_TRUE(saved.photoUrls[4].contains(QStringLiteral("gallery%2F") + ms + QStringLiteral("_1.jpg")));
    // The new photos went to the end, so the cover must still be the old first photo.
    EXPECT_EQ(saved.imageUrl, wall.photoUrls.first());
    EXPECT_EQ(saved.routeCount, 3);
    EXPECT_EQ(saved.createdAt, wall.createdAt);
    EXPECT_EQ(saved.placeId, kPlaceA);
}

TEST_F(EditWallScreenTest, aNewPhotoMadeTheCoverLeadsTheListAndAllRemovedClearsTheCover)
{
    const WallEntity wall = storedWall();
    storeWall(wall);
    EditWallScreen* page = open(wall);
    addPhotos({photoFile(QStringLiteral("cover"))});
    // Index 3 is the picked photo, after the three stored ones; making it the cover moves it to
    // the front.
    page->makeCoverAt(3);
    const QString ms = msText();
    EXPECT_TRUE(save());
    WallEntity saved = readBack();
    ASSERT_EQ(saved.photoUrls.size(), 4);
    EXPECT_TRUE(saved.photoUrls.first().contains(QStringLiteral("gallery%2F") + ms + QStringLiteral("_0.jpg")));
    EXPECT_EQ(saved.imageUrl, saved.photoUrls.first());

    // Then every photo removed: nothing stored is deleted.
    const QStringList objects = objectsUnder(QStringLiteral("walls/w1"));
    // Opened with the wall as saved, because the page starts from the wall it is given and the old
    // one lacks the new photo.
    page = open(saved);
    while (!page->photoDrafts().empty()) page->removePhotoAt(0);
    EXPECT_TRUE(save());
    saved = readBack();
    EXPECT_TRUE(saved.photoUrls.isEmpty());
    EXPECT_EQ(stored(QStringLiteral("walls/w1"))->value(QStringLiteral("imageUrl")), Value());
    EXPECT_EQ(objectsUnder(QStringLiteral("walls/w1")), objects);
}

// The second upload is refused (an empty file is no picture): the job fails for good and is
// reported once; closed, it removes its first upload and gives the edit back, and the page opens
// with it; saved again, both photos are uploaded anew.
TEST_F(EditWallScreenTest, aSaveThatFailsForGoodAndIsClosedRemovesItsUploadsAndTheEditComesBackToThePage)
{
    const WallEntity wall = storedWall();
    storeWall(wall);
    EditWallScreen* page = open(wall);
    // An existing file without any bytes: it can be picked like a picture and is refused only at
    // the upload.
    QFile empty(files.filePath(QStringLiteral("empty.jpg")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // The good file comes first, so one upload has already landed when the second fails and there
    // is something to clean up.
    addPhotos({photoFile(QStringLiteral("first")), empty.fileName()});
    page->nameField()->setText(QStringLiteral("Boulder Bar II"));
    ASSERT_EQ(page->photoDrafts().size(), 5u);
    const QString ms = msText();

    EXPECT_TRUE(save()) << "handed over";
    EXPECT_TRUE(pageClosed());
    ASSERT_EQ(jobs().size(), 1u);
    // Failed and still in the list: the job stays until it is dismissed, and its first upload
    // stays with it.
    EXPECT_EQ(jobs()[0].phase, UploadPhase::failed);
    EXPECT_EQ(jobs()[0].label, QStringLiteral("Boulder Bar II"));
    EXPECT_EQ(reportsOf(QStringLiteral("upload_failed")).size(), 1);
    EXPECT_EQ(objectsUnder(QStringLiteral("walls/w1")), QStringList{QStringLiteral("walls/w1/gallery/") + ms + QStringLiteral("_0.jpg")})
        << "kept for a retry under the same name";
    // The wall is written only after its uploads, so a failed upload leaves the document
    // untouched.
    EXPECT_EQ(readBack().photoUrls, wall.photoUrls);

    // Closed: the upload goes, the edit comes back.
    container->read(uploadJobsProvider.notifier())->dismiss(jobs()[0].id);
    // The removal goes on in the background after dismiss returns, so the test waits for the
    // folder to become empty.
    ASSERT_TRUE(runUntil([&] { return objectsUnder(QStringLiteral("walls/w1")).isEmpty(); }, 15000));
    settle();
    // The edit is kept in the preferences store under the user and the wall, which is where the
    // next page looks for it.
    ASSERT_TRUE(wallEditDrafts::load(*store, author, QStringLiteral("w1")));
    // The stored wall still has the old name, so the new name and the five photos below can only
    // come from the kept edit.
    page = open(readBack());
    ASSERT_EQ(page->photoDrafts().size(), 5u);
    EXPECT_EQ(page->nameField()->text(), QStringLiteral("Boulder Bar II"));
    EXPECT_TRUE(page->photoDrafts()[3].isPicked() && page->photoDrafts()[4].isPicked()) << "the edit keeps its files";
    EXPECT_TRUE(page->isDirty());

    // The empty file has to go, or the second save would fail in the same way.
    page->removePhotoAt(4);
    addPhotos({photoFile(QStringLiteral("later"), QColor(20, 90, 200))});
    // Five seconds later the new uploads get another stamp, so their names can't be mixed up with
    // those of the first attempt.
    clock.advance(5s);
    const QString again = msText();
    EXPECT_TRUE(save());
    EXPECT_EQ(objectsUnder(QStringLiteral("walls/w1")),
              (QStringList{QStringLiteral("walls/w1/gallery/") + again + QStringLiteral("_0.jpg"),
                           QStringLiteral("walls/w1/gallery/") + again + QStringLiteral("_1.jpg")}));
    EXPECT_EQ(readBack().photoUrls.size(), 5);
    EXPECT_EQ(readBack().name, QStringLiteral("Boulder Bar II"));
    EXPECT_FALSE(wallEditDrafts::load(*store, author, QStringLiteral("w1"))) << "the page is done with it";
}

TEST_F(EditWallScreenTest, emptiedTextsAreClearedTheCountryFallsBackAndHoursOfSpacesAreDropped)
{
    const WallEntity wall = storedWall();
    storeWall(wall);
    EditWallScreen* page = open(wall);
    page->descriptionField()->setText(QStringLiteral("  "));
    page->locationField()->setText(QString());
    page->countryField()->setText(QStringLiteral(" "));
    // The input fields are taken in the order of the days: 0 is Monday, Pondelok in the record,
    // and 4 is Friday, Piatok.
    auto* monday = page->openingHours()->findChildren<QLineEdit*>().at(0);
    monday->setText(QStringLiteral("   "));
    auto* friday = page->openingHours()->findChildren<QLineEdit*>().at(4);
    friday->setText(QStringLiteral(" 10-20 "));
    EXPECT_TRUE(save());
    // Read as raw fields, to see that the emptied texts are stored as null and not as empty texts.
    const ValueMap data = *stored(QStringLiteral("walls/w1"));
    EXPECT_EQ(data.value(QStringLiteral("description")), Value());
    EXPECT_EQ(data.value(QStringLiteral("location")), Value());
    EXPECT_EQ(data.value(QStringLiteral("country")), Value(QStringLiteral("Slovensko")));
    EXPECT_EQ(readBack().openingHours, (QMap<QString, QString>{{QStringLiteral("Piatok"), QStringLiteral("10-20")}}));
}

TEST_F(EditWallScreenTest, onlyAPlaceManagersFieldCountsAndAnEmptiedFieldKeepsTheStoredPlace)
{
    const WallEntity wall = storedWall();
    storeWall(wall);

    // The author empties the field: the stored place stays.
    EditWallScreen* page = open(wall);
    EXPECT_TRUE(page->placeField()->isVisibleTo(page));
    // An emptied field does not mean that the place should be removed; the save treats it as
    // nothing entered.
    page->placeField()->setText(QString());
    EXPECT_TRUE(save());
    EXPECT_EQ(readBack().placeId, kPlaceA);

    // Another climber: no place field, and a place never written.
    const QString other = signInAs(QStringLiteral("802"));
    asUser(other, QStringLiteral("Peter"));
    // The container was made for the author, so without this the page would still take the user
    // for a place manager.
    container->invalidate(currentUserProvider);
    page = open(wall);
    EXPECT_FALSE(page->mayManagePlace());
    EXPECT_FALSE(page->placeField()->isVisibleTo(page));
    // Text put into the hidden field from code must have no effect, which shows that the save asks
    // for the right and not only for the text.
    page->placeField()->setText(kPlaceB);
    EXPECT_TRUE(save()) << "a save without changes by another climber";
    EXPECT_EQ(readBack().placeId, kPlaceA);

    // The author picks another place: it is written.
    signInAs(QStringLiteral("801"));
    asUser(author);
    container->invalidate(currentUserProvider);
    page = open(wall);
    // A link is accepted too, and only the id inside it is stored.
    page->placeField()->setText(QStringLiteral("https://www.google.com/maps/place/?q=place_id:") + kPlaceB);
    EXPECT_TRUE(save());
    EXPECT_EQ(readBack().placeId, kPlaceB);
}

TEST_F(EditWallScreenTest, thePlaceFieldAcceptsNothingAnIdOrALinkAndStopsTheSaveOtherwise)
{
    const WallEntity wall = storedWall();
    storeWall(wall);
    EditWallScreen* page = open(wall);
    struct Case {
        QString text;
        bool valid;
    };
    // The refused rows are an id that is too short and a plain name; the accepted ones are
    // nothing, an id with spaces around it and a link holding an id.
    const std::vector<Case> cases = {
        {QString(), true},
        {QStringLiteral("  ") + kPlaceB + QStringLiteral(" "), true},
        {QStringLiteral("https://www.google.com/maps/place/?q=place_id:") + kPlaceB, true},
        {QStringLiteral("ChIJshort"), false},
        {QStringLiteral("Boulder Bar Bratislava"), false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text.toStdString());
        page->placeField()->setText(test.text);
        // With false the page stays open after a good save, which the loop needs because it goes
        // on with the same page.
        StartedTask<bool> saving(page->save(false));
        ASSERT_TRUE(saving.finish(15000));
        EXPECT_EQ(saving.value(), test.valid);
        // An error from an earlier row must be gone after a good one, so its absence is checked as
        // well.
        EXPECT_EQ(page->placeError().has_value(), !test.valid);
        if (!test.valid) {
            EXPECT_EQ(page->placeError().value_or(QString()), english->googlePlaceInvalidInput());
        }
        settle();
    }
    // A blank name stops the save too.
    page->nameField()->setText(QStringLiteral("  "));
    // The page has to stay open when the form stops the save, as its field is read right after.
    EXPECT_FALSE(save());
    EXPECT_EQ(page->nameField()->error(), english->commonEnterName());
}

TEST_F(EditWallScreenTest, theSearchFillsTheFieldWithTheChosenPlaceWithoutWriting)
{
    const WallEntity wall = storedWall();
    storeWall(wall);
    EditWallScreen* page = open(wall);
    page->placeField()->setText(QString());

    places->found = {};
    // Can be awaited directly: with no match no sheet opens and nobody has to choose.
    awaitTask(page->autoFindGooglePlace());
    settle();
    EXPECT_EQ(noteText(), english->googlePlaceNotFound());
    EXPECT_EQ(page->placeField()->text(), QString());
    EXPECT_EQ(places->lastSearch, QStringLiteral("Boulder Bar|Bratislava"));

    places->found = {GooglePlaceCandidate{kPlaceB, QStringLiteral("Boulder Bar"), QStringLiteral("Bratislava")},
                     GooglePlaceCandidate{kPlaceA, QStringLiteral("Other"), std::nullopt}};
    // Started only, because with two matches the task waits until a row of the sheet is chosen.
    StartedTask<void> search(page->autoFindGooglePlace());
    PlaceMatchSheet* sheet = nullptr;
    ASSERT_TRUE(runUntil([&] { return (sheet = findNamed<PlaceMatchSheet>(QStringLiteral("placeMatchSheet"))); }));
    auto* row = sheet->findChild<QWidget*>(QStringLiteral("placeMatch_0"));
    ASSERT_NE(row, nullptr);
    // Chosen by keyboard, so the test also covers that a row takes the focus and answers to
    // Return.
    row->setFocus();
    QTest::keyClick(row, Qt::Key_Return);
    ASSERT_TRUE(search.finish());
    EXPECT_EQ(page->placeField()->text(), kPlaceB);
    EXPECT_EQ(readBack().placeId, kPlaceA) << "nothing is written before the save";
    EXPECT_FALSE(page->isFindingPlace());

    // Failures of the search, each its own note.
    struct Case {
        std::exception_ptr error;
        QString note;
    };
    // Status 429 has its own text about too many requests, while 500 gets the general one for a
    // failed search.
    const std::vector<Case> cases = {
        {std::make_exception_ptr(GooglePlacesException(429, QStringLiteral("slow down"))), english->errorTooManyRequests()},
        {std::make_exception_ptr(GooglePlacesException(500, QStringLiteral("broken"))), english->googlePlaceSearchFailed()},
    };
    for (const Case& test : cases) {
        places->error = test.error;
        // The last note is taken away first, so the text read below can only come from this
        // search.
        router::hideCurrentNote();
        settle();
        awaitTask(page->autoFindGooglePlace());
        settle();
        EXPECT_EQ(noteText(), test.note);
        // The mark has to fall after a failure too, or the page would look as if it were still
        // searching.
        EXPECT_FALSE(page->isFindingPlace());
    }
}

TEST_F(EditWallScreenTest, anotherClimberSeesAStoredMapWithTheOwnerNoteAndNoButtons)
{
    WallEntity wall = storedWall();
    wall.mapImageUrl = localUrl(QStringLiteral("map.jpg"));
    storeWall(wall);
    // A user id other than the wall's creatorId and no administrator role, so this user doesn't
    // manage the map.
    asUser(QStringLiteral("someone-else"), QStringLiteral("Peter"));
    EditWallScreen* page = open(wall);
    EXPECT_FALSE(page->isMapManager());
    auto* note = page->mapSection()->findChild<StyledText*>(QStringLiteral("editWallMapOwnerOnly"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), english->editWallMapOwnerOnly());
    EXPECT_TRUE(page->mapSection()->findChildren<VrexSoftButton*>().isEmpty());

    // Becoming an administrator brings the buttons.
    admin = true;
    // The open page has to follow the change of role by itself; it is not opened again.
    container->invalidate(isAdminProvider);
    settle();
    EXPECT_TRUE(page->isMapManager());
    EXPECT_NE(page->mapSection()->findChild<VrexSoftButton*>(QStringLiteral("editWallMapRemove")), nullptr);
}

TEST_F(EditWallScreenTest, withoutAStoredMapAnyClimberPicksRemovesThePickAndPicksAgain)
{
    WallEntity wall = storedWall();
    storeWall(wall);
    asUser(QStringLiteral("someone-else"), QStringLiteral("Peter"));
    EditWallScreen* page = open(wall);
    // One answer for each pick, used in this order.
    picker->answers = {{photoFile(QStringLiteral("map1"))}, {photoFile(QStringLiteral("map2"))}};
    awaitTask(page->pickMapImage());
    ASSERT_EQ(picker->asked.size(), 1u);
    // Fixes the limits the page gives the picker: at most 1800 by 1800 pixels and JPEG quality 78.
    EXPECT_EQ(picker->asked[0].maxSize, QSize(1800, 1800));
    EXPECT_EQ(picker->asked[0].jpegQuality, 78);
    EXPECT_TRUE(page->mapFile().has_value());
    EXPECT_NE(page->mapSection()->findChild<QWidget*>(QStringLiteral("editWallMapPicked")), nullptr);
    auto* remove = page->mapSection()->findChild<VrexSoftButton*>(QStringLiteral("editWallMapRemove"));
    ASSERT_NE(remove, nullptr);
    QTest::mouseClick(remove, Qt::LeftButton, {}, remove->rect().center());
    settle();
    EXPECT_FALSE(page->mapFile().has_value());
    // Nothing was stored, so taking the pick back returns to the start and must not count as
    // removing the wall's map.
    EXPECT_FALSE(page->mapRemoved());
    EXPECT_NE(page->mapSection()->findChild<QWidget*>(QStringLiteral("editWallMapEmpty")), nullptr);
    awaitTask(page->pickMapImage());
    EXPECT_TRUE(page->mapFile().has_value());
}

TEST_F(EditWallScreenTest, theAuthorRemovesTheStoredMapAndItsFileStays)
{
    WallEntity wall = storedWall();
    wall.mapImageUrl = localUrl(QStringLiteral("map.jpg"));
    storeWall(wall);
    EditWallScreen* page = open(wall);
    EXPECT_TRUE(page->isMapManager());
    EXPECT_FALSE(page->isDirty());
    auto* remove = page->mapSection()->findChild<VrexSoftButton*>(QStringLiteral("editWallMapRemove"));
    ASSERT_NE(remove, nullptr);
    QTest::mouseClick(remove, Qt::LeftButton, {}, remove->rect().center());
    settle();
    EXPECT_TRUE(page->mapRemoved());
    // Removing the map is enough to make the form dirty, without any change to a field.
    EXPECT_TRUE(page->isDirty());
    EXPECT_NE(page->mapSection()->findChild<QWidget*>(QStringLiteral("editWallMapEmpty")), nullptr);
    // With no map left there is nothing to remove, so the button goes as well.
    EXPECT_EQ(page->mapSection()->findChild<VrexSoftButton*>(QStringLiteral("editWallMapRemove")), nullptr);
    EXPECT_TRUE(save());
    // The address is cleared in the document by the save; clicking the button alone only marks it.
    EXPECT_EQ(stored(QStringLiteral("walls/w1"))->value(QStringLiteral("mapImageUrl")), Value());

    // A new map goes to map_{ms}.jpg; the removal's save took this millisecond, so this save's
    // uploads are named by the next one.
    page = open(readBack());
    picker->answers = {{photoFile(QStringLiteral("plan"))}};
    awaitTask(page->pickMapImage());
    const QString ms = QString::number(clock.now().toMSecsSinceEpoch() + 1);
    EXPECT_TRUE(save());
    EXPECT_TRUE(readBack().mapImageUrl.value_or(QString()).contains(QStringLiteral("map_") + ms + QStringLiteral(".jpg")))
        << readBack().mapImageUrl.value_or(QString()).toStdString();
}

TEST_F(EditWallScreenTest, theDirtyTest)
{
    WallEntity wall = storedWall();
    wall.photoUrls.clear();
    // A wall with a cover and no photo list, to show that the form opens with that cover as its
    // single photo.
    wall.imageUrl = localUrl(QStringLiteral("only.jpg"));
    wall.photoUrls = {};
    storeWall(wall);
    struct Case {
        const char* name;
        std::function<void(EditWallScreen&)> change;
        bool dirty;
    };
    // With a single photo, making index 0 the cover changes nothing and removing index 3 has to be
    // ignored. The trailing space in the description is trimmed before the comparison, so that row
    // is clean too.
    const std::vector<Case> cases = {
        {"opened", [](EditWallScreen&) {}, false},
        {"spaces around the name", [](EditWallScreen& p) { p.nameField()->setText(QStringLiteral(" Boulder Bar  ")); }, false},
        {"another name", [](EditWallScreen& p) { p.nameField()->setText(QStringLiteral("Bar")); }, true},
        {"hours with spaces only around", [](EditWallScreen& p) {
             p.openingHours()->findChildren<QLineEdit*>().at(0)->setText(QStringLiteral(" 16:00-22:00 "));
         }, false},
        {"hours of another day", [](EditWallScreen& p) {
             p.openingHours()->findChildren<QLineEdit*>().at(1)->setText(QStringLiteral("9-5"));
         }, true},
        {"the cover made cover", [](EditWallScreen& p) { p.makeCoverAt(0); }, false},
        {"the photo removed", [](EditWallScreen& p) { p.removePhotoAt(0); }, true},
        {"an index outside", [](EditWallScreen& p) { p.removePhotoAt(3); }, false},
        {"the place field", [](EditWallScreen& p) { p.placeField()->setText(kPlaceB); }, true},
        {"the description", [](EditWallScreen& p) { p.descriptionField()->setText(QStringLiteral("Two floors ")); }, false},
        {"the country", [](EditWallScreen& p) { p.countryField()->setText(QStringLiteral("Česko")); }, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EditWallScreen* page = open(wall);
        ASSERT_EQ(page->photoDrafts().size(), 1u) << "the cover alone is the photo list";
        test.change(*page);
        EXPECT_EQ(page->isDirty(), test.dirty);
        // Leaves the page without saving, so the stored wall is the same for the next row.
        window->router().pop();
        settle();
    }
}

TEST_F(EditWallScreenTest, makingAnotherPhotoTheCoverIsAChange)
{
    const WallEntity wall = storedWall();
    storeWall(wall);
    EditWallScreen* page = open(wall);
    page->makeCoverAt(0);
    EXPECT_FALSE(page->isDirty());
    page->makeCoverAt(2);
    EXPECT_TRUE(page->isDirty());
    // The photo is moved, not swapped: from 1, 2, 3 the list becomes 3, 1, 2, so the old cover is
    // now second.
    EXPECT_EQ(page->photoDrafts()[0].url, wall.photoUrls[2]);
    EXPECT_EQ(page->photoDrafts()[1].url, wall.photoUrls[0]);
}

TEST_F(EditWallScreenTest, photosAndSectorsOthersAddedWhileTheFormWasOpenAreKept)
{
    // The o- at the start makes it an outdoor area, which lives in outdoorAreas and not in walls.
    WallEntity area = storedWall(QStringLiteral("o-area1"));
    area.placeId.reset();
    area.sectors = {WallSector{QStringLiteral("north"), QStringLiteral("North"), std::nullopt, std::nullopt, std::nullopt}};
    seed(QStringLiteral("outdoorAreas/o-area1"), area.toMap());
    seed(QStringLiteral("outdoorAccess/") + author, {{"grantedAt", now()}});
    EditWallScreen* page = open(area);
    page->removePhotoAt(1);

    // Meanwhile someone adds a photo and a sector.
    ValueMap changed = area.toMap();
    // The list is built by hand and keeps the photo that the form has removed, as the other writer
    // knows nothing of the open form.
    firestore::ValueList photos;
    for (const QString& url : area.photoUrls) photos.emplace_back(url);
    photos.emplace_back(localUrl(QStringLiteral("theirs.jpg")));
    changed.insert(QStringLiteral("photoUrls"), photos);
    WallEntity withSector = area;
    withSector.sectors.push_back(WallSector{QStringLiteral("south"), QStringLiteral("South"), std::nullopt, std::nullopt, std::nullopt});
    // Takes the sectors out of a whole wall's map, so they have exactly the shape the app stores.
    changed.insert(QStringLiteral("sectors"), withSector.toMap().value(QStringLiteral("sectors")));
    // Has to come after the page opened and before the save: the form still holds the old lists
    // while the database has the longer ones.
    seed(QStringLiteral("outdoorAreas/o-area1"), changed);

    EXPECT_TRUE(save());
    const WallEntity saved =
        WallEntity::fromMap(QStringLiteral("o-area1"), stored(QStringLiteral("outdoorAreas/o-area1")).value_or(ValueMap{}));
    // The form opened with 1, 2, 3 and kept 1 and 3; stored are 1, 2, 3 and theirs. Photo 2 stays
    // out as the form's removal, and theirs is put at the end.
    EXPECT_EQ(saved.photoUrls, (QStringList{area.photoUrls[0], area.photoUrls[2], localUrl(QStringLiteral("theirs.jpg"))}));
    ASSERT_EQ(saved.sectors.size(), 2u);
    EXPECT_EQ(saved.sectors[1].id, QStringLiteral("south"));
}

TEST_F(EditWallScreenTest, aWriteRefusedAfterThePageClosedLeavesAFailedJobAndTheWallAsItWas)
{
    const WallEntity wall = storedWall();
    storeWall(wall);
    EditWallScreen* page = open(wall);
    page->nameField()->setText(QStringLiteral("Renamed"));
    // Taken before the save starts, so that the write of this job is the one that gets caught.
    firestore::embedded::WriteHold hold = backend->firestoreEngine().holdNextWrite();
    // Calls the page directly, because the fixture's save would wait for the queue, which cannot
    // finish while its write is held.
    StartedTask<bool> saving(page->save());
    ASSERT_TRUE(saving.finish());
    EXPECT_TRUE(saving.value()) << "handed to the upload queue";
    settle();
    EXPECT_TRUE(pageClosed());
    // The write must have reached the engine before it can be refused.
    ASSERT_TRUE(runUntil([&] { return hold.isHolding(); }));

    hold.fail(firestore::ErrorCode::PermissionDenied, QStringLiteral("refused"));
    // The list is checked for being empty first, since the job is read by index.
    ASSERT_TRUE(runUntil([this] { return !jobs().empty() && jobs()[0].phase == UploadPhase::failed; }));
    EXPECT_EQ(readBack().name, wall.name);
    EXPECT_EQ(reportsOf(QStringLiteral("upload_failed")).size(), 1);
}

TEST_F(EditWallScreenTest, theSpraywallReportOpensTheMailClientOrSaysItCouldNot)
{
    const WallEntity wall = storedWall();
    storeWall(wall);
    // A display name of spaces only has to be reported as no name, so the expected address below
    // is built without one.
    asUser(author, QStringLiteral("  "));
    EditWallScreen* page = open(wall);
    // Typed and not saved: the report has to name the wall as it is stored, not as the form shows
    // it.
    page->nameField()->setText(QStringLiteral("Edited name"));
    awaitTask(page->reportSpraywallChanged());
    ASSERT_EQ(launcher.launched.size(), 1u);
    EXPECT_EQ(launcher.launched[0].scheme(), QStringLiteral("mailto"));
    // Compared in encoded form, as a decoded address would hide a character that was escaped
    // wrongly.
    EXPECT_EQ(QString::fromUtf8(launcher.launched[0].toEncoded()),
              spraywallReportAddress(AppConfig::contactEmail(), std::nullopt, QStringLiteral("Boulder Bar")));

    // The address is built as before, but the system refuses it, and the user has to be told.
    launcher.opens = false;
    awaitTask(page->reportSpraywallChanged());
    settle();
    EXPECT_EQ(noteText(), english->editWallMailFailed());
}

TEST_F(EditWallScreenTest, picturesInBothThemes)
{
    WallEntity wall = storedWall();
    // Without photos the page has no pictures that would show their error look, as the loopback
    // addresses of storedWall do.
    wall.photoUrls.clear();
    wall.imageUrl.reset();
    storeWall(wall);
    WallEntity mapped = wall;
    mapped.id = QStringLiteral("w2");
    // A real stored picture, since the test waits further down until it is shown.
    mapped.mapImageUrl = storedPicture(QStringLiteral("walls/w2/map.jpg"), QColor(60, 140, 90));
    storeWall(mapped);
    for (const bool darkMode : {false, true}) {
        SCOPED_TRACE(darkMode);
        const QString suffix = darkMode ? QStringLiteral("_dark") : QStringLiteral("_light");
        dark = darkMode;
        asUser(author);
        if (container) container->invalidate(currentUserProvider);
        // Taller than the usual 1400, so that more of the form is in the picture.
        open(wall, QSize(760, 2300));
        const QImage authorPicture = takePicture(*scope, QStringLiteral("edit_wall_author") + suffix);
        const QColor background = colorsOf(screen()).background;
        // A point four pixels from the left edge, halfway down, is expected to show the plain
        // background; a small difference of up to 8 is allowed. It tells whether the theme reached
        // the page.
        EXPECT_TRUE(nearColour(authorPicture.pixel(4, authorPicture.height() / 2), background, 8));
        EXPECT_TRUE(screen()->placeField()->isVisibleTo(screen()));

        asUser(QStringLiteral("someone-else"), QStringLiteral("Peter"));
        // The container of the author's page is still in use here, so the change of user has to be
        // announced.
        container->invalidate(currentUserProvider);
        open(mapped, QSize(760, 2300));
        auto* map = screen()->mapSection()->findChild<AdaptiveAspectRatioImage*>(QStringLiteral("editWallMapStored"));
        ASSERT_NE(map, nullptr);
        // The picture loads in the background and its view may not exist at first, so both are
        // waited for before the window is captured.
        EXPECT_TRUE(runUntil([map] { return map->imageView() && map->imageView()->phase() == ImageView::Phase::shown; }));
        settle();
        takePicture(*scope, QStringLiteral("edit_wall_other_user_stored_map") + suffix);
        EXPECT_NE(screen()->mapSection()->findChild<StyledText*>(QStringLiteral("editWallMapOwnerOnly")), nullptr);
        EXPECT_FALSE(screen()->placeField()->isVisibleTo(screen()));
        window.reset();
        scope = nullptr;
        root = nullptr;
        settle();
        // The next theme starts with a new container, so nothing of this round's user or loaded
        // state is carried over.
        container->dispose();
        container.reset();
        settle();
    }
}

TEST(EditWallMailLinks, onlyMailtoAddressesReachTheSystem)
{
    EditWallLauncher launcher;
    LinkLauncher::install(&launcher);
    // Besides other schemes, two mailto forms are refused: one without an address and one that
    // names a host.
    for (const char* address : {"https://example.com", "file:///etc/passwd", "mailto:", "javascript:alert(1)", "mailto://host/x"}) {
        SCOPED_TRACE(address);
        EXPECT_FALSE(openMailLink(QString::fromLatin1(address)));
    }
    // A false answer is not enough; none of the refused links may have reached the launcher.
    EXPECT_TRUE(launcher.launched.empty());
    EXPECT_TRUE(openMailLink(QStringLiteral("mailto:info@vrex.sk?subject=Hi")));
    EXPECT_EQ(launcher.launched.size(), 1u);
    // The launcher is a local object here, so it is taken out before the function ends and its
    // address becomes invalid.
    LinkLauncher::install(nullptr);
}

}  // namespace
}  // namespace vrex::testing
