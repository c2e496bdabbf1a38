/*
 * Builds the detection tile once and keeps it in step with the controller, the module's state, the
 * theme and the language. Changes from these four end in rebuild(), which works out the whole look
 * from current values, so the order in which they arrive does not matter. A tap goes from the tile
 * to tap(), which starts the controller's detection without waiting for it.
 */
#include "core/holds/scan_ui/HoldDetectToolButton.h"

#include "app/l10n/AppLocalizations.h"
#include "core/holds/controller/PhotoRouteEditorController.h"
#include "core/holds/scan_ui/HoldDetectIcon.h"
#include "core/holds/scan_ui/HoldModuleAccess.h"
#include "core/holds/tools/HoldToolTile.h"
#include "core/localization/Localization.h"
#include "core/theme/ProgressRing.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "platform/providers/WidgetRef.h"

#include <QEvent>
#include <QGridLayout>
#include <QVBoxLayout>

namespace vrex {

HoldDetectToolButton::HoldDetectToolButton(PhotoRouteEditorController* controller, bool filled, QWidget* parent)
    : QWidget(parent), controller_(controller)
{
    namespace m = holdDetectToolButtonMetrics;
    auto* content = new QWidget;
    auto* stack = new QGridLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    // Made with an invalid colour; the rebuild() at the end of the constructor sets the real one.
    icon_ = new HoldDetectIcon(QColor(), m::iconSize, content);
    spinner_ = new ProgressRing(m::spinnerSize, m::spinnerStroke, std::nullopt, content);
    stack->addWidget(icon_, 0, 0, Qt::AlignCenter);
    // The same grid cell as the pictogram, so swapping the two leaves the centre where it was.
    stack->addWidget(spinner_, 0, 0, Qt::AlignCenter);
    // Presses pass through the picture to the tile, which owns the tap.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);

    HoldToolTileOptions options;
    options.filled = filled;
    options.extent = m::extent;
    options.child = content;
    options.onTap = [this] { tap(); };
    tile_ = new HoldToolTile(options, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tile_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    if (controller_) listening_ = controller_->addListener([this] { rebuild(); });
    // The status is kept in a member because rebuild() also runs for other reasons and needs the
    // last one.
    providers::watch(this, holdModuleViewProvider, [this](const HoldModuleState& state) {
        moduleStatus_ = state.status;
        rebuild();
    });
    watchTheme(this, [this](const AppTheme&) { rebuild(); });
    watchL10n(this, [this](const l10n::AppLocalizations&) { rebuild(); });
    rebuild();
}

void HoldDetectToolButton::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Colours and texts are looked up through the widget, so a new parent can change both.
    if (event->type() == QEvent::ParentChange) rebuild();
}

void HoldDetectToolButton::tap()
{
    // The pointer turns null once the controller is destroyed. A tap during a scan must not start
    // another one.
    if (!controller_ || controller_->scanning()) return;
    runUnawaited(controller_->detectHolds());
}

void HoldDetectToolButton::rebuild()
{
    const bool scanning = controller_ && controller_->scanning();
    const bool shown = controller_ && controller_->detectShown();
    const AppColors& colours = colorsOf(this);
    tile_->setActive(shown);
    tile_->setToolEnabled(!scanning && controller_);
    icon_->setVisible(!scanning);
    spinner_->setVisible(scanning);
    spinner_->setColour(colours.accent);
    // Shown results win over the module's status: the accent stays even when the module is not
    // ready.
    if (shown) icon_->setColour(colours.accent);
    else if (moduleStatus_ == HoldModuleStatus::ready) icon_->setColour(colours.textSecondary);
    else icon_->setColour(colours.textMuted);
    // Without a catalogue the tile keeps its earlier texts.
    if (const auto catalogue = l10nOf(this)) {
        const QString tip = shown ? catalogue->holdScanHide() : catalogue->holdDetectTooltip();
        tile_->setToolTip(tip);
        tile_->setAccessibleName(tip);
    }
}

}  // namespace vrex
