/*
 * Centres one icon button in a row and takes its label and tooltip from the localizations.
 */
#include "features/home/presentation/common/HomeMoreButton.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"

#include <QHBoxLayout>

namespace vrex {

HomeMoreButton::HomeMoreButton(std::function<void()> onTap, QWidget* parent) : QWidget(parent)
{
    namespace m = homeMoreButtonMetrics;
    setObjectName(QStringLiteral("homeMoreButton"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* icon = new IconView(glyphIcon(Glyph::expandMore), m::iconSize, [](const AppTheme& t) { return t.colors.textSecondary; });
    // The label starts empty because the l10n watch below supplies it.
    button_ = new HitArea(icon, std::move(onTap), QString(), m::size, std::nullopt, this);
    button_->setObjectName(QStringLiteral("homeShowAll"));
    // The alignment keeps the button at its own size in the middle; without it the layout could
    // stretch the tap area across the row.
    row->addWidget(button_, 0, Qt::AlignHCenter);
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        button_->setLabel(l.homeShowAll());
        button_->setToolTip(l.homeShowAll());
    });
}

}  // namespace vrex
