/*
 * Keeps functions by name in a sorted map, where an entry with an empty handler marks a function
 * that needs the internet; registering a name again replaces its entry.
 */
#include "platform/backend/functions/FunctionRegistry.h"

namespace vrex::backend {

void FunctionRegistry::add(const QString& name, FunctionHandler handler)
{
    entries_[name] = Entry{std::move(handler)};
}

void FunctionRegistry::addNeedsInternet(const QString& name)
{
    entries_[name] = Entry{};
}

// The pointer stays valid while other names are added, since std::map does not move its nodes.
const FunctionRegistry::Entry* FunctionRegistry::find(const QString& name) const
{
    const auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}

QStringList FunctionRegistry::names() const
{
    QStringList list;
    for (const auto& [name, entry] : entries_) list.append(name);
    return list;
}

}  // namespace vrex::backend
