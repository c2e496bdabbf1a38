// The outdoor repair on the embedded backend with the app's rules: who starts it, the done marker,
// what lands in the database, the batches and a failure half-way.
#include "tests/app/features/walls/repair/OutdoorRepairFixture.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// Runs the outdoor repair from start to stored result: a test seeds documents, opens a session for
// a user, lets the repair run and then compares the returned count, the stored documents, the done
// marker and the read and commit records of the engine. Most tests go through the session, where a
// failure shows up as a count of 0; two call OutdoorRepair::run directly so that its exception
// reaches them. The log handler and the tests share one static list, because a Qt message handler
// is a plain function without state of its own. The list therefore has to be cleared before the
// handler is installed.
QStringList& outdoorRepairLogLines()
{
    static QStringList lines;
    return lines;
}

// Keeps messages of the repair's category and drops the rest while it is installed. The category
// pointer may be null, so it is tested first; wrapping it in QByteArray compares the text, where
// == on two char pointers would compare addresses.
void outdoorRepairLogHandler(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (context.category && QByteArray(context.category) == "vrex.walls.repair") outdoorRepairLogLines().append(message);
}

// One imported area with `problems` imported problems: problems + 1 writes.
std::vector<std::pair<QString, ValueMap>> importedAreaWithProblems(const QString& areaId, int problems)
{
    std::vector<std::pair<QString, ValueMap>> documents;
    // The area has no creatorId, and that absence is what makes it an imported document for the
    // repair. The problems below lack one too.
    documents.emplace_back(QStringLiteral("outdoorAreas/") + areaId,
                           ValueMap{{"name", "Big crag"}, {"region", "Trenčiansky kraj"}, {"problemCount", problems}});
    // Numbers are padded to three digits, so i = 7 gives p007 and i = 399 gives p399, and the
    // order by id is the order by number.
    for (int i = 0; i < problems; ++i)
        documents.emplace_back(QStringLiteral("outdoorAreas/%1/problems/p%2").arg(areaId).arg(i, 3, 10, QLatin1Char('0')),
                               ValueMap{{"name", QStringLiteral("Problem %1").arg(i)}, {"grade", "6a"}});
    return documents;
}

