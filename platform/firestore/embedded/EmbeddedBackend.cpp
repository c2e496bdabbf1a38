#include "platform/firestore/embedded/EmbeddedBackend.h"

#include "platform/clock/Clock.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/ResourcePath.h"
#include "platform/firestore/embedded/FirestoreLogging.h"
#include "platform/firestore/embedded/WriteApplier.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <exception>

namespace vrex::firestore::embedded {

Q_LOGGING_CATEGORY(lcFirestore, "vrex.firestore", QtWarningMsg)

namespace {

using backend::rules::Operation;
using backend::rules::Request;

[[noreturn]] void denied(Operation operation, const QString& path)
{
    throw FirestoreException(ErrorCode::PermissionDenied,
                             QStringLiteral("Missing or insufficient permissions (%1 %2)")
                                 .arg(backend::rules::operationName(operation), path));
}

}  // namespace

std::shared_ptr<EmbeddedBackend> EmbeddedBackend::open(const QString& file, backend::rules::RuleTable rules)
{
    return std::make_shared<EmbeddedBackend>(file, std::move(rules));
}

EmbeddedBackend::EmbeddedBackend(const QString& file, backend::rules::RuleTable rules)
    : store_(file), rules_(std::move(rules)), alive_(std::make_shared<bool>(true))
{
}

EmbeddedBackend::~EmbeddedBackend() = default;

std::optional<StoredDocument> EmbeddedBackend::document(const QString& path)
{
    return store_.get(path);
}

std::vector<StoredDocument> EmbeddedBackend::documentsOf(const QueryDefinition& query)
{
    return query.isCollectionGroup() ? store_.listGroup(query.collectionGroup) : store_.listCollection(query.collectionPath);
}

void EmbeddedBackend::authorizeGet(const QString& path, const Auth& auth, const ValueMap* existing) const
{
    if (auth.privileged) return;
    Request request;
    request.uid = auth.uid;
    request.operation = Operation::Get;
    request.path = path;
    request.existing = existing;
    if (!rules_.allows(request)) denied(Operation::Get, path);
}

void EmbeddedBackend::authorizeList(const QueryDefinition& query, const Auth& auth) const
{
    if (auth.privileged) return;
    Request request;
    request.uid = auth.uid;
    request.operation = Operation::List;
    request.path = query.collectionPath;
    request.collectionGroup = query.collectionGroup;
    request.queryEqualities = query.equalities();
    if (!rules_.allows(request)) denied(Operation::List, query.isCollectionGroup() ? query.collectionGroup : query.collectionPath);
}

CommitResult EmbeddedBackend::commit(const std::vector<Write>& writes, const Auth& auth, const std::vector<ReadVersion>& expected)
{
    if (writes.size() > kMaxWritesPerCommit)
        throw FirestoreException(ErrorCode::InvalidArgument,
                                 QStringLiteral("A commit holds at most %1 writes").arg(kMaxWritesPerCommit));
    std::vector<QString> paths;
    paths.reserve(writes.size());
    for (const Write& write : writes) {
        paths.push_back(resource_path::requireDocumentPath(write.path));
        validateWrite(write);
    }

    CommitResult result;
    result.commitTime = Timestamp::fromDateTime(clock::Clock::current().now());
    result.version = store_.lastVersion() + 1;

    DocumentStore::Commit commit(store_);
    for (const ReadVersion& read : expected) {
        const auto current = store_.get(read.path);
        if ((current ? current->version : 0) != read.version)
            throw FirestoreException(ErrorCode::Aborted,
                                     QStringLiteral("The document %1 changed after the transaction read it").arg(read.path));
    }

    struct Entry {
        std::optional<StoredDocument> before;
        std::optional<StoredDocument> current;
    };
    QHash<QString, Entry> working;
    std::vector<QString> order;
    const ApplyContext context{result.commitTime, true, nullptr};
    for (std::size_t i = 0; i < writes.size(); ++i) {
        const QString& path = paths[i];
        auto found = working.find(path);
        if (found == working.end()) {
            auto stored = store_.get(path);
            found = working.insert(path, Entry{stored, stored});
            order.push_back(path);
        }
        Entry& entry = *found;
        const ValueMap* base = entry.current ? entry.current->data.get() : nullptr;
        std::optional<ValueMap> after = applyWrite(base, writes[i], context);
        if (!auth.privileged) {
            Request request;
            request.uid = auth.uid;
            request.path = path;
            request.operation = after ? (entry.current ? Operation::Update : Operation::Create) : Operation::Delete;
            request.existing = base;
            request.incoming = after ? &*after : nullptr;
            if (!rules_.allows(request)) denied(request.operation, path);
        }
        if (after) {
            StoredDocument document;
            document.path = path;
            document.data = std::make_shared<const ValueMap>(std::move(*after));
            document.createTime = entry.current ? entry.current->createTime : result.commitTime;
            document.updateTime = result.commitTime;
            document.version = result.version;
            commit.put(document);
            entry.current = std::move(document);
        } else {
            if (entry.current) commit.remove(path);
            entry.current.reset();
        }
        if (commitProbe_) commitProbe_(i);
    }
    commit.finish(result.version);

    for (const QString& path : order) {
        Entry& entry = working[path];
        if (!entry.before && !entry.current) continue;
        result.writes.push_back(DocumentWrite{path, std::move(entry.before), std::move(entry.current)});
    }

    const auto observers = observers_;
    for (const auto& [id, observer] : observers) observer(result);
    runTriggers(result);
    return result;
}

std::size_t EmbeddedBackend::addObserver(Observer observer)
{
    const std::size_t id = nextObserverId_++;
    observers_.emplace_back(id, std::move(observer));
    return id;
}

void EmbeddedBackend::removeObserver(std::size_t id)
{
    std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
}

void EmbeddedBackend::onDocumentWritten(const QString& pattern, TriggerHandler handler)
{
    triggers_.emplace_back(pattern, std::move(handler));
}

void EmbeddedBackend::setCommitProbe(std::function<void(std::size_t)> probe)
{
    commitProbe_ = std::move(probe);
}

void EmbeddedBackend::runTriggers(const CommitResult& result)
{
    for (const DocumentWrite& write : result.writes) {
        for (const auto& [pattern, handler] : triggers_) {
            TriggerEvent event;
            if (!backend::rules::matchPattern(pattern, write.path, &event.params)) continue;
            event.path = write.path;
            event.before = write.before ? write.before->data : nullptr;
            event.after = write.after ? write.after->data : nullptr;
            event.commitTime = result.commitTime;
            // Jobs run after the commit has been answered, as the hosted backend runs them.
            std::weak_ptr<bool> alive = alive_;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [this, alive, handler, event = std::move(event)] {
                    if (alive.expired()) return;
                    try {
                        handler(*this, event);
                    } catch (const std::exception& e) {
                        qCWarning(lcFirestore).noquote() << "backend job for" << event.path << "failed:" << e.what();
                    }
                },
                Qt::QueuedConnection);
        }
    }
}

}  // namespace vrex::firestore::embedded
