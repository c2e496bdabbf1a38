/*
 * Draws one photo with its holds on a child stage and turns pointer, wheel, pinch and key input
 * into edits, zooms and pans. Stage events run through the gestures, which call back into the
 * editor with stage positions; these are mapped back through the zoom to fractions of the photo
 * before a hold is touched. An edit leaves the host's list alone: the old list goes on the undo
 * stack, the new one goes to onChanged, and the drawing follows once the host returns it through
 * setParams. Zoom, stroke and move state are shared by painting, buttons and stepBack, so changes
 * to them end in refresh or a stage update.
 */
#include "core/holds/editor/PhotoRouteEditor.h"

#include "core/holds/controller/PhotoRouteEditorController.h"
#include "core/holds/editor/EditorIcons.h"
#include "core/holds/editor/EditorZoom.h"
#include "core/holds/editor/OverlappingHolds.h"
#include "core/holds/scan_ui/HoldModuleScreens.h"
#include "core/holds/tools/PhotoCropButton.h"
#include "core/holds/tools/PhotoOverlayButton.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/Blur.h"
#include "core/widgets/FocusHighlight.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/images/ImageProviders.h"
#include "core/widgets/images/ImageSource.h"
#include "core/widgets/photo_look/PhotoEnhance.h"
#include "core/widgets/photo_look/PhotoLookButton.h"
#include "core/widgets/photo_look/PhotoLookNotifier.h"
#include "platform/providers/ProviderScope.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/PopScope.h"
#include "platform/scopes/Haptics.h"

#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace vrex {

using scopes::Haptics;

