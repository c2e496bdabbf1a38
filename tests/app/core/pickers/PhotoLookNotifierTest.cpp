// The session's photo look: every change is stored in the preferences file and a new session
// starts from it, always in the route view.
#include "core/widgets/photo_look/PhotoLookNotifier.h"
#include "platform/preferences/PreferencesProvider.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TemporaryFolders.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace vrex {
namespace {

using preferences::PreferencesStore;
using preferences::preferencesProvider;
using providers::ProviderContainer;

// Runs the photo look without widgets, in a provider container whose preferences store writes to a
// temporary file. Each case changes the look through the notifier, checks it in the running
// session, waits for the write, and then opens a new store and container on the same file to play
// the next start. Two separate tests cover stored text that cannot be used and sessions that
// cannot save. The container built here differs from a bare one only in its overridden preferences
// store.
std::shared_ptr<ProviderContainer> sessionOver(std::shared_ptr<PreferencesStore> store)
{
    return ProviderContainer::create({preferencesProvider.overrideWithValue(std::move(store))});
}

// The looks are given as functions, so they are built while the test runs and not when the cases
// are registered.
struct LookChangeCase {
    const char* name;
    // May call several setters; only the look after the last one is compared.
    std::function<void(PhotoLookNotifier&)> change;
    // The look after the change, and as the next session reads it (none: the same).
    std::function<PhotoLook()> expected;
    std::function<PhotoLook()> restored;
};

class PhotoLookChangeTest : public ::testing::TestWithParam<LookChangeCase> {
protected:
    // Each case gets its own fixture object and so its own folder, which is why the look starts
    // from the defaults.
    vrex::testing::TemporaryDir dir;
    QString path() const { return dir.filePath("preferences.json"); }
};

TEST_P(PhotoLookChangeTest, theChangeAppliesAtOnceAndTheNextSessionStartsFromIt)
{
    const LookChangeCase& c = GetParam();
    auto session = sessionOver(PreferencesStore::open(path()));
    EXPECT_EQ(session->read(photoLookProvider), PhotoLook{});
    c.change(*session->read(photoLookProvider.notifier()));
    // Read before any events are drained, so the change must be visible as soon as the setter
    // returns.
    EXPECT_EQ(session->read(photoLookProvider), c.expected());
    // The write has to be finished before the file is opened again below.
    testing::drainEventsAndWorkers();

    // The file on disk, read by a new store and a new session.
    auto reopened = PreferencesStore::open(path());
    const auto stored = reopened->getString("photo_look_v2");
    // Holds for the reset case as well: going back to normal must store a look, not just remove
    // the key.
    ASSERT_TRUE(stored.has_value());
    // Text that does not parse gives a null document, for which isObject() is false, so this
    // checks the syntax and the outer shape together.
    EXPECT_TRUE(QJsonDocument::fromJson(stored->toUtf8()).isObject());
    // An empty function tests as false, so a case that leaves out restored is compared with its
    // expected look again.
    EXPECT_EQ(sessionOver(reopened)->read(photoLookProvider), c.restored ? c.restored() : c.expected());
}

// Starts from the default look, so an expectation names only the fields that differ, and a field
// changed by mistake still fails the comparison.
PhotoLook lookWith(std::function<void(PhotoLook&)> edit)
{
    PhotoLook look;
    edit(look);
    return look;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PhotoLookChangeTest,
    ::testing::Values(
        LookChangeCase{"adjustments",
                       [](PhotoLookNotifier& n) {
                           // Five changes follow each other with no drain between them, so the
                           // stored look must hold all of them and not just the first.
                           n.setSaturation(-100);
                           n.setSharpness(70);
                           n.setShadows(40);
                           n.setBrightness(-30);
                           n.setFocus(false);
                       },
                       [] {
                           return lookWith([](PhotoLook& l) {
                               l.saturation = -100;
                               l.sharpness = 70;
                               l.shadows = 40;
                               l.brightness = -30;
                               l.focus = false;
                           });
                       },
                       {}},
        // The view is stored but every start begins in the route view; the cycle persists.
        LookChangeCase{"viewAndCycle",
                       [](PhotoLookNotifier& n) {
                           // dim25 is not in the default cycle of route, dim50 and plain, so it is
                           // switched on before it is chosen as the view.
                           n.toggleInCycle(PhotoView::dim25);
                           n.setView(PhotoView::dim25);
                       },
                       [] {
                           return lookWith([](PhotoLook& l) {
                               // dim25 was added last but stands between route and dim50: the
                               // cycle keeps a fixed order, not the order of the taps.
                               l.cycle = {PhotoView::route, PhotoView::dim25, PhotoView::dim50, PhotoView::plain};
                               l.view = PhotoView::dim25;
                           });
                       },
                       [] {
                           return lookWith([](PhotoLook& l) {
                               // The view is left at its default, route, although dim25 was the
                               // view when the look was stored.
                               l.cycle = {PhotoView::route, PhotoView::dim25, PhotoView::dim50, PhotoView::plain};
                           });
                       }},
        // Tapping through the photos: route, dim50, plain, and round again.
        LookChangeCase{"nextWrapsRound",
                       [](PhotoLookNotifier& n) {
                           // Four steps from route: dim50, plain, route, dim50. The next session
                           // still begins at route.
                           n.next();
                           n.next();
                           n.next();
                           n.next();
                       },
                       [] { return lookWith([](PhotoLook& l) { l.view = PhotoView::dim50; }); },
                       [] { return PhotoLook{}; }},
        // Switching off the current view falls back to the route view.
        LookChangeCase{"currentViewLeavesTheCycle",
                       [](PhotoLookNotifier& n) {
                           n.setView(PhotoView::plain);
                           // Takes plain out while it is the current view, so the view returns to
                           // route and the cycle is left with route and dim50.
                           n.toggleInCycle(PhotoView::plain);
                           // Has no effect: the route view cannot be switched off, so the fallback
                           // above always has a view to go to.
                           n.toggleInCycle(PhotoView::route);
                       },
                       [] { return lookWith([](PhotoLook& l) { l.cycle = {PhotoView::route, PhotoView::dim50}; }); },
                       [] { return lookWith([](PhotoLook& l) { l.cycle = {PhotoView::route, PhotoView::dim50}; }); }},
        // Values beyond the ranges are held to them.
        LookChangeCase{"outOfRange",
                       [](PhotoLookNotifier& n) {
                           // The limits differ: sharpness stops at 0, so -20 becomes 0, while
                           // saturation 250 becomes 100 and brightness -400 becomes -100.
                           n.setSharpness(-20);
                           n.setSaturation(250);
                           n.setBrightness(-400);
                       },
                       [] {
                           return lookWith([](PhotoLook& l) {
                               l.sharpness = 0;
                               l.saturation = 100;
                               l.brightness = -100;
                           });
                       },
                       [] {
                           return lookWith([](PhotoLook& l) {
                               l.sharpness = 0;
                               l.saturation = 100;
                               l.brightness = -100;
                           });
                       }},
        LookChangeCase{"resetBringsBackEverything",
                       [](PhotoLookNotifier& n) {
                           n.setSaturation(50);
                           n.toggleInCycle(PhotoView::dim75);
                           n.setView(PhotoView::dim75);
                           n.setFocus(false);
                           // Undoes all four changes above, including dim75 in the cycle, and the
                           // stored look is replaced too, as the next session also starts from the
                           // defaults.
                           n.resetToNormal();
                       },
                       [] { return PhotoLook{}; }, [] { return PhotoLook{}; }}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(PhotoLookNotifierTest, anUnreadableStoredValueGivesTheDefaults)
{
    vrex::testing::TemporaryDir dir;
    auto store = PreferencesStore::open(dir.filePath("preferences.json"));
    // Awaited so that the text is in the store before the session reads it.
    testing::awaitTask(store->setString("photo_look_v2", "{not json"));
    EXPECT_EQ(sessionOver(store)->read(photoLookProvider), PhotoLook{});
    // Valid JSON this time, but the cycle is a string. The whole value is rejected, so the 40
    // beside it is not taken over either.
    testing::awaitTask(store->setString("photo_look_v2", R"({"cycle": "plain", "sat": 40})"));
    // Uses a new session, since the one above has already read its look.
    EXPECT_EQ(sessionOver(store)->read(photoLookProvider), PhotoLook{});
}

TEST(PhotoLookNotifierTest, withoutAStoreOrWithAFailingDiskTheLookStillChangesForTheRun)
{
    // No preferences store in the session: memory only.
    auto bare = ProviderContainer::create();
    // Nothing overrides the preferences provider in this container, so the setter has to work
    // without a store to write to.
    bare->read(photoLookProvider.notifier())->setSaturation(60);
    EXPECT_EQ(bare->read(photoLookProvider).saturation, 60);

    // A disk that refuses every write: the change holds, nothing fails.
    vrex::testing::TemporaryDir dir;
    // The second argument stands in for the file writing, and it throws on every call.
    auto failing = PreferencesStore::open(dir.filePath("preferences.json"), [](const QString&, const QByteArray&) {
        throw preferences::PreferencesWriteError(QStringLiteral("disk full"));
    });
    auto session = sessionOver(failing);
    session->read(photoLookProvider.notifier())->setShadows(30);
    // Gives the failed write the chance to report back before the look is checked, so an error
    // that undid the change would show.
    testing::drainEvents();
    EXPECT_EQ(session->read(photoLookProvider).shadows, 30);
    EXPECT_FALSE(QFile::exists(dir.filePath("preferences.json")));
}

}  // namespace
}  // namespace vrex
