#pragma once

// What the training page shows for a state of the timer, apart from any widget: the look of each
// phase, the layout by the space the page gets, the ring's size, the time as text, the controls'
// enabling and the parsing of the custom plan's fields.
#include "features/training/domain/TrainingChoice.h"
#include "features/training/domain/TrainingPhase.h"

#include <QColor>
#include <QString>

#include <chrono>
#include <cstdint>

namespace vrex::l10n {
class AppLocalizations;
}

namespace vrex {

// The colour (invalid for idle: the theme's muted text colour), beat and intensity of a phase.
struct TrainingPhaseLook {
    QColor colour;
    std::chrono::milliseconds beat{1000};
    double intensity = 0.5;
};
TrainingPhaseLook trainingPhaseLook(TrainingPhase phase);

// The phase's label; idle shows the short name of the chosen plan.
QString trainingPhaseLabel(const l10n::AppLocalizations& l, TrainingPhase phase, const QString& presetId);
// The label in picture-in-picture: idle is "Waiting".
QString trainingPipPhaseLabel(const l10n::AppLocalizations& l, TrainingPhase phase);
QString trainingShortPresetName(const l10n::AppLocalizations& l, const QString& presetId);

// Compact: h < 640 or h / w ≤ 1.05 (w of 0 counts as a ratio of 2). Short: h < 760.
struct TrainingLayoutFlags {
    bool compact = false;
    bool isShort = false;
    friend bool operator==(const TrainingLayoutFlags&, const TrainingLayoutFlags&) = default;
};
TrainingLayoutFlags trainingLayoutFlags(double height, double width);

// The ring area of the timer card: whether the ring is drawn (roomy), whether the next line shows,
// and the ring's side.
struct TrainingRingLayout {
    bool roomy = false;
    bool withNext = false;
    double size = 0;
    double nextLineHeight = 0;  // kept free under the ring for the next line
    friend bool operator==(const TrainingRingLayout&, const TrainingRingLayout&) = default;
};
TrainingRingLayout trainingRingLayout(double height, double width, bool hasUpcoming, bool isShort);

// Minutes (not padded, not capped), ":" and two-digit seconds; negative counts as 0.
QString trainingFormatTime(std::int64_t seconds);

// The text trimmed and read as a base-10 integer, else current; at least minimum.
int trainingSafeInt(const QString& text, int current, int minimum);

// Which controls take input, and what the main one says.
enum class TrainingMainAction { start, pause, resume, again };
struct TrainingControls {
    bool resetEnabled = false;
    bool skipEnabled = false;
    TrainingMainAction main = TrainingMainAction::start;
    friend bool operator==(const TrainingControls&, const TrainingControls&) = default;
};
TrainingControls trainingControls(TrainingPhase phase, bool running, bool paused);
QString trainingActionLabel(const l10n::AppLocalizations& l, TrainingMainAction action);

// The rests of the max-hangs plan carry a warning.
bool trainingShowsInjuryWarning(const QString& presetId, TrainingPhase phase);

// The line of the instruction card.
QString trainingInstructionText(const l10n::AppLocalizations& l, TrainingPhase phase, const QString& presetId,
                                const QString& language);

// The plan's name in the language.
QString trainingPresetName(const QString& presetId, const QString& language);

// The six custom fields as typed, in the order prepare, work, rest, rounds, sets, set break.
struct TrainingCustomTexts {
    QString prepare, work, rest, reps, sets, setRest;
};
// The choice after Apply: plan and difficulty from the sheet; the custom values read from the
// texts only for the custom plan.
TrainingChoice trainingAppliedChoice(const TrainingChoice& current, const QString& presetId,
                                     TrainingDifficulty difficulty, const TrainingCustomTexts& texts);

}  // namespace vrex
