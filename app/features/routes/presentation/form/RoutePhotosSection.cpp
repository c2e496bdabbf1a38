/*
 * Builds the photo section of a route form and keeps it in step with a RoutePhotosModel. The
 * controls' callbacks call the model; its photosChanged and toolChanged signals then run
 * showPhotos and showTool, which update the widgets and pass the current photo, holds and tool to
 * the editor through placeEditor. Picking, dropping, removing with a question and landscape
 * editing are coroutines: they wait for the user or for files, check that the section is still
 * mounted, and only then change the model.
 */
#include "features/routes/presentation/form/RoutePhotosSection.h"

#include "app/l10n/AppLocalizations.h"
#include "core/holds/controller/PhotoRouteEditorController.h"
#include "core/holds/editor/PhotoEditorSlot.h"
#include "core/holds/editor/PhotoRouteEditor.h"
#include "core/holds/landscape/LandscapeHoldEditor.h"
#include "core/holds/landscape/RotateScreenTile.h"
#include "core/holds/tools/HoldEditorStatus.h"
#include "core/holds/tools/HoldPhotoRow.h"
#include "core/holds/tools/HoldSizeSelector.h"
#include "core/holds/tools/HoldToolBar.h"
#include "core/holds/tools/HoldToolSteps.h"
#include "core/holds/tools/HoldTypeSelector.h"
#include "core/holds/tools/StickyHoldTools.h"
#include "core/io/picker/PreparedImage.h"
#include "core/io/picker/RefusedPhotosNote.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "core/widgets/dialogs/VrexConfirm.h"
#include "core/holds/tools/PhotoActionButton.h"
#include "features/routes/presentation/form/RouteAddPhotoPanel.h"
#include "core/routes/widgets/RoutePhotoPick.h"
#include "core/routes/widgets/RoutePhotoSourceSheet.h"
#include "features/routes/presentation/form/RoutePhotosModel.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace vrex {

namespace {

// The local files among what is dragged over the section.
QStringList routePhotoDroppedFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls()) {
        // Links to web pages are left out. A file's type is not looked at here: image preparation
        // sorts out the ones it refuses.
        if (url.isLocalFile()) files.append(url.toLocalFile());
    }
    return files;
}


}  // namespace

