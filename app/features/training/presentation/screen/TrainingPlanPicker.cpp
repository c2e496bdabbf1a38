/*
 * Paints the plan field and the plan rows by hand and puts the rows into a modal sheet that
 * returns the picked plan's id. The field holds a text and two callbacks and knows no list of
 * plans: its owner sets the text and reacts to opening and stepping. The sheet builds one row per
 * plan in the given order, so a row index and a plan index are the same number throughout. Clicks
 * on a row and the base sheet's row picking both end in pick(), which pops the navigator with the
 * id, and showTrainingPlanSheet() hands that id to the awaiting caller.
 */
#include "features/training/presentation/screen/TrainingPlanPicker.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"
#include "platform/router/Modals.h"
#include "platform/router/Navigator.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace vrex {

namespace {

namespace tpm = trainingPlanMetrics;

// Used for measuring as well as painting, in the field and in the rows, so a change of size here
// reaches the size hints too.
TextStyle planTextStyle(const AppTheme& t)
{
    return TextStyle{.size = 15, .weight = 500, .color = t.colors.textPrimary};
}

// Both the sheet's constructor and showTrainingPlanSheet() take the style from here, so the widget
// and the modal options around it agree.
BottomSheetStyle planSheetStyle()
{
    return BottomSheetStyle{};
}

PickerSheetLook planSheetLook()
{
    PickerSheetLook look;
    look.titleMargins = QMargins(tpm::rowSide, 4, tpm::rowSide, 8);
    look.titleStyle = [](const AppTheme& t) { return TextStyle{.size = 18, .weight = 800, .color = t.colors.textPrimary}; };
    // With no search field nothing inside takes the keyboard by itself, which is why showEvent()
    // focuses the sheet.
    look.search = false;
    look.loader = false;
    // heightForWidth() adds the same rowsBelow once more by hand; changing the margin in one place
    // alone makes the sheet too high or too low for its rows.
    look.rowsMargins = QMargins(8, 0, 8, tpm::rowsBelow);
    look.rowsAtTop = true;
    look.keyboardRows = true;
    return look;
}

}  // namespace

// ---- the field ----

TrainingPlanField::TrainingPlanField(std::function<void()> onOpen, std::function<void(int)> onStep, QWidget* parent)
    : KeyTapDetector(parent), onStep_(std::move(onStep))
{
    setOnTap(std::move(onOpen));
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(tpm::fieldHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void TrainingPlanField::setText(const QString& text)
{
    // An unchanged text costs neither a repaint nor a new accessible description.
    if (text == text_) return;
    text_ = text;
    setAccessibleDescription(text);
    update();
}

QSize TrainingPlanField::sizeHint() const
{
    const QFontMetricsF metrics(planTextStyle(*themeOf(this)).font());
    // A text 100 wide asks for 16 + 100 + 24 + 22 = 162.
    return {static_cast<int>(tpm::textSide + metrics.horizontalAdvance(text_) + tpm::chevronSide * 2 + tpm::chevronSize),
            tpm::fieldHeight};
}

QSize TrainingPlanField::minimumSizeHint() const
{
    // Leaves no room for the text, which paintEvent() then elides, so a narrow layout may squeeze
    // the field down to 62.
    return {tpm::textSide + tpm::chevronSide * 2 + tpm::chevronSize, tpm::fieldHeight};
}

void TrainingPlanField::keyPressEvent(QKeyEvent* event)
{
    // Keys with a modifier, keys not listed here and, without an onStep callback, the listed ones
    // too go on to the base class.
    if (event->modifiers() == Qt::NoModifier && onStep_) {
        switch (event->key()) {
        case Qt::Key_Up: onStep_(-1); return;
        case Qt::Key_Down: onStep_(1); return;
        // The ends travel through the same int callback as single steps, as -1000 and 1000, so the
        // receiver has to recognise or clamp them.
        case Qt::Key_Home: onStep_(toFirst); return;
        case Qt::Key_End: onStep_(toLast); return;
        default: break;
        }
    }
    KeyTapDetector::keyPressEvent(event);
}

void TrainingPlanField::paintEvent(QPaintEvent*)
{
    // The shared pointer is held for the whole paint because the references below point into the
    // theme.
    const std::shared_ptr<const AppTheme> themed = themeOf(this);
    const AppTheme& theme = *themed;
    const InputStyle& s = theme.input;
    const bool focused = hasFocus();
    const double width = focused ? s.focusedBorderWidth : s.borderWidth;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(focused ? s.focusedBorder : s.border, width));
    painter.setBrush(s.fill);
    // A pen is centred on its outline, so the box moves in by half the border: a 2 wide border
    // insets by 1 and is not cut at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    painter.drawRoundedRect(box, s.radius, s.radius);
    if (isHovered() || isPressed()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(theme.colors.textPrimary, isPressed() ? 0.08 : 0.04));
        painter.drawRoundedRect(box, s.radius, s.radius);
    }

    const QRectF chevron(this->width() - tpm::chevronSide - tpm::chevronSize, (height() - tpm::chevronSize) / 2.0,
                         tpm::chevronSize, tpm::chevronSize);
    paintGlyph(painter, chevron, Glyph::expandMore, theme.colors.textSecondary);
    const TextStyle style = planTextStyle(theme);
    painter.setFont(style.font());
    painter.setPen(style.color);
    // The text stops half a chevronSide before the chevron: at 300 wide the chevron starts at 266
    // and the text gets 266 - 6 - 16 = 244.
    const QRectF textBox(tpm::textSide, 0, chevron.left() - tpm::chevronSide / 2.0 - tpm::textSide, height());
    const QString shown = QFontMetricsF(style.font()).elidedText(text_, Qt::ElideRight, textBox.width());
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, shown);
}

