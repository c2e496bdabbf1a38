// The logbook import: the signed-in user asks through zaruvEvImports/{uid}, the backend reads the
// stand-in logbook on 127.0.0.1 and answers in the same document.
#include "platform/backend/jobs/zaruvev/ZaruvEvImportJob.h"
#include "platform/backend/jobs/zaruvev/ZaruvEvRecords.h"
#include "tests/platform/backend/jobs/JobsFixture.h"
#include "tools/zaruvev-fake/ZaruvEvFakeServer.h"

#include <gtest/gtest.h>

#include <functional>

namespace vrex::testing {
namespace {

using firestore::FieldValue;
using firestore::Timestamp;
using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

// Runs the import job against a fake logbook and a database holding one known area, and checks
// what the user's request document and the imported documents contain afterwards. A test writes a
// request through the client with ask(), which pumps events until the job has answered in the same
// document; the results are then read as the backend sees them. The order of requests matters: a
// commit imports only the profile that was previewed last, so tests ask for a preview first. The
// number at the end of the link is the profile's id.
const QString kLink = QStringLiteral("https://zaruvev.sk/sk/user/jan-novak/12345/");

class ZaruvEvImportTest : public JobsTest {
protected:
    // The order counts: the fake has to be running before its address is read, and the base setup
    // has to come before the job is registered on the server. The documents seeded after that are
    // the ones against which the tests expect matches, new sectors and an already recorded send.
    void SetUp() override
    {
        ASSERT_TRUE(logbook.start());
        JobsTest::SetUp();
        backend::jobs::ZaruvEvImportOptions options;
        // The job fetches from the fake's address, while the links that users type carry the
        // site's public host. The two are kept apart, which lets a test tell whether a typed link
        // was ever fetched.
        options.baseUrl = logbook.baseUrl();
        options.importTag = QStringLiteral("zaruvev.sk");
        options.siteHost = QStringLiteral("zaruvev.sk");
        backend::jobs::registerZaruvEvImportJob(server(), options);

        jan = signInAs(QStringLiteral("jan"));
        jobPath = "zaruvEvImports/" + jan;
        // The logbook spells the name "Ján Novák"; marks and case do not matter.
        seed("users/" + jan, {{"displayName", "jan Novák"}, {"photoUrl", "https://example.com/jan.jpg"}});
        // The app knows Súľov already, with one sector and the problem Previs the user has sent.
        seed("outdoorAreas/sk-sulov", {{"name", "Súľov"},
                                       {"creatorId", "owner"},
                                       {"routeCount", 1},
                                       {"sectors", ValueList{ValueMap{{"id", "hlavna-stena"}, {"name", "Hlavná stena"}}}}});
        // The one problem the app knows beforehand. Its id has no "zv-" prefix and it records no
        // logbook id, so the import has to recognise it by other means than its own earlier
        // writes.
        seed("outdoorAreas/sk-sulov/problems/o-previs", {{"name", "Previs"}, {"grade", "7A"}, {"creatorId", "owner"}});
        // The seven attempts are the user's own record; the commit test checks that the import
        // leaves them as they are.
        seed("outdoorStats/" + jan + "_o-previs", {{"uid", jan}, {"routeId", "o-previs"}, {"sent", true}, {"attempts", 7}});

        // Progress is gone from the document once the answer is written, so it has to be caught
        // from the commits as they happen. The path is read at each commit, so the observer
        // follows a test that points jobPath at another account.
        server().addObserver([this](const firestore::embedded::CommitResult& result) {
            for (const auto& write : result.writes) {
                // Skips commits to other documents, and deletions, which have no state after the
                // write.
                if (write.path != jobPath || !write.after) continue;
                const ValueMap& data = *write.after->data;
                const auto* status = data.value("status").getIf<QString>();
                const auto* progress = data.value("progress").getIf<ValueMap>();
                if (status && *status == "running" && progress) {
                    // Gives entries such as "diary 1/2". Both numbers are dereferenced unchecked,
                    // so running progress must always carry integers for done and total.
                    seenProgress.append(QStringLiteral("%1 %2/%3")
                                            .arg(progress->value("phase").getIf<QString>() ? *progress->value("phase").getIf<QString>() : "?")
                                            .arg(*progress->value("done").getIf<std::int64_t>())
                                            .arg(*progress->value("total").getIf<std::int64_t>()));
                }
            }
        });
    }

