#pragma once

#include "features/competitions/domain/BoulderAttempt.h"
#include "features/competitions/domain/CompCategory.h"
#include "features/competitions/domain/CompScore.h"
#include "features/competitions/domain/CompetitionBoulder.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace vrex::l10n {
class AppLocalizations;
}

namespace vrex {

// What the ranking tab hands to an export: its filtered list in position order and what the files
// show beside it. Plain values, so a copy can be built on a worker.
struct RankingExportInput {
    QString competitionId;
    std::vector<CompScore> entries;
    // Men or women; none for the filters "all" and "none".
    std::optional<CompCategory> category;
    std::vector<BoulderAttempt> attempts;
    std::vector<CompetitionBoulder> boulders;
    // Given only when the competition uses categories.
    std::optional<QHash<QString, CompCategory>> categories;
};

// What the exports read besides the list: e-mails from the user documents, names typed at entry.
struct RankingExportExtras {
    QHash<QString, QString> emails;
    QHash<QString, QString> enteredNames;
};

// One boulder's cell of a climber, from the stored result (no result: nothing reached).
struct ExportBoulderCell {
    std::optional<std::int64_t> zone;
    std::optional<std::int64_t> top;
    std::int64_t failed = 0;
};

// One climber row as every export shows it; positions are 1, 2, 3 ... without shared places.
struct ExportRow {
    int position = 0;
    CompScore score;
    BackendPoints points;
    QString email;  // empty without one
    QString enteredName;
    std::optional<CompCategory> category;
    std::vector<ExportBoulderCell> cells;  // in boulder order
};

struct ExportTable {
    std::optional<CompCategory> category;
    QStringList boulderLabels;  // "B<order + 1>"
    QStringList boulderNames;
    std::vector<ExportRow> rows;
};

// The boulders in ascending `order` (stable for equal orders).
std::vector<CompetitionBoulder> boulderOrder(std::vector<CompetitionBoulder> boulders);

ExportBoulderCell exportBoulderCell(const BoulderAttempt* attempt);

ExportTable buildExportTable(const RankingExportInput& input, const RankingExportExtras& extras);

// 🥇 🥈 🥉 for the first three, 🥔 for the last of four or more, else the position ("4"; with
// `hashPrefix` "#4").
QString exportMedalText(int position, int count, bool hashPrefix);

QString exportCategoryName(const l10n::AppLocalizations& t, CompCategory category);

// "<base>" or "<base> – <category>".
QString exportTitle(const QString& base, const l10n::AppLocalizations& t, std::optional<CompCategory> category);

enum class RankingExportKind { Pdf, Excel, Image };

// "rebricek_<id>[_muzi|_zeny]_<yyyyMMdd_HHmm>.<ext>" from the local time; the id unchanged (the
// saving step keeps the name inside the exports folder).
QString rankingExportFileName(const QString& competitionId, std::optional<CompCategory> category,
                              const QDateTime& localTime, RankingExportKind kind);

// The uids to read e-mails for: trimmed, without empty ones and duplicates, in first-seen order.
QStringList exportEmailUids(const std::vector<CompScore>& entries);

}  // namespace vrex
