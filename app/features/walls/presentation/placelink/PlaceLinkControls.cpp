/*
 * Draws and lays out the controls of the place link sheet: header, text field, search and save
 * buttons, error line and candidate list. They hold no link logic; taps go out through callbacks,
 * and the owner pushes state back in through calls such as setState, setCandidates and select. A
 * button is busy when its flag is set and idle otherwise, and its tap action is passed separately,
 * so the owner must send both together. Most of the work is geometry: the painted text and the
 * spinner child are placed by two methods that must use the same sizes and gaps.
 */
#include "features/walls/presentation/placelink/PlaceLinkControls.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ProgressRing.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/Icons.h"
#include "core/widgets/InputFieldBox.h"
#include "core/widgets/StyledText.h"
#include "features/walls/presentation/placelink/PlaceLinkMetrics.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

// ---- PlaceFieldIconButton ----

PlaceFieldIconButton::PlaceFieldIconButton(std::function<void(QPainter&, const QRectF&, const QColor&)> paintIcon,
                                           QWidget* parent)
    : KeyTapDetector(parent), paintIcon_(std::move(paintIcon))
{
    namespace m = placeLinkSheetMetrics;
    setFixedSize(m::fieldButtonSize, m::fieldButtonSize);
    setRingRadius(m::fieldButtonSize / 2.0);
    setCursor(Qt::PointingHandCursor);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void PlaceFieldIconButton::paintEvent(QPaintEvent*)
{
    namespace m = placeLinkSheetMetrics;
    const AppColors colors = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHovered() || isPressed()) {
        painter.setPen(Qt::NoPen);
        // A press doubles the hover tint, so the two can be told apart.
        painter.setBrush(withOpacity(colors.textPrimary, placeLinkSheetLook::hoverOpacity * (isPressed() ? 2 : 1)));
        painter.drawEllipse(QRectF(rect()));
    }
    // Half the spare room on each side centres the icon: a button of 40 with an icon of 20 would
    // give an inset of 10.
    const double inset = (m::fieldButtonSize - m::fieldButtonIcon) / 2.0;
    paintIcon_(painter, QRectF(rect()).adjusted(inset, inset, -inset, -inset), colors.textSecondary);
}

// ---- PlaceLinkBadge ----

PlaceLinkBadge::PlaceLinkBadge(QWidget* parent) : QWidget(parent)
{
    setFixedSize(placeLinkSheetMetrics::headerIconBox, placeLinkSheetMetrics::headerIconBox);
}

void PlaceLinkBadge::paintEvent(QPaintEvent*)
{
    namespace m = placeLinkSheetMetrics;
    namespace look = placeLinkSheetLook;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The badge uses the sheet's fixed accent rather than a theme colour, so it needs no theme
    // watch.
    painter.setBrush(withOpacity(look::accent, look::headerTint));
    painter.drawRoundedRect(QRectF(rect()), m::headerIconRadius, m::headerIconRadius);
    const double inset = (m::headerIconBox - m::headerIconSize) / 2.0;
    paintGlyph(painter, QRectF(rect()).adjusted(inset, inset, -inset, -inset), Glyph::map, look::accent);
}

// ---- PlaceCandidateRow ----