    // The signed-in user asks as the app does (a merge of the four request fields) and waits for
    // the backend's answer.
    ValueMap ask(const QString& mode, const QString& url = kLink)
    {
        // Taken before the request, because an answer from an earlier request may still stand in
        // the document.
        const std::int64_t before = versionOf(jobPath);
        // Goes through the client, so the rules for the user's own requests apply. The merge keeps
        // what the backend left there earlier, such as previewProfileId, beside the new request.
        awaitTask(db().doc(jobPath).set(ValueMap{{"url", url},
                                                 {"mode", mode},
                                                 {"status", "queued"},
                                                 {"requestedAt", FieldValue::serverTimestamp()}},
                                        firestore::SetOptions::merge()));
        const auto answered = [&] {
            const auto data = stored(jobPath);
            // An unchanged version means that nothing has been written since the question, so a
            // "done" from the previous request cannot pass for the new answer.
            if (!data || versionOf(jobPath) == before) return false;
            const auto* status = data->value("status").getIf<QString>();
            // "queued" and "running" are steps on the way; only these three end a request.
            return status && (*status == "preview" || *status == "done" || *status == "error");
        };
        // Gives up after 15 seconds. The failure is recorded without stopping, as a function that
        // returns a value cannot use the fatal form, and the caller then checks whatever the
        // document holds.
        EXPECT_TRUE(runUntil(answered, 15000));
        return stored(jobPath).value_or(ValueMap{});
    }

    // Empty when the job has no preview or the preview no items, so callers can loop over it
    // without checking first.
    static ValueList itemsOf(const ValueMap& job)
    {
        const auto* preview = job.value("preview").getIf<ValueMap>();
        const auto* items = preview ? preview->value("items").getIf<ValueList>() : nullptr;
        return items ? *items : ValueList{};
    }
    // Returns the first item with that route name. A missing one is reported here and comes back
    // as an empty map, so the caller's comparisons fail instead of crashing.
    static ValueMap itemNamed(const ValueMap& job, const QString& name)
    {
        for (const Value& item : itemsOf(job)) {
            if (item.getIf<ValueMap>()->value("routeName") == Value(name)) return *item.getIf<ValueMap>();
        }
        ADD_FAILURE() << "no item " << name.toStdString();
        return {};
    }
    // Counts through the backend, not through the client, so the number does not depend on what
    // the signed-in user may read.
    int documentsUnder(const QString& collection)
    {
        firestore::QueryDefinition query;
        query.collectionPath = collection;
        return static_cast<int>(server().documentsOf(query).size());
    }

