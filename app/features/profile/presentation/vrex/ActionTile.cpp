/*
 * Builds a tappable tile out of a VrexCard whose row holds a tinted icon square, a label and a
 * chevron. Colours travel as functions of the theme rather than as fixed values, so the square and
 * the label work theirs out from the theme they are given. The tile has no tap handling of its
 * own: the action moves into the card. The label starts empty, so a tile needs setLabel() before
 * it shows or announces a name.
 */
#include "features/profile/presentation/vrex/ActionTile.h"

#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"

#include <QHBoxLayout>
#include <QPainter>

namespace vrex {

namespace {

// The tinted square with the icon.
class ActionTileBadge : public QWidget {
public:
    ActionTileBadge(Glyph icon, ActionTile::ColourOf colour, QWidget* parent) : QWidget(parent), icon_(icon), colour_(std::move(colour))
    {
        setFixedSize(actionTileMetrics::badgeSize, actionTileMetrics::badgeSize);
        // The colour is looked up during painting, so a theme change needs only a repaint.
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = actionTileMetrics;
        const QColor colour = colour_(*themeOf(this));
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(colour, m::badgeOpacity));
        painter.drawRoundedRect(QRectF(rect()), m::badgeRadius, m::badgeRadius);
        // Centres the icon: (40 - 20) / 2 = 10, so it covers 10 to 30 on both axes.
        const QRectF target((width() - m::iconSize) / 2.0, (height() - m::iconSize) / 2.0, m::iconSize, m::iconSize);
        paintGlyph(painter, target, icon_, colour);
    }

private:
    Glyph icon_;
    ActionTile::ColourOf colour_;
};

}  // namespace

ActionTile::ActionTile(Glyph icon, std::function<void()> action, ColourOf colour, QWidget* parent) : QWidget(parent)
{
    namespace m = actionTileMetrics;
    setObjectName(QStringLiteral("actionTile"));
    // The two fallbacks differ, so a tile without a colour gets a blue square beside a label in
    // the text colour, while a given colour serves both.
    const ColourOf badgeColour = colour ? colour : ColourOf([](const AppTheme&) { return brand::blue; });
    const ColourOf labelColour = colour ? colour : ColourOf([](const AppTheme& t) { return t.colors.textPrimary; });
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(m::padding, m::padding, m::padding, m::padding);
    row->setSpacing(m::gap);
    row->addWidget(new ActionTileBadge(icon, badgeColour, content), 0, Qt::AlignVCenter);
    label_ = new StyledText(QString(), [labelColour](const AppTheme& t) {
        return TextStyle{.size = actionTileMetrics::labelSize, .weight = actionTileMetrics::labelWeight, .color = labelColour(t)};
    }, content);
    // The stretch of 1 gives the label all spare width, which pushes the chevron to the end.
    row->addWidget(label_, 1, Qt::AlignVCenter);
    row->addWidget(new IconView(glyphIcon(Glyph::chevronRight), m::chevronSize,
                                [](const AppTheme& t) { return t.colors.textMuted; }, content),
                   0, Qt::AlignVCenter);
    card_ = new VrexCard(content, {.onTap = std::move(action),
                                   .radius = m::radius,
                                   // The page's colour, so the tile stands out on a sheet's surface.
                                   .colorOf = [](const AppTheme& t) { return t.colors.background; },
                                   .shadow = false,
                                   .guardedTaps = false}, this);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card_);
}

// The name goes on the card because the card, not the text inside it, is what takes the tap.
void ActionTile::setLabel(const QString& label)
{
    label_->setText(label);
    card_->setAccessibleName(label);
}

}  // namespace vrex
