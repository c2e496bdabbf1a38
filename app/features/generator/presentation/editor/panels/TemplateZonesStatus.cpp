/*
 * Sums up in one line whether the template is complete, choosing between a warning and a
 * confirmation with a check icon. The shared editor state drives it: stateChanged and language
 * changes run refresh, which picks the text, shows or hides the icon and switches the colour
 * through the warning_ flag.
 */
#include "features/generator/presentation/editor/panels/TemplateZonesStatus.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/generator/presentation/GeneratorTexts.h"
#include "features/generator/presentation/editor/TemplateEditorState.h"

#include <QHBoxLayout>

namespace vrex {

namespace templateZonesStatusLook {
inline constexpr QColor missing = brand::warningAmber;
inline constexpr QColor done = brand::successGreen;
inline constexpr int iconSize = 20;
inline constexpr int gap = 8;
}  // namespace templateZonesStatusLook

TemplateZonesStatus::TemplateZonesStatus(TemplateEditorState& state, bool last, QWidget* parent)
    : QWidget(parent), state_(state), last_(last)
{
    namespace look = templateZonesStatusLook;
    setObjectName(QStringLiteral("templateZonesStatus"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(look::gap);
    check_ = new IconView(glyphIcon(Glyph::checkCircle), look::iconSize, [](const AppTheme&) { return look::done; });
    row->addWidget(check_, 0, Qt::AlignTop);
    // Reads warning_ on each evaluation rather than capturing its value, so one style covers both
    // colours.
    text_ = new StyledText(QString(), [this](const AppTheme& t) {
        TextStyle style = t.text.bodyMedium;
        style.weight = 700;
        style.color = warning_ ? look::missing : t.colors.textPrimary;
        return style;
    });
    text_->setObjectName(QStringLiteral("templateZonesStatusText"));
    row->addWidget(text_, 1);
    connect(&state_, &TemplateEditorState::stateChanged, this, &TemplateZonesStatus::refresh);
    watchL10n(this, [this](const l10n::AppLocalizations&) { refresh(); });
}

// Asks for the icon's own hidden flag, which refresh sets. isVisible would also be false while the
// window is not on screen.
bool TemplateZonesStatus::showsCheck() const { return !check_->isHidden(); }

// Keeps the previous display when there is no template.
void TemplateZonesStatus::refresh()
{
    const auto l = catalogueOrFallback(this);
    const auto& t = state_.wallTemplate();
    if (!t) return;
    QString text;
    bool warning = true;
    // Missing parts come before the map place: a template that lacks both shows only the list of
    // parts, and the map text appears once that list is empty.
    if (!t->missing().isEmpty()) {
        text = l->tedStillMissing(GeneratorTexts(*l).genMissingList(*t));
    } else if (state_.needsMap(*t)) {
        text = l->tedNeedMapPlace();
    } else {
        warning = false;
        text = last_ ? l->tedTemplateReady() : l->tedZonesDone();
    }
    check_->setVisible(!warning);
    // The style is replaced only when the state flips between warning and done. The flag has to
    // change first, because the new style reads it.
    if (warning != warning_) {
        warning_ = warning;
        // The style reads the flag: set again so the colour follows.
        text_->setStyleOf([this](const AppTheme& theme) {
            TextStyle style = theme.text.bodyMedium;
            style.weight = 700;
            style.color = warning_ ? templateZonesStatusLook::missing : theme.colors.textPrimary;
            return style;
        });
    }
    text_->setText(text);
}

}  // namespace vrex
