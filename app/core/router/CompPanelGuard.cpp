/*
 * Makes a function that checks the path, then the role, then the co-authored competitions, and
 * returns a redirect or nullopt to let the path through.
 */
#include "core/router/CompPanelGuard.h"

#include "core/account/AccountProviders.h"
#include "core/competitions/CompetitionsProviders.h"

namespace vrex {

RouterSession::Guard compPanelGuard(providers::Ref ref)
{
    return [ref](const QString& path) -> std::optional<QString> {
        if (!path.startsWith(QLatin1String("/comp-panel"))) return std::nullopt;
        const auto role = ref.read(currentRoleProvider);
        // Only a first load passes undecided; a reload that still holds an earlier value goes on
        // to the checks below.
        if (role.isLoading() && !role.hasValue()) return std::nullopt;
        if (ref.read(isOrganizerProvider)) return std::nullopt;
        const auto competitions = ref.read(coAuthoredCompetitionsProvider);
        if (competitions.isLoading() && !competitions.hasValue()) return std::nullopt;
        if (competitions.hasError() || !competitions.hasValue() || competitions.valueOrNull()->empty()) {
            return QStringLiteral("/profile");
        }
        return std::nullopt;
    };
}

}  // namespace vrex
