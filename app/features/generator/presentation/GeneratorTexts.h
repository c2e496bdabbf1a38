#pragma once

#include "features/generator/domain/GeneratedRoute.h"
#include "features/generator/domain/GeneratorReport.h"
#include "features/generator/domain/TemplateGap.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace vrex {

class WallTemplate;

namespace l10n {
class AppLocalizations;
}

// The generator's messages in the catalogue's language: its failures, the notes of a built route,
// what a template lacks, and a template's title. Holds a reference to the catalogue, so it lives no
// longer than the catalogue it was made from (take one inside a watchL10n callback).
class GeneratorTexts {
public:
    explicit GeneratorTexts(const l10n::AppLocalizations& l10n) : l10n_(l10n) {}

    QString genFailureText(GenFailure failure) const;
    QString genNoteText(GenNote note) const;
    // genNoteText of each note, in order.
    QStringList genNoteTexts(const QList<GenNote>& notes) const;
    // The few-holds gap names the template's number of holds.
    QString genGapText(TemplateGap gap, const WallTemplate& wallTemplate) const;
    // The template's missing gaps, in their order, joined by ", ".
    QString genMissingList(const WallTemplate& wallTemplate) const;
    // The template's name, or the default name when it is empty or only white space.
    QString templateTitle(const WallTemplate& wallTemplate) const;

private:
    const l10n::AppLocalizations& l10n_;
};

// The generation report's words from the catalogue (the shape as the options page names it, the
// notes' sentences); the words hold the catalogue, so they may be used on a worker.
GenerationReportWords generationReportWords(std::shared_ptr<const l10n::AppLocalizations> l10n);

}  // namespace vrex
