// What climbers add to outdoor areas and ask of the backend: community photos, sector deletion
// requests and removal records, and logbook import requests.
#include "tests/platform/backend/walls/WallRulesFixture.h"

#include "platform/firestore/QueryDefinition.h"
#include "tests/support/Printers.h"

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

// Bob and carol are climbers with outdoor access, owner is an owner account and root an
// administrator; dave has no standing at all. Writes go through commitAs, single reads through
// getAs and list permissions through listAs, and the tests compare the verdicts.
class OutdoorRules : public WallRulesTest {
protected:
    void SetUp() override
    {
        // The owner account is recognised by a callback, not by a stored document, so it needs no
        // outdoorAccess or roles entry.
        server().setOwnerAccountCheck([](const QString& uid) { return uid == QLatin1String("owner"); });
        seed("outdoorAccess/bob", {{"granted", true}});
        seed("outdoorAccess/carol", {{"granted", true}});
        seed("roles/root", {{"role", "admin"}});
    }

    // The slot appears in the file path here and again in the document id, which the caller
    // writes. For bob and slot 4 the path ends in community/bob/area-area-4.jpg and the id must be
    // a~o-abc__bob__4.
    ValueMap areaPhoto(const QString& uid, int slot) const
    {
        return ValueMap{{"target", "a~o-abc"},
                        {"kind", "area"},
                        {"areaId", "o-abc"},
                        {"uid", uid},
                        {"userName", "Bob"},
                        {"url", "http://127.0.0.1/v0/b/x/o/a.jpg?alt=media&token=t"},
                        {"path", QStringLiteral("walls/o-abc/community/%1/area-area-%2.jpg").arg(uid).arg(slot)},
                        {"createdAt", FieldValue::serverTimestamp()}};
    }

    // Asks the server directly whether a user may run a list query, without fetching documents or
    // signing a client in. The pairs become equality filters that must all hold, as with chained
    // where calls.
    bool listAs(const QString& uid, const QString& collection, std::vector<std::pair<const char*, Value>> equalities)
    {
        firestore::QueryDefinition query;
        query.collectionPath = collection;
        for (auto& [field, value] : equalities)
            query.filters.push_back(firestore::Filter{firestore::FieldPath(field), firestore::FilterOperator::Equal, value});
        // A refusal arrives as an exception. Any Firestore exception counts as one here, so a
        // malformed query would also read as false.
        try {
            server().authorizeList(query, firestore::embedded::Auth::user(uid));
            return true;
        } catch (const firestore::FirestoreException&) {
            return false;
        }
    }
};

