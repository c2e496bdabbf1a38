#pragma once

// The page of /training (tab 2): over the disco backdrop in the phase's colour, the timer card
// with the ring, the instruction card, the round and set counters and the controls (reset,
// start/pause/resume/"New", skip); the frosted bar opens the settings sheet. While the host shows
// the timer in picture-in-picture the page is replaced by a compact overlay in the phase colour.
// The page owns the workout: the phase machine, its sounds, and the tracking of its running time.
#include "features/training/data/tracking/TrainingTracker.h"
#include "features/training/domain/TrainingChoice.h"
#include "features/training/domain/TrainingSession.h"
#include "features/training/presentation/screen/TrainingScreenRules.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QStackedLayout;

namespace vrex::router {
struct RouteState;
}

namespace vrex {

class DiscoBackdrop;
class EasedHeight;
class GradientButton;
class PhasePulse;
class StyledText;
class TrainingControlButton;
class TrainingPipLink;
class TrainingRing;

namespace trainingScreenMetrics {
inline constexpr double maxWidth = 720;
inline constexpr int minSide = 16;
inline constexpr int vertical = 12;
inline constexpr std::chrono::milliseconds instructionDuration{220};
inline constexpr double timerRadius = 20;
inline constexpr double glowRadius = 18;
}  // namespace trainingScreenMetrics

struct TrainingScreenDeps {
    // The sounds; none: the app's own through Qt Multimedia, owned by the page.
    TrainingSoundOutput* sounds = nullptr;
    TrainingTrackerDeps tracker;
};

// The overlay shown in picture-in-picture: the phase label, the time left ("✓" when finished) and
// the workout's total, white on the phase colour.
class TrainingPipOverlay : public QWidget {
public:
    explicit TrainingPipOverlay(QWidget* parent = nullptr);
    struct Content {
        TrainingPhase phase = TrainingPhase::idle;
        QColor colour;
        std::int64_t remaining = 0;
        std::int64_t total = 0;
    };
    void setContent(const Content& content);
    const Content& content() const { return content_; }
    QString timeText() const;
    QString totalText() const;  // "" when not shown

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Content content_;
};

class TrainingScreen : public QWidget {
    Q_OBJECT
public:
    explicit TrainingScreen(TrainingScreenDeps deps = {}, QWidget* parent = nullptr);
    ~TrainingScreen() override;

    const TrainingSession& session() const { return *session_; }
    const TrainingTracker& tracker() const { return *tracker_; }
    const TrainingChoice& choice() const { return choice_; }
    TrainingLayoutFlags layoutFlags() const { return flags_; }
    bool pictureInPicture() const { return pip_; }
    // The introduction's check has run, and whether it showed the dialog.
    bool introDone() const { return introDone_; }
    bool introShown() const { return introShown_; }

    // The controls.
    void handleActionClick();
    void skipPhase();
    void fullReset();
    // Takes the choice of the settings sheet: the new config, the workout reset to idle after its
    // tracked time is flushed.
    void applyChoice(const TrainingChoice& choice);
    // The host's picture-in-picture changed.
    void setPictureInPicture(bool active);

    TrainingRing* ring() const { return ring_; }
    GradientButton* mainButton() const { return main_; }
    TrainingControlButton* resetButton() const { return reset_; }
    TrainingControlButton* skipButton() const { return skip_; }
    StyledText* instruction() const { return instruction_; }
    QWidget* instructionBox() const { return instructionBox_; }
    QWidget* warningBox() const { return warning_; }
    StyledText* roundText() const { return round_; }
    StyledText* setText() const { return set_; }
    TrainingPipOverlay* pipOverlay() const { return pipOverlay_; }
    DiscoBackdrop* backdrop() const { return backdrop_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<> openSettings();
    QCoro::Task<> openInfo(bool acknowledge);
    QCoro::Task<> showIntro();
    void refresh();
    void relayout();
    void onTab(int tab);
    bool workoutActive() const;
    QString language() const;

    TrainingScreenDeps deps_;
    std::unique_ptr<TrainingSoundOutput> ownSounds_;
    std::unique_ptr<TrainingTracker> tracker_;
    std::unique_ptr<TrainingSession> session_;
    std::unique_ptr<TrainingPipLink> pipLink_;
    TrainingChoice choice_;
    TrainingLayoutFlags flags_;
    bool pip_ = false;
    bool started_ = false;
    bool introDone_ = false;
    bool introShown_ = false;
    std::optional<TrainingMainAction> shownAction_;
    int tab_ = 0;

    QStackedLayout* stack_ = nullptr;
    QWidget* page_ = nullptr;
    DiscoBackdrop* backdrop_ = nullptr;
    QWidget* body_ = nullptr;
    PhasePulse* timerPulse_ = nullptr;
    TrainingRing* ring_ = nullptr;
    QWidget* instructionBox_ = nullptr;
    PhasePulse* instructionPulse_ = nullptr;
    StyledText* instruction_ = nullptr;
    QWidget* warning_ = nullptr;
    std::unique_ptr<EasedHeight> instructionHeight_;
    PhasePulse* roundPulse_ = nullptr;
    PhasePulse* setPulse_ = nullptr;
    StyledText* round_ = nullptr;
    StyledText* set_ = nullptr;
    PhasePulse* controlsPulse_ = nullptr;
    TrainingControlButton* reset_ = nullptr;
    GradientButton* main_ = nullptr;
    TrainingControlButton* skip_ = nullptr;
    TrainingPipOverlay* pipOverlay_ = nullptr;
};

QWidget* makeTrainingScreen(const router::RouteState& state);

}  // namespace vrex
