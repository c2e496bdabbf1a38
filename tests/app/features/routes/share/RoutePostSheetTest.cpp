// The share sheet in a routed English window of a signed-in climber on the embedded backend, the
// route's photo in its file store: the event each time it opens, the loader and then the picture
// with the photo and the logo, the preview's size by the window, the format chosen by click and
// key, saving into a test downloads folder (twice under one name, a failed write, a save that goes
// on after the sheet closed), a choice clearing the message; which photo addresses are fetched, a
// photo that does not answer within 25 s; and pictures of the sheet in both modes.
#include "app/l10n/AppLocalizations.h"
#include "core/analytics/Analytics.h"
#include "core/io/DeviceFolders.h"
#include "core/localization/AppStrings.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/IconView.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/SegmentedControl.h"
#include "features/routes/data/share/RoutePostSources.h"
#include "features/routes/presentation/share/RoutePostPainter.h"
#include "features/routes/presentation/share/RoutePostSheet.h"
#include "platform/async/Completer.h"
#include "platform/backend/http/LoopbackServer.h"
#include "platform/backend/http/RouteHandler.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/storage/Reference.h"
#include "platform/storage/Storage.h"
#include "tests/app/core/images/ImagesFixture.h"
#include "tests/app/core/pickers/PickersFixture.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/app/features/routes/share/RoutePostFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/StartedTask.h"
#include "tests/support/TemporaryFolders.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTest>

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

using pickers_testing::PickerWindow;
using namespace routepost_testing;

// Drives the real sheet through the helpers here: storedPhoto puts a picture into the backend,
// route describes a climb that uses it, open shows the sheet in the test window and openLoaded
// also waits until loading is over. saveWith then presses the button and waits for the save to
// end, so a test can look at the message and at the file. The window is made by open when there is
// none, so mode and windowSize must be set, and an older window reset, before that call. The
// folders are read through the installed address, which lets a test redirect them after SetUp.
class RoutePostSheetTest : public ServicesTest {
protected:
    void SetUp() override
    {
        // The base comes first: the backend and the sign-in used below are its work.
        ServicesTest::SetUp();
        backend->installAsDefault();
        uid = signInAs(QStringLiteral("me"));
        AppStrings::update(l10n::Locale(u"en"), l10n::Locale(u"en"));
        folders.documents = foldersDir.filePath(QStringLiteral("Documents"));
        folders.downloads = foldersDir.filePath(QStringLiteral("Downloads"));
        folders.temporary = foldersDir.filePath(QStringLiteral("tmp"));
        for (const QString& folder : {folders.documents, folders.downloads, folders.temporary}) QDir().mkpath(folder);
        DeviceFolders::install(&folders);

        // Consent is stored before the analytics gets these preferences, as shareEvents counts
        // what the analytics has queued.
        prefs = preferences::PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json")));
        awaitTask(prefs->setBool(Analytics::kConsentKey, true));
        analytics = std::make_unique<Analytics>();
        AnalyticsContext context;
        context.lifecycle = lifecycle.stream();
        context.excludedEmailDigests = QSet<QString>();
        analytics->init(prefs, std::move(context));
        drainEvents();
    }
    void TearDown() override
    {
        // The window goes first, and the events it leaves are handled while the folders are still
        // installed. The folders are then taken out because they are a member of this fixture and
        // end with it.
        window.reset();
        drainEvents();
        DeviceFolders::install(nullptr);
        AppStrings::update(l10n::Locale(u"sk"), l10n::Locale(u"sk"));
    }

    // A photo in the climber's folder of the file store, and its download address.
    QString storedPhoto(const QByteArray& bytes)
    {
        // The path is fixed, so a second call in one test would write to the same object. The
        // upload is awaited before the address is asked for, so that there is an object to give an
        // address to.
        const storage::Reference object = backend->storage().ref(QStringLiteral("users/%1/photos/wall.jpg").arg(uid));
        storage::SettableMetadata jpeg;
        jpeg.contentType = QStringLiteral("image/jpeg");
        awaitTask(object.putData(bytes, jpeg).result());
        return awaitTask(object.getDownloadURL());
    }