PlaceCandidateRow::PlaceCandidateRow(GooglePlaceCandidate candidate, std::function<void(const QString&)> onChoose,
                                     QWidget* parent)
    : KeyTapDetector(parent), candidate_(std::move(candidate))
{
    namespace m = placeLinkSheetMetrics;
    // The callback is moved into the tap handler and the id is read from the row's own candidate_.
    // The handler runs inside this row, so the callback must not delete it; the sheet's
    // chooseCandidate just marks rows and does not rebuild them.
    setOnTap([this, onChoose = std::move(onChoose)] {
        if (onChoose) onChoose(candidate_.id);
    });
    setRingRadius(m::candidateRadius);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A row without an address has one line of text and is 16 lower. PlaceCandidateList adds up
    // these heights, so they must be fixed before the row is handed over.
    setFixedHeight(candidate_.address ? m::candidateHeight : m::candidateHeight - 16);
    // The name and address are painted, not held by labels, so assistive tools get them from here,
    // as "name, address".
    setAccessibleName(candidate_.address ? candidate_.name + QStringLiteral(", ") + *candidate_.address : candidate_.name);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void PlaceCandidateRow::setSelected(bool selected)
{
    // select() calls this on every row at each edit of the field; rows that do not change skip the
    // repaint.
    if (selected_ == selected) return;
    selected_ = selected;
    update();
}

QSize PlaceCandidateRow::sizeHint() const
{
    // 240 is just a preferred width, since the row expands; the height is the one fixed in the
    // constructor.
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
    // A pen is centred on its path, so the box is pulled in by half the border: a border of 2
    // moves it by 1 and the whole stroke stays inside the widget.
    const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    painter.setPen(QPen(selected_ ? look::accent : withOpacity(colors.textSecondary, look::borderOpacity), border));
    painter.setBrush(selected_ ? withOpacity(look::accent, look::selectedTint) : QColor(Qt::transparent));
    painter.drawRoundedRect(box, m::candidateRadius, m::candidateRadius);
    // A selected row already has its tint, so hover and press add nothing to it.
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
        // The check mark takes its room from the text. In a selected row 300 wide with icons of
        // 20, the mark starts at 266 and the text must end at 256; unselected, it may run to 286.
        right = check.left() - 10;
    }
    const double textLeft = icon.right() + 12;
    // The text starts 12 after the icon, at 46 for an icon of 20, which leaves 210 in that
    // selected row. The lower bound of 0 keeps a very narrow row from getting a negative width.
    const double textWidth = std::max(0.0, right - textLeft);
    const TextStyle name{.size = m::candidateNameSize, .weight = 700, .color = selected_ ? look::accent : colors.textPrimary};
    const TextStyle address{.size = m::candidateAddressSize, .weight = 400, .color = colors.textSecondary};
    const QFontMetricsF nameMetrics(name.font());
    const QFontMetricsF addressMetrics(address.font());
    // The lines are centred as one block. With heights of 18 and 15 in a row of 60 the block is
    // 35, the name starts at 12.5 and the address at 32.5. Without an address the name alone is
    // centred.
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
    // The ring is a child widget that lies over the painted button, so paintEvent leaves its place
    // free instead of drawing it.
    spinner_ = new ProgressRing(m::searchSpinnerSize, 2, placeLinkSheetLook::accent, this);
    spinner_->hide();
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void PlaceSearchButton::setTexts(const QString& idle, const QString& searching)
{
    idle_ = idle;
    busyText_ = searching;
    // The accessible name follows the text shown now, so it is set here and again when the state
    // changes.
    setAccessibleName(searching_ ? busyText_ : idle_);
    updateGeometry();
    update();
}

void PlaceSearchButton::setState(std::function<void()> action, bool searching)
{
    searching_ = searching;
    // An empty action also switches off the hover tint, as paintEvent asks hasOnTap().
    setOnTap(std::move(action));
    setAccessibleName(searching_ ? busyText_ : idle_);
    spinner_->setVisible(searching_);
    // Places the spinner again without a real resize. The null event tells resizeEvent to skip the
    // base class, which would expect an event.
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
    // Centres the spinner, a gap of 10 and the busy text as one group. With a width of 300, a
    // spinner of 16 and a text of 120, the group is 146 and starts at 77. In a narrow button it
    // starts no further left than 16.
    const int x = static_cast<int>(std::max(16.0, (width() - content) / 2));
    spinner_->move(x, (height() - spinner_->height()) / 2);
}

void PlaceSearchButton::paintEvent(QPaintEvent*)
{
    namespace m = placeLinkSheetMetrics;
    namespace look = placeLinkSheetLook;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A running search has no action either, but it must not look disabled, so the flag counts as
    // well.
    const bool enabledLook = hasOnTap() || searching_;
    painter.setOpacity(enabledLook ? 1.0 : look::disabledOpacity);
    // Half of the 1.5 pen, so the outline is not cut off at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    painter.setPen(QPen(withOpacity(look::accent, 0.6), 1.5));
    painter.setBrush(hasOnTap() && (isHovered() || isPressed()) ? withOpacity(look::accent, isPressed() ? 0.12 : 0.06)
                                                                 : QColor(Qt::transparent));
    painter.drawRoundedRect(box, m::searchRadius, m::searchRadius);
    const TextStyle text{.size = 14, .weight = 600, .color = look::accent};
    const QFontMetricsF metrics(text.font());
    const QString label = searching_ ? busyText_ : idle_;
    // 16 on each side, the icon and a gap of 10 are taken off first: a width of 300 with an icon
    // of 18 leaves 240 for the label.
    const double maxText = std::max(0.0, width() - 32.0 - m::searchIconSize - 10);
    const QString shown = metrics.elidedText(label, Qt::ElideRight, maxText);
    // Measured with the shortened text, so a label that was cut is still centred by what is really
    // drawn.
    const double content = m::searchIconSize + 10 + metrics.horizontalAdvance(shown);
    const double x = std::max(16.0, (width() - content) / 2);
    if (!searching_) {
        paintGlyph(painter, QRectF(x, (height() - m::searchIconSize) / 2.0, m::searchIconSize, m::searchIconSize),
                   Glyph::search, look::accent);
    }
    painter.setFont(text.font());
    painter.setPen(text.color);
    // QRect::right() is left + width - 1, so 11 gives the gap of 10 that resizeEvent counted on. A
    // spinner of 16 at 77 has its right at 92, and the text starts at 103.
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
    // White on the fixed accent in either theme, so this button has no theme watch.
    spinner_ = new ProgressRing(m::saveSpinnerSize, 2.5, brand::white, this);
    spinner_->hide();
}

void PlaceSaveButton::setTexts(const QString& label, const QString& saving)
{
    label_ = label;
    savingText_ = saving;
    setAccessibleName(shownText());
    // The spinner's place depends on the width of the saving text, so a new language moves it.
    resizeEvent(nullptr);
    update();
}

void PlaceSaveButton::setState(std::function<void()> action, bool saving)
{
    saving_ = saving;
    setOnTap(std::move(action));
    setAccessibleName(shownText());
    spinner_->setVisible(saving_);
    // Called with null to place the spinner, as in PlaceSearchButton.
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
    // The group is the spinner, a gap of 12 and the saving text. With 18 and 90 it is 120 wide, so
    // in a button of 320 the spinner goes to 100. It is worked out in the idle state too, ready
    // for when the spinner shows.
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
    // Asks for an action first, so the button does not answer the pointer during a save, when
    // refresh() has taken the action away.
    if (hasOnTap() && (isHovered() || isPressed())) {
        painter.setBrush(withOpacity(brand::white, isPressed() ? 0.16 : 0.08));
        painter.drawRoundedRect(QRectF(rect()), m::saveRadius, m::saveRadius);
    }
    const TextStyle text{.size = m::saveTextSize, .weight = 700, .color = brand::white};
    const QFontMetricsF metrics(text.font());
    painter.setFont(text.font());
    painter.setPen(saving_ ? withOpacity(brand::white, 0.85) : text.color);
    if (saving_) {
        // 13 because QRect::right() is one less than the real edge: the visible gap is the 12 that
        // resizeEvent used.
        const double x = spinner_->geometry().right() + 13;
        painter.drawText(QRectF(x, 0, width() - x - 16, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(savingText_, Qt::ElideRight, width() - x - 16));
        // Without this return the idle label would be painted over the saving text.
        return;
    }
    // The margins of 16 on both sides and the elision width of width() - 32 must stay equal, or
    // the label is cut too early or overruns.
    painter.drawText(QRectF(rect()).adjusted(16, 0, -16, 0), Qt::AlignCenter,
                     metrics.elidedText(label_, Qt::ElideRight, width() - 32));
}

// ---- PlaceLinkHeader ----

PlaceLinkHeader::PlaceLinkHeader(QWidget* parent) : QWidget(parent)
{
    namespace m = placeLinkSheetMetrics;
    auto* headerRow = new QHBoxLayout(this);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(m::headerGap);
    auto* badge = new PlaceLinkBadge(this);
    badge->setObjectName(QStringLiteral("placeLinkBadge"));
    // Aligned to the top, so the badge stays beside the title when the texts are taller than it.
    headerRow->addWidget(badge, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    title_ = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.titleMedium.withSize(m::titleSize).withWeight(m::titleWeight).withColor(t.colors.textPrimary);
    }, this);
    title_->setObjectName(QStringLiteral("placeLinkTitle"));
    subtitle_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = m::subtitleSize, .weight = 400, .color = t.colors.textSecondary};
    }, this);
    titles->addWidget(title_);
    titles->addWidget(subtitle_);
    headerRow->addLayout(titles, 1);
    // The header follows the language by itself, so the sheet does not set these texts.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.googlePlaceSheetTitle());
        subtitle_->setText(l.googlePlaceSheetSubtitle());
    });
}

