#include "features/walls/presentation/placelink/GooglePlaceLinkSheet.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ProgressRing.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/walls/WallProviders.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/Icons.h"
#include "core/widgets/InputFieldBox.h"
#include "core/widgets/SheetSurface.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/dialogs/VrexConfirm.h"
#include "features/walls/presentation/placelink/PlaceLinkErrors.h"
#include "platform/async/Timeout.h"
#include "platform/firestore/Firestore.h"
#include "platform/providers/ProviderScope.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/router/Navigator.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace vrex {

namespace placeLinkSheetLook {
// The accent of the sheet (its header, selected place and search button).
inline constexpr QColor accent = brand::blue;
inline constexpr QColor errorRed = brand::errorRed;
inline constexpr double headerTint = 0.12;
inline constexpr double selectedTint = 0.08;
inline constexpr double handleOpacity = 0.45;
inline constexpr double hoverOpacity = 0.06;
inline constexpr double disabledOpacity = 0.5;
inline constexpr double borderOpacity = 0.18;
}  // namespace placeLinkSheetLook

namespace {

const QString kPlaceLinkNone = QStringLiteral("none");

// A small round icon button at the end of the text field.
class PlaceFieldIconButton : public KeyTapDetector {
public:
    PlaceFieldIconButton(std::function<void(QPainter&, const QRectF&, const QColor&)> paintIcon, QWidget* parent)
        : KeyTapDetector(parent), paintIcon_(std::move(paintIcon))
    {
        namespace m = placeLinkSheetMetrics;
        setFixedSize(m::fieldButtonSize, m::fieldButtonSize);
        setRingRadius(m::fieldButtonSize / 2.0);
        setCursor(Qt::PointingHandCursor);
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = placeLinkSheetMetrics;
        const AppColors colors = colorsOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isHovered() || isPressed()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(colors.textPrimary, placeLinkSheetLook::hoverOpacity * (isPressed() ? 2 : 1)));
            painter.drawEllipse(QRectF(rect()));
        }
        const double inset = (m::fieldButtonSize - m::fieldButtonIcon) / 2.0;
        paintIcon_(painter, QRectF(rect()).adjusted(inset, inset, -inset, -inset), colors.textSecondary);
    }

private:
    std::function<void(QPainter&, const QRectF&, const QColor&)> paintIcon_;
};

// The header's map icon in a rounded square tinted with the accent.
class PlaceLinkBadge : public QWidget {
public:
    explicit PlaceLinkBadge(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(placeLinkSheetMetrics::headerIconBox, placeLinkSheetMetrics::headerIconBox);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = placeLinkSheetMetrics;
        namespace look = placeLinkSheetLook;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(look::accent, look::headerTint));
        painter.drawRoundedRect(QRectF(rect()), m::headerIconRadius, m::headerIconRadius);
        const double inset = (m::headerIconBox - m::headerIconSize) / 2.0;
        paintGlyph(painter, QRectF(rect()).adjusted(inset, inset, -inset, -inset), Glyph::map, look::accent);
    }
};

}  // namespace

// ---- PlaceCandidateRow ----

