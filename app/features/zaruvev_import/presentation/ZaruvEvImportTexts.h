#pragma once

// What the import page makes of a job, apart from the widgets that show it: the area groups of the
// preview, the lines of items, the progress and the message of an error.
#include "features/zaruvev_import/domain/ZaruvEvImportJob.h"

#include <QString>

#include <optional>
#include <vector>

namespace vrex {

namespace l10n {
class AppLocalizations;
}

// The importable items of one area, in the order of the preview.
struct ZaruvEvAreaGroup {
    QString areaName;
    // The area will be created (as its first item says).
    bool newArea = false;
    std::vector<ZaruvEvItem> items;

    bool operator==(const ZaruvEvAreaGroup&) const = default;
};

// The items not skipped, one group per area name, the groups in the order of each area's first item.
std::vector<ZaruvEvAreaGroup> zaruvEvAreaGroups(const std::vector<ZaruvEvItem>& items);
// The skipped items in their order.
std::vector<ZaruvEvItem> zaruvEvSkippedItems(const std::vector<ZaruvEvItem>& items);

// "{routeName}  {grade}".
QString zaruvEvRouteLine(const ZaruvEvItem& item);
// The sector, the style and the date, those not empty, joined by " · ".
QString zaruvEvDetailLine(const ZaruvEvItem& item);
// "{routeName} {grade}", the area and, for an unreadable page, `missing`, joined by " · ".
QString zaruvEvSkippedLine(const ZaruvEvItem& item, const QString& missing);

// How far the bar is filled: done / total within 0..1 when a total is known, else none (running).
std::optional<double> zaruvEvProgressFraction(const ZaruvEvImportJob& job);
// The line under the bar for a known phase, else none.
std::optional<QString> zaruvEvPhaseText(const l10n::AppLocalizations& l, const ZaruvEvImportJob& job);
// The text of the progress card: saving when committing, else reading.
QString zaruvEvWorkingText(const l10n::AppLocalizations& l, const ZaruvEvImportJob& job);
// The sentence for the job's error code ("?" for a name the backend did not give).
QString zaruvEvErrorText(const l10n::AppLocalizations& l, const ZaruvEvImportJob& job);
// For a profile another account claimed: the code that proves the profile is the user's, or none.
std::optional<QString> zaruvEvOwnershipCode(const ZaruvEvImportJob& job);

}  // namespace vrex