// The outer stack of the editor: the photo with its layers and, as children, the buttons over it.
// It draws and forwards its pointer input to the editor.
class PhotoEditorStage : public QWidget {
public:
    explicit PhotoEditorStage(PhotoRouteEditor* editor) : QWidget(editor), editor_(editor)
    {
        // The stage does not fill its whole rectangle: outside the rounded corners the editor
        // behind it has to show through.
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        setAttribute(Qt::WA_AcceptTouchEvents, false);
        // Without tracking, move events arrive while a button is down and not for a hovering
        // pointer, so the gestures see drags.
        setMouseTracking(false);
        setFocusPolicy(Qt::ClickFocus);
        // Focus given to the stage lands on the editor, where the key handling is.
        setFocusProxy(editor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        editor_->paintStage(painter);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // Other buttons go to the base class, so they neither start a gesture nor take the focus
        // here.
        if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
        editor_->setFocus(Qt::MouseFocusReason);
        editor_->gestures_.press(event->position());
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        editor_->gestures_.move(event->position());
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
        editor_->gestures_.release(event->position());
        // A pan ends with the press: the layers are drawn sharp at once.
        editor_->settleZoom();
        event->accept();
    }
    void wheelEvent(QWheelEvent* event) override { editor_->stageWheel(event); }
    bool event(QEvent* event) override
    {
        // QWidget has no handler of its own for native gestures, so the touchpad pinch is caught
        // here before the general dispatch.
        if (event->type() == QEvent::NativeGesture) {
            editor_->stageGesture(static_cast<QNativeGestureEvent*>(event));
            return true;
        }
        return QWidget::event(event);
    }

private:
    PhotoRouteEditor* editor_;
};

namespace {

QString photoRouteEditorKeyOf(const PhotoRouteEditorParams& params)
{
    // A local file wins over the url, and an empty file name counts as none. The result is the
    // photo's identity: setParams compares it to tell a new photo from new settings, and an empty
    // key means there is nothing to load.
    if (params.file && !params.file->isEmpty()) return *params.file;
    if (params.url) return *params.url;
    return {};
}

}  // namespace

PhotoRouteEditor::PhotoRouteEditor(PhotoRouteEditorParams params, QWidget* parent)
    : QWidget(parent), params_(std::move(params))
{
    using namespace photoRouteEditorMetrics;
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QSizePolicy policy = sizePolicy();
    // Layouts ask for heightForWidth when the size policy says so; the override alone would not
    // keep the photo's aspect.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    stage_ = new PhotoEditorStage(this);
    // Hidden until layoutStage has a photo size to place it by; meanwhile the editor paints the
    // placeholder itself.
    stage_->hide();
    enhance_ = new PhotoEnhance(this, [this] { stage_->update(); });

    photoLookButton_ = new PhotoLookButton(photoLookSize, true, true, stage_);
    undoButton_ = new KeyTapDetector(new PhotoOverlayButton(editorUndoIcon()), [this] { undo(); }, stage_,
                                     photoOverlayButtonMetrics::radius);
    undoButton_->setFixedSize(photoOverlayButtonMetrics::side, photoOverlayButtonMetrics::side);
    resetButton_ = new KeyTapDetector(new PhotoOverlayButton(editorZoomOutMapIcon()), [this] { resetZoom(); }, stage_,
                                      photoOverlayButtonMetrics::radius);
    resetButton_->setFixedSize(photoOverlayButtonMetrics::side, photoOverlayButtonMetrics::side);
    // The button always runs the host's latest action; without one it is hidden.
    cropButton_ = new PhotoCropButton(
        [this]() -> QCoro::Task<> {
            if (params_.onCrop) return params_.onCrop();
            // With no action the button still needs a task to await, so an empty coroutine is
            // started. Its lambda captures nothing, so the coroutine does not depend on the lambda
            // object, which is gone once this returns.
            return []() -> QCoro::Task<> { co_return; }();
        },
        stage_);

    transformListening_ = transform_.addListener([this] { onTransformChanged(); });
    highlightListening_ = FocusHighlight::instance().addListener([this] { update(); });

    providers::watch(this, photoLookProvider, [this](const PhotoLook& look) {
        const double dim = photoViewDim(look.view);
        // Other changes to the photo look do not touch what this class passes to the scene, so
        // they cost no repaint here.
        if (dim == dim_ && look.focus == focusLook_) return;
        dim_ = dim;
        focusLook_ = look.focus;
        stage_->update();
    });

    // Back while zoomed (or while a stroke or a move is under way) steps back inside the editor.
    new router::PopScope(
        this, [this] { return !zoomed_ && !stroke_.value() && !dragIndex_; },
        [this](bool didPop) {
            // didPop is false when the condition above held the page back; the back step is then
            // spent on the stroke, the move or the zoom.
            if (!didPop) stepBack();
        });

    // These come last because they use the stage and the buttons: refresh places all four buttons,
    // and loading lays out the stage.
    attachController();
    loadImageSize();
    refresh();
}

PhotoRouteEditor::~PhotoRouteEditor()
{
    // The timers and listeners call back into this object, so they are stopped before its members
    // go.
    settleTimer_.cancel();
    spinnerTicker_.cancel();
    sourceListening_.remove();
    transformListening_.remove();
    detachController();
}

// ---------------------------------------------------------------------------------------------
// Life and parameters

QWidget* PhotoRouteEditor::stage() const
{
    return stage_;
}

QString PhotoRouteEditor::sourceKey() const
{
    return photoRouteEditorKeyOf(params_);
}

void PhotoRouteEditor::attachController()
{
    // Kept as a QPointer because the host owns the controller: if it is destroyed first, this
    // turns null and the later checks skip it.
    controller_ = params_.controller;
    if (!controller_) return;
    // The hooks capture this editor, so detachController has to run before the editor goes or
    // takes another controller.
    controller_->attach(this,
                        EditorViewHooks{[this] { toggleOverlaps(); }, [this] { toggleOverlay(); }, [this] { stepZoom(); }},
                        overlayVisible_);
    controllerListening_ = controller_->addListener([this] { stage_->update(); });
    // Detection without an installed model opens the hold-module screen, which says why and offers
    // the download. The callback stays after detaching and then opens nothing.
    controller_->setOnModuleMissing([view = QPointer<PhotoRouteEditor>(this)] {
        if (view) runUnawaited(openHoldModuleInfo(view));
    });
    bindController();
}

void PhotoRouteEditor::detachController()
{
    // The listener goes first, so nothing the controller announces while detaching repaints the
    // stage.
    controllerListening_.remove();
    if (controller_) controller_->detach(this);
    controller_.clear();
}

void PhotoRouteEditor::bindController()
{
    if (!controller_) return;
    // Does nothing while no provider container is found from this widget. That is why it is called
    // again when the editor is shown or gets another parent.
    if (auto* container = providers::findContainer(this)) controller_->bind(*container, l10nOf(this));
}

void PhotoRouteEditor::setParams(PhotoRouteEditorParams params)
{
    // The old key and the controller comparison must be taken before the move below, which
    // replaces one and empties the other.
    const QString oldKey = sourceKey();
    const bool controllerChanged = params.controller != controller_.data();
    if (controllerChanged) detachController();
    params_ = std::move(params);
    if (controllerChanged) attachController();
    // A stroke under way must not outlive its tool: once the lasso or editing is off, the outline
    // is dropped rather than left on the photo.
    if (!lassoOn()) abandonStroke();
    if (sourceKey() != oldKey) {
        resetZoom();
        // The stack holds whole lists of the previous photo; undoing one now would hand that
        // photo's holds to the host as this photo's.
        undoStack_.clear();
        if (controller_) controller_->updateCanUndo(false);
        // Without a size photoRect is empty, so loadImageSize hides the stage and the placeholder
        // shows until the new photo is decoded.
        imageSize_.reset();
        frame_.clear();
        pushStatus();
        loadImageSize();
    }
    refresh();
}

void PhotoRouteEditor::loadImageSize()
{
    using namespace photoRouteEditorMetrics;
    const QString key = sourceKey();
    // The number marks this load. If photo A is load 1 and photo B becomes load 2 before A
    // arrives, A's callbacks find 1 against 2 and do nothing. The number also tells apart two
    // loads of the same key.
    const quint64 generation = ++loadGeneration_;
    sourceListening_.remove();
    source_.reset();
    layoutStage();
    // The spinner's angle comes from the clock at paint time, so the ticker has only to ask for
    // repaints. It is cancelled once a size is known.
    spinnerTicker_ = clock::Clock::current().periodic(spinnerFrame, [this] {
        if (!imageSize_) update();
    });
    if (key.isEmpty()) return;
    if (params_.file && !params_.file->isEmpty()) {
        source_ = fileImageProvider(*params_.file);
    } else {
        // The key is not empty and there is no file, so the url is set and can be dereferenced.
        source_ = networkImageProvider(*params_.url, std::nullopt);
    }
    // A load overtaken by a newer one, or for a photo no longer shown, is dropped.
    const auto stillCurrent = [this, key, generation] { return generation == loadGeneration_ && key == sourceKey(); };
    sourceListening_ = source_->listen(
        [this, stillCurrent, key](const QImage& image) {
            if (!stillCurrent()) return;
            // The size comes first because layoutStage computes the photo's box from it, and
            // refresh then needs that box to compare the holds.
            imageSize_ = image.size();
            spinnerTicker_.cancel();
            enhance_->setPhoto(key, image);
            frame_.clear();
            layoutStage();
            refresh();
            // The preferred height has changed from the placeholder's aspect to the photo's, so
            // the parent layout has to ask again.
            updateGeometry();
        },
        [this, stillCurrent](std::exception_ptr) {
            if (!stillCurrent()) return;
            // The placeholder stays.
            imageSize_.reset();
            layoutStage();
        });
}

std::optional<ScannedHolds> PhotoRouteEditor::shownScan() const
{
    // The detected holds count only while the controller shows them. Drawing and tapping both read
    // them here, so a click cannot adopt a hold that is not on display.
    if (!controller_ || !controller_->scanShown()) return std::nullopt;
    return controller_->scanFor(sourceKey());
}

QSizeF PhotoRouteEditor::boxSize() const
{
    const QSizeF size = stage_->size();
    // While the stage has no area the last real box stands in, so the overlaps already found are
    // not lost or computed for an empty photo.
    return size.isEmpty() ? lastBox_ : size;
}

void PhotoRouteEditor::updateDisplayPoints()
{
    // The index is checked against the current list, because the host may have passed a shorter
    // one since the hold was picked up.
    if (dragIndex_ && dragPoint_ && *dragIndex_ >= 0 && *dragIndex_ < params_.points.size()) {
        QList<RoutePoint> shown = params_.points;
        shown[*dragIndex_] = *dragPoint_;
        displayPoints_ = std::move(shown);
        // The address of the list's data stands for its identity. QList shares its data between
        // copies, so the same list handed over again keeps the address, and restPoints_ is not
        // rebuilt at each pointer move. Rebuilding it would give the layer of resting holds a new
        // list each time.
        if (restFor_ != params_.points.constData() || restWithout_ != dragIndex_) {
            restPoints_ = params_.points;
            restPoints_.removeAt(*dragIndex_);
            restFor_ = params_.points.constData();
            restWithout_ = dragIndex_;
        }
    } else {
        // No hold is moved: clearing restWithout_ is what makes scene draw the whole list as one
        // layer again.
        restPoints_.clear();
        restFor_ = nullptr;
        restWithout_.reset();
        displayPoints_ = params_.points;
    }
}

void PhotoRouteEditor::refresh()
{
    // Order matters below: the overlaps are found before the status is sent, and the buttons are
    // placed from the state that results.
    updateDisplayPoints();
    const QSizeF box = boxSize();
    if (!box.isEmpty()) {
        lastBox_ = box;
        // Every pair is compared: only when the list object or the box changes.
        if (overlapsFor_ != params_.points.constData() || overlapsForCount_ != params_.points.size() || overlapsBox_ != box) {
            overlapping_ = overlappingHolds(params_.points, box);
            overlapsFor_ = params_.points.constData();
            overlapsForCount_ = params_.points.size();
            overlapsBox_ = box;
        }
    }
    // With nothing overlapping there is nothing to highlight. So toggleOverlaps on such a photo
    // ends up off again, and the controller is told so by pushStatus.
    if (overlapping_.isEmpty()) showOverlaps_ = false;
    pushStatus();
    if (controller_) controller_->updateCanLandscape(false);
    placeButtons();
    stage_->update();
}

void PhotoRouteEditor::pushStatus()
{
    if (controller_) controller_->updateStatus(int(overlapping_.size()), showOverlaps_);
}

QRect PhotoRouteEditor::photoRect() const
{
    if (!imageSize_ || imageSize_->isEmpty()) return {};
    const int room = photoRouteEditorMetrics::ringRoom;
    const QRect inner = rect().adjusted(room, room, -room, -room);
    if (inner.isEmpty()) return {};
    // Fits the photo by width first, then by height if it is too tall. In a widget of 408 x 308
    // the inner room is 400 x 300. A photo of aspect 2 becomes 400 x 200 and sits 50 below the
    // inner top, at y 54. One of aspect 0.5 would be 800 tall, so it becomes 150 x 300 at x 129.
    const double aspect = imageSize_->width() / double(imageSize_->height());
    double w = inner.width();
    double h = w / aspect;
    if (h > inner.height()) {
        h = inner.height();
        w = h * aspect;
    }
    // At least one pixel each way, so a very long, thin photo still gives a box that is not empty
    // and the stage stays shown.
    const QSize size(std::max(1, int(std::lround(w))), std::max(1, int(std::lround(h))));
    return QRect(QPoint(inner.left() + (inner.width() - size.width()) / 2, inner.top() + (inner.height() - size.height()) / 2),
                 size);
}

void PhotoRouteEditor::layoutStage()
{
    const QRect place = photoRect();
    if (place.isEmpty()) {
        stage_->hide();
        update();
        return;
    }
    // Compared before setGeometry, since afterwards the two would be equal. The comparison
    // includes the position, so a mere shift also passes through keepInside.
    const bool resized = stage_->geometry() != place;
    stage_->setGeometry(place);
    stage_->show();
    if (resized) {
        // The photo box changed: keep the zoom, but inside the photo.
        transform_.setValue(keepInside(transform_.value(), stage_->size()));
    }
    placeButtons();
    update();
}

void PhotoRouteEditor::placeButtons()
{
    const int inset = photoRouteEditorMetrics::buttonInset;
    const QSize stack = stage_->size();
    photoLookButton_->move(inset, inset);
    undoButton_->move(stack.width() - inset - undoButton_->width(), inset);
    resetButton_->move(inset, stack.height() - inset - resetButton_->height());
    // The crop button takes its own preferred size, which has to be settled before it can be set
    // against the right and bottom edges.
    cropButton_->adjustSize();
    cropButton_->move(stack.width() - inset - cropButton_->width(), stack.height() - inset - cropButton_->height());
    // While a hold is moved, undo and crop step aside; both would act on a list or photo that the
    // drop still refers to.
    const bool moving = dragIndex_.has_value();
    undoButton_->setVisible(!moving && !undoStack_.isEmpty());
    resetButton_->setVisible(zoomed_);
    cropButton_->setVisible(params_.onCrop && !moving);
    photoLookButton_->raise();
    undoButton_->raise();
    resetButton_->raise();
    cropButton_->raise();
}

int PhotoRouteEditor::heightForWidth(int width) const
{
    const double aspect = imageSize_ && !imageSize_->isEmpty() ? imageSize_->width() / double(imageSize_->height())
                                                              : photoRouteEditorMetrics::placeholderAspect;
    const int room = 2 * photoRouteEditorMetrics::ringRoom;
    // The ring's room is taken off before dividing and added back after. At width 400 with the
    // placeholder's 4:3 this gives (400 - 8) / (4/3) = 294, plus 8, so 302.
    return int(std::lround((width - room) / aspect)) + room;
}

QSize PhotoRouteEditor::sizeHint() const
{
    constexpr int width = 400;
    return {width, heightForWidth(width)};
}

void PhotoRouteEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutStage();
    refresh();
}

void PhotoRouteEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    bindController();
}

void PhotoRouteEditor::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange) bindController();
}

// ---------------------------------------------------------------------------------------------
// Zoom

double PhotoRouteEditor::scale() const
{
    return editorScaleOf(transform_.value());
}

void PhotoRouteEditor::setTransform(const QTransform& transform)
{
    transform_.setValue(transform);
}

void PhotoRouteEditor::onTransformChanged()
{
    // The threshold decides whether reset, arrow panning and the back step apply. Remembering the
    // answer means the buttons are placed again only when it flips, not on each step of a pinch.
    const bool zoomed = scale() > editorZoomMetrics::zoomedAbove;
    // Cached layers are drawn transformed until the zoom has been still for a moment.
    moving_ = true;
    settleTimer_ = clock::Clock::current().singleShot(photoRouteEditorMetrics::settleDelay, [this] {
        moving_ = false;
        stage_->update();
    });
    if (zoomed != zoomed_) {
        zoomed_ = zoomed;
        placeButtons();
    }
    stage_->update();
}

void PhotoRouteEditor::settleZoom()
{
    settleTimer_.cancel();
    // A release after a plain click gets here too; if no zoom or pan was under way, no repaint is
    // needed.
    if (!moving_) return;
    moving_ = false;
    stage_->update();
}