TEST_F(OutdoorRules, aCommunityPhotoNamesItsPlaceItsUploaderAndOneOfFiveSlots)
{
    struct Case {
        const char* name;
        const char* uid;
        QString id;
        ValueMap photo;
        bool allowed;
    };
    // Turns the area photo into one of problem p9. The target becomes r~ plus area and problem,
    // and the file name starts with route-p9 in place of area-area.
    ValueMap route = areaPhoto("bob", 0);
    route.insert("target", "r~o-abc~p9");
    route.insert("kind", "route");
    route.insert("routeId", "p9");
    route.insert("sectorId", "s1");
    route.insert("path", "walls/o-abc/community/bob/route-p9-0.jpg");
    // Target and document id agree on p8, but routeId and path still say p9. Only a check of the
    // target against the separate id fields catches it.
    ValueMap wrongTarget = route;
    wrongTarget.insert("target", "r~o-abc~p8");
    // Id, uid and slot are all bob's; the folder in the path is the single thing that is carol's.
    ValueMap otherFolder = areaPhoto("bob", 1);
    otherFolder.insert("path", "walls/o-abc/community/carol/area-area-1.jpg");
    ValueMap extra = areaPhoto("bob", 0);
    extra.insert("communityPhotoUrl", "x");
    // Area, target and path all move to w1 together, so the photo is consistent in itself and
    // fails only because w1 is not an outdoor area.
    ValueMap indoor = areaPhoto("bob", 0);
    indoor.insert("areaId", "w1");
    indoor.insert("target", "a~w1");
    indoor.insert("path", "walls/w1/community/bob/area-area-0.jpg");
    // Slots run from 0 to 4, so 5 is one too many. The id ending in 01 comes with a photo whose
    // path says slot 1, which shows that the id is compared as text and a leading zero does not
    // pass. The cases share one database and run in order: the first leaves bob's slot 0 photo
    // stored, so the case with an extra field tries to overwrite an existing photo, and the reads
    // after the loop find that photo.
    const std::vector<Case> cases{
        {"an area photo in slot 0", "bob", "a~o-abc__bob__0", areaPhoto("bob", 0), true},
        {"slot 4", "bob", "a~o-abc__bob__4", areaPhoto("bob", 4), true},
        {"no sixth slot", "bob", "a~o-abc__bob__5", areaPhoto("bob", 5), false},
        {"a slot is a plain number", "bob", "a~o-abc__bob__01", areaPhoto("bob", 1), false},
        {"a problem photo keeps its sector", "bob", "r~o-abc~p9__bob__0", route, true},
        {"the target follows from the ids", "bob", "r~o-abc~p8__bob__0", wrongTarget, false},
        {"in someone else's name", "bob", "a~o-abc__carol__0", areaPhoto("carol", 0), false},
        {"the file lies in the uploader's folder", "bob", "a~o-abc__bob__1", otherFolder, false},
        {"only the photo's fields", "bob", "a~o-abc__bob__0", extra, false},
        {"of an outdoor area", "bob", "a~w1__bob__0", indoor, false},
        {"without outdoor access", "dave", "a~o-abc__dave__0", areaPhoto("dave", 0), false},
        {"the owner account has it", "owner", "a~o-abc__owner__0", areaPhoto("owner", 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(commitAs(QString::fromLatin1(c.uid), {Write::set("outdoorPhotos/" + c.id, c.photo)}), c.allowed);
    }

    // Relies on the slot 0 photo left by the cases above; a photo is readable by its uploader but
    // not by another climber with the same access.
    EXPECT_TRUE(getAs("bob", "outdoorPhotos/a~o-abc__bob__0"));
    EXPECT_FALSE(getAs("carol", "outdoorPhotos/a~o-abc__bob__0"));
    // The query has to name the asker's own uid. Carol is refused both when she filters by bob's
    // uid and when she leaves the uid out, since the second query could return other people's
    // photos.
    EXPECT_TRUE(listAs("bob", "outdoorPhotos", {{"target", Value("a~o-abc")}, {"uid", Value("bob")}}));
    EXPECT_FALSE(listAs("carol", "outdoorPhotos", {{"target", Value("a~o-abc")}, {"uid", Value("bob")}}));
    EXPECT_FALSE(listAs("carol", "outdoorPhotos", {{"target", Value("a~o-abc")}}));
    // The data is exactly what bob himself may write, so the refusal rests on who is writing.
    EXPECT_FALSE(commitAs("carol", {Write::set("outdoorPhotos/a~o-abc__bob__0", areaPhoto("bob", 0))}))
        << "another user replaces a photo";
    EXPECT_FALSE(commitAs("carol", {Write::remove("outdoorPhotos/a~o-abc__bob__0")}));
    // Comes last because the checks above need the photo to exist.
    EXPECT_TRUE(commitAs("bob", {Write::remove("outdoorPhotos/a~o-abc__bob__0")}));
}

TEST_F(OutdoorRules, sectorRequestsAreTheRequestersAndRemovalsThePrivilegedOnes)
{
    // The document id is area, sector and requester joined by double underscores, so each climber
    // has one request per sector.
    const auto request = [](const QString& uid) {
        return ValueMap{{"areaId", "o-abc"},   {"areaName", "Abc"}, {"sectorId", "s1"},
                        {"sectorName", "S1"},  {"uid", uid},        {"userName", "Bob"},
                        {"createdAt", FieldValue::serverTimestamp()}};
    };
    EXPECT_TRUE(commitAs("bob", {Write::set("sectorDeleteRequests/o-abc__s1__bob", request("bob"))}));
    // The same id is written over the first request, so asking twice leaves one document and is
    // not an error.
    EXPECT_TRUE(commitAs("bob", {Write::set("sectorDeleteRequests/o-abc__s1__bob", request("bob"))})) << "asked again";
    // Two forgeries: first id and uid both name bob while carol writes, then the uid is carol's
    // own but the id still ends in bob.
    EXPECT_FALSE(commitAs("carol", {Write::set("sectorDeleteRequests/o-abc__s1__bob", request("bob"))}));
    EXPECT_FALSE(commitAs("carol", {Write::set("sectorDeleteRequests/o-abc__s1__bob", request("carol"))}))
        << "the id names the requester";
    EXPECT_FALSE(getAs("carol", "sectorDeleteRequests/o-abc__s1__bob"));
    EXPECT_TRUE(getAs("bob", "sectorDeleteRequests/o-abc__s1__bob"));

    // The sector is fixed to s1. That is why the s2 record below is spelled out in full and why
    // this map fails under an id ending in s3.
    const auto removal = [](const QString& by) {
        return ValueMap{{"areaId", "o-abc"}, {"sectorId", "s1"}, {"by", by}, {"createdAt", FieldValue::serverTimestamp()}};
    };
    EXPECT_FALSE(commitAs("bob", {Write::set("sectorRemovals/o-abc__s1", removal("bob"))}));
    // Even an owner account has to enter itself in the by field; it cannot record a removal in
    // bob's name.
    EXPECT_FALSE(commitAs("owner", {Write::set("sectorRemovals/o-abc__s1", removal("bob"))}));
    EXPECT_TRUE(commitAs("owner", {Write::set("sectorRemovals/o-abc__s1", removal("owner"))}));
    EXPECT_TRUE(commitAs("root", {Write::set("sectorRemovals/o-abc__s2", {{"areaId", "o-abc"}, {"sectorId", "s2"},
                                                                           {"by", "root"},
                                                                           {"createdAt", FieldValue::serverTimestamp()}})}));
    EXPECT_FALSE(commitAs("root", {Write::set("sectorRemovals/o-abc__s3", removal("root"))})) << "the id names the sector";
}

TEST_F(OutdoorRules, aSectorIsRemovedByAnyoneForThreeDaysByTheServersTimeThenOnlyByThePrivileged)
{
    // Alice needs outdoor access here so that her refusal below comes from the sector's age and
    // not from a lack of access.
    seed("outdoorAccess/alice", {{"granted", true}});
    // Builds one entry of the area's sector list. The time is a plain number of milliseconds: 73h
    // becomes now minus 262,800,000, while three days are 259,200,000. Without an age the field is
    // left out altogether.
    const auto sector = [&](const char* id, std::optional<std::chrono::hours> age, const char* creator = "alice") {
        ValueMap fields{{"id", id}, {"name", id}, {"creatorId", creator}};
        if (age) fields.insert("createdAt", now().toMillisecondsSinceEpoch() - std::chrono::milliseconds(*age).count());
        return Value(fields);
    };
    // 71 and 73 hours lie one hour on either side of the 72-hour limit, and the third sector has
    // no time to judge by.
    const ValueList all{sector("fresh", 71h), sector("old", 73h), sector("undated", std::nullopt)};
    // Sectors live in one array, so removing one means writing the array without it. The rules
    // have to find the missing entry by comparing the old and new lists.
    const auto without = [&](const char* id) {
        ValueList kept;
        for (const Value& entry : all) {
            if (entry.toMap()->value(QStringLiteral("id")) != Value(QString::fromLatin1(id))) kept.push_back(entry);
        }
        return kept;
    };
    struct Case {
        const char* name;
        const char* uid;
        ValueList sectors;
        bool allowed;
    };
    // Keeps all three existing sectors and adds a fourth, so the old and the undated one must not
    // be mistaken for removals.
    ValueList added = all;
    added.push_back(sector("new", 0h, "bob"));
    const std::vector<Case> cases{
        {"another climber removes a sector made 71 hours ago", "bob", without("fresh"), true},
        {"but not one made 73 hours ago", "bob", without("old"), false},
        {"nor one without a time", "bob", without("undated"), false},
        {"nor does the area's author", "alice", without("old"), false},
        {"an owner account does", "owner", without("old"), true},
        {"an administrator does", "root", without("undated"), true},
        {"adding one keeps the older ones", "bob", added, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The area is seeded afresh for every case; otherwise a sector removed by an allowed case
        // would already be missing in the next one.
        ValueMap area = newWall("alice");
        area.insert("sectors", all);
        seed("outdoorAreas/o-abc", area);
        // A merge keeps the area's other fields but replaces the array as a whole, so entries left
        // out of it are gone.
        EXPECT_EQ(commitAs(c.uid, {Write::set("outdoorAreas/o-abc", {{"sectors", c.sectors}}, SetOptions::merge())}),
                  c.allowed);
    }
}

TEST_F(OutdoorRules, theRemovalWindowIsJudgedByTheServersClockWhateverTheDeviceSays)
{
    // The device's clock (the process's) runs two days behind the server's.
    clock::ManualClock serverClock(clock_.now().addDays(2));
    // The server gets the address of a local clock, so it must be handed back before the test
    // ends, which setClock(nullptr) does below.
    server().setClock(&serverClock);
    // Stamped 71 hours ago by the device: 119 hours by the server.
    const ValueMap sector{{"id", "s1"}, {"name", "S1"},
                          {"createdAt", clock_.now().addSecs(-71 * 3600).toMSecsSinceEpoch()}};
    ValueMap area = newWall("alice");
    area.insert("sectors", ValueList{sector});
    seed("outdoorAreas/o-abc", area);
    // The sector is 119 hours old for the server, past the 72 allowed. The refusal leaves it
    // stored, so the same write can be tried again with the other clock.
    EXPECT_FALSE(commitAs("bob", {Write::set("outdoorAreas/o-abc", {{"sectors", ValueList{}}}, SetOptions::merge())}));
    server().setClock(nullptr);
    // With the server back on the process's clock the sector is 71 hours old, and the identical
    // write passes.
    EXPECT_TRUE(commitAs("bob", {Write::set("outdoorAreas/o-abc", {{"sectors", ValueList{}}}, SetOptions::merge())}))
        << "by the device's clock it would have gone";
}

TEST_F(OutdoorRules, anImportRequestSetsOnlyItsFourFieldsAndTheBackendsAnswerStays)
{
    // Holds all four fields a climber may set. The mode varies, while the status is queued because
    // a client can only ask for work, not report on it.
    const auto requestOf = [](const char* mode) {
        return ValueMap{{"url", "https://zaruvev.sk/user/jan/123"},
                        {"mode", mode},
                        {"status", "queued"},
                        {"requestedAt", FieldValue::serverTimestamp()}};
    };
    // The document id is the climber's uid, so carol cannot queue an import for bob.
    EXPECT_FALSE(commitAs("carol", {Write::set("zaruvEvImports/bob", requestOf("preview"), SetOptions::merge())}));
    EXPECT_TRUE(commitAs("bob", {Write::set("zaruvEvImports/bob", requestOf("preview"), SetOptions::merge())}));

    // Stands for the state after the backend has answered: the status has moved on and a preview
    // field exists that the climber did not write.
    seed("zaruvEvImports/bob", {{"url", "https://zaruvev.sk/user/jan/123"},
                                {"mode", "preview"},
                                {"status", "preview"},
                                {"preview", ValueMap{{"items", ValueList{}}}},
                                {"requestedAt", now()}});
    // The merge sends only the four request fields, so the stored preview survives. Writing
    // without merge would drop it.
    EXPECT_TRUE(commitAs("bob", {Write::set("zaruvEvImports/bob", requestOf("commit"), SetOptions::merge())}))
        << "a commit keeps the preview";
    // Merging over a finished preview does not widen what may be set: the status has to be queued,
    // and a client cannot declare the job done.
    ValueMap done = requestOf("commit");
    done.insert("status", "done");
    EXPECT_FALSE(commitAs("bob", {Write::set("zaruvEvImports/bob", done, SetOptions::merge())}));
    // A fifth field is refused although the other four are valid, so a climber cannot write an
    // import result himself.
    ValueMap forged = requestOf("commit");
    forged.insert("result", ValueMap{{"sends", 500}});
    EXPECT_FALSE(commitAs("bob", {Write::set("zaruvEvImports/bob", forged, SetOptions::merge())}));
    EXPECT_FALSE(commitAs("bob", {Write::set("zaruvEvImports/bob", requestOf("everything"), SetOptions::merge())}));
    // Not even the climber whose job it is may delete the document.
    EXPECT_FALSE(commitAs("bob", {Write::remove("zaruvEvImports/bob")})) << "the job document stays";
    EXPECT_TRUE(getAs("bob", "zaruvEvImports/bob"));
    EXPECT_FALSE(getAs("carol", "zaruvEvImports/bob"));
}

}  // namespace
}  // namespace vrex::testing
