/*
 * Joins the route's form from three holders: form_ keeps the hydrated values and the author, the
 * fields widget the inputs, and the photos model the pictures and holds. form() merges them for
 * saving and for the comparison with the snapshot taken by hydrate(). Watched providers feed the
 * user, administrator mode and wall into showAccess() and showWall(), which update the widgets
 * that buildScreen() must have made first. The saving_ flag blocks a second save and disables the
 * competing controls. Saving works through a QPointer, as the page may go away during the wait.
 */
#include "features/routes/presentation/edit/EditRouteScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/diagnostics/CrashReporter.h"
#include "core/holds/scan_ui/HoldModuleChip.h"
#include "core/holds/tools/StickyHoldTools.h"
#include "core/localization/Localization.h"
#include "core/providers/AdminProviders.h"
#include "core/routes/RouteMapPosition.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/walls/WallProviders.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/dialogs/LeaveGuard.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "features/routes/data/kept/KeptRouteEditSave.h"
#include "features/routes/domain/PhotoBackupEntries.h"
#include "features/routes/presentation/edit/AuthorPickerSheet.h"
#include "features/routes/presentation/edit/EditRouteFlows.h"
#include "features/routes/presentation/edit/RouteAuthorCard.h"
#include "features/routes/presentation/edit/RouteDangerButton.h"
#include "features/routes/presentation/edit/RouteVisibilityCard.h"
#include "features/routes/presentation/form/EditRouteCrop.h"
#include "features/routes/presentation/form/RouteFormFields.h"
#include "features/routes/presentation/form/RoutePhotosModel.h"
#include "features/routes/presentation/form/RoutePhotosSection.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Navigator.h"

#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>


