#include "platform/backend/jobs/LiveLeaderboard.h"

#include "platform/competitions/ResultScoring.h"
#include "platform/text/DirectionControls.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vrex::backend::jobs {

namespace {

using competitions::ResultCounts;
using competitions::ScoreTotals;
using firestore::Timestamp;
using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

namespace liveLimits {
constexpr std::int64_t kMaxFreezeMinutes = 600;
constexpr qsizetype kNameUnits = 80;
constexpr std::int64_t kMicrosPerMinute = std::int64_t{60} * 1'000'000;
}  // namespace liveLimits

// A stored number as an integer: integers as they are, decimals cut toward zero, texts of digits.
std::optional<std::int64_t> liveIntOrNull(const Value* value)
{
    if (!value) return std::nullopt;
    if (const auto* i = value->getIf<std::int64_t>()) return *i;
    if (const auto* d = value->getIf<double>()) {
        if (!std::isfinite(*d) || std::fabs(*d) >= 9.2e18) return std::nullopt;
        return static_cast<std::int64_t>(std::trunc(*d));
    }
    if (const auto* s = value->getIf<QString>()) {
        bool ok = false;
        const qlonglong parsed = s->trimmed().toLongLong(&ok);
        if (ok) return parsed;
    }
    return std::nullopt;
}

const Value* liveField(const ValueMap& map, const char* key)
{
    return map.find(QString::fromLatin1(key));
}

// A switch that is on unless stored off: booleans as they are, numbers other than 0 and the text
// "true" in any letter case count as on, other texts as off; anything else keeps the fallback.
bool liveSwitch(const ValueMap& map, const char* key, bool fallback)
{
    const Value* value = liveField(map, key);
    if (!value) return fallback;
    if (const auto* b = value->getIf<bool>()) return *b;
    if (const auto* i = value->getIf<std::int64_t>()) return *i != 0;
    if (const auto* d = value->getIf<double>()) return *d != 0;
    if (const auto* s = value->getIf<QString>()) return s->trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    return fallback;
}

QString liveText(const ValueMap& map, const char* key)
{
    const Value* value = liveField(map, key);
    const QString* text = value ? value->getIf<QString>() : nullptr;
    return text ? *text : QString();
}

// A stored time: a timestamp, or an ISO 8601 text; none otherwise.
std::optional<std::int64_t> liveMicros(const ValueMap& map, const char* key)
{
    const Value* value = liveField(map, key);
    if (!value) return std::nullopt;
    if (const auto* t = value->getIf<Timestamp>()) return t->toMicrosecondsSinceEpoch();
    if (const auto* s = value->getIf<QString>()) {
        QDateTime parsed = QDateTime::fromString(s->trimmed(), Qt::ISODateWithMs);
        if (!parsed.isValid()) parsed = QDateTime::fromString(s->trimmed(), Qt::ISODate);
        if (parsed.isValid()) return parsed.toMSecsSinceEpoch() * 1000;
    }
    return std::nullopt;
}

bool liveRunning(const ValueMap& competition)
{
    return liveText(competition, "status") == QLatin1String("running");
}

bool liveEnded(const ValueMap& competition)
{
    const QString status = liveText(competition, "status");
    return status == QLatin1String("finished") || status == QLatin1String("migrated");
}

// The freeze's start as microseconds, for a running competition with freeze minutes and a planned end.
std::optional<std::int64_t> liveFreezeStartMicros(const ValueMap& competition)
{
    if (!liveRunning(competition)) return std::nullopt;
    const std::int64_t minutes =
        std::clamp<std::int64_t>(liveIntOrNull(liveField(competition, "leaderboardFreezeMinutes")).value_or(0), 0,
                                 liveLimits::kMaxFreezeMinutes);
    if (minutes <= 0) return std::nullopt;
    const auto started = liveMicros(competition, "startedAt");
    const auto duration = liveIntOrNull(liveField(competition, "durationMinutes"));
    if (!started || !duration) return std::nullopt;
    return *started + (*duration - minutes) * liveLimits::kMicrosPerMinute;
}

// One compact result of a scorecard, read as the app reads it (clamped, not yet made consistent).
ResultCounts liveResultCounts(const ValueMap& result)
{
    // Keys as literals: this runs for every result of every scorecard.
    const auto clamped = [&result](const QString& key, std::int64_t low, std::int64_t high) -> std::optional<std::int64_t> {
        const auto number = liveIntOrNull(result.find(key));
        if (!number) return std::nullopt;
        return std::clamp(*number, low, high);
    };
    ResultCounts counts;
    counts.failedAttempts = clamped(QStringLiteral("f"), 0, competitions::kMaxAttempts).value_or(0);
    counts.zoneAttempts = clamped(QStringLiteral("z"), 0, 1).value_or(0);
    counts.tops = clamped(QStringLiteral("t"), 0, 1).value_or(0);
    counts.attemptsToZone = clamped(QStringLiteral("az"), 1, competitions::kMaxAttempts);
    counts.attemptsToTop = clamped(QStringLiteral("at"), 1, competitions::kMaxAttempts);
    return counts;
}

struct LiveRow {
    QString uid;
    const ValueMap* scorecard = nullptr;
    ScoreTotals totals;
    QString category;
};

// When a result was last changed, in ms: its own "u", else the scorecard's last write.
std::optional<std::int64_t> liveResultMs(const ValueMap& result, const ValueMap& scorecard)
{
    if (const auto u = liveIntOrNull(result.find(QStringLiteral("u")))) return *u;
    if (const auto written = liveMicros(scorecard, "updatedAt")) return *written / 1000;
    return std::nullopt;
}

// The rows of scorecards with at least one result on a boulder that exists. A result made at or
// before the last reset of the results is stale (a device that was offline during the reset may
// still deliver it) and does not count.
std::vector<LiveRow> liveRowsOf(const QSet<QString>& boulderIds, const std::vector<LiveScorecard>& scorecards,
                                const QHash<QString, QString>& categories, std::optional<std::int64_t> resetMs)
{
    std::vector<LiveRow> rows;
    rows.reserve(scorecards.size());
    for (const LiveScorecard& card : scorecards) {
        if (!card.data || card.uid.isEmpty()) continue;
        const Value* resultsValue = liveField(*card.data, "results");
        const ValueMap* results = resultsValue ? resultsValue->toMap() : nullptr;
        if (!results) continue;
        LiveRow row{card.uid, card.data, {}, {}};
        bool counted = false;
        for (const auto& [boulderId, result] : *results) {
            const ValueMap* compact = result.toMap();
            if (!compact || !boulderIds.contains(boulderId)) continue;
            if (resetMs) {
                const auto changed = liveResultMs(*compact, *card.data);
                if (!changed || *changed <= *resetMs) continue;
            }
            row.totals.add(liveResultCounts(*compact));
            counted = true;
        }
        if (!counted) continue;
        const QString category = categories.value(card.uid);
        if (category == QLatin1String("m") || category == QLatin1String("f")) row.category = category;
        rows.push_back(std::move(row));
    }
    // Best first; ties in a fixed order (by uid) so an unchanged ranking is written the same way.
    std::sort(rows.begin(), rows.end(), [](const LiveRow& a, const LiveRow& b) {
        const int order = competitions::compareTotals(a.totals, b.totals);
        return order != 0 ? order < 0 : a.uid < b.uid;
    });
    return rows;
}

ValueMap liveEntryOf(const LiveRow& row, int rank, std::optional<int> categoryRank)
{
    ValueMap entry;
    entry.insert(QStringLiteral("u"), row.uid);
    const QString name =
        text::withoutDirectionControls(liveText(*row.scorecard, "climberName")).trimmed().left(liveLimits::kNameUnits);
    if (!name.isEmpty()) entry.insert(QStringLiteral("n"), name);
    const QString photo = liveText(*row.scorecard, "climberPhotoUrl").trimmed();
    if (!photo.isEmpty()) entry.insert(QStringLiteral("p"), photo);
    entry.insert(QStringLiteral("r"), std::int64_t{rank});
    entry.insert(QStringLiteral("tops"), row.totals.tops);
    entry.insert(QStringLiteral("zones"), row.totals.zones);
    entry.insert(QStringLiteral("attemptsToTop"), row.totals.attemptsToTop);
    entry.insert(QStringLiteral("attemptsToZone"), row.totals.attemptsToZone);
    const Value* finished = liveField(*row.scorecard, "finished");
    entry.insert(QStringLiteral("f"), finished && *finished == Value(true));
    if (!row.category.isEmpty()) {
        entry.insert(QStringLiteral("c"), row.category);
        entry.insert(QStringLiteral("rc"), std::int64_t{*categoryRank});
    }
    return entry;
}

ValueList liveEntriesOf(const std::vector<LiveRow>& rows)
{
    const std::vector<int> ranks = competitions::sharedRanksBy(rows, [](const LiveRow& row) { return row.totals; });
    // Places within a category, shared as the overall places are: the previous row of the same
    // category decides.
    struct CategoryRun {
        const LiveRow* previous = nullptr;
        int count = 0;
        int rank = 0;
    };
    QHash<QString, CategoryRun> runs;
    ValueList entries;
    entries.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::optional<int> categoryRank;
        if (!rows[i].category.isEmpty()) {
            CategoryRun& run = runs[rows[i].category];
            ++run.count;
            if (!run.previous || competitions::compareTotals(run.previous->totals, rows[i].totals) != 0) run.rank = run.count;
            run.previous = &rows[i];
            categoryRank = run.rank;
        }
        entries.emplace_back(liveEntryOf(rows[i], ranks[i], categoryRank));
    }
    return entries;
}

}  // namespace

