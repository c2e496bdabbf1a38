// Short links of routes on the embedded backend with the app's rules on the manual clock: the
// store's reads, its create that a second writer can never repeat, the service's own writes as the
// rules take them, a slug held by another route left alone, and what copying a route's link puts on
// the clipboard.
#include "core/shortlinks/FirestoreShortLinkStore.h"
#include "core/shortlinks/RouteShortLinks.h"
#include "core/shortlinks/ShortLinkProviders.h"
#include "core/config/AppConfig.h"
#include "core/utils/ShortLinkService.h"
#include "core/utils/VrexLink.h"
#include "platform/links/RouteLinks.h"
#include "platform/router/Modals.h"
#include "platform/router/NoteMessenger.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/StartedTask.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;
using firestore::ErrorCode;
using firestore::FieldValue;
using firestore::FirestoreException;

// Tests write through the store or the service as the signed-in user and so under the rules, while
// seed and stored go past them to set up and inspect documents.
class ShortLinksTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        signInAs(QStringLiteral("1"));
        store = std::make_shared<FirestoreShortLinkStore>(db());
    }

    // The slug follows from the two ids alone, so a test can work out the path the service will
    // use.
    static QString slugOf(const QString& routeId, const QString& wallId) { return links::routeShortSlug(routeId, wallId); }
    static QString pathOf(const QString& routeId, const QString& wallId)
    {
        return QStringLiteral("shortLinks/") + slugOf(routeId, wallId);
    }
    // The update time is filled in by the server, and an empty name leaves its field out instead
    // of storing an empty text.
    static ValueMap fieldsOf(const QString& routeId, const QString& wallId, const QString& name = {})
    {
        ValueMap fields{{"wallId", wallId}, {"routeId", routeId}, {"updatedAt", FieldValue::serverTimestamp()}};
        if (!name.isEmpty()) fields.insert(QStringLiteral("routeName"), name);
        return fields;
    }

    std::shared_ptr<FirestoreShortLinkStore> store;
};

TEST_F(ShortLinksTest, theStoreReadsCreatesOnceAndMerges)
{
    const QString slug = slugOf("r1", "w1");
    // A missing document is an ordinary answer, not an error.
    EXPECT_EQ(awaitTask(store->get(slug)), std::nullopt);

    awaitTask(store->create(slug, fieldsOf("r1", "w1", "Crimp line")));
    // The server's time can be compared exactly because the manual clock stands still between the
    // write and this check.
    EXPECT_EQ(*stored(pathOf("r1", "w1")),
              (ValueMap{{"wallId", "w1"}, {"routeId", "r1"}, {"updatedAt", now()}, {"routeName", "Crimp line"}}));
    EXPECT_EQ(awaitTask(store->get(slug))->value("routeName"), Value("Crimp line"));

    // A create over the document refuses before writing anything.
    clock.advance(5s);
    EXPECT_THROW(awaitTask(store->create(slug, fieldsOf("r1", "w1", "Other name"))), ShortLinkAlreadyExists);
    EXPECT_EQ(stored(pathOf("r1", "w1"))->value("routeName"), Value("Crimp line"));

    // A merge keeps what it does not give.
    awaitTask(store->merge(slug, ValueMap{{"wallId", "w1"}, {"routeId", "r1"}, {"updatedAt", FieldValue::serverTimestamp()},
                                          {"routeGrade", "6B"}}));
    // The time has moved on by the 5 s of the clock, which shows that the merge wrote it, while
    // the name it did not mention is still there.
    EXPECT_EQ(*stored(pathOf("r1", "w1")), (ValueMap{{"wallId", "w1"}, {"routeId", "r1"}, {"updatedAt", now()},
                                                     {"routeName", "Crimp line"}, {"routeGrade", "6B"}}));

    // A slug is one path segment: nothing else is ever looked up.
    EXPECT_THROW(awaitTask(store->get(QStringLiteral("a/b"))), FirestoreException);
}

// Both creates are started before either is waited for. Which one wins is left open; the test only
// asks that one fails with ShortLinkAlreadyExists and that the stored name is the other's.
TEST_F(ShortLinksTest, twoCreatesRacingForOneSlugLeaveOnlyTheFirst)
{
    const QString slug = slugOf("r1", "w1");
    const StartedTask<void> first(store->create(slug, fieldsOf("r1", "w1", "First")));
    const StartedTask<void> second(store->create(slug, fieldsOf("r1", "w1", "Second")));
    ASSERT_TRUE(first.finish());
    ASSERT_TRUE(second.finish());
    // For two booleans, not equal means exactly one failure: neither two winners nor two losers
    // pass.
    ASSERT_NE(first.failed(), second.failed()) << "exactly one create wins";
    const StartedTask<void>& lost = first.failed() ? first : second;
    EXPECT_THROW(std::rethrow_exception(lost.error()), ShortLinkAlreadyExists);
    EXPECT_EQ(stored(pathOf("r1", "w1"))->value("routeName"), Value(first.failed() ? "Second" : "First"));
}

