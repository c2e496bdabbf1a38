/*
 * Checks the way of a link in both directions: recognising the app's own addresses and turning
 * them into in-app paths, deriving short slugs and storing them, and handing web addresses to the
 * system. Parsing goes through one shared host list, whose first entry also supplies the address
 * of new short links. The storage and launcher tests run against in-memory fakes that count or
 * record calls, so they can check what was not written or opened as well as what was. The slug
 * depends on the route and wall ids alone, which lets the tests compute the expected document key
 * themselves.
 */
#include "core/utils/OpenLink.h"
#include "core/utils/ShortLinkService.h"
#include "core/utils/ShortSlugUtils.h"
#include "core/utils/VrexLink.h"

#include "tests/app/core/FakeCatalogue.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/Printers.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace vrex;
using vrex::firestore::FieldValue;
using vrex::firestore::Value;
using vrex::firestore::ValueMap;

namespace {

// The mixed case of the second host is deliberate test data: hosts must match whatever case they
// are configured or typed in. The order matters too, since the first entry becomes the site host.
const OwnHosts kHosts({"vrex.sk", "Vrex.App"});
// A user id, a dot and a code of exactly 16 letters and digits; the rejected list holds the same
// token with 15 characters and one with a hyphen in the code.
const QString kFriend = QStringLiteral("user_1.ABCDEFGHIJ123456");

std::optional<QString> parse(const QString& text) { return VrexLink::parse(text, kHosts); }

}  // namespace

TEST(OwnHosts, acceptOwnHostsAndWwwOnly)
{
    for (const char* host : {"vrex.sk", "VREX.SK", "www.vrex.sk", "WWW.Vrex.App", "vrex.app"}) {
        EXPECT_TRUE(kHosts.isOwnHost(host)) << host;
    }
    for (const char* host : {"evilvrex.sk", "m.vrex.sk", "www.www.vrex.sk", "vrex.sk.", "vrex.sk:443", "", "sk"}) {
        EXPECT_FALSE(kHosts.isOwnHost(host)) << host;
    }
    EXPECT_EQ(kHosts.siteHost(), "vrex.sk");
}

TEST(VrexLink, parsesOwnLinks)
{
    // The result is an in-app path in one normal form: slugs become lower case, doubled and
    // trailing slashes go, the port and query are dropped, and the part after "/web/#" is read as
    // the path. Ids keep their form, and a competition password stays percent-encoded, so that
    // "%23" and "%3F" cannot turn into a fragment or query when the path is read again.
    const std::pair<QString, QString> cases[] = {
        {"  " + kFriend + "\n", "/friend/" + kFriend},
        {"https://vrex.sk/r/AbCd12", "/r/abcd12"},
        {"HTTPS://VREX.SK/r/AbCd12", "/r/abcd12"},
        {"http://www.vrex.sk:8080//r//abcd_-12/", "/r/abcd_-12"},
        {"https://vrex.sk/web/#/walls/w1/route/r1", "/walls/w1/route/r1"},
        {"https://www.vrex.app/web/#/walls/w1/route/r1?tab=2", "/walls/w1/route/r1"},
        {"https://vrex.sk/walls/w_1-2", "/walls/w_1-2"},
        {"https://vrex.sk/walls/o-w1/route/o-r1?x=1", "/walls/o-w1/route/o-r1"},
        {"https://vrex.sk/friend/" + kFriend, "/friend/" + kFriend},
        {"https://vrex.sk/comp/c1.secret", "/comp/c1.secret"},
        {"https://vrex.sk/comp/c1.pa%23ss%3Fword", "/comp/c1.pa%23ss%3Fword"},
        {"https://vrex.sk/comp/c1.p.a.ss!", "/comp/c1.p.a.ss!"},
        {"https://vrex.sk/comp/c1.h%C3%A9slo", "/comp/c1.h%C3%A9slo"},
    };
    for (const auto& [text, path] : cases) EXPECT_EQ(parse(text), path) << text.toStdString();
}

