#include "platform/preferences/PreferencesStore.h"

#include "platform/async/Completer.h"
#include "platform/fs/OwnerOnlyFiles.h"
#include "platform/preferences/PreferencesFile.h"
#include "platform/preferences/PreferencesLogging.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <QStandardPaths>

#include <utility>

namespace vrex::preferences {

Q_LOGGING_CATEGORY(lcPreferences, "vrex.preferences", QtWarningMsg)

namespace {
std::shared_ptr<PreferencesStore>& processInstance()
{
    static std::shared_ptr<PreferencesStore> instance;
    return instance;
}

// Encodes the entries and hands them to the writer; the failure, if any, as the writers of the
// write should see it. The one encoded copy lives only as long as this call.
std::exception_ptr writePreferencesFile(const QString& path, const PreferencesStore::Writer& writer,
                                        const std::vector<PreferenceEntry>& entries)
{
    try {
        writer(path, detail::encodeEntries(entries));
        return nullptr;
    } catch (const PreferencesWriteError&) {
        return std::current_exception();
    } catch (const std::exception& e) {
        return std::make_exception_ptr(PreferencesWriteError(QString::fromUtf8(e.what())));
    } catch (...) {
        return std::make_exception_ptr(PreferencesWriteError(QStringLiteral("the write failed")));
    }
}

QString corruptCopyName(const QString& path, int age)
{
    return path + QStringLiteral(".corrupt") + (age == 0 ? QString() : QStringLiteral(".%1").arg(age));
}
}  // namespace

// The writers waiting for the next file write.
struct PreferencesStore::PendingFlush {
    Completer<void> done;
};

std::shared_ptr<PreferencesStore> PreferencesStore::open(const QString& path, Writer writer)
{
    std::shared_ptr<PreferencesStore> store(new PreferencesStore(path, std::move(writer)));
    store->load();
    return store;
}

QCoro::Task<std::shared_ptr<PreferencesStore>> PreferencesStore::getInstance()
{
    auto& instance = processInstance();
    if (!instance) {
        instance = open(defaultPath());
        instance->flushWhenQuitting();
    }
    // A copy: QCoro moves from an lvalue given to co_return, which would empty the shared instance.
    std::shared_ptr<PreferencesStore> shared = instance;
    co_return shared;
}

void PreferencesStore::setInstance(std::shared_ptr<PreferencesStore> store)
{
    if (store) store->flushWhenQuitting();
    const std::shared_ptr<PreferencesStore> former = std::exchange(processInstance(), std::move(store));
    // Its owner is done with it (the app's end): what it still holds goes to disk now, not in a
    // later turn of an event loop that may never come, or come once its folder is gone.
    if (former && former != processInstance()) former->flush();
}

void PreferencesStore::flushWhenQuitting()
{
    // The process's store outlives the event loop; what is still queued is written on the way out.
    if (auto* app = QCoreApplication::instance()) {
        std::weak_ptr<PreferencesStore> weak = weak_from_this();
        QObject::connect(app, &QCoreApplication::aboutToQuit, eventContext_.get(), [weak] {
            if (auto self = weak.lock()) self->flush();
        });
    }
}

QString PreferencesStore::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/preferences.json");
}

void PreferencesStore::atomicWrite(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    if (!fs::makeOwnerOnlyPath(info.absolutePath())) {
        throw PreferencesWriteError(QStringLiteral("cannot create the folder of ") + path);
    }
    QString error;
    if (!fs::writeOwnerOnlyFileAtomically(path, bytes, &error)) throw PreferencesWriteError(error);
}

PreferencesStore::PreferencesStore(QString path, Writer writer)
    : path_(std::move(path)), writer_(std::move(writer)), eventContext_(std::make_unique<QObject>())
{
}

PreferencesStore::~PreferencesStore()
{
    // Writes still waiting for their turn go to disk now rather than being lost.
    flush();
    changes_.close();
}

void PreferencesStore::load()
{
    // A write killed midway may leave QSaveFile's temporary file beside it; the file itself is the
    // last complete write, and the only one read.
    QFile file(path_);
    if (!file.exists()) return;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcPreferences) << "cannot read" << path_ << file.errorString() << "- starting empty";
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    auto entries = detail::decodeEntries(bytes);
    if (!entries) {
        qCWarning(lcPreferences) << path_ << "is not a preferences file - starting empty, kept as .corrupt";
        keepCorruptFileAside();
        return;
    }
    // A file written before the store made its files owner-only.
    fs::restrictToOwner(path_);
    entries_ = std::move(*entries);
    for (std::size_t i = 0; i < entries_.size(); ++i) index_.insert(entries_[i].key, i);
}

