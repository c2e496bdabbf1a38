/*
 * Builds the panel for one grip, easy or hard, and keeps its texts in step with the editor state.
 * The constructor only creates the widgets; refresh fills in count, help, undo and legend, and
 * runs on each stateChanged signal and on a language change. Undo goes straight to the state.
 */
#include "features/generator/presentation/editor/panels/TemplateGripPanel.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/generator/presentation/editor/TemplateEditorState.h"
#include "features/generator/presentation/editor/paint/TemplateOverlayPainter.h"
#include "features/generator/presentation/editor/panels/TemplateLegend.h"
#include "features/generator/presentation/editor/panels/TemplatePanelParts.h"
#include "features/generator/presentation/editor/panels/TemplateZonesStatus.h"

#include <QVBoxLayout>

namespace vrex {

namespace templateGripMetrics {
inline constexpr int legendGap = 4;
inline constexpr int statusGap = 10;
}  // namespace templateGripMetrics

TemplateGripPanel::TemplateGripPanel(TemplateEditorState& state, HoldGrip grip, QWidget* parent)
    : QWidget(parent), state_(state), grip_(grip)
{
    namespace m = templateGripMetrics;
    setObjectName(grip == HoldGrip::hard ? QStringLiteral("templateHardPanel") : QStringLiteral("templateEasyPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    countRow_ = new TemplateCountRow([this] { state_.undoHolds(); });
    column->addWidget(countRow_);
    column->addSpacing(m::legendGap);
    legend_ = new TemplateLegend(templateOverlayLook::gripColour(grip));
    column->addWidget(legend_);
    // On the easy step status_ stays null, so code using status() has to check it.
    if (grip == HoldGrip::hard) {
        column->addSpacing(m::statusGap);
        // The status widget is given the state itself; refresh does not touch it.
        status_ = new TemplateZonesStatus(state_, true);
        column->addWidget(status_);
    }
    connect(&state_, &TemplateEditorState::stateChanged, this, &TemplateGripPanel::refresh);
    watchL10n(this, [this](const l10n::AppLocalizations&) { refresh(); });
}

void TemplateGripPanel::refresh()
{
    const auto l = catalogueOrFallback(this);
    const bool edit = state_.canEdit();
    const bool easy = grip_ == HoldGrip::easy;
    const auto& t = state_.wallTemplate();
    // Without a template the count is 0, so the title can still be shown. Only holds whose grip
    // equals this panel's are counted.
    const int count = t ? t->countWhere([this](const TemplateHold& hold) { return hold.grip == grip_; }) : 0;
    countRow_->setTitle(easy ? l->tedEasyCount(count) : l->tedHardCount(count));
    countRow_->setHelp(edit ? (easy ? l->tedGripTapEasy() : l->tedGripTapHard()) : l->tedGripView());
    // The button depends on both the right to edit and a step left on the undo stack.
    countRow_->setUndo(edit, !state_.undoStack().isEmpty());
    legend_->setText(easy ? l->tedEasyLegend() : l->tedHardLegend());
}

}  // namespace vrex
