/*
 * Builds the two sheets and opens them as coroutines that return the user's answer. Each row holds
 * a copy of the values the sheet was opened with, and a tap passes a finished result to close().
 * The sort sheet answers with the tapped order, while the filter sheet has routeFilterSheetTap or
 * routeFilterSheetSwitch work out the new filters and grouping. The opening functions wait for
 * that result and hand it on.
 */
#include "features/walls/presentation/detail/list/RouteListSheets.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/ToggleSwitch.h"
#include "platform/router/Modals.h"

#include <QHBoxLayout>

namespace vrex {

namespace sheetRowSize = routeSheetMetrics;

RouteSortSheet::RouteSortSheet(RouteListSort current, bool groupingOffered, QWidget* parent)
    : RouteListSheet(Glyph::sort, parent)
{
    setObjectName(QStringLiteral("routeSortSheet"));
    watchL10n(this, [this](const l10n::AppLocalizations& l) { setTitle(l.wallSortRoutes()); });
    // The order of routeSortSheetModes is the order of the rows and of options_.
    for (const RouteListSort mode : routeSortSheetModes(groupingOffered)) {
        auto* option = new RouteSortOption(mode, mode == current, [this, mode] { close(mode); });
        options_.push_back(option);
        addRow(option);
    }
    // Called after the last row has been added, as in the filter sheet; a new row belongs above
    // it.
    finish();
}

RouteFilterSheet::RouteFilterSheet(RouteListFilters filters, std::optional<bool> grouping, QWidget* parent)
    : RouteListSheet(Glyph::tune, parent)
{
    setObjectName(QStringLiteral("routeFilterSheet"));
    watchL10n(this, [this](const l10n::AppLocalizations& l) { setTitle(l.wallFilterRoutes()); });
    // Tests whether a value was given, not whether it is true. No value leaves the row out, false
    // shows it with the switch off, and true shows it with the switch on.
    if (grouping) {
        const bool on = *grouping;
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(sheetRowSize::paddingH, 0, sheetRowSize::paddingH, 0);
        line->setSpacing(sheetRowSize::rowGap);
        row->setFixedHeight(sheetRowSize::rowHeight);
        // The icon's colour follows the grouping at opening and need not follow the switch, since
        // flipping the switch closes the sheet.
        line->addWidget(new IconView(glyphIcon(Glyph::viewAgenda), sheetRowSize::rowIconSize, [on](const AppTheme& t) {
            return on ? t.colors.accent : t.colors.textSecondary;
        }));
        auto* title = new StyledText(QString(), [](const AppTheme& t) {
            return TextStyle{.size = sheetRowSize::labelSize, .weight = sheetRowSize::idleWeight, .color = t.colors.textPrimary};
        });
        line->addWidget(title, 1, Qt::AlignVCenter);
        // Answers with the filters as they were at opening together with the switch's new value.
        switch_ = new ToggleSwitch(on, [this, filters](bool value) { close(routeFilterSheetSwitch(filters, value)); });
        switch_->setObjectName(QStringLiteral("groupBySector"));
        line->addWidget(switch_, 0, Qt::AlignVCenter);
        watchL10n(this, [title, this](const l10n::AppLocalizations& l) {
            title->setText(l.sortBySector());
            switch_->setAccessibleName(l.sortBySector());
        });
        addRow(row);
        // The row is a plain container, so the switch inside it is handed over for focus
        // separately.
        addFocusable(switch_);
        addDivider();
    }
    for (const RouteListFilter mode : allRouteListFilters) {
        // grouping is passed along too, because the result of a filter tap carries both the
        // filters and the grouping.
        auto* option = new RouteFilterOption(mode, filters.contains(mode), [this, filters, mode, grouping] {
            close(routeFilterSheetTap(filters, mode, grouping));
        });
        options_.push_back(option);
        addRow(option);
    }
    finish();
}

QCoro::Task<std::optional<RouteListSort>> showRouteSortSheet(QWidget* context, RouteListSort current,
                                                             bool groupingOffered)
{
    // The sheet is opened without the context widget, so nothing here depends on it.
    Q_UNUSED(context);
    // The builder owns copies of its values and makes a new sheet on each call.
    router::ModalBuilder builder = [current, groupingOffered]() -> QWidget* {
        return new RouteSortSheet(current, groupingOffered);
    };
    const router::SheetOptions options = BottomSheetFrame::sheetOptions(BottomSheetStyle{});
    // The type named here has to match what RouteSortSheet passes to close().
    auto shown = router::showBottomSheet<RouteListSort>(std::move(builder), options);
    co_return co_await shown;
}

QCoro::Task<std::optional<RouteFilterSheetResult>> showRouteFilterSheet(QWidget* context, RouteListFilters filters,
                                                                        std::optional<bool> grouping)
{
    Q_UNUSED(context);
    router::ModalBuilder builder = [filters, grouping]() -> QWidget* { return new RouteFilterSheet(filters, grouping); };
    const router::SheetOptions options = BottomSheetFrame::sheetOptions(BottomSheetStyle{});
    // The filter sheet's close() calls pass what the two routeFilterSheet functions return, so
    // this type goes together with theirs.
    auto shown = router::showBottomSheet<RouteFilterSheetResult>(std::move(builder), options);
    co_return co_await shown;
}

}  // namespace vrex
