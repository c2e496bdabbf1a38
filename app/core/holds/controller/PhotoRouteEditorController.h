#pragma once

#include "core/holds/controller/DetectSource.h"
#include "core/holds/controller/HoldDetectServices.h"
#include "core/holds/detect/ScannedHold.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/clock/Clock.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace vrex {

namespace l10n {
class AppLocalizations;
}
namespace providers {
class ProviderContainer;
}

// What an attached editor view lets the controller (and through it the status widgets) do.
struct EditorViewHooks {
    std::function<void()> toggleOverlaps;
    std::function<void()> toggleOverlay;
    std::function<void()> stepZoom;
};

// The link between one photo route editor view, the screen hosting it and the status widgets under
// it. The host makes one per screen, names the route's photos (`setPhotos`, cheap and silent, on
// every rebuild) and keeps it as long as the screen; the view attaches while it is shown. It
// carries the scan cache of hold detection, so a photo's results survive photo switches.
//
// Listeners (addListener) are told of every change. Changes the view reports from inside its
// build, layout or paint (and detection progress) are told after the frame (see FramePhase.h);
// attaching, detaching, the overlay switch and renameScan are told at once.
class PhotoRouteEditorController : public QObject, public ChangeNotifier {
public:
    explicit PhotoRouteEditorController(HoldDetectServices services = HoldDetectServices::standard());
    ~PhotoRouteEditorController() override;

    // ---- The host ----
    void setPhotos(const QStringList& files, const QStringList& urls = {});
    const QList<DetectSource>& sources() const { return sources_; }
    void setOnLandscape(std::function<void()> onLandscape) { onLandscape_ = std::move(onLandscape); }
    const std::function<void()>& onLandscape() const { return onLandscape_; }

    // ---- Hold detection and its cache ----
    // Scans the photos not scanned yet; with every photo scanned, shows or hides the results.
    QCoro::Task<> detectHolds();
    bool allRecognised() const;
    bool detectShown() const { return scanShown_ && allRecognised(); }
    // The cached list of that photo (shared, not copied), or none.
    std::optional<ScannedHolds> scanFor(const QString& key) const;
    // Files the cached list of `oldKey` under `newKey` as well (a local photo once uploaded).
    void renameScan(const QString& oldKey, const QString& newKey);
    const QHash<QString, ScannedHolds>& scans() const { return scans_; }
    bool scanShown() const { return scanShown_; }
    bool scanning() const { return scanning_; }
    const std::optional<QString>& scanStage() const { return scanStage_; }
    const std::optional<QString>& scanResult() const { return scanResult_; }
    // Whether the result shown is that of a failed run (the status card shows an error icon then).
    bool scanFailed() const { return scanResult_.has_value() && scanFailed_; }
    double scanProgress() const { return scanProgress_; }
    double scanSeconds() const { return scanSeconds_; }
    // Run by detection when no model is installed; the editor view sets it when it attaches.
    void setOnModuleMissing(std::function<void()> onModuleMissing) { onModuleMissing_ = std::move(onModuleMissing); }
    const std::function<void()>& onModuleMissing() const { return onModuleMissing_; }

    // ---- The view's state, as the attached view reports it ----
    bool overlayVisible() const { return overlayVisible_; }
    int overlapCount() const { return overlapCount_; }
    bool overlapsShown() const { return overlapsShown_; }
    bool canUndo() const { return canUndo_; }
    bool canLandscape() const { return canLandscape_; }
    bool attached() const { return attached_ && view_; }
    // Highlights (or stops highlighting) the overlapping holds of the attached view; nothing without one.
    void toggleOverlaps();
    // The attached view's overlay switch and zoom step; nothing without a view.
    void toggleOverlay();
    void stepZoom();

    // ---- Called by the attached view only ----
    // The session and the texts of the view's place: detection reaches the hold module through the
    // container (held weakly) and words its stage and result texts with the catalogue.
    void bind(providers::ProviderContainer& container, std::shared_ptr<const l10n::AppLocalizations> catalogue);
    void attach(QObject* view, EditorViewHooks hooks, bool overlayVisible);
    void detach(QObject* view);
    void updateCanUndo(bool canUndo);
    void updateStatus(int overlapCount, bool overlapsShown);
    void updateCanLandscape(bool canLandscape);
    void updateOverlayVisible(bool visible);

private:
    void notifySafely();
    void stage(int index, int count, const QString& text, double fraction);
    double elapsedSeconds() const;
    const EditorViewHooks* liveHooks() const;

    HoldDetectServices services_;
    QList<DetectSource> sources_;
    QHash<QString, ScannedHolds> scans_;
    bool scanShown_ = false;
    bool scanning_ = false;
    bool starting_ = false;
    std::optional<QString> scanStage_;
    std::optional<QString> scanResult_;
    bool scanFailed_ = false;
    double scanProgress_ = 0;
    double scanSeconds_ = 0;
    std::function<void()> onModuleMissing_;
    std::function<void()> onLandscape_;

    bool overlayVisible_ = true;
    int overlapCount_ = 0;
    bool overlapsShown_ = false;
    bool canUndo_ = false;
    bool canLandscape_ = false;

    QPointer<QObject> view_;
    bool attached_ = false;
    EditorViewHooks hooks_;
    std::weak_ptr<providers::ProviderContainer> container_;
    std::shared_ptr<const l10n::AppLocalizations> catalogue_;

    std::int64_t runStartMs_ = 0;
    clock::TimerHandle ticker_;
    clock::TimerHandle resultClear_;
    bool notifyQueued_ = false;
};

}  // namespace vrex
