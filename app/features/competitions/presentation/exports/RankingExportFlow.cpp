/*
 * Runs one ranking export from the request to the saved file and the message about it.
 * exportRanking takes the texts from the view and starts saveRankingExport, which first loads
 * e-mails and perhaps entered names, then builds and saves the file on a worker. Errors travel up
 * as exceptions and become a note only in exportRanking. The waits there are bound to the view, so
 * nothing is shown once it has gone.
 */
#include "features/competitions/presentation/exports/RankingExportFlow.h"

#include "app/l10n/AppLocalizations.h"
#include "core/io/LocalFiles.h"
#include "core/localization/Localization.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/VrexNote.h"
#include "features/competitions/presentation/exports/RankingPdf.h"
#include "features/competitions/presentation/exports/RankingPng.h"
#include "features/competitions/presentation/exports/RankingSavedDialog.h"
#include "features/competitions/presentation/exports/RankingXlsx.h"
#include "platform/async/Worker.h"
#include "platform/clock/Clock.h"
#include "platform/router/Modals.h"

#include <QPointer>
#include <QWidget>

#include <exception>
#include <vector>

namespace vrex {

namespace {

// Runs on the worker, so it works only on the values handed in. withCategories matters to the
// workbook alone and localNow to the PDF alone.
QByteArray buildExportBytes(RankingExportKind kind, const ExportTable& table, bool withCategories,
                            const std::shared_ptr<const l10n::AppLocalizations>& t, const QDateTime& localNow)
{
    switch (kind) {
    case RankingExportKind::Pdf: return buildRankingPdf(table, *t, localNow);
    case RankingExportKind::Excel: return buildRankingXlsx(table, withCategories, *t);
    case RankingExportKind::Image: return buildRankingPng(table, *t);
    }
    return {};
}

// Needs a non-null pointer, since the error is rethrown to read its text. Anything not derived
// from std::exception gives an empty reason.
QString errorReason(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QString();
    }
}

}  // namespace

// Reads are started together and then awaited one by one. A climber whose document is missing, or
// whose e-mail is not a string or is blank, simply has no entry in the result.
QCoro::Task<QHash<QString, QString>> loadExportEmails(firestore::Firestore db, QStringList uids)
{
    std::vector<CompScore> entries;
    // The uids are wrapped in otherwise empty scores so that exportEmailUids can apply its one
    // cleaning rule here too.
    for (const QString& uid : uids) entries.push_back(CompScore{.uid = uid});
    const QStringList cleaned = exportEmailUids(entries);
    QHash<QString, QString> emails;
    if (cleaned.isEmpty()) co_return emails;
    // Tasks start when made: every read is on its way before the first is awaited.
    std::vector<QCoro::Task<firestore::DocumentSnapshot>> reads;
    reads.reserve(static_cast<std::size_t>(cleaned.size()));
    for (const QString& uid : cleaned) {
        // An id with a separator is no user's and would name another document.
        if (uid.contains(QLatin1Char('/'))) continue;
        reads.push_back(db.collection(QStringLiteral("users")).doc(uid).get());
    }
    std::exception_ptr failure;
    for (auto& read : reads) {
        try {
            const firestore::DocumentSnapshot snapshot = co_await read;
            if (!snapshot.exists()) continue;
            const firestore::Value email = snapshot.get(firestore::FieldPath(QStringLiteral("email")));
            if (!email.is<QString>()) continue;
            const QString trimmed = std::get<QString>(email).trimmed();
            // Keyed by the document's own id, not by position: uids skipped above leave reads
            // shorter than cleaned, so the indexes need not match.
            if (!trimmed.isEmpty()) emails.insert(snapshot.id(), trimmed);
        } catch (...) {
            // Every read is awaited to its end before the failure is passed on.
            if (!failure) failure = std::current_exception();
        }
    }
    // Only the first failure is kept, and it discards the e-mails that were read successfully.
    if (failure) std::rethrow_exception(failure);
    co_return emails;
}