TEST(VrexLink, rejectsOtherHostsWrongShapesAndHostileInput)
{
    const QString rejected[] = {
        "",
        "   ",
        "https://vrex.sk/r/abc",
        "https://vrex.sk/R/abcd12",
        "https://vrex.sk/r/" + QString(33, 'a'),
        "https://vrex.sk/r/abcd12/extra",
        "https://evil.com/r/abcd12",
        "https://evil.com/web/#/walls/w1/route/r1",
        "https://vrex.sk.evil.com/r/abcd12",
        "https://evilvrex.sk/r/abcd12",
        "https://m.vrex.sk/r/abcd12",
        "https://vrex.sk@evil.com/r/abcd12",
        "ftp://vrex.sk/r/abcd12",
        "javascript:alert(1)//vrex.sk/r/abcd12",
        "file:///etc/passwd",
        "vrex.sk/r/abcd12",
        "https://vrex.sk/",
        "https://vrex.sk/about",
        "https://vrex.sk/walls",
        "https://vrex.sk/walls/w1/routes/r1",
        "https://vrex.sk/walls/w%2F1",
        "https://vrex.sk/walls/w1/route/r1%2F..%2F..",
        "https://vrex.sk/walls/" + QString(129, 'w'),
        "https://vrex.sk/walls/w%201",
        "https://vrex.sk/comp/c1.pass%20word",
        "https://vrex.sk/comp/c1.",
        "https://vrex.sk/comp/c1.pa%2Fss",
        "https://vrex.sk/comp/c1." + QString(65, 'p'),
        "https://vrex.sk/friend/short.ABCDEFGHIJ123456",
        "https://vrex.sk/friend/user_1.ABCDEFGHIJ12345",
        "user_1.ABCDEFGH-J123456",
        "https://vrex.sk/walls/w1\n/route/r1",
        "https://vrex.sk/walls/w1<script>",
        "https://vrex.sk/%00walls/w1",
    };
    for (const QString& text : rejected) EXPECT_EQ(parse(text), std::nullopt) << text.toStdString();
}

TEST(VrexLink, splitsCompetitionTokenAtFirstDot)
{
    // Ids contain no dot, so the first one ends the id and later ones belong to the password.
    EXPECT_EQ(VrexLink::parseCompetitionToken("comp1.pass.with.dots"), (CompetitionToken{"comp1", "pass.with.dots"}));
    EXPECT_EQ(VrexLink::parseCompetitionToken("comp1."), std::nullopt);
    EXPECT_EQ(VrexLink::parseCompetitionToken(".pass"), std::nullopt);
    EXPECT_EQ(VrexLink::parseCompetitionToken("comp1"), std::nullopt);
    EXPECT_EQ(VrexLink::parseCompetitionToken("comp 1.pass"), std::nullopt);
    EXPECT_EQ(VrexLink::parseCompetitionToken("comp1.pa ss"), std::nullopt);
    // U+2003 is a space outside ASCII, so the whitespace check has to go by Unicode and not just
    // by the plain blank.
    EXPECT_EQ(VrexLink::parseCompetitionToken(QString::fromUtf8("c.pa\u2003ss")), std::nullopt);
    // Here the token is already decoded, so characters that have a meaning in an address are
    // ordinary password characters.
    EXPECT_EQ(VrexLink::parseCompetitionToken("c1.#?&"), (CompetitionToken{"c1", "#?&"}));
    // The password counts UTF-16 code units: 32 emoji are 64 units, 33 are too many.
    const QString emoji = QString::fromUtf8("\U0001F600");
    EXPECT_TRUE(VrexLink::parseCompetitionToken("c." + emoji.repeated(32)));
    EXPECT_FALSE(VrexLink::parseCompetitionToken("c." + emoji.repeated(33)));
}

TEST(ShortSlug, fiveConsonantVowelSyllablesFromTheIds)
{
    // 17 consonants times 5 vowels make 85 syllables, and five of them give 85^5 = 4,437,053,125
    // slugs. Two routes can therefore share one, which is why the service has to handle a taken
    // slug.
    static const QRegularExpression shape(QStringLiteral("^([bcdfghjklmnprstvz][aeiou]){5}$"));
    for (int i = 0; i < 500; ++i) {
        const QString slug = ShortSlugUtils::forRoute(QString::number(i), "wall");
        ASSERT_TRUE(shape.match(slug).hasMatch()) << slug.toStdString();
    }
    EXPECT_EQ(ShortSlugUtils::forRoute("r1", "w1"), ShortSlugUtils::forRoute("r1", "w1"));
    // The wall id is part of the digest, so equal route ids on two walls get different slugs.
    EXPECT_NE(ShortSlugUtils::forRoute("r1", "w1"), ShortSlugUtils::forRoute("r1", "w2"));
    EXPECT_EQ(ShortSlugUtils::forRoute("r1", ""), ShortSlugUtils::forRoute("r1", "").toLower());
    // SHA-256("w1/r1") starts ce 25 d5 b4 41 71 24 63 8d d3: 206 % 17 = 2 (d), 37 % 5 = 2 (i), …
    EXPECT_EQ(ShortSlugUtils::forRoute("r1", "w1"), "dimatoduhe");
}

