// One table of what the backend holds whoever's client asks: alice owns the walls and her routes,
// bob climbs on them with routes of his own. Each case commits its batches on a fresh database; all
// but the last must pass, the last is allowed or refused, and a refused one leaves nothing behind.
#include "tests/platform/backend/routes/RouteRulesFixture.h"

#include "platform/links/RouteLinks.h"

#include <chrono>
#include <functional>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

// Case and the fixture need each other: a case's batches take the fixture by reference, and the
// fixture takes Case as its test parameter. The declaration alone is enough here, since
// std::function only names the reference.
class OwnerAndOtherUserRules;

// One row of the table. The same uid commits all the batches of its case, so a preparing batch has
// to be one that this user may commit too.
struct Case {
    const char* name;
    const char* uid;
    // The batches, built on the seeded database; the clock moves on by `later` before the last one.
    std::function<std::vector<std::vector<Write>>(OwnerAndOtherUserRules&)> batches;
    // Speaks of the last batch alone; a refusal of an earlier one ends the test as failed,
    // whatever stands here.
    bool allowed;
    // Zero leaves the clock where SetUp put it, so only a case about elapsed time has to name it.
    std::chrono::hours later{0};
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failure would show the parameter as raw bytes instead of the case's name.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// Alice's walls, all but `fresh` made 100 hours ago:
// - old: shown, her route `mine`, her hidden route `draft`, bob's route `theirs`, two sectors;
// - solo: shown, only her route `mine`;
// - hid: hidden, her route `mine` and bob's `theirs` (added after she hid it);
// - gone: hidden, only her route `mine`;
// - fresh: made an hour ago, bob's route `theirs`.
// Alice made a wall a day ago (her counter stands at 5); her route old/mine has its short link.
class OwnerAndOtherUserRules : public RouteRulesTest, public ::testing::WithParamInterface<Case> {
public:
    // The route most cases aim at: alice's, shown, on a wall that also holds a route of bob's.
    static inline const QString kMine = QStringLiteral("walls/old/routes/mine");

    // The short-link document of a route: under the slug of its ids.
    static QString shortLinkOf(const char* wallId, const char* routeId)
    {
        // The slug function takes the route id first and the wall id second, the reverse of this
        // method's own order. Swapping them would still compile, as both are strings, but would
        // name another document.
        return QStringLiteral("shortLinks/") + links::routeShortSlug(QString::fromLatin1(routeId), QString::fromLatin1(wallId));
    }
    // Belongs to the seeded link, so an edit under this path is an update; links under other slugs
    // start out missing, and an edit there is a create.
    static inline const QString kMineLink = shortLinkOf("old", "mine");

    // Builds the world anew for each case, so no case sees what another one wrote. Walls and
    // routes come before the updates that refine them, because an update needs its document to
    // exist.
    void SetUp() override
    {
        // Must come first: ago() counts from this moment, and the seeded ages below go through it.
        // It stays fixed when the clock moves on, so an age given in a case means the same before
        // and after the advance.
        base_ = clock_.now();
        seed("users/alice", {{"uid", "alice"}});
        seed("users/bob", {{"uid", "bob"}});
        // The counter's week began 48 hours ago, while the last wall was made 24 hours ago, as
        // rateLimits has it. The cases that delete and recreate the counter depend on these two
        // ages being different.
        seed("userCounters/alice", {{"wallsCount", 5}, {"wallsWeekStart", ago(48h)}, {"routesCount", 1},
                                    {"routesDayStart", ago(1h)}});
        // Kept apart from userCounters: the cases that delete alice's profile and counter leave
        // this record in place, with the time of her last wall.
        seed("rateLimits/alice", {{"wall", ago(24h)}, {"route", ago(1h)}});
        seed("userCounters/bob", {{"wallsCount", 0}, {"wallsWeekStart", ago(48h)}, {"routesCount", 0},
                                  {"routesDayStart", ago(48h)}});

        // Three routes, so routeCount starts at 3. Bob's is the one that makes this wall differ
        // from solo in the hiding cases.
        seedWall("old", 100h, false, {{"mine", "alice"}, {"draft", "alice"}, {"theirs", "bob"}});
        // Committed with the server's authority, as a seed and not as something under test; the
        // route has to be there already.
        server().commit({Write::update("walls/old/routes/draft", {{"hidden", true}})}, firestore::embedded::Auth::server());
        // One young sector and one old one. The cases mostly alter left and keep right as it is;
        // the redating case needs right to be old, so that dating it now is a real change.
        server().commit({Write::update("walls/old", {{"sectors", ValueList{sector("left", 1h, "alice"),
                                                                           sector("right", 100h, "alice")}}})},
                        firestore::embedded::Auth::server());
        seedWall("solo", 100h, false, {{"mine", "alice"}});
        seedWall("hid", 100h, true, {{"mine", "alice"}, {"theirs", "bob"}});
        // No route of another climber here, which is what sets it apart from hid in the deletion
        // cases.
        seedWall("gone", 100h, true, {{"mine", "alice"}});
        // At one hour old it is well inside the first 72 hours, while the walls of 100 hours are
        // well past them, so the minute added below moves no wall across that limit.
        seedWall("fresh", 1h, false, {{"theirs", "bob"}});
        // Has a name but no routeGrade, so the allowed update of the link also adds a field.
        seed(kMineLink, {{"wallId", "old"}, {"routeId", "mine"}, {"routeName", "Crimp line"}, {"updatedAt", now()}});
        // Every write of a case is later than what was seeded.
        advance(1min);
    }