TEST_F(OutdoorRepairTest, ownerCompletesImportedDocumentsOnceAndMarksItDone)
{
    const QString owner = signInOwner();
    // The imported documents are sk-bana-milochov and its p1. The other three have a creator: p2
    // and o-abcdef must come out unchanged, while sk-makita lacks a rock that the repair's table
    // knows.
    seedAll({
        {"outdoorAreas/sk-bana-milochov",
         ValueMap{{"name", "Baňa Milochov"}, {"region", "Trenčiansky kraj"}, {"rock", "pieskovec"},
                  {"problemCount", 2}, {"sourceUrl", "https://zaruvev.example/a/7"}}},
        {"outdoorAreas/sk-bana-milochov/problems/p1",
         ValueMap{{"name", "Hrana"}, {"grade", "6b/6b+"}, {"sourceUrl", "https://zaruvev.example/p/1"}}},
        {"outdoorAreas/sk-bana-milochov/problems/p2",
         ValueMap{{"name", "Vlastný"}, {"grade", "7a"}, {"creatorId", "climber-1"}}},
        {"outdoorAreas/sk-makita", ValueMap{{"name", "Makita"}, {"creatorId", "climber-1"}}},
        {"outdoorAreas/o-abcdef", ValueMap{{"name", "Own crag"}, {"creatorId", "climber-1"}}},
    });
    // The summary line is expected through the message handler, so debug output of this category
    // has to be switched on before the run.
    QLoggingCategory::setFilterRules(QStringLiteral("vrex.walls.repair.debug=true"));
    outdoorRepairLogLines().clear();
    const QtMessageHandler previous = qInstallMessageHandler(outdoorRepairLogHandler);

    const int written = repairIn(session(appUser(owner, ownerEmail)));

    // Put back before the expectations, so that messages after the run reach the usual handler
    // again.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    EXPECT_EQ(written, 3);  // the imported problem, the imported area, the rock of sk-makita
    // Comparing the whole list also proves that the run logs a single line under this category.
    EXPECT_EQ(outdoorRepairLogLines(), QStringList{QStringLiteral("OutdoorRepair: 3 documents completed")});
    EXPECT_TRUE(doneMarker(owner));

    const ValueMap area = *stored(QStringLiteral("outdoorAreas/sk-bana-milochov"));
    EXPECT_EQ(area.value(QStringLiteral("creatorId")), Value(owner));
    EXPECT_EQ(area.value(QStringLiteral("creatorName")), Value("Jana Owner"));
    // The repair writes a server timestamp placeholder, and the backend replaces it at commit with
    // the fixture's time.
    EXPECT_EQ(area.value(QStringLiteral("createdAt")), Value(now()));
    EXPECT_EQ(area.value(QStringLiteral("visibleSince")), Value(now()));
    // The seeded area has no location, so its region is moved there and the region field is
    // removed, as checked below.
    EXPECT_EQ(area.value(QStringLiteral("location")), Value("Trenčiansky kraj"));
    // The stored "pieskovec" is not merely capitalised: for this id the tables replace it with
    // another rock.
    EXPECT_EQ(area.value(QStringLiteral("rock")), Value("Ílovec"));
    EXPECT_EQ(area.value(QStringLiteral("routeCount")), Value(2));
    EXPECT_EQ(area.value(QStringLiteral("tint")), Value(0.0));  // "baňa…" first of three names
    EXPECT_EQ(area.value(QStringLiteral("name")), Value("Baňa Milochov"));
    for (const char* gone : {"region", "problemCount", "sourceUrl"}) EXPECT_FALSE(area.contains(QString::fromLatin1(gone))) << gone;

    const ValueMap problem = *stored(QStringLiteral("outdoorAreas/sk-bana-milochov/problems/p1"));
    // Imported problems belong to a fixed import id, whereas the imported area above goes to the
    // owner who ran the repair.
    EXPECT_EQ(problem.value(QStringLiteral("creatorId")), Value("vrex-import"));
    EXPECT_EQ(problem.value(QStringLiteral("wallId")), Value("sk-bana-milochov"));
    // A range is reduced to its lower grade in capitals, and guideGrade keeps the notation as it
    // was stored.
    EXPECT_EQ(problem.value(QStringLiteral("grade")), Value("6B"));
    EXPECT_EQ(problem.value(QStringLiteral("guideGrade")), Value("6b/6b+"));
    EXPECT_EQ(problem.value(QStringLiteral("hidden")), Value(false));
    EXPECT_EQ(problem.value(QStringLiteral("name")), Value("Hrana"));
    EXPECT_FALSE(problem.contains(QStringLiteral("sourceUrl")));

    // The whole map is compared, so a single added field, even a default such as hidden, would
    // fail here.
    EXPECT_EQ(*stored(QStringLiteral("outdoorAreas/sk-bana-milochov/problems/p2")),
              (ValueMap{{"name", "Vlastný"}, {"grade", "7a"}, {"creatorId", "climber-1"}}));
    EXPECT_EQ(*stored(QStringLiteral("outdoorAreas/sk-makita")),
              (ValueMap{{"name", "Makita"}, {"creatorId", "climber-1"}, {"rock", "Pieskovec"}}));
    EXPECT_EQ(*stored(QStringLiteral("outdoorAreas/o-abcdef")), (ValueMap{{"name", "Own crag"}, {"creatorId", "climber-1"}}));

    // The next session on this device does nothing at all.
    const int readsBefore = engine->reads;
    EXPECT_EQ(repairIn(session(appUser(owner, ownerEmail))), 0);
    // An unchanged read count shows that the marker stops the repair before its first query, not
    // merely before its writes.
    EXPECT_EQ(engine->reads, readsBefore);
}

