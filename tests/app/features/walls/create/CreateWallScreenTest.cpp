// The create-wall page on the embedded backend (its database with the app's rules and its file
// store) with the real wall repository: a wall with and without photos, the weekly limit, the
// required fields, outdoor areas and the kind switched back, leaving with and without changes, and
// pictures in both themes.
#include "features/walls/presentation/create/CreateWallScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/account/AccountProviders.h"
#include "core/io/picker/ImagePicker.h"
#include "core/localization/Localization.h"
#include "core/map/LocationFormField.h"
#include "core/map/PickLocationScreen.h"
#include "core/providers/AdminProviders.h"
#include "core/services/RateLimits.h"
#include "core/data/WallSpace.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/FsParse.h"
#include "core/walls/OutdoorAccess.h"
#include "core/walls/OutdoorColors.h"
#include "core/walls/WallProviders.h"
#include "core/walls/photos/WallPhotoSourceSheet.h"
#include "core/walls/photos/WallPhotosEditor.h"
#include "core/walls/sectors/SectorsEditor.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/LeaveGuard.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "core/widgets/images/ImageDiskCache.h"
#include "core/upload/UploadJobs.h"
#include "features/walls/data/WallsProviders.h"
#include "features/walls/data/kept/KeptWallCreate.h"
#include "features/walls/data/kept/WallCreateDrafts.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "features/walls/presentation/form/MapPickerCard.h"
#include "features/walls/presentation/form/OpeningHoursSection.h"
#include "core/widgets/FormTextField.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "platform/motion/MotionSettings.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/Modals.h"
#include "platform/router/NavigatorView.h"
#include "platform/router/NoteMessenger.h"
#include "platform/router/PageHost.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "platform/storage/Reference.h"
#include "platform/storage/Storage.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/RouterWindow.h"
#include "tests/support/ScriptedImagePicker.h"
#include "tests/support/StartedTask.h"
#include "tests/support/TemporaryFolders.h"

#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

// Runs the real page, repository and upload queue against the embedded backend. A test signs in
// and seeds documents, calls open(), fills the form through the helpers, calls pressCreate() and
// then reads the result straight from the backend. Tests with several cases call closeWindow()
// between them; that ends the session but leaves the database and the preferences as they are.
class CreateWallScreenTest : public ServicesTest, public RouterWindowFixture {
public:  // the case tables reach the helpers
    void SetUp() override
    {
        // The base fixture goes first, since the backend used on the next line comes from it.
        ServicesTest::SetUp();
        backend->installAsDefault();
        // The limits are held outside the fixture, so they are cleared here and again in TearDown
        // to keep one test from slowing down the next.
        RateLimits::forgetAll();
        // Map tiles from a loopback address nobody answers: the maps draw their background only.
        qputenv("VREX_TILE_URL", "http://127.0.0.1:1/{z}/{x}/{y}.png");
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        setCatalogueLookup([this](const QWidget*) { return english; });
        cacheSettings.folder = cacheDir.path();
        imageCache = std::make_unique<ScopedImageCacheSettings>(cacheSettings);
        picker = std::make_shared<ScriptedImagePicker>();
        ImagePicker::install(picker);
        // Tests with several cases sign in again under other subjects. They must then update both
        // uid and user->uid, as the page reads the latter.
        uid = signInAs(QStringLiteral("901"));
        // The save is a kept job of the session's upload queue, kept in a real preferences file.
        prefs = preferences::PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json")));
        // The job kind is registered for the whole process, so TearDown unregisters it.
        registerWallUploads();
        user = AppUser{};
        user->uid = uid;
        user->displayName = QStringLiteral("Jana Horská");
    }

    // The order matters: notes and window go first, while the providers they read still exist, and
    // the container is disposed only after the widgets are really gone.
    void TearDown() override
    {
        if (router::NoteMessenger* messenger = router::noteMessenger()) messenger->clear();
        window.reset();
        scope = nullptr;
        // Widgets released with deleteLater are destroyed only when this event is delivered. Doing
        // it here keeps their destructors ahead of the container's disposal.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (container) container->dispose();
        container.reset();
        settle();
        ImagePicker::install(nullptr);
        UploadJobs::unregisterKind(QString::fromLatin1(kWallCreateUploadKind));
        imageCache.reset();
        setCatalogueLookup({});
        qunsetenv("VREX_TILE_URL");
        RateLimits::forgetAll();
        settle();
    }

