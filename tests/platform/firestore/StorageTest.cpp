// Values survive storage exactly; commits survive a killed process; unfinished ones leave nothing.
#include "platform/firestore/embedded/ValueCodec.h"
#include "tests/platform/firestore/FirestoreFixture.h"
#include "tests/support/TemporaryFolders.h"

#include <cmath>
#include <csignal>
#include <limits>

using namespace vrex::firestore;
using namespace vrex::firestore::testing;

namespace {

using StorageTest = FirestoreTest;

// Holds pairs that a careless codec would merge or lose: 1 beside 1.0, -0.0, NaN, text with a NUL
// inside, and bytes that are not UTF-8. The keys of "map" are deliberately out of alphabetical
// order, so a store that sorts keys is noticed.
ValueMap everyKindOfValue()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return ValueMap{
        {"null", nullptr},
        {"yes", true},
        {"no", false},
        {"intMax", std::numeric_limits<std::int64_t>::max()},
        {"intMin", std::numeric_limits<std::int64_t>::min()},
        {"one", 1},
        {"oneDouble", 1.0},
        {"negativeZero", -0.0},
        {"tiny", 5e-324},
        {"pi", 3.141592653589793},
        {"infinity", std::numeric_limits<double>::infinity()},
        {"nan", nan},
        {"empty", ""},
        {"text", "Žltá skala – 攀岩 😀 \t\n"},
        {"withNul", QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"))},
        {"bytes", Value::bytes(QByteArray("\x00\xff\x10", 3))},
        {"beforeEpoch", Timestamp{-62'135'596'800, 999'999'999}},
        {"nanos", Timestamp{1'700'000'000, 123'456'789}},
        {"place", GeoPoint{48.1486, 17.1077}},
        {"ref", DocumentPathValue{"walls/w1/routes/r1"}},
        {"list", ValueList{1, 1.0, "1", nullptr, ValueMap{{"k", ValueList{}}}}},
        {"map", ValueMap{{"zeta", 1}, {"alpha", ValueMap{{"inner", true}}}, {"mid", ValueList{"x"}}}},
        {"emptyMap", ValueMap{}},
    };
}

TEST_F(StorageTest, valuesRoundTripExactlyThroughTheCodec)
{
    const ValueMap original = everyKindOfValue();
    const ValueMap decoded = embedded::decodeDocument(embedded::encodeDocument(original));
    EXPECT_EQ(decoded, original);
    // Map equality ignores the order of keys, so the order needs a check of its own, here and for
    // the nested map below.
    EXPECT_EQ(decoded.keys(), original.keys());
    // -0.0 == 0.0 holds for doubles, so the sign is read directly instead of being left to the
    // comparison above.
    EXPECT_TRUE(std::signbit(*decoded["negativeZero"].getIf<double>()));
    EXPECT_EQ(decoded["map"].toMap()->keys(), (QStringList{"zeta", "alpha", "mid"}));

    // Cutting three bytes off the end must give an error, not a map with its last fields missing.
    QByteArray truncated = embedded::encodeDocument(original);
    truncated.chop(3);
    EXPECT_EQ(codeOf([&] { embedded::decodeDocument(truncated); }), ErrorCode::DataLoss);
    // The g is no hex digit, so the escape ends before it and the first byte is 7, followed by
    // plain text.
    EXPECT_EQ(codeOf([&] { embedded::decodeDocument(QByteArray("\x07garbage")); }), ErrorCode::DataLoss);
}

TEST_F(StorageTest, valuesRoundTripThroughTheDatabaseAcrossARestart)
{
    const ValueMap original = everyKindOfValue();
    awaitTask(db().doc(QStringLiteral("values/all")).set(original));
    // A QDateTime goes in but a Timestamp comes out: one millisecond before the epoch reads back
    // as second -1 plus 999,000,000 nanoseconds.
    awaitTask(db().doc(QStringLiteral("values/dated")).set({{"at", QDateTime::fromMSecsSinceEpoch(-1, Qt::UTC)}}));

    // No document reference is carried across this call; the ones below are made again through
    // db().
    reopen();
    const DocumentSnapshot snapshot = awaitTask(db().doc(QStringLiteral("values/all")).get());
    ASSERT_TRUE(snapshot.exists());
    EXPECT_EQ(snapshot.data(), original);
    EXPECT_EQ(snapshot.data().keys(), original.keys());
    // 1 and 1.0 sort as equal numbers, so the stored type is asked for directly.
    EXPECT_TRUE(snapshot.get("one").is<std::int64_t>());
    EXPECT_TRUE(snapshot.get("oneDouble").is<double>());
    EXPECT_EQ(awaitTask(db().doc(QStringLiteral("values/dated")).get()).get("at"), Value(Timestamp{-1, 999'000'000}));
    // The commit counter continues where it stopped.
    const auto before = backend_->lastVersion();
    awaitTask(db().doc(QStringLiteral("values/next")).set({{"n", 1}}));
    EXPECT_EQ(backend_->lastVersion(), before + 1);
}

TEST_F(StorageTest, documentsLargerThanOneMebibyteAreRefused)
{
    // The blob alone is 1024 * 1024 = 1,048,576 bytes, so it fills the mebibyte and the rest of
    // the document takes it over.
    const auto doc = db().doc(QStringLiteral("values/big"));
    EXPECT_EQ(codeOf([&] { awaitTask(doc.set({{"blob", Value::bytes(QByteArray(1024 * 1024, 'x'))}})); }),
              ErrorCode::InvalidArgument);
    EXPECT_FALSE(stored(doc.path()));
}

// The child of a death test starts the test again from the top; the environment carries the
// parent's database file to it, and only the parent prepares it.
class CrashDatabase {
public:
    // The parent seeds crash/keep with n = 0 as the first commit. The child must return before
    // that, because a second seeding would change the data and the version that the parent checks
    // afterwards.
    CrashDatabase() : inChild_(qEnvironmentVariableIsSet(kVariable))
    {
        if (inChild_) {
            file_ = qEnvironmentVariable(kVariable);
            return;
        }
        // In the child dir_ stays empty, so only the parent owns the folder.
        dir_.emplace();
        file_ = dir_->filePath(QStringLiteral("documents.sqlite"));
        // Must be set before the death test starts its child, which inherits the environment and
        // finds the file through it.
        qputenv(kVariable, file_.toUtf8());
        EmbeddedBackend::open(file_, vrex::backend::rules::RuleTable::allowAll())
            ->commit({Write::set(QStringLiteral("crash/keep"), {{"n", 0}})}, embedded::Auth::server());
    }
    // Without this, the next test in the same process would take itself for a child and use this
    // test's file instead of preparing its own.
    ~CrashDatabase()
    {
        if (!inChild_) qunsetenv(kVariable);
    }
    const QString& file() const { return file_; }
    std::shared_ptr<EmbeddedBackend> open() const
    {
        return EmbeddedBackend::open(file_, vrex::backend::rules::RuleTable::allowAll());
    }

private:
    static constexpr const char* kVariable = "VREX_TEST_CRASH_DATABASE";
    bool inChild_;
    std::optional<vrex::testing::TemporaryDir> dir_;
    QString file_;
};

// The order matters to the interrupted test, which stops at an index: 0 and 1 create documents, 2
// changes the seeded one. The update needs crash/keep to exist already.
std::vector<Write> threeWrites()
{
    return {Write::set(QStringLiteral("crash/a"), {{"n", 1}}), Write::set(QStringLiteral("crash/b"), {{"n", 2}}),
            Write::update(QStringLiteral("crash/keep"), {{FieldPath("n"), 3}})};
}

TEST(StorageDeathTest, aCommittedBatchSurvivesAKilledProcess)
{
    // In this style the child runs the test binary anew instead of going on from a fork, which is
    // why the file path has to travel through the environment.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const CrashDatabase database;

    // SIGKILL cannot be caught, so no destructor or exit handler runs in the child. What the
    // parent finds afterwards was stored by commit() itself.
    EXPECT_EXIT(
        {
            auto backend = database.open();
            backend->commit(threeWrites(), embedded::Auth::server());
            std::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");

    // Only the parent gets here, and this is the first opening of the file after the kill.
    auto backend = database.open();
    ASSERT_TRUE(backend->document(QStringLiteral("crash/a")));
    ASSERT_TRUE(backend->document(QStringLiteral("crash/b")));
    EXPECT_EQ(backend->document(QStringLiteral("crash/keep"))->data->value(QStringLiteral("n")), Value(3));
}

TEST(StorageDeathTest, aBatchInterruptedByAKilledProcessLeavesNothing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const CrashDatabase database;

    EXPECT_EXIT(
        {
            auto backend = database.open();
            // Killed after two of the three writes are in the database file's log.
            backend->setCommitProbe([](std::size_t index) {
                // Indexes count from zero: 0 passes, 1 kills, and the update of crash/keep at
                // index 2 is never reached.
                if (index == 1) std::raise(SIGKILL);
            });
            backend->commit(threeWrites(), embedded::Auth::server());
        },
        ::testing::KilledBySignal(SIGKILL), "");

    auto backend = database.open();
    EXPECT_FALSE(backend->document(QStringLiteral("crash/a")));
    EXPECT_FALSE(backend->document(QStringLiteral("crash/b")));
    // The seeded value, neither missing nor 3.
    EXPECT_EQ(backend->document(QStringLiteral("crash/keep"))->data->value(QStringLiteral("n")), Value(0));
    // Version 1 belongs to the seeding commit, so the interrupted batch has used up no version.
    EXPECT_EQ(backend->lastVersion(), 1);
}

}  // namespace
