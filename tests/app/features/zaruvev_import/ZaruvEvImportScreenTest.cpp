/*
 * Runs the import screen in a real window against an embedded database and checks what it shows
 * and what it writes. The fixture plays the backend: writeJob() puts a job document at jobPath(),
 * past the access rules, and lets the event loop deliver it to the screen. In the other direction
 * a test types or clicks, calls settle(), and reads the document back with stored(). The user the
 * screen sees and the identity the database checks are two separate fields, so a test can make
 * them differ. Jobs written before show() test the first load, and jobs written after it test live
 * updates.
 */
#include "features/zaruvev_import/presentation/ZaruvEvImportScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/walls/OutdoorColors.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/zaruvev_import/data/ZaruvEvImportRepository.h"
#include "features/zaruvev_import/presentation/ZaruvEvImportCards.h"
#include "platform/motion/MotionSettings.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/Modals.h"
#include "platform/router/NoteMessenger.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "platform/backend/rules/AppRules.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Pictures.h"
#include "tests/support/RouterWindow.h"
#include "tests/support/ShownNote.h"
#include "tests/support/TemporaryFolders.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

// Builds one preview item with fixed grade, style, date and sector. The extra map adds keys the
// base item lacks, such as newArea, note, reason or alreadySent, so an item built without it also
// covers how the screen treats their absence.
ValueMap importItem(const QString& route, const QString& area, const QString& action, ValueMap extra = {})
{
    ValueMap item{{"routeName", route}, {"grade", "6B"}, {"style", "Flash"}, {"date", "2024-05-01"},
                  {"areaName", area}, {"sectorName", "Hlavná"}, {"action", action}};
    for (const auto& [key, value] : extra) item.insert(key, value);
    return item;
}

// Takes the vector by value so that the maps can be moved into the list instead of copied a second
// time.
Value importItems(std::vector<ValueMap> items)
{
    ValueList list;
    for (ValueMap& item : items) list.emplace_back(std::move(item));
    return Value(std::move(list));
}

// The page in a window on the embedded database server with the app's access rules (no backend
// jobs run: the test writes the backend's answers itself), English, time on a manual clock.
class ZaruvEvImportScreenTest : public ::testing::Test, public RouterWindowFixture {
protected:
    // Runs before each test but shows no window, so a test can still change the user or write a
    // job before it calls show(). The database comes first because the engine is built on it, and
    // Firestore is installed on top of that engine.
    void SetUp() override
    {
        database = firestore::embedded::EmbeddedBackend::open(dir.filePath(QStringLiteral("documents.sqlite")),
                                                              backend::rules::appRules());
        // The lambda reads signedIn whenever the engine calls it, so it does not matter that the
        // field is filled a few lines later.
        engine = firestore::embedded::EmbeddedEngine::create(database, [this] { return signedIn; });
        firestore::Firestore::install(firestore::Firestore(engine));
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        setCatalogueLookup([this](const QWidget*) { return english; });
        uid = QStringLiteral("zaruv-climber");
        signedIn = uid;
        // This is the user the screen gets from its provider. It starts out equal to signedIn, and
        // tests that change it leave signedIn alone.
        user = AppUser{.uid = uid};
    }

    // Takes things down in the reverse order of their use: the window, then the providers its
    // pages read, then whatever deletions are still queued, and last the global database and text
    // lookup. Uninstalling Firestore earlier would take it away while queued work could still run.
    void TearDown() override
    {
        resetWindow();
        // The container is null if show() did not run, or if the test has already disposed of it,
        // as Pictures does.
        if (container) container->dispose();
        container.reset();
        settle();
        firestore::Firestore::uninstall();
        setCatalogueLookup({});
    }