    static void settle()
    {
        // Handling one event can post others, so a single pass is not enough. Deferred deletions
        // are sent explicitly in each round, because ordinary event processing may leave them
        // waiting.
        for (int i = 0; i < 10; ++i) {
            drainEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // A real JPEG picture of one colour in the test's folder.
    QString photoFile(const QString& name, QColor color = QColor(200, 80, 40))
    {
        // The colour is a parameter so that a test can look for the picked picture in a
        // screenshot. Calling this twice with one name overwrites the first picture.
        QImage image(320, 200, QImage::Format_RGB32);
        image.fill(color);
        const QString path = files.filePath(name + QStringLiteral(".jpg"));
        EXPECT_TRUE(image.save(path, "JPEG"));
        return path;
    }

    // Grants access to whoever uid names at this moment, so it has to be called again after
    // another signInAs.
    void grantOutdoorAccess() { seed(QStringLiteral("outdoorAccess/") + uid, {{"grantedAt", now()}}); }

    // The create page pushed above the walls page, in a window of the given size.
    CreateWallScreen* open(QSize size = QSize(900, 1000))
    {
        // Builds a new provider container and window on every call. The overrides read user when
        // they are evaluated, so changes to the account belong before this call, and so do
        // expectOutdoor and dark.
        std::vector<providers::Override> overrides = wallsSessionOverrides();
        overrides.push_back(authStateProvider.overrideWith(
            [this](providers::Ref&) { return Stream<std::optional<AppUser>>::value(user); }));
        overrides.push_back(currentUserProvider.overrideWith([this](providers::Ref&) { return user; }));
        // Admin, owner and admin mode are all switched off here and below, which leaves the seeded
        // outdoorAccess document to decide whether areas are offered.
        overrides.push_back(isAdminProvider.overrideWith([](providers::Ref&) { return false; }));
        overrides.push_back(preferences::preferencesProvider.overrideWithValue(prefs));
        overrides.push_back(uploadLifecycleProvider.overrideWithValue(static_cast<scopes::AppLifecycle*>(nullptr)));
        overrides.push_back(isOwnerAccountProvider.overrideWith([](providers::Ref&) { return false; }));
        overrides.push_back(adminModeEffectiveProvider.overrideWith([](providers::Ref&) { return false; }));
        container = providers::ProviderContainer::create(std::move(overrides));

        router::RouterConfig config;
        // The router starts on the walls page and the create page is pushed on top, so that
        // closing it has a page to return to.
        config.initialLocation = QStringLiteral("/walls");
        std::vector<router::Route> routes{
            router::Route{.path = QStringLiteral("/walls"),
                          .builder = [](const router::RouteState&) -> QWidget* {
                              auto* page = new QWidget;
                              page->setObjectName(QStringLiteral("wallsHome"));
                              return page;
                          }},
            router::Route{.path = QStringLiteral("/walls/create"),
                          .builder = [](const router::RouteState&) -> QWidget* { return createWallScreen(); }}};
        showPages(container, std::move(config), routes,
                   {.mode = themeMode(dark), .size = size, .guardTaps = false, .escapeGoesBack = false});
        settle();
        window->router().push(QStringLiteral("/walls/create"));
        settle();
        // The outdoor gate answers from the database.
        runUntil([this] { return screen() && container->read(outdoorAllowedProvider) == expectOutdoor; });
        settle();
        return screen();
    }

    // Closes the window and ends the session, so that the next case opens afresh.
    void closeWindow()
    {
        // Clears a note that is still showing, so that it cannot be mistaken for one of the next
        // case.
        if (router::NoteMessenger* messenger = router::noteMessenger()) messenger->clear();
        window.reset();
        scope = nullptr;
        // screen() looks below root, so it must not keep pointing into the destroyed window. From
        // here on pageClosed() is true.
        root = nullptr;
        settle();
        if (container) container->dispose();
        container.reset();
        settle();
        // Without this the next case would still be held back by a wall created a moment ago in
        // this one.
        RateLimits::forgetAll();
    }

    CreateWallScreen* screen() const { return root ? root->findChild<CreateWallScreen*>() : nullptr; }
    // Also true before the first open(), as there is no page then either.
    bool pageClosed() const { return screen() == nullptr; }

    router::Navigator& rootNavigator() const { return window->router().rootNavigator(); }
    QWidget* topModal() const { return window->topModal(); }
    int openModals() const
    {
        int n = 0;
        // isModal() adds 1 for a modal entry and 0 for a page.
        for (const auto& entry : rootNavigator().entries()) n += entry->isModal();
        return n;
    }

    // The note belongs to the messenger, so the pointer should not be kept across a clear() or a
    // settle().
    const router::Note* note() const
    {
        router::NoteMessenger* messenger = router::noteMessenger();
        return messenger ? messenger->current() : nullptr;
    }
    QString noteText() const { return note() ? note()->message : QString(); }
    int notesShownOrWaiting() const
    {
        router::NoteMessenger* messenger = router::noteMessenger();
        if (!messenger) return 0;
        // Counts the visible note plus the queued ones, so a result of 1 also proves that no
        // second note is waiting behind the first.
        return (messenger->current() ? 1 : 0) + messenger->waiting();
    }

    // The photos chosen through the page's add action: the source sheet, then the picker.
    void pickPhotos(const QStringList& chosen)
    {
        // The answer is scripted before the flow starts, because the picker is asked in the middle
        // of it.
        picker->answers = {chosen};
        // The task is started but not awaited: it stops at the source sheet, which the test has to
        // click before finish() can succeed. A failed ASSERT in this or another void helper leaves
        // only the helper, and the calling test goes on.
        StartedTask<void> picking(screen()->pickWallPhotos());
        ASSERT_TRUE(runUntil([this] { return topModal() && topModal()->findChild<QWidget*>(QStringLiteral("wallPhotosChooseFromGallery")); }));
        QWidget* entry = topModal()->findChild<QWidget*>(QStringLiteral("wallPhotosChooseFromGallery"));
        QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center());
        ASSERT_TRUE(picking.finish());
        settle();
    }

    // A situation map chosen through a click on its card: the source sheet, then the picker.
    void pickMap(const QString& file)
    {
        picker->answers = {{file}};
        MapPickerCard* card = screen()->mapPicker();
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, card->height() / 2));
        ASSERT_TRUE(runUntil([this] { return topModal() && topModal()->findChild<QWidget*>(QStringLiteral("wallPhotosChooseFromGallery")); }));
        QWidget* entry = topModal()->findChild<QWidget*>(QStringLiteral("wallPhotosChooseFromGallery"));
        QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center());
        // The click returns no task to wait for, so the chosen image itself is the signal. This
        // works only while the form has no map yet; otherwise the wait would end at once.
        ASSERT_TRUE(runUntil([this] { return screen()->mapImage().has_value(); }));
        settle();
    }

    // A point marked through the position field: its button opens the location picker, the map is
    // moved there close enough to confirm, and the choice is confirmed.
    void pickPosition(LatLng point)
    {
        LocationFormField* field = screen()->positionField();
        QTest::mouseClick(field->button(), Qt::LeftButton, {}, field->button()->rect().center());
        PickLocationScreen* location = nullptr;
        // The location picker is a page of its own and not a child of the create page, hence the
        // search from the scope downwards. The visibility test skips instances that are not
        // showing.
        ASSERT_TRUE(runUntil([&] {
            for (PickLocationScreen* candidate : scope->findChildren<PickLocationScreen*>())
                if (candidate->isVisible()) location = candidate;
            return location != nullptr;
        }));
        settle();
        location->map()->moveTo(point, 14);
        settle();
        // Confirming is possible only after the map has been moved close enough, so this catches a
        // move that did not take effect before the click is wasted.
        ASSERT_TRUE(location->confirmButton()->isEnabled());
        QTest::mouseClick(location->confirmButton(), Qt::LeftButton);
        // Waits for the value to arrive at the field, which happens after the picker has handed
        // its result back.
        ASSERT_TRUE(runUntil([&] { return field->value().has_value(); }));
        settle();
    }

    // Text is inserted at the cursor and does not replace what is there. A prefilled field such as
    // the country has to be cleared first.
    void type(FormTextField* field, const QString& text)
    {
        // As typed: one character at a time (keyClicks knows only ASCII keys).
        if (QLineEdit* line = field->lineEdit()) {
            line->setFocus();
            for (const QChar c : text) line->insert(QString(c));
        } else {
            // A field without a QLineEdit is a multi-line one, such as the description, and is
            // filled through its text edit.
            field->textEdit()->setFocus();
            field->textEdit()->insertPlainText(text);
        }
        settle();
    }

    void chooseKind(bool outdoor)
    {
        // Clicks the segment itself, so the page goes through the same switch as for a person,
        // including showing and hiding the sections.
        KeyTapDetector* segment = screen()->kindSegment(outdoor);
        QTest::mouseClick(segment, Qt::LeftButton, {}, segment->rect().center());
        settle();
    }

    void addSector(const QString& name)
    {
        SectorsEditor* sectors = screen()->sectorsEditor();
        // Fills the name field directly, since it is used here as a line edit and not as the
        // FormTextField that type() expects.
        sectors->nameField()->setFocus();
        for (const QChar c : name) sectors->nameField()->insert(QString(c));
        QTest::mouseClick(sectors->addButton(), Qt::LeftButton, {}, sectors->addButton()->rect().center());
        // The editor asks before adding.
        ASSERT_TRUE(runUntil([this] { return topModal() && topModal()->findChild<ActionButton*>(QStringLiteral("confirm")); }));
        QTest::mouseClick(topModal()->findChild<ActionButton*>(QStringLiteral("confirm")), Qt::LeftButton);
        settle();
    }

    // Presses the create button and waits until the page closed or a note is showing.
    void pressCreate()
    {
        GradientButton* button = screen()->createButton();
        // Checked before the click, because a disabled or busy button would ignore it and the wait
        // below would only run into its time limit.
        ASSERT_TRUE(button->enabledLook());
        ASSERT_FALSE(button->busy());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        settle();
        // Two ways out: the page closed, or saving ended with a note. pageClosed() is tested first
        // because screen() is null afterwards. A missing name or position shows no note, so tests
        // of those click the button themselves. An old note would satisfy the second exit, so it
        // is cleared before another press.
        ASSERT_TRUE(runUntil([this] { return pageClosed() || (!screen()->isSaving() && note()); }, 15000));
        settle();
        // Handed over: the upload queue stores the wall.
        if (pageClosed()) ASSERT_TRUE(runUntil([this] { return !uploading(); }, 15000));
        settle();
    }

    bool uploading() const
    {
        const UploadJobList jobs = container->read(uploadJobsProvider);
        // Only the uploading phase counts as busy: a failed job stays in the list, yet this
        // returns false for it.
        return std::any_of(jobs.begin(), jobs.end(), [](const UploadJob& job) { return job.phase == UploadPhase::uploading; });
    }

    // The documents of a collection as the server holds them, by id.
    std::map<QString, ValueMap> documentsOf(const QString& collection)
    {
        // Asks the engine's own backend and not the client the page uses, so the result is what
        // was really stored.
        firestore::QueryDefinition query;
        query.collectionPath = collection;
        std::map<QString, ValueMap> found;
        for (const auto& document : backend->firestoreEngine().backend()->documentsOf(query))
            found.emplace(document.path.section(QLatin1Char('/'), -1), *document.data);
        return found;
    }

    // Lists object paths in the embedded file store below the folder, which lets tests check
    // covers and maps without loading them.
    QStringList objectsUnder(const QString& folder)
    {
        return backend->storageEngine().objectPathsUnder(folder);
    }

    std::shared_ptr<const l10n::AppLocalizations> english;
    vrex::testing::TemporaryDir cacheDir;
    ImageCacheSettings cacheSettings;
    std::unique_ptr<ScopedImageCacheSettings> imageCache;
    vrex::testing::TemporaryDir files;
    std::shared_ptr<ScriptedImagePicker> picker;
    // Scales animation times to zero, so that sheets, dialogs and page changes do not need waiting
    // for.
    motion::ScopedDurationScale instant{0};

    QString uid;
    std::optional<AppUser> user;
    // What open() waits for the outdoor gate to answer. Set it to true before opening whenever
    // access has been granted, or the wait runs until its time limit.
    bool expectOutdoor = false;
    bool dark = false;

    // Declared before prefs, so on destruction the store is released before its folder is removed.
    vrex::testing::TemporaryDir prefsDir;
    std::shared_ptr<preferences::PreferencesStore> prefs;
    std::shared_ptr<providers::ProviderContainer> container;
};

