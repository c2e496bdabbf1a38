/*
 * Keeps one fixed list of paths and tests for an exact match, so callers pass the bare path:
 * "/login" matches, "/login?from=x" does not.
 */
#include "core/router/AuthPages.h"

namespace vrex {

const QStringList& authPages()
{
    static const QStringList pages{QStringLiteral("/splash"), QStringLiteral("/onboarding"), QStringLiteral("/login"),
                                   QStringLiteral("/trust-disclaimer"), QStringLiteral("/welcome")};
    return pages;
}

bool isAuthPage(const QString& path) { return authPages().contains(path); }

}  // namespace vrex