std::int64_t liveScoringVersion(const ValueMap& competition)
{
    return liveIntOrNull(liveField(competition, "scoringVersion")).value_or(1);
}

bool liveRankingFrozenAt(const ValueMap& competition, const Timestamp& at)
{
    const auto freezeStart = liveFreezeStartMicros(competition);
    if (!freezeStart) return false;
    const std::int64_t reference = liveMicros(competition, "pausedAt").value_or(at.toMicrosecondsSinceEpoch());
    return reference >= *freezeStart;
}

std::optional<Timestamp> liveRankingFreezeStart(const ValueMap& competition)
{
    if (liveMicros(competition, "pausedAt")) return std::nullopt;
    const auto start = liveFreezeStartMicros(competition);
    if (!start) return std::nullopt;
    return Timestamp::fromMicrosecondsSinceEpoch(*start);
}

ValueMap liveLeaderboardOf(const ValueMap& competition, const QSet<QString>& boulderIds,
                           const std::vector<LiveScorecard>& scorecards, const QHash<QString, QString>& categories,
                           const Timestamp& reference)
{
    const bool ended = liveEnded(competition);
    const bool unpublished = ended && !liveSwitch(competition, "showResultsAtEnd", true);
    const bool hidden = unpublished || (!ended && !liveSwitch(competition, "showLiveLeaderboard", true));
    const bool frozen = liveRankingFrozenAt(competition, reference);
    const auto resetMicros = liveMicros(competition, "resultsResetAt");
    const std::optional<std::int64_t> resetMs =
        resetMicros ? std::optional<std::int64_t>(*resetMicros / 1000) : std::nullopt;
    ValueList entries;
    if (!hidden && !unpublished && !frozen) entries = liveEntriesOf(liveRowsOf(boulderIds, scorecards, categories, resetMs));
    ValueMap board;
    board.insert(QStringLiteral("entries"), std::move(entries));
    board.insert(QStringLiteral("hidden"), hidden);
    board.insert(QStringLiteral("final"), ended);
    board.insert(QStringLiteral("unpublished"), unpublished);
    return board;
}

}  // namespace vrex::backend::jobs
