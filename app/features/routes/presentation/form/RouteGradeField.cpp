/*
 * Lets the user pick a grade from a strip of chips and switch the scale those chips are in. The
 * choice lives in grade_: chips, scale toggle and the note's close action change it, then
 * display() redraws the widgets from it and changed() tells the host, while setGrade stops after
 * the redraw. The "?" chip is a control of its own beside the one with the grades, so the latter
 * can be replaced on a change of scale, and display() has to keep the two acting as a single
 * choice.
 */
#include "features/routes/presentation/form/RouteGradeField.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextRoot.h"
#include "core/widgets/controls/InfoDot.h"
#include "core/widgets/controls/SegmentedControl.h"
#include "core/widgets/grade/GradeTableSheet.h"
#include "core/widgets/grade/GradeUnknownNote.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <QVBoxLayout>

namespace vrex {

namespace {

// Colours run between rest and chosen by the selection value. The "?" chip (tintedAtRest) goes
// from accent at 0.08 to accent at 0.14, the others from the plain surface to the same 0.14.
// Hovering alters just the resting border, as a fully chosen chip's border is the accent either
// way.
SegmentedControlStyle gradeChipStyle(bool tintedAtRest)
{
    namespace m = routeGradeFieldMetrics;
    SegmentedControlStyle style;
    style.gap = m::chipGap;
    style.paddingX = m::chipPaddingX;
    style.paddingY = m::chipPaddingY;
    style.radius = m::chipRadius;
    style.borderWidth = 1;
    style.content = SegmentedControlStyle::Content::centred;
    style.label = [](const AppTheme&) { return TextStyle{.size = m::chipTextSize}; };
    style.weight = 500;
    style.selectedWeight = 700;
    style.widthAtSelectedWeight = true;
    style.colours = [tintedAtRest](const AppTheme& t, double selection, bool hovered) {
        SegmentColours colours;
        const QColor rest = tintedAtRest ? withOpacity(t.colors.accent, m::unknownTintOpacity) : t.colors.surface;
        colours.fill = lerpColor(rest, withOpacity(t.colors.accent, m::selectedFillOpacity), selection);
        colours.border = lerpColor(hovered ? t.colors.textMuted : t.colors.border, t.colors.accent, selection);
        colours.content = lerpColor(tintedAtRest ? t.colors.accent : t.colors.textSecondary, t.colors.accent, selection);
        return colours;
    };
    return style;
}

}  // namespace

RouteGradeField::RouteGradeField(RouteFormGrade grade, RouteScaleToggle::SelectedFill fill,
                                 std::function<void(const RouteFormGrade&)> onChanged, QWidget* parent)
    : QWidget(parent), grade_(std::move(grade)), onChanged_(std::move(onChanged))
{
    namespace m = routeGradeFieldMetrics;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(m::stripGap);

    auto* header = new QHBoxLayout;
    header->setSpacing(m::headerGap);
    label_ = new StyledText(QString(), [](const AppTheme& t) { return fieldLabelStyle(t); });
    info_ = new InfoDotButton([] { runUnawaited(showGradeTableSheet()); });
    // Reads grade_ and not the constructor's argument, which has been moved from by now.
    toggle_ = new RouteScaleToggle(grade_.inV(), fill, [this](bool inV) { chooseScale(inV); });
    header->addWidget(label_);
    header->addWidget(info_, 0, Qt::AlignVCenter);
    header->addStretch(1);
    header->addWidget(toggle_, 0, Qt::AlignVCenter);
    column->addLayout(header);

    auto* chips = new QWidget;
    chips->setAttribute(Qt::WA_TranslucentBackground);
    auto* chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(m::chipGap);
    // Taken from the list of one scale but kept for both, which relies on the unknown grade being
    // first in either list.
    unknownChip_ = new SegmentedControl({{.label = RouteFormGrade::chips(false).first(), .objectName = QStringLiteral("?")}},
                                        gradeChipStyle(true));
    unknownChip_->setOnChoose([this](int) { chooseGrade(RouteFormGrade::chips(false).first()); });
    chipRow->addWidget(unknownChip_);
    chipRow->addStretch(1);
    // No bar: the strip scrolls by the wheel (turned sideways) and follows the keyboard's focus.
    strip_ = new PlainScrollArea({.vertical = Qt::ScrollBarAlwaysOff, .horizontal = Qt::ScrollBarAlwaysOff});
    // Wheel events arrive at a scroll area's viewport, not at the area itself, so the filter has
    // to sit there.
    strip_->viewport()->installEventFilter(this);
    strip_->setWidget(chips);
    column->addWidget(strip_);

    note_ = new GradeUnknownNote([this] {
        // Closing the note is part of the form's grade state, so the host is told as it is for a
        // new grade.
        grade_.closeUnknownNote();
        display();
        changed();
    });
    column->addWidget(note_);

    watchL10n(this, [this](const l10n::AppLocalizations& l) { label_->setText(l.routeGrade()); });
    // Comes last because it uses the toggle, strip and note, and it makes the first set of grade
    // chips.
    display();
}

bool RouteGradeField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == strip_->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Touchpads can give exact pixels; a plain wheel gives angles, where one usual notch of
        // 120 becomes 30 pixels. Scrolling down gives -30, and subtracting that moves the strip 30
        // to the right. The bar keeps the value within its range.
        const QPoint delta = wheel->pixelDelta().isNull() ? wheel->angleDelta() / 4 : wheel->pixelDelta();
        const int step = delta.x() != 0 ? delta.x() : delta.y();
        QScrollBar* bar = strip_->horizontalScrollBar();
        bar->setValue(bar->value() - step);
        // Consumed, so the viewport does not handle the same turn a second time.
        return true;
    }
    // A grade given before the strip had its width is revealed once it has one.
    if (watched == strip_->viewport() && event->type() == QEvent::Resize) revealSelectedChip();
    // A resize falls through to here unconsumed, since the scroll area still needs it for its own
    // layout.
    return QWidget::eventFilter(watched, event);
}

