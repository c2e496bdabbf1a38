#pragma once

#include "features/competitions/data/EntrantNames.h"
#include "features/competitions/presentation/exports/RankingExportData.h"
#include "platform/firestore/Firestore.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>

class QWidget;

namespace vrex {

// uid -> trimmed e-mail of the users' documents, all read at once; the uids are cleaned first
// (exportEmailUids), and without any nothing is read. One failed read fails the whole load.
QCoro::Task<QHash<QString, QString>> loadExportEmails(firestore::Firestore db, QStringList uids);

// What one export run needs besides its input. `now` is the clock's time (UTC); the file name
// uses its local form.
struct RankingExportContext {
    firestore::Firestore db;
    std::shared_ptr<const EntrantNames> entrantNames;
    std::shared_ptr<const l10n::AppLocalizations> catalogue;
    QDateTime now;
};

// Reads the e-mails (and, for the workbook, the entered names), builds the file on a worker and
// writes it into the documents folder's "exports", replacing one of the same name. Returns the
// full path; every failure reaches the caller and leaves no file.
QCoro::Task<QString> saveRankingExport(RankingExportKind kind, RankingExportInput input, RankingExportContext context);

// The saved note's text ("PDF saved: <path>"), the saved dialog's title and the failure text.
QString rankingExportSavedText(const l10n::AppLocalizations& t, RankingExportKind kind, const QString& path);
QString rankingExportSavedTitle(const l10n::AppLocalizations& t, RankingExportKind kind);
QString rankingExportFailedText(const l10n::AppLocalizations& t, RankingExportKind kind, const QString& reason);

// The ranking tab's download: runs saveRankingExport with the app's database, the clock and the
// catalogue of `view`, then, while `view` is still there, shows the saved note and the saved
// dialog, or the failure note. The file is written even when `view` goes meanwhile.
QCoro::Task<> exportRanking(QWidget* view, RankingExportKind kind, RankingExportInput input);
// As above over the given database and entrants' names (the catalogue is taken from `view`).
QCoro::Task<> exportRanking(QWidget* view, RankingExportKind kind, RankingExportInput input, RankingExportContext context);

}  // namespace vrex
