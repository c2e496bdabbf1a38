/*
 * Shows one wall section and turns input on it into calls of the actions it was given; it never
 * changes the section itself. The owner creates the row for a fixed index and then calls show with
 * the current values, which are kept in count_ and section_. The stepper counts from that kept
 * section, and refreshTexts builds the texts from it, so a language change needs no new call of
 * show. After an edit the owner has to call show again, or the next step starts from the old
 * length.
 */
#include "features/generator/presentation/editor/panels/TemplateSectionRow.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/generator/presentation/editor/TemplateEditorState.h"
#include "features/generator/presentation/editor/TemplateStep.h"
#include "features/generator/presentation/editor/panels/TemplateStepper.h"
#include "features/generator/presentation/options/GeneratorOptionsScreenParts.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vrex {

// The actions setLength, setAngle and askLength must be set, because they are called without a
// test and an empty std::function throws when called. Just merge may be left empty.
TemplateSectionRow::TemplateSectionRow(int index, Actions actions, QWidget* parent)
    : QWidget(parent), index_(index), actions_(std::move(actions))
{
    namespace m = templateSectionRowMetrics;
    setObjectName(QStringLiteral("templateSectionRow%1").arg(index));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, m::bottomGap);
    column->setSpacing(m::rowGap);

    auto* top = new QHBoxLayout;
    top->setSpacing(0);
    title_ = new StyledText(QString(), [](const AppTheme& t) {
        TextStyle style = t.text.bodyMedium;
        style.weight = 700;
        style.color = t.colors.textPrimary;
        return style;
    });
    title_->setObjectName(QStringLiteral("templateSectionTitle"));
    top->addWidget(title_, 1, Qt::AlignVCenter);
    // The step is taken from the length shown last: at 2.5 m the buttons ask for 2.4 and 2.6. No
    // limit is applied here, so the receiver of setLength decides what is accepted.
    stepper_ = new TemplateStepper({.minus = [this] { actions_.setLength(section_.lengthM - 0.1); },
                                    .plus = [this] { actions_.setLength(section_.lengthM + 0.1); },
                                    .tapValue = [this] { actions_.askLength(); }});
    stepper_->setObjectName(QStringLiteral("templateSectionLength"));
    top->addWidget(stepper_, 0, Qt::AlignVCenter);
    merge_ = new HitArea(new IconView(glyphIcon(Glyph::deleteOutline), m::mergeIcon, [](const AppTheme& t) { return t.colors.textSecondary; }),
                         [this] {
                             if (actions_.merge) actions_.merge();
                         },
                         QString(), m::mergeButton);
    merge_->setObjectName(QStringLiteral("templateSectionMerge"));
    top->addWidget(merge_, 0, Qt::AlignVCenter);
    column->addLayout(top);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(0);
    angle_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyMedium; });
    angle_->setObjectName(QStringLiteral("templateSectionAngle"));
    angle_->setMinimumWidth(m::angleColumn);
    bottom->addWidget(angle_, 0, Qt::AlignVCenter);
    // The divisions have to match the range: 105 degrees from -30 to 75 in 21 divisions gives
    // steps of 5. If either limit changes, sliderDivisions must change with it.
    slider_ = new OptionSlider(TemplateEditorState::kMinAngleDeg, TemplateEditorState::kMaxAngleDeg, m::sliderDivisions);
    slider_->setObjectName(QStringLiteral("templateSectionAngleSlider"));
    slider_->setOnChanged([this](double angle) { actions_.setAngle(angle); });
    bottom->addWidget(slider_, 1, Qt::AlignVCenter);
    column->addLayout(bottom);

    // Can run before the first show; the texts then come from the defaults, a count of 1 and an
    // empty section.
    watchL10n(this, [this](const l10n::AppLocalizations&) { refreshTexts(); });
}

void TemplateSectionRow::show(int count, const WallSection& section, bool enabled, bool mergeable)
{
    // Stored before refreshTexts runs at the end, which reads both members.
    count_ = count;
    section_ = section;
    stepper_->setValueText(meters(section.lengthM));
    stepper_->setActive(enabled);
    // Needs all three: the edit right, a section to merge with, and an action to call.
    merge_->setVisible(enabled && mergeable && actions_.merge);
    // The clamp concerns the slider's position alone. The angle text and the accessible name use
    // the section's own angle, so a value beyond the range is still reported as it is.
    slider_->setValue(std::clamp(section.angleDeg, TemplateEditorState::kMinAngleDeg, TemplateEditorState::kMaxAngleDeg));
    slider_->setEnabled(enabled);
    // The slider draws no disabled look of its own: faded while disabled.
    if (enabled) {
        slider_->setGraphicsEffect(nullptr);
    } else if (!slider_->graphicsEffect()) {
        auto* faint = new QGraphicsOpacityEffect(slider_);
        faint->setOpacity(templateSectionRowMetrics::disabledOpacity);
        slider_->setGraphicsEffect(faint);
    }
    // The slider's label: the angle in whole degrees.
    slider_->setAccessibleName(QString::number(std::lround(section.angleDeg)) + QStringLiteral("°"));
    refreshTexts();
}

// Names the section by its place and fits the angle column to its text. Index 0 is at the floor
// and the last index at the ceiling: of three sections, 0 is the floor, 1 the middle and 2 the
// ceiling, titled with the numbers 1 to 3.
void TemplateSectionRow::refreshTexts()
{
    const auto l = catalogueOrFallback(this);
    QString place;
    // Tested first, because a lone section has index 0 and would otherwise be named as the one at
    // the floor.
    if (count_ <= 1) {
        place = l->tedWhereWhole();
    } else if (index_ == 0) {
        place = l->tedWhereFloor();
    } else if (index_ == count_ - 1) {
        place = l->tedWhereCeiling();
    } else {
        place = l->tedWhereMiddle();
    }
    title_->setText(l->tedSectionTitle(index_ + 1, place));
    angle_->setText(angleText(*l, section_.angleDeg));
    // At least the column; a longer text widens it rather than wrapping.
    angle_->setMinimumWidth(std::max(templateSectionRowMetrics::angleColumn, angle_->sizeHint().width()));
    merge_->setLabel(l->tedMerge());
    merge_->setToolTip(l->tedMerge());
}

}  // namespace vrex