    ClimbingRoute route(QStringList photos) const
    {
        // The names are untidy on purpose: lower case, a double space and surnames, from which the
        // sheet has to make "Anna, Bob and Cyril". The co-authors' ids and names are parallel
        // lists and must keep the same length and order.
        ClimbingRoute r;
        r.id = QStringLiteral("r1");
        r.wallId = QStringLiteral("w1");
        r.name = QStringLiteral("Žltá Šípka");
        r.grade = QStringLiteral("6A+");
        r.creatorId = uid;
        r.creatorName = QStringLiteral("anna  novak");
        r.coAuthorIds = {QStringLiteral("b1"), QStringLiteral("c1")};
        r.coAuthorNames = {QStringLiteral("bob"), QStringLiteral("Cyril Kral")};
        r.points = routeHolds();
        r.imageUrls = std::move(photos);
        return r;
    }

    // Opens the sheet over the window's page, as the route's card does.
    RoutePostSheet* open(const ClimbingRoute& r, int attempts = 3, QString wall = QStringLiteral("Boulder Bar"))
    {
        // An existing window is kept, so changes to mode or windowSize have no effect until the
        // test resets it.
        if (!window) window = std::make_unique<PickerWindow>(mode, windowSize);
        RoutePostSheetOptions options;
        options.analytics = analytics.get();
        // The sheet's task is not awaited, so the test can work with the sheet while it is open.
        // The options carry a plain pointer to the analytics, which the fixture owns.
        runUnawaited(showRoutePostSheet(window->home(), attempts, std::move(wall), r, options));
        drainEvents();
        return window->shown<RoutePostSheet>();
    }
    // Returns null when no sheet was shown, so callers assert on the result before using it.
    RoutePostSheet* openLoaded(const ClimbingRoute& r, int attempts = 3)
    {
        RoutePostSheet* sheet = open(r, attempts);
        // EXPECT with a return by hand, since the ASSERT macros work only in functions that return
        // void. If the wait below runs out, the test is marked as failed but still gets the sheet.
        EXPECT_NE(sheet, nullptr);
        if (!sheet) return nullptr;
        EXPECT_TRUE(runUntil([sheet] { return !sheet->loading(); }, 20000));
        drainEvents();
        return sheet;
    }
    void close()
    {
        // Pops the sheet's page. The sheet pointer from open must not be used after this.
        window->router().rootNavigator().pop();
        drainEvents();
    }
    int shareEvents() const
    {
        int count = 0;
        // Adds one for each waiting event of that name; the comparison counts as 0 or 1. An event
        // that had left the queue would not be seen.
        for (const AnalyticsEvent& event : analytics->queue().waiting()) count += event.name == QLatin1String("share_image");
        return count;
    }
    static void click(QWidget* widget)
    {
        // This ASSERT leaves click alone: the calling test is marked as failed but runs on.
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        drainEvents();
    }
    // Saves with the download button and waits for the message.
    void saveWith(RoutePostSheet* sheet)
    {
        click(sheet->downloadButton());
        // The save has to be still running after click has handled the pending events. The wait
        // below ends for a failed save too, so callers check messageIsError or the file.
        EXPECT_TRUE(sheet->saving());
        EXPECT_TRUE(runUntil([sheet] { return !sheet->saving(); }, 20000));
        drainEvents();
    }
    // The folder is read at the call, so the path follows a test that has changed
    // folders.downloads.
    QString downloaded(const QString& name) const { return QDir(folders.downloads).filePath(name); }

    QString uid;
    vrex::testing::TemporaryDir foldersDir;
    // Installed by address: it must stay in place while installed, and changes to it take effect
    // without installing it again.
    DeviceFolders folders;
    vrex::testing::TemporaryDir prefsDir;
    std::shared_ptr<preferences::PreferencesStore> prefs;
    // The analytics gets its stream; no test here sends a state through it.
    StreamController<scopes::AppLifecycleState> lifecycle;
    std::unique_ptr<Analytics> analytics;
    // Read together with windowSize at the moment open makes a window.
    ThemeMode mode = ThemeMode::light;
    QSize windowSize{1000, 700};
    // Declared after the analytics and so destroyed before it, as the sheet inside holds a pointer
    // to it.
    std::unique_ptr<PickerWindow> window;
    // Scales motion durations to 0 while a test runs, so the checks need not wait for animations.
    motion::ScopedDurationScale instant{0};
};

