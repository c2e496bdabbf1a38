// Changing and deleting walls, their routes and comments; favourites and deletion requests.
#include "tests/platform/backend/walls/WallRulesFixture.h"

#include "platform/firestore/References.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/Printers.h"

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

// The slashes inside the object name are written as %2F, as storage download URLs need. The text
// ends with one, so a file name can follow directly.
const QString kGallery = QStringLiteral("http://127.0.0.1:5000/v0/b/vrex.appspot.com/o/walls%2Fw1%2Fgallery%2F");

// The name is appended as it stands, so it must not need escaping. For 1_1.jpg the result ends in
// gallery%2F1_1.jpg?alt=media&token=t.
QString galleryUrl(const QString& name)
{
    return kGallery + name + QStringLiteral("?alt=media&token=t");
}

// The tests share the wall w1, which alice created, and an administrator called root. They write
// as a named user through commitAs or mergeAs and compare the verdict, mostly in sequences where
// an earlier allowed write sets up the next check. Time is moved with advance, and other people's
// routes are planted with seed.
class WallChangeRules : public WallRulesTest {
protected:
    // Also called by the table test after each case to put the wall back, so it has to stay
    // repeatable. The cover equals the first photo, as the photo rules demand, and the country is
    // removed so that one case can add it to a wall without one.
    void SetUp() override
    {
        ValueMap wall = newWall("alice");
        wall.insert("photoUrls", ValueList{galleryUrl("1_1.jpg")});
        wall.insert("imageUrl", galleryUrl("1_1.jpg"));
        wall.remove("country");
        seed("walls/w1", wall);
        seed("roles/root", {{"role", "admin"}});
    }

    // Fields not named keep their stored value, so the rules judge only what changes. A key is
    // removed by passing FieldValue::deleteField().
    bool mergeAs(const QString& uid, const ValueMap& fields)
    {
        return commitAs(uid, {Write::set("walls/w1", fields, SetOptions::merge())});
    }
};

