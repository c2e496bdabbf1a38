/*
 * Maps the generator's failures, notes and template gaps to catalogue sentences. No switch has a
 * default, and the enumerator that breaks takes the text returned after the switch, so each path
 * yields a string. The list functions build on the single-value ones, and the report words wrap
 * them in callbacks that keep the catalogue alive.
 */
#include "features/generator/presentation/GeneratorTexts.h"

#include "app/l10n/AppLocalizations.h"
#include "features/generator/domain/WallTemplate.h"
#include "features/generator/presentation/options/GeneratorOptionsScreenRules.h"

namespace vrex {

QString GeneratorTexts::genFailureText(GenFailure failure) const
{
    switch (failure) {
    case GenFailure::fewHolds: return l10n_.genFailFewHolds();
    case GenFailure::cannotBuild: return l10n_.genFailCannotBuild();
    case GenFailure::unexpected: break;
    }
    return l10n_.genFailUnexpected();
}

QString GeneratorTexts::genNoteText(GenNote note) const
{
    switch (note) {
    case GenNote::zoneTooShort: return l10n_.genNoteZoneShort();
    case GenNote::mediumGripUsed: return l10n_.genNoteMediumGrip();
    case GenNote::noFeetHolds: return l10n_.genNoteNoFeetHolds();
    case GenNote::secondFootMissing: return l10n_.genNoteSecondFoot();
    case GenNote::dynoMissing: break;
    }
    return l10n_.genNoteDynoMissing();
}

QStringList GeneratorTexts::genNoteTexts(const QList<GenNote>& notes) const
{
    QStringList texts;
    texts.reserve(notes.size());
    for (GenNote note : notes) texts << genNoteText(note);
    return texts;
}

QString GeneratorTexts::genGapText(TemplateGap gap, const WallTemplate& wallTemplate) const
{
    switch (gap) {
    case TemplateGap::name: return l10n_.genGapName();
    case TemplateGap::photo: return l10n_.genGapPhoto();
    case TemplateGap::fewHolds: return l10n_.genGapFewHolds(wallTemplate.holds().size());
    case TemplateGap::noTopHold: return l10n_.genGapNoTop();
    case TemplateGap::fewHandHolds: break;
    }
    return l10n_.genGapFewHands();
}

// A template with no gaps gives an empty string.
QString GeneratorTexts::genMissingList(const WallTemplate& wallTemplate) const
{
    QStringList gaps;
    for (TemplateGap gap : wallTemplate.missing()) gaps << genGapText(gap, wallTemplate);
    return gaps.join(QStringLiteral(", "));
}

// Trimming serves only the test: a name with outer spaces is returned with them.
QString GeneratorTexts::templateTitle(const WallTemplate& wallTemplate) const
{
    if (wallTemplate.name().trimmed().isEmpty()) return l10n_.genTemplateDefaultName();
    return wallTemplate.name();
}

GenerationReportWords generationReportWords(std::shared_ptr<const l10n::AppLocalizations> l10n)
{
    // The lambdas below dereference the catalogue, so without one the words stay at their
    // defaults.
    if (!l10n) return {};
    GenerationReportWords words;
    words.shape = [l10n](RouteShape shape) { return generatorOptionsRules::shapeLabel(*l10n, shape); };
    // GeneratorTexts keeps only a reference, so one is built per call from the captured shared
    // pointer instead of being stored.
    words.note = [l10n](GenNote note) { return GeneratorTexts(*l10n).genNoteText(note); };
    return words;
}

}  // namespace vrex
