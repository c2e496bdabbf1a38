#pragma once

#include <QString>

namespace vrex {

// A person as an authors line or a co-author picker names them: the uid and the display name.
struct AuthorRef {
    QString id;
    QString name;

    bool operator==(const AuthorRef&) const = default;
};

}  // namespace vrex