// Members are initialised in the order they are declared, so model_ is read before options is
// moved into options_. The body reads options_ from then on, because the parameter has been moved
// from.
RoutePhotosSection::RoutePhotosSection(RoutePhotosSectionOptions options, QWidget* parent)
    : QWidget(parent), model_(options.model), options_(std::move(options)), controller_(std::make_unique<PhotoRouteEditorController>())
{
    namespace m = routePhotosSectionMetrics;
    Q_ASSERT(model_);
    setObjectName(QStringLiteral("RoutePhotosSection"));
    setAcceptDrops(true);
    // The landscape request is registered once on the controller, and the rotate tile below runs
    // the same callback.
    controller_->setOnLandscape([this] { runUnawaited(openLandscape()); });
    // The mode is read once, so the widgets chosen for the create or the edit form stay for the
    // section's whole life.
    const bool editForm = model_->photos().mode() == RoutePhotoMode::edit;
    const auto openPicker = [this] { runUnawaited(showPhotoPicker()); };

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Without photos.
    empty_ = new QWidget;
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->setContentsMargins(0, 0, 0, 0);
    emptyColumn->setSpacing(m::gap);
    // On the create form emptyTypes_ and sizes_ stay null, which is why showTool tests them before
    // use.
    if (editForm) {
        emptyTypes_ = new HoldTypeSelector(holdTypeSelectorOptions(model_->holdType(), toolSteps()));
        emptyColumn->addWidget(emptyTypes_);
        HoldSizeSelectorOptions sizes;
        sizes.selected = model_->tool().size.value_or(HoldMarkerSize::medium);
        sizes.onChanged = [this](HoldMarkerSize size) { model_->chooseSize(size); };
        sizes_ = new HoldSizeSelector(sizes);
        emptyColumn->addWidget(sizes_);
    }
    addPanel_ = new RouteAddPhotoPanel(editForm ? RouteAddPhotoPanel::Look::editBox : RouteAddPhotoPanel::Look::createPanel,
                                       options_.outdoor, openPicker);
    emptyColumn->addWidget(addPanel_);
    column->addWidget(empty_);

    // With photos.
    filled_ = new QWidget;
    auto* filledColumn = new QVBoxLayout(filled_);
    filledColumn->setContentsMargins(0, 0, 0, 0);
    filledColumn->setSpacing(m::gap);
    types_ = new HoldTypeSelector(holdTypeSelectorOptions(model_->holdType(), toolSteps()));
    types_->setObjectName(QStringLiteral("routePhotoTypes"));
    filledColumn->addWidget(types_);
    editorSlot_ = new PhotoEditorSlot(QStringLiteral("routePhotoEditor"));
    filledColumn->addWidget(editorSlot_);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(m::rowGap);
    addButton_ = new PhotoActionButton(PhotoActionButton::addPhotos(), QString(), openPicker, brand::blue);
    addButton_->setObjectName(QStringLiteral("routeAddPhotoButton"));
    actions->addWidget(addButton_, 0, Qt::AlignVCenter);
    HoldToolBarOptions tools = holdToolBarOptions(controller_.get(), model_->tool(), toolSteps());
    tools.framed = true;
    toolBar_ = new HoldToolBar(tools);
    toolBar_->setObjectName(QStringLiteral("routePhotoTools"));
    actions->addWidget(toolBar_, 1, Qt::AlignVCenter);
    rotate_ = new RotateScreenTile(1.0, [this] {
        // The callback is looked up at each tap, so the tile follows whatever the controller holds
        // then, and an empty one is not called.
        if (const auto& open = controller_->onLandscape()) open();
    });
    actions->addWidget(rotate_, 0, Qt::AlignVCenter);
    removeButton_ = new PhotoActionButton(PhotoActionButton::glyph(Glyph::deleteOutline), QString(),
                                          [this] { runUnawaited(removeCurrentPhoto()); }, brand::errorRed);
    removeButton_->setObjectName(QStringLiteral("routeRemovePhotoButton"));
    actions->addWidget(removeButton_, 0, Qt::AlignVCenter);
    filledColumn->addLayout(actions);

    HoldPhotoRowOptions numbers;
    // Choosing a number only changes the list's current photo. The signal that follows brings the
    // editor and the row up to date.
    numbers.onSelect = [this](int index) { model_->change([index](RoutePhotoList& list) { return list.choose(index); }); };
    photoRow_ = new HoldPhotoRow(numbers);
    filledColumn->addWidget(photoRow_);
    status_ = new HoldEditorStatus(controller_.get());
    filledColumn->addWidget(status_);
    maxNote_ = new StyledText(QString(), [](const AppTheme& theme) { return theme.text.bodySmall; });
    maxNote_->setObjectName(QStringLiteral("routeMaxPhotos"));
    maxNote_->setAlignment(Qt::AlignHCenter);
    filledColumn->addWidget(maxNote_);
    column->addWidget(filled_);

    connect(model_, &RoutePhotosModel::photosChanged, this, [this] { showPhotos(); });
    connect(model_, &RoutePhotosModel::toolChanged, this, [this] { showTool(); });
    watchL10n(this, [this](const l10n::AppLocalizations&) { relabel(); });
    // The first fill needs a direct call, as no signal has been sent yet. The type and tool
    // controls need none: they were built with the model's current values.
    showPhotos();
}

RoutePhotosSection::~RoutePhotosSection()
{
    // The page may be going down around the section: its tools hear nothing more (a theme looked
    // up through half-destroyed parents), and the editor lets go of the controller before it goes.
    controller_->dispose();
    // Child widgets are otherwise deleted by QWidget's destructor, which runs after controller_
    // and the other members are gone. The editor was given a plain pointer to that controller, so
    // it has to go first.
    delete editorSlot_->editor();
}

PhotoRouteEditor* RoutePhotosSection::editor() const
{
    return editorSlot_->editor();
}

QWidget* RoutePhotosSection::typeAnchor() const
{
    // This chooser lies in filled_, so it is hidden while there are no photos; the edit form's
    // chooser for the empty state is a different widget.
    return types_;
}

QWidget* RoutePhotosSection::toolsAnchor() const
{
    return toolBar_;
}

StickyHoldTools* RoutePhotosSection::addStickyTools(QScrollArea* scrollArea, QWidget* page, double topLine, double sidePadding)
{
    StickyHoldCopiesOptions copies;
    copies.scrollArea = scrollArea;
    copies.page = page;
    copies.typeAnchor = typeAnchor();
    copies.toolsAnchor = toolsAnchor();
    copies.topLine = topLine;
    copies.sidePadding = sidePadding;
    copies.controller = controller_.get();
    copies.type = model_->holdType();
    copies.choice = model_->tool();
    copies.steps = toolSteps();
    auto* floating = addStickyHoldCopies(std::move(copies));
    // The floating copies are watched by guarded pointers, so a tool change skips a copy that has
    // been destroyed.
    const QPointer<HoldTypeSelector> typeShown(floating->typeSelector());
    const QPointer<HoldToolBar> toolsShown(floating->toolBar());
    // With the floating widget as context, the connection ends when that widget does.
    connect(model_, &RoutePhotosModel::toolChanged, floating, [this, typeShown, toolsShown] {
        if (typeShown) typeShown->setSelected(model_->holdType());
        if (toolsShown) toolsShown->setChoice(model_->tool());
    });
    return floating;
}

