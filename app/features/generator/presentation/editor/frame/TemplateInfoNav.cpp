/*
 * Builds one row of hint and button, then refills both from the editor state on every state change
 * and language change. A single check of the info step decides the text and the button's action
 * together, so the two cannot disagree.
 */
#include "features/generator/presentation/editor/frame/TemplateInfoNav.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"

#include <QHBoxLayout>

namespace vrex {

TemplateInfoNav::TemplateInfoNav(TemplateEditorState& state, QWidget* parent) : TemplatePanelSurface(parent), state_(state)
{
    namespace m = templateInfoNavMetrics;
    setObjectName(QStringLiteral("templateInfoNav"));
    auto* row = new QHBoxLayout(this);
    // The top margin adds the strip the base class keeps for its shadow: 16 + 10 = 26 pixels,
    // which leaves 16 below the painted edge.
    row->setContentsMargins(m::padding, m::padding + templatePanelMetrics::shadowRoom, m::padding, m::padding);
    row->setSpacing(m::gap);
    hint_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyMedium.withColor(t.colors.textSecondary); });
    hint_->setObjectName(QStringLiteral("templateInfoHint"));
    row->addWidget(hint_, 1, Qt::AlignVCenter);
    next_ = new ActionButton(QString(), nullptr, [](const AppTheme& t) { return t.filledButton; });
    next_->setObjectName(QStringLiteral("templateNextButton"));
    next_->setIcon(glyphIcon(Glyph::chevronRight), m::iconSize);
    next_->setIconAfterLabel(true);
    row->addWidget(next_, 0, Qt::AlignVCenter);
    connect(&state_, &TemplateEditorState::stateChanged, this, [this] { refresh(); });
    watchL10n(this, [this](const l10n::AppLocalizations&) { refresh(); });
    refresh();
}

void TemplateInfoNav::refresh()
{
    const auto l = l10nOf(this);
    next_->setLabel(l->tedStepPhoto());
    const std::optional<WallTemplate>& t = state_.wallTemplate();
    // A template not yet loaded counts as not done; the test of t must come first, since an empty
    // optional may not be dereferenced.
    const bool done = t && state_.stepDone(*t, TemplateStep::info);
    if (done) {
        hint_->setText(l->tedInfoDone());
        next_->setAction([this] { state_.goStep(TemplateStep::photo); });
    } else {
        // The name is asked for first; only a template that has one, yet is not done, asks for the
        // map.
        hint_->setText(t && !t->name().isEmpty() ? l->tedInfoNeedMap() : l->tedInfoNeedName());
        // Drops the action set by an earlier done state, for example after the name was cleared
        // again.
        next_->setAction(nullptr);
    }
}

}  // namespace vrex