// Four attempts are passed instead of the default 3, so the check on the data shows that the
// number given to the sheet arrives there.
TEST_F(RoutePostSheetTest, opensWithTheLoaderThenShowsThePictureOfThePhotoAndLogoAndCountsEachOpening)
{
    const ClimbingRoute r = route({storedPhoto(jpegBytes(wallPhoto(1600, 1200)))});
    RoutePostSheet* sheet = open(r, 4);
    ASSERT_NE(sheet, nullptr);
    // Counted at the opening, while the picture is still loading and nothing has been saved.
    EXPECT_EQ(shareEvents(), 1);
    EXPECT_TRUE(sheet->loading());
    EXPECT_TRUE(sheet->loader()->isVisible());
    EXPECT_FALSE(sheet->preview()->isVisible());
    // Until the picture is ready there is nothing to save, so the button looks disabled.
    EXPECT_FALSE(sheet->downloadButton()->enabledLook());
    EXPECT_EQ(sheet->title()->text(), QStringLiteral("Image of your send"));
    EXPECT_EQ(sheet->ratio(), RoutePostRatio::portrait);
    // The segments stand in the order square 0, portrait 1, story 2; portrait is the first choice
    // and also has the keyboard focus.
    EXPECT_EQ(sheet->ratioSelector()->selected(), std::optional<int>(1));
    EXPECT_EQ(QApplication::focusWidget(), sheet->ratioSelector()->segment(1));

    ASSERT_TRUE(runUntil([sheet] { return !sheet->loading(); }, 20000));
    drainEvents();
    EXPECT_FALSE(sheet->loader()->isVisible());
    EXPECT_TRUE(sheet->preview()->isVisible());
    EXPECT_TRUE(sheet->downloadButton()->enabledLook());
    EXPECT_FALSE(sheet->messageRow()->isVisible());
    // Tab reaches the download button after the formats.
    for (int i = 0; i < 4 && QApplication::focusWidget() != sheet->downloadButton(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The loop above gives up after four presses, so this fails when the button is not in the tab
    // order or is further away.
    EXPECT_EQ(QApplication::focusWidget(), sheet->downloadButton());
    const std::shared_ptr<const RoutePostData> data = sheet->data();
    ASSERT_TRUE(data);
    // Compares pointers: the preview draws the very object the sheet holds, not a copy.
    EXPECT_EQ(sheet->preview()->data(), data);
    // The photo keeps its full size here, although the preview is much smaller.
    EXPECT_EQ(data->photo.size(), QSize(1600, 1200));
    EXPECT_FALSE(data->logo.isNull());
    EXPECT_EQ(data->grade, QStringLiteral("6A+"));
    EXPECT_EQ(data->name, QStringLiteral("Žltá Šípka"));
    // First names with a capital, made from "anna  novak", "bob" and "Cyril Kral".
    EXPECT_EQ(data->authors, QStringLiteral("Anna, Bob and Cyril"));
    EXPECT_EQ(data->wall, QStringLiteral("Boulder Bar"));
    EXPECT_EQ(data->attempts, 4);
    EXPECT_EQ(data->holds, r.points);

    // Closed without saving and opened again: counted again.
    close();
    // The same window is used again, so the second event comes from the sheet and not from a new
    // window.
    ASSERT_NE(open(r), nullptr);
    EXPECT_EQ(shareEvents(), 2);
}

// The sizes fit two limits: half the window's height, and its width less 48. The larger picture of
// the right shape within both is taken, rounded to whole pixels.
TEST_F(RoutePostSheetTest, thePreviewIsSizedByTheWindowForEachFormat)
{
    struct Case {
        QSize window;
        RoutePostRatio ratio;
        QSize preview;
    };
    // In the wide window the height decides: 700 / 2 = 350, so portrait is 350 * 4 / 5 = 280 wide
    // and story 350 * 9 / 16 = 196.9, rounded to 197. In the narrow one the width decides: 400 -
    // 48 = 352, so portrait is 352 * 5 / 4 = 440 high and story 352 * 16 / 9 = 625.8, rounded to
    // 626.
    const Case cases[] = {
        {QSize(1000, 700), RoutePostRatio::portrait, QSize(280, 350)},
        {QSize(1000, 700), RoutePostRatio::square, QSize(350, 350)},
        {QSize(1000, 700), RoutePostRatio::story, QSize(197, 350)},
        {QSize(400, 1400), RoutePostRatio::portrait, QSize(352, 440)},
        {QSize(400, 1400), RoutePostRatio::square, QSize(352, 352)},
        {QSize(400, 1400), RoutePostRatio::story, QSize(352, 626)},
    };
    for (const Case& c : cases) {
        windowSize = c.window;
        // Without this, open would keep the window of the previous case and its size.
        window.reset();
        RoutePostSheet* sheet = openLoaded(route({}));
        ASSERT_NE(sheet, nullptr);
        // Turns the format into its place in the selector. For portrait the click below lands on
        // the segment that is already chosen.
        const int index = c.ratio == RoutePostRatio::square ? 0 : c.ratio == RoutePostRatio::portrait ? 1 : 2;
        click(sheet->ratioSelector()->segment(index));
        EXPECT_EQ(sheet->ratio(), c.ratio);
        EXPECT_EQ(sheet->previewBox()->size(), c.preview) << c.window.width() << " " << index;
        EXPECT_EQ(sheet->preview()->ratio(), c.ratio);
        close();
    }
    // A window made smaller while the sheet is open shrinks the preview with it.
    windowSize = QSize(1000, 700);
    window.reset();
    RoutePostSheet* sheet = openLoaded(route({}));
    window->root().resize(1000, 560);
    drainEvents();
    // Half of 560 is 280, and 280 * 4 / 5 is 224: the limits are worked out again on a resize, not
    // just at the opening.
    EXPECT_EQ(sheet->previewBox()->size(), QSize(224, 280));
}

TEST_F(RoutePostSheetTest, savingTwiceWritesTheSameFileAndAnotherFormatClearsTheMessage)
{
    RoutePostSheet* sheet = openLoaded(route({storedPhoto(jpegBytes(wallPhoto(1600, 1200)))}));
    ASSERT_NE(sheet, nullptr);
    saveWith(sheet);
    // The name is built from the route's name, grade and wall, then the format; the accents are
    // gone and the plus is spelled out.
    const QString path = downloaded(QStringLiteral("vrex-send-zlta-sipka-6aplus-boulder-bar-4x5.png"));
    ASSERT_TRUE(QFile::exists(path));
    // The file has its own fixed size, 1080 wide and 1080 * 5 / 4 = 1350 high, whatever the
    // preview measures. The reader takes the size from the file itself.
    EXPECT_EQ(QImageReader(path).size(), QSize(1080, 1350));
    EXPECT_EQ(sheet->message(), std::optional<QString>(QStringLiteral("Image saved: ") + path));
    EXPECT_FALSE(sheet->messageIsError());
    EXPECT_TRUE(sheet->messageRow()->isVisible());
    EXPECT_EQ(sheet->messageText()->text(), *sheet->message());
    EXPECT_TRUE(sheet->downloadButton()->enabledLook());
    EXPECT_FALSE(sheet->downloadButton()->busy());

    // Again: the same name, the first file replaced, nothing else written.
    QFile::resize(path, 10);
    saveWith(sheet);
    // Ten bytes are too few to hold a PNG's size, so reading the full size here proves that the
    // file was written anew.
    EXPECT_EQ(QImageReader(path).size(), QSize(1080, 1350));
    // Exactly one entry: no numbered second copy and no temporary file left behind.
    EXPECT_EQ(QDir(folders.downloads).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});

    // Another format by the keyboard: the message goes; its file has its own suffix.
    Segment* story = sheet->ratioSelector()->segment(2);
    // The segment needs the focus first, as a user at the keyboard would have it.
    story->setFocus();
    QTest::keyClick(story, Qt::Key_Space);
    drainEvents();
    EXPECT_EQ(sheet->ratio(), RoutePostRatio::story);
    EXPECT_FALSE(sheet->message().has_value());
    EXPECT_FALSE(sheet->messageRow()->isVisible());
    saveWith(sheet);
    // The story is 1080 * 16 / 9 = 1920 high.
    EXPECT_EQ(QImageReader(downloaded(QStringLiteral("vrex-send-zlta-sipka-6aplus-boulder-bar-9x16.png"))).size(),
              QSize(1080, 1920));
    // Choosing the chosen format also clears the message.
    click(sheet->ratioSelector()->segment(2));
    EXPECT_FALSE(sheet->message().has_value());
}

TEST_F(RoutePostSheetTest, withoutADownloadsFolderThePictureGoesToTheDocuments)
{
    // Takes effect although the folders are already installed, since they were installed by
    // address.
    folders.downloads.clear();
    RoutePostSheet* sheet = openLoaded(route({}));
    ASSERT_NE(sheet, nullptr);
    saveWith(sheet);
    EXPECT_TRUE(QFile::exists(QDir(folders.documents).filePath(QStringLiteral("vrex-send-zlta-sipka-6aplus-boulder-bar-4x5.png"))));
    // Using the documents instead counts as a normal save, not as an error.
    EXPECT_FALSE(sheet->messageIsError());
}

TEST_F(RoutePostSheetTest, aFailedWriteTellsTheUserAndTheButtonCanBeUsedAgain)
{
    // The downloads "folder" is a file: nothing can be written into it.
    const QString notAFolder = foldersDir.filePath(QStringLiteral("not-a-folder"));
    QFile file(notAFolder);
    // Opening for writing creates the empty file, so the path exists but is no folder.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    folders.downloads = notAFolder;
    RoutePostSheet* sheet = openLoaded(route({}));
    ASSERT_NE(sheet, nullptr);
    saveWith(sheet);
    EXPECT_TRUE(sheet->messageIsError());
    EXPECT_EQ(sheet->message(), std::optional<QString>(QStringLiteral(
                                    "The image could not be saved. Check that Vrex is allowed to access your photos and try again.")));
    EXPECT_TRUE(sheet->messageRow()->isVisible());
    // A failed save must also end the busy state, or the user could not try again.
    EXPECT_TRUE(sheet->downloadButton()->enabledLook());
    EXPECT_FALSE(sheet->downloadButton()->busy());
    // Once it can be written, the same button saves.
    folders.downloads = QDir(foldersDir.path()).filePath(QStringLiteral("Downloads"));
    // The sheet stayed open while the folder changed, so this also shows that the folder is looked
    // up at each save and not kept from the opening.
    saveWith(sheet);
    EXPECT_FALSE(sheet->messageIsError());
}

TEST_F(RoutePostSheetTest, aSaveGoesOnWhenTheSheetClosesWhileItRuns)
{
    RoutePostSheet* sheet = openLoaded(route({}));
    ASSERT_NE(sheet, nullptr);
    click(sheet->downloadButton());
    // Asserted so that the close below surely falls within the save; otherwise the test would
    // prove nothing.
    ASSERT_TRUE(sheet->saving());
    close();
    const QString path = downloaded(QStringLiteral("vrex-send-zlta-sipka-6aplus-boulder-bar-4x5.png"));
    // The closed sheet can no longer be asked, so the test watches for the file.
    EXPECT_TRUE(runUntil([&] { return QFile::exists(path); }, 20000));
    EXPECT_EQ(QImageReader(path).size(), QSize(1080, 1350));
}

TEST_F(RoutePostSheetTest, onlyWebAddressesAreFetchedAndOnlyAPictureThatArrivesIsShown)
{
    PictureServer server;
    server.script(QStringLiteral("wall.jpg"), {{200, jpegBytes(wallPhoto(800, 600))}});
    server.script(QStringLiteral("gone.jpg"), {{404, QByteArray("no")}});
    server.script(QStringLiteral("empty.jpg"), {{200, QByteArray()}});
    // The first 300 bytes of a real JPEG: the answer arrives with status 200 but cannot be
    // decoded.
    server.script(QStringLiteral("broken.jpg"), {{200, jpegBytes(wallPhoto(800, 600)).left(300)}});
    const QString local = foldersDir.filePath(QStringLiteral("wall.jpg"));
    {
        // The inner block closes the file at its end, so the bytes are on disk before the address
        // is tried. It is a good picture, so a refusal is due to the kind of address and not to
        // the content.
        QFile file(local);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(jpegBytes(wallPhoto(800, 600)));
    }
    const QString web = server.urlOf(QStringLiteral("wall.jpg"));
    QString ftp = web;
    ftp.replace(0, 4, QStringLiteral("ftp"));
    QString ws = web;
    ws.replace(0, 4, QStringLiteral("ws"));
    struct Case {
        QString url;
        bool shown;
        // Counts requests for wall.jpg alone, so the rows for the other server pictures have 0
        // although gone.jpg is fetched.
        int requests;
    };
    const Case cases[] = {
        {web, true, 1},
        {ftp, false, 0},
        {ws, false, 0},
        {QUrl::fromLocalFile(local).toString(), false, 0},
        {local, false, 0},
        {QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(jpegBytes(wallPhoto(80, 60)).toBase64()), false, 0},
        {QString(), false, 0},
        {server.urlOf(QStringLiteral("gone.jpg")), false, 0},
        {server.urlOf(QStringLiteral("empty.jpg")), false, 0},
        {server.urlOf(QStringLiteral("broken.jpg")), false, 0},
    };
    int before = 0;
    for (const Case& c : cases) {
        // Whatever goes wrong, the loader ends with a null image instead of an exception.
        const QImage photo = awaitTask(loadRoutePostPhoto(c.url), 20000);
        EXPECT_EQ(!photo.isNull(), c.shown) << c.url.left(60).toStdString();
        // The server's count keeps growing over the rows, so each row is measured against the
        // total before it.
        EXPECT_EQ(server.requests(QStringLiteral("wall.jpg")) - before, c.requests) << c.url.left(60).toStdString();
        before = server.requests(QStringLiteral("wall.jpg"));
    }
    // Asked once: a 404 is not tried again.
    EXPECT_EQ(server.requests(QStringLiteral("gone.jpg")), 1);
    // In the sheet, a photo that is not fetched leaves the placeholder.
    RoutePostSheet* sheet = openLoaded(route({ftp}));
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->data()->photo.isNull());
    EXPECT_FALSE(sheet->data()->logo.isNull());
    // Still the one request of the first row; opening the sheet with the ftp address added none.
    EXPECT_EQ(server.requests(QStringLiteral("wall.jpg")), 1);
}

