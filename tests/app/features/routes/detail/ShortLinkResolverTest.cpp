// The short-link page in a routed window over the embedded backend with the app's rules on the
// manual clock: what each slug and document leads to (the route, in place of the page, or one of
// the error pages) and how many reads it took, the 10 s limit and its retry, the page gone while it
// reads, and pictures of every page in both modes (VREX_PICTURES_DIR=<folder> keeps them).
#include "tests/app/features/routes/detail/ShortLinkFixture.h"

#include "core/utils/UncaughtErrors.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/HitArea.h"
#include "features/routes/presentation/ShortLinkResolverScreen.h"
#include "platform/router/Location.h"

#include <QTest>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

// Drives the short-link page through the window's router and checks three things: the page on top,
// the page that replaced it, and the number of reads its document path received. Where a test
// needs a stored or scripted document, it sets that up before the link is opened, because opening
// starts the read. The helper open pushes the link, settles and returns the page, or null once the
// router has moved on; opened() then tells where it went. The table covers the answers, the single
// tests cover time, retry and leaving, and the picture suite draws the pages in both modes.
class ShortLinkResolverTest : public ShortLinkWindowTest {
protected:
    // Opens the link's page above the home page; the page, or none once it has gone.
    ShortLinkResolverScreen* open(const QString& slug)
    {
        // The router and the location are parameters and not captures: a coroutine keeps its
        // parameters in its own frame, while the captures would go with the temporary lambda at
        // the end of this statement. The router is kept by reference, so the window must outlive
        // the push.
        runUnawaited([](router::Router& router, QString location) -> QCoro::Task<> {
            co_await router.push(location);
        }(window->router(), QStringLiteral("/r/") + router::encodePathSegment(slug)));
        settle();
        return resolver();
    }
    // Null as soon as another page is on top, which the tests take as the sign that the link page
    // was left.
    ShortLinkResolverScreen* resolver() const { return onTop<ShortLinkResolverScreen>(); }
    // Counts reads at this exact path, so a caller passes the slug as the page looks it up, in
    // lower case and without blanks around it.
    int readsOf(const QString& slug) const { return engine->documentReads(linkPath(slug)); }
    QString opened() const
    {
        // The text is kind:id, so the route reads "route:w1/r1" and the home page, which has no
        // id, "home:". It is empty while no such page is open, as under the link page's error
        // pages.
        const OpenedPage* page = window->opened();
        return page ? page->kind() + QLatin1Char(':') + page->id() : QString();
    }
};

// One row of the table. Without an error the row expects the route to open, and its message is not
// looked at; without a document nothing is seeded and the stored slug is ignored.
struct ResolveCase {
    const char* name;
    QString slug;                      // as the path gives it
    QString stored;                    // where the document lies ("" none)
    std::optional<ValueMap> document;  // what it holds
    std::optional<ShortLinkErrorKind> error;
    // 0 where the slug's form is refused before a read, 1 where the document had to be asked for.
    int reads;
    const char* message = "";  // the error page's message
};

// GoogleTest finds this overload through the type's namespace and prints the case's name when a
// row fails, so it has to stay in the same namespace as ResolveCase.
void PrintTo(const ResolveCase& c, std::ostream* out)
{
    *out << c.name;
}

class ShortLinkOutcomes : public ShortLinkResolverTest, public ::testing::WithParamInterface<ResolveCase> {};

TEST_P(ShortLinkOutcomes, leadToTheRouteOrSayWhyNot)
{
    const ResolveCase& c = GetParam();
    if (c.document) seed(linkPath(c.stored), *c.document);
    openWindow();
    ShortLinkResolverScreen* page = open(c.slug);
    // The same trimming and lower case that the page is held to: " BaceDifogu " must be read once
    // at "bacedifogu". A read under the raw spelling would leave this count at 0.
    const QString lookedUp = c.slug.trimmed().toLower();
    EXPECT_EQ(readsOf(lookedUp), c.reads);
    if (!c.error) {
        EXPECT_EQ(page, nullptr) << "the route's page took the link page's place";
        EXPECT_EQ(opened(), QStringLiteral("route:w1/r1"));
        EXPECT_FALSE(window->router().canPop()) << "going back never returns to the link page";
        return;
    }
    // The checks below go through the pointer, so a page that has left must stop the test here.
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->loading());
    EXPECT_EQ(page->errorKind(), c.error);
    EXPECT_EQ(page->message(), QString::fromUtf8(c.message));
    EXPECT_TRUE(page->errorPage()->isVisible());
    // A failed load is the one error worth trying again: its main button retries and a separate
    // text button leads home. For the other errors the main button itself leads home and the text
    // button stays hidden.
    const bool load = c.error == ShortLinkErrorKind::loadFailed;
    EXPECT_EQ(page->primaryButton()->label(), load ? english->commonRetry() : english->shortLinkBackHome());
    EXPECT_EQ(page->homeTextButton()->isVisible(), load);
}

const ValueMap kRoute{{"wallId", "w1"}, {"routeId", "r1"}};

