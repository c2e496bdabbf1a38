// The canvas edits of the template editor: tools, the hold hit test, dots, erasing, grips, moving
// a hold, lasso strokes and traced holds, zone areas and the undo stack of the hold list.
#include "features/generator/presentation/editor/TemplateEditorState.h"

#include "app/l10n/AppLocalizations.h"
#include "core/holds/geometry/OutlineGeometry.h"
#include "core/localization/AppStrings.h"
#include "platform/scopes/Haptics.h"

#include <QLineF>

#include <algorithm>

namespace vrex {

namespace {

// 22 screen pixels at any zoom.
constexpr double kCanvasHitRadiusPx = 22;
// Stroke points closer than 0.002 of the photo to the last one are skipped.
constexpr double kCanvasStrokeMinStep2 = 4e-6;
constexpr int kCanvasZoneOutlinePoints = 40;
constexpr int kCanvasHoldOutlinePoints = 24;

QString canvasMaxHoldsText()
{
    return AppStrings::current()->tedMaxHolds(TemplateEditorState::kMaxHolds);
}

}  // namespace

void TemplateEditorState::setTool(HoldTool tool)
{
    // Changing the tool abandons a stroke under way. The pointer count is cleared with it, since a
    // leftover count would make the next press look like a second finger and start no stroke.
    tool_ = tool;
    stroke_.reset();
    pointerCount_ = 0;
    update();
}

void TemplateEditorState::setDotSize(int size)
{
    dotSize_ = std::clamp(size, 0, 2);
    update();
}

void TemplateEditorState::setHideHolds(bool hide)
{
    hideHolds_ = hide;
    update();
}

bool TemplateEditorState::holdStep() const
{
    return step_ == TemplateStep::holds || step_ == TemplateStep::easyHolds || step_ == TemplateStep::hardHolds;
}

// The hide switch and the held space key count only in the hold steps, so a switch left on has no
// effect while zones are edited.
bool TemplateEditorState::effectiveHide() const { return holdStep() && (hideHolds_ || spaceHeld_); }

bool TemplateEditorState::toolsLive() const { return canEdit_ && step_ == TemplateStep::holds && !effectiveHide(); }

bool TemplateEditorState::isArea(const WallTemplate& wallTemplate, ZoneEdit zone) const
{
    // An explicit choice for the zone wins, even before an area has been drawn; otherwise the
    // template's own data decides.
    if (const auto entry = areaMode_.find(zone); entry != areaMode_.end()) return entry->second;
    return handleDrags::zoneArea(wallTemplate, zone).has_value();
}

void TemplateEditorState::setAreaMode(ZoneEdit zone, bool area)
{
    areaMode_[zone] = area;
    update();
}

void TemplateEditorState::setRedrawArea(bool redraw)
{
    redrawArea_ = redraw;
    update();
}

void TemplateEditorState::clearStroke()
{
    stroke_.reset();
    pointerCount_ = 0;
    update();
}

// Stores the hold list as it stands, so it has to run before the edit reaches template_. Past
// kMaxUndo entries the oldest go first.
void TemplateEditorState::pushUndo()
{
    if (!template_) return;
    undoStack_.append(template_->holds());
    while (undoStack_.size() > kMaxUndo) undoStack_.removeFirst();
}

void TemplateEditorState::undoHolds()
{
    if (undoStack_.isEmpty() || !template_) return;
    // Only the hold list is put back; the other template fields keep their present values. The
    // list being replaced is not stored, so this stack offers no redo.
    const QList<TemplateHold> holds = undoStack_.takeLast();
    changed(template_->copyWith({.holds = holds}));
}

void TemplateEditorState::setCanvasTransform(const QTransform& transform)
{
    if (transform == canvasTransform_) return;
    canvasTransform_ = transform;
    Q_EMIT transformChanged();
}

void TemplateEditorState::setPhotoRect(const QRectF& rect)
{
    if (rect == photoRect_) return;
    photoRect_ = rect;
    Q_EMIT transformChanged();
}

// Turns a point in a box of the given size into fractions held within 0..1, so a drag past the
// edge stays on it: x 450 in a width of 400 gives 1. An empty size gives (0, 0).
QPointF TemplateEditorState::norm(QPointF point, QSizeF size)
{
    if (size.width() <= 0 || size.height() <= 0) return {};
    return {std::clamp(point.x() / size.width(), 0.0, 1.0), std::clamp(point.y() / size.height(), 0.0, 1.0)};
}

// Looks first for outlines that contain the point and takes the smallest, so a small hold inside a
// large one can still be picked. Only if there is none does it take the nearest centre within
// reach, outlined holds included. The result is an index into the current hold list and goes stale
// once that list changes.
std::optional<int> TemplateEditorState::holdAt(QPointF point, QSizeF size) const
{
    if (!template_ || size.width() <= 0 || size.height() <= 0) return std::nullopt;
    const QList<TemplateHold>& holds = template_->holds();
    const double fx = point.x() / size.width();
    const double fy = point.y() / size.height();
    std::optional<int> outlined;
    double outlinedRadius = 0;
    for (int i = 0; i < holds.size(); ++i) {
        const TemplateHold& hold = holds[i];
        if (!hold.outline || !polygonContains(*hold.outline, fx, fy)) continue;
        const double radius = hold.photoRadius();
        // Strictly smaller: on equal sizes the earlier hold stays.
        if (!outlined || radius < outlinedRadius) {
            outlined = i;
            outlinedRadius = radius;
        }
    }
    if (outlined) return outlined;
    const double zoom = std::max(mapping().scale(), 1e-9);
    // Distances here are measured before the zoom, so the reach shrinks as the zoom grows: at zoom
    // 2 it is 11 units, which cover 22 pixels on screen. It is squared to compare with d2 without
    // a root.
    const double reach2 = (kCanvasHitRadiusPx / zoom) * (kCanvasHitRadiusPx / zoom);
    std::optional<int> nearest;
    double nearest2 = 0;
    for (int i = 0; i < holds.size(); ++i) {
        const double dx = holds[i].x * size.width() - point.x();
        const double dy = holds[i].y * size.height() - point.y();
        const double d2 = dx * dx + dy * dy;
        if (d2 > reach2) continue;
        // At most as far: on equal distances the later hold wins.
        if (!nearest || d2 <= nearest2) {
            nearest = i;
            nearest2 = d2;
        }
    }
    return nearest;
}

void TemplateEditorState::tap(QPointF point, QSizeF size)
{
    // In the holds step the chosen tool decides what a tap does, and the draw tool ignores it; in
    // the easy and hard steps the step itself decides.
    if (toolsLive()) {
        if (tool_ == HoldTool::dot) tapHold(point, size);
        if (tool_ == HoldTool::erase) tapErase(point, size);
        return;
    }
    if (!canEdit_ || effectiveHide()) return;
    if (step_ == TemplateStep::easyHolds) tapGrip(point, size, HoldGrip::easy);
    if (step_ == TemplateStep::hardHolds) tapGrip(point, size, HoldGrip::hard);
}

bool TemplateEditorState::longPressLive() const { return toolsLive() && tool_ == HoldTool::dot; }

bool TemplateEditorState::strokeLive() const
{
    if (toolsLive() && tool_ == HoldTool::draw) return true;
    if (!canEdit_ || step_ != TemplateStep::zones || !template_) return false;
    // An existing area accepts a new stroke only after a redraw was asked for, so a stray drag
    // can't replace it.
    return isArea(*template_, zoneEdit_) && (redrawArea_ || !handleDrags::zoneArea(*template_, zoneEdit_));
}

void TemplateEditorState::tapHold(QPointF point, QSizeF size)
{
    if (!template_) return;
    QList<TemplateHold> holds = template_->holds();
    if (const std::optional<int> hit = holdAt(point, size)) {
        pushUndo();
        holds.removeAt(*hit);
    } else {
        // The limit is checked before pushUndo, so a refused tap leaves no undo entry that would
        // change nothing.
        if (holds.size() >= kMaxHolds) {
            Q_EMIT message(canvasMaxHoldsText());
            return;
        }
        pushUndo();
        const QPointF at = norm(point, size);
        holds.append(TemplateHold{.x = at.x(), .y = at.y(), .grip = HoldGrip::medium, .r = dotSize_});
    }
    scopes::Haptics::selectionClick();
    changed(template_->copyWith({.holds = holds}));
}

void TemplateEditorState::tapErase(QPointF point, QSizeF size)
{
    if (!template_) return;
    const std::optional<int> hit = holdAt(point, size);
    if (!hit) return;
    pushUndo();
    QList<TemplateHold> holds = template_->holds();
    holds.removeAt(*hit);
    scopes::Haptics::selectionClick();
    changed(template_->copyWith({.holds = holds}));
}

void TemplateEditorState::tapGrip(QPointF point, QSizeF size, HoldGrip grip)
{
    if (!template_) return;
    const std::optional<int> hit = holdAt(point, size);
    if (!hit) return;
    pushUndo();
    QList<TemplateHold> holds = template_->holds();
    // Writing through this reference detaches the local list from the shared data, so the template
    // and the undo entry just pushed keep the old grip.
    TemplateHold& hold = holds[*hit];
    // A second tap takes the mark back.
    hold.grip = hold.grip == grip ? HoldGrip::medium : grip;
    scopes::Haptics::selectionClick();
    changed(template_->copyWith({.holds = holds}));
}

void TemplateEditorState::grabHold(QPointF point, QSizeF size)
{
    const std::optional<int> hit = holdAt(point, size);
    if (!hit) return;
    // One undo entry for the whole move.
    pushUndo();
    scopes::Haptics::mediumImpact();
    // From here until dropHold the held hold is known by its index alone.
    movingHold_ = hit;
    update();
}

void TemplateEditorState::moveHold(QPointF point, QSizeF size)
{
    // The index is checked again because the list may have become shorter since the hold was
    // grabbed.
    if (!movingHold_ || !template_ || *movingHold_ >= template_->holds().size()) return;
    if (size.width() <= 0 || size.height() <= 0) return;
    QList<TemplateHold> holds = template_->holds();
    const QPointF at = norm(point, size);
    holds[*movingHold_] = holds[*movingHold_].copyWith({.x = at.x(), .y = at.y()});
    // Saved once, when the hold is dropped.
    setWorkingCopy(template_->copyWith({.holds = holds}));
    update();
}

void TemplateEditorState::dropHold()
{
    // Without a held hold nothing is scheduled, so an unmatched release causes no save.
    if (!movingHold_) return;
    movingHold_.reset();
    update();
    scheduleSave();
}

void TemplateEditorState::strokeDown(QPointF point, QSizeF size)
{
    // Only the first finger down starts a stroke. After a second one has cancelled it, the finger
    // that stays down can't resume, and all have to lift before a new stroke begins.
    const int before = pointerCount_++;
    if (before == 0) {
        const QPointF at = norm(point, size);
        stroke_ = QList<double>{at.x(), at.y()};
    } else if (stroke_) {
        // A second finger cancels the drawing.
        stroke_.reset();
    }
    update();
}

void TemplateEditorState::strokeMove(QPointF point, QSizeF size)
{
    if (!stroke_ || pointerCount_ != 1) return;
    const QPointF at = norm(point, size);
    const qsizetype n = stroke_->size();
    // The stroke is a flat list of x, y pairs, seeded with one pair by strokeDown, so the last two
    // entries exist.
    const double dx = at.x() - (*stroke_)[n - 2];
    const double dy = at.y() - (*stroke_)[n - 1];
    // The step is measured from the last kept point, so slow movement adds up: moves of 0.0015
    // along one axis are skipped once, then kept at 0.003.
    if (dx * dx + dy * dy < kCanvasStrokeMinStep2) return;
    stroke_->append(at.x());
    stroke_->append(at.y());
    update();
}

void TemplateEditorState::strokeUp()
{
    // setTool and clearStroke may have zeroed the count while a finger was down; the floor keeps
    // its release from making it negative.
    pointerCount_ = std::max(0, pointerCount_ - 1);
    if (!stroke_ || pointerCount_ > 0) return;
    // The stroke is taken out before it is smoothed, so it is gone from the state even when no
    // outline comes of it.
    const QList<double> stroke = *std::exchange(stroke_, std::nullopt);
    update();
    const bool zones = step_ == TemplateStep::zones;
    const std::optional<QList<double>> outline =
        closeAndSmooth(stroke, zones ? kCanvasZoneOutlinePoints : kCanvasHoldOutlinePoints);
    if (!outline || !template_) return;
    if (zones) {
        // The redraw request is used up by this stroke; left set, the next drag would replace the
        // new area too.
        redrawArea_ = false;
        changed(withArea(*template_, zoneEdit_, outline));
    } else if (step_ == TemplateStep::holds) {
        addOutlined(*outline);
    }
}

// Adds a traced hold in place of those whose centres it covers, taking over the grip of the latest
// of them. Its position is the mean of the outline's points: (0.2, 0.2), (0.4, 0.2) and (0.3, 0.5)
// give (0.3, 0.3).
void TemplateEditorState::addOutlined(const QList<double>& outline)
{
    if (!template_) return;
    const qsizetype points = outline.size() / 2;
    if (points < 1) return;
    double cx = 0;
    double cy = 0;
    for (qsizetype i = 0; i < points; ++i) {
        cx += outline[2 * i];
        cy += outline[2 * i + 1];
    }
    cx /= double(points);
    cy /= double(points);
    QList<TemplateHold> holds = template_->holds();
    std::optional<HoldGrip> kept;
    // Going backwards also keeps the indices still to be visited valid after a removal.
    for (qsizetype i = holds.size() - 1; i >= 0; --i) {
        if (!polygonContains(outline, holds[i].x, holds[i].y)) continue;
        // Walking backwards, the first covered hold is the most recent one.
        if (!kept) kept = holds[i].grip;
        holds.removeAt(i);
    }
    // Checked after the covered holds are taken out, so tracing over a dot still works with a full
    // list. On refusal only the local copy has changed, and the template keeps its holds.
    if (holds.size() >= kMaxHolds) {
        Q_EMIT message(canvasMaxHoldsText());
        return;
    }
    // template_ still has the covered holds at this point, so one undo brings them back and
    // removes the traced one.
    pushUndo();
    holds.append(TemplateHold{.x = cx, .y = cy, .grip = kept.value_or(HoldGrip::medium), .r = 1, .outline = outline});
    scopes::Haptics::selectionClick();
    changed(template_->copyWith({.holds = holds}));
}

WallTemplate TemplateEditorState::withArea(const WallTemplate& wallTemplate, ZoneEdit zone,
                                           const std::optional<QList<double>>& area)
{
    return handleDrags::withZoneArea(wallTemplate, zone, area);
}

}  // namespace vrex
