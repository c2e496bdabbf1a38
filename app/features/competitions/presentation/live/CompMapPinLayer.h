#pragma once

// The competition map's zoomed content: the map fitted whole and centred (a light grey box while
// it loads or when it failed), the leader lines, then one pin per pinned boulder. It is laid out
// at its zoomed size by its zoom view, so it draws sharp and the pins keep their screen size. The
// pins spread when the boulders or the resting size change and spread again, gliding over 220 ms
// on the app's clock, when the zoom has moved 8 % from the last spread.
#include "core/theme/LookColours.h"
#include "features/competitions/domain/CompetitionBoulder.h"
#include "features/competitions/domain/Scorecard.h"
#include "core/walls/map/MapMarkerLayout.h"
#include "features/competitions/presentation/live/CompMapPins.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/motion/AnimationController.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace vrex {

class CompMapPin;
class ImageSource;

namespace compMapLayerLook {
// The map's stand-in while it loads or when it failed.
inline constexpr QColor emptyMap = compMapStandIn;
}  // namespace compMapLayerLook

class CompMapPinLayer : public QWidget {
    Q_OBJECT
public:
    using TapAction = std::function<void(const CompetitionBoulder&)>;

    CompMapPinLayer(std::shared_ptr<ImageSource> image, TapAction onTap, QWidget* parent = nullptr);
    ~CompMapPinLayer() override;

    // The boulders to pin (those without a place are left out).
    void setBoulders(const std::vector<CompetitionBoulder>& boulders);
    void setResults(ScorecardResults results);
    void setShowGrades(bool showGrades);
    // The content box at rest (the layout pass).
    void setContentSize(QSizeF size);
    // The zoom of the view (1: at rest).
    void setZoom(double scale);

    const std::vector<CompetitionBoulder>& pinned() const { return pinned_; }
    QSizeF contentSize() const { return content_; }
    double zoom() const { return zoom_; }
    const MapMarkerLayout& pinLayout() const { return layout_; }
    const motion::AnimationController& glide() const { return glide_; }
    // The pins' places now, in content pixels, and the lines back to their spots.
    std::vector<QPointF> shownPositions() const;
    std::vector<CompMapLeader> leaders() const;
    const std::vector<CompMapPin*>& pins() const { return pinWidgets_; }
    CompMapPin* pinOf(const QString& boulderId) const;
    // Whether the map image is drawn (else the grey box stands in for it).
    bool mapShown() const;
    // The map image's box in the layer's own (zoomed) pixels, and in content pixels.
    QRectF imageRect() const;
    QRectF imageFrame() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void sync();
    void rebuildPins();
    void recolourPins();
    void placePins();
    double easedGlide() const;
    // The layer's pixels per content pixel.
    double layerScale() const;

    std::shared_ptr<ImageSource> image_;
    ListenerHandle imageListener_;
    TapAction onTap_;
    std::vector<CompetitionBoulder> pinned_;
    ScorecardResults results_;
    bool showGrades_ = false;
    double zoom_ = 1;
    QSizeF content_;
    MapMarkerLayout layout_{compMapRules::pinSize};
    motion::AnimationController glide_{compMapRules::glide};
    ListenerHandle glideListener_;
    std::vector<CompMapPin*> pinWidgets_;
};

}  // namespace vrex