// The rows pin the edges: 80 characters are still looked up, 81 are refused unread. Faulty ids
// cost one read, since they show up after the document has come. An absent or empty id is an
// invalid link, while a wallId of the wrong type counts as a failed load. The index names the
// tests because GoogleTest takes letters, digits and underscores there, and the row names have
// blanks.
INSTANTIATE_TEST_SUITE_P(
    Table, ShortLinkOutcomes,
    ::testing::Values(
        ResolveCase{"a slug in capitals with blanks around", " BaceDifogu ", "bacedifogu", kRoute, std::nullopt, 1},
        ResolveCase{"ids with blanks around", "bacedifogu", "bacedifogu",
                    ValueMap{{"wallId", " w1 "}, {"routeId", "r1 "}}, std::nullopt, 1},
        ResolveCase{"2 characters", "ab", "", std::nullopt, ShortLinkErrorKind::invalid, 0, "Invalid link format."},
        ResolveCase{"81 characters", QString(81, QChar(u'a')), "", std::nullopt, ShortLinkErrorKind::invalid, 0,
                    "Invalid link format."},
        ResolveCase{"80 characters, nothing stored", QString(80, QChar(u'a')), "", std::nullopt,
                    ShortLinkErrorKind::notFound, 1, "Route link not found or expired."},
        ResolveCase{"a dot", "bace.difogu", "", std::nullopt, ShortLinkErrorKind::invalid, 0, "Invalid link format."},
        ResolveCase{"an inner blank", "bace difogu", "", std::nullopt, ShortLinkErrorKind::invalid, 0,
                    "Invalid link format."},
        ResolveCase{"a slug nobody stored", "nobodyhere", "", std::nullopt, ShortLinkErrorKind::notFound, 1,
                    "Route link not found or expired."},
        ResolveCase{"a routeId with a slash", "bacedifogu", "bacedifogu", ValueMap{{"wallId", "w1"}, {"routeId", "abc/def"}},
                    ShortLinkErrorKind::invalid, 1, "Invalid link format."},
        ResolveCase{"an empty routeId", "bacedifogu", "bacedifogu", ValueMap{{"wallId", "w1"}, {"routeId", ""}},
                    ShortLinkErrorKind::invalid, 1, "Invalid link format."},
        ResolveCase{"no wallId", "bacedifogu", "bacedifogu", ValueMap{{"routeId", "r1"}}, ShortLinkErrorKind::invalid, 1,
                    "Invalid link format."},
        ResolveCase{"a wallId that is a number", "bacedifogu", "bacedifogu", ValueMap{{"wallId", 42}, {"routeId", "r1"}},
                    ShortLinkErrorKind::loadFailed, 1, "Couldn't load data."}),
    [](const ::testing::TestParamInfo<ResolveCase>& param) { return std::to_string(param.index); });

TEST_F(ShortLinkResolverTest, noAnswerWithinTenSecondsIsOfflineAndTheRetryReadsAgain)
{
    seed(linkPath("bacedifogu"), kRoute);
    // The document is there but its read does not answer, so the clock alone can end the loading.
    engine->script(linkPath("bacedifogu"), ScriptedEngine::Outcome::Hang);
    openWindow();
    ShortLinkResolverScreen* page = open("bacedifogu");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->loading());
    EXPECT_TRUE(page->loadingPage()->isVisible());
    // One millisecond short of the limit: 9999 ms still loads, and the 1 ms added below makes the
    // full 10 000 ms.
    clock.advance(9999ms);
    settle();
    EXPECT_TRUE(page->loading());

    clock.advance(1ms);
    settle();
    EXPECT_EQ(page->errorKind(), ShortLinkErrorKind::loadFailed);
    // The time-out shares its kind with the wallId that is a number, yet shows the offline text,
    // so the kind alone does not decide the message.
    EXPECT_EQ(page->message(), english->errorOffline());
    ASSERT_EQ(page->primaryButton()->label(), english->commonRetry());

    // The retry shows the loading page again and reads once more; this time the read answers.
    engine->script(linkPath("bacedifogu"), ScriptedEngine::Outcome::Pass);
    page->primaryButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(page->primaryButton(), Qt::Key_Space);
    settle();
    // The read that hung counts as well: 1 given up plus 1 by the retry makes 2.
    EXPECT_EQ(readsOf("bacedifogu"), 2);
    EXPECT_EQ(opened(), QStringLiteral("route:w1/r1"));
}

TEST_F(ShortLinkResolverTest, theRetryShowsTheLoadingPageWhileItReads)
{
    // The script is not changed before the retry, so the second read hangs too and the loading
    // page stays long enough to be looked at.
    engine->script(linkPath("bacedifogu"), ScriptedEngine::Outcome::Hang);
    openWindow();
    ShortLinkResolverScreen* page = open("bacedifogu");
    ASSERT_NE(page, nullptr);
    clock.advance(shortLinkResolverMetrics::readLimit);
    settle();
    ASSERT_FALSE(page->loading());
    page->primaryButton()->activate();
    settle();
    EXPECT_TRUE(page->loading());
    EXPECT_TRUE(page->loadingPage()->isVisible());
    EXPECT_EQ(readsOf("bacedifogu"), 2);
}

