/*
 * Runs hold detection over a route's photos, caches the results by photo key and passes state
 * between an editor view and its listeners. detectHolds() needs setPhotos() and bind() first; it
 * takes the unscanned photos one after another, while a ticker and the stage callbacks refresh the
 * progress. The attached view pushes its state in through the update methods and is reached back
 * through its hooks. Notifications that could fall inside a frame go through notifySafely().
 */
#include "core/holds/controller/PhotoRouteEditorController.h"

#include "app/l10n/AppLocalizations.h"
#include "core/holds/controller/FramePhase.h"
#include "core/utils/WhileAlive.h"
#include "platform/providers/ProviderContainer.h"

#include <chrono>
#include <exception>

namespace vrex {

namespace editorControllerTiming {
// How often the elapsed seconds of a running scan are refreshed.
constexpr std::chrono::milliseconds tickerInterval{200};
// How long the result of a scan stays before it is cleared.
constexpr std::chrono::milliseconds resultLifetime{5000};
}  // namespace editorControllerTiming

namespace editorControllerStages {
// Share of one photo's work done when each stage starts.
constexpr double load = 0.08;
constexpr double colours = 0.25;
constexpr double smooth = 0.5;
constexpr double outlines = 0.9;
}  // namespace editorControllerStages

PhotoRouteEditorController::PhotoRouteEditorController(HoldDetectServices services) : services_(std::move(services)) {}

PhotoRouteEditorController::~PhotoRouteEditorController()
{
    // Both timer callbacks hold a bare `this`, so they are stopped before the members go.
    ticker_.cancel();
    resultClear_.cancel();
    dispose();
}

void PhotoRouteEditorController::setPhotos(const QStringList& files, const QStringList& urls)
{
    // Only the sources are replaced. Cached scans stay, also those of photos no longer listed.
    sources_ = detectSourcesOf(files, urls);
}

bool PhotoRouteEditorController::allRecognised() const
{
    // Without this an empty route would count as fully recognised.
    if (sources_.isEmpty()) return false;
    for (const DetectSource& source : sources_) {
        if (!scans_.contains(source.key)) return false;
    }
    return true;
}

std::optional<ScannedHolds> PhotoRouteEditorController::scanFor(const QString& key) const
{
    const auto it = scans_.constFind(key);
    if (it == scans_.constEnd()) return std::nullopt;
    return std::optional<ScannedHolds>(it.value());
}

void PhotoRouteEditorController::renameScan(const QString& oldKey, const QString& newKey)
{
    const auto it = scans_.constFind(oldKey);
    if (it == scans_.constEnd()) return;
    // Copied before the insert, which may rehash the table and leave `it` invalid.
    const ScannedHolds list = it.value();
    scans_.insert(newKey, list);
    notifyListeners();
}

QCoro::Task<> PhotoRouteEditorController::detectHolds()
{
    // `starting_` covers the wait for the model path, so a second tap then does not start a second run.
    if (scanning_ || starting_) co_return;

    // The run works on its own copies, so a setPhotos() call during a wait changes neither the
    // loop nor its count.
    QList<DetectSource> pending;
    for (const DetectSource& source : sources_) {
        if (!scans_.contains(source.key)) pending.append(source);
    }
    // With nothing left to scan the same action becomes a show/hide switch, which does nothing
    // while the cache is empty.
    if (pending.isEmpty()) {
        if (!scans_.isEmpty()) {
            scanShown_ = !scanShown_;
            notifySafely();
        }
        co_return;
    }

    const std::shared_ptr<providers::ProviderContainer> container = container_.lock();
    const std::shared_ptr<const l10n::AppLocalizations> catalogue = catalogue_;
    if (!container || container->isDisposed() || !catalogue) co_return;

    const HoldDetectServices services = services_;
    starting_ = true;
    // Two layers of none: the outer one for a lookup that gave nothing, the inner one for no model
    // path. Both end up as "no model" below. The lines after the wait use members unchecked, so
    // they rely on whileAlive not resuming once the controller is gone.
    const std::optional<std::optional<QString>> lookedUp = co_await whileAlive(this, orNothing(services.modelPath(*container)));
    starting_ = false;
    const std::optional<QString> modelPath = lookedUp.value_or(std::nullopt);
    if (!modelPath) {
        // The hold-module screen says why (not installed, downloading, failed).
        if (onModuleMissing_) onModuleMissing_();
        co_return;
    }

    const int count = int(pending.size());
    // No wait lies between clearing `starting_` and this line, so a second call finds one of the
    // two flags set throughout.
    scanning_ = true;
    scanResult_.reset();
    scanFailed_ = false;
    // Otherwise the timer of an earlier run could fire during this one.
    resultClear_.cancel();
    scanSeconds_ = 0;
    runStartMs_ = clock::Clock::current().monotonicMs();
    ticker_.cancel();
    ticker_ = clock::Clock::current().periodic(editorControllerTiming::tickerInterval, [this] {
        scanSeconds_ = elapsedSeconds();
        notifySafely();
    });
    stage(0, count, catalogue->holdScanStageLoad(), editorControllerStages::load);

    qint64 total = 0;
    bool failed = false;
    for (int i = 0; i < count; ++i) {
        stage(i, count, catalogue->holdScanStageLoad(), editorControllerStages::load);
        const DetectSource source = pending.at(i);
        // The callback can outlive the controller, hence the guarded pointer; the catalogue is
        // shared so its texts stay available.
        std::function<void(int)> onStage = [self = QPointer<PhotoRouteEditorController>(this), catalogue, i, count](int step) {
            if (!self) return;
            switch (step) {
            case 1: self->stage(i, count, catalogue->holdScanStageColors(), editorControllerStages::colours); break;
            case 2: self->stage(i, count, catalogue->holdScanStageSmooth(), editorControllerStages::smooth); break;
            case 3: self->stage(i, count, catalogue->holdScanStageOutlines(), editorControllerStages::outlines); break;
            default: break;
            }
        };
        const std::optional<ScannedHolds> holds =
            co_await whileAlive(this, orNothing(services.run(*modelPath, source.image, std::move(onStage))));
        if (!holds) {
            // The photos done so far keep their results; this one and the rest stay pending.
            failed = true;
            break;
        }
        scans_.insert(source.key, *holds);
        // Set after each photo, yet detectShown() also asks for every photo to be scanned, so with
        // two new photos it turns true only after the second.
        scanShown_ = true;
        // Counts the holds found in this run only, not those cached earlier.
        total += holds->size();
        notifySafely();
    }

    // Measured afresh, since the ticker's last value lags behind; 3480 ms is worded as "3.5".
    const double seconds = elapsedSeconds();
    ticker_.cancel();
    scanning_ = false;
    scanStage_.reset();
    const QString result =
        failed ? catalogue->holdScanFailed() : catalogue->holdScanDone(total, QString::number(seconds, 'f', 1));
    scanResult_ = result;
    scanFailed_ = failed;
    notifySafely();
    // The text is compared so that the timer clears only the result it was started for.
    resultClear_ = clock::Clock::current().singleShot(editorControllerTiming::resultLifetime, [this, result] {
        if (scanResult_ != result) return;
        scanResult_.reset();
        notifySafely();
    });
}

void PhotoRouteEditorController::stage(int index, int count, const QString& text, double fraction)
{
    scanStage_ = count > 1 ? QStringLiteral("(%1/%2) ").arg(index + 1).arg(count) + text : text;
    // The second of two photos at the smoothing stage gives (1 + 0.5) / 2 = 0.75.
    scanProgress_ = (index + fraction) / count;
    notifySafely();
}

double PhotoRouteEditorController::elapsedSeconds() const
{
    return double(clock::Clock::current().monotonicMs() - runStartMs_) / 1000.0;
}

const EditorViewHooks* PhotoRouteEditorController::liveHooks() const
{
    // A view destroyed without detaching leaves hooks that would reach it: they are not run.
    return attached_ && view_ ? &hooks_ : nullptr;
}

void PhotoRouteEditorController::toggleOverlaps()
{
    if (const auto* hooks = liveHooks(); hooks && hooks->toggleOverlaps) hooks->toggleOverlaps();
}

void PhotoRouteEditorController::toggleOverlay()
{
    if (const auto* hooks = liveHooks(); hooks && hooks->toggleOverlay) hooks->toggleOverlay();
}

void PhotoRouteEditorController::stepZoom()
{
    if (const auto* hooks = liveHooks(); hooks && hooks->stepZoom) hooks->stepZoom();
}

void PhotoRouteEditorController::bind(providers::ProviderContainer& container,
                                      std::shared_ptr<const l10n::AppLocalizations> catalogue)
{
    // Held weakly so that the controller does not keep the session alive.
    container_ = container.weak_from_this();
    catalogue_ = std::move(catalogue);
}

void PhotoRouteEditorController::attach(QObject* view, EditorViewHooks hooks, bool overlayVisible)
{
    // Read before `view_` and `attached_` are overwritten. One live view replacing another with
    // the same overlay state is not announced.
    const bool wasAttached = attached();
    const bool overlayChanged = overlayVisible_ != overlayVisible;
    view_ = view;
    hooks_ = std::move(hooks);
    overlayVisible_ = overlayVisible;
    attached_ = view != nullptr;
    if (!wasAttached || overlayChanged) notifyListeners();
}

void PhotoRouteEditorController::detach(QObject* view)
{
    // When a new view has attached before the old one detaches, the late call must not remove the
    // new view's hooks.
    if (!view || !attached_ || view_.data() != view) return;
    view_.clear();
    hooks_ = {};
    attached_ = false;
    notifyListeners();
}

void PhotoRouteEditorController::updateCanUndo(bool canUndo)
{
    // Reporting an unchanged value is silent, so a view may report on every rebuild without
    // setting off another.
    if (canUndo_ == canUndo) return;
    canUndo_ = canUndo;
    notifySafely();
}

void PhotoRouteEditorController::updateStatus(int overlapCount, bool overlapsShown)
{
    if (overlapCount_ == overlapCount && overlapsShown_ == overlapsShown) return;
    overlapCount_ = overlapCount;
    overlapsShown_ = overlapsShown;
    notifySafely();
}

void PhotoRouteEditorController::updateCanLandscape(bool canLandscape)
{
    if (canLandscape_ == canLandscape) return;
    canLandscape_ = canLandscape;
    notifySafely();
}

void PhotoRouteEditorController::updateOverlayVisible(bool visible)
{
    if (overlayVisible_ == visible) return;
    overlayVisible_ = visible;
    // Told at once, so this has to be called outside a frame phase, unlike the other update
    // methods.
    notifyListeners();
}

void PhotoRouteEditorController::notifySafely()
{
    if (!inFramePhase()) {
        notifyListeners();
        return;
    }
    // Several changes within one frame are told once, after it.
    if (notifyQueued_) return;
    notifyQueued_ = true;
    // The controller is the context, so the callback is dropped if it is destroyed first.
    runAfterFrame(this, [this] {
        // Cleared before the listeners run, so that a change one of them makes can queue a new
        // notification.
        notifyQueued_ = false;
        notifyListeners();
    });
}

}  // namespace vrex
