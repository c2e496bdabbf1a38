#include "core/map/MapAttribution.h"

#include "app/l10n/AppLocalizations.h"
#include "core/config/AppConfig.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/OpenLink.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/localization/Localization.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/controls/TextLink.h"

#include <QHBoxLayout>
#include <QPainter>

namespace vrex {

MapAttribution::MapAttribution(QWidget* parent) : QWidget(parent)
{
    namespace m = mapAttributionMetrics;
    setObjectName(QStringLiteral("mapAttribution"));
    // The painted circle or rounded box leaves the corners of the widget's rectangle free, and the
    // map has to show through there.
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* icon = new IconView(glyphIcon(Glyph::info), m::iconSize, [](const AppTheme& t) { return t.colors.textSecondary; });
    button_ = new HitArea(icon, [this] { setExpanded(true); }, mapAttributionText, m::buttonSize, std::nullopt, this);
    button_->setObjectName(QStringLiteral("mapAttributionButton"));
    row->addWidget(button_);

    panel_ = new QWidget(this);
    auto* panelRow = new QHBoxLayout(panel_);
    panelRow->setContentsMargins(m::panelPaddingLeft, 0, m::panelPaddingRight, 0);
    panelRow->setSpacing(2);
    TextLinkOptions linkOptions;
    linkOptions.style = TextStyle{.size = m::textSize, .weight = 500};
    link_ = new TextLink(mapAttributionText, [this] { openCopyrightPage(); }, linkOptions, panel_);
    link_->setObjectName(QStringLiteral("mapAttributionLink"));
    panelRow->addWidget(link_, 0, Qt::AlignVCenter);
    auto* closeIcon =
        new IconView(glyphIcon(Glyph::close), m::closeIconSize, [](const AppTheme& t) { return t.colors.textSecondary; });
    close_ = new HitArea(closeIcon, [this] { setExpanded(false); }, QString(), m::closeSize, std::nullopt, panel_);
    close_->setObjectName(QStringLiteral("mapAttributionClose"));
    panelRow->addWidget(close_, 0, Qt::AlignVCenter);
    panel_->setFixedHeight(m::panelHeight);
    row->addWidget(panel_);
    // Matches expanded_ starting as false. It has to come before adjustSize, because the row
    // leaves hidden widgets out of its size.
    panel_->hide();

    watchL10n(this, [this](const l10n::AppLocalizations& l) { close_->setAccessibleName(l.commonClose()); });
    // Colours are read afresh in paintEvent, so a theme change needs no more than a repaint.
    watchTheme(this, [this](const AppTheme&) { update(); });
    adjustSize();
}

void MapAttribution::setExpanded(bool expanded)
{
    if (expanded == expanded_) return;
    expanded_ = expanded;
    // Asked before the visibility changes, because hiding a focused widget makes Qt take the focus
    // away from it.
    const bool hadFocus = button_->hasFocus() || panel_->isAncestorOf(focusWidget());
    button_->setVisible(!expanded);
    panel_->setVisible(expanded);
    adjustSize();
    // Keyboard users stay on the credit: the link once open, the button once folded.
    if (hadFocus) (expanded ? static_cast<QWidget*>(link_) : button_)->setFocus(Qt::OtherFocusReason);
    // The size has just changed, so the top left corner is worked out again: a 28 by 28 credit in
    // a 400 by 300 parent goes to (364, 264). The parent's size is not watched here, so a resize
    // of the parent calls for placing the credit again.
    if (parentWidget()) {
        const QSize room = parentWidget()->size();
        move(room.width() - width() - mapAttributionMetrics::margin, room.height() - height() - mapAttributionMetrics::margin);
    }
    update();
}

void MapAttribution::openCopyrightPage()
{
    // Fire and forget: a browser that does not open is not reported.
    const auto catalogue = catalogueOrFallback(this);
    openWebLink(OpenLinkStringsOf<l10n::AppLocalizations>(*catalogue), nullptr, AppConfig::mapCopyrightUrl());
}

void MapAttribution::paintEvent(QPaintEvent*)
{
    namespace m = mapAttributionMetrics;
    const AppColors colors = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(colors.border, 0.8), 1));
    painter.setBrush(withOpacity(colors.surface, m::fillOpacity));
    // A pen one pixel wide is centred on its path, so half a pixel of inset keeps the whole
    // outline inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (expanded_) {
        painter.drawRoundedRect(box, m::panelRadius, m::panelRadius);
    } else {
        painter.drawEllipse(box);
    }
}

}  // namespace vrex
