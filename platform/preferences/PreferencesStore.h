#pragma once

#include "platform/async/Stream.h"
#include "platform/preferences/PreferenceValue.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

namespace vrex::preferences {

// A write of the store did not reach the disk. The value stays in memory for this run.
class PreferencesWriteError : public std::runtime_error {
public:
    explicit PreferencesWriteError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The key-value preferences store of the installation: strings, booleans, integers, doubles and
// string lists under text keys, kept in one JSON file in the application's data folder.
//
// Reads are immediate, from memory. A write changes memory at once (later reads see it) and
// returns a task that completes when the file holding it has been written — or throws
// PreferencesWriteError. The file is encoded and written on a worker thread, one file write at a
// time: writes made in one event-loop turn, or while a file write runs, go to disk together in the
// next one, in order, so a large store is never held encoded more than once. Each file write
// replaces the file atomically, so a process killed mid-write leaves the previous file intact, and
// the file and the folders the store creates are its owner's only (0600 / 0700). A file that cannot
// be read as a store gives an empty store and a warning; the file is kept aside as <file>.corrupt,
// the copies kept before it move to <file>.corrupt.1 and .2, and older ones go. Reading a key as
// the wrong type gives none, as an absent key does. Keys are listed in the order they were first
// written.
//
// One store per process: getInstance() opens it once; every caller shares that instance.
class PreferencesStore : public std::enable_shared_from_this<PreferencesStore> {
public:
    using Value = PreferenceValue;
    // Writes the bytes to the path atomically, or throws PreferencesWriteError. Called on a worker
    // thread, never for two writes at once.
    using Writer = std::function<void(const QString& path, const QByteArray& bytes)>;
    // Corrupt files kept aside, the newest first.
    static constexpr int kKeptCorruptCopies = 3;

    static std::shared_ptr<PreferencesStore> open(const QString& path, Writer writer = atomicWrite);
    // The process's store ("preferences.json" in the application data folder), opened on first use.
    static QCoro::Task<std::shared_ptr<PreferencesStore>> getInstance();
    // Makes this the process's store (start-up, tests); nullptr forgets it. The store it replaces
    // writes what it still holds before this returns.
    static void setInstance(std::shared_ptr<PreferencesStore> store);
    static QString defaultPath();
    static void atomicWrite(const QString& path, const QByteArray& bytes);

    ~PreferencesStore();
    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    const QString& path() const { return path_; }

    std::optional<QString> getString(const QString& key) const { return get<QString>(key); }
    std::optional<bool> getBool(const QString& key) const { return get<bool>(key); }
    std::optional<qint64> getInt(const QString& key) const { return get<qint64>(key); }
    std::optional<double> getDouble(const QString& key) const { return get<double>(key); }
    std::optional<QStringList> getStringList(const QString& key) const { return get<QStringList>(key); }
    bool containsKey(const QString& key) const;
    QStringList getKeys() const;

    QCoro::Task<> setString(const QString& key, const QString& value) { return set(key, Value(value)); }
    QCoro::Task<> setBool(const QString& key, bool value) { return set(key, Value(value)); }
    QCoro::Task<> setInt(const QString& key, qint64 value) { return set(key, Value(value)); }
    QCoro::Task<> setDouble(const QString& key, double value) { return set(key, Value(value)); }
    QCoro::Task<> setStringList(const QString& key, const QStringList& value) { return set(key, Value(value)); }
    QCoro::Task<> remove(const QString& key);
    QCoro::Task<> clear();

    // The key of every change (an empty key after clear()), as it happens in memory.
    Stream<QString> changes() const { return changes_.stream(); }

private:
    struct PendingFlush;

    PreferencesStore(QString path, Writer writer);

    template <typename T>
    std::optional<T> get(const QString& key) const
    {
        const PreferenceEntry* entry = find(key);
        if (!entry) return std::nullopt;
        if (const T* v = std::get_if<T>(&entry->value)) return *v;
        return std::nullopt;
    }
    const PreferenceEntry* find(const QString& key) const;
    QCoro::Task<> set(const QString& key, Value value);
    QCoro::Task<> scheduleFlush();
    void postWriteStart();
    void startWrite();
    void finishWrite(const std::shared_ptr<PendingFlush>& write, std::exception_ptr error);
    void completeWrite(PendingFlush& write, std::exception_ptr error);
    // Waits for the file write that runs and writes what is still waiting, on this thread.
    void flush();
    void flushWhenQuitting();
    void load();
    void keepCorruptFileAside();

    QString path_;
    Writer writer_;
    std::vector<PreferenceEntry> entries_;
    QHash<QString, std::size_t> index_;
    // The writers waiting for the next file write, and those of the file write that runs.
    std::shared_ptr<PendingFlush> pending_;
    std::shared_ptr<PendingFlush> inFlight_;
    QFuture<std::exception_ptr> running_;
    std::unique_ptr<QObject> eventContext_;
    StreamController<QString> changes_;
};

}  // namespace vrex::preferences
