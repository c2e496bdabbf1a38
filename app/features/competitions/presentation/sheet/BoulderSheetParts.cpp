/*
 * Provides three small widgets for editing a boulder: a panel that asks for a photo, a line that
 * tells how saving stands, and a map on which a pin is placed. User input leaves the panel and the
 * map through the callbacks given to their constructors. The status line keeps its state and
 * redraws from it, both when the state changes and when the language does.
 */
#include "features/competitions/presentation/sheet/BoulderSheetParts.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/routes/widgets/RouteMapPositionImage.h"
#include "core/theme/AppColors.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace vrex {

namespace {

AddPhotoPanelLook boulderPhotoPanelLook()
{
    namespace m = boulderSheetLook;
    AddPhotoPanelLook look;
    look.objectName = QStringLiteral("boulderPhotoPanel");
    look.height = m::photoPanelHeight;
    look.glyph = Glyph::addAPhoto;
    look.iconSize = m::photoPanelIcon;
    // The title is a function and not a text, so it is looked up in the localizations the panel
    // passes in.
    look.title = [](const l10n::AppLocalizations& l) { return l.compPhotoTheRoute(); };
    return look;
}

}  // namespace

BoulderPhotoPanel::BoulderPhotoPanel(std::function<void()> onTap, QWidget* parent)
    : AddPhotoPanel(boulderPhotoPanelLook(), std::move(onTap), parent)
{
}

BoulderSaveStatusLine::BoulderSaveStatusLine(QWidget* parent) : QWidget(parent)
{
    namespace m = boulderSheetLook;
    setObjectName(QStringLiteral("boulderSaveStatus"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m::statusGap);
    // Icon and text are created without a parent; adding them to the row installed on this widget
    // makes the widget their owner.
    icon_ = new IconView(glyphIcon(Glyph::checkCircleOutline), m::statusIcon,
                         [](const AppTheme& theme) { return theme.colors.textMuted; });
    row->addWidget(icon_, 0, Qt::AlignTop);
    text_ = new StyledText(QString(), [](const AppTheme& theme) { return theme.text.bodySmall; });
    row->addWidget(text_, 1);
    // Set up last, because restyle() uses both icon_ and text_. As it reads state_, a change of
    // language rewords the current state without another call of show().
    watchL10n(this, [this](const l10n::AppLocalizations&) { restyle(); });
}

// This overload hides QWidget::show(), so code holding this type uses setVisible(true) to make the
// widget visible.
void BoulderSaveStatusLine::show(BoulderSaveState state)
{
    state_ = state;
    restyle();
}

void BoulderSaveStatusLine::restyle()
{
    const auto l = l10nOf(this);
    const bool amber = state_ == BoulderSaveState::unfinished;
    switch (state_) {
    case BoulderSaveState::failed:
        icon_->setIcon(glyphIcon(Glyph::cloudOff));
        icon_->setColourOf([](const AppTheme&) { return brand::errorRed; });
        text_->setText(l->compDraftSaveFailed());
        break;
    case BoulderSaveState::saving:
        icon_->setIcon(glyphIcon(Glyph::cloudUpload));
        icon_->setColourOf([](const AppTheme& theme) { return theme.colors.textMuted; });
        text_->setText(l->compDraftSaving());
        break;
    // Both states mean that the data was stored, so they share the icon and differ only in the
    // text and its colour.
    case BoulderSaveState::unfinished:
    case BoulderSaveState::saved:
        // The kit has no cloud with a check: the check in a ring says "kept" as well.
        icon_->setIcon(glyphIcon(Glyph::checkCircleOutline));
        icon_->setColourOf([](const AppTheme& theme) { return theme.colors.textMuted; });
        text_->setText(amber ? l->compBoulderUnfinished() : l->compDraftSaved());
        break;
    }
    // The style function may run again after this method has returned, so it captures `amber` by
    // value. A failed save colours only the icon red; its text keeps the secondary colour.
    text_->setStyleOf([amber](const AppTheme& theme) {
        return theme.text.bodySmall.withColor(amber ? brand::warningAmber : theme.colors.textSecondary);
    });
    // Has to follow the switch, since it copies the text that was just set for the state.
    setAccessibleName(text_->text());
}

BoulderMapPinPicker::BoulderMapPinPicker(QString mapUrl, std::optional<double> x, std::optional<double> y,
                                         std::function<void(double, double)> onPick, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("boulderMapPinPicker"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    RouteMapPositionImageOptions options;
    options.imageUrl = std::move(mapUrl);
    options.x = x;
    options.y = y;
    options.borderRadius = boulderSheetLook::mapRadius;
    // A press at 1.04, -0.2 is reported as 1.0, 0.0. An empty callback is allowed and simply
    // ignores the press.
    options.onPick = [onPick = std::move(onPick)](double px, double py) {
        if (onPick) onPick(std::clamp(px, 0.0, 1.0), std::clamp(py, 0.0, 1.0));
    };
    image_ = new RouteMapPositionImage(options);
    column->addWidget(image_);
}

// Unlike picked positions, these are not clamped here, so the caller passes fractions within 0..1.
void BoulderMapPinPicker::setPin(std::optional<double> x, std::optional<double> y)
{
    image_->setPosition(x, y);
}

}  // namespace vrex
