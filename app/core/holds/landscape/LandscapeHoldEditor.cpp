/*
 * Builds a full-window page that edits the holds of one photo at a time, with the photo on the
 * left and a fixed-width panel of tools on the right. The page owns the working state: the points
 * of every photo, the current index, the hold type and the tool. A choice in the panel or an edit
 * on the photo changes that state and then calls rebuild(), which pushes it into the child
 * widgets. Leaving goes through back(), which hands a result to the caller only if there is
 * something to report.
 */
#include "core/holds/landscape/LandscapeHoldEditor.h"

#include "app/l10n/AppLocalizations.h"
#include "core/holds/controller/PhotoRouteEditorController.h"
#include "core/holds/editor/PhotoRouteEditor.h"
#include "core/holds/landscape/RotateScreenTile.h"
#include "core/holds/tools/AddPhotosIcon.h"
#include "core/holds/tools/HoldEditorStatus.h"
#include "core/holds/tools/HoldPhotoRow.h"
#include "core/holds/tools/HoldToolBar.h"
#include "core/holds/tools/HoldTypeSelector.h"
#include "core/localization/Localization.h"
#include "core/routes/PhotoHolds.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "platform/router/Modals.h"
#include "platform/router/Navigator.h"
#include "platform/router/PopScope.h"
#include "platform/router/Router.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

namespace {

// Holds the photo editor as large as its photo's proportions allow, centred: the whole height of a
// wide photo, the whole width of a tall one.
class LandscapePhotoArea : public QWidget {
public:
    // Takes the new editor in as a child and watches its events. The previous editor is not
    // deleted here; rebuild() has done that before it calls this.
    void setEditor(QWidget* editor)
    {
        editor_ = editor;
        if (editor_) {
            editor_->setParent(this);
            editor_->installEventFilter(this);
            editor_->show();
        }
        place();
    }
    // Tries the full width first and shrinks only if the height this needs does not fit. In an 800
    // x 300 area, an editor asking for 600 at width 800 gets width 800 * 300 / 600 = 400 and
    // height 300, and starts 200 px in from the left edge of the area.
    void place()
    {
        namespace m = landscapeHoldEditorMetrics;
        if (!editor_) return;
        const QRect area = rect().adjusted(m::photoPadding, m::photoPadding, -m::photoPadding, -m::photoPadding);
        // Before the first layout, or in a tiny window, the padding can use up the whole area; the
        // editor then keeps its old geometry until the next resize.
        if (area.width() <= 0 || area.height() <= 0) return;
        int width = area.width();
        int height = editor_->heightForWidth(width);
        if (height > area.height() && height > 0) {
            width = std::max(1, int(double(width) * area.height() / height));
            // The height is asked for again because the width was cut down to a whole pixel; the
            // min keeps rounding from pushing it past the area.
            height = std::min(area.height(), editor_->heightForWidth(width));
        }
        // QWidget answers -1 when it has no height for a width, so an editor without known
        // proportions fills the area.
        if (height <= 0) height = area.height();
        editor_->setGeometry(area.left() + (area.width() - width) / 2, area.top() + (area.height() - height) / 2, width, height);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        place();
    }
    bool event(QEvent* event) override
    {
        // The editor learnt its photo's size and asks for another shape.
        if (event->type() == QEvent::LayoutRequest) place();
        return QWidget::event(event);
    }
    // Catches layout requests delivered to the editor itself, while event() handles those sent to
    // this widget. The event is not consumed, so the editor still receives it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == editor_ && event->type() == QEvent::LayoutRequest) place();
        return QWidget::eventFilter(watched, event);
    }

private:
    // Becomes null by itself when rebuild() deletes the editor, so a place() before the next
    // setEditor() finds nothing to move.
    QPointer<QWidget> editor_;
};

// The 44 px square that asks for another photo: accent-tinted, rounded, the add-photos picture.
class LandscapeAddPhotoTile : public KeyTapDetector {
public:
    explicit LandscapeAddPhotoTile(std::function<void()> onTap)
    {
        namespace m = landscapeHoldEditorMetrics;
        setFixedSize(m::addPhotoSide, m::addPhotoSide);
        setRingRadius(m::addPhotoRadius);
        icon_ = new AddPhotosIcon(colorsOf(this).accent);
        setChild(icon_);
        setOnTap(std::move(onTap));
        setCursor(Qt::PointingHandCursor);
        // The icon keeps its own colour and has to be told of a new one; the tile's tint and
        // border are read from the theme at each paint and need only the repaint.
        watchTheme(this, [this](const AppTheme& theme) {
            icon_->setColour(theme.colors.accent);
            update();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = landscapeHoldEditorMetrics;
        const QColor accent = colorsOf(this).accent;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(withOpacity(accent, m::addPhotoBorderOpacity), 1));
        // Pressed is tested before hovered, since a pressed tile usually has the pointer over it
        // as well and should show the stronger tint.
        painter.setBrush(withOpacity(accent, isPressed() ? m::addPhotoTint * 2 : isHovered() ? m::addPhotoTint * 1.5 : m::addPhotoTint));
        // The half-pixel inset centres the 1 px border on pixel centres, so it stays sharp and is
        // not cut off at the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m::addPhotoRadius, m::addPhotoRadius);
    }

private:
    AddPhotosIcon* icon_ = nullptr;
};

}  // namespace