namespace {

// Short-link documents in memory; can let another writer win the next create.
class MemoryShortLinks final : public ShortLinkStore {
public:
    // Keyed by slug. Tests read and overwrite it directly to set up a document held by another
    // route.
    std::map<QString, ValueMap> docs;
    int creates = 0;
    int merges = 0;
    std::optional<ValueMap> raceWinner;  // written just before the next create

    // The coroutines take their arguments by value, so the values live in the coroutine frame and
    // stay valid if the task is suspended after the caller's temporaries are gone.
    QCoro::Task<std::optional<ValueMap>> get(QString slug) override
    {
        const auto it = docs.find(slug);
        if (it == docs.end()) co_return std::nullopt;
        // A copy of the result type: QCoro moves from an lvalue of another type.
        co_return std::optional<ValueMap>(it->second);
    }
    QCoro::Task<void> create(QString slug, ValueMap fields) override
    {
        // Counted before the check below, so an attempt that loses the race counts as well.
        ++creates;
        // The winner is stored before the existence check, so this very call fails as if another
        // device had written in between. The exchange clears the field, which limits the race to
        // one create.
        if (raceWinner) docs[slug] = *std::exchange(raceWinner, std::nullopt);
        if (docs.count(slug)) throw ShortLinkAlreadyExists(slug);
        docs[slug] = std::move(fields);
        co_return;
    }
    QCoro::Task<void> merge(QString slug, ValueMap fields) override
    {
        ++merges;
        ValueMap& doc = docs[slug];
        // Keys missing from the new fields keep their old value, while a key already held is
        // replaced. The tests rely on both: the name survives a refresh without one, and the grade
        // goes from 6A to 6B.
        for (const auto& [key, value] : fields) doc.insert(key, value);
        co_return;
    }
};

}  // namespace

TEST(ShortLinkService, addressesUseTheSiteHost)
{
    const ShortLinkService service(kHosts.siteHost(), std::make_shared<MemoryShortLinks>());
    const QString slug = ShortSlugUtils::forRoute("r1", "w1");
    EXPECT_EQ(service.routeUrl("r1", "w1"), "https://vrex.sk/r/" + slug);
    EXPECT_EQ(service.routeDisplayUrl("r1", "w1"), "vrex.sk/r/" + slug);
    // Closes the circle: an address the service builds must be one the parser accepts, with the
    // slug unchanged.
    EXPECT_EQ(parse(service.routeUrl("r1", "w1")), "/r/" + slug);
}

TEST(ShortLinkService, documentFieldsAreTrimmedCutAndOptional)
{
    // The arguments are grade, route id, name and wall id, all strings, so a mix-up compiles. The
    // ids are trimmed before the slug is derived, otherwise " r1 " would lead to a different
    // document than "r1".
    const auto doc = shortLinkDocumentFor("  7A+ ", " r1 ", QString(300, 'n'), " w1");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->slug, ShortSlugUtils::forRoute("r1", "w1"));
    EXPECT_EQ(doc->fields.keys(), (QStringList{"wallId", "routeId", "updatedAt", "routeName", "routeGrade"}));
    EXPECT_EQ(doc->fields["wallId"], Value("w1"));
    EXPECT_EQ(doc->fields["routeId"], Value("r1"));
    // The value is Firestore's server timestamp marker, not a time from the device.
    EXPECT_EQ(doc->fields["updatedAt"], Value(FieldValue::serverTimestamp()));
    EXPECT_EQ(doc->fields["routeName"], Value(QString(200, 'n')));
    EXPECT_EQ(doc->fields["routeGrade"], Value("7A+"));

    const auto bare = shortLinkDocumentFor("  ", "r1", " ", "w1");
    ASSERT_TRUE(bare);
    // A blank name or grade is left out instead of stored empty, so that a later merge cannot wipe
    // a value already there.
    EXPECT_EQ(bare->fields.keys(), (QStringList{"wallId", "routeId", "updatedAt"}));

    // A cut never splits a character made of two code units.
    const QString emojiName = QString(199, 'n') + QString::fromUtf8("\U0001F600");
    // The name has 199 + 2 = 201 code units. Cutting at 200 would keep half of the surrogate pair,
    // so the cut moves back to 199.
    EXPECT_EQ(shortLinkDocumentFor("", "r1", emojiName, "w1")->fields["routeName"], Value(QString(199, 'n')));

    // Here the ids are at fault, by a slash, a blank, emptiness or length, and no document is
    // produced at all.
    for (const auto& [route, wall] : std::vector<std::pair<QString, QString>>{
             {"a/b", "w1"}, {"r1", ""}, {"", "w1"}, {"r1", "w 1"}, {"r1", QString(129, 'w')}, {"../x", "w"}}) {
        EXPECT_FALSE(shortLinkDocumentFor("", route, "", wall)) << route.toStdString() << " " << wall.toStdString();
    }
}