    std::vector<Write> routeCreated(const QString& path, const QString& creator) const
    {
        // Both base fixtures have a createBatch, so the qualified name picks the one for routes.
        // The batch holds the new route and the wall's routeCount step, which is why the allowed
        // creation cases add nothing to it.
        return RouteRulesTest::createBatch(path, creator);
    }
    std::vector<Write> wallCreated(const QString& path, const QString& creator) const
    {
        // The wall counterpart, under its own name so that a case shows at the call which kind of
        // batch it gets.
        return WallRulesTest::createBatch(path, creator);
    }

    // A time that long before the world was seeded.
    Timestamp ago(std::chrono::hours hours) const
    {
        // A negative argument gives a time ahead: ago(-24h) is a day after the seeding. ago(0h) is
        // the seeding itself, which is one minute before the first commit of a case.
        return Timestamp::fromDateTime(base_.addSecs(-std::chrono::seconds(hours).count()));
    }

    // Sectors hold their time as a number of milliseconds, unlike the Timestamp in a wall's
    // createdAt.
    std::int64_t msAgo(std::chrono::hours hours) const { return ago(hours).toMillisecondsSinceEpoch(); }

    // A sector as the app writes it, made `age` ago by `creator`.
    Value sector(const char* id, std::chrono::hours age, const char* creator) const
    {
        // The name is the id in capitals, so "left" is named "LEFT". Calling this again with the
        // same arguments gives an equal sector, which lets a case repeat an untouched one exactly.
        return ValueMap{{"id", id}, {"name", QString::fromLatin1(id).toUpper()}, {"createdAt", msAgo(age)}, {"creatorId", creator}};
    }

    // Old's sectors with the first one replaced.
    Write sectorsOfOld(const Value& first) const
    {
        // The array is written whole, so right has to be repeated or the write would also remove
        // it. It is built just as SetUp built it, so the first sector is the only difference from
        // the stored array.
        return Write::update("walls/old", {{"sectors", ValueList{first, sector("right", 100h, "alice")}}});
    }

    // The stamp every route write of `writer` carries.
    ValueMap stamped(const QString& writer, ValueMap fields) const
    {
        // A marker that the server turns into its own time at the commit, whereas
        // updatedAtClientMs is a plain number read when the batch is built.
        fields.insert("updatedAt", FieldValue::serverTimestamp());
        fields.insert("updatedAtClientMs", clientMs());
        // Taken from the argument and not from the committing user, so that a case can sign an
        // edit with somebody else's name.
        fields.insert("updatedBy", writer);
        // The map came in by value, so the caller's own fields are untouched.
        return fields;
    }

    // A merge of these fields, as the repository writes them.
    static Write edit(const QString& path, const ValueMap& fields) { return Write::set(path, fields, SetOptions::merge()); }