TEST_F(WallChangeRules, everyoneEditsTheFormsFieldsAndTheRestStaysTheAuthors)
{
    // The first entry is the stored cover, so this list goes with an unchanged imageUrl.
    const ValueList two{galleryUrl("1_1.jpg"), galleryUrl("1800_0.jpg")};
    struct Case {
        const char* name;
        const char* uid;
        ValueMap fields;
        bool allowed;
    };
    // The cover must be the first photo of the list: the list above starts with 1_1.jpg, so
    // 1800_0.jpg as cover is refused, yet passes once the order is swapped. An empty list goes
    // with a null cover. The place id with a line feed at its end guards against a pattern whose
    // end anchor also matches just before a final line break. The empty uid stands for nobody
    // signed in. Several changes are tried once as bob and once as alice, to tell a forbidden
    // value from a forbidden writer.
    const std::vector<Case> cases{
        {"the author renames", "alice", {{"name", "Boulder Bar 2"}, {"lat", 48.1}, {"lng", 17.1}}, true},
        {"another user renames too", "bob", {{"name", "Bar of Boulders"}}, true},
        {"but not to nothing", "bob", {{"name", "  "}}, false},
        {"a name is a text", "bob", {{"name", 5}}, false},
        {"another user moves it on the map", "bob", {{"lat", 48.1}, {"lng", 17.1}}, true},
        {"within the globe", "bob", {{"lat", 91.0}}, false},
        {"another user changes the country", "bob", {{"country", "Austria"}}, true},
        {"and the opening hours", "bob", {{"openingHours", ValueMap{{"Pondelok", "16:00-22:00"}}}}, true},
        {"which are texts", "bob", {{"openingHours", ValueMap{{"Pondelok", 16}}}}, false},
        {"the legacy keys go", "bob", {{"wallType", FieldValue::deleteField()}}, true},
        {"the missing place is linked automatically", "bob", {{"placeId", "ChIJ-abc_123"}}, true},
        {"switching Google photos off is the author's", "bob", {{"placeId", "none"}}, false},
        {"a place id is a plain token", "bob", {{"placeId", "a b/c"}}, false},
        {"that ends where its text does", "bob", {{"placeId", "ChIJabc\n"}}, false},
        {"the author switches them off", "alice", {{"placeId", "none"}}, true},
        {"another user adds a situation map", "bob", {{"mapImageUrl", "https://x/map.jpg"}}, true},
        {"the count moves only with a route of the batch", "bob", {{"routeCount", 1}}, false},
        {"a route adds no more", "bob", {{"routeCount", 2}}, false},
        {"the author cannot jump the count either", "alice", {{"routeCount", 7}}, false},
        {"the author hides the wall", "alice", {{"hidden", true}}, true},
        {"a hidden flag is a flag", "alice", {{"hidden", "yes"}}, false},
        {"others do not hide it", "bob", {{"hidden", true}}, false},
        {"nor date its publication", "bob", {{"visibleSince", Timestamp{1, 0}}}, false},
        {"publishing dates it by the server", "alice", {{"hidden", false}, {"visibleSince", FieldValue::serverTimestamp()}}, true},
        {"not by the device", "alice", {{"visibleSince", Timestamp{1, 0}}}, false},
        {"the creation time stays", "alice", {{"createdAt", Timestamp{1767229200, 0}}}, false},
        {"for everyone", "bob", {{"createdAt", Timestamp{1767229200, 0}}}, false},
        {"the author stays", "alice", {{"creatorId", "bob"}}, false},
        {"nobody else claims it", "bob", {{"creatorId", "bob"}, {"creatorName", "Bob"}}, false},
        {"nor renames its author", "bob", {{"creatorName", "Bob"}}, false},
        {"the tint is not the form's", "bob", {{"tint", 0.5}}, false},
        {"backend covers are not the author's", "alice", {{"autoImageUrl", "https://x/y.jpg"}}, false},
        {"they are an administrator's", "root", {{"autoImageUrl", "https://x/y.jpg"}, {"name", "Renamed"}}, true},
        {"others reorder and add photos", "bob", {{"photoUrls", two}, {"imageUrl", galleryUrl("1_1.jpg")}}, true},
        {"a new cover is the first photo", "bob",
         {{"photoUrls", ValueList{galleryUrl("1800_0.jpg"), galleryUrl("1_1.jpg")}}, {"imageUrl", galleryUrl("1800_0.jpg")}}, true},
        {"never another one", "bob", {{"photoUrls", two}, {"imageUrl", galleryUrl("1800_0.jpg")}}, false},
        {"all photos removed leave no cover", "bob", {{"photoUrls", ValueList{}}, {"imageUrl", Value()}}, true},
        {"photos are texts", "bob", {{"photoUrls", ValueList{Value(1)}}}, false},
        {"signed out nobody writes", "", {{"routeCount", 1}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored wall is kept for comparison, so a refused write is also shown to have changed
        // nothing, not merely to have reported failure.
        const auto before = stored("walls/w1");
        EXPECT_EQ(mergeAs(QString::fromLatin1(c.uid), c.fields), c.allowed);
        if (!c.allowed) {
            EXPECT_EQ(stored("walls/w1"), before);
        }
        // Each case starts from the seeded wall.
        SetUp();
    }
}

TEST_F(WallChangeRules, aStoredSituationMapIsReplacedOrRemovedByItsAuthorOnly)
{
    ValueMap wall = newWall("alice");
    wall.insert("mapImageUrl", "https://x/map_1.jpg");
    seed("walls/w2", wall);
    // An empty Value stores null and does not delete the key. The rules treat null as having no
    // map, which the last step of this test shows.
    const auto mapOf = [this](const QString& uid, const Value& url) {
        return commitAs(uid, {Write::set("walls/w2", {{"mapImageUrl", url}}, SetOptions::merge())});
    };
    EXPECT_FALSE(mapOf("bob", "https://x/map_2.jpg")) << "replaced by another user";
    EXPECT_FALSE(mapOf("bob", Value())) << "removed by another user";
    // The map is sent along with its stored value. What counts is whether the value changes, not
    // whether the field is mentioned, so a form may send all its fields.
    EXPECT_TRUE(commitAs("bob", {Write::set("walls/w2", {{"name", "Renamed"}, {"mapImageUrl", "https://x/map_1.jpg"}},
                                            SetOptions::merge())}))
        << "an edit that keeps the map";
    // An administrator may replace the map as well. Alice then sets it to null, which opens it
    // again for bob's write.
    EXPECT_TRUE(mapOf("root", "https://x/map_3.jpg"));
    EXPECT_TRUE(mapOf("alice", Value()));
    EXPECT_TRUE(mapOf("bob", "https://x/map_4.jpg")) << "once removed, anyone adds one again";
}

TEST_F(WallChangeRules, importedAreasAndProblemsAreCompletedByAnOwnerAccount)
{
    // The fixture's SetUp recognises no owner account, so this test registers one itself.
    server().setOwnerAccountCheck([](const QString& uid) { return uid == QLatin1String("owner"); });
    seed("outdoorAccess/bob", {{"granted", true}});
    // Neither the imported area nor its problem has a creatorId, and that absence is what allows
    // completion. The area o-mine has bob as creator, for contrast.
    seed("outdoorAreas/sk-borova", {{"name", "Borová"}, {"routeCount", 0}, {"region", "Záhorie"}});
    seed("outdoorAreas/sk-borova/problems/p1", {{"name", "Hrana"}, {"grade", "6a+"}});
    seed("outdoorAreas/o-mine", newWall("bob"));

    // Completing an area names its creator, dates it by the server and drops the region field in a
    // single merge.
    const auto completion = [](const QString& creator) {
        return ValueMap{{"creatorId", creator}, {"creatorName", "Owner"}, {"createdAt", FieldValue::serverTimestamp()},
                        {"hidden", false}, {"region", FieldValue::deleteField()}};
    };
    // Bob names himself and has outdoor access, so only the missing owner account stands in his
    // way.
    EXPECT_FALSE(commitAs("bob", {Write::set("outdoorAreas/sk-borova", completion("bob"), SetOptions::merge())}))
        << "a climber with outdoor access claims an imported area";
    // The failed attempts come before the successful one, because that sets a creatorId and the
    // area is no longer open to completion.
    EXPECT_FALSE(commitAs("owner", {Write::set("outdoorAreas/sk-borova", completion("bob"), SetOptions::merge())}))
        << "the owner names someone else";
    EXPECT_TRUE(commitAs("owner", {Write::set("outdoorAreas/sk-borova", completion("owner"), SetOptions::merge())}));
    EXPECT_FALSE(commitAs("owner", {Write::set("outdoorAreas/sk-borova", completion("owner2"), SetOptions::merge())}))
        << "once completed, the area has its creator";

    // Correcting the rock is open to an owner account even on bob's area. The tint, tried next on
    // the same area, is not.
    EXPECT_TRUE(commitAs("owner", {Write::set("outdoorAreas/o-mine", {{"rock", "Vápenec"}}, SetOptions::merge())}))
        << "the owner corrects the rock of any area";
    EXPECT_FALSE(commitAs("owner", {Write::set("outdoorAreas/o-mine", {{"tint", 0.3}}, SetOptions::merge())}));

    // A completed problem takes the fixed creator vrex-import, unlike an area, which takes the uid
    // of the owner account completing it.
    const auto problem = [](const QString& creator) {
        return ValueMap{{"creatorId", creator}, {"grade", "6A+"}, {"wallId", "sk-borova"}};
    };
    // Bob sends the right creator and fails for who he is; the owner account then fails for naming
    // itself, and passes with vrex-import.
    EXPECT_FALSE(commitAs("bob", {Write::set("outdoorAreas/sk-borova/problems/p1", problem("vrex-import"), SetOptions::merge())}));
    EXPECT_FALSE(commitAs("owner", {Write::set("outdoorAreas/sk-borova/problems/p1", problem("owner"), SetOptions::merge())}));
    EXPECT_TRUE(commitAs("owner", {Write::set("outdoorAreas/sk-borova/problems/p1", problem("vrex-import"), SetOptions::merge())}));
    // The creator is now vrex-import, so the same owner account can no longer change the grade.
    EXPECT_FALSE(commitAs("owner", {Write::set("outdoorAreas/sk-borova/problems/p1", {{"grade", "7A"}}, SetOptions::merge())}))
        << "a completed problem is its creator's";
}

TEST_F(WallChangeRules, theAuthorDeletesWithinThreeDaysOrWhileHiddenAndAdministratorsAlways)
{
    seed("walls/w1/routes/r1", {{"creatorId", "bob"}, {"name", "Crimp"}});
    seed("walls/w1/routes/r1/comments/c1", {{"userId", "carol"}, {"text", "nice"}});
    // 71 hours is still inside the three days, so the wall's author has her full rights in this
    // first part.
    advance(71h);
    // Bob created the route, but that gives him no right over carol's comment on it, nor over the
    // wall.
    EXPECT_FALSE(commitAs("bob", {Write::remove("walls/w1/routes/r1/comments/c1")}));
    EXPECT_FALSE(commitAs("bob", {Write::remove("walls/w1")}));
    // Alice removes a comment and a route that are not hers, which the wall's author may do within
    // the window. The comment goes first because deleting a Firestore document does not delete
    // what lies beneath it.
    EXPECT_TRUE(commitAs("alice", {Write::remove("walls/w1/routes/r1/comments/c1")}));
    EXPECT_TRUE(commitAs("alice", {Write::remove("walls/w1/routes/r1")}));

    // One route of bob's and one of alice's are planted for the part after the limit, where it
    // matters whose route it is.
    seed("walls/w1/routes/r2", {{"creatorId", "bob"}});
    seed("walls/w1/routes/r3", {{"creatorId", "alice"}});
    advance(2h);  // 73 hours after creation
    EXPECT_FALSE(commitAs("alice", {Write::remove("walls/w1/routes/r2")}));
    EXPECT_FALSE(commitAs("alice", {Write::remove("walls/w1")}));
    // Another climber's route keeps the wall in view and on the server.
    EXPECT_FALSE(mergeAs("alice", {{"hidden", true}})) << "hidden over bob's route";
    // Only alice's own r3 is left after this, which is why hiding the wall now succeeds.
    EXPECT_TRUE(commitAs("bob", {Write::remove("walls/w1/routes/r2")})) << "bob takes his route away himself";
    ASSERT_TRUE(mergeAs("alice", {{"hidden", true}}));
    seed("walls/w1/routes/r4", {{"creatorId", "bob"}});  // added to the hidden wall
    // Hiding gives alice back the right to delete, but not over a route of bob's, however it came
    // to be there.
    EXPECT_FALSE(commitAs("alice", {Write::remove("walls/w1/routes/r4")}));
    EXPECT_FALSE(commitAs("alice", {Write::remove("walls/w1")})) << "the wall would leave bob's route behind";
    EXPECT_TRUE(commitAs("alice", {Write::remove("walls/w1/routes/r3")})) << "her own route goes with her hidden wall";
    EXPECT_TRUE(commitAs("bob", {Write::remove("walls/w1/routes/r4")}));
    // The wall is 73 hours old and still deletable, since it is hidden and both routes are gone.
    EXPECT_TRUE(commitAs("alice", {Write::remove("walls/w1")}));
    EXPECT_FALSE(stored("walls/w1"));

    seed("walls/w3", newWall("alice"));
    seed("walls/w3/routes/r1", {{"creatorId", "bob"}});
    advance(100h);
    // This wall is not hidden, its three days have passed and it carries bob's route, so its
    // author cannot delete it.
    EXPECT_FALSE(commitAs("alice", {Write::remove("walls/w3")}));
    // The administrator needs neither the window nor a hidden wall, and may delete another
    // climber's route. The route goes before the wall so that nothing is left beneath a deleted
    // document.
    EXPECT_TRUE(commitAs("root", {Write::remove("walls/w3/routes/r1")}));
    EXPECT_TRUE(commitAs("root", {Write::remove("walls/w3")}));
}

TEST_F(WallChangeRules, hidingAWallHidesItsAuthorsRoutesAndNothingElse)
{
    seed("walls/w1/routes/mine", {{"creatorId", "alice"}, {"hidden", false}});
    seed("walls/w1/routes/theirs", {{"creatorId", "bob"}});
    // Wall and route are hidden in one batch, which is applied whole or not at all. The first
    // attempt's refusal therefore leaves both in view, and the same batch can be sent again.
    const std::vector<Write> hide{Write::update("walls/w1", {{"hidden", true}}),
                                  Write::update("walls/w1/routes/mine", {{"hidden", true}})};
    EXPECT_FALSE(commitAs("alice", hide)) << "bob's route keeps the wall in view";
    // Removed with the server's own rights, as preparation only; whether a user may delete the
    // route is not the question here.
    server().commit({Write::remove("walls/w1/routes/theirs")}, firestore::embedded::Auth::server());
    EXPECT_TRUE(commitAs("alice", hide));
    seed("walls/w1/routes/theirs", {{"creatorId", "bob"}});  // added to the hidden wall
    // The batch had hidden this route. Its author may show it again on its own while the wall
    // stays hidden, dated by the server.
    EXPECT_TRUE(commitAs("alice", {Write::update("walls/w1/routes/mine",
                                                 {{"hidden", false}, {"visibleSince", FieldValue::serverTimestamp()}})}));
    EXPECT_TRUE(commitAs("alice", {Write::update("walls/w1/routes/mine", {{"name", "Renamed"}})}))
        << "a route's author edits it (the route rules)";
    // Being the wall's author does not let alice hide bob's route, even on her hidden wall.
    EXPECT_FALSE(commitAs("alice", {Write::update("walls/w1/routes/theirs", {{"hidden", true}})}));
    EXPECT_TRUE(commitAs("bob", {Write::update("walls/w1/routes/theirs", {{"hidden", true}})}))
        << "so does bob with his own";
    EXPECT_FALSE(commitAs("bob", {Write::set("walls/w1/routes/new", {{"creatorId", "bob"}})}));
    // By now both the wall and this route are hidden, and an uninvolved user can still read the
    // route by its id. The flag does not close single reads.
    EXPECT_TRUE(getAs("carol", "walls/w1/routes/theirs"));
}

TEST_F(WallChangeRules, favouritesAreTheirOwnersAndPinCountsAreForEveryone)
{
    // The user and wall have to match the id given in each write; the lines below break that
    // pairing on purpose.
    const auto favorite = [](const char* user, const char* wall) {
        return ValueMap{{"userId", user}, {"wallId", wall}, {"wallName", "Boulder Bar"}, {"wallImageUrl", Value()},
                        {"createdAt", FieldValue::serverTimestamp()}};
    };
    EXPECT_TRUE(commitAs("alice", {Write::set("favorites/alice_w1", favorite("alice", "w1"))}));
    EXPECT_TRUE(commitAs("bob", {Write::set("favorites/bob_w1", favorite("bob", "w1"))}));
    EXPECT_TRUE(commitAs("bob", {Write::set("outdoorFavorites/bob_o-abc", favorite("bob", "o-abc"))}));
    EXPECT_FALSE(commitAs("alice", {Write::set("favorites/bob_w2", favorite("bob", "w2"))})) << "for another user";
    EXPECT_FALSE(commitAs("alice", {Write::set("favorites/alice_w2", favorite("alice", "w1"))})) << "an id naming another wall";
    // The pair alice and w2 is valid in itself, so only the added field can cause the refusal.
    ValueMap extra = favorite("alice", "w2");
    extra.insert("admin", true);
    EXPECT_FALSE(commitAs("alice", {Write::set("favorites/alice_w2", extra)})) << "an unknown field";
    EXPECT_FALSE(commitAs("alice", {Write::set("favorites/alice_w2",
                                               {{"userId", "alice"}, {"wallId", "w2"}, {"createdAt", Timestamp{1, 0}}})}))
        << "a time of the device's";
    EXPECT_TRUE(commitAs("alice", {Write::set("routeFavorites/alice_r1", {{"userId", "alice"}, {"routeId", "r1"}, {"wallId", "w1"},
                                                                        {"routeName", "Crimp"},
                                                                        {"createdAt", FieldValue::serverTimestamp()}})}));
    // The id names p1 but the routeId is p2: route favourites are tied to their id in the same way
    // as wall favourites.
    EXPECT_FALSE(commitAs("alice", {Write::set("outdoorRouteFavorites/alice_p1", {{"userId", "alice"}, {"routeId", "p2"},
                                                                                {"createdAt", FieldValue::serverTimestamp()}})}));
    EXPECT_TRUE(getAs("alice", "favorites/alice_w1"));
    // There is no document whose fields could be checked, so permission has to follow from the uid
    // in the id. The result means that the read is allowed, not that something was found.
    EXPECT_TRUE(getAs("alice", "favorites/alice_w9")) << "an own favourite not made yet";
    EXPECT_FALSE(getAs("alice", "favorites/bob_w1"));
    EXPECT_FALSE(commitAs("alice", {Write::remove("favorites/bob_w1")}));
    // Leaves alice's as the only favourite of w1, which the count further down depends on.
    EXPECT_TRUE(commitAs("bob", {Write::remove("favorites/bob_w1")}));

    // Through the client: the own list, one wall's count and list, nobody else's list.
    signInClient(QStringLiteral("carol"));
    EXPECT_TRUE(commitAs("carol", {Write::set("favorites/carol_w1", favorite("carol", "w1"))}));
    const auto pins = db().collection("favorites").where("wallId", firestore::FilterOperator::Equal, "w1");
    // Alice's and carol's favourites make two, since bob's was deleted above. A count query is
    // allowed for the same wall filter as the list.
    EXPECT_EQ(awaitTask(pins.count().get()).count(), 2);
    EXPECT_EQ(awaitTask(db().collection("outdoorFavorites").where("wallId", firestore::FilterOperator::Equal, "o-abc").count().get())
                  .count(),
              1);
    EXPECT_EQ(awaitTask(pins.get()).size(), 2u) << "who pinned one wall is listed, as its climbers page shows";
    const auto own = db().collection("favorites").where("userId", firestore::FilterOperator::Equal, "carol");
    EXPECT_EQ(awaitTask(own.get()).size(), 1);
    // Counting is held to the list rules too: even the bare number of route favourites by wall is
    // refused.
    EXPECT_THROW(awaitTask(db().collection("routeFavorites").where("wallId", firestore::FilterOperator::Equal, "w1").count().get()),
                 firestore::FirestoreException);
}

TEST_F(WallChangeRules, onlyTheAuthorAsksForDeletionAndTheBackendDecides)
{
    // The document is stored under the wall's id, so a wall has at most one request at a time. The
    // reason is a parameter so that its length can be tested.
    const auto requestBy = [](const char* requester, QString reason) {
        return ValueMap{{"wallId", "w1"},          {"wallName", "Boulder Bar"}, {"requesterId", requester},
                        {"requesterName", "Alice"}, {"reason", std::move(reason)}, {"status", "pending"},
                        {"createdAt", FieldValue::serverTimestamp()}};
    };
    // No request exists yet, so the right to read cannot come from its fields; alice has it as the
    // author of wall w1. It lets her page watch the document before she asks.
    EXPECT_TRUE(getAs("alice", "deleteRequests/w1")) << "the author watches a request not made yet";
    EXPECT_FALSE(getAs("bob", "deleteRequests/w1"));
    EXPECT_FALSE(commitAs("bob", {Write::set("deleteRequests/w1", requestBy("bob", "mine now"))}));
    // One character over the limit; the same request with 500 characters is accepted below.
    EXPECT_FALSE(commitAs("alice", {Write::set("deleteRequests/w1", requestBy("alice", QString(501, QLatin1Char('x'))))}));
    // A request has to start as pending, so its author cannot write the decision into it from the
    // start.
    ValueMap rejected = requestBy("alice", "closed");
    rejected.insert("status", "rejected");
    EXPECT_FALSE(commitAs("alice", {Write::set("deleteRequests/w1", rejected)}));
    EXPECT_FALSE(commitAs("alice", {Write::set("deleteRequests/w2", requestBy("alice", "gone"))})) << "no such wall";

    EXPECT_TRUE(commitAs("alice", {Write::set("deleteRequests/w1", requestBy("alice", QString(500, QLatin1Char('x'))))}));
    EXPECT_TRUE(getAs("alice", "deleteRequests/w1"));
    EXPECT_FALSE(getAs("bob", "deleteRequests/w1"));
    // The backend's answer is not the author's to change.
    EXPECT_FALSE(commitAs("alice", {Write::update("deleteRequests/w1", {{"status", "approved"}})}));
    // Alice's attempt to approve her own request failed and left it stored. Bob cannot take it
    // back for her, but she can withdraw it herself.
    EXPECT_FALSE(commitAs("bob", {Write::remove("deleteRequests/w1")}));
    EXPECT_TRUE(commitAs("alice", {Write::remove("deleteRequests/w1")}));
}

}  // namespace
}  // namespace vrex::testing