PlaceCandidateRow::PlaceCandidateRow(GooglePlaceCandidate candidate, std::function<void(const QString&)> onChoose,
                                     QWidget* parent)
    : KeyTapDetector(parent), candidate_(std::move(candidate))
{
    namespace m = placeLinkSheetMetrics;
    setOnTap([this, onChoose = std::move(onChoose)] {
        if (onChoose) onChoose(candidate_.id);
    });
    setRingRadius(m::candidateRadius);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(candidate_.address ? m::candidateHeight : m::candidateHeight - 16);
    setAccessibleName(candidate_.address ? candidate_.name + QStringLiteral(", ") + *candidate_.address : candidate_.name);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void PlaceCandidateRow::setSelected(bool selected)
{
    if (selected_ == selected) return;
    selected_ = selected;
    update();
}

QSize PlaceCandidateRow::sizeHint() const
{
    return {240, height()};
}

void PlaceCandidateRow::paintEvent(QPaintEvent*)
{
    namespace m = placeLinkSheetMetrics;
    namespace look = placeLinkSheetLook;
    const AppColors colors = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double border = selected_ ? m::candidateSelectedBorder : m::candidateBorder;
    const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    painter.setPen(QPen(selected_ ? look::accent : withOpacity(colors.textSecondary, look::borderOpacity), border));
    painter.setBrush(selected_ ? withOpacity(look::accent, look::selectedTint) : QColor(Qt::transparent));
    painter.drawRoundedRect(box, m::candidateRadius, m::candidateRadius);
    if (!selected_ && (isHovered() || isPressed())) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(colors.textPrimary, look::hoverOpacity * (isPressed() ? 2 : 1)));
        painter.drawRoundedRect(box, m::candidateRadius, m::candidateRadius);
    }

    const QColor iconColour = selected_ ? look::accent : colors.textSecondary;
    const double left = 14;
    const QRectF icon(left, (height() - m::candidateIconSize) / 2.0, m::candidateIconSize, m::candidateIconSize);
    paintGlyph(painter, icon, Glyph::locationOn, iconColour);
    double right = width() - 14;
    if (selected_) {
        const QRectF check(right - m::candidateIconSize, (height() - m::candidateIconSize) / 2.0, m::candidateIconSize,
                           m::candidateIconSize);
        paintGlyph(painter, check, Glyph::checkCircle, look::accent);
        right = check.left() - 10;
    }
    const double textLeft = icon.right() + 12;
    const double textWidth = std::max(0.0, right - textLeft);
    const TextStyle name{.size = m::candidateNameSize, .weight = 700, .color = selected_ ? look::accent : colors.textPrimary};
    const TextStyle address{.size = m::candidateAddressSize, .weight = 400, .color = colors.textSecondary};
    const QFontMetricsF nameMetrics(name.font());
    const QFontMetricsF addressMetrics(address.font());
    const double block = nameMetrics.height() + (candidate_.address ? 2 + addressMetrics.height() : 0);
    double y = (height() - block) / 2.0;
    painter.setFont(name.font());
    painter.setPen(name.color);
    painter.drawText(QRectF(textLeft, y, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(candidate_.name, Qt::ElideRight, textWidth));
    if (candidate_.address) {
        y += nameMetrics.height() + 2;
        painter.setFont(address.font());
        painter.setPen(address.color);
        painter.drawText(QRectF(textLeft, y, textWidth, addressMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         addressMetrics.elidedText(*candidate_.address, Qt::ElideRight, textWidth));
    }
}

// ---- PlaceSearchButton ----

PlaceSearchButton::PlaceSearchButton(QWidget* parent) : KeyTapDetector(parent)
{
    namespace m = placeLinkSheetMetrics;
    setFixedHeight(m::searchHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setRingRadius(m::searchRadius);
    setCursor(Qt::PointingHandCursor);
    spinner_ = new ProgressRing(m::searchSpinnerSize, 2, placeLinkSheetLook::accent, this);
    spinner_->hide();
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void PlaceSearchButton::setTexts(const QString& idle, const QString& searching)
{
    idle_ = idle;
    busyText_ = searching;
    setAccessibleName(searching_ ? busyText_ : idle_);
    updateGeometry();
    update();
}

void PlaceSearchButton::setState(std::function<void()> action, bool searching)
{
    searching_ = searching;
    setOnTap(std::move(action));
    setAccessibleName(searching_ ? busyText_ : idle_);
    spinner_->setVisible(searching_);
    resizeEvent(nullptr);
    update();
}

QSize PlaceSearchButton::sizeHint() const
{
    return {260, placeLinkSheetMetrics::searchHeight};
}

void PlaceSearchButton::resizeEvent(QResizeEvent* event)
{
    namespace m = placeLinkSheetMetrics;
    if (event) KeyTapDetector::resizeEvent(event);
    const TextStyle text{.size = 14, .weight = 600};
    const double textWidth = QFontMetricsF(text.font()).horizontalAdvance(busyText_);
    const double content = m::searchSpinnerSize + 10 + textWidth;
    const int x = static_cast<int>(std::max(16.0, (width() - content) / 2));
    spinner_->move(x, (height() - spinner_->height()) / 2);
}

void PlaceSearchButton::paintEvent(QPaintEvent*)
{
    namespace m = placeLinkSheetMetrics;
    namespace look = placeLinkSheetLook;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool enabledLook = hasOnTap() || searching_;
    painter.setOpacity(enabledLook ? 1.0 : look::disabledOpacity);
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    painter.setPen(QPen(withOpacity(look::accent, 0.6), 1.5));
    painter.setBrush(hasOnTap() && (isHovered() || isPressed()) ? withOpacity(look::accent, isPressed() ? 0.12 : 0.06)
                                                                 : QColor(Qt::transparent));
    painter.drawRoundedRect(box, m::searchRadius, m::searchRadius);
    const TextStyle text{.size = 14, .weight = 600, .color = look::accent};
    const QFontMetricsF metrics(text.font());
    const QString label = searching_ ? busyText_ : idle_;
    const double maxText = std::max(0.0, width() - 32.0 - m::searchIconSize - 10);
    const QString shown = metrics.elidedText(label, Qt::ElideRight, maxText);
    const double content = m::searchIconSize + 10 + metrics.horizontalAdvance(shown);
    const double x = std::max(16.0, (width() - content) / 2);
    if (!searching_) {
        paintGlyph(painter, QRectF(x, (height() - m::searchIconSize) / 2.0, m::searchIconSize, m::searchIconSize),
                   Glyph::search, look::accent);
    }
    painter.setFont(text.font());
    painter.setPen(text.color);
    const double textX = searching_ ? spinner_->geometry().right() + 11 : x + m::searchIconSize + 10;
    painter.drawText(QRectF(textX, 0, width() - textX - 8, height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

// ---- PlaceSaveButton ----

PlaceSaveButton::PlaceSaveButton(QWidget* parent) : KeyTapDetector(parent)
{
    namespace m = placeLinkSheetMetrics;
    setFixedHeight(m::saveHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setRingRadius(m::saveRadius);
    setCursor(Qt::PointingHandCursor);
    spinner_ = new ProgressRing(m::saveSpinnerSize, 2.5, brand::white, this);
    spinner_->hide();
}

void PlaceSaveButton::setTexts(const QString& label, const QString& saving)
{
    label_ = label;
    savingText_ = saving;
    setAccessibleName(shownText());
    resizeEvent(nullptr);
    update();
}

void PlaceSaveButton::setState(std::function<void()> action, bool saving)
{
    saving_ = saving;
    setOnTap(std::move(action));
    setAccessibleName(shownText());
    spinner_->setVisible(saving_);
    resizeEvent(nullptr);
    update();
}

QSize PlaceSaveButton::sizeHint() const
{
    return {260, placeLinkSheetMetrics::saveHeight};
}

void PlaceSaveButton::resizeEvent(QResizeEvent* event)
{
    namespace m = placeLinkSheetMetrics;
    if (event) KeyTapDetector::resizeEvent(event);
    const TextStyle text{.size = m::saveTextSize, .weight = 700};
    const double content = m::saveSpinnerSize + 12 + QFontMetricsF(text.font()).horizontalAdvance(savingText_);
    spinner_->move(static_cast<int>(std::max(16.0, (width() - content) / 2)), (height() - spinner_->height()) / 2);
}

void PlaceSaveButton::paintEvent(QPaintEvent*)
{
    namespace m = placeLinkSheetMetrics;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Busy: the fill stays, the content dims a little.
    painter.setPen(Qt::NoPen);
    painter.setBrush(placeLinkSheetLook::accent);
    painter.drawRoundedRect(QRectF(rect()), m::saveRadius, m::saveRadius);
    if (hasOnTap() && (isHovered() || isPressed())) {
        painter.setBrush(withOpacity(brand::white, isPressed() ? 0.16 : 0.08));
        painter.drawRoundedRect(QRectF(rect()), m::saveRadius, m::saveRadius);
    }
    const TextStyle text{.size = m::saveTextSize, .weight = 700, .color = brand::white};
    const QFontMetricsF metrics(text.font());
    painter.setFont(text.font());
    painter.setPen(saving_ ? withOpacity(brand::white, 0.85) : text.color);
    if (saving_) {
        const double x = spinner_->geometry().right() + 13;
        painter.drawText(QRectF(x, 0, width() - x - 16, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(savingText_, Qt::ElideRight, width() - x - 16));
        return;
    }
    painter.drawText(QRectF(rect()).adjusted(16, 0, -16, 0), Qt::AlignCenter,
                     metrics.elidedText(label_, Qt::ElideRight, width() - 32));
}

// ---- GooglePlaceLinkSheet ----

GooglePlaceLinkSheet::GooglePlaceLinkSheet(WallEntity wall, QWidget* parent) : QWidget(parent), wall_(std::move(wall))
{
    namespace m = placeLinkSheetMetrics;
    namespace look = placeLinkSheetLook;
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

    // Header: the map badge, title and subtitle.
    auto* header = new QWidget(body);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(m::headerGap);
    auto* badge = new PlaceLinkBadge(header);
    badge->setObjectName(QStringLiteral("placeLinkBadge"));
    headerRow->addWidget(badge, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    title_ = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.titleMedium.withSize(m::titleSize).withWeight(m::titleWeight).withColor(t.colors.textPrimary);
    }, header);
    title_->setObjectName(QStringLiteral("placeLinkTitle"));
    subtitle_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = m::subtitleSize, .weight = 400, .color = t.colors.textSecondary};
    }, header);
    titles->addWidget(title_);
    titles->addWidget(subtitle_);
    headerRow->addLayout(titles, 1);
    column->addWidget(header);
    column->addSpacing(m::sectionGap);

    label_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = m::labelSize, .weight = 600, .color = t.colors.textPrimary};
    }, body);
    column->addWidget(label_);
    column->addSpacing(m::labelGap);

    // The field with its paste and clear buttons.
    field_ = new QLineEdit;
    field_->setObjectName(QStringLiteral("placeLinkField"));
    field_->setFrame(false);
    field_->setClearButtonEnabled(false);
    field_->setText(wall_.linkedPlaceId().value_or(QString()));
    auto* box = new InputFieldBox(field_, body);
    box->setFixedHeight(m::fieldHeight);
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(14, 0, 6, 0);
    boxRow->setSpacing(2);
    boxRow->addWidget(field_, 1);
    clearButton_ = new PlaceFieldIconButton(
        [](QPainter& p, const QRectF& r, const QColor& c) { paintGlyph(p, r, Glyph::clear, c); }, box);
    clearButton_->setObjectName(QStringLiteral("placeLinkClear"));
    clearButton_->setOnTap([this] {
        field_->clear();
        setError(std::nullopt);
        field_->setFocus();
    });
    pasteButton_ = new PlaceFieldIconButton(
        [](QPainter& p, const QRectF& r, const QColor& c) { paintGlyph(p, r, Glyph::contentPaste, c); }, box);
    pasteButton_->setObjectName(QStringLiteral("placeLinkPaste"));
    pasteButton_->setOnTap([this] { runUnawaited(paste()); });
    boxRow->addWidget(clearButton_);
    boxRow->addWidget(pasteButton_);
    column->addWidget(box);
    column->addSpacing(m::searchGap);
    connect(field_, &QLineEdit::textChanged, this, [this] {
        // Any edit clears the error; the selected row follows the text.
        setError(std::nullopt);
        for (PlaceCandidateRow* row : rows_) row->setSelected(row->candidate().id == fieldText());
        refresh();
    });
    connect(field_, &QLineEdit::returnPressed, this, [this] { runUnawaited(save()); });

    searchButton_ = new PlaceSearchButton(body);
    searchButton_->setObjectName(QStringLiteral("placeLinkSearch"));
    column->addWidget(searchButton_);

    // The error and the candidates' title keep their gaps above them only while shown.
    errorBox_ = new QWidget(body);
    auto* errorColumn = new QVBoxLayout(errorBox_);
    errorColumn->setContentsMargins(0, m::errorGap, 0, 0);
    errorLabel_ = new StyledText(QString(), [](const AppTheme&) {
        return TextStyle{.size = m::errorSize, .weight = m::errorWeight, .color = look::errorRed};
    }, errorBox_);
    errorLabel_->setObjectName(QStringLiteral("placeLinkError"));
    errorColumn->addWidget(errorLabel_);
    errorBox_->hide();
    column->addWidget(errorBox_);

    titleBox_ = new QWidget(body);
    auto* titleColumn = new QVBoxLayout(titleBox_);
    titleColumn->setContentsMargins(0, m::sectionGap, 0, m::labelGap);
    candidatesTitle_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = m::candidatesTitleSize, .weight = 700, .color = t.colors.textPrimary};
    }, titleBox_);
    candidatesTitle_->setObjectName(QStringLiteral("placeLinkCandidatesTitle"));
    titleColumn->addWidget(candidatesTitle_);
    titleBox_->hide();
    column->addWidget(titleBox_);
    candidatesScroll_ = new PlainScrollArea(body);
    candidatesScroll_->setObjectName(QStringLiteral("placeLinkCandidates"));
    candidatesScroll_->setWidgetResizable(true);
    candidatesScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    candidatesScroll_->setFrameShape(QFrame::NoFrame);
    candidatesScroll_->viewport()->setAutoFillBackground(false);
    candidatesBox_ = new QWidget;
    candidatesBox_->setAutoFillBackground(false);
    candidatesLayout_ = new QVBoxLayout(candidatesBox_);
    candidatesLayout_->setContentsMargins(0, 0, 0, 0);
    candidatesLayout_->setSpacing(m::candidateGap);
    candidatesScroll_->setWidget(candidatesBox_);
    candidatesBox_->setAutoFillBackground(false);
    candidatesScroll_->hide();
    column->addWidget(candidatesScroll_);
    column->addSpacing(m::sectionGap);

    saveButton_ = new PlaceSaveButton(body);
    saveButton_->setObjectName(QStringLiteral("placeLinkSave"));
    column->addWidget(saveButton_);

    // Switching Google photos off is offered unless they already are; the button is made with its
    // label (below, in the sheet's language).
    removable_ = wall_.placeId.value_or(QString()) != kPlaceLinkNone;
    if (removable_) column->addSpacing(m::removeGap);
    column->addStretch(1);
    scroll_->setWidget(body);
    // setWidget turns the content's own fill on; the sheet's surface must show through.
    body->setAutoFillBackground(false);

    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.googlePlaceSheetTitle());
        subtitle_->setText(l.googlePlaceSheetSubtitle());
        label_->setText(l.googlePlaceInputLabel());
        field_->setPlaceholderText(l.googlePlaceInputHint());
        field_->setAccessibleName(l.googlePlaceInputLabel());
        pasteButton_->setToolTip(l.commonPasteClipboard());
        pasteButton_->setAccessibleName(l.commonPasteClipboard());
        clearButton_->setAccessibleName(l.googlePlaceInputHint());
        searchButton_->setTexts(l.googlePlaceAutoFindButton(), l.googlePlaceSearching());
        candidatesTitle_->setText(l.googlePlaceCandidatesTitle());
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
    return field_->text().trimmed();
}