TEST(ShortLinkService, createsRefreshesAndNeverRepointsATakenSlug)
{
    auto store = std::make_shared<MemoryShortLinks>();
    const ShortLinkService service("vrex.sk", store);
    const QString slug = ShortSlugUtils::forRoute("r1", "w1");

    // The service returns a lazy or suspended task, so it is awaited here before the store is
    // inspected.
    vrex::testing::awaitTask(service.ensureRouteShortLink("6A", "r1", "Old name", "w1"));
    EXPECT_EQ(store->creates, 1);
    EXPECT_EQ(store->docs[slug]["routeName"], Value("Old name"));

    // An empty name leaves the earlier one in place (merge).
    vrex::testing::awaitTask(service.ensureRouteShortLink("6B", "r1", "", "w1"));
    EXPECT_EQ(store->merges, 1);
    EXPECT_EQ(store->docs[slug]["routeName"], Value("Old name"));
    EXPECT_EQ(store->docs[slug]["routeGrade"], Value("6B"));

    // Another route under the same slug (a digest collision) is left alone and reported.
    store->docs[slug] = ValueMap{{"wallId", "w9"}, {"routeId", "r9"}};
    // A plain try block is used because the fields of the exception are checked too. They name the
    // route that holds the slug.
    try {
        vrex::testing::awaitTask(service.ensureRouteShortLink("7A", "r1", "Mine", "w1"));
        FAIL() << "a taken slug was re-pointed";
    } catch (const ShortLinkTaken& taken) {
        EXPECT_EQ(taken.slug, slug);
        EXPECT_EQ(taken.heldByWallId, "w9");
        EXPECT_EQ(taken.heldByRouteId, "r9");
    }
    // The document must be exactly as before, without even a new grade or timestamp merged into
    // it.
    EXPECT_EQ(store->docs[slug], (ValueMap{{"wallId", "w9"}, {"routeId", "r9"}}));

    // Unsafe ids write nothing and complete at once.
    const int writes = store->creates + store->merges;
    vrex::testing::awaitTask(service.ensureRouteShortLink("7A", "a/b", "x", "w1"));
    EXPECT_EQ(store->creates + store->merges, writes);
}

TEST(ShortLinkService, aLostCreateRaceIsDecidedAgainstTheWinner)
{
    auto store = std::make_shared<MemoryShortLinks>();
    const ShortLinkService service("vrex.sk", store);
    const QString slug = ShortSlugUtils::forRoute("r1", "w1");

    // The same route written by another device first: refreshed instead.
    store->raceWinner = ValueMap{{"wallId", "w1"}, {"routeId", "r1"}};
    vrex::testing::awaitTask(service.ensureRouteShortLink("", "r1", "Name", "w1"));
    EXPECT_EQ(store->merges, 1);
    EXPECT_EQ(store->docs[slug]["routeName"], Value("Name"));

    // Another route won: not re-pointed.
    store->docs.clear();
    // The documents are cleared first because the earlier one belongs to this same route: it would
    // be refreshed without a create, and the race would never start.
    store->raceWinner = ValueMap{{"wallId", "w2"}, {"routeId", "r2"}};
    EXPECT_THROW(vrex::testing::awaitTask(service.ensureRouteShortLink("", "r1", "Name", "w1")), ShortLinkTaken);
    EXPECT_EQ(store->docs[slug]["routeId"], Value("r2"));
}