// A server that takes requests and never answers them (until the test lets it).
struct SilentHandler final : backend::RouteHandler {
    Completer<void> release;
    int requests = 0;
    bool accepts(const backend::HttpRequest&) const override { return true; }
    QCoro::Task<backend::HttpResponse> respond(backend::HttpRequest) override
    {
        // Counted before the wait, so the test can tell that a request has arrived while its
        // answer is held back.
        ++requests;
        co_await release.future();
        co_return backend::HttpResponse::text(200, "late");
    }
};

TEST_F(RoutePostSheetTest, aPhotoThatDoesNotArriveWithin25SecondsOfTheAppsClockIsNone)
{
    auto handler = std::make_shared<SilentHandler>();
    auto server = std::make_unique<backend::LoopbackServer>();
    // Port 0 lets the system pick a free port; baseUrl then tells which.
    ASSERT_TRUE(server->listenOn(0));
    server->addHandler(handler);
    StartedTask<QImage> loading(loadRoutePostPhoto(server->baseUrl().toString() + QStringLiteral("/slow.jpg")));
    // The clock is moved only after the request has reached the server, so that the load is really
    // under way when the time passes.
    ASSERT_TRUE(runUntil([&] { return handler->requests == 1; }));
    // One second short of the limit: still waiting. The next step makes 24 + 1 = 25 and ends it.
    // This is the test's clock, so the test does not take that long.
    clock.advance(24s);
    drainEvents();
    EXPECT_FALSE(loading.isDone());
    clock.advance(1s);
    ASSERT_TRUE(runUntil([&] { return loading.isDone(); }));
    EXPECT_TRUE(loading.value().isNull());
    // Lets the held answer finish, so no request is left waiting when the server goes.
    handler->release.complete();
    drainEvents();
}