    tools::ZaruvEvFakeServer logbook;
    QString jan;
    // The request document in use. A test that signs in another account has to point this at that
    // account's document too, since ask() and the observer both go by it.
    QString jobPath;
    // Grows over all requests of a test and is never cleared.
    QStringList seenProgress;
};

TEST_F(ZaruvEvImportTest, aPreviewListsWhatWouldComeOverAndWritesNothingElse)
{
    const ValueMap job = ask("preview");

    EXPECT_EQ(job.value("status"), Value("preview"));
    // The number taken from the end of the link; a later commit is held against it.
    EXPECT_EQ(job.value("previewProfileId"), Value(12345));
    const auto* preview = job.value("preview").getIf<ValueMap>();
    ASSERT_NE(preview, nullptr);
    // The seven routes add up as 1 match, 4 to create and 2 to skip. The new sectors are one in
    // the known area and one in the new area, and the three notes include both of those written
    // for Hrana.
    EXPECT_EQ(preview->value("summary"),
              Value(ValueMap{{"match", 1}, {"create", 4}, {"newAreas", 1}, {"newSectors", 2}, {"notes", 3}, {"skip", 2}}));

    // One item a route, in the diary's order; the ascent with an unusable route id is dropped.
    QStringList names;
    for (const Value& item : itemsOf(job)) names.append(*item.getIf<ValueMap>()->value("routeName").getIf<QString>());
    EXPECT_EQ(names, (QStringList{"Hrana", "Previs", "Dlhá cesta", "Stratená", "Malá", "Kameň", "Žulová platňa"}));

    // Hrana was climbed twice: the earlier ascent counts, and both notes come over.
    EXPECT_EQ(itemNamed(job, "Hrana"),
              (ValueMap{{"routeId", "9001"},   {"routeName", "Hrana"},      {"grade", "6b+"},
                        {"style", "flash"},    {"date", "2024-05-01"},      {"areaName", "Súľov"},
                        {"sectorName", "Hlavná stena"}, {"action", "create"}, {"newArea", false},
                        {"newSector", false},  {"alreadySent", false},      {"note", true}}));
    // A match although its sector is new: the stored problem is found within the area, whatever
    // sector the logbook puts it in.
    const ValueMap previs = itemNamed(job, "Previs");
    EXPECT_EQ(previs.value("action"), Value("match"));
    EXPECT_EQ(previs.value("alreadySent"), Value(true));
    EXPECT_EQ(previs.value("newSector"), Value(true));
    EXPECT_EQ(itemNamed(job, "Dlhá cesta").value("action"), Value("skip"));
    // The reason tells the two skipped kinds apart: a climb on a rope here, and below a route that
    // is missing.
    EXPECT_EQ(itemNamed(job, "Dlhá cesta").value("reason"), Value("rope"));
    EXPECT_EQ(itemNamed(job, "Stratená").value("action"), Value("skip"));
    EXPECT_EQ(itemNamed(job, "Stratená").value("reason"), Value("missing"));
    EXPECT_EQ(itemNamed(job, "Kameň").value("newArea"), Value(true));
    EXPECT_EQ(itemNamed(job, "Malá").value("note"), Value(false));  // a blank note is none

    // The job went through both phases, page by page and route by route.
    EXPECT_TRUE(seenProgress.contains("diary 1/2")) << seenProgress.join(", ").toStdString();
    EXPECT_TRUE(seenProgress.contains("diary 2/2"));
    EXPECT_TRUE(seenProgress.contains("routes 0/7"));
    // Seven is the number of items listed, so skipped routes count towards the progress as well.
    EXPECT_TRUE(seenProgress.contains("routes 7/7"));
    EXPECT_FALSE(job.contains("progress"));

    // Nothing but the answer was written.
    EXPECT_FALSE(stored("outdoorAreas/sk-borik").has_value());
    // Only the seeded problem is there.
    EXPECT_EQ(documentsUnder("outdoorAreas/sk-sulov/problems"), 1);
    // A preview does not claim the profile for the account; that happens on commit.
    EXPECT_FALSE(stored("zaruvEvProfiles/12345").has_value());
    // Every request went to the logbook's API, so the page behind the typed link was not fetched.
    for (const QString& path : logbook.requestedPaths()) EXPECT_TRUE(path.startsWith("/api/")) << path.toStdString();
}

TEST_F(ZaruvEvImportTest, aCommitBringsOverAreasSectorsProblemsSendsAndNotesOnce)
{
    // Needed first, since a commit without a preview of the same profile is answered with a
    // preview and imports nothing.
    ask("preview");
    const ValueMap job = ask("commit");

    EXPECT_EQ(job.value("status"), Value("done"));
    // Five routes can be recorded, one matched and four new, but the matched one already has a
    // send, which leaves 4.
    EXPECT_EQ(job.value("result"), Value(ValueMap{{"sends", 4}, {"routesCreated", 4}, {"notes", 3}, {"photos", 0}}));

    // The new area, with its sector, made without a creator and without counters.
    const ValueMap borik = stored("outdoorAreas/sk-borik").value_or(ValueMap{});
    EXPECT_EQ(borik.value("name"), Value("Bôrik"));
    EXPECT_EQ(borik.value("rock"), Value("Žula"));
    EXPECT_EQ(borik.value("lat"), Value(49.06));
    EXPECT_EQ(borik.value("sectors"), Value(ValueList{ValueMap{{"id", "les"}, {"name", "Les"}, {"zaruvEvId", "51"}}}));
    EXPECT_EQ(borik.value("source"), Value("zaruvev.sk"));
    EXPECT_FALSE(borik.contains("creatorId"));
    EXPECT_FALSE(borik.contains("routeCount"));
    // The known area keeps what it had and gains the missing sector.
    const ValueMap sulov = stored("outdoorAreas/sk-sulov").value_or(ValueMap{});
    EXPECT_EQ(sulov.value("creatorId"), Value("owner"));
    // The count stays at 1 although two problems are added to this area; the import leaves the
    // counter alone.
    EXPECT_EQ(sulov.value("routeCount"), Value(1));
    // The sector already there keeps its place and its fields and gets no logbook id; the missing
    // one is appended behind it.
    EXPECT_EQ(sulov.value("sectors"), Value(ValueList{ValueMap{{"id", "hlavna-stena"}, {"name", "Hlavná stena"}},
                                                      ValueMap{{"id", "zadna"}, {"name", "Zadná"}, {"zaruvEvId", "42"}}}));

    // Compared as a whole map, so an extra field such as a creator would fail. The id is "zv-" and
    // the logbook's route id, and the grade "6b+" is stored in the app's spelling, "6B+".
    EXPECT_EQ(stored("outdoorAreas/sk-sulov/problems/zv-9001"),
              (ValueMap{{"name", "Hrana"}, {"grade", "6B+"}, {"wallId", "sk-sulov"}, {"sectorId", "hlavna-stena"},
                        {"createdAt", now()}, {"source", "zaruvev.sk"}, {"zaruvEvId", "9001"}}));
    // A route without a sector gets an empty text here, not a missing field.
    EXPECT_EQ(stored("outdoorAreas/sk-borik/problems/zv-9005").value_or(ValueMap{}).value("sectorId"), Value(""));

    // The logbook gives only a day, and the import stores it as noon UTC of that day.
    const Timestamp firstOfMay = Timestamp::fromDateTime(QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC));
    // The send keeps the grade as the logbook spells it, beside the converted one on the problem.
    // With no number of tries known, attempts is 0 and triesUnknown says that this zero is not a
    // count.
    EXPECT_EQ(stored("outdoorStats/" + jan + "_zv-9001"),
              (ValueMap{{"uid", jan},           {"routeId", "zv-9001"},      {"wallId", "sk-sulov"},
                        {"sent", true},         {"attempts", 0},             {"sentAt", firstOfMay},
                        {"routeName", "Hrana"}, {"originalGrade", "6b+"},    {"userName", "jan Novák"},
                        {"userPhotoUrl", "https://example.com/jan.jpg"},    {"source", "zaruvev.sk"},
                        {"triesUnknown", true}}));
    const ValueMap mala = stored("outdoorStats/" + jan + "_zv-9003").value_or(ValueMap{});
    // This ascent comes with its number of tries, so it is stored and not marked as unknown.
    EXPECT_EQ(mala.value("attempts"), Value(2));
    EXPECT_EQ(mala.value("triesUnknown"), Value(false));
    // A send the user already had keeps what they recorded.
    EXPECT_EQ(stored("outdoorStats/" + jan + "_o-previs"),
              (ValueMap{{"uid", jan}, {"routeId", "o-previs"}, {"sent", true}, {"attempts", 7}}));
    EXPECT_FALSE(stored("outdoorStats/" + jan + "_zv-9010").has_value());

