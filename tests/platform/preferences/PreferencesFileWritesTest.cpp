// The preferences store's file writes and the copies it keeps of files it cannot read, on real files.
#include "platform/preferences/PreferencesFile.h"
#include "platform/preferences/PreferencesStore.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/StartedTask.h"
#include "tests/support/TemporaryFolders.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <limits>
#include <map>
#include <mutex>

#include <sys/stat.h>

namespace vrex::preferences::writestest {

using vrex::testing::awaitTask;
using vrex::testing::drainEvents;
using vrex::testing::runUntil;
using vrex::testing::StartedTask;

mode_t permissionsOf(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) return 0;
    return status.st_mode & 07777;
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A writer that records what each file write holds and how many run at once, and holds its first
// write until the test lets it go (as a slow disk would), off the thread that asked for it.
class HeldWriter {
public:
    PreferencesStore::Writer writer()
    {
        return [this](const QString& path, const QByteArray& bytes) {
            const int running = ++running_;
            int seen = mostAtOnce_.load();
            while (running > seen && !mostAtOnce_.compare_exchange_weak(seen, running)) {}
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                const auto entries = detail::decodeEntries(bytes);
                QStringList values;
                for (const PreferenceEntry& entry : entries.value_or(std::vector<PreferenceEntry>{})) {
                    values.append(std::get<QString>(entry.value));
                }
                writes_.append(values.join(','));
            }
            const int call = calls_++;
            if (call == 0) {
                started_ = true;
                // Bounded, so that a store that writes on the thread that asked cannot hang the test.
                released_.wait_for(std::chrono::seconds(3));
            }
            PreferencesStore::atomicWrite(path, bytes);
            --running_;
        };
    }

    void release() { release_.set_value(); }
    bool firstStarted() const { return started_; }
    int running() const { return running_; }
    int mostAtOnce() const { return mostAtOnce_; }
    QStringList writes() const
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return writes_;
    }

private:
    std::promise<void> release_;
    std::shared_future<void> released_ = release_.get_future().share();
    std::atomic<bool> started_{false};
    std::atomic<int> running_{0};
    std::atomic<int> mostAtOnce_{0};
    std::atomic<int> calls_{0};
    mutable std::mutex mutex_;
    QStringList writes_;
};

