/*
 * Turns the stored ranking document into typed rows and answers questions about them.
 * Leaderboard::fromMap parses each entry through LeaderboardEntry::fromMap and keeps the stored
 * order, which the lookups then rely on: nothing here sorts or recomputes a place. Overall and
 * category places are taken as the backend wrote them.
 */
#include "features/competitions/domain/Leaderboard.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/AppStrings.h"
#include "core/utils/FsParse.h"
#include "platform/text/DirectionControls.h"

#include <algorithm>

namespace vrex {

namespace {

// True only for the stored boolean true: flags written as texts or numbers do not count.
bool leaderboardFlag(const firestore::Value& value)
{
    // A missing field or another type gives no pointer, so an absent flag reads as false.
    const bool* flag = value.getIf<bool>();
    return flag && *flag;
}

}  // namespace

LeaderboardEntry LeaderboardEntry::fromMap(const firestore::ValueMap& data)
{
    LeaderboardEntry entry;
    entry.uid = FsParse::string(data.value(QStringLiteral("u")));
    // A ranking written before names lost their direction controls is drawn the right way round too.
    const std::optional<QString> name = FsParse::nonEmpty(text::withoutDirectionControls(FsParse::string(data.value(QStringLiteral("n")))));
    // The fallback is resolved while parsing, so an entry already read keeps its text when the
    // language changes.
    entry.name = name ? *name : AppStrings::current()->roleClimber();
    entry.photoUrl = FsParse::nonEmpty(data.value(QStringLiteral("p")));
    entry.rank = FsParse::integer(data.value(QStringLiteral("r")));
    entry.tops = FsParse::integer(data.value(QStringLiteral("tops")));
    entry.zones = FsParse::integer(data.value(QStringLiteral("zones")));
    entry.attemptsToTop = FsParse::integer(data.value(QStringLiteral("attemptsToTop")));
    entry.attemptsToZone = FsParse::integer(data.value(QStringLiteral("attemptsToZone")));
    entry.finished = leaderboardFlag(data.value(QStringLiteral("f")));
    entry.category = parseCompCategory(data.value(QStringLiteral("c")));
    // Stays empty rather than 0 when absent, because inCategory falls back to the overall place
    // only for an empty value.
    entry.categoryRank = FsParse::intOrNull(data.value(QStringLiteral("rc")));
    return entry;
}

Leaderboard Leaderboard::fromMap(const firestore::ValueMap& data)
{
    Leaderboard board;
    for (const firestore::ValueMap& map : FsParse::mapList(data.value(QStringLiteral("entries")))) {
        LeaderboardEntry entry = LeaderboardEntry::fromMap(map);
        // The uid is the key entryFor searches by; a row without one would answer a lookup for an
        // empty uid.
        if (!entry.uid.isEmpty()) board.entries.push_back(std::move(entry));
    }
    board.hidden = leaderboardFlag(data.value(QStringLiteral("hidden")));
    board.isFinal = leaderboardFlag(data.value(QStringLiteral("final")));
    board.unpublished = leaderboardFlag(data.value(QStringLiteral("unpublished")));
    board.updatedAt = FsParse::dateOrNull(data.value(QStringLiteral("updatedAt")));
    return board;
}

bool Leaderboard::hasCategories() const
{
    return std::any_of(entries.begin(), entries.end(),
                       [](const LeaderboardEntry& entry) { return entry.category.has_value(); });
}

std::optional<LeaderboardEntry> Leaderboard::entryFor(const QString& uid) const
{
    for (const LeaderboardEntry& entry : entries) {
        if (entry.uid == uid) return entry;
    }
    return std::nullopt;
}

std::vector<RankedItem<LeaderboardEntry>> Leaderboard::inCategory(CompCategory category) const
{
    return rankedIn(
        entries, category, [](const LeaderboardEntry& entry) { return entry.category; },
        [](const LeaderboardEntry& previous, const LeaderboardEntry& entry) {
            // Both sides fall back separately: a category place 2 beside an entry with no category
            // place but overall place 2 counts as a tie.
            return previous.categoryRank.value_or(previous.rank) == entry.categoryRank.value_or(entry.rank);
        });
}

}  // namespace vrex
