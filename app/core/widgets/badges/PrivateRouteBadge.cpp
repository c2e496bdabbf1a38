/*
 * A fixed-size, tappable eye-off icon that opens an explanatory dialog. The constructor sets up
 * the icon, focus ring, tap action and spoken name; a tap starts explain() as a task nobody
 * awaits, which fetches its texts at that moment.
 */
#include "core/widgets/badges/PrivateRouteBadge.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/dialogs/InfoDialog.h"

#include <QLayout>

namespace vrex {

namespace {

namespace privateRouteMetrics {
constexpr int padding = 4;
// The grey of the eye (the same in both modes).
constexpr QColor grey = mediumGrey;
}  // namespace privateRouteMetrics

}  // namespace

PrivateRouteBadge::PrivateRouteBadge(int iconSize, QWidget* parent)
    : AccessibleTapTarget(QAccessible::Button, parent)
{
    // The padding enlarges the tap area on each side: a 16 px icon gives 16 + 2 * 4 = 24, and half
    // of that, 12, makes the ring a circle.
    const int side = iconSize + 2 * privateRouteMetrics::padding;
    setFixedSize(side, side);
    setChild(new IconView(glyphIcon(Glyph::visibilityOff), iconSize,
                          [](const AppTheme&) { return privateRouteMetrics::grey; }));
    // Has to follow setChild, as the layout can only align a widget it already holds.
    layout()->setAlignment(child(), Qt::AlignCenter);
    setRingRadius(side / 2.0);
    setOnTap([this] { runUnawaited(explain(this)); });
    watchL10n(this, [this](const l10n::AppLocalizations& l) { setAccessibleName(l.routePrivateTitle()); });
}

QCoro::Task<> PrivateRouteBadge::explain(const QWidget* context)
{
    // The context is used only here, before the wait. The dialog gets its own texts, so the badge
    // may be destroyed while the dialog is open.
    const auto l = l10nOf(context);
    InfoDialogOptions dialog;
    dialog.icon = glyphIcon(Glyph::visibilityOff);
    dialog.iconAbove = true;
    dialog.title = l->routePrivateTitle();
    dialog.paragraphs = QStringList{l->routePrivateBody()};
    dialog.buttonLabel = l->commonGotIt();
    dialog.filledButton = true;
    co_await showInfoDialog(std::move(dialog));
}

}  // namespace vrex