TEST(ShortLinkDecision, onlyTheSameRouteIsRefreshed)
{
    EXPECT_EQ(decideShortLinkWrite(std::nullopt, "w1", "r1"), ShortLinkWrite::Create);
    EXPECT_EQ(decideShortLinkWrite(ValueMap{{"wallId", "w1"}, {"routeId", "r1"}}, "w1", "r1"), ShortLinkWrite::Refresh);
    EXPECT_EQ(decideShortLinkWrite(ValueMap{{"wallId", "w1"}, {"routeId", "r2"}}, "w1", "r1"), ShortLinkWrite::Taken);
    // A document without ids proves nothing about its owner and is treated as held by another
    // route.
    EXPECT_EQ(decideShortLinkWrite(ValueMap{}, "w1", "r1"), ShortLinkWrite::Taken);
}

namespace {

// Stands in for the system's launcher, records the address and mode of each call and answers from
// a prepared list.
class RecordingLauncher final : public LinkLauncher {
public:
    std::vector<std::pair<QUrl, Mode>> calls;
    std::vector<bool> answers;  // one per call, then false
    bool throws = false;

    bool launch(const QUrl& url, Mode mode) override
    {
        // Recorded before the throw, so a failing attempt is visible too. The size after this
        // line, less one, is the index of the answer, and calls beyond the list count as refused.
        calls.emplace_back(url, mode);
        if (throws) throw std::runtime_error("launcher broke");
        return calls.size() <= answers.size() && answers[calls.size() - 1];
    }
};

class Notes final : public ErrorNoteHost {
public:
    QStringList shown;
    void showErrorNote(const QString& text) override { shown << text; }
};

// Installs a launcher for the length of a scope. The installed pointer is not owned, so the
// launcher must be declared before the guard and thus outlive it; the destructor takes the pointer
// back even when an assertion leaves the test early.
struct LauncherGuard {
    explicit LauncherGuard(LinkLauncher& l) { LinkLauncher::install(&l); }
    ~LauncherGuard() { LinkLauncher::install(nullptr); }
};

}  // namespace

TEST(OpenWebLink, opensWebLinksExternallyThenByDefault)
{
    FakeCatalogue catalogue;
    const OpenLinkStringsOf<FakeCatalogue> strings(catalogue);
    RecordingLauncher launcher;
    LauncherGuard guard(launcher);
    Notes notes;

    launcher.answers = {true};
    EXPECT_TRUE(openWebLink(strings, &notes, "https://example.com/a?b=1"));
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].second, LinkLauncher::Mode::ExternalApplication);
    EXPECT_TRUE(notes.shown.isEmpty());

    // Clearing the calls also restarts the answers, which are picked by the number of calls.
    launcher.calls.clear();
    launcher.answers = {false, true};
    EXPECT_TRUE(openWebLink(strings, &notes, "http://example.com"));
    ASSERT_EQ(launcher.calls.size(), 2u);
    EXPECT_EQ(launcher.calls[1].second, LinkLauncher::Mode::PlatformDefault);

    launcher.calls.clear();
    launcher.answers = {};
    EXPECT_FALSE(openWebLink(strings, &notes, "https://example.com"));
    // One note after two refused attempts; the list also shows that the successful openings before
    // left none, not even the one that needed the second mode.
    EXPECT_EQ(notes.shown, QStringList{"link_open_failed"});

    launcher.throws = true;
    // An exception from the launcher counts as a refusal and must not escape, and without a note
    // host the failure is reported by the return value alone.
    EXPECT_FALSE(openWebLink(strings, nullptr, "https://example.com"));
}

TEST(OpenWebLink, neverHandsOtherSchemesToTheSystem)
{
    FakeCatalogue catalogue;
    const OpenLinkStringsOf<FakeCatalogue> strings(catalogue);
    RecordingLauncher launcher;
    // The launcher would say yes, so a false result can only come from the check made before it.
    launcher.answers = {true, true};
    LauncherGuard guard(launcher);
    Notes notes;
    for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "mailto:a@b.c", "smb://host/share",
                                "x-apple.systempreferences:", "/etc/passwd", "example.com", "http:///nohost", "",
                                "vbscript:msgbox", "data:text/html,<script>", "HTTPS"}) {
        EXPECT_FALSE(openWebLink(strings, &notes, address)) << address;
    }
    EXPECT_TRUE(launcher.calls.empty());
    // One note for each of the twelve addresses: a refused address is reported to the user like a
    // failed opening.
    EXPECT_EQ(notes.shown.size(), 12);
    EXPECT_TRUE(isWebLink(QUrl("HTTPS://Example.com")));
}
