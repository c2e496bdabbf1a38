/*
 * Stacks an amber icon, a message and an edit button in one column and paints the rounded,
 * bordered background behind them. The constructor creates the children and adds them to the
 * layout, which makes the card their parent and so their owner. The message comes in through the
 * constructor or setText, while the button's label is filled by the language watcher. Painting
 * reads the theme afresh, so a theme change needs just a repaint here.
 */
#include "features/generator/presentation/widgets/FailureCard.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vrex {

FailureCard::FailureCard(QString text, std::function<void()> onEdit, QWidget* parent)
    : QWidget(parent),
      text_(new StyledText(std::move(text),
                           [](const AppTheme& t) { return t.text.bodyMedium.withColor(t.colors.textPrimary); })),
      edit_(new ActionButton(QString(), std::move(onEdit), [](const AppTheme& t) { return t.outlinedButton; }))
{
    namespace m = failureCardMetrics;
    setObjectName(QStringLiteral("generatorFailureCard"));
    edit_->setObjectName(QStringLiteral("generatorFailureEdit"));
    edit_->setIcon(glyphIcon(Glyph::edit), 18);
    text_->setAlignment(Qt::AlignHCenter);
    setMaximumWidth(m::maxWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(m::padding, m::padding, m::padding, m::padding);
    column->setSpacing(m::gap);
    column->addWidget(new IconView(glyphIcon(Glyph::route), m::iconSize,
                                   [](const AppTheme&) { return QColor(brand::warningAmber); }),
                      0, Qt::AlignHCenter);
    column->addWidget(text_);
    column->addWidget(edit_, 0, Qt::AlignHCenter);
    // The button was built with an empty label; its wording comes from this callback.
    watchL10n(this, [this](const l10n::AppLocalizations& l) { edit_->setLabel(l.genEditTemplate()); });
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void FailureCard::setText(const QString& text) { text_->setText(text); }

QString FailureCard::text() const { return text_->text(); }

void FailureCard::paintEvent(QPaintEvent*)
{
    const auto theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // A 1 px pen is centred on its path, so the half-pixel inset keeps the whole stroke inside the
    // widget: on a 320 px wide card the path runs from 0.5 to 319.5 and the border covers 0 to
    // 320.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme->card.radius, theme->card.radius);
    painter.fillPath(card, theme->card.color);
    painter.setPen(QPen(theme->colors.border, 1));
    painter.drawPath(card);
}

}  // namespace vrex