namespace vrex {

namespace {

// coAuthorsEditor decides first: when it is false the part is hidden whatever coAuthorsEditable
// says. With the editor on and editing off, the result is readOnly.
CoAuthorsShown editRouteCoAuthorsShown(const EditRouteAccess& access)
{
    if (!access.coAuthorsEditor) return CoAuthorsShown::hidden;
    return access.coAuthorsEditable ? CoAuthorsShown::editable : CoAuthorsShown::readOnly;
}

// The leave guard's save: the page's, which the guard closes itself.
QCoro::Task<bool> editRouteGuardSave(QPointer<EditRouteScreen> page)
{
    if (!page) co_return false;
    co_return co_await page->save(false);
}

}  // namespace

// form_ is filled from the member route_, not from the moved-out parameter. This relies on route_
// being declared before form_, as members are initialised in declaration order.
EditRouteScreen::EditRouteScreen(ClimbingRoute route, PhotoCropOpener openCrop, QWidget* parent)
    : FormPage({.titleName = QStringLiteral("editRouteTitle"),
                .appBarName = QStringLiteral("editRouteAppBar"),
                .scrollName = QStringLiteral("editRouteScroll"),
                .bodyName = QStringLiteral("editRouteBody"),
                .actions = {new HoldModuleChip}},
               parent),
      route_(std::move(route)), openCrop_(std::move(openCrop)), form_(EditRouteForm::hydratedFrom(route_))
{
    setObjectName(QStringLiteral("EditRouteScreen"));
    // The edit form gives new holds the movement type (the create form starts with the start type).
    photos_ = new RoutePhotosModel(RoutePhotoList::stored(form_.existingUrls, form_.points), HoldType::movement, this);
    // A first access value for nobody signed in, because buildScreen() reads access_ for the
    // co-authors part. The photos model above must exist by then too, since the photos section is
    // given it.
    access_ = EditRouteAccess::of(route_, std::nullopt, false, route_.hidden);
    buildScreen();
    hydrate();

    // The watches come after building and hydrating because their callbacks reach straight into
    // the cards, fields and buttons.
    providers::watch(this, currentUserProvider, [this](const std::optional<AppUser>& user) {
        uid_ = user ? std::optional<QString>(user->uid) : std::nullopt;
        showAccess();
    });
    providers::watch(this, adminModeEffectiveProvider, [this](bool admin) {
        adminMode_ = admin;
        showAccess();
    });
    providers::watch(this, wallByIdProvider(route_.wallId),
                     [this](const providers::AsyncValue<std::optional<WallEntity>>& wall) {
                         // A failed load counts as no wall. The last handler is empty, so during
                         // loading wall_ and the widgets keep what they had.
                         wall.when([this](const std::optional<WallEntity>& loaded) { showWall(loaded); },
                                   [this](std::exception_ptr) { showWall(std::nullopt); }, [] {});
                     });
}

EditRouteScreen::~EditRouteScreen() = default;

void EditRouteScreen::buildScreen()
{
    namespace m = editRouteScreenMetrics;
    // 1. The app bar: the title and the hold module's chip as its only action.
    holdModuleChip_ = appBar()->findChild<HoldModuleChip*>();
    StyledText* title = titleText();
    column_ = formColumn();
    QWidget* body = formBody();

    // 2. The author card (administrator mode).
    authorCard_ = new RouteAuthorCard(form_.creatorName, [this] { runUnawaited(pickAuthor()); }, body);
    authorCard_->setObjectName(QStringLiteral("editRouteAuthorCard"));
    // Hidden until showAccess() decides; the visibility card and the two danger buttons below
    // start the same way.
    authorCard_->hide();
    column_->addWidget(authorCard_);

    // 3. The photos with their holds.
    photosSection_ = new RoutePhotosSection(
        {.model = photos_, .onCrop = [this]() -> QCoro::Task<> { return cropCurrent(); }}, body);
    photosSection_->setObjectName(QStringLiteral("editRoutePhotos"));
    column_->addWidget(photosSection_);

    // 4.–9. The fields, the description after the date; sectors and plan follow the wall.
    RouteFormFieldsOptions fieldOptions;
    fieldOptions.kind = RouteFormKind::edit;
    fieldOptions.wallId = route_.wallId;
    fieldOptions.values = form_.fieldValues();
    fieldOptions.creatorId = form_.creatorId;
    fieldOptions.creatorName = form_.creatorName;
    fieldOptions.coAuthors = editRouteCoAuthorsShown(access_);
    // The wall is not loaded yet, so only the route's own map image can supply the plan here;
    // showWall() works it out again with the wall's image.
    fieldOptions.planUrl = routePositionPlanUrl(route_.customMapImageUrl, std::nullopt);
    fieldOptions.onNameEdited = [this] { setFormError(std::nullopt); };
    fields_ = new RouteFormFields(std::move(fieldOptions), body);
    fields_->setObjectName(QStringLiteral("editRouteFields"));
    column_->addWidget(fields_);

    // 10. The visibility card, while the route is hidden, to its author or in administrator mode.
    visibilityCard_ = new RouteVisibilityCard({.wallId = route_.wallId,
                                               .routeId = route_.id,
                                               .onPublished =
                                                   [this] {
                                                       // route_ stays as opened; the override alone makes
                                                       // the access check see a published route.
                                                       hiddenOverride_ = false;
                                                       showAccess();
                                                   }},
                                              body);
    visibilityCard_->setObjectName(QStringLiteral("editRouteVisibility"));
    visibilityCard_->hide();
    column_->addWidget(visibilityCard_);

    // 11. Giving up a co-authorship, 12. deleting the route.
    leaveButton_ = new RouteDangerButton(QString(), Glyph::groupRemove, {}, body);
    leaveButton_->setObjectName(QStringLiteral("editRouteLeave"));
    leaveButton_->hide();
    column_->addWidget(leaveButton_);
    deleteButton_ = new RouteDangerButton(QString(), Glyph::deleteOutline, {}, body);
    deleteButton_->setObjectName(QStringLiteral("editRouteDelete"));
    deleteButton_->hide();
    column_->addWidget(deleteButton_);

    // 13. Save and the error line under it.
    saveButton_ = addSaveRow(QStringLiteral("editRouteSave"), QStringLiteral("editRouteError"));
    errorLine_ = formErrorLine();

    StickyHoldTools* sticky =
        photosSection_->addStickyTools(scrollArea(), this, appBar()->preferredHeight(), m::stickyToolsInset);
    // The inset is added again whenever the side padding is reported: a padding of 16 puts the
    // tools at 28.
    onSidePadding([sticky](int side) { sticky->setSidePadding(side + editRouteScreenMetrics::stickyToolsInset); });
    watchL10n(this, [this, title](const l10n::AppLocalizations& l) {
        title->setText(l.routeEdit());
        leaveButton_->setLabel(l.coAuthorsLeave());
        deleteButton_->setLabel(l.delete_route_menu());
        saveButton_->setLabel(l.save());
    });
    // Must stay behind the creation of the author card and all three buttons, which it uses
    // without null checks. It gives the buttons their first actions.
    showBusy();
}

void EditRouteScreen::hydrate()
{
    form_.hydrate(route_);
    // Opened again, the hold tool keeps its type and lasso and returns to the medium size.
    photos_->setTool(photos_->holdType(), HoldToolChoice{HoldMarkerSize::medium, photos_->tool().lasso});
    photos_->setPhotos(RoutePhotoList::stored(form_.existingUrls, form_.points));
    fields_->setValues(form_.fieldValues());
    fields_->setCreator(form_.creatorId, form_.creatorName);
    authorCard_->setCreatorName(form_.creatorName);
    setFormError(std::nullopt);
    // Taken through form() after the widgets are filled, so any adjustment they make to a value on
    // filling is part of the baseline and does not look like a user's edit. Taken earlier, it
    // would hold the previous contents.
    initialSnapshot_ = form().snapshot();
    // The page starts at its top once the new content is laid out.
    QTimer::singleShot(0, this, [this] {
        if (stillShown()) scrollArea()->verticalScrollBar()->setValue(0);
    });
}

void EditRouteScreen::setRoute(ClimbingRoute route)
{
    // The comparison needs the old route_, so it has to run before the assignment.
    const bool again = EditRouteForm::hydratesAgain(route_, route);
    route_ = std::move(route);
    if (again) hydrate();
    // Runs even when the form is kept, because the new route value can change who may use which
    // control.
    showAccess();
}

EditRouteForm EditRouteScreen::form() const
{
    // Works on a copy, so form_ keeps its hydrated field and photo values. The author is the
    // exception to the merge: it comes straight from form_, where pickAuthor() writes it.
    EditRouteForm current = form_;
    current.takeFieldValues(fields_->values());
    const RoutePhotoList& photos = photos_->photos();
    current.points = photos.points();
    current.existingUrls = photos.keptUrls();
    current.newPhotos = photos.files();
    return current;
}

bool EditRouteScreen::isChanged() const
{
    return form().changedSince(initialSnapshot_, saving_);
}

void EditRouteScreen::showWall(std::optional<WallEntity> wall)
{
    wall_ = std::move(wall);
    // Without a wall the sector list is emptied, so no sectors of an earlier wall value remain on
    // offer.
    fields_->setSectors(wall_ ? wall_->sectors : std::vector<WallSector>{});
    fields_->setPlanUrl(routePositionPlanUrl(route_.customMapImageUrl, wall_ ? wall_->mapImageUrl : std::nullopt));
    visibilityCard_->setWallHidden(wall_ && wall_->hidden);
}

void EditRouteScreen::showAccess()
{
    // A publish during this visit outranks the opened route: with route_.hidden true and the
    // override false, the check gets false.
    access_ = EditRouteAccess::of(route_, uid_, adminMode_, hiddenOverride_.value_or(route_.hidden));
    authorCard_->setVisible(access_.authorCard);
    fields_->setCoAuthorsShown(editRouteCoAuthorsShown(access_));
    visibilityCard_->setVisible(access_.visibilityCard);
    leaveButton_->setVisible(access_.leaveCoAuthorship);
    deleteButton_->setVisible(access_.deleteRoute);
}

// The controls that wait while a save, deletion or leave runs.
void EditRouteScreen::showBusy()
{
    authorCard_->setChangeEnabled(!saving_);
    // An empty function takes the action away while saving_ is on, and the real one is put back
    // once it is off. The coroutines are started through runUnawaited because a click has nobody
    // to await them.
    leaveButton_->setAction(saving_ ? std::function<void()>() : [this] { runUnawaited(leaveCoAuthorship()); });
    deleteButton_->setAction(saving_ ? std::function<void()>() : [this] { runUnawaited(deleteRoute()); });
    saveButton_->setBusy(saving_);
    saveButton_->setAction(saving_ ? std::function<void()>() : [this] { runUnawaited(saveFromButton()); });
}

void EditRouteScreen::setSaving(bool saving)
{
    saving_ = saving;
    showBusy();
}

void EditRouteScreen::setFormError(std::optional<QString> error)
{
    formError_ = std::move(error);
    showFormError(formError_);
}

bool EditRouteScreen::stillShown() const
{
    return isMounted(this);
}

std::optional<QString> EditRouteScreen::signedInUid() const
{
    return uid_;
}

EditRouteFlowHost EditRouteScreen::flowHost()
{
    // The flow can outlast the page, so the callbacks hold a QPointer instead of `this`. Once the
    // page is gone, the first reports not saving and the other two do nothing.
    const QPointer<EditRouteScreen> self(this);
    return EditRouteFlowHost::of(
        this, [self] { return self && self->saving_; },
        [self](bool saving) {
            if (self) self->setSaving(saving);
        },
        [self](const std::optional<QString>& error) {
            if (self) self->setFormError(error);
        });
}

QCoro::Task<bool> EditRouteScreen::save(bool close)
{
    // saveIn is static and gets the page as a QPointer, so nothing after its wait depends on an
    // implicit `this` that may be destroyed.
    return saveIn(QPointer<EditRouteScreen>(this), close);
}

QCoro::Task<> EditRouteScreen::saveFromButton()
{
    co_await save();
}

QCoro::Task<bool> EditRouteScreen::saveIn(QPointer<EditRouteScreen> self, bool close)
{
    // A second call during a running save ends here with false and leaves the first one untouched.
    if (!self || !self->stillShown() || self->saving_) co_return false;
    const auto l = l10nOf(self);
    // The form is read once; this same copy is checked for refusal and handed over.
    const EditRouteForm form = self->form();
    // The return value is not used: saveRefusal() alone decides whether the save goes on.
    self->fields_->validate();
    if (const std::optional<QString> refusal = form.saveRefusal(*l)) {
        self->setFormError(refusal);
        co_return false;
    }
    self->setFormError(std::nullopt);
    self->setSaving(true);

    // What the job needs is taken now: the page is gone when it runs.
    const ClimbingRoute opened = self->route_;
    // Separates a handed-over edit from a failed one, so that the answer stays right even if the
    // page disappears during the wait.
    bool kept = false;
    std::exception_ptr failure;
    try {
        // The locked handle keeps the container alive until the hand-over ends. If it is already
        // gone, the throw leads into the catch below and is treated like any other failed save.
        const std::shared_ptr<providers::ProviderContainer> session = providers::containerOf(self).weakHandle().lock();
        if (!session) throw std::logic_error("the session ended before the route edit was handed over");
        std::vector<PhotoBackupDraft> backups = photoBackupDraftsForSave(self->drafts_.all(), form.newPhotos);
        // Both the updated route and the route as opened go along, so the job can tell the user's
        // changes from the base. With nobody signed in, the uid passed is an empty string.
        auto handing = startKeptRouteEdit(session, form.updatedRoute(opened), opened,
                                          self->signedInUid().value_or(QString()), form.newPhotos, std::move(backups));
        co_await handing;
        kept = true;
    } catch (...) {
        failure = std::current_exception();
    }
    // With the page gone there is no error line or flag left to set; the caller still learns
    // whether the edit was handed over.
    if (!self || !self->stillShown()) co_return kept;
    if (!kept) {
        CrashReporter::instance().recordError(
            failure, std::nullopt, QStringLiteral("upload_failed"),
            {.context = QStringLiteral("route.save %1/%2").arg(opened.wallId, opened.id)});
        // The form keeps its contents after a failure, and dropping the flag next makes Save
        // available again.
        self->setFormError(l->routeSaveFailedWith(userErrorText(self, failure)));
        self->setSaving(false);
        co_return false;
    }
    // The pop happens while saving_ is still on, so isChanged() passes true to the comparison if
    // it is asked during the closing. With `close` false, nothing is popped here.
    if (close) {
        if (router::Navigator* navigator = router::Navigator::maybeOf(self)) navigator->pop(EditRouteResult::saved);
    }
    // The pop may have destroyed the page, so the pointer is checked once more.
    if (self) self->setSaving(false);
    co_return true;
}

QCoro::Task<> EditRouteScreen::cropCurrent()
{
    const RoutePhotoList& photos = photos_->photos();
    const std::optional<RoutePhoto> photo = photos.currentPhoto();
    if (!photo) co_return;
    // Index, drafts and points are taken before the crop opens; the result is later applied to
    // this index, not to whichever photo is current by then.
    const int index = photos.current();
    EditCropInput input;
    input.page = this;
    // The url is preferred; the file is used for a photo that has no url.
    input.photo = photo->url.value_or(photo->file.value_or(QString()));
    input.stored = photos.isStored(index);
    input.storedBackups = route_.photoBackups;
    input.drafts = drafts_;
    input.points = photos.points();
    input.photoIndex = index;
    input.openCrop = openCrop_;
    // The code after this wait uses `this` directly, unlike saveIn, so the wait must stay bound to
    // the page through whileAlive. No result leaves photos and drafts unchanged.
    const std::optional<EditCropResult> crop = co_await whileAlive(this, cropCurrentOnEdit(std::move(input)));
    if (!crop) co_return;
    // storedUrlLeaves picks the replacement: true exchanges a stored photo for the new file, false
    // exchanges one file for another. Both put the crop's points in at the same time, so holds and
    // picture stay matched.
    photos_->change([&crop, index](RoutePhotoList& list) {
        return crop->storedUrlLeaves ? list.replaceStoredWithFile(index, crop->newFile, crop->points)
                                     : list.replaceFile(index, crop->newFile, crop->points);
    });
    // The whole set is replaced, which loses nothing as the crop was given the existing drafts as
    // its input.
    drafts_ = crop->drafts;
}

QCoro::Task<> EditRouteScreen::pickAuthor()
{
    if (saving_) co_return;
    const std::optional<RouteAuthorChoice> choice =
        co_await whileAlive(this, pickRouteAuthor(QPointer<QWidget>(this), form_.creatorId));
    if (!choice) co_return;
    // The choice goes into form_ and not into route_, so it takes effect only with a save; route_
    // remains the opened base.
    form_.creatorId = choice->creatorId;
    form_.creatorName = choice->creatorName;
    fields_->setCreator(form_.creatorId, form_.creatorName);
    authorCard_->setCreatorName(form_.creatorName);
    setFormError(std::nullopt);
}

QCoro::Task<> EditRouteScreen::deleteRoute()
{
    co_await deleteEditedRoute(flowHost(), route_, uid_);
}

QCoro::Task<> EditRouteScreen::leaveCoAuthorship()
{
    // The name comes from form_, so the check box names the creator as the form currently shows
    // it, while route_ supplies the ids for the call.
    co_await giveUpCoAuthorship(flowHost(), route_, form_.creatorName, uid_);
}

QWidget* editRouteScreen(const ClimbingRoute& route, PhotoCropOpener openCrop)
{
    auto* screen = new EditRouteScreen(route, std::move(openCrop));
    // The guard's callbacks hold the page weakly: once it is gone, isDirty answers false and the
    // guard's save returns false.
    const QPointer<EditRouteScreen> page(screen);
    LeaveGuardOptions options;
    options.isDirty = [page] { return page && page->isChanged(); };
    options.onSave = [page] { return editRouteGuardSave(page); };
    auto* guard = new LeaveGuard(screen, std::move(options));
    guard->setObjectName(QStringLiteral("editRoutePage"));
    return guard;
}

}  // namespace vrex