void GooglePlaceLinkSheet::setFieldText(const QString& text)
{
    field_->setText(text);
}

bool GooglePlaceLinkSheet::stillOpen() const
{
    return isVisibleTo(window()) || window() == this;
}

QString GooglePlaceLinkSheet::languageCode() const
{
    return localeOf(this).languageCode();
}

std::shared_ptr<GooglePlacesService> GooglePlaceLinkSheet::service() const
{
    return providers::read(this, googlePlacesServiceProvider);
}

QString GooglePlaceLinkSheet::errorTextOf(std::exception_ptr error) const
{
    return placeLinkErrorText(*l10nOf(this), this, error);
}

void GooglePlaceLinkSheet::setError(std::optional<QString> error)
{
    if (error_ == error) return;
    error_ = std::move(error);
    errorLabel_->setText(error_.value_or(QString()));
    errorBox_->setVisible(error_.has_value());
    updateGeometry();
}

void GooglePlaceLinkSheet::rebuildCandidates()
{
    namespace m = placeLinkSheetMetrics;
    for (PlaceCandidateRow* row : rows_) delete row;
    rows_.clear();
    for (const GooglePlaceCandidate& candidate : candidates_) {
        auto* row = new PlaceCandidateRow(candidate, [this](const QString& id) { chooseCandidate(id); }, candidatesBox_);
        row->setObjectName(QStringLiteral("placeCandidate_") + candidate.id);
        row->setSelected(candidate.id == fieldText());
        candidatesLayout_->addWidget(row);
        rows_.push_back(row);
    }
    int content = 0;
    for (PlaceCandidateRow* row : rows_) content += row->height();
    content += m::candidateGap * std::max(0, static_cast<int>(rows_.size()) - 1);
    candidatesScroll_->setFixedHeight(std::min(content, m::candidatesListMaxHeight));
    titleBox_->setVisible(!rows_.empty());
    candidatesScroll_->setVisible(!rows_.empty());
    updateGeometry();
}