void PreferencesStore::keepCorruptFileAside()
{
    // The newest copy is <file>.corrupt; the ones before it move one place older and the oldest goes,
    // so a second bad file never takes away the first.
    QFile::remove(corruptCopyName(path_, kKeptCorruptCopies - 1));
    for (int age = kKeptCorruptCopies - 2; age >= 0; --age) {
        const QString copy = corruptCopyName(path_, age);
        if (QFile::exists(copy)) QFile::rename(copy, corruptCopyName(path_, age + 1));
    }
    QFile::rename(path_, corruptCopyName(path_, 0));
    for (int age = 0; age < kKeptCorruptCopies; ++age) fs::restrictToOwner(corruptCopyName(path_, age));
}

const PreferenceEntry* PreferencesStore::find(const QString& key) const
{
    auto it = index_.constFind(key);
    return it == index_.constEnd() ? nullptr : &entries_[*it];
}

bool PreferencesStore::containsKey(const QString& key) const
{
    return index_.contains(key);
}

QStringList PreferencesStore::getKeys() const
{
    QStringList keys;
    keys.reserve(static_cast<qsizetype>(entries_.size()));
    for (const PreferenceEntry& entry : entries_) keys.append(entry.key);
    return keys;
}

QCoro::Task<> PreferencesStore::set(const QString& key, Value value)
{
    if (auto it = index_.constFind(key); it != index_.constEnd()) {
        entries_[*it].value = std::move(value);
    } else {
        index_.insert(key, entries_.size());
        entries_.push_back(PreferenceEntry{key, std::move(value)});
    }
    changes_.add(key);
    return scheduleFlush();
}

QCoro::Task<> PreferencesStore::remove(const QString& key)
{
    auto it = index_.constFind(key);
    if (it != index_.constEnd()) {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(*it));
        index_.clear();
        for (std::size_t i = 0; i < entries_.size(); ++i) index_.insert(entries_[i].key, i);
        changes_.add(key);
    }
    return scheduleFlush();
}

QCoro::Task<> PreferencesStore::clear()
{
    entries_.clear();
    index_.clear();
    changes_.add(QString());
    return scheduleFlush();
}

QCoro::Task<> PreferencesStore::scheduleFlush()
{
    if (!pending_) {
        pending_ = std::make_shared<PendingFlush>();
        // While a file write runs, its end starts the next one.
        if (!inFlight_) postWriteStart();
    }
    return pending_->done.future();
}

void PreferencesStore::postWriteStart()
{
    // In a later turn, so that the writes of this turn go to disk together.
    std::weak_ptr<PreferencesStore> weak = weak_from_this();
    QMetaObject::invokeMethod(
        eventContext_.get(),
        [weak] {
            if (auto self = weak.lock()) self->startWrite();
        },
        Qt::QueuedConnection);
}

void PreferencesStore::startWrite()
{
    if (inFlight_ || !pending_) return;
    inFlight_ = std::exchange(pending_, nullptr);
    // The copy shares every key and value with the store (Qt's implicit sharing): the worker reads
    // the entries as they are now while the store goes on changing its own.
    running_ = QtConcurrent::run([path = path_, writer = writer_, entries = entries_] {
        return writePreferencesFile(path, writer, entries);
    });
    // The watcher belongs to the event context: once the store is gone it is too, and reports nothing.
    auto* watcher = new QFutureWatcher<std::exception_ptr>(eventContext_.get());
    std::weak_ptr<PreferencesStore> weak = weak_from_this();
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [weak, watcher, write = inFlight_] {
        watcher->deleteLater();
        if (auto self = weak.lock()) self->finishWrite(write, watcher->result());
    });
    watcher->setFuture(running_);
}

void PreferencesStore::finishWrite(const std::shared_ptr<PendingFlush>& write, std::exception_ptr error)
{
    // flush() may have finished this write already.
    if (inFlight_ != write) return;
    inFlight_.reset();
    running_ = {};
    // What was asked while this write ran goes next, with everything set since.
    startWrite();
    completeWrite(*write, error);
}

void PreferencesStore::completeWrite(PendingFlush& write, std::exception_ptr error)
{
    if (!error) {
        write.done.complete();
        return;
    }
    qCWarning(lcPreferences) << "a write of" << path_ << "failed";
    write.done.completeError(error);
}

void PreferencesStore::flush()
{
    if (auto write = std::exchange(inFlight_, nullptr)) {
        const std::exception_ptr error = std::exchange(running_, QFuture<std::exception_ptr>()).result();
        completeWrite(*write, error);
    }
    if (auto pending = std::exchange(pending_, nullptr)) {
        completeWrite(*pending, writePreferencesFile(path_, writer_, entries_));
    }
}

}  // namespace vrex::preferences
