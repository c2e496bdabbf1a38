#pragma once

#include "core/holds/module/HoldModuleState.h"
#include "platform/async/ChangeNotifier.h"

#include <QPointer>
#include <QWidget>

namespace vrex {

class HoldDetectIcon;
class HoldToolTile;
class PhotoRouteEditorController;
class ProgressRing;

namespace holdDetectToolButtonMetrics {
inline constexpr double extent = 32;
inline constexpr double iconSize = 22;
inline constexpr int spinnerSize = 16;
inline constexpr double spinnerStroke = 2.2;
}  // namespace holdDetectToolButtonMetrics

// The hold-detection tile of the hold tool bar: starts detection on the photos not yet scanned, or
// shows and hides the results once every photo is scanned. A spinner while a scan runs (and no
// taps); otherwise the pictogram in the accent colour while the results are shown, the secondary
// text colour while the module is ready, else muted. Without a module a tap opens its screen (the
// editor's module-missing callback).
class HoldDetectToolButton : public QWidget {
public:
    // `filled`: the tile's own background, for a tool bar without a frame of its own.
    HoldDetectToolButton(PhotoRouteEditorController* controller, bool filled, QWidget* parent = nullptr);

    HoldToolTile* tile() const { return tile_; }
    HoldDetectIcon* icon() const { return icon_; }
    ProgressRing* spinner() const { return spinner_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void tap();

    QPointer<PhotoRouteEditorController> controller_;
    HoldModuleStatus moduleStatus_ = HoldModuleStatus::checking;
    HoldToolTile* tile_;
    HoldDetectIcon* icon_;
    ProgressRing* spinner_;
    ListenerHandle listening_;
};

}  // namespace vrex
