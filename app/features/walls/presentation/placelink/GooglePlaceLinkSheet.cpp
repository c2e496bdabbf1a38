/*
 * Lets the user tie a wall to a Google place, search for candidates, or switch the photos off, all
 * through one text field. A chosen candidate, a paste and a removal just change that field; save()
 * reads it and hands it to savePlaceLink. The flags searching_ and saving_ guard the two long
 * operations, and refresh() turns them into button states, so it must follow every change of
 * either flag. The coroutines can outlast the sheet, so after a wait they go through a QPointer
 * and check stillOpen() before touching the controls.
 */
#include "features/walls/presentation/placelink/GooglePlaceLinkSheet.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/walls/WallProviders.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/Icons.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/dialogs/VrexConfirm.h"
#include "features/walls/presentation/placelink/PlaceLinkErrors.h"
#include "features/walls/presentation/placelink/PlaceLinkSave.h"
#include "platform/providers/ProviderScope.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/router/Navigator.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace vrex {

namespace {

// The kit's sheet, wider and up to 88 % of the window high.
BottomSheetStyle placeLinkSheetStyle()
{
    // Used both for the frame and for the modal's options, so the two agree on the sheet's size.
    BottomSheetStyle style;
    style.maxWidth = placeLinkSheetMetrics::maxWidth;
    style.maxHeightShare = placeLinkSheetMetrics::maxHeightShare;
    return style;
}

}  // namespace

GooglePlaceLinkSheet::GooglePlaceLinkSheet(WallEntity wall, QWidget* parent)
    : BottomSheetFrame(placeLinkSheetStyle(), parent), wall_(std::move(wall))
{
    namespace m = placeLinkSheetMetrics;
    setObjectName(QStringLiteral("GooglePlaceLinkSheet"));
    auto* body = new QWidget;
    body->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(bottomSheetMetrics::paddingH, 0, bottomSheetMetrics::paddingH,
                               bottomSheetMetrics::paddingBottom);
    column->setSpacing(0);

    column->addWidget(new PlaceLinkHeader(body));
    column->addSpacing(m::sectionGap);
    label_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = m::labelSize, .weight = 600, .color = t.colors.textPrimary};
    }, body);
    column->addWidget(label_);
    column->addSpacing(m::labelGap);

    // field_ is still null here: the lambda captures the sheet and reads field_ when the button is
    // tapped, by which time it is set.
    const auto clear = [this] {
        field_->edit()->clear();
        setError(std::nullopt);
        field_->edit()->setFocus();
    };
    // A wall without a linked place starts with an empty field. The callbacks return nothing while
    // paste, search and save are coroutines, hence runUnawaited.
    field_ = new PlaceLinkField(wall_.linkedPlaceId().value_or(QString()), clear, [this] { runUnawaited(paste()); }, body);
    column->addWidget(field_);
    column->addSpacing(m::searchGap);
    // Connected after the field has its first text. Earlier, that text would fire the handler
    // while errorLine_ and candidateList_ are still null.
    connect(field_->edit(), &QLineEdit::textChanged, this, [this] {
        // Any edit clears the error; the selected row follows the text.
        setError(std::nullopt);
        candidateList_->select(fieldText());
        refresh();
    });
    connect(field_->edit(), &QLineEdit::returnPressed, this, [this] { runUnawaited(save()); });

    searchButton_ = new PlaceSearchButton(body);
    searchButton_->setObjectName(QStringLiteral("placeLinkSearch"));
    column->addWidget(searchButton_);

    errorLine_ = new PlaceLinkErrorLine(body);
    column->addWidget(errorLine_);

    candidateList_ = new PlaceCandidateList([this](const QString& id) { chooseCandidate(id); }, body);
    column->addWidget(candidateList_);
    column->addSpacing(m::sectionGap);

    saveButton_ = new PlaceSaveButton(body);
    saveButton_->setObjectName(QStringLiteral("placeLinkSave"));
    column->addWidget(saveButton_);

    // Switching Google photos off is offered unless they already are; its label follows the sheet's
    // language (below).
    if (!wall_.googlePhotosOff()) {
        column->addSpacing(m::removeGap);
        // The lambda awaits remove(), so the button's task lasts until the confirmation and the
        // save after it are over.
        removeButton_ = new VrexSoftButton(QString(), [this]() -> QCoro::Task<> { co_await remove(); },
                                           glyphIcon(Glyph::linkOff),
                                           VrexSoftButtonOptions{.colour = placeLinkSheetLook::errorRed,
                                                                 .minHeight = m::removeHeight},
                                           body);
        removeButton_->setObjectName(QStringLiteral("placeLinkRemove"));
        column->addWidget(removeButton_);
    }
    column->addStretch(1);
    setBody(body);

    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        label_->setText(l.googlePlaceInputLabel());
        searchButton_->setTexts(l.googlePlaceAutoFindButton(), l.googlePlaceSearching());
        saveButton_->setTexts(l.googlePlaceSaveAction(), l.googlePlaceSaving());
        // Null when the photos were already off as the sheet was built, so each use of
        // removeButton_ checks it.
        if (removeButton_) removeButton_->setLabel(l.googlePlaceRemoveAction());
    });
    watchTheme(this, [this](const AppTheme&) { update(); });
    // The buttons have no action until this first call gives them one.
    refresh();
}

