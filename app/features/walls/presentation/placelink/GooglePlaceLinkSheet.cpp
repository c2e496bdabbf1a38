#include "features/walls/presentation/placelink/GooglePlaceLinkSheet.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/walls/WallProviders.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/Icons.h"
#include "core/widgets/SheetSurface.h"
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

GooglePlaceLinkSheet::GooglePlaceLinkSheet(WallEntity wall, QWidget* parent) : QWidget(parent), wall_(std::move(wall))
{
    namespace m = placeLinkSheetMetrics;
    setObjectName(QStringLiteral("GooglePlaceLinkSheet"));
    scroll_ = new FittedScrollArea(this);
    // The sheet paints its own surface; the scroll area shows it through.
    scroll_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    auto* body = new QWidget;
    body->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(m::paddingH, 0, m::paddingH, m::paddingBottom);
    column->setSpacing(0);

    column->addWidget(new PlaceLinkHeader(body));
    column->addSpacing(m::sectionGap);
    label_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = m::labelSize, .weight = 600, .color = t.colors.textPrimary};
    }, body);
    column->addWidget(label_);
    column->addSpacing(m::labelGap);

    const auto clear = [this] {
        field_->edit()->clear();
        setError(std::nullopt);
        field_->edit()->setFocus();
    };
    field_ = new PlaceLinkField(wall_.linkedPlaceId().value_or(QString()), clear, [this] { runUnawaited(paste()); }, body);
    column->addWidget(field_);
    column->addSpacing(m::searchGap);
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

    // Switching Google photos off is offered unless they already are; the button is made with its
    // label (below, in the sheet's language).
    removable_ = !wall_.googlePhotosOff();
    if (removable_) column->addSpacing(m::removeGap);
    column->addStretch(1);
    scroll_->setWidget(body);
    // setWidget turns the content's own fill on; the sheet's surface must show through.
    body->setAutoFillBackground(false);

    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        label_->setText(l.googlePlaceInputLabel());
        searchButton_->setTexts(l.googlePlaceAutoFindButton(), l.googlePlaceSearching());
        saveButton_->setTexts(l.googlePlaceSaveAction(), l.googlePlaceSaving());
        if (removable_) rebuildRemoveButton(l.googlePlaceRemoveAction());
    });
    watchTheme(this, [this](const AppTheme&) { update(); });
    refresh();
}

void GooglePlaceLinkSheet::rebuildRemoveButton(const QString& label)
{
    namespace m = placeLinkSheetMetrics;
    QWidget* body = scroll_->widget();
    auto* layout = static_cast<QVBoxLayout*>(body->layout());
    // Above the closing stretch, in the old button's place.
    int index = layout->count() - 1;
    if (removeButton_) {
        index = layout->indexOf(removeButton_);
        delete removeButton_;
    }
    removeButton_ = new VrexSoftButton(label, [this]() -> QCoro::Task<> { co_await remove(); },
                                       glyphIcon(Glyph::linkOff),
                                       VrexSoftButtonOptions{.colour = placeLinkSheetLook::errorRed,
                                                             .minHeight = m::removeHeight},
                                       body);
    removeButton_->setObjectName(QStringLiteral("placeLinkRemove"));
    removeButton_->setEnabled(!saving_);
    layout->insertWidget(index, removeButton_);
}

QString GooglePlaceLinkSheet::fieldText() const
{
    return field_->edit()->text().trimmed();
}

void GooglePlaceLinkSheet::setFieldText(const QString& text)
{
    field_->edit()->setText(text);
}

bool GooglePlaceLinkSheet::stillOpen() const
{
    return isVisibleTo(window()) || window() == this;
}

QString GooglePlaceLinkSheet::errorTextOf(std::exception_ptr error) const
{
    return placeLinkErrorText(*l10nOf(this), this, error);
}

void GooglePlaceLinkSheet::setError(std::optional<QString> error)
{
    if (error_ == error) return;
    error_ = std::move(error);
    errorLine_->setText(error_);
    updateGeometry();
}

void GooglePlaceLinkSheet::chooseCandidate(const QString& id)
{
    field_->edit()->setText(id);
    setError(std::nullopt);
    candidateList_->select(fieldText());
}