class PreferencesFileWrites : public ::testing::Test {
protected:
    QString path() const { return dir.filePath("preferences.json"); }
    void writeRaw(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The copies of corrupt files beside the store's file, by name, with what each holds.
    std::map<QString, QByteArray> corruptCopies() const
    {
        std::map<QString, QByteArray> copies;
        const QDir folder(dir.path());
        for (const QString& name : folder.entryList({"preferences.json.corrupt*"}, QDir::Files | QDir::Hidden)) {
            copies[name] = contentsOf(dir.filePath(name));
        }
        return copies;
    }

    vrex::testing::TemporaryDir dir;
};

TEST_F(PreferencesFileWrites, eachCorruptFileIsKeptAsideAndOnlyTheOldestCopiesGo)
{
    writeRaw(path(), "{first bad file");
    PreferencesStore::open(path());
    writeRaw(path(), "{second bad file");
    PreferencesStore::open(path());
    EXPECT_EQ(corruptCopies(), (std::map<QString, QByteArray>{{"preferences.json.corrupt", "{second bad file"},
                                                              {"preferences.json.corrupt.1", "{first bad file"}}));

    for (const QByteArray bytes : {"{third bad file", "{fourth bad file"}) {
        writeRaw(path(), bytes);
        PreferencesStore::open(path());
    }
    EXPECT_EQ(corruptCopies(), (std::map<QString, QByteArray>{{"preferences.json.corrupt", "{fourth bad file"},
                                                              {"preferences.json.corrupt.1", "{third bad file"},
                                                              {"preferences.json.corrupt.2", "{second bad file"}}));
    // What the user had may be in them: they are as private as the file itself.
    for (const auto& [name, bytes] : corruptCopies()) {
        EXPECT_EQ(permissionsOf(dir.filePath(name)), mode_t(0600)) << name.toStdString();
    }
}

TEST_F(PreferencesFileWrites, theFileAndTheFoldersTheStoreMakesAreTheOwnersOnly)
{
    const QString nested = dir.filePath("made/for/it/preferences.json");
    awaitTask(PreferencesStore::open(nested)->setString("k", "v"));
    EXPECT_EQ(permissionsOf(nested), mode_t(0600));
    for (const char* folder : {"made", "made/for", "made/for/it"}) {
        EXPECT_EQ(permissionsOf(dir.filePath(folder)), mode_t(0700)) << folder;
    }
    // A file an earlier build wrote with the default mode is tightened when the store opens it.
    ASSERT_EQ(::chmod(QFile::encodeName(nested).constData(), 0644), 0);
    EXPECT_EQ(PreferencesStore::open(nested)->getString("k"), "v");
    EXPECT_EQ(permissionsOf(nested), mode_t(0600));
}

// A write asked for while a file write runs waits for it, joins every other such write in the next
// file write, and that file holds the last value; the thread that asked is never held up.
TEST_F(PreferencesFileWrites, writesWhileOneRunsAreFoldedIntoTheNextOneInOrder)
{
    HeldWriter held;
    auto store = PreferencesStore::open(path(), held.writer());
    const StartedTask<void> first(store->setString("k", "1"));
    ASSERT_TRUE(runUntil([&] { return held.firstStarted(); }));
    EXPECT_EQ(held.running(), 1) << "the first write ran on the thread that asked for it";

    const StartedTask<void> second(store->setString("k", "2"));
    const StartedTask<void> third(store->setString("k", "3"));
    drainEvents();
    EXPECT_EQ(held.writes(), QStringList{"1"});
    EXPECT_FALSE(second.isDone());

    held.release();
    for (const StartedTask<void>* write : {&first, &second, &third}) {
        EXPECT_TRUE(write->finish());
        EXPECT_FALSE(write->failed());
    }
    EXPECT_EQ(held.writes(), (QStringList{"1", "3"}));
    EXPECT_EQ(held.mostAtOnce(), 1);
    EXPECT_EQ(PreferencesStore::open(path())->getString("k"), "3");
}

// A store that closes while a file write runs waits for it and then writes what was asked since.
TEST_F(PreferencesFileWrites, aStoreClosedDuringAWriteLosesNothing)
{
    HeldWriter held;
    {
        auto store = PreferencesStore::open(path(), held.writer());
        store->setString("k", "1");
        ASSERT_TRUE(runUntil([&] { return held.firstStarted(); }));
        store->setString("k", "2");
        held.release();
    }
    EXPECT_EQ(held.writes(), (QStringList{"1", "2"}));
    EXPECT_EQ(PreferencesStore::open(path())->getString("k"), "2");
}

TEST_F(PreferencesFileWrites, aStoreTheProcessLetsGoHasWrittenWhatItHeldBeforeItIsLetGo)
{
    HeldWriter held;
    auto store = PreferencesStore::open(path(), held.writer());
    PreferencesStore::setInstance(store);
    store->setString("k", "1");
    held.release();
    // The app ends without another turn of the event loop, which would have started the write.
    PreferencesStore::setInstance(nullptr);
    EXPECT_EQ(held.writes(), QStringList{"1"});
    // The turn that was to write it finds nothing left to write.
    drainEvents();
    EXPECT_EQ(held.writes(), QStringList{"1"});
    EXPECT_EQ(store->getString("k"), "1");
}

// The file is written without a JSON tree in memory; it must stay what QJsonDocument would write.
TEST_F(PreferencesFileWrites, theEncodedFileIsWhatQtsJsonWriterMakes)
{
    const QString awkward[] = {
        "",
        "plain",
        QStringLiteral("quote \" backslash \\ slash /"),
        QStringLiteral("\b\f\n\r\t"),
        QString(QChar(0)) + QChar(0x1f) + QChar(0x7f),
        QStringLiteral("Žofia ✓ € \u2028 \uFFFF"),
        QStringLiteral("\U0001F9D7 climbing"),
        QString(QChar(0xD83E)) + "lone high",
        "lone low" + QString(QChar(0xDDD7)),
        QString(QChar(0xDDD7)) + QChar(0xD83E),
    };
    std::vector<PreferenceEntry> entries;
    QJsonArray expected;
    int n = 0;
    const auto add = [&](const PreferenceValue& value, const QString& type, const QJsonValue& json) {
        const QString key = QStringLiteral("key %1 ").arg(n) + awkward[n % std::size(awkward)];
        ++n;
        entries.push_back(PreferenceEntry{key, value});
        expected.append(QJsonObject{{"key", key}, {"type", type}, {"value", json}});
    };
    for (const QString& text : awkward) add(text, "string", text);
    add(true, "bool", true);
    add(false, "bool", false);
    add(std::numeric_limits<qint64>::min(), "int", QString::number(std::numeric_limits<qint64>::min()));
    add(0.1, "double", "0.10000000000000001");
    add(-std::numeric_limits<double>::infinity(), "double", "-inf");
    add(QStringList{}, "stringList", QJsonArray());
    add(QStringList{awkward[2], awkward[5], ""}, "stringList", QJsonArray{awkward[2], awkward[5], ""});

    const QByteArray written = detail::encodeEntries(entries);
    const QJsonDocument document(QJsonObject{{"version", 1}, {"entries", expected}});
    EXPECT_EQ(written, document.toJson(QJsonDocument::Compact));
    EXPECT_EQ(detail::encodeEntries({}), R"({"entries":[],"version":1})");
    const auto read = detail::decodeEntries(written);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_EQ((*read)[i].key, entries[i].key) << i;
}

}  // namespace vrex::preferences::writestest