TEST_F(ShortLinksTest, theServicesOwnWritesPassTheRules)
{
    const ShortLinkService service(AppConfig::siteHost(), store);
    // The arguments are grade, route id, name and wall id. The spaces are trimmed before the slug
    // is formed, so the document lies under r1 and w1, and the name of 300 characters is cut to
    // 200.
    awaitTask(service.ensureRouteShortLink(" 7A+ ", " r1 ", QString(300, QChar(u'n')), " w1"));
    EXPECT_EQ(*stored(pathOf("r1", "w1")), (ValueMap{{"wallId", "w1"}, {"routeId", "r1"}, {"updatedAt", now()},
                                                     {"routeName", QString(200, QChar(u'n'))}, {"routeGrade", "7A+"}}));
    clock.advance(1h);
    // An empty name does not wipe the stored one; only the grade and the time change.
    awaitTask(service.ensureRouteShortLink("7B", "r1", "", "w1"));
    EXPECT_EQ(*stored(pathOf("r1", "w1")), (ValueMap{{"wallId", "w1"}, {"routeId", "r1"}, {"updatedAt", now()},
                                                     {"routeName", QString(200, QChar(u'n'))}, {"routeGrade", "7B"}}));
    // The slug of r1 holds its own route, so a write would refresh it; r2 has no document yet, so
    // a write would create one.
    EXPECT_EQ(awaitTask(service.shortLinkState("r1", "w1")), ShortLinkWrite::Refresh);
    EXPECT_EQ(awaitTask(service.shortLinkState("r2", "w1")), ShortLinkWrite::Create);

    // Past the service, the rules still refuse to point the slug at another route.
    try {
        // The slug belongs to r1 but the fields name r2. Going through the store skips the
        // service's own check, so the refusal has to come from the rules.
        awaitTask(store->merge(slugOf("r1", "w1"), fieldsOf("r2", "w1")));
        ADD_FAILURE() << "a re-pointed short link was stored";
    } catch (const FirestoreException& e) {
        EXPECT_EQ(e.code(), ErrorCode::PermissionDenied);
    }
    EXPECT_EQ(stored(pathOf("r1", "w1"))->value("routeId"), Value("r1"));
}

TEST_F(ShortLinksTest, aSlugHeldByAnotherRouteIsLeftAsItIs)
{
    // A document from before the slug was bound to its ids, or a route whose ids hash alike.
    const ValueMap held{{"wallId", "w9"}, {"routeId", "r9"}, {"updatedAt", now()}};
    // Seeded past the rules, since the slug of r1 and w1 here holds the ids of another route.
    seed(pathOf("r1", "w1"), held);
    const ShortLinkService service(AppConfig::siteHost(), store);
    try {
        awaitTask(service.ensureRouteShortLink("6A", "r1", "Mine", "w1"));
        ADD_FAILURE() << "no ShortLinkTaken";
    } catch (const ShortLinkTaken& taken) {
        EXPECT_EQ(taken.heldByWallId, "w9");
        EXPECT_EQ(taken.heldByRouteId, "r9");
    }
    EXPECT_EQ(*stored(pathOf("r1", "w1")), held);
    // The helper turns ShortLinkTaken into true. The slug of r2 is free, so the same call for it
    // gives false.
    EXPECT_TRUE(awaitTask(ensureRouteShortLinkIsTaken(std::make_shared<ShortLinkService>(service), "", "r1", "", "w1")));
    EXPECT_FALSE(awaitTask(ensureRouteShortLinkIsTaken(std::make_shared<ShortLinkService>(service), "", "r2", "", "w1")));
}

TEST(RouteWebLink, leadsToTheRouteThroughTheLinkParser)
{
    // A null store will do here: the web link is built from the host and the ids, without a
    // lookup.
    const ShortLinkService service(QStringLiteral("vrex.sk"), nullptr);
    const QString link = service.routeWebUrl(QStringLiteral("r_1-A"), QStringLiteral("o-crag"));
    EXPECT_EQ(link, QStringLiteral("https://vrex.sk/web/#/walls/o-crag/route/r_1-A"));
    EXPECT_EQ(service.routeWebDisplayUrl(QStringLiteral("r_1-A"), QStringLiteral("o-crag")),
              QStringLiteral("vrex.sk/web/#/walls/o-crag/route/r_1-A"));
    // The parser gives back the part after the hash sign, the app's own path, with the case,
    // underscore and hyphens of the ids unchanged.
    EXPECT_EQ(VrexLink::parse(link, AppConfig::ownHosts()), QStringLiteral("/walls/o-crag/route/r_1-A"));
}

