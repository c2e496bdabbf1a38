/*
 * Draws a tinted pill with a trophy and one line of text naming the competition. The constructor
 * builds the row and registers two watchers, one for the language and one for the profanity
 * filter; both lead to relabel(), which composes the text anew from the stored wall. paintEvent()
 * draws the background behind the child widgets.
 */
#include "features/walls/presentation/info/CompetitionLabel.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextFit.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace vrex {

CompetitionLabel::CompetitionLabel(WallEntity wall, QWidget* parent) : QWidget(parent), wall_(std::move(wall))
{
    namespace m = competitionLabelMetrics;
    setObjectName(QStringLiteral("competitionLabel"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(m::padding);
    row->setSpacing(m::gap);
    auto* trophy = new IconView(glyphIcon(Glyph::emojiEvents), m::iconSize, [](const AppTheme&) { return competitionLabelMetrics::amber; },
                                this);
    text_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = competitionLabelMetrics::textSize,
                         .weight = competitionLabelMetrics::textWeight,
                         .color = t.colors.textPrimary};
    }, this);
    text_->setObjectName(QStringLiteral("competitionLabelText"));
    text_->setMaxLines(1);
    allowElide(text_);  // a long competition name ends in "…" on the label's one line
    row->addWidget(trophy, 0, Qt::AlignVCenter);
    row->addWidget(text_, 1, Qt::AlignVCenter);
    // The text starts empty and the constructor does not call relabel() itself, so the first text
    // comes from one of these watchers. They are registered after text_ is set because relabel()
    // uses it.
    watchL10n(this, [this](const l10n::AppLocalizations&) { relabel(); });
    profanityScope.watch(this, [this](const bool&) { relabel(); });
}

void CompetitionLabel::relabel()
{
    const QString text = l10nOf(this)->wallFromCompetitionNamed(censorFor(this, wall_.name));
    text_->setText(text);
    // The accessible name gets the whole text, even where the visible line is cut.
    setAccessibleName(text);
}

void CompetitionLabel::paintEvent(QPaintEvent*)
{
    namespace m = competitionLabelMetrics;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath pill;
    pill.addRoundedRect(QRectF(rect()), m::radius, m::radius);
    // The fill has an opacity of 0.14, so what lies behind the label shows through.
    painter.fillPath(pill, withOpacity(m::amber, m::fillOpacity));
}

}  // namespace vrex