TEST_F(OutdoorRepairTest, onlyTheOwnerWithoutTheDoneMarkerEverReads)
{
    const QString owner = signInOwner();
    seedAll(importedAreaWithProblems(QStringLiteral("sk-crag"), 2));
    struct Case {
        const char* label;
        std::optional<AppUser> user;
        bool markerSet;
    };
    // The order matters: the marker stays in the store once it is set, so the cases that must stop
    // without it come first.
    const Case cases[] = {
        {"signed out", std::nullopt, false},
        {"not the owner", appUser(QStringLiteral("climber-1"), QStringLiteral("climber@example.com")), false},
        {"owner with the address as typed, done", appUser(owner, QStringLiteral(" Owner@Example.com ")), true},
        {"owner, done", appUser(owner, ownerEmail), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.markerSet) awaitTask(store->setBool(outdoorRepairDoneKey(owner), true));
        EXPECT_EQ(repairIn(session(c.user)), 0);
        // The counters are not reset between cases, so a read or commit in one case also fails
        // those after it.
        EXPECT_EQ(engine->reads, 0);
        EXPECT_TRUE(engine->commits.empty());
    }
    EXPECT_FALSE(stored(QStringLiteral("outdoorAreas/sk-crag"))->contains(QStringLiteral("creatorId")));
}

TEST_F(OutdoorRepairTest, startsWhenTheOwnerIsKnownAndNotAgainWhenTheProfileChanges)
{
    const QString owner = signInOwner();
    seedAll(importedAreaWithProblems(QStringLiteral("sk-crag"), 2));
    StreamController<std::optional<AppUser>> users;
    const auto container = session(users.stream());
    // The callback does nothing, since the outcome is read through repairIn and the counters.
    auto watching = container->listen(outdoorRepairProvider, [](const auto&, const auto&) {});

    // The sign-in state is still loading: nothing runs.
    EXPECT_EQ(repairIn(container), 0);
    EXPECT_EQ(engine->reads, 0);

    users.add(appUser(owner, ownerEmail));
    // The run is started by the stream event and not by a call here, so the test waits for the
    // marker, which is set at the end.
    ASSERT_TRUE(runUntil([this, &owner] { return doneMarker(owner); }));
    // Two problems and the area make 3. This is the kept result of the finished run: a new one
    // would find the marker and return 0.
    EXPECT_EQ(repairIn(container), 3);
    EXPECT_EQ(stored(QStringLiteral("outdoorAreas/sk-crag"))->value(QStringLiteral("creatorName")), Value("Jana Owner"));

    // A renamed profile is the same owner: no second run.
    const int reads = engine->reads;
    const std::size_t commits = engine->commits.size();
    users.add(appUser(owner, ownerEmail, QStringLiteral("Jana Renamed")));
    drainEvents();
    // Still 3 and not 0, so the changed name did not replace the kept result either.
    EXPECT_EQ(repairIn(container), 3);
    EXPECT_EQ(engine->reads, reads);
    EXPECT_EQ(engine->commits.size(), commits);
}

TEST_F(OutdoorRepairTest, writesAreCommittedInBatchesOfFourHundred)
{
    const QString owner = signInOwner();
    seedAll(importedAreaWithProblems(QStringLiteral("sk-crag"), 400));

    EXPECT_EQ(repairIn(session(appUser(owner, ownerEmail))), 401);

    // The 400 problems fill the first batch and the area, which is written after its problems, is
    // left alone in the second.
    EXPECT_EQ(engine->commits, (std::vector<std::size_t>{400, 1}));
    EXPECT_EQ(stored(QStringLiteral("outdoorAreas/sk-crag/problems/p399"))->value(QStringLiteral("creatorId")), Value("vrex-import"));
    EXPECT_EQ(stored(QStringLiteral("outdoorAreas/sk-crag"))->value(QStringLiteral("routeCount")), Value(400));
    EXPECT_TRUE(doneMarker(owner));
}