TEST_F(CreateWallScreenTest, aWallWithOnePhotoOrNoneIsCreatedWithTheFormsFieldsAndThePageCloses)
{
    struct Case {
        const char* name;
        int photos;
        bool map;
        QString country;  // as typed over the prefilled one
        QString storedCountry;
    };
    const Case cases[] = {
        {"one photo and a situation map, a country", 1, true, QStringLiteral(" Česko "), QStringLiteral("Česko")},
        {"no photo, the country left blank", 0, false, QStringLiteral("   "), QStringLiteral("Slovensko")},
    };
    // Each case gets an account of its own, 911 and then 912. The weekly counter therefore starts
    // empty both times and ends at 1.
    int subject = 910;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uid = signInAs(QString::number(++subject));
        user->uid = uid;
        CreateWallScreen* page = open();
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->kindSelector()->isHidden()) << "no outdoor access: walls only";
        EXPECT_EQ(page->countryField()->text(), QStringLiteral("Slovensko"));
        EXPECT_EQ(page->createButton()->accessibleName(), english->wallCreate());

        QStringList picked;
        for (int i = 0; i < c.photos; ++i) picked.append(photoFile(QStringLiteral("p%1").arg(i)));
        if (!picked.isEmpty()) pickPhotos(picked);
        ASSERT_EQ(page->photos().size(), static_cast<std::size_t>(c.photos));
        if (c.map) {
            pickMap(photoFile(QStringLiteral("map"), QColor(40, 120, 60)));
            // The situation map was the last request, so asked.back() is its request: a single
            // picture, limited to 1800 by 1800 at quality 78.
            ASSERT_FALSE(picker->asked.empty());
            EXPECT_EQ(picker->asked.back().maxSize, QSize(1800, 1800));
            EXPECT_EQ(picker->asked.back().jpegQuality, 78);
            EXPECT_EQ(picker->asked.back().limit, 1);
        }
        type(page->nameField(), QStringLiteral("  Boulder Bar "));
        type(page->locationField(), QStringLiteral(" Bratislava"));
        // The field is prefilled with "Slovensko", and typing without clearing would add to it. In
        // the second case only spaces remain, which the save turns back into "Slovensko".
        page->countryField()->setText(QString());
        type(page->countryField(), c.country);
        type(page->descriptionField(), QStringLiteral("Two floors"));
        auto days = page->openingHours()->findChildren<QLineEdit*>();
        ASSERT_GE(days.size(), 7);
        // The line edits come in day order, index 0 for Monday and 6 for Sunday. The stored map
        // below has only Monday, trimmed, as Sunday holds nothing but spaces.
        days.at(0)->setText(QStringLiteral(" 16:00-22:00 "));
        days.at(6)->setText(QStringLiteral("   "));
        pickPosition(LatLng{48.1486, 17.1077});
        // The test clock moves only when advanced, so the stored creation time must equal this
        // value to the millisecond.
        const qint64 before = clock.now().toMSecsSinceEpoch();

        pressCreate();
        EXPECT_TRUE(pageClosed()) << noteText().toStdString();
        EXPECT_TRUE(noteText().isEmpty());

        const auto walls = documentsOf(QStringLiteral("walls"));
        ASSERT_EQ(walls.size(), 1u);
        const QString id = walls.begin()->first;
        const WallEntity saved = WallEntity::fromMap(id, walls.begin()->second);
        EXPECT_FALSE(isOutdoorId(id));
        EXPECT_EQ(saved.name, QStringLiteral("Boulder Bar"));
        EXPECT_EQ(saved.location, QStringLiteral("Bratislava"));
        EXPECT_EQ(saved.description, QStringLiteral("Two floors"));
        EXPECT_EQ(saved.country, c.storedCountry);
        EXPECT_EQ(saved.creatorId, uid);
        EXPECT_EQ(saved.creatorName, QStringLiteral("Jana Horská"));
        EXPECT_EQ(saved.createdAt.toMSecsSinceEpoch(), before);
        EXPECT_EQ(saved.routeCount, 0);
        EXPECT_FALSE(saved.hidden);
        // Both optionals are dereferenced next, so the test stops here if either is missing.
        ASSERT_TRUE(saved.lat && saved.lng);
        // The point has passed through the map's position on its way to the field, so it is
        // compared with a small tolerance and not for equality.
        EXPECT_NEAR(*saved.lat, 48.1486, 1e-6);
        EXPECT_NEAR(*saved.lng, 17.1077, 1e-6);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(saved.openingHours, (QMap<QString, QString>{{QStringLiteral("Pondelok"), QStringLiteral("16:00-22:00")}}));
        EXPECT_TRUE(saved.sectors.empty());
        EXPECT_EQ(saved.rock, std::nullopt);
        EXPECT_EQ(saved.tint, std::nullopt);
        if (c.photos == 1) {
            // The one photo is the cover; no gallery; the situation map beside it.
            EXPECT_EQ(objectsUnder(QStringLiteral("walls/") + id),
                      (QStringList{QStringLiteral("walls/") + id + QStringLiteral("/cover.jpg"),
                                   QStringLiteral("walls/") + id + QStringLiteral("/map.jpg")}));
            EXPECT_TRUE(saved.mapImageUrl.value_or(QString()).contains(QStringLiteral("map.jpg")));
            ASSERT_EQ(saved.photoUrls.size(), 1);
            EXPECT_TRUE(saved.photoUrls.first().contains(QStringLiteral("cover.jpg")));
            // The main image is the same address as the first photo, and without photos it is
            // nullopt, as checked in the other branch.
            EXPECT_EQ(saved.imageUrl, saved.photoUrls.first());
        } else {
            EXPECT_TRUE(objectsUnder(QStringLiteral("walls/") + id).isEmpty());
            EXPECT_TRUE(saved.photoUrls.isEmpty());
            EXPECT_EQ(saved.imageUrl, std::nullopt);
            EXPECT_EQ(saved.mapImageUrl, std::nullopt);
        }
        // The user's weekly counter counts it.
        EXPECT_EQ(stored(QStringLiteral("userCounters/") + uid)->value(QStringLiteral("wallsCount")), Value(1));

        // Next case on a fresh database state of its own.
        backend->firestoreEngine().backend()->commit({firestore::Write::remove(QStringLiteral("walls/") + id)},
                                                     firestore::embedded::Auth::server());
        // Closing empties the session but not the database. The stored wall was removed just
        // above, so that the next case again finds exactly one.
        closeWindow();
    }
}

