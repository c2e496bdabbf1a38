#pragma once

#include "platform/firestore/FieldPath.h"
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

// One access the database is asked for, as the rules see it.
struct Request {
    std::optional<QString> uid;  // the signed-in user; none when signed out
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

    const std::vector<Rule>& rules() const { return rules_; }

private:
    bool allowsGroupList(Request& request) const;

    std::vector<Rule> rules_;
    bool allowAll_ = false;
};

// Binds the pattern's wildcards against the path's segments; false when they do not match.
bool matchPattern(const QString& pattern, const QString& path, QHash<QString, QString>* params);

}  // namespace vrex::backend::rules
