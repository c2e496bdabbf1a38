#pragma once

#include <QString>
#include <QStringList>

#include <variant>

namespace vrex::preferences {

// What the store holds under a key.
using PreferenceValue = std::variant<QString, bool, qint64, double, QStringList>;

struct PreferenceEntry {
    QString key;
    PreferenceValue value;
};

}  // namespace vrex::preferences
