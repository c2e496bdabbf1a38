// The preferences store on real files in a temporary folder.
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/TemporaryFolders.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vrex::preferences::storetest {

using vrex::testing::awaitTask;
using vrex::testing::drainEvents;

// Gives a test its own temporary folder. reopen() stands for the next start of the app: a new
// store that knows what the file holds, not what an earlier store had in memory.
class Preferences : public ::testing::Test {
protected:
    QString path() const { return dir.filePath("preferences.json"); }
    std::shared_ptr<PreferencesStore> reopen() { return PreferencesStore::open(path()); }
    void writeRaw(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        // ASSERT_TRUE returns from this helper alone; the test that called it goes on, marked as
        // failed.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The bytes are flushed when f is destroyed at the end of the helper, before the caller
        // opens a store on the file.
        f.write(bytes);
    }

    vrex::testing::TemporaryDir dir;
};

TEST_F(Preferences, everyKindOfValueSurvivesARestart)
{
    {
        auto store = reopen();
        store->setString("name", QStringLiteral("Žofia ✓"));
        store->setString("empty", "");
        store->setBool("seen", true);
        // A double cannot hold 9223372036854775806 exactly, so this value would change if it went
        // through a JSON number.
        store->setInt("big", std::numeric_limits<qint64>::max() - 1);
        store->setInt("negative", -42);
        store->setDouble("tenth", 0.1);
        // JSON has no number for infinity, so this too needs a form of its own in the file.
        store->setDouble("infinite", std::numeric_limits<double>::infinity());
        // Awaiting the last write is enough: the ones before it were asked for in the same turn
        // and go to disk with it.
        awaitTask(store->setStringList("ids", {"a", "", "c"}));
    }
    auto store = reopen();
    EXPECT_EQ(store->getString("name"), QStringLiteral("Žofia ✓"));
    // An empty string is a value: an absent key would give nullopt, which is not equal to
    // QString("").
    EXPECT_EQ(store->getString("empty"), QString(""));
    EXPECT_EQ(store->getBool("seen"), true);
    EXPECT_EQ(store->getInt("big"), std::numeric_limits<qint64>::max() - 1);
    EXPECT_EQ(store->getInt("negative"), -42);
    EXPECT_EQ(store->getDouble("tenth"), 0.1);
    EXPECT_TRUE(std::isinf(*store->getDouble("infinite")));
    EXPECT_EQ(store->getStringList("ids"), (QStringList{"a", "", "c"}));
    // Keys come back in the order in which they were first set, also after a restart.
    EXPECT_EQ(store->getKeys(), (QStringList{"name", "empty", "seen", "big", "negative", "tenth", "infinite", "ids"}));
}

TEST_F(Preferences, readsSeeWritesAtOnceAndAWrongTypeReadsAsAbsent)
{
    auto store = reopen();
    store->setBool("flag", true);
    EXPECT_EQ(store->getBool("flag"), true);
    EXPECT_EQ(store->getString("flag"), std::nullopt);
    EXPECT_EQ(store->getInt("flag"), std::nullopt);
    EXPECT_EQ(store->getBool("missing"), std::nullopt);
    EXPECT_FALSE(store->containsKey("missing"));
}

TEST_F(Preferences, removeAndClearAreWrittenToo)
{
    {
        auto store = reopen();
        store->setInt("a", 1);
        store->setInt("b", 2);
        store->setInt("c", 3);
        awaitTask(store->remove("b"));
        // Set again after its removal, b goes to the end, hence a, c, b below.
        store->setInt("b", 4);
        // Removing an unknown key still returns a task that finishes.
        awaitTask(store->remove("nothing"));
    }
    auto store = reopen();
    EXPECT_EQ(store->getKeys(), (QStringList{"a", "c", "b"}));
    awaitTask(store->clear());
    EXPECT_TRUE(reopen()->getKeys().isEmpty());
}

TEST_F(Preferences, writesOfOneTurnGoToDiskTogetherAndInOrder)
{
    // The writer may run on another thread; the count is read after both awaited tasks are done.
    int fileWrites = 0;
    auto store = PreferencesStore::open(path(), [&](const QString& p, const QByteArray& bytes) {
        ++fileWrites;
        PreferencesStore::atomicWrite(p, bytes);
    });
    auto first = store->setString("k", "one");
    store->setString("k", "two");
    auto last = store->setString("k", "three");
    EXPECT_FALSE(QFile::exists(path()));  // nothing written inside the turn
    // The first task finishes through the same file write as the last, and that file holds the
    // last value, "three".
    awaitTask(std::move(first));
    awaitTask(std::move(last));
    EXPECT_EQ(fileWrites, 1);
    EXPECT_EQ(reopen()->getString("k"), "three");
}

TEST_F(Preferences, aWriteKilledMidwayLeavesThePreviousFileIntact)
{
    awaitTask(reopen()->setString("k", "kept"));
    // What a process killed inside QSaveFile leaves: a partial temporary file beside the real one.
    writeRaw(path() + ".Ab12Cd", R"({"version":1,"entries":[{"key":"k","type":"string","val)");
    // The store reads its own path alone, so the partial file beside it changes nothing, nor does
    // it hinder the next write.
    auto store = reopen();
    EXPECT_EQ(store->getString("k"), "kept");
    awaitTask(store->setString("k", "next"));
    EXPECT_EQ(reopen()->getString("k"), "next");
}

TEST_F(Preferences, aCorruptFileGivesAnEmptyStoreThatStillWorks)
{
    // No JSON at all, JSON that is not an object, an unknown version and raw bytes. The length 2
    // is given because the first byte is zero and would otherwise end the string at once.
    const QByteArray garbage[] = {"{not json", "[]", R"({"version":99,"entries":[]})", QByteArray("\x00\x01", 2)};
    for (const QByteArray& bytes : garbage) {
        writeRaw(path(), bytes);
        auto store = reopen();
        EXPECT_TRUE(store->getKeys().isEmpty()) << bytes.constData();
        EXPECT_TRUE(QFile::exists(path() + ".corrupt"));
        awaitTask(store->setBool("fresh", true));
        EXPECT_EQ(reopen()->getBool("fresh"), true);
    }
}

TEST_F(Preferences, entriesThatCannotBeReadAreSkippedAndTheRestKept)
{
    // Two of the six entries survive. Dropped are an unknown type, an int that is no number, a
    // list with one element that is not a string (the whole list goes) and an empty key. The last
    // int is good because ints are stored as strings.
    writeRaw(path(), R"({"version":1,"entries":[
        {"key":"good","type":"bool","value":true},
        {"key":"odd","type":"colour","value":"red"},
        {"key":"badInt","type":"int","value":"twelve"},
        {"key":"badList","type":"stringList","value":["a",1]},
        {"key":"","type":"bool","value":true},
        {"key":"alsoGood","type":"int","value":"12"}]})");
    EXPECT_EQ(reopen()->getKeys(), (QStringList{"good", "alsoGood"}));
}

