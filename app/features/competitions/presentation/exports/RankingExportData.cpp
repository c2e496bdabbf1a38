/*
 * Turns a ranking list and its extras into the plain table that the PDF, workbook and image
 * builders take, and makes the titles, position marks and file names that go with it.
 * buildExportTable does the main work: it sorts the boulders once, indexes the attempts by climber
 * and boulder, and lets exportBoulderCell fill each climber's cells in that order. exportEmailUids
 * serves the earlier step that loads the e-mails; it trims uids just as the table's e-mail lookup
 * does, so the keys match. No state is kept between calls.
 */
#include "features/competitions/presentation/exports/RankingExportData.h"

#include "app/l10n/AppLocalizations.h"

#include <QSet>

#include <algorithm>

namespace vrex {

std::vector<CompetitionBoulder> boulderOrder(std::vector<CompetitionBoulder> boulders)
{
    std::stable_sort(boulders.begin(), boulders.end(),
                     [](const CompetitionBoulder& a, const CompetitionBoulder& b) { return a.order < b.order; });
    return boulders;
}

// A stored count wins; without one it is rebuilt from the failures plus one for a top. With 2
// failed attempts and a top, zone and top both become 3; with 2 failed attempts and only a zone,
// zone is 2 and top stays empty.
ExportBoulderCell exportBoulderCell(const BoulderAttempt* attempt)
{
    ExportBoulderCell cell;
    if (!attempt) return cell;
    const bool topped = attempt->tops > 0;
    const std::int64_t tops = topped ? 1 : 0;
    cell.failed = attempt->failedAttempts;
    // A top implies the zone, so a topped boulder gets a zone value even when zoneAttempts is 0.
    if (topped || attempt->zoneAttempts > 0)
        cell.zone = attempt->attemptsToZone.value_or(attempt->failedAttempts + tops);
    if (topped) cell.top = attempt->attemptsToTop.value_or(tops + attempt->failedAttempts);
    return cell;
}

ExportTable buildExportTable(const RankingExportInput& input, const RankingExportExtras& extras)
{
    ExportTable table;
    table.category = input.category;
    const std::vector<CompetitionBoulder> boulders = boulderOrder(input.boulders);
    for (const CompetitionBoulder& b : boulders) {
        table.boulderLabels << QStringLiteral("B%1").arg(b.order + 1);
        table.boulderNames << b.name;
    }
    // uid -> boulder id -> attempt; the last stored result of a pair counts.
    QHash<QString, QHash<QString, const BoulderAttempt*>> byClimber;
    // The index holds pointers into input.attempts, so the input must stay unchanged until the
    // cells are built.
    for (const BoulderAttempt& a : input.attempts) byClimber[a.climberUid][a.boulderId] = &a;

    table.rows.reserve(input.entries.size());
    int position = 0;
    for (const CompScore& score : input.entries) {
        ExportRow row;
        row.position = ++position;
        row.score = score;
        row.points = calculateBackendPoints(score);
        row.email = extras.emails.value(score.uid.trimmed());
        row.enteredName = extras.enteredNames.value(score.uid);
        // Without categories, or for a climber missing from the map, the row's category stays
        // empty.
        if (input.categories) {
            const auto it = input.categories->constFind(score.uid);
            if (it != input.categories->constEnd()) row.category = *it;
        }
        const auto results = byClimber.constFind(score.uid);
        row.cells.reserve(boulders.size());
        for (const CompetitionBoulder& b : boulders) {
            // A boulder without a result yields a null pointer and so an empty cell, which keeps
            // the cells index for index in step with boulderLabels and boulderNames.
            const BoulderAttempt* attempt = results == byClimber.constEnd() ? nullptr : results->value(b.id);
            row.cells.push_back(exportBoulderCell(attempt));
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

QString exportMedalText(int position, int count, bool hashPrefix)
{
    switch (position) {
    case 1: return QStringLiteral("🥇");
    case 2: return QStringLiteral("🥈");
    case 3: return QStringLiteral("🥉");
    default: break;
    }
    // The last of three keeps bronze; position 5 of 5 gets the potato, while 5 of 6 stays a
    // number.
    if (count >= 4 && position == count) return QStringLiteral("🥔");
    return (hashPrefix ? QStringLiteral("#") : QString()) + QString::number(position);
}

QString exportCategoryName(const l10n::AppLocalizations& t, CompCategory category)
{
    return category == CompCategory::Men ? t.compCategoryMen() : t.compCategoryWomen();
}

QString exportTitle(const QString& base, const l10n::AppLocalizations& t, std::optional<CompCategory> category)
{
    if (!category) return base;
    return base + QStringLiteral(" – ") + exportCategoryName(t, *category);
}

QString rankingExportFileName(const QString& competitionId, std::optional<CompCategory> category,
                              const QDateTime& localTime, RankingExportKind kind)
{
    QString suffix;
    if (category) suffix = *category == CompCategory::Men ? QStringLiteral("_muzi") : QStringLiteral("_zeny");
    QString extension;
    switch (kind) {
    case RankingExportKind::Pdf: extension = QStringLiteral(".pdf"); break;
    case RankingExportKind::Excel: extension = QStringLiteral(".xlsx"); break;
    case RankingExportKind::Image: extension = QStringLiteral(".png"); break;
    }
    return QStringLiteral("rebricek_") + competitionId + suffix + QLatin1Char('_') +
           localTime.toString(QStringLiteral("yyyyMMdd_HHmm")) + extension;
}

QStringList exportEmailUids(const std::vector<CompScore>& entries)
{
    QStringList uids;
    QSet<QString> seen;
    for (const CompScore& s : entries) {
        const QString uid = s.uid.trimmed();
        if (uid.isEmpty() || seen.contains(uid)) continue;
        seen.insert(uid);
        uids << uid;
    }
    return uids;
}

}  // namespace vrex