TEST_F(CreateWallScreenTest, theWeeklyLimitRefusesWithOneNoteWritesNothingAndTheButtonWorksAgain)
{
    // Thirty walls in a week that starts now: the next one is over the limit. Seeding the counter
    // saves creating thirty walls.
    seed(QStringLiteral("userCounters/") + uid, {{"wallsCount", 30}, {"wallsWeekStart", now()}});
    CreateWallScreen* page = open();
    type(page->nameField(), QStringLiteral("Boulder Bar"));
    pickPosition(LatLng{48.7, 21.2});

    pressCreate();
    ASSERT_FALSE(pageClosed());
    EXPECT_EQ(noteText(), english->wallLimitReached());
    EXPECT_EQ(notesShownOrWaiting(), 1);
    EXPECT_TRUE(documentsOf(QStringLiteral("walls")).empty());
    // No pictures were chosen, but the folder is still checked, so that a refused wall leaves
    // neither a document nor an object.
    EXPECT_TRUE(objectsUnder(QStringLiteral("walls")).isEmpty());
    // The refusal must not use up anything: no rate-limit entry is written, and the counter below
    // stays at 30.
    EXPECT_FALSE(exists(QStringLiteral("rateLimits/") + uid));
    EXPECT_EQ(stored(QStringLiteral("userCounters/") + uid)->value(QStringLiteral("wallsCount")), Value(30));
    // The form stays filled, and the button is usable again.
    EXPECT_FALSE(page->isSaving());
    EXPECT_EQ(page->nameField()->text(), QStringLiteral("Boulder Bar"));
    EXPECT_TRUE(page->createButton()->enabledLook());
    EXPECT_FALSE(page->createButton()->busy());

    // A week later the same button creates the wall.
    router::noteMessenger()->clear();
    // Moves the clock by 168 hours, a full week after wallsWeekStart, so the old count no longer
    // applies.
    clock.advance(std::chrono::hours(7 * 24));
    pressCreate();
    EXPECT_TRUE(pageClosed()) << noteText().toStdString();
    EXPECT_EQ(documentsOf(QStringLiteral("walls")).size(), 1u);
}

