#pragma once

#include "platform/firestore/FieldPath.h"
#include "platform/firestore/QueryDefinition.h"
#include "platform/firestore/Value.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vrex::backend::rules {

enum class Operation { Get, List, Create, Update, Delete };

QString operationName(Operation operation);

// The documents a rule may consult besides the one it guards. For a write they stand as before
// the whole batch and as the whole batch leaves them, so a rule can demand that other documents
// change together with its own (a new wall and its creator's counter). For a read both are the
// stored documents.
class DocumentView {
public:
    virtual ~DocumentView() = default;
    // The stored document at the path before the request; nullptr when there is none.
    virtual const firestore::ValueMap* before(const QString& path) const = 0;
    // The document at the path as the whole batch leaves it; nullptr when there is none.
    virtual const firestore::ValueMap* after(const QString& path) const = 0;
    // The documents the batch writes, each once, in the order first written (none for a read).
    virtual QStringList writtenPaths() const = 0;
    // Whether a document of the query's collection matches its filters as the whole batch leaves
    // the store (for a read, as stored), so a rule can ask what a collection holds (a wall's routes
    // by other climbers); the query's order, cursors and limit are not consulted.
    virtual bool anyMatching(const firestore::QueryDefinition& query) const = 0;
};

// One access the database is asked for, as the rules see it.
struct Request {
    std::optional<QString> uid;  // the signed-in user; none when signed out
    // The signed-in user is one of the installation's owner accounts (the backend's setting).
    bool ownerAccount = false;
    Operation operation = Operation::Get;
    // The document (Get, Create, Update, Delete) or the collection (List) asked for.
    QString path;
    // For a collection-group List: the collection id; path is then empty.
    QString collectionGroup;
    // The pattern's wildcards, bound to the path's segments ({uid} → "u1").
    QHash<QString, QString> params;
    // The stored document (Get, Update, Delete; null when it does not exist).
    const firestore::ValueMap* existing = nullptr;
    // The document as it would be after the write (Create, Update).
    const firestore::ValueMap* incoming = nullptr;
    // The query's equality filters (List), so a rule can demand "only your own documents".
    std::vector<std::pair<firestore::FieldPath, firestore::Value>> queryEqualities;
    // The query's array-contains filters (List), so a rule can demand "only lists that hold you".
    std::vector<std::pair<firestore::FieldPath, firestore::Value>> queryArrayContains;
    // The query's orderings as given and its limit (List), so a rule can allow a short newest-first
    // list of everybody's documents.
    std::vector<firestore::OrderBy> queryOrderBy;
    std::optional<std::int64_t> queryLimit;
    // A List that only counts the matching documents (an aggregation: no document is read).
    bool countOnly = false;
    // When the request is made (a write's commit time, which server time stamps take); none when
    // the caller does not say, and then every rule that needs it refuses.
    std::optional<firestore::Timestamp> time;
    // Other documents; none when the caller offers no view, and then every rule that needs one refuses.
    const DocumentView* documents = nullptr;

    bool signedIn() const { return uid.has_value() && !uid->isEmpty(); }
    QString param(const QString& name) const { return params.value(name); }
};

using Condition = std::function<bool(const Request&)>;

// The conditions of one path pattern; an operation without a condition is refused.
struct Rule {
    QString pattern;  // e.g. "users/{uid}/blocks/{blockedId}"; {name} matches one segment
    Condition get;
    Condition list;
    Condition create;
    Condition update;
    Condition remove;
    // A count of a query's documents; without it a count needs what a list needs.
    Condition count;
};

// The table of rules. A path that no pattern matches is refused (fail closed); the first
// matching pattern decides.
class RuleTable {
public:
    class Builder {
    public:
        Builder& get(Condition c) { rule().get = std::move(c); return *this; }
        Builder& list(Condition c) { rule().list = std::move(c); return *this; }
        Builder& read(const Condition& c) { return get(c).list(c); }
        Builder& create(Condition c) { rule().create = std::move(c); return *this; }
        Builder& update(Condition c) { rule().update = std::move(c); return *this; }
        Builder& remove(Condition c) { rule().remove = std::move(c); return *this; }
        Builder& write(const Condition& c) { return create(c).update(c).remove(c); }
        Builder& count(Condition c) { rule().count = std::move(c); return *this; }

    private:
        friend class RuleTable;
        Builder(RuleTable& table, std::size_t index) : table_(table), index_(index) {}
        Rule& rule() { return table_.rules_[index_]; }
        RuleTable& table_;
        std::size_t index_;
    };

    // Adds a pattern (documents at even depths) and returns its builder.
    Builder match(const QString& pattern);

    // Whether the request is allowed; binds request.params from the matching pattern.
    bool allows(Request& request) const;

    // Every access allowed: for tests of other concerns and for tools, never for the app.
    static RuleTable allowAll();
    // Whether it is allowAll(): every request passes without reading anything.
    bool allowsAll() const { return allowAll_; }

    const std::vector<Rule>& rules() const { return rules_; }

private:
    bool allowsGroupList(Request& request) const;

    std::vector<Rule> rules_;
    bool allowAll_ = false;
};

// Binds the pattern's wildcards against the path's segments; false when they do not match.
bool matchPattern(const QString& pattern, const QString& path, QHash<QString, QString>* params);

}  // namespace vrex::backend::rules