TEST_F(RoutePostSheetTest, picturesOfTheSheetInBothModes)
{
    const QString photo = storedPhoto(jpegBytes(wallPhoto(1600, 1200)));
    windowSize = QSize(760, 1000);
    for (const ThemeMode m : {ThemeMode::light, ThemeMode::dark}) {
        mode = m;
        // The mode is taken when the window is made, so each mode needs a new one.
        window.reset();
        RoutePostSheet* sheet = openLoaded(route({photo}));
        ASSERT_NE(sheet, nullptr);
        const QString suffix = m == ThemeMode::light ? QStringLiteral("light") : QStringLiteral("dark");
        // Not saveWith, which returns after the save: the busy button has to be pictured while the
        // save runs.
        click(sheet->downloadButton());
        ASSERT_TRUE(sheet->saving());
        EXPECT_TRUE(sheet->downloadButton()->busy());
        EXPECT_EQ(sheet->downloadButton()->busyLabel(), QStringLiteral("Saving…"));
        keepPicture(sheet->downloadButton()->grab().toImage(), QStringLiteral("route-post-download-saving-") + suffix);
        ASSERT_TRUE(runUntil([sheet] { return !sheet->saving(); }, 20000));
        drainEvents();
        const QImage picture = takePicture(window->root(), QStringLiteral("route-post-sheet-") + suffix);
        // The icon's place is given in the window's coordinates, because the picture is of the
        // whole window.
        EXPECT_TRUE(showsColour(picture, brand::successGreen, placeOf(sheet->messageIcon(), &window->root()), 40));
        close();
    }
    // While loading.
    mode = ThemeMode::dark;
    window.reset();
    // Plain open, not openLoaded: the picture below has to be taken before the photo is there.
    open(route({photo}));
    takePicture(window->root(), QStringLiteral("route-post-sheet-loading-dark"));
}

}  // namespace
}  // namespace vrex::testing
