/*
 * Works out what the paper card says, with no widgets or state involved. The name, category and
 * cell functions supply the parts of a CompPaperContent, and compPaperSheetData joins such a
 * content with the translated labels for drawing.
 */
#include "features/competitions/presentation/paper/CompPaperParts.h"

#include "app/l10n/AppLocalizations.h"

#include <QHash>
#include <QStringList>

namespace vrex {

// An entrant name "  Ann " gives "Ann"; one of spaces alone counts as missing, and the scorecard's
// name is then returned as it stands.
QString compPaperClimberName(const std::optional<QString>& entrantName, const Scorecard& scorecard)
{
    if (entrantName) {
        const QString trimmed = entrantName->trimmed();
        if (!trimmed.isEmpty()) return trimmed;
    }
    return scorecard.climberName;
}

QString compPaperCategoryText(const l10n::AppLocalizations& strings, const std::optional<CompetitionEntity>& competition,
                              const std::optional<CompCategory>& category)
{
    // An unknown competition or category arrives as an empty optional and leaves the text blank.
    if (!competition || !competition->useCategories || !category) return QString();
    return *category == CompCategory::Men ? strings.compCategoryMen() : strings.compCategoryWomen();
}

std::vector<PaperCell> compPaperCells(const std::vector<CompetitionBoulder>& boulders, const Scorecard& scorecard)
{
    QStringList ids;
    ids.reserve(qsizetype(boulders.size()));
    for (const CompetitionBoulder& boulder : boulders) ids.append(boulder.id);
    QHash<QString, BoulderAttempt> results;
    // insert replaces an earlier entry, so if a boulder occurs twice in the results the later
    // attempt counts.
    for (const BoulderAttempt& attempt : scorecard.results) results.insert(attempt.boulderId, attempt);
    return paperCells(ids, results);
}

paper::PaperSheetData compPaperSheetData(const l10n::AppLocalizations& strings, const CompPaperContent& content)
{
    paper::PaperSheetData data;
    data.texts.nameLabel = strings.compPaperName();
    data.texts.categoryLabel = strings.compPaperCategory();
    data.texts.signatureLabel = strings.compPaperSignature();
    data.texts.attemptsLabel = strings.profileAttempts();
    data.texts.zoneLabel = strings.compStatZone();
    data.texts.topLabel = strings.compTopAction();
    data.texts.climberName = content.climberName;
    data.texts.categoryText = content.categoryText;
    data.boulders = content.boulders;
    data.cells = content.cells;
    return data;
}

}  // namespace vrex
