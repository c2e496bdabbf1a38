/*
 * Builds the create form and turns its content into a kept upload job. Photos, sectors, the map
 * image and the kind are members of the page, while texts, hours and position stay in their
 * fields. A control calls a method that changes the member and then brings the matching editor in
 * line. form() gathers both sources into one value, which saveIn() checks, completes with user and
 * record data and hands to the upload queue. A draft is loaded once when a user is known and
 * discarded with the page. Picking and saving suspend, so the page is checked again after each
 * wait.
 */
#include "features/walls/presentation/create/CreateWallScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/map/LocationFormField.h"
#include "core/services/RateLimits.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/walls/OutdoorAccess.h"
#include "core/walls/WallProviders.h"
#include "core/walls/photos/WallPhotoPicking.h"
#include "core/walls/photos/WallPhotosEditor.h"
#include "core/walls/sectors/SectorsEditor.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/controls/FilledTrackStyle.h"
#include "core/widgets/controls/SegmentedControl.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "features/walls/data/kept/KeptWallCreate.h"
#include "features/walls/data/kept/WallCreateDrafts.h"
#include "platform/preferences/PreferencesProvider.h"
#include "features/walls/presentation/form/MapPickerCard.h"
#include "features/walls/presentation/form/OpeningHoursSection.h"
#include "core/widgets/FormTextField.h"
#include "features/walls/presentation/form/WallPhotoList.h"
#include "platform/clock/Clock.h"
#include "platform/router/Modals.h"
#include "platform/providers/ProviderScope.h"
#include "platform/providers/WidgetRef.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <exception>
#include <stdexcept>

