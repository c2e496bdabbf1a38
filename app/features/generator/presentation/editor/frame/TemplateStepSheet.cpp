/*
 * Builds the sheet of the current step and keeps it in line with the editor state. Each state
 * change or language change leads to refresh(), which makes the step's panel if needed, shows that
 * one, and rewires Back, Next and Generate. Taps go back into the state through goStep(), so the
 * sheet never switches panels by itself. Height is a second path: refresh(), a resize, a new
 * window height and a layout request from the content all end in fitHeight().
 */
#include "features/generator/presentation/editor/frame/TemplateStepSheet.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/Icons.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vrex {

TemplateStepSheet::TemplateStepSheet(TemplateEditorState& state, TemplateEditorParts parts, std::function<void()> onGenerate,
                                     QWidget* parent)
    : TemplatePanelSurface(parent), state_(state), parts_(std::move(parts))
{
    namespace m = templateStepSheetMetrics;
    setObjectName(QStringLiteral("templateStepSheet"));
    auto* outer = new QVBoxLayout(this);
    // The room left at the top is counted again in fitHeight(); the two must stay the same or the
    // content is cut short.
    outer->setContentsMargins(0, templatePanelMetrics::shadowRoom, 0, 0);
    scroll_ = new FittedScrollArea;
    scroll_->setObjectName(QStringLiteral("templateStepSheetScroll"));
    auto* content = new QWidget;
    content_ = content;
    // Lets eventFilter() see the layout requests of the content, which do not reach the sheet's
    // own handlers.
    content->installEventFilter(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(m::padding, m::padding, m::padding, m::padding);
    column->setSpacing(m::rowGap);
    panelColumn_ = new QVBoxLayout;
    panelColumn_->setContentsMargins(0, 0, 0, 0);
    panelColumn_->setSpacing(0);
    column->addLayout(panelColumn_);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    back_ = new ActionButton(QString(), nullptr, [](const AppTheme& t) { return t.textButton; });
    back_->setObjectName(QStringLiteral("templateBackButton"));
    back_->setIcon(glyphIcon(Glyph::chevronLeft), m::iconSize);
    row->addWidget(back_);
    // The stretch keeps Back at the left edge and whichever of Next and Generate is visible at the
    // right.
    row->addStretch(1);
    next_ = new ActionButton(QString(), nullptr, [](const AppTheme& t) { return t.filledButton; });
    next_->setObjectName(QStringLiteral("templateNextButton"));
    next_->setIcon(glyphIcon(Glyph::chevronRight), m::iconSize);
    next_->setIconAfterLabel(true);
    next_->setMaximumWidth(m::nextMaxWidth);
    row->addWidget(next_);
    generate_ = new ActionButton(QString(), nullptr, [](const AppTheme& t) { return t.filledButton; });
    generate_->setObjectName(QStringLiteral("templateGenerateButton"));
    generate_->setIcon(glyphIcon(Glyph::autoAwesome), m::iconSize);
    row->addWidget(generate_);
    column->addLayout(row);
    scroll_->setWidget(content);
    outer->addWidget(scroll_);

    connect(&state_, &TemplateEditorState::stateChanged, this, [this] { refresh(); });
    watchL10n(this, [this](const l10n::AppLocalizations&) { refresh(); });
    // Stored before the first refresh(), which reads it to decide whether Generate gets an action.
    generateAction_ = std::move(onGenerate);
    refresh();
}

void TemplateStepSheet::fitWindowHeight(int windowHeight)
{
    // Rounded down so the sheet never passes its share: a window 905 high gives 380.1, so 380.
    // Until the first call the limit is QWIDGETSIZE_MAX.
    maxHeight_ = int(std::floor(windowHeight * templateStepSheetMetrics::maxWindowShare));
    fitHeight();
}

void TemplateStepSheet::fitHeight()
{
    // Before the first layout the viewport has no useful width, so the sheet's own width stands in
    // for it.
    const int width = std::max(1, scroll_->viewport()->width() > 1 ? scroll_->viewport()->width() : this->width());
    const int contentHeight = content_->hasHeightForWidth() ? content_->heightForWidth(width) : content_->sizeHint().height();
    const int wanted = std::min(maxHeight_, templatePanelMetrics::shadowRoom + contentHeight);
    // Setting the height resizes the sheet, and resizeEvent() calls back here; skipping an
    // unchanged height ends that loop. The minimum is compared too, since a height that matches by
    // chance is not yet fixed.
    if (wanted != height() || minimumHeight() != wanted) setFixedHeight(wanted);
}

bool TemplateStepSheet::eventFilter(QObject* watched, QEvent* event)
{
    // A panel that grew or shrank asks its layout again.
    if (watched == content_ && event->type() == QEvent::LayoutRequest) {
        // Queued because the filter runs before the content has handled the request itself;
        // measuring now could read the old layout.
        QMetaObject::invokeMethod(this, [this] { fitHeight(); }, Qt::QueuedConnection);
    }
    return TemplatePanelSurface::eventFilter(watched, event);
}

void TemplateStepSheet::resizeEvent(QResizeEvent* event)
{
    TemplatePanelSurface::resizeEvent(event);
    fitHeight();
}

void TemplateStepSheet::refresh()
{
    const auto l = l10nOf(this);
    const TemplateStep step = state_.step();
    const int index = stepIndex(step);
    // The step's panel, made when its step is first shown; the others stay hidden.
    if (step != TemplateStep::info && !panels_[std::size_t(index)] && parts_.stepPanel) {
        QWidget* made = parts_.stepPanel(state_, step);
        // Remembered by step index, so a panel is built once and keeps its widget state when the
        // user comes back to it.
        panels_[std::size_t(index)] = made;
        panelColumn_->addWidget(made);
    }
    for (TemplateStep each : allTemplateSteps) {
        if (QWidget* panel = panels_[std::size_t(stepIndex(each))]) panel->setVisible(each == step);
    }
    back_->setLabel(l->commonBack());
    if (index > 0) {
        const TemplateStep previous = allTemplateSteps[std::size_t(index - 1)];
        // The target is captured by value, so the action must be set anew at each step change. At
        // index 3 Back leads to index 2 and Next to index 4.
        back_->setAction([this, previous] { state_.goStep(previous); });
    } else {
        back_->setAction(nullptr);
    }
    const bool last = step == TemplateStep::hardHolds;
    // The first step (index 0) has neither Next nor Generate here; the last swaps Next for
    // Generate.
    next_->setVisible(!last && index >= 1);
    generate_->setVisible(last);
    if (!last && index + 1 < int(allTemplateSteps.size())) {
        const TemplateStep following = allTemplateSteps[std::size_t(index + 1)];
        next_->setLabel(TemplateStepX::labelOf(following, *l));
        next_->setAction([this, following] { state_.goStep(following); });
    }
    generate_->setLabel(l->tedGenerateRoutes());
    // An empty function takes the action away while the template cannot be generated; the next
    // stateChanged looks at it again.
    generate_->setAction(state_.canGenerate() && generateAction_ ? generateAction_ : std::function<void()>());
    fitHeight();
}

}  // namespace vrex