TEST_F(CreateWallScreenTest, aSecondWallWithinTheMinuteIsAskedToWaitAndNothingIsSent)
{
    CreateWallScreen* page = open();
    type(page->nameField(), QStringLiteral("Boulder Bar"));
    pickPosition(LatLng{48.7, 21.2});
    pressCreate();
    ASSERT_TRUE(pageClosed()) << noteText().toStdString();

    // Opened again without closeWindow(), because that would also clear RateLimits and the first
    // wall would no longer hold back the second. The earlier page is gone, so the pointer has to
    // be taken anew.
    page = open();
    type(page->nameField(), QStringLiteral("Vertikal"));
    pickPosition(LatLng{48.72, 21.26});
    // Nothing else moves the clock, so the second press comes 30 seconds after the first wall. The
    // further 31 seconds below make 61, just past the minute.
    clock.advance(std::chrono::seconds(30));
    pressCreate();
    ASSERT_FALSE(pageClosed());
    EXPECT_EQ(noteText(), english->errorTooManyRequests());
    EXPECT_EQ(notesShownOrWaiting(), 1);
    EXPECT_EQ(documentsOf(QStringLiteral("walls")).size(), 1u);
    // The refused attempt is not counted: the weekly counter still shows only the first wall.
    EXPECT_EQ(stored(QStringLiteral("userCounters/") + uid)->value(QStringLiteral("wallsCount")), Value(1));

    // After the minute the same button creates it.
    router::noteMessenger()->clear();
    clock.advance(std::chrono::seconds(31));
    pressCreate();
    EXPECT_TRUE(pageClosed()) << noteText().toStdString();
    EXPECT_EQ(documentsOf(QStringLiteral("walls")).size(), 2u);
}

TEST_F(CreateWallScreenTest, whileSavingTheButtonIsBusyAndARefusedWriteLeavesTheFormForAnotherTry)
{
    CreateWallScreen* page = open();
    pickPhotos({photoFile(QStringLiteral("cover"))});
    type(page->nameField(), QStringLiteral("Boulder Bar"));
    pickPosition(LatLng{48.7, 21.2});
    // Must be set before the click, since it catches the next write to reach the engine. Holding
    // it keeps the save in progress for as long as the checks below need.
    firestore::embedded::WriteHold hold = backend->firestoreEngine().holdNextWrite();

    // Saving starts inside the click.
    GradientButton* button = page->createButton();
    // Clicked directly and not through pressCreate(), which would wait for the upload to end while
    // the write is being held.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    // Checked without processing events in between, which proves that the busy state is set within
    // the click and leaves no gap for a second press.
    EXPECT_TRUE(page->isSaving());
    EXPECT_TRUE(page->createButton()->busy());
    EXPECT_FALSE(page->isDirty()) << "nothing to ask about while saving";
    // A second press (mouse or keyboard) while saving starts nothing.
    QTest::mouseClick(page->createButton(), Qt::LeftButton, {}, page->createButton()->rect().center());
    page->createButton()->setFocus();
    QTest::keyClick(page->createButton(), Qt::Key_Return);

    // Handed over to the upload queue, the page closes while the write is still on its way.
    ASSERT_TRUE(runUntil([&] { return pageClosed(); }, 15000));
    // The write has to have arrived before it can be failed. The page closes earlier than that, at
    // the hand-over to the queue, so this is a separate wait.
    ASSERT_TRUE(runUntil([&] { return hold.isHolding(); }, 15000));
    hold.fail(firestore::ErrorCode::PermissionDenied, QStringLiteral("refused"));
    ASSERT_TRUE(runUntil([&] { return !uploading(); }, 15000));
    settle();
    const UploadJobList jobs = container->read(uploadJobsProvider);
    // The mouse and keyboard presses made while saving would show up here as further jobs.
    ASSERT_EQ(jobs.size(), 1u) << "one save";
    EXPECT_EQ(jobs[0].phase, UploadPhase::failed);
    EXPECT_TRUE(documentsOf(QStringLiteral("walls")).empty());
    EXPECT_TRUE(objectsUnder(QStringLiteral("walls")).size() <= 1u) << "its cover waits for a retry";

    // Closed by the person: the page opens again with the form.
    container->read(uploadJobsProvider.notifier())->dismiss(jobs[0].id);
    ASSERT_TRUE(runUntil([&] { return wallCreateDrafts::load(*prefs, uid).has_value(); }, 15000));
    ASSERT_TRUE(runUntil([&] { return objectsUnder(QStringLiteral("walls")).isEmpty(); }, 15000)) << "its cover removed";
    page = open();
    // The draft reaches the form some time after the page opens, so the name is waited for before
    // the other fields are checked.
    ASSERT_TRUE(runUntil([&] { return page->nameField()->text() == QStringLiteral("Boulder Bar"); }));
    EXPECT_EQ(page->photos().size(), 1u);
    EXPECT_TRUE(page->positionField()->value().has_value());
    EXPECT_TRUE(page->isDirty());

    // The same form, pressed again, is created once.
    pressCreate();
    EXPECT_TRUE(pageClosed()) << noteText().toStdString();
    EXPECT_EQ(documentsOf(QStringLiteral("walls")).size(), 1u);
    // The write that was refused earlier left no trace in the counter, so this is the first wall
    // counted.
    EXPECT_EQ(stored(QStringLiteral("userCounters/") + uid)->value(QStringLiteral("wallsCount")), Value(1));
    EXPECT_FALSE(wallCreateDrafts::load(*prefs, uid)) << "saved: no draft is left";
}