// ---- PlaceLinkField ----

PlaceLinkField::PlaceLinkField(const QString& text, std::function<void()> onClear, std::function<void()> onPaste,
                               QWidget* parent)
    : QWidget(parent)
{
    namespace m = placeLinkSheetMetrics;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    edit_ = new QLineEdit;
    edit_->setObjectName(QStringLiteral("placeLinkField"));
    edit_->setFrame(false);
    // The field has its own clear button, whose callback also resets the sheet's error and focus,
    // so the built-in one stays off.
    edit_->setClearButtonEnabled(false);
    // Set before edit() can be reached from outside, so the starting text triggers no handler of
    // the owner.
    edit_->setText(text);
    auto* box = new InputFieldBox(edit_, this);
    box->setFixedHeight(m::fieldHeight);
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(14, 0, 6, 0);
    boxRow->setSpacing(2);
    // The edit was made without a parent; the layout of the box puts it under the box, which then
    // owns it.
    boxRow->addWidget(edit_, 1);
    clear_ = new PlaceFieldIconButton(
        [](QPainter& p, const QRectF& r, const QColor& c) { paintGlyph(p, r, Glyph::clear, c); }, box);
    clear_->setObjectName(QStringLiteral("placeLinkClear"));
    clear_->setOnTap(std::move(onClear));
    paste_ = new PlaceFieldIconButton(
        [](QPainter& p, const QRectF& r, const QColor& c) { paintGlyph(p, r, Glyph::contentPaste, c); }, box);
    paste_->setObjectName(QStringLiteral("placeLinkPaste"));
    paste_->setOnTap(std::move(onPaste));
    boxRow->addWidget(clear_);
    boxRow->addWidget(paste_);
    column->addWidget(box);
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        edit_->setPlaceholderText(l.googlePlaceInputHint());
        edit_->setAccessibleName(l.googlePlaceInputLabel());
        paste_->setToolTip(l.commonPasteClipboard());
        paste_->setAccessibleName(l.commonPasteClipboard());
        clear_->setAccessibleName(l.googlePlaceInputHint());
    });
}

