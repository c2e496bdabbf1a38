#pragma once

#include "features/competitions/domain/BoulderAttempt.h"
#include "features/competitions/domain/CompetitionBoulder.h"
#include "features/competitions/presentation/live/CompBoulderStatus.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vrex {

namespace boulderLiveTileMetrics {
// Taps closer than this on the local clock are one tap.
inline constexpr std::chrono::milliseconds tapFilter{110};
inline constexpr std::chrono::milliseconds colourDuration{200};
inline constexpr double disabledOpacity = 0.58;
inline constexpr int photoMinHeight = 200;
inline constexpr int photoMaxHeight = 520;
}  // namespace boulderLiveTileMetrics

// The competition's display switches and the names a first result is built with.
struct BoulderLiveTileFlags {
    QString competitionId;
    QString climberUid;
    QString climberName;
    QString competitionCreatorName;
    bool showGrades = false;
    bool showDescription = false;
    bool showTags = false;
    bool showAuthors = false;

    bool operator==(const BoulderLiveTileFlags&) const = default;
};

// Asks to confirm a top: true for the confirm button. The tile's default shows the kit's dialog;
// tests answer in its place.
using TopConfirmFn = std::function<QCoro::Task<bool>(QWidget* context, QString title, QString text,
                                                     QString confirmLabel)>;

struct BoulderLiveTileOptions {
    BoulderLiveTileFlags flags;
    CompetitionBoulder boulder;
    // The climber's current result on it from the sync engine's scorecard.
    std::optional<BoulderAttempt> attempt;
    // The climber may change results now (running, not paused, not finished, time not up).
    bool enabled = true;
    // The boulder the user just jumped to from the map.
    bool highlighted = false;
    // Receives every new result (the host passes it to the sync engine); a failure shows a note.
    std::function<QCoro::Task<>(BoulderAttempt)> onChanged;
    TopConfirmFn confirmTop;
};

// One boulder of the live scoring list: title, authors, rules and tags, description, photos with
// the holds, then failed attempts, zone and top with their undo. A tap changes the tile's own copy
// at once and hands the new result to `onChanged`; a result passed later by the host replaces the
// copy only when newer (a none after a result resets the tile). Every control is reached by Tab
// and run by Enter or Space.
class BoulderLiveTile : public QWidget {
    Q_OBJECT
public:
    explicit BoulderLiveTile(BoulderLiveTileOptions options, QWidget* parent = nullptr);
    ~BoulderLiveTile() override;

    // Updates without rebuilding the tile.
    void setBoulder(const CompetitionBoulder& boulder);
    void setAttempt(const std::optional<BoulderAttempt>& attempt);
    void setFlags(const BoulderLiveTileFlags& flags);
    void setScoringEnabled(bool enabled);
    void setHighlighted(bool highlighted);
    void setOnChanged(std::function<QCoro::Task<>(BoulderAttempt)> onChanged);

    const QString& boulderId() const;
    // The newest result the tile knows, or none.
    const std::optional<BoulderAttempt>& local() const;
    // The base every control works on: the known result, else a new empty one, normalized.
    BoulderAttempt base() const;
    CompBoulderStatus status() const;
    bool scoringEnabled() const;
    bool highlighted() const;
    bool confirming() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace vrex
