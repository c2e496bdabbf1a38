#pragma once

#include "core/upload/JobPill.h"
#include "core/upload/UploadJobs.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

namespace vrex {

// Where the upload pills stand.
namespace uploadOverlayMetrics {
inline constexpr int maxWidth = 340;
inline constexpr int sideRoom = 16;
// From this window width on, the pills sit low (no bottom bar to clear).
inline constexpr int wideFrom = 900;
inline constexpr int bottomWide = 18;
inline constexpr int bottomNarrow = 78;
// The desktop has no system inset at the bottom of the window.
inline constexpr int systemBottomInset = 0;
inline constexpr int pillSpacing = 6;  // above each pill
inline constexpr int shownJobs = 2;
}  // namespace uploadOverlayMetrics

class UploadPillShadows;

// The background uploads over every page: the two newest jobs of the session's queue as pills
// (newest on top) at the bottom centre of its parent, which it covers. Mouse input outside the
// pills reaches the page below (the overlay is masked to its pills; their shadows are painted by a
// sibling that takes no input). Give it the stack that holds the routed page as parent, above it.
class UploadStatusOverlay : public QWidget {
public:
    explicit UploadStatusOverlay(QWidget* parent);
    ~UploadStatusOverlay() override;

    // The pills shown, top to bottom.
    std::vector<JobPill*> pills() const;
    // The bottom of the pill column above the bottom of the overlay.
    static int bottomOffsetFor(int width);

    // Shows this list (what the queue publishes); the pills' actions go to `actions`.
    void showJobs(const UploadJobList& jobs);
    void setActions(JobPill::Actions actions) { actions_ = std::move(actions); }
    // The height the pills take from the bottom of the overlay, with a gap above them; 0 without
    // pills. What floats along the same bottom (the notes) stands above it.
    int clearance() const { return clearance_; }
    void setOnClearanceChanged(std::function<void(int)> changed) { clearanceChanged_ = std::move(changed); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void followParent();
    void layOut();
    void setClearance(int clearance);

    std::map<QString, QPointer<JobPill>> pills_;
    std::vector<QString> order_;  // ids shown, top to bottom
    JobPill::Actions actions_;
    QPointer<UploadPillShadows> shadows_;
    int clearance_ = 0;
    std::function<void(int)> clearanceChanged_;
};

}  // namespace vrex