void PlaceLinkField::refresh()
{
    // The field does not watch its own text, so the owner must call this after an edit. The raw
    // text is tested, not the trimmed one, so blanks alone can still be cleared.
    clear_->setVisible(!edit_->text().isEmpty());
}

// ---- PlaceLinkErrorLine ----

PlaceLinkErrorLine::PlaceLinkErrorLine(QWidget* parent) : QWidget(parent)
{
    namespace m = placeLinkSheetMetrics;
    auto* column = new QVBoxLayout(this);
    // The gap above the message is inside this widget, so it goes away with it when there is no
    // error.
    column->setContentsMargins(0, m::errorGap, 0, 0);
    label_ = new StyledText(QString(), [](const AppTheme&) {
        return TextStyle{.size = m::errorSize, .weight = m::errorWeight, .color = placeLinkSheetLook::errorRed};
    }, this);
    label_->setObjectName(QStringLiteral("placeLinkError"));
    column->addWidget(label_);
    hide();
}

void PlaceLinkErrorLine::setText(const std::optional<QString>& text)
{
    label_->setText(text.value_or(QString()));
    // Visibility follows whether there is a value, not its length: no value hides the line, while
    // an empty string would show a blank one.
    setVisible(text.has_value());
}

// ---- PlaceCandidateList ----