    const QString notes = "outdoorAreas/sk-sulov/problems/zv-9001/outdoorComments/";
    // The id is built from the account, the route, the day and a number, so a repeated import
    // arrives at the same document and adds no second copy. The note is dated by the ascent, not
    // by the import.
    EXPECT_EQ(stored(notes + "zaruvev-" + jan + "-9001-20240501-1"),
              (ValueMap{{"uid", jan}, {"userName", "jan Novák"}, {"userPhotoUrl", "https://example.com/jan.jpg"},
                        {"text", "Ľavý chyt sa hýbe, pozor."}, {"sent", true}, {"attempts", 0},
                        {"createdAt", firstOfMay}}));
    // The later ascent of the same route gives no second send, but its note is kept under its own
    // day.
    EXPECT_TRUE(stored(notes + "zaruvev-" + jan + "-9001-20240610-1").has_value());
    EXPECT_EQ(documentsUnder("outdoorAreas/sk-borik/problems/zv-9004/outdoorComments"), 1);

    // The profile now belongs to this account, and no client reads that.
    EXPECT_EQ(stored("zaruvEvProfiles/12345").value_or(ValueMap{}).value("uid"), Value(jan));
    // The claim exists, as the line above shows, so the exception here comes from reading it as a
    // client.
    EXPECT_THROW(awaitTask(db().doc("zaruvEvProfiles/12345").get()), firestore::FirestoreException);