HoldToolSteps RoutePhotosSection::toolSteps()
{
    // Each set of controls gets its own steps, but they all lead to the same model. A choice made
    // in one copy therefore reaches the others through toolChanged.
    HoldToolSteps steps;
    steps.onType = [this](HoldType type) { model_->chooseType(type); };
    steps.onSize = [this](HoldMarkerSize size) { model_->chooseSize(size); };
    steps.onLasso = [this] { model_->chooseLasso(); };
    steps.onLoupe = [this] { model_->chooseLoupe(); };
    return steps;
}

void RoutePhotosSection::showPhotos()
{
    const RoutePhotoList& list = model_->photos();
    // The controller learns the new files and kept addresses before placeEditor hands it to an
    // editor, so the editor does not start on the previous list.
    controller_->setPhotos(list.files(), list.keptUrls());
    empty_->setVisible(list.isEmpty());
    filled_->setVisible(!list.isEmpty());
    placeEditor();
    // The action stays empty when the list is full, which turns the add button off. It is set
    // again on every change, so removing a photo brings it back.
    std::function<void()> add;
    if (!list.isFull()) add = [this] { runUnawaited(showPhotoPicker()); };
    addButton_->setAction(std::move(add));
    photoRow_->setCount(list.total());
    photoRow_->setCurrent(list.current());
    maxNote_->setVisible(list.isFull());
}

void RoutePhotosSection::showTool()
{
    const HoldType type = model_->holdType();
    const HoldToolChoice& tool = model_->tool();
    types_->setSelected(type);
    toolBar_->setChoice(tool);
    if (emptyTypes_) emptyTypes_->setSelected(type);
    // The size chooser has no state for a tool without a size, so it falls back to medium.
    if (sizes_) sizes_->setSelected(tool.size.value_or(HoldMarkerSize::medium));
    // The editor takes its type, size and lasso as parameters, so a new tool has to be passed to
    // it again.
    placeEditor();
}

// Runs after photo changes and tool changes alike, and always rebuilds the full set of parameters
// from the model. The photo's key tells the slot whether this is still the same photo: a tool
// change passes the same key with new parameters.
void RoutePhotosSection::placeEditor()
{
    const RoutePhotoList& list = model_->photos();
    const std::optional<RoutePhoto> photo = list.currentPhoto();
    if (!photo) {
        // Without a current photo the slot is cleared, so no editor keeps showing a photo that was
        // removed.
        editorSlot_->clearPhoto();
        return;
    }
    const HoldToolChoice& tool = model_->tool();
    PhotoRouteEditorParams params;
    params.file = photo->file;
    params.url = photo->url;
    params.controller = controller_.get();
    params.editable = tool.editable();
    params.lasso = tool.lasso;
    params.onCrop = options_.onCrop;
    params.points = list.currentPoints();
    params.holdType = model_->holdType();
    params.markerSize = tool.size.value_or(HoldMarkerSize::medium);
    params.onChanged = [this](QList<RoutePoint> holds) {
        // Edited holds go back into the list, not into the section. If the list reports a change,
        // photosChanged leads through showPhotos to this method again, and the editor receives the
        // stored holds. Capturing holds by reference is enough because change runs the step before
        // it returns.
        model_->change([&holds](RoutePhotoList& photos) { return photos.applyPointsForCurrentPhoto(holds); });
    };
    // Another photo (or a cropped file in its place) makes a fresh editor: zoom, undo and focus
    // belong to the photo.
    editorSlot_->showPhoto(photo->key(), std::move(params));
}

void RoutePhotosSection::relabel()
{
    const auto catalogue = l10nOf(this);
    addButton_->setTooltip(catalogue->routeAddPhoto());
    removeButton_->setTooltip(catalogue->compRemovePhoto());
    maxNote_->setText(catalogue->compMaxPhotos());
}

QCoro::Task<> RoutePhotosSection::showPhotoPicker()
{
    if (!model_->photos().pickerMayOpen()) co_return;
    auto choosing = chooseRoutePhotoGallery();
    // The wait is tied to the section, which may be destroyed while the sheet is open. The members
    // are used again only after isMounted has confirmed that it still exists.
    const bool gallery = co_await whileAlive(this, std::move(choosing));
    if (!gallery || !isMounted(this)) co_return;
    co_await pickPhoto();
}