QString GooglePlaceLinkSheet::fieldText() const
{
    // Trimmed, so blanks around a typed id neither reach the save nor stop the matching row from
    // being marked.
    return field_->edit()->text().trimmed();
}

void GooglePlaceLinkSheet::setFieldText(const QString& text)
{
    field_->edit()->setText(text);
}

bool GooglePlaceLinkSheet::stillOpen() const
{
    // isVisibleTo asks whether the sheet itself has been hidden below its window, so a hidden
    // window does not count as a closed sheet. The second test covers a sheet that is its own
    // window.
    return isVisibleTo(window()) || window() == this;
}

QString GooglePlaceLinkSheet::errorTextOf(std::exception_ptr error) const
{
    return placeLinkErrorText(*l10nOf(this), this, error);
}

void GooglePlaceLinkSheet::setError(std::optional<QString> error)
{
    // Every keystroke clears the error; without this return each one would cause a new layout even
    // with no error shown.
    if (error_ == error) return;
    error_ = std::move(error);
    errorLine_->setText(error_);
    updateGeometry();
}

void GooglePlaceLinkSheet::chooseCandidate(const QString& id)
{
    // QLineEdit emits textChanged only when the text differs. Tapping the row whose id is already
    // in the field emits nothing, so the error and the mark are also updated here.
    field_->edit()->setText(id);
    setError(std::nullopt);
    candidateList_->select(fieldText());
}

void GooglePlaceLinkSheet::refresh()
{
    // An empty function takes the tap away while the work runs. Search and save are blocked
    // separately: a running search does not stop a save.
    searchButton_->setState(searching_ ? std::function<void()>() : std::function<void()>([this] { runUnawaited(search()); }),
                            searching_);
    saveButton_->setState(saving_ ? std::function<void()>() : std::function<void()>([this] { runUnawaited(save()); }),
                          saving_);
    if (removeButton_) removeButton_->setEnabled(!saving_);
    field_->refresh();
    updateGeometry();
}

QCoro::Task<> GooglePlaceLinkSheet::search()
{
    if (searching_) co_return;
    const QPointer<GooglePlaceLinkSheet> self(this);
    searching_ = true;
    setError(std::nullopt);
    candidates_.clear();
    // With no candidates the list hides itself, so old results do not stand beside a running
    // search.
    candidateList_->setCandidates(candidates_, fieldText());
    updateGeometry();
    refresh();
    // The wall and the language are copied into the coroutine, so the arguments do not depend on
    // the sheet during the wait.
    const WallEntity wall = wall_;
    const QString language = localeOf(this).languageCode();
    try {
        const std::shared_ptr<GooglePlacesService> places = providers::read(this, googlePlacesServiceProvider);
        const std::vector<GooglePlaceCandidate> found =
            co_await places->searchPlaces(wall.name, wall.location, wall.lat, wall.lng, language);
        // The null test must come first, as stillOpen() needs a living sheet. Results for a closed
        // sheet are dropped.
        if (!self || !self->stillOpen()) co_return;
        self->searching_ = false;
        self->candidates_ = found;
        self->candidateList_->setCandidates(found, self->fieldText());
        self->updateGeometry();
        // Finding nothing is not an exception, so it gets its own message on the error line.
        if (found.empty()) self->setError(l10nOf(self)->googlePlaceNotFound());
        self->refresh();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!self || !self->stillOpen()) co_return;
        self->searching_ = false;
        self->setError(self->errorTextOf(error));
        self->refresh();
    }
}