PlaceCandidateList::PlaceCandidateList(std::function<void(const QString&)> onChoose, QWidget* parent)
    : QWidget(parent), onChoose_(std::move(onChoose))
{
    namespace m = placeLinkSheetMetrics;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The title keeps its gaps only while shown.
    titleBox_ = new QWidget(this);
    auto* titleColumn = new QVBoxLayout(titleBox_);
    titleColumn->setContentsMargins(0, m::sectionGap, 0, m::labelGap);
    title_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = m::candidatesTitleSize, .weight = 700, .color = t.colors.textPrimary};
    }, titleBox_);
    title_->setObjectName(QStringLiteral("placeLinkCandidatesTitle"));
    titleColumn->addWidget(title_);
    column->addWidget(titleBox_);
    scroll_ = new PlainScrollArea(this);
    scroll_->setObjectName(QStringLiteral("placeLinkCandidates"));
    rowsBox_ = new QWidget;
    rowsLayout_ = new QVBoxLayout(rowsBox_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(m::candidateGap);
    scroll_->setWidget(rowsBox_);
    column->addWidget(scroll_);
    watchL10n(this, [this](const l10n::AppLocalizations& l) { title_->setText(l.googlePlaceCandidatesTitle()); });
    // Hidden until setCandidates brings at least one row.
    hide();
}

void PlaceCandidateList::setCandidates(const std::vector<GooglePlaceCandidate>& candidates, const QString& selectedId)
{
    namespace m = placeLinkSheetMetrics;
    // Deleted at once rather than later, so the old rows have left the layout before new ones are
    // added. This must not be called from a row's own tap, as that row would be destroyed while
    // its handler runs.
    for (PlaceCandidateRow* row : rows_) delete row;
    rows_.clear();
    for (const GooglePlaceCandidate& candidate : candidates) {
        // onChoose_ is kept by the list because each new set of rows needs it again.
        auto* row = new PlaceCandidateRow(candidate, onChoose_, rowsBox_);
        row->setObjectName(QStringLiteral("placeCandidate_") + candidate.id);
        row->setSelected(candidate.id == selectedId);
        rowsLayout_->addWidget(row);
        rows_.push_back(row);
    }
    int content = 0;
    for (PlaceCandidateRow* row : rows_) content += row->height();
    // There is one gap fewer than rows: three rows of 60 with a gap of 8 make 180 + 16 = 196. The
    // max keeps an empty list at 0 instead of minus one gap.
    content += m::candidateGap * std::max(0, static_cast<int>(rows_.size()) - 1);
    // The area is as high as its rows up to the limit; beyond that the rows scroll and the sheet
    // grows no further.
    scroll_->setFixedHeight(std::min(content, m::candidatesListMaxHeight));
    // Hides the title along with the rows, since both are inside this widget.
    setVisible(!rows_.empty());
    updateGeometry();
}

void PlaceCandidateList::select(const QString& id)
{
    // Goes through all rows so that the old mark is removed as the new one is set. Text that is no
    // candidate's id, such as a pasted link, leaves no row marked.
    for (PlaceCandidateRow* row : rows_) row->setSelected(row->candidate().id == id);
}

}  // namespace vrex