bool PhotoRouteEditor::layersSharp() const
{
    return frame_.isSharpAt(transform_.value());
}

bool PhotoRouteEditor::photoLookPending() const
{
    return enhance_->saturating();
}

void PhotoRouteEditor::resetZoom()
{
    transform_.setValue(QTransform());
}

void PhotoRouteEditor::stepZoom()
{
    // The new transform is a bare scale, so an earlier pan is given up at each step.
    transform_.setValue(scaleTransform(nextZoomStep(scale())));
}

void PhotoRouteEditor::zoomIntoTap(QPointF pos)
{
    if (!stage_->isVisible()) return;
    // No transform comes back when the tap should change nothing, and the zoom then stays as it
    // is.
    if (const auto next = zoomIntoTapTransform(transform_.value(), pos, stage_->size())) transform_.setValue(*next);
}

void PhotoRouteEditor::toggleOverlay()
{
    overlayVisible_ = !overlayVisible_;
    stage_->update();
    if (controller_) controller_->updateOverlayVisible(overlayVisible_);
}

void PhotoRouteEditor::toggleOverlaps()
{
    showOverlaps_ = !showOverlaps_;
    refresh();
}

bool PhotoRouteEditor::stepBack()
{
    // One thing is undone per call, the most recent kind first: stroke, then move, then zoom.
    // Escape during a move in a zoomed photo thus drops the move, and a second Escape resets the
    // zoom.
    if (stroke_.value() || gestures_.drawing()) {
        abandonStroke();
        return true;
    }
    if (dragIndex_) {
        // The move is dropped: the hold stays where it was.
        dragIndex_.reset();
        dragPoint_.reset();
        magnifierAt_.reset();
        // The gestures follow the press themselves, so they are told that the hold is gone while
        // the button may still be down.
        gestures_.holdDropped();
        refresh();
        return true;
    }
    if (zoomed_) {
        resetZoom();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Painting

EditorScene PhotoRouteEditor::scene() const
{
    EditorScene scene;
    scene.photo = enhance_->shown();
    scene.box = stage_->size();
    scene.dim = dim_;
    scene.focus = focusLook_;
    scene.points = displayPoints_;
    scene.scanned = shownScan();
    scene.overlay = overlayVisible_;
    const QSet<int> highlighted = showOverlaps_ ? QSet<int>(overlapping_.begin(), overlapping_.end()) : QSet<int>();
    if (restWithout_ && dragPoint_) {
        // The moved hold is drawn live above the others, whose layer stays as it is.
        const int moved = *restWithout_;
        scene.points = restPoints_;
        scene.veilPoints = displayPoints_;
        scene.moving = dragPoint_;
        scene.movingHighlighted = highlighted.contains(moved);
        for (int index : highlighted) {
            if (index != moved) scene.highlighted.insert(index > moved ? index - 1 : index);
        }
    } else {
        scene.highlighted = highlighted;
    }
    // The scene takes plain pointers while this method is const. Both objects are members of the
    // editor, so a scene is for immediate use and must not be kept beyond the editor's life.
    scene.transform = const_cast<TransformationController*>(&transform_);
    scene.stroke = const_cast<LassoStroke*>(&stroke_);
    return scene;
}

void PhotoRouteEditor::paintStage(QPainter& painter)
{
    using namespace photoRouteEditorMetrics;
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(stage_->rect()), radius, radius);
    // The clip rounds whatever follows, including the magnifier, whose own clip is intersected
    // with this one.
    painter.setClipPath(clip);
    painter.fillRect(stage_->rect(), withAlpha(onPhoto::veil, int(255 * placeholderOpacity)));
    const EditorScene shown = scene();
    // The last argument allows sharp layers only when the zoom is at rest; during a pan or pinch
    // the cached ones are reused.
    frame_.paint(painter, shown, QRectF(stage_->rect()), stage_->devicePixelRatioF(), !moving_);
    if (magnifierAt_) paintMagnifier(painter, *magnifierAt_);
}

void PhotoRouteEditor::paintMagnifier(QPainter& painter, QPointF finger)
{
    using namespace magnifierMetrics;
    const MagnifierPlace place = magnifierPlace(finger, stage_->size());
    const QRectF lens = place.lens();
    QPainterPath circle;
    circle.addEllipse(lens);
    painter.save();
    // The shadow lies outside the circle, so it is painted before the clip to the lens is set.
    paintShadow(painter, circle, Shadow{withAlpha(shadowInk, int(std::lround(255 * shadowOpacity))), QPointF(0, shadowOffsetY), shadowBlur});
    painter.setClipPath(circle, Qt::IntersectClip);
    painter.fillPath(circle, onPhoto::veil);
    // The photo under the finger, twice as large, at the lens's centre.
    const QPointF focus = place.centre + place.focalOffset;
    // Qt applies these from left to right: the focus moves to the origin, is enlarged there, and
    // then moves to the lens's centre. The focus itself thus lands on the centre, and a point 10
    // px right of it lands 10 times the magnification to the right.
    const QTransform lensTransform = QTransform::fromTranslate(-focus.x(), -focus.y())
        * QTransform::fromScale(magnification, magnification) * QTransform::fromTranslate(place.centre.x(), place.centre.y());
    frame_.paintThrough(painter, scene(), lensTransform);
    painter.restore();
    painter.save();
    painter.setPen(QPen(onPhoto::ink, borderWidth));
    painter.setBrush(Qt::NoBrush);
    // A pen draws half its width on each side of the path; the inset keeps the whole border inside
    // the lens.
    const double inset = borderWidth / 2;
    painter.drawEllipse(lens.adjusted(inset, inset, -inset, -inset));
    painter.restore();
}

void PhotoRouteEditor::paintEvent(QPaintEvent*)
{
    using namespace photoRouteEditorMetrics;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!imageSize_) {
        // Placeholder: 4:3, rounded, translucent black, a turning progress arc.
        const QRect inner = rect().adjusted(ringRoom, ringRoom, -ringRoom, -ringRoom);
        // The same fit as in photoRect, with the fixed aspect. An inner room of 300 x 200 would
        // need a height of 225, so the box becomes about 267 x 200.
        double w = inner.width();
        double h = w / placeholderAspect;
        if (h > inner.height()) {
            h = inner.height();
            w = h * placeholderAspect;
        }
        const QRectF box(inner.left() + (inner.width() - w) / 2, inner.top() + (inner.height() - h) / 2, w, h);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(onPhoto::veil, int(std::lround(255 * placeholderOpacity))));
        painter.drawRoundedRect(box, radius, radius);
        const QRectF spinner(box.center() - QPointF(spinnerSize / 2, spinnerSize / 2), QSizeF(spinnerSize, spinnerSize));
        QPen pen(colorsOf(this).accent, spinnerStroke);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // One turn per second: 250 ms into a second gives 90 degrees. drawArc counts in sixteenths
        // of a degree, anticlockwise when positive, so the minus sign makes the 270 degree arc
        // turn clockwise.
        const int turn = int((clock::Clock::current().monotonicMs() % 1000) * 360 / 1000);
        painter.drawArc(spinner, -turn * 16, 270 * 16);
        return;
    }
    // The ring marks keyboard focus, so it is left out when the highlight mode says otherwise. It
    // lies outside the photo, which is why the editor paints it and not the stage.
    const bool ring = hasFocus() && FocusHighlight::instance().mode() == FocusHighlight::Mode::traditional;
    if (ring) {
        painter.setPen(QPen(colorsOf(this).accent, ringWidth));
        painter.setBrush(Qt::NoBrush);
        // The middle of the ring's line: 2 + 2 / 2 = 3 px out. The line then covers 2 to 4 px from
        // the photo and just fits ringRoom. The corner radius grows by the same 3 so the curves
        // stay parallel.
        const double out = ringGap + ringWidth / 2;
        const QRectF around = QRectF(stage_->geometry()).adjusted(-out, -out, out, out);
        painter.drawRoundedRect(around, radius + out, radius + out);
    }
}