LandscapeHoldEditor::LandscapeHoldEditor(LandscapeEditorInput input, QWidget* parent)
    : QWidget(parent), input_(std::move(input)), controller_(std::make_unique<PhotoRouteEditorController>())
{
    namespace m = landscapeHoldEditorMetrics;
    setObjectName(QStringLiteral("LandscapeHoldEditor"));
    points_ = input_.points;
    // input_.index stays as the caller gave it, because back() compares it with index_ to see
    // whether the page ends on another photo.
    index_ = landscapeStartIndex(input_.index, input_.photos.size());
    type_ = input_.type;
    tool_ = input_.tool;

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* photoArea = new LandscapePhotoArea;
    photoArea_ = photoArea;
    row->addWidget(photoArea_, 1);

    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("landscapePanel"));
    panel->setFixedWidth(m::panelWidth);
    row->addWidget(panel);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(m::panelPadding, m::panelPadding, m::panelPadding, m::panelPadding);
    column->setSpacing(m::gap);

    auto* header = new QHBoxLayout;
    header->setSpacing(m::gap / 2);
    title_ = new StyledText(QString(), [](const AppTheme& theme) { return theme.text.titleMedium; });
    title_->setMaxLines(1);
    header->addWidget(title_, 1, Qt::AlignVCenter);
    rotate_ = new RotateScreenTile(m::rotateScale, [this] { back(false); });
    header->addWidget(rotate_, 0, Qt::AlignVCenter);
    column->addLayout(header);

    auto* scroll = new PlainScrollArea;
    auto* body = new QWidget;
    body->setAttribute(Qt::WA_TranslucentBackground);
    auto* list = new QVBoxLayout(body);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(m::gap);
    HoldTypeSelectorOptions types;
    types.wrap = true;
    types.selected = type_;
    types.onChanged = [this](HoldType type) { chooseType(type); };
    typeSelector_ = new HoldTypeSelector(types);
    list->addWidget(typeSelector_);
    HoldToolBarOptions tools;
    tools.framed = true;
    tools.stretch = true;
    tools.controller = controller_.get();
    tools.choice = tool_;
    tools.onSize = [this](HoldMarkerSize size) { chooseSize(size); };
    tools.onLasso = [this] { chooseLasso(); };
    tools.onLoupe = [this] { chooseLoupe(); };
    toolBar_ = new HoldToolBar(tools);
    list->addWidget(toolBar_);
    count_ = new StyledText(QString(), [](const AppTheme& theme) {
        TextStyle style = theme.text.bodyMedium;
        style.color = theme.colors.accent;
        style.size = landscapeHoldEditorMetrics::countSize;
        style.weight = landscapeHoldEditorMetrics::countWeight;
        return style;
    });
    count_->setObjectName(QStringLiteral("landscapeHoldCount"));
    list->addWidget(count_);
    status_ = new HoldEditorStatus(controller_.get());
    list->addWidget(status_);
    list->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(m::gap);
    addPhoto_ = new LandscapeAddPhotoTile([this] { back(true); });
    addPhoto_->setObjectName(QStringLiteral("landscapeAddPhoto"));
    bottom->addWidget(addPhoto_, 0, Qt::AlignVCenter);
    HoldPhotoRowOptions photos;
    photos.count = int(input_.photos.size());
    photos.current = index_;
    photos.onSelect = [this](int index) { choosePhoto(index); };
    photoRow_ = new HoldPhotoRow(photos);
    bottom->addWidget(photoRow_, 1, Qt::AlignVCenter);
    column->addLayout(bottom);

    // Every other way out (Escape, the menu's Back) is the back tile's.
    QPointer<LandscapeHoldEditor> self = this;
    // The page may be popped only while closing_ is set. Any other attempt arrives here with
    // didPop false and is turned into back(false), so the edits are returned on that way out too.
    // The QPointer covers a call that comes after the page is gone.
    new router::PopScope(
        this, [this] { return closing_; },
        [self](bool didPop) {
            if (self && !didPop) self->back(false);
        });

    watchTheme(this, [this](const AppTheme&) { update(); });
    watchL10n(this, [this](const l10n::AppLocalizations&) { relabel(); });
    relabel();
    rebuild();
}

LandscapeHoldEditor::~LandscapeHoldEditor()
{
    // The editor lets go of the controller before the controller goes.
    delete editor_.data();
}

QList<RoutePoint> LandscapeHoldEditor::current() const
{
    return holdsOnPhoto(points_, index_);
}

// Runs inside the editor's own onChanged call. The photo is unchanged, so rebuild() finds the same
// key and updates the editor in place instead of deleting it in the middle of its callback.
// Nothing clears changed_ again, so undoing every edit still counts as a change.
void LandscapeHoldEditor::applyCurrent(const QList<RoutePoint>& holds)
{
    points_ = withPhotoHolds(points_, index_, holds);
    changed_ = true;
    rebuild();
}