    // An increment is applied to the stored count at commit: on old, a step of 1 goes from 3 to 4,
    // and -1 from 3 to 2.
    static Write routeCountBy(const char* wall, std::int64_t step)
    {
        return Write::update(QStringLiteral("walls/") + wall, {{"routeCount", FieldValue::increment(step)}});
    }

    // Every document the world holds, to see that a refused batch left them as they were.
    std::vector<std::optional<ValueMap>> snapshot()
    {
        // A missing document is kept as an empty optional. So the list also notices a document
        // that a refused batch would have created, such as the route b1 or a link that was not
        // seeded.
        std::vector<std::optional<ValueMap>> documents;
        for (const char* path : {"walls/old", "walls/old/routes/mine", "walls/old/routes/theirs", "walls/old/routes/b1",
                                 "walls/solo", "walls/hid", "walls/hid/routes/theirs", "walls/gone",
                                 "walls/gone/routes/mine", "walls/fresh", "walls/fresh/routes/theirs",
                                 "users/alice", "userCounters/alice", "userCounters/carol"})
            documents.push_back(stored(QString::fromLatin1(path)));
        // Only the first of these links is seeded; the other two are slugs that cases try to
        // create under.
        for (const QString& link : {kMineLink, shortLinkOf("old", "theirs"), shortLinkOf("solo", "mine")})
            documents.push_back(stored(link));
        // The order of the paths is fixed, so two snapshots can be compared position by position.
        return documents;
    }

private:
    // Invalid until SetUp sets it, so the time helpers must not be called earlier, for instance
    // while the table is being built. The cases call them inside their lambdas, which run after
    // SetUp.
    QDateTime base_;  // when the world was seeded: every age counts from it

