#include "platform/preferences/PreferencesStore.h"

#include "platform/async/Completer.h"
#include "platform/preferences/PreferencesFile.h"
#include "platform/preferences/PreferencesLogging.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace vrex::preferences {

Q_LOGGING_CATEGORY(lcPreferences, "vrex.preferences", QtWarningMsg)

namespace {
std::shared_ptr<PreferencesStore>& processInstance()
{
    static std::shared_ptr<PreferencesStore> instance;
    return instance;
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
    processInstance() = std::move(store);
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
    if (!QDir().mkpath(info.absolutePath())) {
        throw PreferencesWriteError(QStringLiteral("cannot create the folder of ") + path);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw PreferencesWriteError(QStringLiteral("cannot write ") + path + QStringLiteral(": ") + file.errorString());
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        throw PreferencesWriteError(QStringLiteral("cannot write ") + path + QStringLiteral(": ") + file.errorString());
    }
}

PreferencesStore::PreferencesStore(QString path, Writer writer)
    : path_(std::move(path)), writer_(std::move(writer)), eventContext_(std::make_unique<QObject>())
{
}

PreferencesStore::~PreferencesStore()
{
    // Writes still waiting for their turn go to disk now rather than being lost.
    if (pending_) flush();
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
        const QString aside = path_ + QStringLiteral(".corrupt");
        QFile::remove(aside);
        QFile::rename(path_, aside);
        return;
    }
    entries_ = std::move(*entries);
    for (std::size_t i = 0; i < entries_.size(); ++i) index_.insert(entries_[i].key, i);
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
        std::weak_ptr<PreferencesStore> weak = weak_from_this();
        QMetaObject::invokeMethod(
            eventContext_.get(),
            [weak] {
                if (auto self = weak.lock()) self->flush();
            },
            Qt::QueuedConnection);
    }
    return pending_->done.future();
}

void PreferencesStore::flush()
{
    auto pending = std::exchange(pending_, nullptr);
    if (!pending) return;
    try {
        writer_(path_, detail::encodeEntries(entries_));
        pending->done.complete();
    } catch (const PreferencesWriteError&) {
        qCWarning(lcPreferences) << "a write of" << path_ << "failed";
        pending->done.completeError(std::current_exception());
    } catch (const std::exception& e) {
        pending->done.completeError(std::make_exception_ptr(PreferencesWriteError(QString::fromUtf8(e.what()))));
    }
}

}  // namespace vrex::preferences