namespace vrex {

namespace {

// The glyph is captured by value, because the field calls the painter long after this function has
// returned.
FormTextField::PaintIcon createWallGlyph(Glyph glyph)
{
    return [glyph](QPainter& painter, const QRectF& rect, const QColor& colour) { paintGlyph(painter, rect, glyph, colour); };
}

// Shows an error note without waiting for it to close. The task is a parameter of the coroutine
// lambda and not a capture: parameters are moved into the coroutine's frame, while captures would
// vanish with the temporary lambda at the first suspension.
void showCreateWallNote(const QString& text)
{
    VrexNoteOptions options;
    options.error = true;
    runUnawaited([](QCoro::Task<router::NoteClosedReason> shown) -> QCoro::Task<> { co_await shown; }(
        router::showNote(vrexNote(text, options))));
}

// The kind selector's look: the segments share the width on a faint track, the selected one filled
// with the primary colour.
SegmentedControlStyle createWallKindStyle()
{
    namespace m = createWallMetrics;
    return filledTrackStyle({.height = m::kindHeight,
                             .inset = m::kindInset,
                             .radius = m::kindRadius,
                             .textSize = m::kindTextSize,
                             .weight = m::kindTextWeight,
                             .trackOpacity = m::kindTrackOpacity,
                             .paddingX = m::kindTextPadding,
                             .iconSize = m::kindIconSize,
                             .iconGap = m::kindIconGap});
}

}  // namespace

// Adds the fields to the column in the order in which they are shown. The watchers are registered
// last, because their callbacks reach applyKind(), which uses the selector, both editors, the
// outdoor section, the hours and the create button without null checks.
CreateWallScreen::CreateWallScreen(QWidget* parent)
    : WallFormPage({.title = QStringLiteral("createWallTitle"), .scroll = QStringLiteral("createWallScroll"),
                    .body = QStringLiteral("createWallBody")},
                   parent)
{
    namespace m = createWallMetrics;
    setObjectName(QStringLiteral("createWallScreen"));
    title_ = titleText();
    column_ = formColumn();
    QWidget* body = formBody();

    // 1. The kind: only where outdoor content is allowed.
    auto* kind = new SegmentedControl({{.glyph = Glyph::home, .objectName = QStringLiteral("createWallKindWall")},
                                       {.glyph = Glyph::landscape, .objectName = QStringLiteral("createWallKindArea")}},
                                      createWallKindStyle(), body);
    kind->setFixedHeight(m::kindHeight);
    // Index 0 is the wall and 1 the area, following the order of the segments above. applyKind()
    // and the label calls use the same mapping, so a reordering has to change all of them.
    kind->setOnChoose([this](int index) { setOutdoor(index == 1); });
    kindSelector_ = kind;
    kindSelector_->setObjectName(QStringLiteral("createWallKind"));
    wallSegment_ = kind->segment(0);
    areaSegment_ = kind->segment(1);
    column_->addWidget(kindSelector_);

    // 2. Photos.
    WallPhotosEditor::Actions actions;
    // The click cannot wait for the picker, so the task runs on its own and pickWallPhotos()
    // checks afterwards that the page is still shown.
    actions.onAdd = [this] { runUnawaited(pickWallPhotos()); };
    actions.onRemove = [this](int index) { removePhotoAt(index); };
    actions.onMakeCover = [this](int index) { makeCoverAt(index); };
    // The title starts empty because it depends on the kind; applyKind() sets it.
    photosEditor_ = new WallPhotosEditor(QString(), photos_, actions, kWallPhotosLimit, body);
    photosEditor_->setObjectName(QStringLiteral("createWallPhotos"));
    column_->addWidget(photosEditor_);

    // 3. Name, 4. location text.
    nameField_ = new FormTextField({.leadingIcon = createWallGlyph(Glyph::wall), .objectName = QStringLiteral("createWallName")}, body);
    column_->addWidget(nameField_);
    locationField_ = new FormTextField(
        {.leadingIcon = createWallGlyph(Glyph::locationOn), .objectName = QStringLiteral("createWallLocation")}, body);
    column_->addWidget(locationField_);

    // 5. The map position (required; every pick is kept by the field itself).
    LocationFormField::Options position;
    position.required = true;
    positionField_ = new LocationFormField(std::move(position), body);
    positionField_->setObjectName(QStringLiteral("createWallPosition"));
    column_->addWidget(positionField_);

    // 6. Country.
    countryField_ = new FormTextField(
        {.leadingIcon = createWallGlyph(Glyph::language), .objectName = QStringLiteral("createWallCountry")}, body);
    // Prefilled before a draft can arrive, so restore() replaces the default with the draft's
    // country.
    countryField_->setText(defaultWallCountry());
    column_->addWidget(countryField_);

    // 7. Rock and sectors (areas).
    outdoorSection_ = new QWidget(body);
    outdoorSection_->setObjectName(QStringLiteral("createWallOutdoor"));
    auto* outdoorColumn = new QVBoxLayout(outdoorSection_);
    outdoorColumn->setContentsMargins(0, 0, 0, 0);
    outdoorColumn->setSpacing(wallFormMetrics::fieldGap);
    rockField_ = new FormTextField(
        {.leadingIcon = createWallGlyph(Glyph::terrain), .objectName = QStringLiteral("createWallRock")}, outdoorSection_);
    outdoorColumn->addWidget(rockField_);
    // The editor reports each change to setSectors(), which keeps the page's copy. That copy is
    // what form() reads.
    sectorsEditor_ = new SectorsEditor(
        sectors_, [this](std::vector<WallSector> next) { setSectors(std::move(next)); }, std::nullopt, outdoorSection_);
    sectorsEditor_->setObjectName(QStringLiteral("createWallSectors"));
    outdoorColumn->addWidget(sectorsEditor_);
    column_->addWidget(outdoorSection_);

    // 8. Description.
    descriptionField_ = new FormTextField({.lines = 3, .objectName = QStringLiteral("createWallDescription")}, body);
    column_->addWidget(descriptionField_);

    // 9. The situation map.
    auto* mapHeading = wallFormHeading(body);
    mapHeading->setObjectName(QStringLiteral("createWallMapHeading"));
    auto* mapHint = wallFormHint(body);
    mapHint->setObjectName(QStringLiteral("createWallMapHint"));
    mapPicker_ = new MapPickerCard([this] { runUnawaited(showImagePicker()); }, [this] { clearMapImage(); }, body);
    addSectionGap();
    // A nested layout with no spacing of its own, so that heading, hint and picker are separated
    // by just the two gaps added here and not by the column's field spacing.
    auto* mapBlock = new QVBoxLayout;
    mapBlock->setSpacing(0);
    mapBlock->addWidget(mapHeading);
    mapBlock->addSpacing(wallFormMetrics::headingGap);
    mapBlock->addWidget(mapHint);
    mapBlock->addSpacing(wallFormMetrics::hintGap);
    mapBlock->addWidget(mapPicker_);
    column_->addLayout(mapBlock);

    // 10. Opening hours (walls). Kept while an area is chosen, so that nothing typed is lost.
    openingHours_ = new OpeningHoursSection({}, body);
    openingHours_->setObjectName(QStringLiteral("createWallOpeningHours"));
    addSectionGap();
    column_->addWidget(openingHours_);

    // 11. Create.
    addSectionGap();
    // Takes up spare height, so that the button sits at the bottom when the form is shorter than
    // the page.
    column_->addStretch(1);
    // The busy look (which ignores taps) is switched on in place while saving, since the save starts
    // inside the button's own click.
    createButton_ = new GradientButton(QString(), [this] {
        // The page travels as a QPointer parameter held in the coroutine's frame. If the page is
        // deleted during the save, the pointer turns null instead of dangling.
        runUnawaited([](QPointer<CreateWallScreen> self) -> QCoro::Task<> {
            co_await saveIn(self, true);
        }(QPointer<CreateWallScreen>(this)));
    }, {.icon = glyphIcon(Glyph::check)}, body);
    createButton_->setObjectName(QStringLiteral("createWallCreate"));
    column_->addWidget(createButton_);

    // Sets the texts that are the same for both kinds, again on a language change. Those that
    // differ by kind, the photo title and the create button, come from applyKind() at the end.
    watchL10n(this, [this, mapHeading, mapHint](const l10n::AppLocalizations& l) {
        title_->setText(l.wallsCreate());
        static_cast<SegmentedControl*>(kindSelector_)->setLabel(0, l.outdoorKindWall());
        static_cast<SegmentedControl*>(kindSelector_)->setLabel(1, l.outdoorKindArea());
        nameField_->setLabel(l.wallName());
        nameField_->setHint(l.wallNameHint());
        locationField_->setLabel(l.wallLocation());
        locationField_->setHint(l.wallLocationHint());
        countryField_->setLabel(l.wallCountry());
        countryField_->setHint(l.example_country());
        rockField_->setLabel(l.outdoorRock());
        rockField_->setHint(l.outdoorRockHint());
        descriptionField_->setLabel(l.wallDescription());
        descriptionField_->setHint(l.wallDescriptionHint());
        mapHeading->setText(l.wallMap());
        mapHint->setText(l.wallMapHint());
        applyKind();
    });
    // Outdoor content may be switched off while the page is open: the page then creates a wall.
    providers::watch(this, outdoorAllowedProvider, [this](bool allowed) {
        outdoorAllowed_ = allowed;
        // Losing the permission turns an area into a wall but leaves rock and sectors in their
        // hidden fields. Getting it back only shows the selector again; the user has to choose the
        // area anew.
        if (!allowed) outdoor_ = false;
        applyKind();
    });
    // Can run more than once as the account changes; openWithDraft() takes only the first user for
    // whom a store was found.
    providers::watch(this, currentUserProvider, [this](const std::optional<AppUser>& user) {
        if (user) openWithDraft(user->uid);
    });
    // Kept listened to, so that a new area's tint is chosen against the areas known now.
    providers::listen(this, allWallsProvider, [](const auto&...) {});
    // Gives the page a look that matches its two kind flags, whatever the watchers have reported
    // so far.
    applyKind();
}

CreateWallScreen::~CreateWallScreen()
{
    // Saved (the job owns the files) or left: the draft is done with.
    if (drafts_) wallCreateDrafts::discard(drafts_, draftOwner_);
}

// Loads the draft of the first known user and remembers whose it is. The owner is kept even if no
// draft exists, and the destructor discards under that owner although another user may have signed
// in since.
void CreateWallScreen::openWithDraft(const QString& uid)
{
    // A store that is set marks the draft as handled, so a later account change cannot overwrite
    // what has been typed. If the store was unavailable, the pointer is still null and the next
    // user report tries again.
    if (drafts_) return;
    try {
        drafts_ = providers::read(this, preferences::preferencesProvider);
    } catch (...) {
        return;  // no preferences store: no drafts
    }
    if (!drafts_) return;
    draftOwner_ = uid;
    if (const std::optional<KeptWallCreation> draft = wallCreateDrafts::load(*drafts_, uid)) restore(draft->form);
}

// Writes the given input over the form, in the fields as well as in the members behind the
// editors. Opening hours are set only for the keys present in the input; other entries stay as
// they are.
void CreateWallScreen::restore(const NewWallForm& input)
{
    nameField_->setText(input.name);
    locationField_->setText(input.location);
    countryField_->setText(input.country);
    descriptionField_->setText(input.description);
    rockField_->setText(input.rock);
    for (auto it = input.openingHours.begin(); it != input.openingHours.end(); ++it) {
        openingHours_->setText(it.key(), it.value());
    }
    // A position needs both coordinates. With only one of them the field is left unchanged.
    if (input.lat && input.lng) positionField_->setValue(LatLng{*input.lat, *input.lng});
    setSectors(input.sectors);
    photos_ = input.photos;
    photosEditor_->setPhotos(photos_);
    mapImage_ = input.mapImage;
    mapPicker_->setImage(mapImage_);
    // An area comes back as a wall while outdoor content is not allowed. Its rock and sectors are
    // already restored and reappear if the area can be chosen later.
    outdoor_ = input.outdoor && outdoorAllowed_;
    applyKind();
}

// Copies the current input into a value that no longer depends on the widgets. Hidden fields are
// read too, so a wall may carry rock and sectors and an area may carry opening hours; the outdoor
// flag tells which kind was chosen.
NewWallForm CreateWallScreen::form() const
{
    NewWallForm form;
    form.name = nameField_->text();
    form.description = descriptionField_->text();
    form.location = locationField_->text();
    form.country = countryField_->text();
    form.rock = rockField_->text();
    form.openingHours = openingHours_->openingHours();
    // Latitude and longitude are set together or both stay empty.
    if (const std::optional<LatLng> point = positionField_->value()) {
        form.lat = point->latitude;
        form.lng = point->longitude;
    }
    form.outdoor = outdoor_;
    form.sectors = sectors_;
    form.photos = photos_;
    form.mapImage = mapImage_;
    return form;
}

// Reports no unsaved changes while a save runs, since the input is then already on its way to the
// queue. After a failed save the form counts again.
bool CreateWallScreen::isDirty() const
{
    if (saving_) return false;
    return newWallFormDirty(form());
}

// Ignores an area while outdoor content is not allowed, and a repeated choice of the current kind.
// No input is cleared in either direction.
void CreateWallScreen::setOutdoor(bool outdoor)
{
    if (outdoor && !outdoorAllowed_) return;
    if (outdoor == outdoor_) return;
    outdoor_ = outdoor;
    applyKind();
}

// The one place that derives the look from outdoor_ and outdoorAllowed_; whoever changes either
// flag calls it afterwards. Sections are hidden and not emptied, so switching to the other kind
// and back shows the earlier input.
void CreateWallScreen::applyKind()
{
    const auto l = l10nOf(this);
    kindSelector_->setVisible(outdoorAllowed_);
    static_cast<SegmentedControl*>(kindSelector_)->setSelected(outdoor_ ? 1 : 0);
    photosEditor_->setTitle(outdoor_ ? l->areaPhoto() : l->wallPhotosTitle());
    outdoorSection_->setVisible(outdoor_);
    openingHours_->setVisible(!outdoor_);
    refreshCreateButton();
}

void CreateWallScreen::refreshCreateButton()
{
    const auto l = l10nOf(this);
    const QString label = outdoor_ ? l->outdoorCreateArea() : l->wallCreate();
    createButton_->setAccessibleName(label);
    createButton_->setLabel(label);
}

// Asks for no more files than there is room for, and opens no picker when the list is full.
QCoro::Task<> CreateWallScreen::pickWallPhotos()
{
    const int room = wallPhotoRoom(photos_, kWallPhotosLimit);
    if (room <= 0) co_return;
    // The wait is tied to the page's life because the lines after it use members directly.
    const QStringList files = co_await whileAlive(this, pickWallPhotoFiles(this, room));
    if (files.isEmpty() || !stillShown()) co_return;
    // The limit is applied a second time, since the list may have changed while the picker was
    // open.
    if (appendPickedWallPhotos(photos_, files, kWallPhotosLimit)) photosEditor_->setPhotos(photos_);
}

void CreateWallScreen::removePhotoAt(int index)
{
    // The editor is refreshed only if the helper reports a change to photos_.
    if (removeWallPhotoAt(photos_, index)) photosEditor_->setPhotos(photos_);
}

void CreateWallScreen::makeCoverAt(int index)
{
    if (makeWallPhotoCoverAt(photos_, index)) photosEditor_->setPhotos(photos_);
}

QCoro::Task<> CreateWallScreen::showImagePicker()
{
    // The page may be gone when the picker returns, so after the wait it is reached only through
    // this pointer.
    const QPointer<CreateWallScreen> self(this);
    std::optional<QString> picked;
    // Keeps the exception beyond the handler, so that failure, cancelling and success are told
    // apart in one place below.
    std::exception_ptr failure;
    try {
        auto picking = pickSituationMapImage(this);
        picked = co_await picking;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // With the page gone or no longer shown, the failure is passed on without a widget.
        showImagePickFailure(self && self->stillShown() ? self.data() : nullptr, failure);
        co_return;
    }
    // Picking nothing keeps the image chosen before.
    if (!picked || !self || !self->stillShown()) co_return;
    self->mapImage_ = picked;
    self->mapPicker_->setImage(picked);
}

void CreateWallScreen::clearMapImage()
{
    mapImage_.reset();
    mapPicker_->setImage(std::nullopt);
}

// Reached both from the editor's own callback and from code such as restore().
void CreateWallScreen::setSectors(std::vector<WallSector> sectors)
{
    sectors_ = std::move(sectors);
    // A change that came from the editor is already there, so it is not sent back; otherwise
    // editor and page would call each other for nothing. Sectors from elsewhere differ and are
    // pushed in.
    if (sectorsEditor_->sectors() != sectors_) sectorsEditor_->setSectors(sectors_);
}

// Both checks run before their results are combined, so a missing name and a missing position are
// marked in the same attempt. A name of spaces only counts as missing, and a valid one removes the
// earlier error.
bool CreateWallScreen::validate()
{
    const bool nameOk = !nameField_->text().trimmed().isEmpty();
    nameField_->setError(nameOk ? std::nullopt : std::optional<QString>(l10nOf(this)->commonEnterName()));
    const bool positionOk = positionField_->validate();
    return nameOk && positionOk;
}

bool CreateWallScreen::stillShown() const
{
    return isMounted(this);
}

// Waits on the static saveIn(), which can finish even if this page is deleted meanwhile.
QCoro::Task<bool> CreateWallScreen::save(bool close)
{
    auto saving = saveIn(QPointer<CreateWallScreen>(this), close);
    const bool saved = co_await saving;
    co_return saved;
}

// Static and given a QPointer, because the coroutine can outlive the page. Between the first wait
// and the check after the try block it uses only locals. True means that the queue has taken the
// wall, not that it is stored yet.
QCoro::Task<bool> CreateWallScreen::saveIn(QPointer<CreateWallScreen> self, bool close)
{
    if (!self || self->saving_) co_return false;
    // 1. The form.
    if (!self->validate()) co_return false;
    // 2. The signed-in user.
    const std::optional<AppUser> user = providers::read(self.data(), currentUserProvider);
    // Leaves before the busy state is set, so there is nothing to undo.
    if (!user) co_return false;
    // 3. Saving.
    self->saving_ = true;
    // Nothing suspends between the test of saving_ at the top and this point, so a second click
    // cannot start another save in between.
    self->createButton_->setBusy(true);

    // The rest reaches the session even if the page goes meanwhile.
    providers::ProviderContainer& container = providers::containerOf(self.data());
    // A weak handle, so that a waiting save does not keep an ended session alive. It is locked
    // again at each later use.
    const std::weak_ptr<providers::ProviderContainer> session = container.weakHandle();
    const std::shared_ptr<WallRepository> repository = container.read(wallRepositoryProvider);
    // A snapshot: edits made while the save waits do not reach the job.
    const NewWallForm form = self->form();

    bool created = false;
    bool refused = false;
    // The backend spaces wall creations a minute apart; within it, say so instead of letting the
    // write be refused as a missing permission.
    const bool coolingDown = RateLimits::remaining(RateLimitedAction::wall) > std::chrono::milliseconds::zero();
    // Whatever is thrown below is kept here, so that control still gets to the code that ends the
    // busy state. With 20 seconds of cooldown left, for example, coolingDown is true, the limit is
    // not asked for, nothing is handed over and only the note about too many requests appears.
    std::exception_ptr failure;
    try {
        // 4. The weekly limit (nothing is asked or sent while cooling down).
        bool allowed = false;
        if (!coolingDown) {
            auto asking = repository->canCreateWall(user->uid);
            allowed = co_await asking;
        }
        if (coolingDown) {
            // Told below.
        } else if (!allowed) {
            refused = true;
        } else {
            // 5–8. The record and its files.
            std::vector<WallEntity> known;
            // Only areas need the known walls, for the choice of tint. If the session has ended or
            // the list has not loaded, known stays empty and the record is made without it.
            if (form.outdoor) {
                if (const std::shared_ptr<providers::ProviderContainer> alive = session.lock()) {
                    const auto walls = alive->read(allWallsProvider);
                    if (const WallList* list = walls.valueOrNull()) known = list->toVector();
                }
            }
            // The record supplies the creation time, tint and name for the job, while the form
            // itself travels along unchanged.
            const WallEntity record = newWallRecord(form, *user, clock::Clock::current().now(), known);
            // 9. Handed to the upload queue, which keeps it until the wall is stored.
            KeptWallCreation creation;
            creation.createdAt = record.createdAt;
            creation.creatorId = user->uid;
            creation.creatorName = user->displayName;
            creation.tint = record.tint;
            creation.form = form;
            // Handing over needs the live session, held here until the queue has answered. If it
            // has ended, the exception becomes the failure handled below.
            const std::shared_ptr<providers::ProviderContainer> alive = session.lock();
            if (!alive) throw std::logic_error("the session ended before the wall was handed over");
            auto handing = startKeptWallCreation(alive, std::move(creation), record.name);
            co_await handing;
            // Reached only when handing over did not throw, so a failure leaves it false.
            created = true;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // 10. The lists and the limit follow when the job has stored the wall.
    if (!self || !self->stillShown()) co_return created;
    // Ended after success too, because with close set to false this function leaves the page open.
    self->saving_ = false;
    self->createButton_->setBusy(false);
    if (created) {
        // 11. Close (no unsaved changes are left to ask about).
        if (close) popOwnRoute(self.data(), true);
        co_return true;
    }
    // 12. The refusal or the failure.
    if (coolingDown) showCreateWallNote(l10nOf(self.data())->errorTooManyRequests());
    else if (refused) showCreateWallNote(l10nOf(self.data())->wallLimitReached());
    else if (failure) showCreateWallNote(userErrorText(self.data(), failure));
    // The fields are untouched, so a refused or failed save can be tried again with the same
    // input.
    co_return false;
}

QWidget* createWallScreen()
{
    return guardedWallForm(new CreateWallScreen, QStringLiteral("createWallPage"));
}

}  // namespace vrex