    // Each wall is alice's; the pairs are route id and creator. The wall is stored before its
    // routes, with a count that already includes them.
    void seedWall(const QString& id, std::chrono::hours age, bool hidden,
                  std::initializer_list<std::pair<const char*, const char*>> routes)
    {
        ValueMap wall = newWall("alice");
        // Set after newWall has filled the map, so the age, the hidden flag and the count given
        // here are the ones stored.
        wall.insert("createdAt", ago(age));
        wall.insert("hidden", hidden);
        // Derived from the list, so the stored count agrees with the routes seeded: 3 for old, 1
        // for gone. The hidden draft counts as well.
        wall.insert("routeCount", static_cast<std::int64_t>(routes.size()));
        seed("walls/" + id, wall);
        for (const auto& [route, creator] : routes)
            seedRoute("walls/" + id + "/routes/" + QString::fromLatin1(route), QString::fromLatin1(creator));
    }
};

using Batches = std::vector<std::vector<Write>>;

// Built once, on the first call, and kept for the whole run. The rows hold functions and not
// finished writes, since the writes need the fixture's clock and seeded ages, which exist only
// while a test runs.
const std::vector<Case>& cases()
{
    using R = OwnerAndOtherUserRules;
    // Captured by copy in the lambdas below: this local ends when the function returns, while the
    // lambdas live on in the static table. Sharing one value is fine, as it is a marker that each
    // commit resolves for itself.
    const Value serverTime = FieldValue::serverTimestamp();
    static const std::vector<Case> all{
        // --- walls: hiding and deleting -------------------------------------------------------
        {"walls update hidden, owner, while another climber's route is on it", "alice",
         [](R&) { return Batches{{Write::update("walls/old", {{"hidden", true}}),
                                  Write::update("walls/old/routes/mine", {{"hidden", true}})}}; },
         false},
        {"walls update hidden, owner, with only own routes", "alice",
         [](R&) { return Batches{{Write::update("walls/solo", {{"hidden", true}}),
                                  Write::update("walls/solo/routes/mine", {{"hidden", true}})}}; },
         true},
        {"walls update hidden, owner, in the batch taking another's route away in the wall's first 72 hours", "alice",
         [](R&) { return Batches{{Write::remove("walls/fresh/routes/theirs"), Write::update("walls/fresh", {{"hidden", true}})}}; },
         true},
        {"walls update hidden, other user", "bob", [](R&) { return Batches{{Write::update("walls/solo", {{"hidden", true}})}}; },
         false},
        {"routes delete another climber's route on a hidden wall, wall owner", "alice",
         [](R&) { return Batches{{Write::remove("walls/hid/routes/theirs")}}; }, false},
        {"walls delete a hidden wall that holds another climber's route, owner", "alice",
         [](R&) { return Batches{{Write::remove("walls/hid/routes/mine")}, {Write::remove("walls/hid")}}; }, false},
        {"routes delete own route on a hidden wall, wall owner", "alice",
         [](R&) { return Batches{{Write::remove("walls/gone/routes/mine")}}; }, true},
        {"walls delete a hidden wall with its own routes, owner", "alice",
         [](R&) { return Batches{{Write::remove("walls/gone/routes/mine")}, {Write::remove("walls/gone")}}; }, true},
        {"routes delete another climber's route with the wall in its first 72 hours, owner", "alice",
         [](R&) { return Batches{{Write::remove("walls/fresh/routes/theirs")}, {Write::remove("walls/fresh")}}; }, true},
        {"walls delete, other user", "bob", [](R&) { return Batches{{Write::remove("walls/gone")}}; }, false},
        {"routes delete the wall owner's route, other user", "bob",
         [](R&) { return Batches{{Write::remove("walls/old/routes/mine"), R::routeCountBy("old", -1)}}; }, false},

        // --- walls: routeCount ------------------------------------------------------------------
        {"walls update routeCount +1 without a route, other user", "bob",
         [](R&) { return Batches{{R::routeCountBy("old", 1)}}; }, false},
        {"walls update routeCount +1 without a route, owner", "alice",
         [](R&) { return Batches{{R::routeCountBy("old", 1)}}; }, false},
        {"walls update routeCount -1 without deleting a route, other user", "bob",
         [](R&) { return Batches{{R::routeCountBy("old", -1)}}; }, false},
        {"walls update routeCount +1 with a new route of another wall, other user", "bob",
         [](R& t) {
             // The batch is in order by itself and counts the route on solo. What is added raises
             // old from 3 to 4, although old gains no route.
             std::vector<Write> batch = t.routeCreated("walls/solo/routes/b1", "bob");
             batch.push_back(R::routeCountBy("old", 1));
             return Batches{batch};
         },
         false},
        {"walls update routeCount +2 with one new route, other user", "bob",
         [](R& t) {
             std::vector<Write> batch = t.routeCreated("walls/old/routes/b1", "bob");
             // Relies on createBatch putting the routeCount write second. If that order changed,
             // this would replace some other write and the case would no longer test a count of 3
             // going to 5 for one route.
             batch[1] = R::routeCountBy("old", 2);
             return Batches{batch};
         },
         false},
        {"walls update routeCount +1 in the batch creating the route, other user", "bob",
         [](R& t) { return Batches{t.routeCreated("walls/old/routes/b1", "bob")}; }, true},
        {"walls update routeCount +1 in the batch creating the route, owner", "alice",
         [](R& t) { return Batches{t.routeCreated("walls/old/routes/a1", "alice")}; }, true},
        {"walls update routeCount -1 in the batch deleting own route, other user", "bob",
         [](R&) { return Batches{{Write::remove("walls/old/routes/theirs"), R::routeCountBy("old", -1)}}; }, true},

        // --- walls: sectors -----------------------------------------------------------------------
        {"walls update sectors, renamed in shape, other user", "bob",
         [](R& t) {
             // The map is copied in the same statement, because the Value it is read from is a
             // temporary that ends with it.
             ValueMap left = *t.sector("left", 1h, "alice").toMap();
             // Only the name differs from the stored sector; id, time and creator stay, which is
             // what the refused cases below break one at a time.
             left.insert("name", "Left side");
             return Batches{{t.sectorsOfOld(left)}};
         },
         true},
        {"walls update sectors, a new one in shape, other user", "bob",
         [](R& t) {
             // Both stored sectors are repeated unchanged and the new one names bob, the user who
             // commits, as its creator.
             return Batches{{Write::update("walls/old", {{"sectors", ValueList{t.sector("left", 1h, "alice"),
                                                                              t.sector("right", 100h, "alice"),
                                                                              t.sector("middle", 0h, "bob")}}})}};
         },
         true},
        {"walls update sectors, time as a text, other user", "bob",
         [](R& t) {
             ValueMap left = *t.sector("left", 1h, "alice").toMap();
             // Replaces the number of milliseconds with a text; the other fields keep their stored
             // values.
             left.insert("createdAt", "yesterday");
             return Batches{{t.sectorsOfOld(left)}};
         },
         false},
        {"walls update sectors, an old sector dated now to reopen its removal, other user", "bob",
         [](R& t) {
             // Left stays as stored and only right changes, from 100 hours old to the moment of
             // seeding.
             return Batches{{Write::update("walls/old", {{"sectors", ValueList{t.sector("left", 1h, "alice"),
                                                                              t.sector("right", 0h, "alice")}}})}};
         },
         false},
        {"walls update sectors, another creator named, other user", "bob",
         [](R& t) { return Batches{{t.sectorsOfOld(t.sector("left", 1h, "bob"))}}; }, false},
        {"walls update sectors, a new one in the owner's name, other user", "bob",
         [](R& t) {
             // The allowed case of a new sector with one difference: the creator is alice while
             // bob commits.
             return Batches{{Write::update("walls/old", {{"sectors", ValueList{t.sector("left", 1h, "alice"),
                                                                              t.sector("right", 100h, "alice"),
                                                                              t.sector("middle", 0h, "alice")}}})}};
         },
         false},
        {"walls update sectors, a new one dated tomorrow, other user", "bob",
         [](R& t) {
             ValueMap middle = *t.sector("middle", 0h, "bob").toMap();
             // Twenty-four hours after the seeding, so a minute less than a day ahead of the
             // commit. The creator stays bob, which leaves the date as the only thing that differs
             // from the allowed case.
             middle.insert("createdAt", t.msAgo(-24h));
             return Batches{{Write::update("walls/old", {{"sectors", ValueList{t.sector("left", 1h, "alice"),
                                                                              t.sector("right", 100h, "alice"),
                                                                              Value(middle)}}})}};
         },
         false},
        {"walls update sectors, an unknown key, other user", "bob",
         [](R& t) {
             ValueMap left = *t.sector("left", 1h, "alice").toMap();
             // A fifth key beside the four that sector() writes.
             left.insert("owner", "bob");
             return Batches{{t.sectorsOfOld(left)}};
         },
         false},
        {"walls update sectors, an id that is a number, other user", "bob",
         [](R& t) {
             ValueMap left = *t.sector("left", 1h, "alice").toMap();
             // A number where the stored id is a text; the position in the array stays the same.
             left.insert("id", 7);
             return Batches{{t.sectorsOfOld(left)}};
         },
         false},
        {"walls update sectors, two with one id, other user", "bob",
         [](R& t) { return Batches{{t.sectorsOfOld(t.sector("right", 100h, "alice"))}}; }, false},
        {"walls update sectors, a sector that is a text, owner", "alice",
         [](R& t) { return Batches{{t.sectorsOfOld(Value("left"))}}; }, false},

        // --- routes: the bookkeeping fields ----------------------------------------------------------
        {"routes update syncRevision, other user", "bob",
         [](R& t) { return Batches{{R::edit(R::kMine, t.stamped("bob", {{"syncRevision", 2}}))}}; }, false},
        {"routes update lastConflictFields, other user", "bob",
         [](R& t) {
             // The stamp is bob's own and complete, so the case turns on the conflict fields and
             // not on a missing stamp.
             return Batches{{R::edit(R::kMine, t.stamped("bob", {{"lastConflictFields", ValueList{Value("name")}},
                                                                     {"lastConflictCount", 1}}))}};
         },
         false},
        {"routes update updatedBy in the author's name, other user", "bob",
         [](R& t) { return Batches{{R::edit(R::kMine, t.stamped("alice", {{"grade", "6B"}}))}}; }, false},
        {"routes update visibleSince of a shown route, other user", "bob",
         [serverTime](R&) { return Batches{{Write::update(R::kMine, {{"visibleSince", serverTime}})}}; }, false},
        {"routes update gradeSetAt without the stamp, other user", "bob",
         [serverTime](R&) { return Batches{{Write::update(R::kMine, {{"gradeSetAt", serverTime}})}}; }, false},
        {"routes update createdAt, other user", "bob",
         [](R& t) { return Batches{{Write::update(R::kMine, {{"createdAt", t.ago(48h)}})}}; }, false},
        {"routes update grade with gradeSetAt and the stamp of a route its author graded, other user", "bob",
         [serverTime](R& t) {
             // Grade, gradeSetAt and a stamp in bob's name all come together, unlike the case
             // above that sends gradeSetAt alone. What is left to refuse is that the author has
             // graded the route.
             return Batches{{R::edit(R::kMine, t.stamped("bob", {{"grade", "6B"}, {"gradeSetAt", serverTime}}))}};
         },
         false},
        {"routes update hidden to shown with visibleSince, other user", "bob",
         [serverTime](R&) {
             // Here hidden really changes, from true to false, in the same write as visibleSince.
             // On a route already shown, visibleSince alone is refused even to its author.
             return Batches{{Write::update("walls/old/routes/draft", {{"hidden", false}, {"visibleSince", serverTime}})}};
         },
         true},
        {"routes update lastConflictFields without a new revision, author", "alice",
         [](R& t) {
             // The pair of the merged edit further down, without its syncRevision.
             return Batches{{R::edit(R::kMine, t.stamped("alice", {{"lastConflictFields", ValueList{Value("name")}},
                                                                       {"lastConflictCount", 1}}))}};
         },
         false},
        {"routes update visibleSince of a shown route, author", "alice",
         [serverTime](R&) { return Batches{{Write::update(R::kMine, {{"visibleSince", serverTime}})}}; }, false},
        {"routes update the merged edit: revision, conflicts and stamp, author", "alice",
         [](R& t) {
             // The same conflict fields as in the refused case, now with a syncRevision and the
             // new name that the conflict list speaks of.
             return Batches{{R::edit(R::kMine, t.stamped("alice", {{"name", "Slopers"},
                                                                       {"syncRevision", 2},
                                                                       {"lastConflictFields", ValueList{Value("name")}},
                                                                       {"lastConflictCount", 1}}))}};
         },
         true},

        // --- short links: written only under the route's own slug, never re-pointed ----------------
        {"shortLinks update to another route, other user", "bob",
         [serverTime](R&) {
             // The document lies under the slug of old and mine, so naming theirs would make an
             // existing link lead to another route.
             return Batches{{R::edit(R::kMineLink, {{"wallId", "old"}, {"routeId", "theirs"}, {"updatedAt", serverTime}})}};
         },
         false},
        {"shortLinks update to another wall, owner of the route", "alice",
         [serverTime](R&) {
             // Alice owns solo and its route too, so this shows that owning both ends does not
             // allow a link to be moved.
             return Batches{{R::edit(R::kMineLink, {{"wallId", "solo"}, {"routeId", "mine"}, {"updatedAt", serverTime}})}};
         },
         false},
        {"shortLinks update the same route's names again, other user", "bob",
         [serverTime](R&) {
             // The ids repeat those the slug was made from, and updatedAt is the server's time.
             // The next case leaves out that time and is refused.
             return Batches{{R::edit(R::kMineLink, {{"wallId", "old"}, {"routeId", "mine"}, {"updatedAt", serverTime},
                                                    {"routeName", "Crimp line"}, {"routeGrade", "6A"}})}};
         },
         true},
        {"shortLinks update the names without a new updatedAt, other user", "bob",
         [](R&) { return Batches{{R::edit(R::kMineLink, {{"wallId", "old"}, {"routeId", "mine"}, {"routeGrade", "6B"}})}}; },
         false},
        {"shortLinks create under the route's own slug, other user", "bob",
         [serverTime](R&) {
             // Both texts are at their longest allowed length, 200 and 32 characters. The cases
             // with 201 and 33 below are one past it, so together they fix the limits exactly.
             return Batches{{R::edit(R::shortLinkOf("old", "theirs"),
                                     {{"wallId", "old"}, {"routeId", "theirs"}, {"updatedAt", serverTime},
                                      {"routeName", QString(200, QChar(u'n'))}, {"routeGrade", QString(32, QChar(u'g'))}})}};
         },
         true},
        {"shortLinks create under another route's slug, other user", "bob",
         [serverTime](R&) {
             // The slug belongs to a route that exists and has no link yet, so this is a create in
             // which only the ids disagree with the slug.
             return Batches{{R::edit(R::shortLinkOf("solo", "mine"),
                                     {{"wallId", "old"}, {"routeId", "theirs"}, {"updatedAt", serverTime}})}};
         },
         false},
        {"shortLinks create under a slug made up, other user", "bob",
         [serverTime](R&) {
             // The two ids joined by a dash, not what routeShortSlug gives for them.
             return Batches{{R::edit("shortLinks/old-theirs", {{"wallId", "old"}, {"routeId", "theirs"}, {"updatedAt", serverTime}})}};
         },
         false},
        {"shortLinks create with an id that is no safe id, under its slug, other user", "bob",
         [serverTime](R&) {
             // The slug is computed from the very id with the space in it, so slug and ids agree
             // and a mismatch cannot be what refuses the write.
             return Batches{{R::edit(R::shortLinkOf("old", "the irs"),
                                     {{"wallId", "old"}, {"routeId", "the irs"}, {"updatedAt", serverTime}})}};
         },
         false},
        {"shortLinks create with a routeName of 201 characters, other user", "bob",
         [serverTime](R&) {
             // One character over the limit, and no routeGrade, so the name is the only field that
             // can be too long.
             return Batches{{R::edit(R::shortLinkOf("old", "theirs"), {{"wallId", "old"}, {"routeId", "theirs"},
                                                                       {"updatedAt", serverTime},
                                                                       {"routeName", QString(201, QChar(u'n'))}})}};
         },
         false},
        {"shortLinks create with a routeGrade of 33 characters, other user", "bob",
         [serverTime](R&) {
             // The same for the grade, with no routeName beside it.
             return Batches{{R::edit(R::shortLinkOf("old", "theirs"), {{"wallId", "old"}, {"routeId", "theirs"},
                                                                       {"updatedAt", serverTime},
                                                                       {"routeGrade", QString(33, QChar(u'g'))}})}};
         },
         false},
        {"shortLinks create with a routeName that is no text, other user", "bob",
         [serverTime](R&) {
             return Batches{{R::edit(R::shortLinkOf("old", "theirs"),
                                     {{"wallId", "old"}, {"routeId", "theirs"}, {"updatedAt", serverTime}, {"routeName", 7}})}};
         },
         false},
        {"shortLinks create with the client's time as updatedAt, other user", "bob",
         [](R& t) {
             // A fixed time, one minute before the commit, where the allowed cases send the
             // server's marker.
             return Batches{{R::edit(R::shortLinkOf("old", "theirs"),
                                     {{"wallId", "old"}, {"routeId", "theirs"}, {"updatedAt", t.ago(0h)}})}};
         },
         false},
        {"shortLinks create with another field, other user", "bob",
         [serverTime](R&) {
             // The name is true, since bob did create the route; the field itself is what the
             // other link cases do not have.
             return Batches{{R::edit(R::shortLinkOf("old", "theirs"), {{"wallId", "old"}, {"routeId", "theirs"},
                                                                       {"updatedAt", serverTime}, {"creatorId", "bob"}})}};
         },
         false},
        {"shortLinks delete, other user", "bob", [](R&) { return Batches{{Write::remove(R::kMineLink)}}; }, false},

        // --- userCounters: the weekly wall limit ------------------------------------------------------
        {"userCounters delete with the profile (deleting the account), owner", "alice",
         [](R&) { return Batches{{Write::remove("users/alice"), Write::remove("userCounters/alice")}}; }, true},
        {"userCounters create at zero after deleting it with the profile, owner", "alice",
         [serverTime](R&) {
             // The first batch is the account deletion that passes in the case above; only the new
             // counter is judged. It comes a day after the last wall, so starting again from zero
             // would forget walls still within the week.
             return Batches{{Write::remove("users/alice"), Write::remove("userCounters/alice")},
                            {Write::set("userCounters/alice", {{"wallsCount", 0}, {"wallsWeekStart", serverTime},
                                                               {"routesCount", 0}, {"routesDayStart", serverTime}})}};
         },
         false},
        {"userCounters create at zero in the batch deleting it, owner", "alice",
         [serverTime](R&) {
             // Deletes and sets the same document in a single commit, so the order of the writes
             // inside the batch matters to what the case tests.
             return Batches{{Write::remove("users/alice"), Write::remove("userCounters/alice"),
                             Write::set("userCounters/alice", {{"wallsCount", 0}, {"wallsWeekStart", serverTime}})}};
         },
         false},
        {"userCounters create with a new wall after deleting it, owner", "alice",
         [](R& t) {
             // The wall's own creation batch follows the deletion, instead of a counter written by
             // itself.
             return Batches{{Write::remove("users/alice"), Write::remove("userCounters/alice")},
                            t.wallCreated("walls/again", "alice")};
         },
         false},
        {"userCounters create at zero a week after the last wall, owner", "alice",
         [serverTime](R&) {
             // The same batches as in the refused case; only the time differs. The last wall was
             // 24 hours old, and 6 days add 144 hours, which makes 168 hours, a full week, plus
             // the minute from SetUp.
             return Batches{{Write::remove("users/alice"), Write::remove("userCounters/alice")},
                            {Write::set("userCounters/alice", {{"wallsCount", 0}, {"wallsWeekStart", serverTime},
                                                               {"routesCount", 0}, {"routesDayStart", serverTime}})}};
         },
         true, 24h * 6},
        {"userCounters create at the first sign-in, new user", "carol",
         [serverTime](R&) {
             // Carol has nothing seeded, neither a profile nor a rateLimits record, so there is no
             // earlier wall to hold against her.
             return Batches{{Write::set("userCounters/carol", {{"wallsCount", 0}, {"wallsWeekStart", serverTime},
                                                               {"routesCount", 0}, {"routesDayStart", serverTime}})}};
         },
         true},
        {"userCounters delete, other user", "bob",
         [](R&) { return Batches{{Write::remove("users/bob"), Write::remove("userCounters/alice")}}; }, false},
        {"userCounters update wallsCount to zero, other user", "bob",
         [](R&) { return Batches{{Write::update("userCounters/alice", {{"wallsCount", 0}})}}; }, false},
    };
    return all;
}

// Prepares, moves the clock, takes the snapshot, then commits the batch under test; the snapshot
// has to lie between the preparing batches and the last one.
TEST_P(OwnerAndOtherUserRules, isAllowedOrRefusedAsTheTableSays)
{
    const Case& c = GetParam();
    // All batches are built at once, before the first commit and before the clock moves. A
    // clientMs() in the last batch would therefore be from before `later`, while the server's
    // markers get the time of the commit.
    const Batches batches = c.batches(*this);
    // An assertion that stops the test: if a preparing batch failed, the last one could be refused
    // for the wrong reason and still look right. With one batch the loop does nothing; a case
    // needs at least one, as back() on an empty vector is undefined.
    for (std::size_t i = 0; i + 1 < batches.size(); ++i) ASSERT_TRUE(commitAs(QString::fromLatin1(c.uid), batches[i]));
    advance(c.later);
    // Taken after the preparing commits, so what they changed does not count as a trace of the
    // last batch.
    const auto before = snapshot();
    // Goes on after a mismatch, so a batch wrongly let through also shows up in the comparison
    // below.
    EXPECT_EQ(commitAs(QString::fromLatin1(c.uid), batches.back()), c.allowed);
    // For refused cases only. An allowed batch is checked for passing, not for what it wrote.
    if (!c.allowed) EXPECT_EQ(snapshot(), before) << "a refused batch leaves nothing behind";
}

// GoogleTest accepts only letters, digits and underscores in these names, and the case names have
// spaces and commas, so the index is used. A row inserted in the table renumbers the ones after
// it.
INSTANTIATE_TEST_SUITE_P(Table, OwnerAndOtherUserRules, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace vrex::testing