// What copying a route's link puts on the clipboard, in a routed window of the session.
struct CopyCase {
    const char* name;
    // The slug's document before the copy: none, the route's own, or another route's.
    std::optional<ValueMap> before;
    // The read of the slug's document never answers.
    bool readHangs = false;
    // When false, the copy is expected to fall back to the long web link, which names the route
    // itself and needs no slug.
    bool copiesShortLink = true;
};

// GoogleTest finds this by the argument's namespace and prints the name in failure messages
// instead of the raw bytes.
void PrintTo(const CopyCase& c, std::ostream* out)
{
    *out << c.name;
}

// ShortLinksTest already derives from the GoogleTest base class, so only the parameter interface
// is added; TestWithParam would bring that base in twice.
class CopyRouteLinkTest : public ShortLinksTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyRouteLinkTest, copiesALinkThatLeadsToTheRoute)
{
    const CopyCase& c = GetParam();
    if (c.before) seed(pathOf("r1", "w1"), *c.before);
    // Only the store under test reads through this client. seed and stored use the real engine, so
    // they still answer when the scripted read hangs.
    const std::shared_ptr<ScriptedEngine> engine = scripted();
    if (c.readHangs) engine->script(pathOf("r1", "w1"), ScriptedEngine::Outcome::Hang);
    std::vector<providers::Override> overrides;
    overrides.push_back(shortLinkStoreProvider.overrideWithValue(
        std::shared_ptr<ShortLinkStore>(std::make_shared<FirestoreShortLinkStore>(firestore::Firestore(engine)))));
    RoutedWindow window(std::move(overrides));
    auto* card = window.place(new QWidget);
    const auto service = window.container().read(shortLinkServiceProvider);
    // Text left by an earlier case could otherwise pass for the copied link.
    QGuiApplication::clipboard()->clear();

    const StartedTask<void> copy(copyRouteLink(card, "6A", "r1", "Crimp line", "w1"));
    if (c.readHangs) {
        drainEvents();
        EXPECT_FALSE(copy.isDone()) << "copying waits a moment for the read";
        // Moves the clock to the end of the time a copy may wait for the lookup; the read is still
        // open, so the copy has to go on without it.
        clock.advance(routeShortLinkMetrics::copyLookupBound);
    }
    ASSERT_TRUE(copy.finish());
    const QString expected = c.copiesShortLink ? service->routeUrl("r1", "w1") : service->routeWebUrl("r1", "w1");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
    // The user gets a note for the web link as well as for the short one.
    const router::Note* note = router::noteMessenger() ? router::noteMessenger()->current() : nullptr;
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->message.isEmpty());

    // The short link is made sure of as well, unless another route holds the slug.
    for (int i = 0; i < 20 && !c.readHangs; ++i) drainEvents();
    // The copy can finish before the short link is written, hence the rounds of the event loop
    // first. A hanging read is given none, as its write cannot follow.
    const std::optional<ValueMap> after = stored(pathOf("r1", "w1"));
    // A free slug has a document afterwards; with a hanging read and nothing stored before, there
    // is still none.
    ASSERT_EQ(after.has_value(), c.before.has_value() || !c.readHangs);
    if (!c.readHangs) {
        // A slug held by r9 stays with r9; otherwise it holds r1, whether newly created or already
        // there.
        EXPECT_EQ(after->value("routeId"), Value(c.copiesShortLink ? "r1" : "r9"));
    }
}

// The tests are named by index because the case names contain spaces and apostrophes, which
// GoogleTest does not accept in a test name.
INSTANTIATE_TEST_SUITE_P(
    Table, CopyRouteLinkTest,
    ::testing::Values(CopyCase{"a slug nobody holds yet", std::nullopt},
                      CopyCase{"the route's own slug", ValueMap{{"wallId", "w1"}, {"routeId", "r1"}}},
                      CopyCase{"a slug another route holds", ValueMap{{"wallId", "w9"}, {"routeId", "r9"}}, false, false},
                      CopyCase{"a read that does not answer", std::nullopt, true, false}),
    [](const ::testing::TestParamInfo<CopyCase>& param) { return std::to_string(param.index); });

}  // namespace
}  // namespace vrex::testing
