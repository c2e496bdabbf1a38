/*
 * Holds the marks in a list ordered by marking time and a hash from URL to list node, so a lookup
 * needs no walk and the oldest mark is at the front. Both must change together, because a hash
 * entry left behind would point at a freed node.
 */
#include "core/widgets/images/DeadUrls.h"

#include "platform/clock/Clock.h"

#include <QHash>

#include <cstdint>
#include <list>

namespace vrex::deadUrls {

namespace {

struct DeadUrlTable {
    // Oldest mark first, so the bound drops the oldest.
    std::list<std::pair<QString, std::int64_t>> order;
    QHash<QString, std::list<std::pair<QString, std::int64_t>>::iterator> byUrl;

    // The url may be a reference into the very node that is erased, so it is not read again after
    // the list erase; the hash entry goes by iterator.
    void erase(const QString& url)
    {
        const auto it = byUrl.find(url);
        if (it == byUrl.end()) return;
        order.erase(it.value());
        byUrl.erase(it);
    }
};

DeadUrlTable& deadUrlTable()
{
    static DeadUrlTable table;
    return table;
}

}  // namespace

void mark(const QString& url)
{
    DeadUrlTable& table = deadUrlTable();
    // Dropping an earlier mark first gives a URL marked again a new time and a place at the back.
    table.erase(url);
    table.order.emplace_back(url, clock::Clock::current().monotonicMs());
    table.byUrl.insert(url, std::prev(table.order.end()));
    while (table.order.size() > kMaxDeadUrls) table.erase(table.order.front().first);
}

bool isDead(const QString& url)
{
    DeadUrlTable& table = deadUrlTable();
    const auto it = table.byUrl.constFind(url);
    if (it == table.byUrl.cend()) return false;
    const std::int64_t age = clock::Clock::current().monotonicMs() - it.value()->second;
    if (age <= std::chrono::milliseconds(kDeadFor).count()) return true;
    table.erase(url);
    return false;
}

std::size_t size() { return deadUrlTable().order.size(); }

void clear()
{
    deadUrlTable().order.clear();
    deadUrlTable().byUrl.clear();
}

}  // namespace vrex::deadUrls