void RouteGradeField::setGrade(RouteFormGrade grade)
{
    grade_ = std::move(grade);
    display();
}

QWidget* RouteGradeField::chip(const QString& grade) const
{
    // The "?" chip is looked up first because it is not part of gradeChips_. For the rest, list
    // index 3 is segment 2, as the list counts "?" and the control does not; an unlisted text has
    // index -1 and gives nullptr.
    if (grade == unknownChip_->segment(0)->label()) return unknownChip_->segment(0);
    const qsizetype index = RouteFormGrade::chips(chipsInV_).indexOf(grade);
    if (index < 1 || !gradeChips_) return nullptr;
    return gradeChips_->segment(static_cast<int>(index) - 1);
}

QStringList RouteGradeField::chipLabels() const
{
    QStringList labels{unknownChip_->segment(0)->label()};
    for (int i = 0; gradeChips_ && i < gradeChips_->count(); ++i) labels << gradeChips_->segment(i)->label();
    return labels;
}

QString RouteGradeField::selectedChip() const
{
    // The index counts "?" as 0 and belongs to the list of the grade's own scale.
    const std::optional<int> index = grade_.selectedChip();
    return index ? RouteFormGrade::chips(grade_.inV()).at(*index) : QString();
}

// The widgets are redrawn before the host is told, so a host that looks at the field from its
// callback sees the new state.
void RouteGradeField::chooseGrade(const QString& grade)
{
    grade_.chooseGrade(grade);
    display();
    changed();
}

void RouteGradeField::chooseScale(bool inV)
{
    grade_.chooseScale(inV);
    display();
    changed();
}

void RouteGradeField::display()
{
    toggle_->setInV(grade_.inV());
    // The null check matters at the start: chipsInV_ begins as false, so a first grade outside the
    // V scale would look already shown and get no chips.
    if (!gradeChips_ || chipsInV_ != grade_.inV()) {
        // The strip of the other scale: new chips, the "?" chip stays.
        chipsInV_ = grade_.inV();
        std::vector<SegmentedItem> items;
        for (const QString& grade : RouteFormGrade::chips(chipsInV_).mid(1)) items.push_back({.label = grade, .objectName = grade});
        auto* replacement = new SegmentedControl(std::move(items), gradeChipStyle(false));
        // The control numbers its chips without "?", so its index 0 is entry 1 of the list.
        replacement->setOnChoose([this](int index) { chooseGrade(RouteFormGrade::chips(chipsInV_).at(index + 1)); });
        auto* row = static_cast<QHBoxLayout*>(strip_->widget()->layout());
        if (gradeChips_) {
            // replaceWidget returns the old layout item, which the caller must delete. The old
            // control itself goes later, in the event loop, and the new one takes its place in the
            // row.
            delete row->replaceWidget(gradeChips_, replacement);
            gradeChips_->deleteLater();
        } else {
            // Position 1 lies between the "?" chip and the stretch that keeps the chips to the
            // left.
            row->insertWidget(1, replacement);
        }
        gradeChips_ = replacement;
    }
    const std::optional<int> selected = grade_.selectedChip();
    // One choice is split over two controls: index 0 selects "?" and clears the grades, index 4
    // clears "?" and selects segment 3, and no index, for an off-list grade, clears both.
    unknownChip_->setSelected(selected == 0 ? std::optional<int>(0) : std::nullopt);
    gradeChips_->setSelected(selected && *selected > 0 ? std::optional<int>(*selected - 1) : std::nullopt);
    // The height follows the chips' size hint at each redraw, so the strip is as tall as its row
    // of chips.
    strip_->setFixedHeight(strip_->widget()->sizeHint().height());
    note_->setVisible(grade_.showsUnknownNote());
    revealSelectedChip();
}

// The chosen chip is scrolled into the strip's view (an opened route's "8A" lies past its right
// edge), once the strip has laid out its chips.
void RouteGradeField::revealSelectedChip()
{
    // Queued, so it runs after the current call has finished. The choice is read at that point, so
    // after several quick changes the last one is revealed, and with this as the context the call
    // is dropped if the field is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            const QString selected = selectedChip();
            if (QWidget* shown = selected.isEmpty() ? nullptr : chip(selected)) strip_->ensureWidgetVisible(shown, 0, 0);
        },
        Qt::QueuedConnection);
}

void RouteGradeField::changed()
{
    if (onChanged_) onChanged_(grade_);
}

}  // namespace vrex
