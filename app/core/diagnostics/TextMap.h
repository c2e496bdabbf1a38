#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace vrex {

// Texts under text keys, in the order they were gathered (device, screen and memory facts).
using TextMap = std::vector<std::pair<QString, QString>>;

// Replaces the value under the key, or appends it.
inline void setFact(TextMap& map, const QString& key, const QString& value)
{
    for (auto& [k, v] : map) {
        if (k == key) {
            v = value;
            return;
        }
    }
    map.emplace_back(key, value);
}

}  // namespace vrex
