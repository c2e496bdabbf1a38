/*
 * Lays out six tool tiles in a row and shows which tool the host has chosen. Taps leave through
 * the callbacks in options_, and the new tool comes back through setChoice, which stores it and
 * calls restyle. Icon tints and dot colours are computed by callbacks that read options_.choice
 * when they run, so a repaint is enough to bring them up to date. Unless the bar is stretched,
 * each resize goes to fitTiles, which scales tiles and gaps to the width.
 */
#include "core/holds/tools/HoldToolBar.h"

#include "app/l10n/AppLocalizations.h"
#include "core/holds/scan_ui/HoldDetectToolButton.h"
#include "core/holds/tools/HoldBarIcons.h"
#include "core/holds/tools/HoldToolLook.h"
#include "core/holds/tools/HoldToolTile.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace vrex {

namespace {

// A filled circle of a fixed diameter, centred; its colour is asked each time it paints.
class HoldToolBarDot : public QWidget {
public:
    HoldToolBarDot(double diameter, std::function<QColor()> colour)
        : diameter_(diameter), colour_(std::move(colour))
    {
        // Rounded up with one spare pixel on each side for the antialiased edge: a 5 px dot gets a
        // 7 px widget, a 17 px dot one of 19.
        const int side = int(std::ceil(diameter)) + 2;
        setFixedSize(side, side);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour_());
        painter.drawEllipse(QRectF(rect()).center(), diameter_ / 2, diameter_ / 2);
    }

private:
    double diameter_;
    std::function<QColor()> colour_;
};

// The letters the dots are announced by: the same in every language, as on the size chooser.
const char* const holdToolBarDotNames[] = {"S", "M", "L"};

}  // namespace

HoldToolBar::HoldToolBar(HoldToolBarOptions options, QWidget* parent) : QWidget(parent), options_(std::move(options))
{
    namespace m = holdToolBarMetrics;
    setObjectName(QStringLiteral("HoldToolBar"));
    const bool filled = !options_.framed;

    detect_ = new HoldDetectToolButton(options_.controller, filled);

    // Writes the new view through `view` so that restyle can repaint it later. `active` is kept
    // inside the tint callback and so reads the choice of that moment, not the one at
    // construction.
    auto iconTile = [this, filled](QIcon icon, IconView** view, std::function<bool()> active, std::function<void()> tap) {
        *view = new IconView(std::move(icon), m::iconSize, [active](const AppTheme& theme) {
            return active() ? theme.colors.accent : theme.colors.textSecondary;
        });
        HoldToolTileOptions tile;
        tile.filled = filled;
        tile.extent = m::tileExtent;
        tile.child = *view;
        tile.onTap = std::move(tap);
        return new HoldToolTile(tile);
    };
    lasso_ = iconTile(
        holdLassoIcon(), &lassoIcon_, [this] { return options_.choice.lasso; },
        [this] {
            if (options_.onLasso) options_.onLasso();
        });
    lasso_->setObjectName(QStringLiteral("holdToolLasso"));
    for (HoldMarkerSize size : kHoldMarkerSizes) {
        // The enum value indexes dotDiameters, the names and dots_ alike, so the sizes have to run
        // from 0 to 2 in the order small, medium, large.
        const auto index = static_cast<size_t>(size);
        auto* dot = new HoldToolBarDot(m::dotDiameters[index], [this, size] { return dotColour(size); });
        HoldToolTileOptions tile;
        tile.filled = filled;
        tile.extent = m::tileExtent;
        tile.child = dot;
        tile.onTap = [this, size] {
            if (options_.onSize) options_.onSize(size);
        };
        dots_[index] = new HoldToolTile(tile);
        dots_[index]->setObjectName(QStringLiteral("holdToolSize_") + holdMarkerSizeName(size));
        dots_[index]->setAccessibleName(QString::fromLatin1(holdToolBarDotNames[index]));
    }
    loupe_ = iconTile(
        holdLoupeIcon(), &loupeIcon_, [this] { return options_.choice.loupe(); },
        [this] {
            if (options_.onLoupe) options_.onLoupe();
        });
    loupe_->setObjectName(QStringLiteral("holdToolLoupe"));

    row_ = new QHBoxLayout(this);
    // The bar states its own minimum (a shrunk row), not the sum of its tiles.
    row_->setSizeConstraint(QLayout::SetNoConstraint);
    const int padding = options_.framed ? m::framePadding : 0;
    row_->setContentsMargins(padding, padding, padding, padding);
    const QList<QWidget*> tiles{detect_, lasso_, dots_[0], dots_[1], dots_[2], loupe_};
    if (options_.stretch) {
        // Equal space between the tiles, none outside them.
        row_->setSpacing(0);
        // Six tiles get five equal stretches; skipping the first keeps the outer tiles at the ends
        // of the row.
        for (qsizetype i = 0; i < tiles.size(); ++i) {
            if (i > 0) row_->addStretch(1);
            row_->addWidget(tiles[i]);
        }
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        row_->setSpacing(m::gap);
        for (QWidget* tile : tiles) row_->addWidget(tile);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

    watchTheme(this, [this](const AppTheme&) { update(); });
    watchL10n(this, [this](const l10n::AppLocalizations&) { relabel(); });
    // Both calls need the tiles and icon views to exist, so they come after the row is built.
    relabel();
    restyle();
}

void HoldToolBar::setChoice(HoldToolChoice choice)
{
    if (options_.choice == choice) return;
    options_.choice = choice;
    restyle();
}

QColor HoldToolBar::dotColour(HoldMarkerSize size) const
{
    // activeDot is empty while the lasso is on, and an empty optional equals no size. With the
    // medium size kept under the lasso, all three dots are therefore drawn in the secondary text
    // colour.
    return options_.choice.activeDot() == size ? holdToolLook::blue : colorsOf(this).textSecondary;
}

void HoldToolBar::restyle()
{
    const HoldToolChoice& choice = options_.choice;
    lasso_->setActive(choice.lasso);
    for (HoldMarkerSize size : kHoldMarkerSizes) {
        dotTile(size)->setActive(choice.activeDot() == size);
        dotTile(size)->update();
        // The dot is a child widget that paints itself, so it is asked to repaint along with its
        // tile.
        if (QWidget* dot = dotTile(size)->child()) dot->update();
    }
    loupe_->setActive(choice.loupe());
    lassoIcon_->update();
    loupeIcon_->update();
}

void HoldToolBar::relabel()
{
    const auto catalogue = l10nOf(this);
    // Without a catalogue the tiles keep the labels they have; changeEvent tries again when the
    // bar gets another parent.
    if (!catalogue) return;
    lasso_->setToolTip(catalogue->holdToolLasso());
    lasso_->setAccessibleName(catalogue->holdToolLasso());
    loupe_->setToolTip(catalogue->holdToolLoupe());
    loupe_->setAccessibleName(catalogue->holdToolLoupe());
}

void HoldToolBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The theme colours and the catalogue are looked up from this widget, so a new parent can
    // change what both lookups find.
    if (event->type() == QEvent::ParentChange) {
        relabel();
        restyle();
    }
}