QCoro::Task<QString> saveRankingExport(RankingExportKind kind, RankingExportInput input, RankingExportContext context)
{
    QStringList uids;
    for (const CompScore& s : input.entries) uids << s.uid;
    RankingExportExtras extras;
    extras.emails = co_await loadExportEmails(context.db, uids);
    // Without entrantNames the workbook is still made, with the entered names left empty.
    if (kind == RankingExportKind::Excel && context.entrantNames)
        extras.enteredNames = co_await context.entrantNames->all(input.competitionId);

    // Every format is written in the interface's language.
    const std::shared_ptr<const l10n::AppLocalizations> catalogue = context.catalogue;
    // The same local time goes into the file name and the PDF's "generated" line, so the two
    // agree.
    const QDateTime localNow = context.now.toLocalTime();
    const QString fileName = rankingExportFileName(input.competitionId, input.category, localNow, kind);
    // The job owns its data: input and extras are moved in, the catalogue is shared, and nothing
    // refers back to this coroutine's locals. The file name has to be made before this point
    // because it reads input.
    auto job = [kind, input = std::move(input), extras = std::move(extras), catalogue, localNow, fileName] {
        const ExportTable table = buildExportTable(input, extras);
        const QByteArray bytes = buildExportBytes(kind, table, input.categories.has_value(), catalogue, localNow);
        return saveExportBytes(bytes, fileName);
    };
    QString path = co_await runOnWorker(std::move(job));
    co_return path;
}

QString rankingExportSavedText(const l10n::AppLocalizations& t, RankingExportKind kind, const QString& path)
{
    switch (kind) {
    case RankingExportKind::Pdf: return t.compPdfSaved(path);
    case RankingExportKind::Excel: return t.compExcelSaved(path);
    case RankingExportKind::Image: return t.compImageSaved(path);
    }
    return path;
}

QString rankingExportSavedTitle(const l10n::AppLocalizations& t, RankingExportKind kind)
{
    switch (kind) {
    case RankingExportKind::Pdf: return t.compPdfSavedTitle();
    case RankingExportKind::Excel: return t.compExcelSavedTitle();
    case RankingExportKind::Image: return t.compImageSavedTitle();
    }
    return {};
}

QString rankingExportFailedText(const l10n::AppLocalizations& t, RankingExportKind kind, const QString& reason)
{
    switch (kind) {
    case RankingExportKind::Pdf: return t.compPdfFailed(reason);
    case RankingExportKind::Excel: return t.compExcelFailed(reason);
    case RankingExportKind::Image: return t.compImageFailed(reason);
    }
    return reason;
}

// The catalogue stays null here because the overload below fills it from the view.
QCoro::Task<> exportRanking(QWidget* view, RankingExportKind kind, RankingExportInput input)
{
    RankingExportContext context{
        .db = firestore::Firestore::instance(),
        .entrantNames = std::make_shared<EntrantNames>(firestore::Firestore::instance()),
        .catalogue = nullptr,
        .now = clock::Clock::current().now(),
    };
    co_await exportRanking(view, kind, std::move(input), std::move(context));
}

QCoro::Task<> exportRanking(QWidget* view, RankingExportKind kind, RankingExportInput input, RankingExportContext context)
{
    // Fetched before the first wait and kept in a local, because the context is moved away below
    // while the notes still need the texts.
    const std::shared_ptr<const l10n::AppLocalizations> catalogue = l10nOf(view);
    context.catalogue = catalogue;
    QString path;
    std::exception_ptr failure;
    try {
        path = co_await whileAlive(view, saveRankingExport(kind, std::move(input), std::move(context)));
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        router::showNote(vrexNote(rankingExportFailedText(*catalogue, kind, errorReason(failure)), {.error = true}));
        co_return;
    }
    router::showNote(vrexNote(rankingExportSavedText(*catalogue, kind, path)));
    // The note is shown first and does not hold up the dialog; the coroutine ends when the
    // dialog's task does or the view goes.
    co_await whileAlive(view, showRankingSavedDialog(rankingExportSavedTitle(*catalogue, kind), path));
}

}  // namespace vrex