TEST_F(OutdoorRepairTest, aFailedSecondBatchKeepsTheFirstAndTheNextSessionFinishes)
{
    const QString owner = signInOwner();
    seedAll(importedAreaWithProblems(QStringLiteral("sk-crag"), 400));
    // Makes the second commit fail; 0, set further down, lets them succeed again.
    engine->failingCommit = 2;

    // The session reports 0 although 400 problems were stored, so this count does not tell how
    // much a failed run has written.
    EXPECT_EQ(repairIn(session(appUser(owner, ownerEmail))), 0);

    EXPECT_FALSE(doneMarker(owner));
    // The engine records the size of a commit it refuses too, hence the 1.
    EXPECT_EQ(engine->commits, (std::vector<std::size_t>{400, 1}));
    EXPECT_EQ(stored(QStringLiteral("outdoorAreas/sk-crag/problems/p000"))->value(QStringLiteral("creatorId")), Value("vrex-import"));
    EXPECT_EQ(stored(QStringLiteral("outdoorAreas/sk-crag/problems/p399"))->value(QStringLiteral("creatorId")), Value("vrex-import"));
    // Each batch is stored or refused as a unit, and the area was in the refused one. Its missing
    // creatorId is how the next session finds it.
    EXPECT_FALSE(stored(QStringLiteral("outdoorAreas/sk-crag"))->contains(QStringLiteral("creatorId")));

    // The next session revisits only what is still unrepaired: the area.
    engine->failingCommit = 0;
    // Cleared so that the sizes below belong to the second session alone.
    engine->commits.clear();
    // The 400 problems now have a creatorId and are skipped, which leaves 1 write.
    EXPECT_EQ(repairIn(session(appUser(owner, ownerEmail))), 1);
    EXPECT_EQ(engine->commits, (std::vector<std::size_t>{1}));
    EXPECT_EQ(stored(QStringLiteral("outdoorAreas/sk-crag"))->value(QStringLiteral("creatorId")), Value(owner));
    EXPECT_TRUE(doneMarker(owner));
}

TEST_F(OutdoorRepairTest, aFailedReadEndsTheJobWithNothingWritten)
{
    const QString owner = signInOwner();
    seedAll(importedAreaWithProblems(QStringLiteral("sk-crag"), 3));
    auto failing = scripted();
    // Only the query for the problems fails; the areas can still be read.
    failing->script(QStringLiteral("outdoorAreas/sk-crag/problems"), ScriptedEngine::Outcome::Fail);

    EXPECT_THROW(awaitTask(OutdoorRepair(firestore::Firestore(failing)).run(QStringLiteral("Jana"), owner)),
                 firestore::FirestoreException);
    // Reading finishes before the first write, because the tint of one area depends on the names
    // of the others. A failed read therefore leaves nothing half done.
    EXPECT_FALSE(stored(QStringLiteral("outdoorAreas/sk-crag"))->contains(QStringLiteral("creatorId")));
    EXPECT_FALSE(stored(QStringLiteral("outdoorAreas/sk-crag/problems/p000"))->contains(QStringLiteral("creatorId")));
}

TEST_F(OutdoorRepairTest, anOrdinaryAccountMayNotCompleteImportedDocuments)
{
    const QString climber = signInWith(QStringLiteral("climber-subject"), QStringLiteral("climber@example.com"));
    seedAll(importedAreaWithProblems(QStringLiteral("sk-crag"), 2));

    try {
        // Calling run directly goes past the owner check of the session, so it is the backend's
        // rules that have to refuse the writes.
        awaitTask(OutdoorRepair(db()).run(QStringLiteral("Climber"), climber));
        ADD_FAILURE() << "the repair of an ordinary account went through";
    } catch (const firestore::FirestoreException& error) {
        // Caught by hand rather than with EXPECT_THROW, so that the error code can be checked:
        // another failure must not pass for a refusal.
        EXPECT_EQ(error.code(), firestore::ErrorCode::PermissionDenied) << error.what();
    }
    EXPECT_FALSE(stored(QStringLiteral("outdoorAreas/sk-crag"))->contains(QStringLiteral("creatorId")));
    EXPECT_FALSE(stored(QStringLiteral("outdoorAreas/sk-crag/problems/p000"))->contains(QStringLiteral("creatorId")));
}

}  // namespace
}  // namespace vrex::testing
