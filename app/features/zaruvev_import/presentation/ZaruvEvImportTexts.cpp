/*
 * Turns an import job and its items into the groups, lines, fraction and messages that a page can
 * show. The functions keep no state between calls: each works only from its arguments, and the
 * localised ones take the catalogue as a parameter. Items are split by their skipped() flag into
 * area groups and a skipped list, so an item lands in exactly one of them. Phases, modes and error
 * codes are matched as exact strings, with a fallback for unknown values.
 */
#include "features/zaruvev_import/presentation/ZaruvEvImportTexts.h"

#include "app/l10n/AppLocalizations.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace vrex {

namespace {

const QString kZaruvEvJoin = QStringLiteral(" \u00B7 ");

QString zaruvEvNameOrUnknown(const QMap<QString, QString>& info, const QString& key)
{
    // A missing key and a name of only spaces both end up as "?", so the sentence never has a gap.
    const QString name = info.value(key).trimmed();
    return name.isEmpty() ? QStringLiteral("?") : name;
}

}  // namespace

std::vector<ZaruvEvAreaGroup> zaruvEvAreaGroups(const std::vector<ZaruvEvItem>& items)
{
    std::vector<ZaruvEvAreaGroup> groups;
    // Maps an area name to its position in groups. Positions stay valid when push_back moves the
    // vector's storage, which pointers to groups would not.
    QHash<QString, std::size_t> indexOf;
    for (const ZaruvEvItem& item : items) {
        if (item.skipped()) continue;
        auto found = indexOf.constFind(item.areaName);
        if (found == indexOf.constEnd()) {
            // The size is read before the push_back, so it is the index the new group is about to
            // get. Items of areas A, B, A give index 0 for A and 1 for B, and the third item joins
            // group 0.
            found = indexOf.insert(item.areaName, groups.size());
            groups.push_back(ZaruvEvAreaGroup{.areaName = item.areaName, .newArea = item.newArea, .items = {}});
        }
        groups[*found].items.push_back(item);
    }
    return groups;
}

std::vector<ZaruvEvItem> zaruvEvSkippedItems(const std::vector<ZaruvEvItem>& items)
{
    std::vector<ZaruvEvItem> skipped;
    std::copy_if(items.begin(), items.end(), std::back_inserter(skipped),
                 [](const ZaruvEvItem& item) { return item.skipped(); });
    return skipped;
}

QString zaruvEvRouteLine(const ZaruvEvItem& item)
{
    if (item.grade.isEmpty()) return item.routeName;
    return item.routeName + QStringLiteral("  ") + item.grade;
}

QString zaruvEvDetailLine(const ZaruvEvItem& item)
{
    QStringList parts;
    for (const QString& part : {item.sectorName, item.style, item.date}) {
        // Trimming only decides whether a part counts as empty; the part itself is added with its
        // spaces unchanged.
        if (!part.trimmed().isEmpty()) parts.append(part);
    }
    return parts.join(kZaruvEvJoin);
}

QString zaruvEvSkippedLine(const ZaruvEvItem& item, const QString& missing)
{
    QStringList parts;
    const QString route = item.grade.isEmpty() ? item.routeName : item.routeName + QLatin1Char(' ') + item.grade;
    parts.append(route);
    if (!item.areaName.trimmed().isEmpty()) parts.append(item.areaName);
    // Other reasons add no text, so such a line ends after the area or the route.
    if (item.reason == QLatin1String("missing")) parts.append(missing);
    return parts.join(kZaruvEvJoin);
}

std::optional<double> zaruvEvProgressFraction(const ZaruvEvImportJob& job)
{
    // Also keeps the division below away from a zero total.
    if (job.total < 1) return std::nullopt;
    // Counts outside the range are clamped: 5 of 20 gives 0.25, while 25 of 20 gives 1.0.
    return std::clamp(static_cast<double>(job.done) / static_cast<double>(job.total), 0.0, 1.0);
}

std::optional<QString> zaruvEvPhaseText(const l10n::AppLocalizations& l, const ZaruvEvImportJob& job)
{
    if (job.phase == QLatin1String("diary")) return l.csImportPhaseDiary(job.done, job.total);
    if (job.phase == QLatin1String("routes")) return l.csImportPhaseRoutes(job.done, job.total);
    return std::nullopt;
}

QString zaruvEvWorkingText(const l10n::AppLocalizations& l, const ZaruvEvImportJob& job)
{
    return job.mode == QLatin1String("commit") ? l.csImportCommitting() : l.csImportWorking();
}

QString zaruvEvErrorText(const l10n::AppLocalizations& l, const ZaruvEvImportJob& job)
{
    if (job.error == QLatin1String("badUrl")) return l.csImportErrBadUrl();
    if (job.error == QLatin1String("profileTaken")) {
        // A blank or absent code selects the plain sentence, so the proof text is never shown
        // without a code to copy.
        const std::optional<QString> code = zaruvEvOwnershipCode(job);
        return code ? l.csImportErrTakenProof(*code) : l.csImportErrTaken();
    }
    if (job.error == QLatin1String("profileMissing")) return l.csImportErrMissing();
    if (job.error == QLatin1String("nameMismatch")) {
        return l.csImportErrName(zaruvEvNameOrUnknown(job.errorInfo, QStringLiteral("zaruvEvName")),
                                 zaruvEvNameOrUnknown(job.errorInfo, QStringLiteral("vrexName")));
    }
    // Any code not matched above gets this general sentence, so a new backend code still shows a
    // message.
    return l.csImportErrGeneric();
}

std::optional<QString> zaruvEvOwnershipCode(const ZaruvEvImportJob& job)
{
    // The check on the error keeps a code left in errorInfo from being offered for a different
    // error.
    if (job.error != QLatin1String("profileTaken")) return std::nullopt;
    const QString code = job.errorInfo.value(QStringLiteral("ownershipCode")).trimmed();
    if (code.isEmpty()) return std::nullopt;
    return code;
}

}  // namespace vrex
