// The image widgets against a loopback picture server that fails on purpose, with time on a
// manual clock: one evict-and-retry, sticky candidates and dead URLs, the adaptive ratio, sources.
#include "core/widgets/images/AdaptiveRatioImage.h"
#include "core/widgets/images/DeadUrls.h"
#include "core/widgets/images/ImageProviders.h"
#include "core/widgets/images/ImageStates.h"
#include "core/widgets/images/StickyPhoto.h"
#include "core/widgets/images/VrexCachedImage.h"
#include "core/widgets/images/VrexNetworkImage.h"
#include "tests/app/core/images/ImagesFixture.h"
#include "tests/support/TemporaryFolders.h"

#include <QLabel>

using namespace vrex;
using namespace std::chrono_literals;
using vrex::testing::drainEvents;
using vrex::testing::jpegOf;
using vrex::testing::runUntil;

namespace {

// The text doubles as the object name, which nameOf reads back, so a test can tell which of the
// builders it passed made the widget on show.
QWidget* named(const char* name)
{
    auto* widget = new QLabel(QString::fromLatin1(name));
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QString nameOf(const QWidget* widget) { return widget ? widget->objectName() : QStringLiteral("<none>"); }

// The picture server, the manual clock and the cache helpers come from the base class; this one
// adds the two phase checks that the waits below poll.
class ImageWidgetsTest : public vrex::testing::ImagesTest {
protected:
    // A null view counts as not shown. Both widgets can be without a view, for a blank URL or
    // while a retry is pending, and the polling lambdas must survive that.
    static bool shows(const ImageView* view) { return view && view->phase() == ImageView::Phase::shown; }
    static bool failed(const ImageView* view) { return view && view->phase() == ImageView::Phase::failed; }
};

}  // namespace

// Each case fails its first load in another way and succeeds on the second, so the end state is
// the same for all three: attempt 1, the retry used and the good file in the cache.
TEST_F(ImageWidgetsTest, aNetworkImageEvictsAndRetriesOnceAfterItsFirstFailure)
{
    struct Case {
        const char* name;
        std::deque<vrex::testing::PictureAnswer> answers;
        bool damagedFileInCache;
        // Counts what reached the server, not the attempts. The damaged file makes two attempts
        // but one request, because the first attempt reads the cache.
        int expectedRequests;
    };
    // 300 by 200 decoded at width 150 halves both sides, which gives the 150 by 100 expected
    // below.
    const QByteArray good = jpegOf(300, 200, Qt::red);
    const Case cases[] = {
        {"status.jpg", {{500, "busy"}, {200, good}}, false, 2},
        {"broken.jpg", {{200, vrex::testing::brokenBytes()}, {200, good}}, false, 2},
        // The file of an interrupted earlier run: the first load fails without the network.
        {"damaged.jpg", {{200, good}}, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.script(c.name, c.answers);
        const QString url = server_.urlOf(c.name);
        // The file must be in place before the widget is built. Otherwise the first load would get
        // the good answer from the server and no retry would happen.
        if (c.damagedFileInCache) storeInCache(url, vrex::testing::brokenBytes());
        VrexNetworkImage image({.url = url, .placeholder = [] { return named("placeholder"); },
                                .errorWidget = [] { return named("error"); }, .decodeWidth = 150});
        ASSERT_TRUE(image.image());
        EXPECT_EQ(nameOf(image.image()->stateWidget()), "placeholder");
        ASSERT_TRUE(runUntil([&] { return shows(image.image()); }));
        EXPECT_TRUE(image.retried());
        EXPECT_EQ(image.attempt(), 1);
        // The decode width limits the picture that is decoded; it does not turn into a display
        // width of the view.
        EXPECT_EQ(image.image()->options().width, std::nullopt);
        EXPECT_EQ(image.image()->source()->image().size(), QSize(150, 100));
        EXPECT_EQ(server_.requests(c.name), c.expectedRequests);
        // The eviction removes the bad entry only; the successful retry leaves a file under the
        // same URL.
        EXPECT_TRUE(inCache(url));
    }
}

TEST_F(ImageWidgetsTest, aNetworkImageShowsItsErrorWidgetOnceTheRetryFailedToo)
{
    server_.script("down.jpg", {{503, "down"}});
    VrexNetworkImage image({.url = server_.urlOf("down.jpg"), .placeholder = [] { return named("placeholder"); },
                            .errorWidget = [] { return named("error"); }});
    // Both conditions are needed: a failed view alone could still be the first attempt, and the
    // wait would end before the retry had run.
    ASSERT_TRUE(runUntil([&] { return image.attempt() == 1 && failed(image.image()); }));
    // The first failure showed the placeholder while the retry was prepared; the second the error.
    EXPECT_EQ(nameOf(image.image()->stateWidget()), "error");
    // Lets a surplus third request reach the server before the requests are counted.
    drainEvents();
    EXPECT_EQ(server_.requests("down.jpg"), 2);
    EXPECT_EQ(image.attempt(), 1);

    // The retry is spent for the life of the widget: another failing URL gets none.
    server_.script("other.jpg", {{500, "no"}});
    image.setUrl(server_.urlOf("other.jpg"));
    ASSERT_TRUE(runUntil([&] { return failed(image.image()); }));
    EXPECT_EQ(nameOf(image.image()->stateWidget()), "error");
    drainEvents();
    // One request here against two for the first URL shows that setUrl does not hand out a new
    // retry.
    EXPECT_EQ(server_.requests("other.jpg"), 1);
}

// Blank covers no URL, an empty one and one of white space only. Both widgets must settle in their
// constructors, since the checks run without processing events.
TEST_F(ImageWidgetsTest, aBlankUrlShowsTheErrorWidgetWithoutAnyRequest)
{
    const std::optional<QString> cases[] = {std::nullopt, QString(), QStringLiteral("  \t\n")};
    // The counter is a free function and not part of the fixture, so the test compares it with its
    // value at the start instead of with zero.
    const int downloadsBefore = imageDownloadsStarted();
    for (const auto& url : cases) {
        VrexNetworkImage defaults({.url = url});
        // No view is created at all; the state widget is the content itself.
        EXPECT_EQ(defaults.image(), nullptr);
        // Without an error widget of its own, the image falls back to the terrain glyph on a faint
        // blue fill.
        auto* box = qobject_cast<ImageStateBox*>(defaults.content());
        ASSERT_TRUE(box);
        EXPECT_EQ(box->glyph(), Glyph::terrain);
        EXPECT_EQ(box->fill(), withOpacity(imageStateLook::photoBlue, 0.07));

        VrexNetworkImage own({.url = url, .errorWidget = [] { return named("error"); }});
        EXPECT_EQ(nameOf(own.content()), "error");
        // A blank URL is not a failed load, so it does not use up the one retry.
        EXPECT_FALSE(own.retried());

        // Candidates are plain strings, so a missing URL goes in as an empty one. With both
        // entries blank there is nothing to try and the fallback appears at once.
        StickyPhoto sticky({.candidates = {url.value_or(QString()), QStringLiteral(" ")},
                            .placeholder = [] { return named("placeholder"); },
                            .fallback = [] { return named("fallback"); }});
        EXPECT_EQ(sticky.currentUrl(), std::nullopt);
        EXPECT_EQ(nameOf(sticky.content()), "fallback");
    }
    // A download begun by mistake would show up only once events run, so they are drained before
    // counting.
    drainEvents();
    EXPECT_EQ(imageDownloadsStarted(), downloadsBefore);
    EXPECT_EQ(server_.allRequests(), 0);
}

// The full course for A is a request, 1 s of waiting, a second request, 3 s of waiting, a third
// request, then the dead mark and B. That makes three requests for A and an attempt count back at
// 0 for B.
TEST_F(ImageWidgetsTest, aStickyPhotoRetriesAfterOneAndThreeSecondsThenGivesUpAndShowsTheNext)
{
    server_.script("a.jpg", {{500, "no"}});
    server_.script("b.jpg", {{200, jpegOf(320, 240, Qt::blue)}});
    const QString a = server_.urlOf("a.jpg");
    const QString b = server_.urlOf("b.jpg");
    QStringList dead;
    StickyPhoto photo({.candidates = {a, b}, .placeholder = [] { return named("placeholder"); },
                       .onDead = [&](const QString& url) { dead << url; }, .decodeWidth = 160});
    EXPECT_EQ(photo.currentUrl(), a);

    // Each failure waits with the placeholder for its retry; nothing loads before it is due.
    const std::pair<int, std::chrono::milliseconds> retries[] = {{1, 1000ms}, {2, 3000ms}};
    // The number serves twice: before the delay it is the count of requests already made, after it
    // the number of the attempt now running. In the first round that is one request, then attempt
    // 1.
    for (const auto& [attempt, delay] : retries) {
        // The failure arrives over a real socket, so it has to be polled for; the delay after it
        // passes only when the test advances the clock.
        ASSERT_TRUE(runUntil([&] { return photo.isWaiting(); }));
        drainEvents();
        EXPECT_EQ(nameOf(photo.content()), "placeholder");
        EXPECT_EQ(photo.image(), nullptr);
        EXPECT_EQ(server_.requests("a.jpg"), attempt);
        // Stops 1 ms short, at 999 ms and then at 2999 ms, to show that the retry does not come
        // early.
        clock_.advance(delay - 1ms);
        drainEvents();
        EXPECT_EQ(server_.requests("a.jpg"), attempt);
        clock_.advance(1ms);
        // No events are processed between the advance and these checks, so the retry has to start
        // within the advance itself.
        EXPECT_EQ(photo.attempt(), attempt);
        ASSERT_TRUE(photo.image());
        EXPECT_EQ(photo.image()->url(), a);
    }
    // The clock is not moved here: after the third failure the photo goes on to B without another
    // delay.
    ASSERT_TRUE(runUntil([&] { return shows(photo.image()); }));
    EXPECT_EQ(photo.image()->url(), b);
    EXPECT_EQ(dead, QStringList{a});
    EXPECT_EQ(server_.requests("a.jpg"), 3);
    EXPECT_EQ(server_.requests("b.jpg"), 1);
    EXPECT_EQ(photo.attempt(), 0);
    EXPECT_TRUE(StickyPhoto::isDead(a));

    // Another photo within 120 s starts with B; afterwards with A again, and A's mark is gone.
    clock_.advance(119s);
    // The mark is 119 s old at this point, so a new photo skips A although it never tried it
    // itself. The marks are shared by all photos, not kept in each.
    StickyPhoto soon({.candidates = {a, b}, .placeholder = [] { return named("placeholder"); }});
    EXPECT_EQ(soon.currentUrl(), b);
    clock_.advance(2s);
    StickyPhoto later({.candidates = {a, b}, .placeholder = [] { return named("placeholder"); }});
    // At 121 s the mark has run out, and choosing the candidate also removes it, which is why the
    // memory is empty on the next line.
    EXPECT_EQ(later.currentUrl(), a);
    EXPECT_EQ(deadUrls::size(), 0u);
    drainEvents();
    // Only the first photo was given this callback; it must not report A a second time.
    EXPECT_EQ(dead, QStringList{a});
}

// The limit is inclusive: at 120 s the URL is still dead, 1 ms later it is not.
TEST_F(ImageWidgetsTest, aDeadMarkLastsExactly120Seconds)
{
    const QString url = QStringLiteral("https://example.com/a.jpg");
    deadUrls::mark(url);
    clock_.advance(120s);
    EXPECT_TRUE(StickyPhoto::isDead(url));
    clock_.advance(1ms);
    EXPECT_FALSE(StickyPhoto::isDead(url));
    // Asking about an expired mark also deletes it.
    EXPECT_EQ(deadUrls::size(), 0u);
    // Marks are kept under the text exactly as given.
    deadUrls::mark(url + " ");
    // The trailing space makes another key, so the mark does not apply to the URL without it.
    EXPECT_FALSE(StickyPhoto::isDead(url));
    EXPECT_TRUE(StickyPhoto::isDead(url + " "));
    // A change of the wall clock does not revive or prolong a mark.
    clock_.setNow(clock_.now().addDays(-1));
    EXPECT_TRUE(StickyPhoto::isDead(url + " "));
}

// With N as the limit, the marks 0 to N-1 fill the memory. Marking 0 again leaves the order 1, 2,
// ..., N-1, 0, so the three new marks push out 1, 2 and 3 while 0 and 4 stay.
TEST_F(ImageWidgetsTest, theDeadUrlMemoryIsBoundedAndForgetsTheOldestMarksFirst)
{
    const auto urlOf = [](std::size_t i) { return QStringLiteral("https://example.com/%1.jpg").arg(i); };
    for (std::size_t i = 0; i < deadUrls::kMaxDeadUrls; ++i) {
        deadUrls::mark(urlOf(i));
        // Gives each mark its own time, so that which one is oldest is never a tie.
        clock_.advance(1ms);
    }
    // Marking the first again makes it the newest.
    deadUrls::mark(urlOf(0));
    for (std::size_t i = deadUrls::kMaxDeadUrls; i < deadUrls::kMaxDeadUrls + 3; ++i) deadUrls::mark(urlOf(i));
    EXPECT_EQ(deadUrls::size(), deadUrls::kMaxDeadUrls);
    EXPECT_TRUE(StickyPhoto::isDead(urlOf(0)));
    for (std::size_t i = 1; i <= 3; ++i) EXPECT_FALSE(StickyPhoto::isDead(urlOf(i))) << i;
    EXPECT_TRUE(StickyPhoto::isDead(urlOf(4)));
    EXPECT_TRUE(StickyPhoto::isDead(urlOf(deadUrls::kMaxDeadUrls + 2)));
}

// Covers a list with a blank and a dead URL, one with a dead URL only, and an empty one. The
// placeholder stands in when no fallback was given.
TEST_F(ImageWidgetsTest, aStickyPhotoWithoutLivingCandidatesShowsItsFallbackElseItsPlaceholder)
{
    const QString a = server_.urlOf("a.jpg");
    // Marking the URL by hand spares three failed loads, and it lets the test demand that the
    // server is never asked.
    deadUrls::mark(a);
    StickyPhoto withFallback({.candidates = {" ", a}, .placeholder = [] { return named("placeholder"); },
                              .fallback = [] { return named("fallback"); }});
    EXPECT_EQ(nameOf(withFallback.content()), "fallback");
    StickyPhoto without({.candidates = {a}, .placeholder = [] { return named("placeholder"); }});
    EXPECT_EQ(nameOf(without.content()), "placeholder");
    StickyPhoto none({.candidates = {}, .placeholder = [] { return named("placeholder"); }});
    EXPECT_EQ(nameOf(none.content()), "placeholder");
    drainEvents();
    EXPECT_EQ(server_.allRequests(), 0);
}

// A's first retry is due 1 s after its failure. The test replaces the list while that retry is
// pending and then moves the clock well past it.
TEST_F(ImageWidgetsTest, newCandidatesCancelAPendingRetryAndStartOver)
{
    server_.script("a.jpg", {{500, "no"}});
    server_.script("c.jpg", {{200, jpegOf(64, 64)}});
    const QString a = server_.urlOf("a.jpg");
    const QString c = server_.urlOf("c.jpg");
    StickyPhoto photo({.candidates = {a}, .placeholder = [] { return named("placeholder"); }});
    ASSERT_TRUE(runUntil([&] { return photo.isWaiting(); }));
    // Remembered so that the equal list can be shown to leave the attempt as it was, not only the
    // waiting state.
    const int attempt = photo.attempt();

    // An equal list changes nothing: the retry still waits.
    photo.setCandidates({a});
    EXPECT_TRUE(photo.isWaiting());
    EXPECT_EQ(photo.attempt(), attempt);

    // Another list starts over; the retry of the old one never runs (checked below by the count
    // of requests, not by counting timers, which downloads start and stop on their own).
    photo.setCandidates({c, a});
    EXPECT_FALSE(photo.isWaiting());
    EXPECT_EQ(photo.attempt(), 0);
    ASSERT_TRUE(runUntil([&] { return shows(photo.image()); }));
    EXPECT_EQ(photo.image()->url(), c);
    // Five seconds exceed the 1 s delay, so a retry that survived the change of list would ask for
    // A again and raise its count to 2.
    clock_.advance(5s);
    drainEvents();
    EXPECT_EQ(server_.requests("a.jpg"), 1);
}

// The inner scope destroys the photo while its retry is pending. Ten seconds cover both delays, 1
// s and 3 s, so a timer left behind would fire and touch a destroyed object.
TEST_F(ImageWidgetsTest, aStickyPhotoGoneBeforeItsRetryDoesNothingMore)
{
    server_.script("a.jpg", {{500, "no"}});
    const QString a = server_.urlOf("a.jpg");
    // Declared outside the scope because the callback holds a reference to it and a late call must
    // still find it alive.
    int deadCalls = 0;
    {
        StickyPhoto photo({.candidates = {a}, .placeholder = [] { return named("placeholder"); },
                           .onDead = [&](const QString&) { ++deadCalls; }});
        ASSERT_TRUE(runUntil([&] { return photo.isWaiting(); }));
    }
    clock_.advance(10s);
    drainEvents();
    EXPECT_EQ(server_.requests("a.jpg"), 1);
    EXPECT_EQ(deadCalls, 0);
    // The URL had failed once; the mark is set only when all three attempts have failed.
    EXPECT_FALSE(StickyPhoto::isDead(a));
}

// The picture's own ratio is reported unchanged, while the box keeps it between 0.4 and 3.0. For
// width 300, the wide picture has 4.0, is held at 3.0 and gets 300 / 3 = 100; the tall one has
// 0.1, is held at 0.4 and gets 300 / 0.4 = 750.
TEST_F(ImageWidgetsTest, theAdaptiveImageTakesTheRatioOfItsPictureWithinItsBounds)
{
    vrex::testing::TemporaryDir files;
    const QString tall = files.filePath("tall.png");
    ASSERT_TRUE(QImage(fixtures::halves(100, 1000)).save(tall));
    server_.script("wide.jpg", {{200, jpegOf(4000, 1000)}});
    server_.script("photo.jpg", {{200, jpegOf(1600, 1200)}});
    // Each source is made when its case runs, so that none has loaded before its widget exists.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<ImageSource>()> image;
        // Width divided by height of the picture, before the bounds apply; 1.0 when loading
        // failed.
        double ratio;
        double box;
        int heightAt300;
        bool fails;
    };
    const Case cases[] = {
        {"wide", [&] { return cachedImageProvider(server_.urlOf("wide.jpg")); }, 4.0, 3.0, 100, false},
        {"tall", [&] { return fileImageProvider(tall); }, 0.1, 0.4, 750, false},
        {"photo", [&] { return networkImageProvider(server_.urlOf("photo.jpg"), 640); }, 4.0 / 3, 4.0 / 3, 225, false},
        {"missing", [&] { return cachedImageProvider(server_.urlOf("missing.jpg")); }, 1.0, 1.0, 300, true},
        {"not a file", [&] { return fileImageProvider(files.filePath("none.png")); }, 1.0, 1.0, 300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<ImageSource> source = c.image();
        AdaptiveAspectRatioImage image({.image = source, .cornerRadius = 12});
        // A small file can be read before its load is first awaited; while it loads, the box shows
        // the loading state and has no ratio yet.
        if (source->status() == ImageSource::Status::loading) {
            EXPECT_TRUE(qobject_cast<ImageLoadingBox*>(image.content()));
            EXPECT_EQ(image.aspectRatio(), std::nullopt);
        }
        // A failed load also sets a ratio, so this wait ends for the failing cases too.
        ASSERT_TRUE(runUntil([&] { return image.aspectRatio().has_value(); }));
        EXPECT_NEAR(*image.aspectRatio(), c.ratio, 1e-9);
        EXPECT_NEAR(image.boxAspectRatio(), c.box, 1e-9);
        EXPECT_EQ(image.heightForWidth(300), c.heightAt300);
        ASSERT_TRUE(image.imageView());
        // A failure keeps the square box and shows the broken picture glyph inside it.
        if (c.fails) {
            ASSERT_TRUE(failed(image.imageView()));
            auto* error = qobject_cast<ImageStateBox*>(image.imageView()->stateWidget());
            ASSERT_TRUE(error);
            EXPECT_EQ(error->glyph(), Glyph::brokenImage);
        } else {
            EXPECT_TRUE(shows(image.imageView()));
        }
    }
}

TEST_F(ImageWidgetsTest, theAdaptiveImageResolvesAgainOnlyForAnotherImage)
{
    server_.script("wide.jpg", {{200, jpegOf(300, 100)}});
    server_.script("square.jpg", {{200, jpegOf(100, 100)}});
    AdaptiveAspectRatioImage image({.image = cachedImageProvider(server_.urlOf("wide.jpg"))});
    ASSERT_TRUE(runUntil([&] { return image.aspectRatio().has_value(); }));
    QWidget* shown = image.content();
    // This is a new source object for the same URL. The content pointer staying the same shows
    // that images are compared by what they load, not by address, and that nothing is rebuilt.
    image.setImage(cachedImageProvider(server_.urlOf("wide.jpg")));
    EXPECT_EQ(image.content(), shown);
    image.setImage(cachedImageProvider(server_.urlOf("square.jpg")));
    // The old ratio is dropped at once, so the box never shows the new picture's loading state in
    // the old shape.
    EXPECT_EQ(image.aspectRatio(), std::nullopt);
    ASSERT_TRUE(runUntil([&] { return image.aspectRatio().has_value(); }));
    EXPECT_DOUBLE_EQ(*image.aspectRatio(), 1.0);
}

// Until the ratio is known, the height equals the width or is the fixed pending height, whatever
// the width. Afterwards both give 300 / 3 = 100, so the pending height no longer counts.
TEST_F(ImageWidgetsTest, theAdaptiveImageIsSquareOrItsPendingHeightUntilItsRatioIsKnown)
{
    server_.script("wide.jpg", {{200, jpegOf(300, 100)}});
    AdaptiveAspectRatioImage square({.image = cachedImageProvider(server_.urlOf("wide.jpg"))});
    AdaptiveAspectRatioImage fixed({.image = cachedImageProvider(server_.urlOf("wide.jpg")), .pendingHeight = 160});
    // No events have run since construction, so the load cannot have finished yet.
    ASSERT_EQ(fixed.aspectRatio(), std::nullopt);
    EXPECT_EQ(square.heightForWidth(300), 300);
    EXPECT_EQ(fixed.heightForWidth(300), 160);
    EXPECT_EQ(fixed.heightForWidth(90), 160);
    ASSERT_TRUE(runUntil([&] { return square.aspectRatio() && fixed.aspectRatio(); }));
    EXPECT_EQ(square.heightForWidth(300), 100);
    EXPECT_EQ(fixed.heightForWidth(300), 100);
}

TEST_F(ImageWidgetsTest, avatarSourcesDecodeAt192AndShareThePictureOnceLoaded)
{
    server_.script("me.jpg", {{200, jpegOf(1000, 800)}});
    const QString url = server_.urlOf("me.jpg");
    auto first = avatarImageProvider(url);
    int images = 0;
    auto listening = first->listen([&](const QImage&) { ++images; }, ignoreImageError);
    EXPECT_EQ(first->status(), ImageSource::Status::loading);
    ASSERT_TRUE(runUntil([&] { return images == 1; }));
    // 1000 by 800 at width 192 gives a height of 153.6, rounded to 154.
    EXPECT_EQ(first->pixmap().size(), QSize(kAvatarDecodeWidth, 154));

    // Another avatar of the same URL is ready at once, and a late listener hears of it at once.
    auto second = avatarImageProvider(url);
    EXPECT_TRUE(second->sameImageAs(*first));
    // The decode width is part of what makes two sources the same: the plain cached source of this
    // URL is another image.
    EXPECT_FALSE(second->sameImageAs(*cachedImageProvider(url)));
    int late = 0;
    // Adds 1 only for a picture of the avatar width, so the count of 1 proves both that the
    // listener was called inside listen and that it got the shared picture.
    auto lateListening = second->listen([&](const QImage& image) { late += image.width() == kAvatarDecodeWidth; });
    EXPECT_EQ(late, 1);
    EXPECT_TRUE(second->isReady());
    EXPECT_EQ(server_.requests("me.jpg"), 1);

    // A failed avatar photo is dropped silently; a source let go while loading is simply forgotten.
    auto broken = avatarImageProvider(server_.urlOf("nobody.jpg"));
    // FAIL returns from the function it stands in, which is allowed because the lambda returns
    // nothing.
    auto brokenListening = broken->listen([](const QImage&) { FAIL(); }, ignoreImageError);
    ASSERT_TRUE(runUntil([&] { return broken->hasFailed(); }));
    EXPECT_THROW(std::rethrow_exception(broken->error()), ImageLoadError);
    // The temporary source is released at the end of this statement, while its download still
    // runs. The request must still arrive, and its late answer, handled while draining, must find
    // no listener without harm.
    avatarImageProvider(server_.urlOf("nobody-else.jpg"))->resolve();
    ASSERT_TRUE(runUntil([&] { return server_.requests("nobody-else.jpg") == 1; }));
    drainEvents();
}