    // Lets queued work finish without advancing the manual clock. Handling one event can post
    // another, for example a database answer that leads to a rebuild, so a single pass would not
    // be enough; ten rounds is a fixed limit, not a check that the queue is empty.
    static void settle()
    {
        for (int i = 0; i < 10; ++i) {
            drainEvents();
            // Objects released with deleteLater() are not deleted by ordinary event processing
            // outside a running event loop, so their events are sent explicitly.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Writes as the backend itself, past the rules.
    void seed(const QString& path, const ValueMap& data)
    {
        database->commit({firestore::Write::set(path, data)}, firestore::embedded::Auth::server());
    }
    // Reads a document straight from the embedded backend, not through the screen's Firestore, and
    // returns a copy of its data, or nullopt when there is none. Callers that dereference the
    // result at once must know that the document exists.
    std::optional<ValueMap> stored(const QString& path)
    {
        auto document = database->document(path);
        if (!document) return std::nullopt;
        return *document->data;
    }
    bool exists(const QString& path) { return stored(path).has_value(); }

    // Built from uid, which stays the same when a test replaces or clears user. The path therefore
    // still points to the original climber's job.
    QString jobPath() const { return QStringLiteral("zaruvEvImports/") + uid; }

    // The backend's answer in the user's job document.
    void writeJob(ValueMap data) { seed(jobPath(), data); settle(); }

    // Opens the page and returns the screen, or null if the window holds none, which is why tests
    // assert on the result. A test that needs another user sets it before this call, and a job
    // written beforehand is already there when the page loads.
    ZaruvEvImportScreen* show(bool dark = false)
    {
        std::vector<providers::Override> overrides;
        // The override hands out the fixture's user field, so an empty optional reaches the screen
        // as nobody signed in.
        overrides.push_back(currentUserProvider.overrideWith([this](providers::Ref&) { return user; }));
        container = providers::ProviderContainer::create(std::move(overrides));
        router::RouterConfig config;
        config.initialLocation = QStringLiteral("/zaruvev-import");
        std::vector<router::Route> routes{router::Route{
            .path = QStringLiteral("/zaruvev-import"),
            .builder = [](const router::RouteState& state) -> QWidget* { return makeZaruvEvImportScreen(state); }}};
        config.routes = router::RouteList(routes.begin(), routes.end());
        // The window has a fixed size, so layout and pictures do not depend on the desktop it runs
        // on. The call also sets up the root that is searched below.
        showPages(container, std::move(config),
                  {.mode = themeMode(dark), .size = QSize(900, 1400), .guardTaps = false, .escapeGoesBack = false});
        settle();
        // The pointer is borrowed from the window's widget tree. It dangles after resetWindow()
        // until the next show() sets it again.
        screen = root->findChild<ZaruvEvImportScreen*>();
        return screen;
    }


    void click(QWidget* widget)
    {
        // A fatal assertion in a helper leaves just the helper. The test fails but goes on after
        // the call, so tests that need the widget assert on it themselves first.
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    // Treats a null widget as not shown, so tests need not care whether the screen hides a part or
    // does not create it. A widget inside a hidden parent also counts as not shown.
    static bool shown(const QWidget* widget) { return widget && widget->isVisible(); }

    vrex::testing::TemporaryDir dir;
    clock::ManualClock clock;
    // Must stay declared after clock: it refers to that object, and members are destroyed in
    // reverse order, so the scope ends while the clock still exists.
    clock::ScopedClock scopedClock{clock};
    std::shared_ptr<firestore::embedded::EmbeddedBackend> database;
    std::shared_ptr<firestore::embedded::EmbeddedEngine> engine;
    // The identity the database engine sees when it checks access, independent of the user given
    // to the screen.
    std::optional<QString> signedIn;
    // Scales animation durations to zero for the whole test, so cards that open or close reach
    // their end state without the manual clock moving.
    motion::ScopedDurationScale noAnimations{0};
    std::shared_ptr<const l10n::AppLocalizations> english;
    QString uid;
    std::optional<AppUser> user;
    std::shared_ptr<providers::ProviderContainer> container;
    // Not owned; valid from show() until the window is reset.
    ZaruvEvImportScreen* screen = nullptr;
};

TEST_F(ZaruvEvImportScreenTest, WithoutAJobOnlyTheFieldAndThePreviewButtonShow)
{
    ASSERT_NE(show(), nullptr);
    EXPECT_TRUE(shown(screen->linkField()));
    EXPECT_TRUE(screen->linkField()->isEnabled());
    EXPECT_EQ(screen->linkField()->placeholderText(), "https://\u2026/user/show/12345");
    EXPECT_TRUE(shown(screen->previewButton()));
    EXPECT_TRUE(screen->previewButton()->isEnabled());
    // The failure message dereferences card, which is fine for null: gtest evaluates the message
    // when the check fails, and shown() returns false for a null pointer.
    for (QWidget* card : {screen->progressCard(), screen->errorCard(), screen->doneCard(), screen->summaryCard(),
                          screen->skippedCard()}) {
        EXPECT_FALSE(shown(card)) << card->objectName().toStdString();
    }
    // Unlike the cards above, which may merely be hidden, the import button and the area cards
    // must not exist at all without a preview.
    EXPECT_EQ(screen->importButton(), nullptr);
    EXPECT_TRUE(screen->areaCards().empty());
}

TEST_F(ZaruvEvImportScreenTest, ProgressCardFollowsTheCountsAndPhase)
{
    struct ProgressCase {
        const char* status;
        const char* mode;
        const char* phase;
        std::int64_t done;
        std::int64_t total;
        // An empty optional stands for a bar without a known fraction, which differs from a bar at
        // 0.
        std::optional<double> bar;
        QString phaseLine;
        QString text;
    };
    const QString reading = "Reading your logbook. It takes 1\u20133 minutes; you can leave, it continues on the server.";
    // The counts cover the edges of done / total. With 3 of 0 there is no fraction, so the bar has
    // no value; 5 of 4 would be 1.25 and is capped at 1.0; 1 of 4 gives 0.25. The saving row has
    // counts too, but expects no phase line, and its text depends on the commit mode.
    const std::vector<ProgressCase> cases{
        {"queued", "preview", "diary", 3, 0, std::nullopt, "Diary: page 3 of 0", reading},
        {"running", "preview", "routes", 5, 4, 1.0, "Routes: 5 of 4", reading},
        {"running", "commit", "saving", 1, 4, 0.25, QString(), "Saving the ascents\u2026"},
    };
    ASSERT_NE(show(), nullptr);
    // The rows go to the same open screen one after another, so each one also checks that nothing
    // of the previous state is left over.
    for (const ProgressCase& row : cases) {
        SCOPED_TRACE(std::string(row.status) + " " + row.phase);
        writeJob({{"status", row.status},
                  {"mode", row.mode},
                  {"progress", ValueMap{{"phase", row.phase}, {"done", row.done}, {"total", row.total}}}});
        ASSERT_TRUE(shown(screen->progressCard()));
        EXPECT_EQ(screen->progressText()->text(), row.text);
        EXPECT_EQ(screen->progressBar()->value(), row.bar);
        // An empty expected text means that the line must be hidden, not shown empty.
        EXPECT_EQ(shown(screen->phaseLine()), !row.phaseLine.isEmpty());
        if (!row.phaseLine.isEmpty()) {
            EXPECT_EQ(screen->phaseLine()->text(), row.phaseLine);
        }
        // While a job is queued or running, neither the field nor the button may start a second
        // one.
        EXPECT_FALSE(screen->linkField()->isEnabled());
        EXPECT_FALSE(screen->previewButton()->isEnabled());
    }
}

TEST_F(ZaruvEvImportScreenTest, ErrorCardSaysWhatWentWrong)
{
    struct ErrorCase {
        // A Value rather than a string, so that the last row can hold null.
        Value error;
        ValueMap info;
        QString text;
    };
    // Covers the fallbacks as well as the known codes. A code without its own text, such as
    // timeout, and a null error both give the general sentence, a missing name is shown as a
    // question mark, and profileTaken changes its advice when an ownership code is present.
    const std::vector<ErrorCase> cases{
        {"badUrl", {}, "We do not know this link. Paste the link of your logbook profile (it ends with \u2026/user/show/12345)."},
        {"profileTaken", {}, "Another Vrex account already imported this profile. If it is yours, write to us."},
        {"profileTaken", ValueMap{{"ownershipCode", "vrex-0a1b2c3d4e"}},
         "Another Vrex account already imported this profile. If it is yours, add the code vrex-0a1b2c3d4e to the text "
         "about you on your ZaruvEv profile and load the preview again."},
        {"profileMissing", {}, "The profile was not found."},
        {"nameMismatch", ValueMap{{"zaruvEvName", "Jana N."}, {"vrexName", "Jana"}},
         "The name in the logbook (Jana N.) does not match your Vrex name (Jana). Only your own logbook can be "
         "imported; change your profile name or write to us."},
        {"nameMismatch", ValueMap{{"vrexName", "Jana"}},
         "The name in the logbook (?) does not match your Vrex name (Jana). Only your own logbook can be imported; "
         "change your profile name or write to us."},
        {"timeout", {}, "The import failed. Try again in a moment."},
        {Value(), {}, "The import failed. Try again in a moment."},
    };
    ASSERT_NE(show(), nullptr);
    for (const ErrorCase& row : cases) {
        SCOPED_TRACE(row.text.toStdString());
        writeJob({{"status", "error"}, {"error", row.error}, {"errorInfo", row.info}});
        ASSERT_TRUE(shown(screen->errorCard()));
        EXPECT_EQ(screen->errorText()->text(), row.text);
        EXPECT_FALSE(shown(screen->progressCard()));
        // After an error the user must be able to try again, so the button is enabled, unlike
        // during progress.
        EXPECT_TRUE(screen->previewButton()->isEnabled());
        // The copy button depends on the code being there, not on the error: the first
        // profileTaken row has none and expects no button.
        EXPECT_EQ(shown(screen->copyCodeButton()), row.info.contains("ownershipCode"));
    }
}

TEST_F(ZaruvEvImportScreenTest, TheOwnershipCodeIsCopiedWithOneClick)
{
    ASSERT_NE(show(), nullptr);
    writeJob({{"status", "error"}, {"error", "profileTaken"}, {"errorInfo", ValueMap{{"ownershipCode", "vrex-0a1b2c3d4e"}}}});
    ASSERT_TRUE(shown(screen->copyCodeButton()));
    // Cleared first, so that text left from an earlier copy cannot make the check below pass.
    QGuiApplication::clipboard()->clear();
    click(screen->copyCodeButton());
    // Waits for the text instead of comparing at once, since the copy need not be finished when
    // the click returns.
    EXPECT_TRUE(runUntil([] { return QGuiApplication::clipboard()->text() == "vrex-0a1b2c3d4e"; }));
    // A new answer without a code takes the button away.
    writeJob({{"status", "error"}, {"error", "profileMissing"}});
    EXPECT_FALSE(shown(screen->copyCodeButton()));
}

TEST_F(ZaruvEvImportScreenTest, DoneCardCountsAndPhotosOnlyWhenThereAreSome)
{
    ASSERT_NE(show(), nullptr);
    // Leaves out notes, which must then read as 0 notes, and gives photos as 0, which must hide
    // the photo line just as a missing count would leave nothing to show.
    writeJob({{"status", "done"}, {"mode", "commit"}, {"result", ValueMap{{"sends", 12}, {"routesCreated", 3}, {"photos", 0}}}});
    ASSERT_TRUE(shown(screen->doneCard()));
    EXPECT_EQ(screen->doneLine()->text(), "Done: 12 ascents, 3 new routes, 0 notes.");
    EXPECT_FALSE(shown(screen->photosLine()));

    writeJob({{"status", "done"}, {"result", ValueMap{{"sends", 1}, {"routesCreated", 0}, {"notes", 1}, {"photos", 4}}}});
    // The same sentence with counts of 1 and 0 checks the plural forms: 1 ascent and 1 note, but 0
    // new routes.
    EXPECT_EQ(screen->doneLine()->text(), "Done: 1 ascent, 0 new routes, 1 note.");
    ASSERT_TRUE(shown(screen->photosLine()));
    EXPECT_EQ(screen->photosLine()->text(), "Photos from the logbook: 4");
}

TEST_F(ZaruvEvImportScreenTest, PreviewArrivesLiveWithSummaryAreasAndSkipped)
{
    ASSERT_NE(show(), nullptr);
    // The screen is already open, so the step from progress to preview is tested as a live update.
    writeJob({{"status", "queued"}, {"url", "https://zaruvev.sk/user/jana/12345"}});
    EXPECT_TRUE(shown(screen->progressCard()));

    // The backend's preview: Súľov, Višňové, Súľov again, and two skipped ascents.
    writeJob({{"status", "preview"},
              {"url", "https://zaruvev.sk/user/jana/12345"},
              {"preview",
               ValueMap{{"summary", ValueMap{{"match", 1}, {"create", 2}, {"newAreas", 1}, {"newSectors", "2"}, {"notes", 1}, {"skip", 2}}},
                        {"items", importItems({importItem("Ježko", "Súľov", "create", {{"newArea", true}, {"note", true}}),
                                               importItem("Lano", "Súľov", "skip", {{"reason", "missing"}}),
                                               importItem("Brána", "Višňové", "match", {{"alreadySent", 1}}),
                                               importItem("Okno", "Súľov", "create"),
                                               importItem("Stena", "Súľov", "skip")})}}}});
    EXPECT_FALSE(shown(screen->progressCard()));
    ASSERT_TRUE(shown(screen->summaryCard()));
    // The first number, 3, is match 1 plus create 2, which is also the number of items not
    // skipped. Then come 1 and 2 themselves, new areas and sectors joined as 1 / 2, notes 1 and
    // skipped 2. The job gives newSectors as the string "2", so a count sent as text must be read
    // too.
    EXPECT_EQ(screen->summaryNumbers(), QStringList({"3", "1", "2", "1 / 2", "1", "2"}));
    ASSERT_NE(screen->importButton(), nullptr);
    EXPECT_TRUE(screen->importButton()->isEnabled());

    // Two items of one area with another between them land in one card, at the first one's place.
    const std::vector<ZaruvEvAreaRows*> cards = screen->areaCards();
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0]->group().areaName, "Súľov");
    EXPECT_TRUE(cards[0]->group().newArea);
    // Ježko and Okno. Lano and Stena have the same area but are skipped, so they do not count here
    // and appear in the skipped card instead.
    ASSERT_EQ(cards[0]->group().items.size(), 2u);
    EXPECT_EQ(cards[0]->group().items[1].routeName, "Okno");
    EXPECT_EQ(cards[1]->group().areaName, "Višňové");
    EXPECT_TRUE(cards[0]->isVisible());

    // The skipped card opens its list only when asked.
    ASSERT_TRUE(shown(screen->skippedCard()));
    EXPECT_EQ(screen->skippedTitle()->text(), "Skipped ascents (2)");
    // A closed list does not exist, so the accessor returns null. Ask for it again after each
    // toggle instead of keeping the pointer.
    EXPECT_EQ(screen->skippedLines(), nullptr);
    click(screen->skippedHeader());
    settle();
    ASSERT_NE(screen->skippedLines(), nullptr);
    // A line holds route and grade, then the area, then the reason put into words. Stena came
    // without a reason, so its line ends after the area, with no trailing separator.
    EXPECT_EQ(screen->skippedLines()->lines(),
              std::vector<QString>({"Lano 6B \u00B7 Súľov \u00B7 could not be read, try the preview again", "Stena 6B \u00B7 Súľov"}));
    // And by the keyboard.
    screen->skippedHeader()->setFocus();
    // The list was open, so Space on the focused header must close it again.
    QTest::keyClick(screen->skippedHeader(), Qt::Key_Space);
    settle();
    EXPECT_EQ(screen->skippedLines(), nullptr);
}

TEST_F(ZaruvEvImportScreenTest, AllSkippedShowsSummaryAndSkippedButNoImport)
{
    ASSERT_NE(show(), nullptr);
    // The summary has nothing but a skip count, and none of the items can be imported. A preview
    // alone is therefore not enough for an import button.
    writeJob({{"status", "preview"},
              {"preview", ValueMap{{"summary", ValueMap{{"skip", 2}}},
                                   {"items", importItems({importItem("Lano", "Súľov", "skip"), importItem("Cesta", "Súľov", "skip")})}}}});
    EXPECT_TRUE(shown(screen->summaryCard()));
    EXPECT_TRUE(shown(screen->skippedCard()));
    EXPECT_EQ(screen->importButton(), nullptr);
    EXPECT_TRUE(screen->areaCards().empty());
}

TEST_F(ZaruvEvImportScreenTest, FieldIsPrefilledOnceAndNeverRestored)
{
    // Written before show(), so the address is there when the screen first loads and fills the
    // field.
    writeJob({{"status", "error"}, {"error", "profileMissing"}, {"url", "https://zaruvev.sk/user/jana/12345"}});
    ASSERT_NE(show(), nullptr);
    EXPECT_EQ(screen->linkField()->text(), "https://zaruvev.sk/user/jana/12345");
    screen->linkField()->clear();
    writeJob({{"status", "error"}, {"error", "badUrl"}, {"url", "https://zaruvev.sk/user/jana/777"}});
    // Proves that the second answer has reached the screen. Without this, the empty field below
    // could merely mean that the update had not arrived yet.
    EXPECT_TRUE(screen->errorText()->text().startsWith("We do not know this link."));
    EXPECT_EQ(screen->linkField()->text(), "");
}

TEST_F(ZaruvEvImportScreenTest, EnterWhileWorkingDoesNothing)
{
    writeJob({{"status", "running"}, {"mode", "preview"}, {"url", "https://zaruvev.sk/user/jana/12345"}});
    ASSERT_NE(show(), nullptr);
    ASSERT_FALSE(screen->linkField()->isEnabled());
    // The signal itself, as if the field had taken the key after all.
    QMetaObject::invokeMethod(screen->linkField(), "returnPressed");
    // Tries the key itself too, which the disabled field should not act on.
    QTest::keyClick(screen->linkField(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(screen->sending());
    EXPECT_EQ(stored(jobPath())->value("status"), Value("running"));
    // A request from the screen writes requestedAt, and the seeded job has none, so its absence
    // shows that no request was written over the running job.
    EXPECT_FALSE(stored(jobPath())->contains("requestedAt"));
}

TEST_F(ZaruvEvImportScreenTest, ABadLinkWritesNothing)
{
    ASSERT_NE(show(), nullptr);
    // One input for each way to fail: nothing typed, another host, the right host with a path that
    // is not a user's, and a bare number of ten digits. Bare numbers as such are accepted; later
    // tests send five-digit ones.
    for (const char* text : {"", "https://example.com/user/jana/12345", "https://zaruvev.sk/route/jana/12345", "1234567890"}) {
        SCOPED_TRACE(text);
        screen->linkField()->setText(QString::fromUtf8(text));
        click(screen->previewButton());
        settle();
        EXPECT_EQ(noteText(), english->csImportErrBadUrl());
        // Removes the note so that the next round cannot pass on the text left from this one.
        router::hideCurrentNote();
        settle();
        EXPECT_FALSE(exists(jobPath()));
        EXPECT_FALSE(screen->sending());
    }
}

TEST_F(ZaruvEvImportScreenTest, AGoodLinkAsksForAPreviewThenTheImport)
{
    ASSERT_NE(show(), nullptr);
    // The outer spaces, the capitals in the host, the language part, the trailing slash and the
    // query must all be accepted. What is stored below is the text without the outer spaces and
    // otherwise unchanged.
    screen->linkField()->setText(QStringLiteral("  https://ZARUVEV.sk/sk/user/jana-novak/12345/?tab=diary  "));
    screen->linkField()->setFocus();
    QTest::keyClick(screen->linkField(), Qt::Key_Return);
    // Checked before settle(), because the request is under way just until the event loop delivers
    // its result.
    EXPECT_TRUE(screen->sending());
    EXPECT_FALSE(screen->linkField()->hasFocus());
    settle();
    EXPECT_FALSE(screen->sending());
    std::optional<ValueMap> job = stored(jobPath());
    ASSERT_TRUE(job.has_value()) << noteText().toStdString();
    EXPECT_EQ(job->value("url"), Value("https://ZARUVEV.sk/sk/user/jana-novak/12345/?tab=diary"));
    EXPECT_EQ(job->value("mode"), Value("preview"));
    EXPECT_EQ(job->value("status"), Value("queued"));
    EXPECT_EQ(job->value("requestedAt").type(), Value::Type::Timestamp);
    // Exactly url, mode, status and requestedAt; a further field in the request would fail here.
    EXPECT_EQ(job->size(), 4);
    EXPECT_TRUE(shown(screen->progressCard()));

    // The backend answers with a preview; the import sends the text in the field at that moment.
    ValueMap preview{{"status", "preview"},
                     {"url", "https://ZARUVEV.sk/sk/user/jana-novak/12345/?tab=diary"},
                     {"mode", "preview"},
                     {"preview", ValueMap{{"items", importItems({importItem("Ježko", "Súľov", "create")})}}}};
    writeJob(preview);
    // Changes the field after the preview has arrived, so the check below can tell the typed text
    // from the address stored in the job.
    screen->linkField()->setText(QStringLiteral("54321"));
    ASSERT_NE(screen->importButton(), nullptr);
    click(screen->importButton());
    // While the request is sent the import button stays, disabled.
    ASSERT_NE(screen->importButton(), nullptr);
    EXPECT_FALSE(screen->importButton()->isEnabled());
    EXPECT_FALSE(screen->previewButton()->isEnabled());
    settle();
    // Reads the document again, since job still holds the copy from the first request. The new
    // request must change its own fields and leave the others in place, or the preview would be
    // gone.
    job = stored(jobPath());
    EXPECT_EQ(job->value("url"), Value("54321"));
    EXPECT_EQ(job->value("mode"), Value("commit"));
    EXPECT_EQ(job->value("status"), Value("queued"));
    // The backend's earlier preview stays until it replaces it.
    EXPECT_TRUE(job->contains("preview"));
    // The job is queued again, so there is nothing to confirm, while the summary remains because
    // the document still holds the preview.
    EXPECT_EQ(screen->importButton(), nullptr);
    EXPECT_TRUE(shown(screen->summaryCard()));
}

TEST_F(ZaruvEvImportScreenTest, AFailedWriteIsReportedAndTheScreenStaysUsable)
{
    // Someone else's job document: the database refuses the write.
    user = AppUser{.uid = QStringLiteral("someone-else")};
    // The screen now works for someone-else, but signedIn still names the first climber. The write
    // therefore goes to a document that does not belong to the identity the database checks.
    ASSERT_NE(show(), nullptr);
    screen->linkField()->setText(QStringLiteral("12345"));
    click(screen->previewButton());
    settle();
    EXPECT_FALSE(noteText().isEmpty());
    // The note must not be the one for a bad link: 12345 is a valid entry, so the message has to
    // come from the refused write.
    EXPECT_NE(noteText(), english->csImportErrBadUrl());
    EXPECT_FALSE(screen->sending());
    EXPECT_TRUE(screen->previewButton()->isEnabled());
    EXPECT_FALSE(exists(QStringLiteral("zaruvEvImports/someone-else")));
}

TEST_F(ZaruvEvImportScreenTest, SignedOutNothingHappens)
{
    // Clears just the screen's user. The database still sees a signed-in climber, so it is the
    // screen that must stop here, and it does so without a note.
    user.reset();
    ASSERT_NE(show(), nullptr);
    screen->linkField()->setText(QStringLiteral("12345"));
    click(screen->previewButton());
    settle();
    EXPECT_EQ(noteText(), QString());
    EXPECT_FALSE(screen->sending());
    EXPECT_FALSE(exists(jobPath()));
}

TEST_F(ZaruvEvImportScreenTest, Pictures)
{
    const ValueMap progress{{"status", "running"}, {"url", "https://zaruvev.sk/user/jana/12345"},
                            {"progress", ValueMap{{"phase", "diary"}, {"done", 3}, {"total", 8}}}};
    const ValueMap preview{{"status", "preview"}, {"url", "https://zaruvev.sk/user/jana/12345"},
                           {"preview", ValueMap{{"summary", ValueMap{{"match", 1}, {"create", 2}, {"newAreas", 1}, {"newSectors", 1}, {"notes", 1}, {"skip", 1}}},
                                                {"items", importItems({importItem("Ježko", "Súľov", "create", {{"newArea", true}, {"note", true}}),
                                                                       importItem("Brána", "Súľov", "match", {{"alreadySent", true}}),
                                                                       importItem("Okno", "Višňové", "create"),
                                                                       importItem("Lano", "Višňové", "skip", {{"reason", "missing"}})})}}}};
    const ValueMap done{{"status", "done"}, {"result", ValueMap{{"sends", 12}, {"routesCreated", 3}, {"notes", 2}, {"photos", 5}}}};
    const ValueMap error{{"status", "error"}, {"error", "nameMismatch"}, {"errorInfo", ValueMap{{"zaruvEvName", "Jana N."}, {"vrexName", "Jana"}}}};
    const ValueMap taken{{"status", "error"}, {"error", "profileTaken"}, {"errorInfo", ValueMap{{"ownershipCode", "vrex-0a1b2c3d4e"}}}};
    struct PictureCase {
        const char* name;
        ValueMap job;
        // The colour that must appear in the picture. An invalid QColor means the theme's accent,
        // which can be read once the screen exists.
        QColor mark;
    };
    const std::vector<PictureCase> cases{{"zaruvev_import_progress", progress, QColor()},
                                         {"zaruvev_import_preview", preview, QColor(OutdoorColors::green)},
                                         {"zaruvev_import_done", done, QColor(OutdoorColors::green)},
                                         {"zaruvev_import_error", error, QColor::fromRgba(0xFFEF4444)},
                                         {"zaruvev_import_taken", taken, QColor::fromRgba(0xFFEF4444)}};
    // Renders the five states in both themes, ten pictures in all. The states of one theme share a
    // window, and the window is rebuilt between themes.
    for (const bool dark : {false, true}) {
        for (const PictureCase& row : cases) {
            SCOPED_TRACE(row.name);
            writeJob(row.job);
            // scope is empty at the start and after resetWindow(), so the page opens for the first
            // row of a theme, with that row's job already written, and later rows update it live.
            if (!scope) show(dark);
            // Compared through std::string because name is a plain character pointer, and == on
            // two of those would compare addresses.
            if (row.name == std::string("zaruvev_import_preview")) {
                // Opens the skipped list so that it is part of the picture. Each theme has a new
                // screen with the list closed, so one click is right both times.
                click(screen->skippedHeader());
                settle();
            }
            const QImage picture = takePicture(*scope, QString::fromLatin1(row.name) + (dark ? "_dark" : "_light"));
            const QColor background = colorsOf(screen).background;
            // A point 3 pixels in from the bottom right corner should be bare background, which
            // shows that the page was painted in the right theme.
            EXPECT_TRUE(nearColour(picture.pixel(picture.width() - 3, picture.height() - 3), background));
            const QColor mark = row.mark.isValid() ? row.mark : colorsOf(screen).accent;
            EXPECT_TRUE(showsColour(picture, mark, {}, 10));
        }
        // The same order as in TearDown(): the window before the container its pages use. The next
        // show() then starts from a new container with the other theme.
        resetWindow();
        settle();
        container->dispose();
        container.reset();
    }
}

}  // namespace
}  // namespace vrex::testing
