/*
 * Merges the holds found by a photo scan into the working template and tracks the scan run itself.
 * A run goes from beginDetection() to finishDetection() or failDetection(), and then to
 * endDetection(), which clears the running flag. finishDetection() remembers the merged list
 * together with its photo URL, and restoreDetected() can later put that list back. Changes to the
 * holds go through changed(), so they are autosaved like other edits.
 */
#include "app/l10n/AppLocalizations.h"
#include "core/holds/geometry/OutlineGeometry.h"
#include "core/localization/AppStrings.h"
#include "features/generator/domain/CompactJson.h"
#include "features/generator/presentation/editor/TemplateEditorState.h"

#include <algorithm>
#include <cmath>

namespace vrex {

namespace templateDetectTiming {
// The shown count moves once a second; ticking four times as often keeps it at most about 250 ms
// late.
inline constexpr std::chrono::milliseconds tickerInterval{250};
}

namespace {

// The stored form of a hold list: what "the same holds" means for the restore.
QByteArray templateDetectHoldsJson(const QList<TemplateHold>& holds)
{
    QByteArray json;
    for (const TemplateHold& hold : holds) {
        json += compactJson(hold.toMap());
        json += ',';
    }
    return json;
}

// The bounds of a flat outline, for a quick test before the polygon's.
QRectF templateDetectBounds(const QList<double>& outline)
{
    if (outline.size() < 2) return {};
    double left = outline[0], right = outline[0], top = outline[1], bottom = outline[1];
    // The list alternates x and y, so the step is two, and a trailing x without its y is ignored.
    for (qsizetype i = 0; i + 1 < outline.size(); i += 2) {
        left = std::min(left, outline[i]);
        right = std::max(right, outline[i]);
        top = std::min(top, outline[i + 1]);
        bottom = std::max(bottom, outline[i + 1]);
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

}  // namespace

TemplateEditorState::DetectMerge TemplateEditorState::mergeDetected(const QList<TemplateHold>& holds,
                                                                    const ScannedHolds& detected)
{
    // The merge works on a copy that grows as it goes, so a later detection can also replace a
    // hold appended by an earlier one.
    DetectMerge merge{holds, false};
    QList<TemplateHold>& next = merge.holds;
    QList<qsizetype> covered;
    for (const ScannedHold& found : detected) {
        QList<double> reduced = compactOutline(found.outline);
        if (reduced.size() / 2 < 3) continue;
        // Coverage is tested against the full outline, while the reduced one is what gets stored.
        const QRectF bounds = templateDetectBounds(found.outline);
        covered.clear();
        for (qsizetype i = 0; i < next.size(); ++i) {
            const TemplateHold& hold = next[i];
            if (hold.x < bounds.left() || hold.x > bounds.right() || hold.y < bounds.top() || hold.y > bounds.bottom()) continue;
            if (polygonContains(found.outline, hold.x, hold.y)) covered.append(i);
        }
        // Covered holds are about to go, so they don't count. With 800 holds and one covered, 799
        // remain and the new one fits; with none covered the merge stops here, before anything is
        // removed.
        if (next.size() - covered.size() >= kMaxHolds) {
            merge.stoppedAtLimit = true;
            break;
        }
        // Indexes were collected in ascending order, so the last one is the latest hold covered.
        const HoldGrip grip = covered.isEmpty() ? HoldGrip::medium : next[covered.last()].grip;
        // Removal runs from the back so that the remaining indexes stay valid: with 2 and 5
        // covered, removing 2 first would shift 5 to 4.
        for (qsizetype k = covered.size() - 1; k >= 0; --k) next.removeAt(covered[k]);
        next.append(TemplateHold{.x = std::clamp(found.x, 0.0, 1.0),
                                 .y = std::clamp(found.y, 0.0, 1.0),
                                 .grip = grip,
                                 .r = 1,
                                 .outline = std::move(reduced)});
    }
    return merge;
}

bool TemplateEditorState::applyDetected(const ScannedHolds& detected)
{
    if (!template_ || detected.isEmpty()) return false;
    // The undo entry is made while the working copy still has the old holds.
    pushUndo();
    DetectMerge merge = mergeDetected(template_->holds(), detected);
    changed(template_->copyWith({.holds = std::move(merge.holds)}));
    return merge.stoppedAtLimit;
}

bool TemplateEditorState::canRestoreDetected() const
{
    return template_ && detectedHolds_ && detectedPhotoUrl_ && *detectedPhotoUrl_ == template_->photoUrl();
}

bool TemplateEditorState::holdsChangedSinceDetection() const
{
    if (!template_ || !detectedHolds_) return false;
    return templateDetectHoldsJson(template_->holds()) != templateDetectHoldsJson(*detectedHolds_);
}

void TemplateEditorState::restoreDetected()
{
    if (!template_ || !detectedHolds_) return;
    pushUndo();
    // Set before changed(), whose update then shows the note and the restored holds together.
    detectNote_ = AppStrings::current()->tedDetectRestored();
    changed(template_->copyWith({.holds = *detectedHolds_}));
}

void TemplateEditorState::beginDetection()
{
    detecting_ = true;
    detectNote_.reset();
    detectStartedMs_ = clock::Clock::current().monotonicMs();
    detectTicker_ = clock::Clock::current().periodic(templateDetectTiming::tickerInterval, [this] {
        if (detecting_) update();
    });
    update();
}

int TemplateEditorState::detectSeconds() const
{
    if (!detecting_ || !detectStartedMs_) return 0;
    const double elapsed = double(clock::Clock::current().monotonicMs() - *detectStartedMs_);
    // Rounds to the nearest second: 1499 ms gives 1, 1500 ms gives 2.
    return int(std::lround(elapsed / 1000.0));
}

void TemplateEditorState::finishDetection(const QString& photoUrl, const ScannedHolds& detected)
{
    const bool stopped = applyDetected(detected);
    // Taken after the merge, so the remembered state includes the holds that were there before and
    // survived it.
    if (template_) detectedHolds_ = template_->holds();
    detectedPhotoUrl_ = photoUrl;
    const auto l = AppStrings::current();
    QString note = l->tedDetectDone(detected.size());
    // A merge cut short at the limit must not read as if every detected hold was taken.
    if (stopped) note += QStringLiteral(". ") + l->tedMaxHolds(kMaxHolds);
    detectNote_ = note;
    update();
}

void TemplateEditorState::failDetection()
{
    detectNote_ = AppStrings::current()->holdScanFailed();
    update();
}

void TemplateEditorState::endDetection()
{
    // The clean-up comes before the flag test, so a repeated call is harmless and sends no second
    // update.
    detectTicker_.cancel();
    detectStartedMs_.reset();
    if (!detecting_) return;
    detecting_ = false;
    update();
}

}  // namespace vrex
