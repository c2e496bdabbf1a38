/*
 * Shows and explains that a route is hidden: a dialog with the button that opens it, a painted
 * badge, and a tile with a switch for choosing it. The tile's state lies in hidden_ and
 * forcedByWall_. Its setters, a language change and the switch all go through refresh, which
 * brings texts, eye icon and switch into line and asks for a repaint. Texts come from the
 * localisation watchers, so they follow the language.
 */
#include "core/widgets/layout/VisibilityWidgets.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/LookColours.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/badges/IconLabel.h"
#include "core/widgets/controls/ToggleSwitch.h"
#include "core/widgets/dialogs/InfoDialog.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

namespace {

namespace visibilityInfoMetrics {
constexpr int buttonSide = 32;
constexpr int iconSize = 18;
constexpr int titleIconSize = 22;
constexpr int paragraphGap = 10;
}  // namespace visibilityInfoMetrics

namespace hiddenBadgeMetrics {
constexpr QColor amber = brand::warningAmber;
constexpr QColor darkAmber = hiddenBadgeTextColour;
constexpr double fillOpacity = 0.16;
// Used for both measuring and painting the badge, so its size fits what is drawn in it.
constexpr IconLabelLook look{.iconSize = 12};
}  // namespace hiddenBadgeMetrics

namespace visibilityTileMetrics {
constexpr double radius = 12;
constexpr double borderWidth = 1;
constexpr int iconSize = 22;
constexpr int iconGap = 12;
constexpr int textGap = 2;
constexpr int trailingGap = 4;
// Left, top, right, bottom: the side with the eye gets 4 px more than the others.
constexpr QMargins padding{14, 10, 10, 10};
constexpr double onFill = 0.08;
constexpr double onBorder = 0.30;
constexpr double offFill = 0.07;
constexpr double offBorder = 0.25;
}  // namespace visibilityTileMetrics

TextStyle hiddenBadgeText()
{
    return TextStyle{.size = 11, .weight = 700, .color = hiddenBadgeMetrics::darkAmber};
}

}  // namespace

// The context is read only before the await, so the widget that asked may go while the dialog is
// open.
QCoro::Task<> showVisibilityInfo(const QWidget* context)
{
    const auto l = l10nOf(context);
    InfoDialogOptions dialog;
    dialog.icon = glyphIcon(Glyph::visibilityOff);
    dialog.iconSize = visibilityInfoMetrics::titleIconSize;
    dialog.iconAbove = false;
    dialog.title = l->visHiddenRoute();
    dialog.paragraphs = QStringList{l->visRouteDraft(), l->visRoutePublish(), l->visRoutesWithWall()};
    dialog.paragraphGap = visibilityInfoMetrics::paragraphGap;
    dialog.buttonLabel = l->commonGotIt();
    dialog.filledButton = false;
    co_await showInfoDialog(std::move(dialog));
}

VisibilityInfoButton::VisibilityInfoButton(QWidget* parent) : AccessibleTapTarget(QAccessible::Button, parent)
{
    setFixedSize(visibilityInfoMetrics::buttonSide, visibilityInfoMetrics::buttonSide);
    setChild(new IconView(glyphIcon(Glyph::info), visibilityInfoMetrics::iconSize,
                          [](const AppTheme& t) { return t.colors.textMuted; }));
    // Without an alignment the layout would stretch the icon over the whole button; centred, an 18
    // px icon in 32 px has 7 px on each side.
    layout()->setAlignment(child(), Qt::AlignCenter);
    // Half the side, 16 px, makes the ring a circle.
    setRingRadius(visibilityInfoMetrics::buttonSide / 2.0);
    // A tap handler cannot await, so the dialog's task is handed over to run by itself.
    setOnTap([this] { runUnawaited(showVisibilityInfo(this)); });
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        setToolTip(l.commonInformation());
        setAccessibleName(l.commonInformation());
    });
}

HiddenBadge::HiddenBadge(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Holds the badge to its size hint, so a layout neither stretches the pill nor squeezes its
    // text.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        text_ = l.visHiddenBadge();
        setAccessibleName(text_);
        // The size hint depends on the text; without this the layout would keep the width of the
        // previous language.
        updateGeometry();
        update();
    });
}

QSize HiddenBadge::sizeHint() const
{
    return iconLabelSize(hiddenBadgeMetrics::look, hiddenBadgeText(), text_);
}

void HiddenBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(hiddenBadgeMetrics::amber, hiddenBadgeMetrics::fillOpacity));
    // A radius of half the height makes the ends full half circles, whatever height the text
    // gives.
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    paintIconLabel(painter, box, hiddenBadgeMetrics::look, glyphIcon(Glyph::visibilityOff), hiddenBadgeText(), text_);
}