void PhotoRouteEditor::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void PhotoRouteEditor::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

// ---------------------------------------------------------------------------------------------
// Keys

bool PhotoRouteEditor::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Undo belongs to the editor while it has the focus, before any menu shortcut.
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the override makes Qt deliver the keys as a normal key press, which
        // keyPressEvent handles. With nothing to undo here it is not claimed, so another undo
        // shortcut can have it.
        if (key->matches(QKeySequence::Undo) && !undoStack_.isEmpty()) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void PhotoRouteEditor::keyPressEvent(QKeyEvent* event)
{
    using namespace photoRouteEditorMetrics;
    if (event->matches(QKeySequence::Undo)) {
        undo();
        return event->accept();
    }
    // Shift is ignored because many layouts need it for "+", and the keypad flag so that the
    // keypad's keys work too. Ctrl, Alt and the like leave the key to the base class, as does a
    // photo whose size is not known yet.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (mods != Qt::NoModifier || !imageSize_) return QWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        stepZoom();
        return event->accept();
    case Qt::Key_0:
        resetZoom();
        return event->accept();
    case Qt::Key_O:
        toggleOverlay();
        return event->accept();
    case Qt::Key_Escape:
        // An Escape with nothing to step back from goes on to the base class, so a surrounding
        // page can still use it.
        if (stepBack()) return event->accept();
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (zoomed_) {
            // The arrow names the direction to look, so the photo moves the other way: Left shifts
            // it 40 px to the right and uncovers what lies on the left.
            const double dx = event->key() == Qt::Key_Left ? keyPan : event->key() == Qt::Key_Right ? -keyPan : 0;
            const double dy = event->key() == Qt::Key_Up ? keyPan : event->key() == Qt::Key_Down ? -keyPan : 0;
            transform_.setValue(panBy(transform_.value(), QPointF(dx, dy), stage_->size()));
            return event->accept();
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Positions

std::optional<QPointF> PhotoRouteEditor::normalized(QPointF stagePos) const
{
    const QSizeF box = stage_->size();
    if (!stage_->isVisible() || box.isEmpty()) return std::nullopt;
    bool invertible = false;
    // For a matrix without an inverse Qt returns the identity, so the flag has to be checked
    // before the point is used. Example: in a box of 400 x 200 at scale 2 without pan, stage
    // position (100, 50) is local (50, 25) and gives (0.125, 0.125).
    const QPointF local = transform_.value().inverted(&invertible).map(stagePos);
    if (!invertible) return std::nullopt;
    // The edges themselves count as inside. A click outside gives no position, so it cannot place
    // a hold off the photo.
    if (local.x() < 0 || local.y() < 0 || local.x() > box.width() || local.y() > box.height()) return std::nullopt;
    return QPointF(local.x() / box.width(), local.y() / box.height());
}

std::optional<QPointF> PhotoRouteEditor::normalizedClamped(QPointF stagePos) const
{
    const QSizeF box = stage_->size();
    if (!stage_->isVisible() || box.isEmpty()) return std::nullopt;
    bool invertible = false;
    const QPointF local = transform_.value().inverted(&invertible).map(stagePos);
    if (!invertible) return std::nullopt;
    // For drags, which may leave the photo: the point sticks to the nearest edge instead of being
    // lost. In a box 400 wide, a local x of -30 gives 0 and 430 gives 1.
    return QPointF(std::clamp(local.x() / box.width(), 0.0, 1.0), std::clamp(local.y() / box.height(), 0.0, 1.0));
}

// ---------------------------------------------------------------------------------------------
// Pointer input

EditorGestures::Hooks PhotoRouteEditor::gestureHooks()
{
    // This runs while the members are being initialized, before the constructor's body has made
    // the stage. The hooks may therefore only capture the editor here and must read stage_ and the
    // params when called.
    EditorGestures::Hooks hooks;
    hooks.editable = [this] { return params_.editable; };
    hooks.lasso = [this] { return lassoOn(); };
    hooks.moving = [this] { return dragIndex_.has_value(); };
    hooks.tap = [this](QPointF pos) { handleTapUp(pos); };
    hooks.holdStart = [this](QPointF pos) { onLongPressStart(pos); };
    hooks.holdMove = [this](QPointF pos) { onLongPressMove(pos); };
    hooks.holdEnd = [this] { onLongPressEnd(); };
    hooks.pan = [this](QPointF delta) { transform_.setValue(panBy(transform_.value(), delta, stage_->size())); };
    hooks.zoom = [this](double factor, QPointF focus) {
        transform_.setValue(zoomAbout(transform_.value(), factor, focus, stage_->size()));
    };
    hooks.strokeStart = [this](QPointF pos) { return strokeStart(pos); };
    hooks.strokePoint = [this](QPointF pos) { strokePoint(pos); };
    hooks.strokeEnd = [this] { strokeEnd(); };
    hooks.strokeDropped = [this] {
        // This is where a dropped stroke is cleared: abandonStroke asks the gestures to drop it
        // and leaves stroke_ to this hook. Without a stroke there is nothing to repaint.
        if (stroke_.value()) {
            stroke_.setValue(std::nullopt);
            stage_->update();
        }
    };
    return hooks;
}

void PhotoRouteEditor::stageWheel(QWheelEvent* event)
{
    if (gestures_.wheel(event->position(), event->angleDelta(), event->modifiers().testFlag(Qt::ControlModifier))) {
        event->accept();
    } else {
        // An ignored wheel event travels on to the parent, so the page can scroll when the
        // gestures do not use it.
        event->ignore();
    }
}

void PhotoRouteEditor::stageGesture(QNativeGestureEvent* event)
{
    switch (event->gestureType()) {
    case Qt::BeginNativeGesture: gestures_.pinchBegin(); break;
    case Qt::ZoomNativeGesture: gestures_.pinchZoom(event->value(), event->position()); break;
    case Qt::EndNativeGesture:
        gestures_.pinchEnd();
        // The fingers have left the touchpad, so there is no need to wait out the settle delay.
        settleZoom();
        break;
    default: break;
    }
    event->accept();
}

void PhotoRouteEditor::handleTapUp(QPointF pos)
{
    if (!params_.editable) {
        zoomIntoTap(pos);
        return;
    }
    const auto p = normalized(pos);
    if (!p) return;
    // The current scale goes in along with the box, as the tap is judged at the size shown. The
    // result is a new list plus what was done; without a list nothing is committed and no undo
    // step is made.
    const HoldTapEdit edit = holdTapEdit(params_.points, *p, stage_->size(), scale(), shownScan(),
                                         HoldChoice{params_.holdType, params_.markerSize}, params_.lasso);
    if (!edit.points) return;
    switch (edit.outcome) {
    case HoldTapOutcome::added:
    case HoldTapOutcome::retyped: Haptics::selectionClick(); break;
    case HoldTapOutcome::removed: Haptics::lightImpact(); break;
    case HoldTapOutcome::adopted:
    case HoldTapOutcome::none: break;
    }
    commit(*edit.points);
}

void PhotoRouteEditor::onLongPressStart(QPointF pos)
{
    if (!params_.editable) return;
    const auto p = normalized(pos);
    if (!p) return;
    // A negative index means no hold under the pointer; the press then changes nothing here.
    const int hit = holdHitIndex(params_.points, *p, stage_->size(), scale());
    if (hit < 0) return;
    // The hold is moved, not outlined: a stroke begun by this press is dropped.
    abandonStroke();
    Haptics::mediumImpact();
    dragIndex_ = hit;
    // A working copy: the pointer moves this one, and the host's list keeps the old place until
    // the drop. That is what lets stepBack cancel by forgetting it.
    dragPoint_ = params_.points[hit];
    magnifierAt_ = pos;
    refresh();
}

void PhotoRouteEditor::onLongPressMove(QPointF pos)
{
    if (!dragIndex_ || !dragPoint_) return;
    const auto q = normalizedClamped(pos);
    if (!q) return;
    // The place is taken from the pointer itself, not added up from steps, so clamping at an edge
    // leaves no offset when the pointer comes back.
    dragPoint_ = dragPoint_->copyWith({.x = q->x(), .y = q->y()});
    magnifierAt_ = pos;
    // Not a full refresh: overlaps and status depend on the host's list, which does not change
    // before the drop.
    updateDisplayPoints();
    stage_->update();
}

void PhotoRouteEditor::onLongPressEnd()
{
    // The move is copied out and cleared before commit. The host may answer onChanged with
    // setParams at once, and the refresh inside it must already see no hold being moved;
    // placeButtons in commit also needs this to show undo again.
    const std::optional<int> index = dragIndex_;
    const std::optional<RoutePoint> moved = dragPoint_;
    dragIndex_.reset();
    dragPoint_.reset();
    magnifierAt_.reset();
    // Checked again because the host may have passed a shorter list during the move; the drop is
    // then discarded.
    if (index && moved && *index >= 0 && *index < params_.points.size()) {
        QList<RoutePoint> next = params_.points;
        next[*index] = *moved;
        Haptics::selectionClick();
        commit(std::move(next));
    }
    refresh();
}

void PhotoRouteEditor::commit(QList<RoutePoint> next)
{
    // The old list must be saved before onChanged runs, since the host may replace params_.points
    // from within that call.
    undoStack_.push(params_.points);
    if (controller_) controller_->updateCanUndo(true);
    placeButtons();
    if (params_.onChanged) params_.onChanged(std::move(next));
}

void PhotoRouteEditor::undo()
{
    // Not while a hold is moved: its drop would land on the list undone under it.
    if (dragIndex_) return;
    auto before = undoStack_.take();
    if (!before) return;
    Haptics::selectionClick();
    // Sent after the take, so undoing the last step turns the controller's undo off as well as
    // hiding the button.
    if (controller_) controller_->updateCanUndo(!undoStack_.isEmpty());
    placeButtons();
    if (params_.onChanged) params_.onChanged(std::move(*before));
    refresh();
}

// ---------------------------------------------------------------------------------------------
// Lasso

bool PhotoRouteEditor::strokeStart(QPointF pos)
{
    const auto q = normalizedClamped(pos);
    if (!q) return false;
    // A stroke is a flat list of x and y in turn, as fractions of the photo: two points at (0.1,
    // 0.2) and (0.3, 0.4) are 0.1, 0.2, 0.3, 0.4. Being fractions, they do not depend on zoom or
    // widget size.
    stroke_.setValue(QList<double>{q->x(), q->y()});
    stage_->update();
    return true;
}

void PhotoRouteEditor::strokePoint(QPointF pos)
{
    if (!stroke_.value()) return;
    const auto q = normalizedClamped(pos);
    if (!q || !strokeTakesPoint(*stroke_.value(), *q)) return;
    // The longer list is built as a copy and set as a new value, because setValue is how the
    // stroke's holder learns of the change.
    QList<double> next = *stroke_.value();
    next << q->x() << q->y();
    stroke_.setValue(std::move(next));
    stage_->update();
}

void PhotoRouteEditor::strokeEnd()
{
    // Copied first, because the outline on screen is cleared whether or not the stroke becomes a
    // hold.
    const std::optional<QList<double>> taken = stroke_.value();
    stroke_.setValue(std::nullopt);
    stage_->update();
    // The tool is checked again at the end; a stroke finished after the lasso was switched off
    // makes no edit.
    if (!taken || !lassoOn()) return;
    auto next = holdLassoEdit(params_.points, *taken, params_.holdType);
    // A stroke that yields no edit leaves the holds and the undo stack untouched.
    if (!next) return;
    Haptics::selectionClick();
    commit(std::move(*next));
}

void PhotoRouteEditor::abandonStroke()
{
    gestures_.dropStroke();
}

}  // namespace vrex