TEST_F(Preferences, aFailedWriteReachesTheCallerAndTheValueStaysForThisRun)
{
    // Captured by reference, so changing it later changes what the store's writer does.
    bool failing = true;
    auto store = PreferencesStore::open(path(), [&](const QString& p, const QByteArray& bytes) {
        if (failing) throw PreferencesWriteError("disk full");
        PreferencesStore::atomicWrite(p, bytes);
    });
    EXPECT_THROW(awaitTask(store->setString("k", "v")), PreferencesWriteError);
    EXPECT_EQ(store->getString("k"), "v");
    EXPECT_FALSE(QFile::exists(path()));
    failing = false;
    // The file is written whole, so setting another key also brings k to disk, although its own
    // write failed.
    awaitTask(store->setBool("other", true));
    EXPECT_EQ(reopen()->getString("k"), "v");
}

TEST_F(Preferences, aFolderThatCannotBeMadeIsAWriteFailure)
{
    // A plain file in the folder's place makes creating the folder fail even for root, which a
    // lack of permissions would not.
    writeRaw(dir.filePath("blocker"), "a file where the folder should be");
    // Opening succeeds on such a path; the failure shows at the first write.
    auto store = PreferencesStore::open(dir.filePath("blocker/preferences.json"));
    EXPECT_THROW(awaitTask(store->setInt("k", 1)), PreferencesWriteError);
}

TEST_F(Preferences, changesAreAnnouncedByKey)
{
    auto store = reopen();
    QStringList keys;
    auto subscription = store->changes().listen([&](const QString& key) { keys.append(key); });
    store->setInt("a", 1);
    store->remove("a");
    store->remove("absent");
    store->clear();
    // Removing an absent key announces nothing, while clear() announces an empty key, even though
    // the store was empty already.
    EXPECT_EQ(keys, (QStringList{"a", "a", ""}));
    drainEvents();
}

TEST_F(Preferences, theProcessHasOneSharedStore)
{
    auto installed = reopen();
    PreferencesStore::setInstance(installed);
    EXPECT_EQ(awaitTask(PreferencesStore::getInstance()), installed);
    EXPECT_EQ(awaitTask(PreferencesStore::getInstance()), installed);
    // The instance belongs to the process and would otherwise outlive this test and its folder.
    PreferencesStore::setInstance(nullptr);
}

TEST_F(Preferences, providersReachTheStoreOnlyThroughTheOverrideOfTheirContainer)
{
    auto store = reopen();
    store->setString("vrex_theme_mode", "dark");
    providers::ProviderContainer withStore({preferencesProvider.overrideWithValue(store)});
    EXPECT_EQ(withStore.read(preferencesProvider)->getString("vrex_theme_mode"), "dark");
    providers::ProviderContainer without;
    // Without the override the provider has no store to give, and reading it throws.
    EXPECT_THROW(without.read(preferencesProvider), providers::UnimplementedError);
    drainEvents();
}

}  // namespace vrex::preferences::storetest
