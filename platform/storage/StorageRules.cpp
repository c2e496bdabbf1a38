#include "platform/storage/StorageRules.h"

#include <array>

namespace vrex::storage {

namespace {

enum class Who {
    Nobody,
    SignedIn,
    Owner,  // the signed-in user whose uid is the path's {uid} segment
};

struct Rule {
    const char* pattern;  // segments: a literal, "{uid}" (any one segment) or "**" (the rest, maybe nothing)
    Who read;
    Who write;
};

// The first rule whose pattern matches the path decides.
constexpr std::array kRules{
    Rule{"users/{uid}/**", Who::SignedIn, Who::Owner},
    Rule{"users/**", Who::SignedIn, Who::Nobody},
    Rule{"**", Who::SignedIn, Who::SignedIn},
};

struct Match {
    bool matches = false;
    std::optional<QString> uid;
};

Match match(const char* pattern, const QStringList& segments)
{
    const QStringList parts = QString::fromLatin1(pattern).split(QLatin1Char('/'));
    Match result;
    qsizetype i = 0;
    for (const QString& part : parts) {
        if (part == QLatin1String("**")) {
            result.matches = true;
            return result;
        }
        if (i >= segments.size()) return {};
        if (part == QLatin1String("{uid}")) {
            result.uid = segments[i];
        } else if (part != segments[i]) {
            return {};
        }
        ++i;
    }
    result.matches = i == segments.size();
    return result;
}

bool permits(Who who, const Match& m, const std::optional<QString>& uid)
{
    switch (who) {
    case Who::Nobody:
        return false;
    case Who::SignedIn:
        return uid.has_value();
    case Who::Owner:
        return uid.has_value() && m.uid == uid;
    }
    return false;
}

}  // namespace

bool storageAllows(StorageAccess access, const StoragePath& path, const std::optional<QString>& uid)
{
    const QStringList segments = path.segments();
    for (const Rule& rule : kRules) {
        const Match m = match(rule.pattern, segments);
        if (!m.matches) continue;
        return permits(access == StorageAccess::Read ? rule.read : rule.write, m, uid);
    }
    return false;
}

}  // namespace vrex::storage
