#pragma once

// The ranking of one competition as the live, watch and results pages embed it: why there is
// nothing to see (results kept back, ranking hidden, frozen for the last minutes, nobody scored),
// else the climbers in ranking order with the viewer's own card and row, category chips where the
// competition splits climbers, and the countdown to the next refresh of the server's ranking. It
// fills the space its host gives it and scrolls by itself; only the rows in view are widgets.
#include "core/competitions/CompetitionEntity.h"
#include "features/competitions/domain/CompCategory.h"
#include "features/competitions/domain/Leaderboard.h"

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace vrex {

class CompRankingBody;

namespace compLeaderboardMetrics {
inline constexpr int loaderSize = 56;
// The server ranks at most once per this many seconds, on its wall clock.
inline constexpr int refreshSeconds = 15;
// How often the freeze gate looks at the server's clock again.
inline constexpr int frozenCheckMs = 5000;
}  // namespace compLeaderboardMetrics

// The whole seconds from `now` to the next 15-second boundary of wall-clock time, 1 to 15 (15 at a
// boundary, 1 a millisecond before one).
int secondsToNextRefresh(const QDateTime& now);

class CompLeaderboardView : public QWidget {
    Q_OBJECT
public:
    // What the view shows now.
    enum class Shown { loading, error, unpublished, hidden, frozen, empty, ranking };

    // `viewerUid` is empty when nobody is signed in; `bottomSpace` is the free space below the last
    // row (logical pixels).
    CompLeaderboardView(CompetitionEntity competition, QString compId, QString viewerUid, double bottomSpace,
                        QWidget* parent = nullptr);
    ~CompLeaderboardView() override;

    // The host's newer competition (its status, freeze and categories); the board stays watched.
    void setCompetition(CompetitionEntity competition);
    void setViewerUid(QString viewerUid);

    const CompetitionEntity& competition() const { return competition_; }
    const QString& compId() const { return compId_; }
    const QString& viewerUid() const { return viewerUid_; }
    double bottomSpace() const { return bottomSpace_; }
    Shown shown() const { return shown_; }
    // The ranking part while it is shown, else nullptr.
    CompRankingBody* rankingBody() const;
    // The message's text while a message is shown, else empty.
    QString messageText() const;

    // Whether the freeze gate guards the content now, and whether its timer runs.
    bool gated() const;
    bool gateTicking() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void showContent();
    void showPart(Shown kind, QWidget* part);
    void showMessage(Shown kind);
    void runGate();

    struct Parts;
    CompetitionEntity competition_;
    QString compId_;
    QString viewerUid_;
    double bottomSpace_;
    Shown shown_ = Shown::loading;
    std::unique_ptr<Parts> parts_;
};

}  // namespace vrex