void LandscapeHoldEditor::choosePhoto(int index)
{
    // Picking the current photo again does nothing; an index outside the list must not reach
    // rebuild(), which reads the photo at index_ unchecked.
    if (index < 0 || index >= input_.photos.size() || index == index_) return;
    index_ = index;
    rebuild();
}

void LandscapeHoldEditor::chooseType(HoldType type)
{
    type_ = type;
    tool_ = tool_.withTypeChosen();
    rebuild();
}

void LandscapeHoldEditor::chooseSize(HoldMarkerSize size)
{
    tool_ = tool_.withSize(size);
    rebuild();
}

void LandscapeHoldEditor::chooseLasso()
{
    tool_ = tool_.withLasso();
    rebuild();
}

void LandscapeHoldEditor::chooseLoupe()
{
    tool_ = tool_.withLoupe();
    rebuild();
}

PhotoRouteEditor* LandscapeHoldEditor::editor() const { return editor_; }

void LandscapeHoldEditor::back(bool addPhoto)
{
    if (closing_ || !isMounted(this)) return;
    // Set before the pop because the PopScope asks for it during the pop; it also makes a second
    // back() do nothing.
    closing_ = true;
    // Moving to another photo is reported even without edits: opened at index 0 and left at index
    // 2, the page returns its points with index 2. With no change at all it pops without a value.
    const bool result = addPhoto || changed_ || index_ != input_.index;
    bool popped = false;
    if (result) popped = popOwnRoute(this, std::any(LandscapeResult{addPhoto, points_, index_}));
    else popped = popOwnRoute(this);
    // Something opened above the page keeps it; it may be left later.
    if (!popped) closing_ = false;
}

// Brings all child widgets in line with the page's state. Every choose method and applyCurrent()
// ends here, so new state needs to be passed on in this one place.
void LandscapeHoldEditor::rebuild()
{
    QStringList files;
    QStringList urls;
    for (const LandscapePhoto& photo : input_.photos) {
        // Files and urls are collected separately: a photo with both appears in both lists and one
        // with neither in none, so positions in these lists need not match input_.photos.
        if (photo.file) files.append(*photo.file);
        if (photo.url) urls.append(*photo.url);
    }
    controller_->setPhotos(files, urls);

    if (!input_.photos.isEmpty()) {
        const LandscapePhoto& photo = input_.photos.at(index_);
        PhotoRouteEditorParams params;
        params.file = photo.file;
        params.url = photo.url;
        params.controller = controller_.get();
        params.editable = tool_.editable();
        params.lasso = tool_.lasso;
        params.points = current();
        params.holdType = type_;
        // A tool can be without a size, but the editor's parameters need one, so medium stands in.
        params.markerSize = tool_.size.value_or(HoldMarkerSize::medium);
        params.onChanged = [this](QList<RoutePoint> holds) { applyCurrent(holds); };
        // Another photo makes a fresh editor (its zoom, undo and focus belong to the photo).
        if (editor_ && editorKey_ == photo.key()) {
            editor_->setParams(std::move(params));
        } else {
            // Deleted at once, not later, so the old editor is gone before the new one starts with
            // the same controller. On the first run the pointer is null and the delete does
            // nothing.
            delete editor_.data();
            editorKey_ = photo.key();
            editor_ = new PhotoRouteEditor(std::move(params));
            editor_->setObjectName(QStringLiteral("landscapePhotoEditor"));
            // The cast holds because the constructor puts a LandscapePhotoArea into photoArea_ and
            // nothing here replaces it.
            static_cast<LandscapePhotoArea*>(photoArea_)->setEditor(editor_);
        }
    }

    typeSelector_->setSelected(type_);
    toolBar_->setChoice(tool_);
    photoRow_->setCount(int(input_.photos.size()));
    photoRow_->setCurrent(index_);
    relabel();
}

// Without a catalogue the texts stay as they are; changeEvent() tries again when the page gets a
// new parent. The count covers points_, the holds of all photos, not just those on the current
// one.
void LandscapeHoldEditor::relabel()
{
    const auto catalogue = l10nOf(this);
    if (!catalogue) return;
    title_->setText(catalogue->routeLandscapeTitle());
    rotate_->setLabel(catalogue->routeLandscapeBack());
    count_->setText(catalogue->holdsCount(points_.size()));
    addPhoto_->setToolTip(catalogue->routeAddPhoto());
    addPhoto_->setAccessibleName(catalogue->routeAddPhoto());
}

void LandscapeHoldEditor::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange) relabel();
}

void LandscapeHoldEditor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), colorsOf(this).background);
}

QCoro::Task<std::optional<LandscapeResult>> openLandscapeHoldEditor(QWidget* context, LandscapeEditorInput input)
{
    // Nothing to edit without a photo.
    if (input.photos.isEmpty()) co_return std::nullopt;
    // The builder keeps its own copy of the input and copies it into the page, so it does not
    // depend on this coroutine's parameter after the move.
    router::ModalBuilder page = [input = std::move(input)]() -> QWidget* { return new LandscapeHoldEditor(input); };
    co_return co_await router::openFullWindowPage<LandscapeResult>(context, std::move(page));
}

}  // namespace vrex