    // Importing again finds everything in place.
    const int areaWrites = commitsOf("outdoorAreas/sk-borik");
    // The area's commits were counted just before this, because equal contents alone would not
    // show whether the area had been written again.
    const ValueMap again = ask("commit");
    EXPECT_EQ(again.value("status"), Value("done"));
    EXPECT_EQ(again.value("result"), Value(ValueMap{{"sends", 0}, {"routesCreated", 0}, {"notes", 0}, {"photos", 0}}));
    EXPECT_EQ(commitsOf("outdoorAreas/sk-borik"), areaWrites);
    // The seeded problem and the two imported ones, the same as after the first commit.
    EXPECT_EQ(documentsUnder("outdoorAreas/sk-sulov/problems"), 3);
    EXPECT_EQ(documentsUnder("outdoorAreas/sk-sulov/problems/zv-9001/outdoorComments"), 2);
    // And a preview now sees every route as known.
    const ValueMap preview = ask("preview");
    // Matches rise from 1 to 5 as the four created routes are now known. The notes stay at 3,
    // since the preview counts those in the diary, even though the commit just before added none.
    EXPECT_EQ(preview.value("preview").getIf<ValueMap>()->value("summary"),
              Value(ValueMap{{"match", 5}, {"create", 0}, {"newAreas", 0}, {"newSectors", 0}, {"notes", 3}, {"skip", 2}}));
    EXPECT_EQ(itemNamed(preview, "Hrana").value("alreadySent"), Value(true));
}

TEST_F(ZaruvEvImportTest, eachRefusalIsAnsweredWithItsCode)
{
    struct Case {
        const char* name;
        // Run by the loop right before the request, not while the table is being built, so one
        // case's setup does not reach the cases before it.
        std::function<void()> arrange;
        QString url;
        QString error;
        ValueMap info;
    };
    const std::vector<Case> cases{
        {"a link to another site", [] {}, "https://example.com/sk/user/jan-novak/12345", "badUrl", {}},
        {"a text without a profile", [] {}, "my logbook", "badUrl", {}},
        {"the profile is gone", [this] { logbook.setProfileMissing(true); }, kLink, "profileMissing", {}},
        {"the profile shows another name", [this] { logbook.setProfileName("Peter Horák"); }, kLink, "nameMismatch",
         ValueMap{{"zaruvEvName", "Peter Horák"}, {"vrexName", "jan Novák"}}},
        {"the logbook is down", [this] { logbook.setOffline(true); }, kLink, "unavailable", {}},
        {"another account owns the profile", [this] { seed("zaruvEvProfiles/12345", {{"uid", "someone-else"}}); }, kLink,
         "profileTaken", ValueMap{{"ownershipCode", backend::jobs::zaruvev::zaruvEvOwnershipCode(jan, 12345)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the fake back to its normal state, undoing the case before. A claim seeded in the
        // database is not undone here, which is why that case stands last and the claim is removed
        // after the loop.
        logbook.setProfileMissing(false);
        logbook.setProfileName("Ján Novák");
        logbook.setOffline(false);
        c.arrange();
        // Remembered to show below that a bad link caused no request at all.
        const qsizetype asked = logbook.requestedPaths().size();
        const ValueMap job = ask("preview", c.url);
        EXPECT_EQ(job.value("status"), Value("error"));
        EXPECT_EQ(job.value("error"), Value(c.error));
        // Compared exactly; the codes without details must carry an empty map.
        EXPECT_EQ(job.value("errorInfo"), Value(c.info));
        // The link the user typed is never fetched, and a bad one reaches nobody.
        if (c.error == "badUrl") {
            EXPECT_EQ(logbook.requestedPaths().size(), asked);
        }
    }
    // A good request afterwards answers normally and drops the old error.
    server().commit({firestore::Write::remove("zaruvEvProfiles/12345")}, firestore::embedded::Auth::server());
    logbook.setOffline(false);
    const ValueMap job = ask("preview");
    EXPECT_EQ(job.value("status"), Value("preview"));
    // The request is merged into the old document, so the earlier error would still be there if
    // the job did not take it out with its answer.
    EXPECT_FALSE(job.contains("error"));
}

TEST_F(ZaruvEvImportTest, anotherAccountCannotImportAProfileAlreadyImported)
{
    ask("preview");
    ASSERT_EQ(ask("commit").value("status"), Value("done"));

    const QString eva = signInAs(QStringLiteral("eva"));
    // The same name as in the logbook, so the name check passes and only the existing claim can
    // cause the refusal.
    seed("users/" + eva, {{"displayName", "Ján Novák"}});
    jobPath = "zaruvEvImports/" + eva;
    // Refused at the preview already, before a commit is even asked for.
    const ValueMap job = ask("preview");

    EXPECT_EQ(job.value("error"), Value("profileTaken"));
    EXPECT_EQ(stored("zaruvEvProfiles/12345").value_or(ValueMap{}).value("uid"), Value(jan));
}

TEST_F(ZaruvEvImportTest, theOwnerWhoseNameSomeoneCopiedTakesTheProfileOverWithTheCodeInItsText)
{
    // Eva gives herself the logbook's name and imports it first.
    const QString eva = signInAs(QStringLiteral("eva"));
    seed("users/" + eva, {{"displayName", "Ján Novák"}});
    jobPath = "zaruvEvImports/" + eva;
    // With no claim on the profile yet, a matching name is enough, so this import succeeds and the
    // claim goes to eva.
    ask("preview");
    ASSERT_EQ(ask("commit").value("status"), Value("done"));
    ASSERT_EQ(stored("zaruvEvProfiles/12345").value_or(ValueMap{}).value("uid"), Value(eva));

    // Ján, the owner, is told the code that proves the profile is his.
    signInAs(QStringLiteral("jan"));
    jobPath = "zaruvEvImports/" + jan;
    const ValueMap refused = ask("preview");
    ASSERT_EQ(refused.value("error"), Value("profileTaken"));
    const auto* info = refused.value("errorInfo").getIf<ValueMap>();
    ASSERT_TRUE(info);
    const QString* shown = info->value("ownershipCode").getIf<QString>();
    ASSERT_TRUE(shown);
    const QString code = *shown;
    EXPECT_EQ(code, backend::jobs::zaruvev::zaruvEvOwnershipCode(jan, 12345));
    // The code depends on the account as well as on the profile, so one account's code cannot
    // serve another.
    EXPECT_NE(code, backend::jobs::zaruvev::zaruvEvOwnershipCode(eva, 12345));

    // Eva's code in the profile proves nothing for Ján; his own does.
    logbook.setProfileAbout("Bouldering since 2009. " + backend::jobs::zaruvev::zaruvEvOwnershipCode(eva, 12345));
    EXPECT_EQ(ask("preview").value("error"), Value("profileTaken"));
    // The code is found on a line of its own after other text, and in capitals, so case does not
    // matter.
    logbook.setProfileAbout("Bouldering since 2009.\n" + code.toUpper());
    ASSERT_EQ(ask("preview").value("status"), Value("preview"));
    // The claim changes hands on the commit; the preview before it only accepts the proof.
    ASSERT_EQ(ask("commit").value("status"), Value("done"));
    const ValueMap claim = stored("zaruvEvProfiles/12345").value_or(ValueMap{});
    EXPECT_EQ(claim.value("uid"), Value(jan));
    // Recorded with the claim, so the profile's text need not keep the code afterwards.
    EXPECT_EQ(claim.value("proven"), Value(true));

    // Now Eva, without proof, is the one refused, even once the code is gone from the text.
    logbook.setProfileAbout(QString());
    signInAs(QStringLiteral("eva"));
    jobPath = "zaruvEvImports/" + eva;
    EXPECT_EQ(ask("preview").value("error"), Value("profileTaken"));
    EXPECT_EQ(stored("zaruvEvProfiles/12345").value_or(ValueMap{}).value("uid"), Value(jan));
}

TEST_F(ZaruvEvImportTest, aCommitForAProfileNotPreviewedIsAnsweredWithItsPreview)
{
    // A second profile under the same name, so the name check lets both through and only the
    // profile id tells them apart.
    logbook.addProfile(67890, "Ján Novák");
    ask("preview");

    // The document still holds the preview of profile 12345, which does not match 67890. This link
    // also lacks the language part and the closing slash of the usual one and is accepted all the
    // same.
    const ValueMap job = ask("commit", "https://zaruvev.sk/user/jan-novak/67890");

    EXPECT_EQ(job.value("status"), Value("preview"));
    // The job rewrites the mode the user asked for, so the document reads as a preview that still
    // waits for confirmation.
    EXPECT_EQ(job.value("mode"), Value("preview"));
    EXPECT_EQ(job.value("previewProfileId"), Value(67890));
    EXPECT_FALSE(stored("outdoorAreas/sk-borik").has_value());
    // No claim is made either, as nothing has been confirmed for this profile yet.
    EXPECT_FALSE(stored("zaruvEvProfiles/67890").has_value());
    // Confirming that preview imports it.
    EXPECT_EQ(ask("commit", "https://zaruvev.sk/user/jan-novak/67890").value("status"), Value("done"));
    EXPECT_EQ(stored("zaruvEvProfiles/67890").value_or(ValueMap{}).value("uid"), Value(jan));
}

}  // namespace
}  // namespace vrex::testing