// Builds the row from left to right: eye, texts, information button, switch. Title and subtitle
// start empty, and refresh fills them and gives the switch its action.
HideOnCreateTile::HideOnCreateTile(bool hidden, std::function<void(bool)> onChanged, bool forcedByWall, QWidget* parent)
    : QWidget(parent), hidden_(hidden), forcedByWall_(forcedByWall), onChanged_(std::move(onChanged))
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(visibilityTileMetrics::padding);
    row->setSpacing(0);

    // The eye: closed in the accent colour when on, open in the secondary text colour when off.
    eyeOff_ = new IconView(glyphIcon(Glyph::visibilityOff), visibilityTileMetrics::iconSize,
                           [](const AppTheme& t) { return t.colors.accent; }, this);
    eye_ = new IconView(glyphIcon(Glyph::visibility), visibilityTileMetrics::iconSize,
                        [](const AppTheme& t) { return t.colors.textSecondary; }, this);
    // Both eyes sit in the row, but refresh shows just one. A hidden widget takes no room in a
    // layout, so the two appear in the same place.
    row->addWidget(eyeOff_, 0, Qt::AlignVCenter);
    row->addWidget(eye_, 0, Qt::AlignVCenter);
    row->addSpacing(visibilityTileMetrics::iconGap);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(visibilityTileMetrics::textGap);
    title_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.titleMedium.withSize(14).withWeight(700); },
                            this);
    subtitle_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = 12, .weight = 400, .lineHeight = 1.35, .color = t.colors.textSecondary};
    }, this);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    // The only stretch in the row: the texts take the spare width and push the button and switch
    // to the right edge.
    row->addLayout(texts, 1);
    row->addSpacing(visibilityTileMetrics::trailingGap);

    info_ = new VisibilityInfoButton(this);
    row->addWidget(info_, 0, Qt::AlignVCenter);
    row->addSpacing(visibilityTileMetrics::trailingGap);
    switch_ = new ToggleSwitch(isOn(), {}, this);
    row->addWidget(switch_, 0, Qt::AlignVCenter);

    // The border and fill are painted from theme colours, so a theme change needs a repaint.
    watchTheme(this, [this](const AppTheme&) { update(); });
    watchL10n(this, [this](const l10n::AppLocalizations&) { refresh(); });
}

// Sets the choice from outside without calling onChanged_, so an owner can pass its own state back
// in without a loop.
void HideOnCreateTile::setHidden(bool hidden)
{
    if (hidden_ == hidden) return;
    hidden_ = hidden;
    refresh();
}

// Leaves hidden_ alone, so the user's own choice survives the forcing. With hidden_ false, forcing
// on and then off takes the subtitle from visForcedByWall back to visVisibleAll.
void HideOnCreateTile::setForcedByWall(bool forced)
{
    if (forcedByWall_ == forced) return;
    forcedByWall_ = forced;
    refresh();
}

QString HideOnCreateTile::title() const
{
    return title_->text();
}

QString HideOnCreateTile::subtitle() const
{
    return subtitle_->text();
}

// Safe to repeat, as it derives everything from the current state. A new text, icon or control
// that depends on that state belongs here, so that each way of changing it is covered.
void HideOnCreateTile::refresh()
{
    const auto l = l10nOf(this);
    const bool on = isOn();
    title_->setText(l->visHideRouteAction());
    // The wall's reason goes before the user's choice: while forced, the subtitle is the same
    // whatever hidden_ holds.
    subtitle_->setText(forcedByWall_ ? l->visForcedByWall() : hidden_ ? l->visOnlyYou() : l->visVisibleAll());
    eyeOff_->setVisible(on);
    eye_->setVisible(!on);
    switch_->setValue(on);
    // Forced by the wall, the switch shows on and does not react.
    if (forcedByWall_) {
        switch_->setOnChanged({});
    } else {
        switch_->setOnChanged([this](bool hidden) {
            // State and look change before the action runs, so an owner reading the tile from its
            // action finds the new choice.
            hidden_ = hidden;
            refresh();
            if (onChanged_) {
                // The action may replace this tile's action: run a copy.
                const auto action = onChanged_;
                action(hidden);
            }
        });
    }
    // The switch is announced by the tile's title, so this must follow the title's setText above.
    switch_->setAccessibleName(title_->text());
    // The box's colours depend on the state too, and they are painted by the tile itself rather
    // than by a child.
    update();
}

void HideOnCreateTile::paintEvent(QPaintEvent*)
{
    const AppColors colours = colorsOf(this);
    const bool on = isOn();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so the box is drawn in by half the border to keep the line
    // inside the widget. With a 1 px border, a tile 300 by 60 gets a box from 0.5 to 299.5 across
    // and 0.5 to 59.5 down.
    const double half = visibilityTileMetrics::borderWidth / 2;
    const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
    // On, border and fill use the fixed brand blue; off, they use the theme's muted text colour.
    // In both cases the border is the stronger, 0.30 over 0.08 when on.
    painter.setPen(QPen(on ? withOpacity(brand::blue, visibilityTileMetrics::onBorder)
                           : withOpacity(colours.textMuted, visibilityTileMetrics::offBorder),
                        visibilityTileMetrics::borderWidth));
    painter.setBrush(on ? withOpacity(brand::blue, visibilityTileMetrics::onFill)
                        : withOpacity(colours.textMuted, visibilityTileMetrics::offFill));
    painter.drawRoundedRect(box, visibilityTileMetrics::radius, visibilityTileMetrics::radius);
}

}  // namespace vrex
