#pragma once

// The map tab of the live scoring page: the competition's map fitted whole in a rounded frame, one
// numbered pin per placed boulder coloured by the climber's own result, zoomed (1–6) and panned
// about the pointer. Pins that would overlap are pushed apart with thin lines back to their true
// spots, spread again and glided to (220 ms, on the app's clock) when the zoom has moved 8 % from
// the last spread. A click on a pin, or Enter or Space on a focused one, hands its boulder to the
// tap action; while zoomed, a button at the bottom left goes back to the whole map. Ctrl+wheel and
// a touchpad pinch zoom about the pointer, + and − about the middle, 0 back to the whole map (the
// kit's zoom view); a drag, the wheel and the arrows move a zoomed map.
#include "features/competitions/domain/ClimberAttemptsArgs.h"
#include "features/competitions/domain/CompetitionBoulder.h"
#include "features/competitions/domain/Scorecard.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace vrex {

namespace compLiveMapLook {
inline constexpr int topInset = 12;
inline constexpr int bottomInset = 24;
inline constexpr double cornerRadius = 20;
// The reset button's distance from the map's left and bottom edges.
inline constexpr int resetInset = 8;
}  // namespace compLiveMapLook

class CompMapPinLayer;
class KeyTapDetector;
class ZoomPanView;

class CompLiveMapView : public QWidget {
    Q_OBJECT
public:
    using TapAction = std::function<void(const CompetitionBoulder&)>;

    // `mapImageUrl` must not be empty (the live page shows the tab only when there is a map);
    // `boulders` are the complete ones in order. Under a provider scope the view follows the
    // results of the climber's scorecard (scorecardSyncProvider of `args`) by itself.
    CompLiveMapView(QString mapImageUrl, std::vector<CompetitionBoulder> boulders, ClimberAttemptsArgs args,
                    bool showGrades, TapAction onTap, QWidget* parent = nullptr);
    ~CompLiveMapView() override;

    const QString& mapImageUrl() const { return mapImageUrl_; }
    const ClimberAttemptsArgs& args() const { return args_; }
    bool showGrades() const { return showGrades_; }

    void setBoulders(std::vector<CompetitionBoulder> boulders);
    void setShowGrades(bool showGrades);
    // The climber's results (the scorecard's `results`): the pins take their colours at once. The
    // view calls it with every new scorecard state; a caller outside a provider scope may too.
    void setResults(ScorecardResults results);

    // The boulders with a place on the map, in the order given.
    const std::vector<CompetitionBoulder>& pinned() const;
    // The zoom now (1: the whole map) and whether it is above 1.02 (the reset button shows).
    double scale() const;
    bool zoomed() const;
    // Back to the whole map, as the reset button does.
    void resetZoom();

    ZoomPanView* zoomView() const { return zoom_; }
    CompMapPinLayer* pinLayer() const { return pins_; }
    KeyTapDetector* resetButton() const { return reset_; }
    // Where the map's frame lies in the view (inside the side, top and bottom insets).
    QRect frameRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void onTransform();
    void relabel();
    void layOut();

    QString mapImageUrl_;
    std::vector<CompetitionBoulder> boulders_;
    ClimberAttemptsArgs args_;
    bool showGrades_;
    TapAction onTap_;
    QWidget* content_ = nullptr;
    ZoomPanView* zoom_ = nullptr;
    CompMapPinLayer* pins_ = nullptr;
    KeyTapDetector* reset_ = nullptr;
    bool zoomed_ = false;
};

}  // namespace vrex