TEST_F(ShortLinkResolverTest, theErrorPagesLeadHome)
{
    openWindow();
    // Both rounds share one window. Each has to end on the home page, since the next one pushes
    // its link above it.
    for (const char* way : {"bar", "button"}) {
        SCOPED_TRACE(way);
        ShortLinkResolverScreen* page = open("nobodyhere");
        ASSERT_NE(page, nullptr);
        if (QLatin1String(way) == QLatin1String("bar")) {
            QTest::mouseClick(page->backButton(), Qt::LeftButton);
        } else {
            // For a link that is not found the main button leads home; after a failed load the
            // same button would retry.
            QTest::mouseClick(page->primaryButton(), Qt::LeftButton);
        }
        settle();
        EXPECT_EQ(opened(), QStringLiteral("home:"));
        EXPECT_EQ(resolver(), nullptr);
    }
}

TEST_F(ShortLinkResolverTest, aPageLeftWhileItReadsNeverGoesToTheRoute)
{
    seed(linkPath("bacedifogu"), kRoute);
    openWindow();
    held->hold();
    // Leaving may destroy the page, and a QPointer turns null then, where a plain pointer would
    // dangle.
    QPointer<ShortLinkResolverScreen> page = open("bacedifogu");
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->loading());
    window->router().go(QStringLiteral("/home"));
    settle();
    // The answer comes after the page was left. A page that still followed it would turn "home:"
    // into "route:w1/r1".
    held->release();
    settle();
    EXPECT_EQ(opened(), QStringLiteral("home:"));
    EXPECT_EQ(readsOf("bacedifogu"), 1);
    // Nor does a read that runs out of time later.
    held->hold();
    page = open("bacedifogu");
    ASSERT_TRUE(page);
    window->router().go(QStringLiteral("/home"));
    settle();
    clock.advance(shortLinkResolverMetrics::readLimit);
    settle();
    EXPECT_EQ(opened(), QStringLiteral("home:"));
    // Whether the page object still exists at this point is left open. If it does, the time-out
    // must not have switched it to an error page.
    if (page) {
        EXPECT_TRUE(page->loading());
    }
}

class ShortLinkPictures : public ShortLinkResolverTest, public ::testing::WithParamInterface<ThemeMode> {};

TEST_P(ShortLinkPictures, ofEveryPage)
{
    // Two stored documents that lead to different error pages: an id with a slash gives the
    // invalid link, a number as wallId gives the failed load.
    seed(linkPath("bacedifogu"), ValueMap{{"wallId", "w1"}, {"routeId", "abc/def"}});
    seed(linkPath("gufodiceba"), ValueMap{{"wallId", 42}, {"routeId", "r1"}});
    engine->script(linkPath("hangsalong"), ScriptedEngine::Outcome::Hang);
    openWindow(GetParam());
    const QString mode = modeName(GetParam());
    const QColor background = GetParam() == ThemeMode::dark ? darkColors().background : lightColors().background;

    ShortLinkResolverScreen* loading = open("hangsalong");
    ASSERT_NE(loading, nullptr);
    QImage picture = takePicture(*window->window(), "short-link-loading-" + mode);
    EXPECT_TRUE(showsColour(picture, background));
    EXPECT_TRUE(showsColour(picture, brand::blue, {}, 40)) << "the climber";
    // The same page runs out of time here, so one opening yields both the loading and the offline
    // picture.
    clock.advance(shortLinkResolverMetrics::readLimit);
    settle();
    takePicture(*window->window(), "short-link-offline-" + mode);

    // The failed load carries the mode's accent colour, the three others the error red, which is
    // why the colour is part of the row.
    const struct {
        const char* slug;
        const char* name;
        QColor icon;
    } pages[] = {{"nobodyhere", "not-found", brand::errorRed},
                 {"bace.difogu", "invalid-format", brand::errorRed},
                 {"bacedifogu", "invalid-ids", brand::errorRed},
                 {"gufodiceba", "load-failed", GetParam() == ThemeMode::dark ? darkColors().accent : lightColors().accent}};
    for (const auto& shown : pages) {
        SCOPED_TRACE(shown.name);
        // Back to the start before the next link, so that the pages do not pile up on one another.
        window->router().go(QStringLiteral("/"));
        settle();
        ShortLinkResolverScreen* page = open(QString::fromLatin1(shown.slug));
        ASSERT_NE(page, nullptr);
        picture = takePicture(*window->window(), QStringLiteral("short-link-") + shown.name + QLatin1Char('-') + mode);
        // The icon's colour is looked for inside the error page's own area, so the same colour
        // elsewhere in the window does not count.
        EXPECT_TRUE(showsColour(picture, shown.icon, placeOf(page->errorPage(), window->window()), 30));
        EXPECT_TRUE(showsColour(picture, background));
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ShortLinkPictures, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const ::testing::TestParamInfo<ThemeMode>& param) {
                             return param.param == ThemeMode::dark ? std::string("dark") : std::string("light");
                         });

}  // namespace
}  // namespace vrex::testing