void GooglePlaceLinkSheet::chooseCandidate(const QString& id)
{
    field_->setText(id);
    setError(std::nullopt);
    for (PlaceCandidateRow* row : rows_) row->setSelected(row->candidate().id == fieldText());
}

void GooglePlaceLinkSheet::refresh()
{
    searchButton_->setState(searching_ ? std::function<void()>() : std::function<void()>([this] { runUnawaited(search()); }),
                            searching_);
    saveButton_->setState(saving_ ? std::function<void()>() : std::function<void()>([this] { runUnawaited(save()); }),
                          saving_);
    if (removeButton_) removeButton_->setEnabled(!saving_);
    clearButton_->setVisible(!field_->text().isEmpty());
    updateGeometry();
}

QCoro::Task<> GooglePlaceLinkSheet::search()
{
    if (searching_) co_return;
    const QPointer<GooglePlaceLinkSheet> self(this);
    searching_ = true;
    setError(std::nullopt);
    candidates_.clear();
    rebuildCandidates();
    refresh();
    const WallEntity wall = wall_;
    const QString language = languageCode();
    try {
        const std::shared_ptr<GooglePlacesService> places = service();
        const std::vector<GooglePlaceCandidate> found =
            co_await places->searchPlaces(wall.name, wall.location, wall.lat, wall.lng, language);
        if (!self || !self->stillOpen()) co_return;
        self->searching_ = false;
        self->candidates_ = found;
        self->rebuildCandidates();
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
    self->field_->setText(text.trimmed());
    self->setError(std::nullopt);
}

QCoro::Task<> GooglePlaceLinkSheet::save()
{
    if (saving_) co_return;
    const QPointer<GooglePlaceLinkSheet> self(this);
    const QString text = fieldText();
    saving_ = true;
    setError(std::nullopt);
    refresh();
    const QString wallId = wall_.id;
    const QString language = languageCode();
    const std::shared_ptr<const l10n::AppLocalizations> texts = l10nOf(this);
    try {
        // The writes after this point must reach the session even if the sheet closes meanwhile.
        providers::ProviderContainer& container = providers::containerOf(this);
        const std::weak_ptr<providers::ProviderContainer> session = container.weakHandle();
        std::optional<QString> placeId;
        if (!text.isEmpty()) {
            const std::shared_ptr<GooglePlacesService> places = service();
            const std::optional<GooglePlaceCandidate> resolved = co_await places->resolveInput(text, language);
            if (!self || !self->stillOpen()) co_return;
            if (!resolved) {
                self->saving_ = false;
                self->setError(texts->googlePlaceInvalidInput());
                self->refresh();
                co_return;
            }
            placeId = resolved->id;
        }
        const QString stored = placeId.value_or(kPlaceLinkNone);
        firestore::ValueMap data;
        data.insert(QStringLiteral("placeId"), firestore::Value(stored));
        QCoro::Task<void> write = firestore::Firestore::instance()
                                      .collection(QStringLiteral("walls"))
                                      .doc(wallId)
                                      .set(data, firestore::SetOptions::merge());
        // The database may still finish the write later; the sheet stops waiting after 12 seconds.
        co_await withTimeout(std::move(write), std::chrono::duration_cast<std::chrono::milliseconds>(writeWait));

        clearWallPlaceCache(wallId);
        const std::shared_ptr<providers::ProviderContainer> alive = session.lock();
        providers::ProviderContainer* target = alive ? alive.get() : (self ? &providers::containerOf(self) : nullptr);
        if (target) {
            target->invalidate(wallByIdProvider(wallId));
            target->invalidate(wallResolvedPlacePhotosProvider);
            if (placeId) target->invalidate(wallPlacePhotosProvider(*placeId));
        }
        if (!self || !self->stillOpen()) co_return;
        self->saving_ = false;
        router::Navigator::of(self).pop();
        router::showNote(vrexNote(stored == kPlaceLinkNone ? texts->googlePlaceLinkRemoved() : texts->googlePlaceLinkSaved()));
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
    self->field_->clear();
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
