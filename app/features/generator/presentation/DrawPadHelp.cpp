/*
 * Builds a row of an icon and a text on a rounded box that the widget paints itself. The
 * constructor registers two watchers, one that refills the text from the localizations and one
 * that asks for a repaint. The box colour is not stored: the paint handler looks the theme up on
 * each pass.
 */
#include "features/generator/presentation/DrawPadHelp.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppTheme.h"
#include "core/theme/LookColours.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace vrex {

DrawPadHelp::DrawPadHelp(QWidget* parent) : QWidget(parent)
{
    using namespace drawPadHelpLook;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(iconGap);
    auto* icon = new IconView(glyphIcon(Glyph::route), iconSize, [](const AppTheme& t) { return drawPadHelpColours.of(t.isDark()).icon; });
    row->addWidget(icon, 0, Qt::AlignTop);
    // Created empty: the words come from the localization watcher below.
    text_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyMedium.withColor(t.colors.textPrimary); });
    row->addWidget(text_, 1);
    watchL10n(this, [this](const l10n::AppLocalizations& l) { text_->setText(l.genDrawHelp()); });
    watchTheme(this, [this](const AppTheme&) { update(); });
}

QString DrawPadHelp::text() const { return text_->text(); }

void DrawPadHelp::paintEvent(QPaintEvent*)
{
    using namespace drawPadHelpLook;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto theme = themeOf(this);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), radius, radius);
    // Without a theme the condition is false, so the box takes the fill of the non-dark set.
    painter.fillPath(box, drawPadHelpColours.of(theme && theme->isDark()).fill);
}

}  // namespace vrex
