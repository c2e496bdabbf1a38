/*
 * Lays out a lock and a text, and paints the strip's colours itself. The text is composed again
 * from the author's name on every state change and language change, while the colours are looked
 * up at each paint. Whether the strip is shown is not decided here.
 */
#include "features/generator/presentation/editor/frame/TemplateReadOnlyBanner.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"

#include <QHBoxLayout>
#include <QPainter>

namespace vrex {

TemplateReadOnlyBanner::TemplateReadOnlyBanner(TemplateEditorState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    namespace m = templateReadOnlyBannerMetrics;
    setObjectName(QStringLiteral("templateReadOnlyBanner"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(m::horizontalPadding, m::verticalPadding, m::horizontalPadding, m::verticalPadding);
    row->setSpacing(m::gap);
    // Aligned to the top, so the lock stays beside the first line when the text wraps.
    row->addWidget(new IconView(glyphIcon(Glyph::lock), m::iconSize, [](const AppTheme& t) { return t.colors.textPrimary; }),
                   0, Qt::AlignTop);
    text_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyMedium.withColor(t.colors.textPrimary); });
    text_->setObjectName(QStringLiteral("templateReadOnlyText"));
    row->addWidget(text_, 1);
    connect(&state_, &TemplateEditorState::stateChanged, this, [this] { refresh(); });
    watchL10n(this, [this](const l10n::AppLocalizations&) { refresh(); });
    refresh();
}

QString TemplateReadOnlyBanner::text() const
{
    return text_->text();
}

void TemplateReadOnlyBanner::refresh()
{
    const auto l = l10nOf(this);
    const QString author = state_.authorName();
    // With no author name known, a general phrase takes its place; either one is then inserted
    // into the same translated sentence.
    const QString who = author.isEmpty() ? l->genItsAuthor() : l->tedItsAuthorNamed(author);
    text_->setText(l->tedReadOnlyBanner(who));
}

void TemplateReadOnlyBanner::paintEvent(QPaintEvent*)
{
    namespace m = templateReadOnlyBannerMetrics;
    QPainter p(this);
    const bool dark = themeOf(this)->isDark();
    // The opaque surface goes first because the amber over it is translucent (0.18 in light
    // themes, 0.26 in dark); without it, whatever lies behind the strip would show through.
    p.fillRect(rect(), themeOf(this)->colors.surface);
    p.fillRect(rect(), withOpacity(brand::warningAmber, dark ? m::fillOpacityDark : m::fillOpacityLight));
}

}  // namespace vrex