// ---- a row ----

TrainingPlanRow::TrainingPlanRow(QString name, bool chosen, std::function<void()> onTap, QWidget* parent)
    : KeyTapDetector(parent), name_(std::move(name)), chosen_(chosen)
{
    setOnTap(std::move(onTap));
    setRingRadius(12);
    setFixedHeight(tpm::rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(name_);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

// Marks the row the keyboard stands on; this is separate from chosen_, which is fixed at
// construction.
void TrainingPlanRow::setCurrent(bool current)
{
    if (current == current_) return;
    current_ = current;
    update();
}

QSize TrainingPlanRow::sizeHint() const
{
    const QFontMetricsF metrics(planTextStyle(*themeOf(this)).font());
    return {static_cast<int>(2 * tpm::rowSide + tpm::checkSize + 12 + metrics.horizontalAdvance(name_)), tpm::rowHeight};
}

void TrainingPlanRow::paintEvent(QPaintEvent*)
{
    const std::shared_ptr<const AppTheme> themed = themeOf(this);
    const AppTheme& theme = *themed;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (current_ || isHovered() || isPressed()) {
        painter.setPen(Qt::NoPen);
        // Pressed wins over current and current over hovered, so a current row keeps its stronger
        // tint under the pointer.
        painter.setBrush(withOpacity(theme.colors.textPrimary, isPressed() ? 0.1 : (current_ ? 0.07 : 0.04)));
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
    }
    const QRectF check(width() - tpm::rowSide - tpm::checkSize, (height() - tpm::checkSize) / 2.0, tpm::checkSize,
                       tpm::checkSize);
    if (chosen_) paintGlyph(painter, check, Glyph::check, theme.colors.accent);
    TextStyle style = planTextStyle(theme);
    if (chosen_) {
        style.weight = 700;
        style.color = theme.colors.accent;
    }
    painter.setFont(style.font());
    painter.setPen(style.color);
    // The check's place stays free in unchosen rows too, so names are cut at the same width: at
    // 400 wide the check starts at 360 and the name gets 328.
    const QRectF textBox(tpm::rowSide, 0, check.left() - 12 - tpm::rowSide, height());
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetricsF(style.font()).elidedText(name_, Qt::ElideRight, textBox.width()));
}

// ---- the sheet ----

TrainingPlanSheet::TrainingPlanSheet(std::vector<TrainingPlanOption> plans, QString chosen, QWidget* parent)
    : PickerSheet(planSheetStyle(), planSheetLook(),
                  {.sheet = QStringLiteral("trainingPlanSheet"), .title = QStringLiteral("trainingPlanSheetTitle"),
                   .list = QStringLiteral("trainingPlanList")},
                  parent),
      plans_(std::move(plans))
{
    setFocusPolicy(Qt::StrongFocus);
    // The cast holds because the rows handed to showRows() below are all TrainingPlanRow.
    setMarkCurrent([](QWidget* row, bool current) { static_cast<TrainingPlanRow*>(row)->setCurrent(current); });
    setOnPickRow([this](int index) { pick(index); });
    std::vector<QWidget*> rows;
    for (std::size_t i = 0; i < plans_.size(); ++i) {
        const bool isChosen = plans_[i].id == chosen;
        // When no id matches, chosen_ stays -1 and no row gets the check.
        if (isChosen) chosen_ = static_cast<int>(i);
        auto* row = new TrainingPlanRow(plans_[i].name, isChosen, [this, i] { pick(static_cast<int>(i)); }, rowsParent());
        row->setObjectName(QStringLiteral("trainingPlan_") + plans_[i].id);
        rows.push_back(row);
    }
    showRows(std::move(rows));
    // The chosen plan is the current row from the start.
    moveCurrent(1);
    // The argument is a distance, not an index: the step above enters the list at row 0, so plan 3
    // needs three more.
    if (chosen_ > 0) moveCurrent(chosen_);
    watchL10n(this, [this](const l10n::AppLocalizations& l) { titleText()->setText(l.trainingPlanLabel()); });
}

TrainingPlanRow* TrainingPlanSheet::row(int index) const
{
    if (index < 0 || index >= static_cast<int>(rowWidgets().size())) return nullptr;
    return static_cast<TrainingPlanRow*>(rowWidgets()[static_cast<std::size_t>(index)]);
}

int TrainingPlanSheet::heightForWidth(int width) const
{
    const int wanted = sheetStyle().contentTop() + topHeightForWidth(width) +
                       static_cast<int>(rowWidgets().size()) * tpm::rowHeight + tpm::rowsBelow;
    // The cap needs a window other than the sheet itself, whose own height would make the result
    // depend on itself. In a window 600 high the sheet gets at most 480.
    if (const QWidget* top = window(); top && top != this) return std::min(wanted, static_cast<int>(top->height() * tpm::heightShare));
    return wanted;
}

QSize TrainingPlanSheet::sizeHint() const
{
    // While the sheet has no width yet, the assumed one serves to measure the title part.
    const int width = this->width() > 0 ? this->width() : tpm::assumedWidth;
    return {tpm::assumedWidth, heightForWidth(width)};
}

QSize TrainingPlanSheet::minimumSizeHint() const
{
    return {0, sheetStyle().contentTop() + tpm::rowHeight};
}

void TrainingPlanSheet::showEvent(QShowEvent* event)
{
    PickerSheet::showEvent(event);
    // The arrows work at once: the sheet has no search field to take the keyboard.
    if (!shownOnce_) {
        // A later show leaves the focus where it is.
        shownOnce_ = true;
        setFocus(Qt::OtherFocusReason);
    }
}

void TrainingPlanSheet::pick(int index)
{
    if (index < 0 || index >= static_cast<int>(plans_.size())) return;
    // Without a navigator above the sheet the pick has no effect.
    if (router::Navigator* navigator = router::Navigator::maybeOf(this)) navigator->pop(plans_[static_cast<std::size_t>(index)].id);
}

QCoro::Task<std::optional<QString>> showTrainingPlanSheet(std::vector<TrainingPlanOption> plans, QString chosen)
{
    // The builder owns the plans and the id, and copies them into the sheet it makes, so it does
    // not depend on this coroutine's parameters after the move.
    router::ModalBuilder builder = [plans = std::move(plans), chosen = std::move(chosen)]() -> QWidget* {
        return new TrainingPlanSheet(plans, chosen);
    };
    const router::SheetOptions options = BottomSheetFrame::sheetOptions(planSheetStyle());
    auto shown = router::showBottomSheet<QString>(std::move(builder), options);
    const std::optional<QString> picked = co_await shown;
    co_return picked;
}

}  // namespace vrex
