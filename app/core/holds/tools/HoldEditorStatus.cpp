/*
 * Shows a controller's scan card and overlap note as one block that hides itself when there is
 * nothing to tell. setController() registers rebuild() as a listener; rebuild() reads the
 * controller afresh, updates the children and records in wanted_ whether the block should show.
 * applyVisibility() acts on that flag, then and after each change of parent.
 */
#include "core/holds/tools/HoldEditorStatus.h"

#include "core/holds/controller/PhotoRouteEditorController.h"
#include "core/holds/editor/OverlapNoteChip.h"
#include "core/holds/scan_ui/ScanStatusCard.h"

#include <QEvent>
#include <QVBoxLayout>

namespace vrex {

HoldEditorStatus::HoldEditorStatus(PhotoRouteEditorController* controller, QWidget* parent) : QWidget(parent)
{
    namespace m = holdEditorStatusMetrics;
    setObjectName(QStringLiteral("HoldEditorStatus"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, m::top, 0, 0);
    column_->setSpacing(0);
    card_ = new ScanStatusCard;
    gap_ = new QWidget;
    gap_->setFixedHeight(m::gap);
    // The tap changes only the controller; the note's own count and state are set in rebuild().
    note_ = new OverlapNoteChip(0, false, [this] {
        if (controller_) controller_->toggleOverlaps();
    });
    column_->addWidget(card_);
    column_->addWidget(gap_);
    column_->addWidget(note_);
    // As high as its lines at its width (the note wraps).
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Has to come last, as it runs rebuild(), which uses the card, the gap and the note.
    setController(controller);
}

void HoldEditorStatus::setController(PhotoRouteEditorController* controller)
{
    // The same controller with a live listener needs only a refresh, not a second registration.
    if (controller_ == controller && listening_.isActive()) {
        rebuild();
        return;
    }
    controller_ = controller;
    listening_ = controller_ ? controller_->addListener([this] { rebuild(); }) : ListenerHandle();
    rebuild();
}

void HoldEditorStatus::rebuild()
{
    const PhotoRouteEditorController* controller = controller_.data();
    // Without a controller both flags are false, which hides the whole block.
    const bool scanLine = controller && (controller->scanStage() || controller->scanResult());
    const bool overlapLine = controller && controller->overlapCount() > 0;
    // A line is filled only while it has something to show, so a hidden one keeps its last values.
    if (scanLine) card_->setStatus(scanStatusOf(*controller));
    if (overlapLine) {
        note_->setCount(controller->overlapCount());
        note_->setShown(controller->overlapsShown());
    }
    card_->setVisible(scanLine);
    // The gap belongs between two lines; with one alone it would leave an empty stretch.
    gap_->setVisible(scanLine && overlapLine);
    note_->setVisible(overlapLine);
    // Nothing to tell: no block, and no space for it.
    wanted_ = scanLine || overlapLine;
    applyVisibility();
}

void HoldEditorStatus::applyVisibility()
{
    // A block without a parent yet would open as a window of its own: it shows once placed.
    if (!wanted_) hide();
    else if (parentWidget()) show();
}

void HoldEditorStatus::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange) applyVisibility();
}

}  // namespace vrex
