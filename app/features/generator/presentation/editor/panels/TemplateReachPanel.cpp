/*
 * Binds one slider and one button to the reach radius held by the editor state. Input goes from
 * the controls to the state's setReach, and the values come back through refresh, which runs at
 * construction and on stateChanged. The panel keeps no radius of its own, so the state remains the
 * single source. Texts that depend on the language are set apart from this, in the language
 * watcher.
 */
#include "features/generator/presentation/editor/panels/TemplateReachPanel.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/InfoDot.h"
#include "features/generator/presentation/editor/TemplateEditorState.h"
#include "features/generator/presentation/options/GeneratorOptionsScreenParts.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace vrex {

TemplateReachPanel::TemplateReachPanel(TemplateEditorState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    namespace m = templateReachMetrics;
    setObjectName(QStringLiteral("templateReachPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* head = new QHBoxLayout;
    head->setSpacing(m::titleGap);
    head->addWidget(new IconView(glyphIcon(Glyph::person), m::figureIcon, [](const AppTheme&) { return brand::blue; }), 0,
                    Qt::AlignVCenter);
    title_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = templateReachMetrics::titleSize, .weight = templateReachMetrics::titleWeight,
                         .color = t.colors.textPrimary};
    });
    head->addWidget(title_, 1, Qt::AlignVCenter);
    column->addLayout(head);
    column->addSpacing(m::sliderGap);

    // Zero divisions make the slider continuous, while the section rows pass a step count here.
    slider_ = new OptionSlider(TemplateEditorState::kMinReach, TemplateEditorState::kMaxReach, 0);
    slider_->setObjectName(QStringLiteral("templateReachSlider"));
    slider_->setOnChanged([this](double radius) {
        // Checked at the moment of the change, so a read-only state is not written even if the
        // slider reports a value.
        if (state_.canEdit()) state_.setReach(radius);
    });
    column->addWidget(slider_);

    auto* foot = new QHBoxLayout;
    // The default radius is asked for at the click, not stored when the panel is built. There is
    // no check of the edit right here: refresh hides the button without it.
    default_ = new ActionButton(QString(), [this] { state_.setReach(state_.defaultReachRadius()); },
                                [](const AppTheme& t) { return t.textButton; });
    default_->setObjectName(QStringLiteral("templateReachDefault"));
    foot->addWidget(default_, 0, Qt::AlignVCenter);
    foot->addStretch(1);
    column->addLayout(foot);
    column->addStretch(1);

    // The foot layout is captured because each new dot has to be added to it again; it belongs to
    // the panel's column and so lives as long as the panel. The dot comes after the stretch and
    // therefore sits at the right end. On the first run help_ is null, which delete accepts.
    watchL10n(this, [this, foot](const l10n::AppLocalizations& l) {
        title_->setText(l.tedStepReach());
        default_->setLabel(l.tedReachDefault());
        // The explanation is fixed at construction: a new language makes a new dot.
        delete help_;
        help_ = new InfoDot(l.tedReachHelp());
        help_->setObjectName(QStringLiteral("templateReachHelp"));
        foot->addWidget(help_, 0, Qt::AlignVCenter);
    });
    connect(&state_, &TemplateEditorState::stateChanged, this, &TemplateReachPanel::refresh);
    refresh();
}

// Copies the state into the controls. Without a template it returns early and leaves them as they
// were.
void TemplateReachPanel::refresh()
{
    const std::optional<WallTemplate>& wallTemplate = state_.wallTemplate();
    if (!wallTemplate) return;
    const bool editable = state_.canEdit();
    // A radius outside the slider's range is shown at the nearer end.
    slider_->setValue(std::clamp(wallTemplate->reach().r, TemplateEditorState::kMinReach, TemplateEditorState::kMaxReach));
    slider_->setEnabled(editable);
    // The slider draws no disabled look of its own: faded while disabled.
    if (editable) {
        // Removing the effect also deletes it, since the widget owns its graphics effect. The test
        // below therefore finds null after an editable phase and makes a new one, while repeated
        // read-only refreshes keep the one already there.
        slider_->setGraphicsEffect(nullptr);
    } else if (!slider_->graphicsEffect()) {
        auto* faint = new QGraphicsOpacityEffect(slider_);
        faint->setOpacity(templateReachMetrics::disabledOpacity);
        slider_->setGraphicsEffect(faint);
    }
    default_->setVisible(editable);
}

}  // namespace vrex