TEST_F(CreateWallScreenTest, tenPhotosAtMostTheFirstIsTheCoverAndMovesKeepTheOrder)
{
    CreateWallScreen* page = open();
    QStringList ten;
    for (int i = 0; i < 10; ++i) ten.append(photoFile(QStringLiteral("p%1").arg(i)));
    pickPhotos(ten);
    ASSERT_EQ(page->photos().size(), 10u);
    // The limit passed to the picker is the room left: 10 minus 0 here, and 10 minus 9 further
    // down.
    EXPECT_EQ(picker->asked.back().limit, 10);

    // Full: the add action asks nothing.
    const std::size_t asked = picker->asked.size();
    // finish() succeeds without anyone clicking a sheet, so the action returned by itself. The
    // request count and the open modals confirm that nobody was asked.
    StartedTask<void> full(page->pickWallPhotos());
    ASSERT_TRUE(full.finish());
    EXPECT_EQ(picker->asked.size(), asked);
    EXPECT_EQ(openModals(), 0);

    // Reduces each photo to the name of its file, so ".../p3.jpg" reads as "p3" and the orders can
    // be written out. It reads the page anew on every call.
    const auto files = [page] {
        QStringList names;
        for (const WallPhotoDraft& photo : page->photos()) names.append(QFileInfo(photo.file.value_or(QString())).baseName());
        return names;
    };
    struct Move {
        const char* name;
        std::function<void(CreateWallScreen&)> act;
        QStringList expected;
    };
    // The moves build on each other and must stay in this order. Making index 3 the cover lifts p3
    // to the front and shifts p0 to p2 back by one. Removing index 0 then drops p3, p0 becomes the
    // cover and nine photos remain.
    const Move moves[] = {
        {"the cover made cover", [](CreateWallScreen& p) { p.makeCoverAt(0); },
         {"p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9"}},
        {"outside the list", [](CreateWallScreen& p) { p.makeCoverAt(10); p.removePhotoAt(-1); p.removePhotoAt(10); },
         {"p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9"}},
        {"the fourth made cover", [](CreateWallScreen& p) { p.makeCoverAt(3); },
         {"p3", "p0", "p1", "p2", "p4", "p5", "p6", "p7", "p8", "p9"}},
        {"the cover removed", [](CreateWallScreen& p) { p.removePhotoAt(0); },
         {"p0", "p1", "p2", "p4", "p5", "p6", "p7", "p8", "p9"}},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.name);
        move.act(*page);
        EXPECT_EQ(files(), move.expected);
    }

    // Room for one: the single-image picker.
    pickPhotos({photoFile(QStringLiteral("last"))});
    EXPECT_EQ(picker->asked.back().limit, 1);
    ASSERT_EQ(page->photos().size(), 10u);
    // A photo added later goes to the end, so the cover does not change.
    EXPECT_EQ(files().last(), QStringLiteral("last"));
}