QCoro::Task<> GooglePlaceLinkSheet::paste()
{
    const QString text = QApplication::clipboard()->text();
    // A blank clipboard leaves the field as it is.
    if (!stillOpen() || text.trimmed().isEmpty()) co_return;
    field_->edit()->setText(text.trimmed());
    setError(std::nullopt);
}

QCoro::Task<> GooglePlaceLinkSheet::save()
{
    // Return in the field calls save() directly, so a button without an action is not enough to
    // stop a second save.
    if (saving_) co_return;
    const QPointer<GooglePlaceLinkSheet> self(this);
    saving_ = true;
    setError(std::nullopt);
    refresh();
    const QString wallId = wall_.id;
    const std::shared_ptr<const l10n::AppLocalizations> texts = l10nOf(this);
    try {
        // The writes after this point must reach the session even if the sheet closes meanwhile.
        providers::ProviderContainer& container = providers::containerOf(this);
        // A weak handle lets the cached reads be dropped after the sheet has gone, without keeping
        // the session alive for it.
        const std::weak_ptr<providers::ProviderContainer> session = container.weakHandle();
        PlaceLinkSaveRequest request;
        request.wallId = wallId;
        // An empty text is meaningful: remove() clears the field and then saves.
        request.text = fieldText();
        request.language = localeOf(this).languageCode();
        request.writeWait = std::chrono::duration_cast<std::chrono::milliseconds>(writeWait);
        // Lets the save ask whether the sheet is still there without holding on to it.
        request.stillWanted = [self] { return self && self->stillOpen(); };
        auto saving = savePlaceLink(container.read(googlePlacesServiceProvider), container.read(wallRepositoryProvider),
                                    request);
        const PlaceLinkSaveOutcome outcome = co_await saving;
        if (outcome.kind == PlaceLinkSaveOutcome::Kind::abandoned) co_return;
        if (outcome.kind == PlaceLinkSaveOutcome::Kind::notResolved) {
            self->saving_ = false;
            self->setError(texts->googlePlaceInvalidInput());
            self->refresh();
            co_return;
        }

        const std::shared_ptr<providers::ProviderContainer> alive = session.lock();
        // Done before the check for an open sheet, because a link that was stored makes the old
        // reads stale whether or not anyone still looks at the sheet.
        forgetWallPlaceReads(alive ? alive.get() : (self ? &providers::containerOf(self) : nullptr), wallId, outcome.placeId);
        if (!self || !self->stillOpen()) co_return;
        self->saving_ = false;
        // The note goes through the router and uses texts held by this coroutine, so it does not
        // need the sheet that was just popped.
        router::Navigator::of(self).pop();
        router::showNote(vrexNote(outcome.placeId ? texts->googlePlaceLinkSaved() : texts->googlePlaceLinkRemoved()));
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!self || !self->stillOpen()) co_return;
        self->saving_ = false;
        // The sheet stays open with its text, and the cleared flag lets the user try again.
        self->setError(self->errorTextOf(error));
        self->refresh();
    }
}

QCoro::Task<> GooglePlaceLinkSheet::remove()
{
    const std::shared_ptr<const l10n::AppLocalizations> texts = l10nOf(this);
    VrexConfirmOptions options;
    options.body = texts->googlePlaceRemoveConfirm();
    options.destructive = true;
    const bool confirmed = co_await whileAlive(
        this, showVrexConfirm(this, texts->googlePlaceRemoveAction(), texts->googlePlaceRemoveAction(), options));
    if (!confirmed || !stillOpen()) co_return;
    // Must come before save(), which reads the field. If that save fails, the field stays empty.
    field_->edit()->clear();
    co_await save();
}

QCoro::Task<> showGooglePlaceLinkSheet(QWidget* context, const WallEntity& wall)
{
    Q_UNUSED(context);
    // The wall is captured by value, so the builder does not depend on the caller's reference when
    // it runs.
    router::ModalBuilder builder = [wall]() -> QWidget* { return new GooglePlaceLinkSheet(wall); };
    const router::SheetOptions options = BottomSheetFrame::sheetOptions(placeLinkSheetStyle());
    auto shown = router::showBottomSheet<bool>(std::move(builder), options);
    co_await shown;
}

}  // namespace vrex