int HoldToolBar::naturalWidth() const
{
    namespace m = holdToolBarMetrics;
    const int padding = options_.framed ? m::framePadding : 0;
    // Six tiles and five gaps: 6 * 32 + 5 * 6 = 222 px, or 234 with the frame's padding of 6 on
    // both sides.
    return 6 * int(m::tileExtent) + 5 * m::gap + 2 * padding;
}

QSize HoldToolBar::sizeHint() const
{
    namespace m = holdToolBarMetrics;
    const int padding = options_.framed ? m::framePadding : 0;
    return {naturalWidth(), int(m::tileExtent) + 2 * padding};
}

QSize HoldToolBar::minimumSizeHint() const
{
    namespace m = holdToolBarMetrics;
    const int padding = options_.framed ? m::framePadding : 0;
    // A stretched bar may lose all its space between tiles but never shrinks them, so its minimum
    // is 6 * 32 = 192 px plus padding. The other kind may go down to three quarters: 222 * 0.75 =
    // 166.5, rounded up to 167.
    if (options_.stretch) return {6 * int(m::tileExtent) + 2 * padding, int(m::tileExtent) + 2 * padding};
    return {int(std::ceil(naturalWidth() * m::minScale)), int(m::tileExtent) + 2 * padding};
}

void HoldToolBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitTiles();
}

void HoldToolBar::fitTiles()
{
    namespace m = holdToolBarMetrics;
    // Stretched tiles keep their full side; the stretches between them take up changes in width.
    if (options_.stretch) return;
    // Narrower than its natural width, the row shrinks as a whole: tiles and gaps alike.
    const double scale = std::clamp(double(width()) / naturalWidth(), m::minScale, 1.0);
    // For an unframed bar 200 px wide the scale is 200 / 222, about 0.90, which gives tiles of 29
    // px and gaps of 5: 6 * 29 + 5 * 5 = 199.
    const int side = qRound(m::tileExtent * scale);
    row_->setSpacing(qRound(m::gap * scale));
    // The spacing is set before this return because it can change while the side does not: going
    // from 204 to 203 px, the side stays 29 but the gap drops from 6 to 5.
    if (side == tileSide_) return;
    tileSide_ = side;
    for (HoldToolTile* tile : {detect_->tile(), lasso_, dots_[0], dots_[1], dots_[2], loupe_}) tile->setFixedSize(side, side);
    // The detection button holds a tile of its own, so the outer widget has to follow the inner
    // tile's side.
    detect_->setFixedSize(side, side);
}

void HoldToolBar::paintEvent(QPaintEvent*)
{
    namespace m = holdToolBarMetrics;
    if (!options_.framed) return;
    const AppColors colours = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so moving the path in by half the line width keeps the whole
    // border inside the widget.
    const double inset = m::borderWidth / 2;
    painter.setPen(QPen(colours.border, m::borderWidth));
    painter.setBrush(colours.surface);
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), m::radius, m::radius);
}

}  // namespace vrex
