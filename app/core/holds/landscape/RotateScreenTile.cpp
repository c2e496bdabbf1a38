/*
 * Wraps a HoldToolTile around a scaled icon and keeps its tooltip and accessible name current. A
 * label set by the owner wins; without one, relabel() takes the localized text found from this
 * widget, so it runs again when the label, the language or the parent changes.
 */
#include "core/holds/landscape/RotateScreenTile.h"

#include "app/l10n/AppLocalizations.h"
#include "core/holds/tools/HoldBarIcons.h"
#include "core/holds/tools/HoldToolTile.h"
#include "core/localization/Localization.h"
#include "core/widgets/IconView.h"

#include <QEvent>
#include <QVBoxLayout>

namespace vrex {

RotateScreenTile::RotateScreenTile(double scale, std::function<void()> onTap, std::optional<QString> label, QWidget* parent)
    : QWidget(parent), label_(std::move(label))
{
    namespace m = rotateScreenTileMetrics;
    setObjectName(QStringLiteral("RotateScreenTile"));
    // The icon needs whole pixels: at scale 1.2, 19 becomes 22.8 and is rounded to 23, while the
    // tile's extent stays 38.4.
    icon_ = new IconView(holdRotateScreenIcon(), qRound(m::iconSize * scale),
                         [](const AppTheme& theme) { return theme.colors.textSecondary; });
    HoldToolTileOptions options;
    options.filled = false;
    options.extent = m::extent * scale;
    options.child = icon_;
    options.onTap = std::move(onTap);
    tile_ = new HoldToolTile(options, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tile_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    watchL10n(this, [this](const l10n::AppLocalizations&) { relabel(); });
    relabel();
}

void RotateScreenTile::setLabel(std::optional<QString> label)
{
    label_ = std::move(label);
    relabel();
}

void RotateScreenTile::relabel()
{
    QString text;
    // A label that is present but empty still wins over the catalogue.
    if (label_) text = *label_;
    else if (const auto catalogue = l10nOf(this)) text = catalogue->routeLandscapeOpen();
    tile_->setToolTip(text);
    tile_->setAccessibleName(text);
}

void RotateScreenTile::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The catalogue is looked up from this widget, so a new parent can bring another one.
    if (event->type() == QEvent::ParentChange) relabel();
}

}  // namespace vrex
