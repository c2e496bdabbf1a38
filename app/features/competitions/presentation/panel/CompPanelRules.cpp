/*
 * Decides which competitions a user sees in the panel and how each one is titled, labelled and
 * coloured. The functions share no state and take their texts from the localisation passed in. The
 * subtitle reuses the status label, except on a draft, where the draft badge takes its place.
 */
#include "features/competitions/presentation/panel/CompPanelRules.h"

#include "app/l10n/AppLocalizations.h"

#include <QStringList>

#include <algorithm>

namespace vrex {

std::vector<CompetitionEntity> compPanelVisible(std::vector<CompetitionEntity> source, bool admin, const QString& uid)
{
    if (admin) return source;
    // Works on the function's own copy and keeps the order of what remains.
    std::erase_if(source, [&uid](const CompetitionEntity& c) {
        if (!c.draft) return false;
        // An empty uid owns nothing; without that test it would match a draft whose creatorId is
        // empty too.
        const bool own = !uid.isEmpty() && (c.creatorId == uid || c.coAuthorIds.contains(uid));
        return !own;
    });
    return source;
}

QColor compStatusColour(CompetitionStatus status)
{
    switch (status) {
    case CompetitionStatus::scheduled: return compStatusColours::scheduled;
    case CompetitionStatus::running: return compStatusColours::running;
    case CompetitionStatus::finished: return compStatusColours::finished;
    case CompetitionStatus::migrated: return compStatusColours::migrated;
    }
    // Reached only by a value outside the enum, which is treated as scheduled, here and in the
    // label.
    return compStatusColours::scheduled;
}

QString compStatusLabel(const l10n::AppLocalizations& l, CompetitionStatus status)
{
    switch (status) {
    case CompetitionStatus::scheduled: return l.compScheduled();
    case CompetitionStatus::running: return l.compRunning();
    case CompetitionStatus::finished: return l.compFinished();
    case CompetitionStatus::migrated: return l.compMigrated();
    }
    return l.compScheduled();
}

QString compPanelTileTitle(const l10n::AppLocalizations& l, const QString& name,
                           const std::function<QString(const QString&)>& censor)
{
    // Trimming serves the test alone: a name with outer spaces is passed on as it is. Without a
    // censor function the name is shown unchanged.
    if (name.trimmed().isEmpty()) return l.compDraftUntitled();
    return censor ? censor(name) : name;
}

QString compPanelTileSubtitle(const l10n::AppLocalizations& l, const CompetitionEntity& competition,
                              const QString& createdText)
{
    QStringList parts;
    parts << (competition.draft ? l.compDraftBadge() : compStatusLabel(l, competition.status));
    // An empty location is skipped so that no two separators meet: a draft without one reads as
    // badge, dot, created text.
    if (!competition.location.isEmpty()) parts << competition.location;
    parts << createdText;
    return parts.join(QStringLiteral(" · "));
}

}  // namespace vrex