QCoro::Task<> RoutePhotosSection::pickPhoto()
{
    // Checked here as well because the sheet may open on a full list on the create form, and
    // because this method can be called without the sheet.
    if (model_->photos().isFull()) co_return;
    const std::optional<QString> file = co_await pickRoutePhoto(this);
    if (!file || !isMounted(this)) co_return;
    const QString picked = *file;
    model_->change([&picked](RoutePhotoList& list) { return list.add(picked); });
}

QCoro::Task<> RoutePhotosSection::addDroppedFiles(QStringList paths)
{
    namespace m = routePhotoPickMetrics;
    // Room is what the maximum leaves: with a maximum of five and three photos present it is 2,
    // and only that many of the dropped files are taken on. A full list ends the call before any
    // file is prepared.
    const int room = RoutePhotoList::maxPhotos - model_->photos().total();
    if (room <= 0 || paths.isEmpty()) co_return;
    auto preparing = prepareImageFiles(limitedImageChoice(std::move(paths), room), QSize(m::pickedSide, m::pickedSide),
                                       m::pickedQuality);
    const PreparedImageFiles prepared = co_await whileAlive(this, std::move(preparing));
    showRefusedPhotosNote(this, prepared.refused);
    if (!isMounted(this)) co_return;
    // Each file is a change of its own, so two accepted files send photosChanged twice and the
    // section is refreshed after each.
    for (const QString& file : prepared.files) {
        model_->change([&file](RoutePhotoList& list) { return list.add(file); });
    }
}

QCoro::Task<> RoutePhotosSection::removeCurrentPhoto()
{
    if (model_->photos().isEmpty()) co_return;
    // The create form skips the question and removes the photo at once.
    if (model_->photos().mode() == RoutePhotoMode::edit) {
        const auto catalogue = l10nOf(this);
        VrexConfirmOptions options;
        options.body = catalogue->routeRemovePhotoBody();
        options.destructive = true;
        auto asking = showVrexConfirm(this, catalogue->compRemovePhoto(), catalogue->compRemovePhoto(), options);
        const bool yes = co_await whileAlive(this, std::move(asking));
        if (!yes || !isMounted(this)) co_return;
    }
    // The photo removed is the one that is current now, after the answer, not one remembered from
    // before the question.
    model_->change([](RoutePhotoList& list) { return list.removeCurrent(); });
}

QCoro::Task<> RoutePhotosSection::openLandscape()
{
    // This refers to the model's own list, so everything needed is copied into input before the
    // wait. After the wait the model is asked again instead.
    const RoutePhotoList& list = model_->photos();
    if (list.isEmpty()) co_return;
    LandscapeEditorInput input;
    for (const RoutePhoto& photo : list.photos()) input.photos.append(LandscapePhoto{photo.file, photo.url});
    input.index = list.current();
    input.points = list.points();
    input.type = model_->holdType();
    input.tool = model_->tool();
    auto opening = openLandscapeHoldEditor(this, std::move(input));
    const std::optional<LandscapeResult> result = co_await whileAlive(this, std::move(opening));
    // No result means the landscape editor gave nothing back, and the list stays as it was.
    if (!result || !isMounted(this)) co_return;
    const LandscapeResult taken = *result;
    // Holds and current photo are taken in one change, so listeners never see the new holds with
    // the old index.
    model_->change([&taken](RoutePhotoList& photos) { return photos.applyLandscape(taken.points, taken.index); });
    // The picker comes after the landscape holds are stored, so the new photo joins the updated
    // list.
    if (taken.addPhoto) co_await showPhotoPicker();
}

void RoutePhotosSection::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt sends moves and the drop only after the enter event was accepted, so entering follows the
    // same rule as moving.
    dragMoveEvent(event);
}

void RoutePhotosSection::dragMoveEvent(QDragMoveEvent* event)
{
    // Files are welcome while there is room for a photo.
    if (!routePhotoDroppedFiles(event->mimeData()).isEmpty() && !model_->photos().isFull()) event->acceptProposedAction();
    else event->ignore();
}

void RoutePhotosSection::dropEvent(QDropEvent* event)
{
    const QStringList files = routePhotoDroppedFiles(event->mimeData());
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    // Accepted before the files are prepared, because the drag has to be answered within this
    // event while preparing goes on after it. Whether there is still room is decided in
    // addDroppedFiles.
    event->acceptProposedAction();
    // The paths are passed by value and live in the coroutine, as the event and its data do not
    // outlast this call.
    runUnawaited(addDroppedFiles(files));
}

}  // namespace vrex