TEST_F(CreateWallScreenTest, aMissingNameOrPositionIsShownAtItsFieldAndNothingIsSent)
{
    struct Case {
        const char* name;
        QString wallName;
        bool position;
        bool nameError;
        bool positionError;
    };
    const Case cases[] = {
        {"no position", QStringLiteral("Boulder Bar"), false, false, true},
        {"a blank name", QStringLiteral("   "), true, true, false},
        {"neither", QString(), false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CreateWallScreen* page = open();
        // Nothing is checked while typing.
        type(page->nameField(), c.wallName);
        // The first check happens on pressing create, so even the blank name shows no error yet.
        EXPECT_EQ(page->nameField()->error(), std::nullopt);
        if (c.position) pickPosition(LatLng{48.7, 21.2});

        // pressCreate() is of no use here: the page stays open and shows no note, so neither of
        // the conditions it waits for would come true.
        GradientButton* button = page->createButton();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        settle();
        ASSERT_FALSE(pageClosed());
        EXPECT_FALSE(page->isSaving());
        // Both branches need the same type, hence the explicit optional around the text.
        const std::optional<QString> nameError =
            c.nameError ? std::optional<QString>(english->commonEnterName()) : std::nullopt;
        EXPECT_EQ(page->nameField()->error(), nameError);
        // Name and position are judged independently. With both missing, both errors appear at the
        // same press.
        EXPECT_EQ(page->positionField()->hasError(), c.positionError);
        if (c.positionError) {
            EXPECT_TRUE(page->positionField()->errorText()->isVisible());
            EXPECT_EQ(page->positionField()->errorText()->text(), english->mapLocationRequired());
        }
        EXPECT_TRUE(noteText().isEmpty());
        EXPECT_TRUE(documentsOf(QStringLiteral("walls")).empty());
        // The account never had a counter document, so its absence shows that the attempt did not
        // get as far as the backend.
        EXPECT_FALSE(exists(QStringLiteral("userCounters/") + uid));
        closeWindow();
    }
}

TEST_F(CreateWallScreenTest, anAreaKeepsItsSectorsRockAndTintOnlyWhileTheAreaKindIsChosen)
{
    grantOutdoorAccess();
    // Another area's tint: the new one is chosen away from it.
    seed(QStringLiteral("outdoorAreas/o-known00001"),
         {{"name", "Súľov"}, {"country", "Slovensko"}, {"creatorId", "someone"}, {"creatorName", "Peter"},
          {"createdAt", now()}, {"routeCount", 3}, {"hidden", false}, {"tint", 0.0}});
    // From here on open() waits until the gate has said yes, so the kind selector is already
    // visible when it returns.
    expectOutdoor = true;
    struct Case {
        const char* name;
        bool backToWall;
    };
    const Case cases[] = {{"created as an area", false}, {"switched back to a wall", true}};
    int subject = 920;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new account per case, which is why the access is granted again inside the loop.
        uid = signInAs(QString::number(++subject));
        user->uid = uid;
        grantOutdoorAccess();
        CreateWallScreen* page = open();
        ASSERT_FALSE(page->kindSelector()->isHidden());
        EXPECT_FALSE(page->isOutdoor());
        // isVisibleTo(page) asks whether the field would show with the page, so the answer does
        // not depend on the state of the window.
        EXPECT_FALSE(page->rockField()->isVisibleTo(page));
        // Hours typed while the kind is wall are kept when the area is chosen (their section hides).
        page->openingHours()->findChildren<QLineEdit*>().at(5)->setText(QStringLiteral("9-18"));

        chooseKind(true);
        ASSERT_TRUE(page->isOutdoor());
        EXPECT_EQ(page->createButton()->accessibleName(), english->outdoorCreateArea());
        EXPECT_TRUE(page->rockField()->isVisibleTo(page));
        EXPECT_TRUE(page->sectorsEditor()->isVisibleTo(page));
        EXPECT_FALSE(page->openingHours()->isVisibleTo(page));
        type(page->nameField(), QStringLiteral("Zádiel"));
        type(page->rockField(), QStringLiteral(" limestone "));
        addSector(QStringLiteral("Gotická brána"));
        ASSERT_EQ(page->sectors().size(), 1u);
        pickPosition(LatLng{48.62, 20.83});
        // The rock and the sector were filled in before switching back, so they are still in the
        // form when it is saved as a wall.
        if (c.backToWall) {
            chooseKind(false);
            EXPECT_EQ(page->createButton()->accessibleName(), english->wallCreate());
            EXPECT_FALSE(page->rockField()->isVisibleTo(page));
        }

        pressCreate();
        ASSERT_TRUE(pageClosed()) << noteText().toStdString();
        const auto areas = documentsOf(QStringLiteral("outdoorAreas"));
        const auto walls = documentsOf(QStringLiteral("walls"));
        if (c.backToWall) {
            EXPECT_EQ(areas.size(), 1u) << "only the known area";
            ASSERT_EQ(walls.size(), 1u);
            const ValueMap& data = walls.begin()->second;
            // The keys must be missing altogether; one stored with an empty value would fail as
            // well.
            for (const char* outdoorOnly : {"sectors", "rock", "tint"})
                EXPECT_FALSE(data.contains(QString::fromLatin1(outdoorOnly))) << outdoorOnly;
            EXPECT_EQ(data.value(QStringLiteral("name")), Value(QStringLiteral("Zádiel")));
        } else {
            EXPECT_TRUE(walls.empty());
            ASSERT_EQ(areas.size(), 2u);
            // The map holds two areas ordered by id. If the first is the seeded one, the other
            // must be the new one.
            auto created = areas.begin();
            if (created->first == QStringLiteral("o-known00001")) ++created;
            EXPECT_TRUE(isOutdoorId(created->first));
            const WallEntity area = WallEntity::fromMap(created->first, created->second);
            EXPECT_EQ(area.name, QStringLiteral("Zádiel"));
            EXPECT_EQ(area.rock, QStringLiteral("Limestone"));
            ASSERT_EQ(area.sectors.size(), 1u);
            EXPECT_EQ(area.sectors.front().name, QStringLiteral("Gotická brána"));
            ASSERT_TRUE(area.tint.has_value());
            // The seeded area's tint of 0.0 is the only one known, so it is the whole input to the
            // expected value.
            EXPECT_DOUBLE_EQ(*area.tint, freshOutdoorTint({0.0}));
            // Index 5 of the day fields is Saturday. The hours typed before the switch are stored
            // even though their section was hidden at the time of saving.
            EXPECT_EQ(area.openingHours, (QMap<QString, QString>{{QStringLiteral("Sobota"), QStringLiteral("9-18")}}));
            // Remove it so the next case starts with the known area alone.
            backend->firestoreEngine().backend()->commit(
                {firestore::Write::remove(QStringLiteral("outdoorAreas/") + created->first)},
                firestore::embedded::Auth::server());
        }
        closeWindow();
    }
}

