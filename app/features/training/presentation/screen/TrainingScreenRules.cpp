/*
 * Pure mapping from timer state, available space and typed text to what the training page shows
 * and which choice it applies. It keeps no state and touches no widget, so a result depends on the
 * arguments, the translations passed in and the preset tables. Preset ids select names and cues,
 * with a fallback where an id or a localized text is not found. The page's label, controls and
 * instruction rules branch on the phase, while the settings sheet hands its fields over to be
 * parsed into a new choice.
 */
#include "features/training/presentation/screen/TrainingScreenRules.h"

#include "app/l10n/AppLocalizations.h"
#include "core/theme/AppColors.h"
#include "features/training/domain/copy/PresetLocalizedCopy.h"

#include <algorithm>

namespace vrex {

using namespace std::chrono_literals;

TrainingPhaseLook trainingPhaseLook(TrainingPhase phase)
{
    switch (phase) {
    case TrainingPhase::idle: return {QColor(), 5200ms, 0.3};
    case TrainingPhase::prepare: return {brand::warningAmber, 1100ms, 0.8};
    case TrainingPhase::work: return {brand::errorRed, 1600ms, 1.0};
    case TrainingPhase::rest: return {brand::successGreen, 3600ms, 0.55};
    case TrainingPhase::cycleRest: return {brand::blue, 4400ms, 0.5};
    case TrainingPhase::finished: return {brand::successGreen, 3000ms, 0.7};
    }
    // Reached only by a value outside the enumerators; it yields the struct's defaults, a beat of
    // 1000 ms and an intensity of 0.5.
    return {};
}

QString trainingShortPresetName(const l10n::AppLocalizations& l, const QString& presetId)
{
    if (presetId == QLatin1String("warmup")) return l.trainingPresetWarmup();
    if (presetId == QLatin1String("hang-max")) return QStringLiteral("Max Hangs");
    if (presetId == QLatin1String("hang-repeaters")) return QStringLiteral("Repeaters");
    if (presetId == QLatin1String("pull-strength")) return QStringLiteral("Weighted Pull-ups");
    if (presetId == QLatin1String("pull-emom")) return QStringLiteral("EMOM Pull-ups");
    if (presetId == QLatin1String("frenchies")) return QStringLiteral("Frenchies");
    if (presetId == QLatin1String("custom")) return l.trainingPresetCustom();
    // An id that matches none of the above is labelled like the default plan, so the caller never
    // gets an empty name from a missing match.
    return l.trainingPresetDefault();
}

QString trainingPipPhaseLabel(const l10n::AppLocalizations& l, TrainingPhase phase)
{
    switch (phase) {
    case TrainingPhase::idle: return l.trainingPipWaiting();
    case TrainingPhase::prepare: return l.trainingPhasePrepare();
    case TrainingPhase::work: return l.trainingPhaseWork();
    case TrainingPhase::rest: return l.trainingPhaseRest();
    case TrainingPhase::cycleRest: return l.trainingPhaseCycleRest();
    case TrainingPhase::finished: return l.trainingPhaseDone();
    }
    return {};
}

QString trainingPhaseLabel(const l10n::AppLocalizations& l, TrainingPhase phase, const QString& presetId)
{
    // Idle has to be caught first, because the shared label function would answer with its waiting
    // text.
    if (phase == TrainingPhase::idle) return trainingShortPresetName(l, presetId);
    return trainingPipPhaseLabel(l, phase);
}

TrainingLayoutFlags trainingLayoutFlags(double height, double width)
{
    const double ratio = width == 0 ? 2.0 : height / width;
    // Either test alone makes the page compact: 700 high by 680 wide passes the height test, but
    // its ratio of about 1.03 still gives compact, and short as well.
    return {.compact = height < 640 || ratio <= 1.05, .isShort = height < 760};
}

TrainingRingLayout trainingRingLayout(double height, double width, bool hasUpcoming, bool isShort)
{
    TrainingRingLayout out;
    out.roomy = height >= 120 && width >= 120;
    // The next line needs an upcoming phase and enough height on top of the roomy minimum. For 300
    // by 320 and a short page, the width gives 296, the line reserves 34, and the ring shrinks to
    // 266.
    out.withNext = hasUpcoming && out.roomy && height >= 275;
    double size = out.roomy ? width - 24 : width;
    size = std::clamp(size, 0.0, 340.0);
    if (out.withNext) {
        out.nextLineHeight = isShort ? 34 : 42;
        size = std::min(size, height - out.nextLineHeight);
    }
    out.size = std::max(size, 0.0);
    return out;
}

QString trainingFormatTime(std::int64_t seconds)
{
    const std::int64_t s = std::max<std::int64_t>(seconds, 0);
    // Minutes run past the hour: 125 gives 2:05 and 3725 gives 62:05.
    return QString::number(s / 60) + QLatin1Char(':') + QStringLiteral("%1").arg(s % 60, 2, 10, QLatin1Char('0'));
}

int trainingSafeInt(const QString& text, int current, int minimum)
{
    bool ok = false;
    const int parsed = text.trimmed().toInt(&ok, 10);
    // Empty text, other characters or a number too large for int fail to parse and keep current.
    // The minimum applies to that fallback too, so "0" with a minimum of 1 gives 1.
    return std::max(ok ? parsed : current, minimum);
}

TrainingControls trainingControls(TrainingPhase phase, bool running, bool paused)
{
    TrainingControls out;
    // Reset is off only in an idle phase that is not paused, as there is nothing to undo then.
    out.resetEnabled = !(phase == TrainingPhase::idle && !paused);
    out.skipEnabled = phase != TrainingPhase::idle && phase != TrainingPhase::finished;
    // The order decides when flags overlap: finished wins over both flags, and running wins over
    // paused.
    if (phase == TrainingPhase::finished) out.main = TrainingMainAction::again;
    else if (running) out.main = TrainingMainAction::pause;
    else if (paused) out.main = TrainingMainAction::resume;
    else out.main = TrainingMainAction::start;
    return out;
}

QString trainingActionLabel(const l10n::AppLocalizations& l, TrainingMainAction action)
{
    switch (action) {
    case TrainingMainAction::start: return l.trainingActionStart();
    case TrainingMainAction::pause: return l.trainingActionPause();
    case TrainingMainAction::resume: return l.trainingActionResume();
    case TrainingMainAction::again: return l.trainingActionNew();
    }
    return {};
}

bool trainingShowsInjuryWarning(const QString& presetId, TrainingPhase phase)
{
    return presetId == QLatin1String("hang-max") && phase == TrainingPhase::rest;
}

QString trainingInstructionText(const l10n::AppLocalizations& l, TrainingPhase phase, const QString& presetId,
                                const QString& language)
{
    switch (phase) {
    case TrainingPhase::idle: return l.trainingPressStart();
    case TrainingPhase::finished: return l.trainingCompleteMsg();
    case TrainingPhase::prepare: return l.trainingGetReady();
    case TrainingPhase::work:
    case TrainingPhase::rest:
    case TrainingPhase::cycleRest: break;
    }
    // Only the three timed phases get here. The localized copy is used when there is one,
    // otherwise the cue comes from the preset itself; the choice is made per preset, not per cue.
    const TrainingPreset& preset = trainingPresetById(presetId);
    const std::optional<PresetLocalizedCopy> copy = PresetCopyTexts::of(presetId, language);
    if (phase == TrainingPhase::work) return copy ? copy->workCue : preset.workCue;
    if (phase == TrainingPhase::rest) return copy ? copy->restCue : preset.restCue;
    return copy ? copy->cycleRestCue : preset.cycleRestCue;
}

QString trainingPresetName(const QString& presetId, const QString& language)
{
    const std::optional<PresetLocalizedCopy> copy = PresetCopyTexts::of(presetId, language);
    return copy ? copy->name : trainingPresetById(presetId).name;
}

TrainingChoice trainingAppliedChoice(const TrainingChoice& current, const QString& presetId,
                                     TrainingDifficulty difficulty, const TrainingCustomTexts& texts)
{
    // Starting from a copy keeps the stored custom values when another plan is applied, so they
    // are still there on the next visit.
    TrainingChoice out = current;
    out.presetId = presetId;
    out.difficulty = difficulty;
    if (presetId == QLatin1String(trainingPresetIds::custom)) {
        TrainingConfig& c = out.custom;
        // Each field falls back to its own earlier value. Durations may be 0, while reps and sets
        // stay at 1 or more.
        c.prepare = trainingSafeInt(texts.prepare, c.prepare, 0);
        c.work = trainingSafeInt(texts.work, c.work, 0);
        c.rest = trainingSafeInt(texts.rest, c.rest, 0);
        c.reps = trainingSafeInt(texts.reps, c.reps, 1);
        c.sets = trainingSafeInt(texts.sets, c.sets, 1);
        c.setRest = trainingSafeInt(texts.setRest, c.setRest, 0);
    }
    return out;
}

}  // namespace vrex