void GooglePlaceLinkSheet::refresh()
{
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
    candidateList_->setCandidates(candidates_, fieldText());
    updateGeometry();
    refresh();
    const WallEntity wall = wall_;
    const QString language = localeOf(this).languageCode();
    try {
        const std::shared_ptr<GooglePlacesService> places = providers::read(this, googlePlacesServiceProvider);
        const std::vector<GooglePlaceCandidate> found =
            co_await places->searchPlaces(wall.name, wall.location, wall.lat, wall.lng, language);
        if (!self || !self->stillOpen()) co_return;
        self->searching_ = false;
        self->candidates_ = found;
        self->candidateList_->setCandidates(found, self->fieldText());
        self->updateGeometry();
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
    const QPointer<GooglePlaceLinkSheet> self(this);
    const QString text = QApplication::clipboard()->text();
    if (!self || !self->stillOpen() || text.trimmed().isEmpty()) co_return;
    self->field_->edit()->setText(text.trimmed());
    self->setError(std::nullopt);
}

QCoro::Task<> GooglePlaceLinkSheet::save()
{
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
        const std::weak_ptr<providers::ProviderContainer> session = container.weakHandle();
        PlaceLinkSaveRequest request;
        request.wallId = wallId;
        request.text = fieldText();
        request.language = localeOf(this).languageCode();
        request.writeWait = std::chrono::duration_cast<std::chrono::milliseconds>(writeWait);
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
        forgetWallPlaceReads(alive ? alive.get() : (self ? &providers::containerOf(self) : nullptr), wallId, outcome.placeId);
        if (!self || !self->stillOpen()) co_return;
        self->saving_ = false;
        router::Navigator::of(self).pop();
        router::showNote(vrexNote(outcome.placeId ? texts->googlePlaceLinkSaved() : texts->googlePlaceLinkRemoved()));
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!self || !self->stillOpen()) co_return;
        self->saving_ = false;
        self->setError(self->errorTextOf(error));
        self->refresh();
    }
}

QCoro::Task<> GooglePlaceLinkSheet::remove()
{
    const QPointer<GooglePlaceLinkSheet> self(this);
    const std::shared_ptr<const l10n::AppLocalizations> texts = l10nOf(this);
    VrexConfirmOptions options;
    options.body = texts->googlePlaceRemoveConfirm();
    options.destructive = true;
    const bool confirmed =
        co_await showVrexConfirm(this, texts->googlePlaceRemoveAction(), texts->googlePlaceRemoveAction(), options);
    if (!confirmed || !self || !self->stillOpen()) co_return;
    self->field_->edit()->clear();
    co_await self->save();
}

int GooglePlaceLinkSheet::heightForWidth(int width) const
{
    namespace m = placeLinkSheetMetrics;
    const int content = m::paddingTop + m::handleHeight + m::handleGap + scroll_->heightForWidth(width);
    // At most 88 % of the window's height; the rest scrolls.
    const QWidget* host = parentWidget() ? window() : nullptr;
    if (host && host->height() > 0) {
        return std::min(content, static_cast<int>(std::floor(host->height() * m::maxHeightShare)));
    }
    return content;
}

QSize GooglePlaceLinkSheet::sizeHint() const
{
    return {placeLinkSheetMetrics::maxWidth, heightForWidth(placeLinkSheetMetrics::maxWidth)};
}

void GooglePlaceLinkSheet::resizeEvent(QResizeEvent* event)
{
    namespace m = placeLinkSheetMetrics;
    QWidget::resizeEvent(event);
    const int top = m::paddingTop + m::handleHeight + m::handleGap;
    scroll_->setGeometry(0, top, width(), std::max(0, height() - top));
}

void GooglePlaceLinkSheet::mousePressEvent(QMouseEvent* event)
{
    // A click on the sheet itself is not a click on the dimmed area behind it.
    event->accept();
}

void GooglePlaceLinkSheet::paintEvent(QPaintEvent*)
{
    namespace m = placeLinkSheetMetrics;
    namespace look = placeLinkSheetLook;
    const AppColors colors = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintSheetSurface(painter, QRectF(rect()), colors.surface, m::topRadius);
    paintSheetHandle(painter, width(), m::paddingTop, QSizeF(m::handleWidth, m::handleHeight),
                     withOpacity(colors.textMuted, look::handleOpacity));
}

QCoro::Task<> showGooglePlaceLinkSheet(QWidget* context, const WallEntity& wall)
{
    Q_UNUSED(context);
    router::ModalBuilder builder = [wall]() -> QWidget* { return new GooglePlaceLinkSheet(wall); };
    router::SheetOptions options;
    options.scrollControlled = true;
    options.maxWidth = placeLinkSheetMetrics::maxWidth;
    options.transparentBackground = true;
    options.showDragHandle = false;
    auto shown = router::showBottomSheet<bool>(std::move(builder), options);
    co_await shown;
}

}  // namespace vrex