TEST_F(CreateWallScreenTest, leavingAsksOnlyWhenSomethingWouldBeLost)
{
    struct Case {
        const char* name;
        // The change also receives the fixture, so that a case can use helpers such as type() and
        // pickPosition().
        std::function<void(CreateWallScreenTest&, CreateWallScreen&)> change;
        bool asks;
    };
    const Case cases[] = {
        {"untouched", [](CreateWallScreenTest&, CreateWallScreen&) {}, false},
        {"only the country and hours", [](CreateWallScreenTest& t, CreateWallScreen& p) {
             p.countryField()->setText(QString());
             t.type(p.countryField(), QStringLiteral("Česko"));
             p.openingHours()->findChildren<QLineEdit*>().at(1)->setText(QStringLiteral("10-20"));
         }, false},
        {"a name", [](CreateWallScreenTest& t, CreateWallScreen& p) { t.type(p.nameField(), QStringLiteral("Gym")); }, true},
        {"a position", [](CreateWallScreenTest& t, CreateWallScreen&) { t.pickPosition(LatLng{48.7, 21.2}); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CreateWallScreen* page = open();
        c.change(*this, *page);
        EXPECT_EQ(page->isDirty(), c.asks);
        // True in every case: the request to leave is handled either by closing the page or by
        // putting the question in its way.
        EXPECT_TRUE(window->router().maybePop());
        settle();
        if (c.asks) {
            ASSERT_EQ(openModals(), 1);
            // The cast gives null for any other kind of modal, such as a source sheet, and the
            // check after it stops the test then.
            auto* question = qobject_cast<VrexDialogFrame*>(topModal());
            ASSERT_NE(question, nullptr);
            EXPECT_EQ(question->objectName(), QStringLiteral("UnsavedChanges"));
            EXPECT_FALSE(pageClosed());
            ActionButton* discard = question->findChild<ActionButton*>(QStringLiteral("discard"));
            ASSERT_NE(discard, nullptr);
            QTest::mouseClick(discard, Qt::LeftButton);
            settle();
        }
        EXPECT_EQ(openModals(), 0);
        EXPECT_TRUE(pageClosed());
        EXPECT_TRUE(documentsOf(QStringLiteral("walls")).empty());
        // Each case starts with a new page, so a change made in one cannot make the next one
        // dirty.
        closeWindow();
    }
}

TEST_F(CreateWallScreenTest, theLeaveQuestionsSaveCreatesTheWallAndClosesThePageOnce)
{
    CreateWallScreen* page = open();
    type(page->nameField(), QStringLiteral("Boulder Bar"));
    // Leaving with a name typed raises the question, whose save button runs the same checks as the
    // create button.
    EXPECT_TRUE(window->router().maybePop());
    settle();
    ASSERT_EQ(openModals(), 1);
    // Without a position the save fails at the field: the page and its name stay.
    QTest::mouseClick(topModal()->findChild<ActionButton*>(QStringLiteral("save")), Qt::LeftButton);
    settle();
    ASSERT_FALSE(pageClosed());
    EXPECT_TRUE(page->positionField()->hasError());
    EXPECT_EQ(page->nameField()->text(), QStringLiteral("Boulder Bar"));

    // Completes the form after the failed save. Leaving has to ask a second time, as the first
    // question is gone and the changes are still unsaved.
    pickPosition(LatLng{48.7, 21.2});
    EXPECT_TRUE(window->router().maybePop());
    settle();
    ASSERT_EQ(openModals(), 1);
    QTest::mouseClick(topModal()->findChild<ActionButton*>(QStringLiteral("save")), Qt::LeftButton);
    ASSERT_TRUE(runUntil([this] { return pageClosed(); }, 15000));
    // Gives a possible second close the chance to happen before the pages are counted; it would
    // take the walls page away too.
    settle();
    EXPECT_EQ(openModals(), 0);
    EXPECT_EQ(documentsOf(QStringLiteral("walls")).size(), 1u);
    // Closed once: the walls page is still there.
    EXPECT_EQ(rootNavigator().entries().size(), 1u);
}

TEST_F(CreateWallScreenTest, picturesOfTheWallAndAreaFormsInBothThemes)
{
    grantOutdoorAccess();
    expectOutdoor = true;
    // Hides the fixture's window member inside this test, which is why the size of the visible
    // area is read from scope below.
    const QSize window(1280, 800);
    for (const bool isDark : {false, true}) {
        for (const bool area : {false, true}) {
            // open() reads this when it chooses the theme, so it has to be set first.
            dark = isDark;
            const QString name = QStringLiteral("create_wall_") + (area ? QStringLiteral("area") : QStringLiteral("wall")) +
                                 (isDark ? QStringLiteral("_dark") : QStringLiteral("_light"));
            SCOPED_TRACE(name.toStdString());
            CreateWallScreen* page = open(window);
            ASSERT_NE(page, nullptr);
            // Only the wall form gets a map picture, in a green that can be found again in the
            // screenshot. The area form shows the card empty.
            if (!area) pickMap(photoFile(QStringLiteral("plan"), QColor(60, 140, 90)));
            if (area) {
                chooseKind(true);
                type(page->rockField(), QStringLiteral("Limestone"));
                addSector(QStringLiteral("North face"));
            }
            settle();
            const AppTheme& look = *themeOf(page);

            const QImage top = takePicture(*scope, name);
            // The page background, the selected kind in the accent, the create button below.
            EXPECT_TRUE(showsColour(top, look.colors.background));
            EXPECT_TRUE(showsColour(top, look.scheme.primary, placeOf(page->kindSegment(area), scope)));
            // The other segment must not show the accent, or the check above would pass with both
            // segments lit.
            EXPECT_FALSE(showsColour(top, look.scheme.primary, placeOf(page->kindSegment(!area), scope), 0));
            // The column keeps the shared side margin on a desktop window.
            EXPECT_GT(placeOf(page->nameField(), scope).left(), 100);
            EXPECT_LE(page->nameField()->width(), 720);

            auto* scroll = page->findChild<QScrollArea*>(QStringLiteral("createWallScroll"));
            ASSERT_NE(scroll, nullptr);
            QScrollBar* bar = scroll->verticalScrollBar();
            // The scrolled pictures below are of use only if there is something to scroll.
            ASSERT_GT(bar->maximum(), 0) << "the form is taller than the window";
            // The situation map in view (a picked picture on the wall form, the empty card on the area's).
            scroll->ensureWidgetVisible(page->mapPicker(), 0, 120);
            settle();
            const QImage middle = takePicture(*scope, name + QStringLiteral("_map"));
            const QRect card = placeOf(page->mapPicker(), scope);
            // The empty card has a fixed height of 160, while a card with a picture takes its
            // height from its width.
            EXPECT_EQ(card.height(), area ? 160 : page->mapPicker()->heightForWidth(card.width()));
            if (!area) {
                EXPECT_TRUE(showsColour(middle, QColor(60, 140, 90), card, 12)) << "the picked picture shows";
            }

            bar->setValue(bar->maximum());
            settle();
            takePicture(*scope, name + QStringLiteral("_bottom"));
            // The create button lies whole inside the window at the end.
            const QRect button = placeOf(page->createButton(), scope);
            // contains() with a rectangle demands all of it, so a button cut off at the lower edge
            // fails.
            EXPECT_TRUE(QRect(QPoint(0, 0), scope->size()).contains(button)) << button.y() << " " << button.height();

            closeWindow();
        }
    }
}

}  // namespace
}  // namespace vrex::testing
