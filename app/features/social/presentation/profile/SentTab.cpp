/*
 * Lists a user's sends from a stats watch and swaps between loader, error view, empty text and
 * list. The watch callback turns the raw maps into sorted records and calls rebuild; changes of
 * side margin and language call rebuild as well. Rebuild either feeds new records to the existing
 * list or clears the layout and builds the view that fits the current state. The existing list is
 * kept where possible because a new one would lose what the user has set in it.
 */
#include "features/social/presentation/profile/SentTab.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/walls/ClimbScopeBar.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/layout/Adaptive.h"
#include "features/social/presentation/profile/PersonStatsWatch.h"
#include "core/profile/widgets/sends/FilteredSentList.h"
#include "core/profile/widgets/sends/SentRouteListItem.h"

#include <QVBoxLayout>

#include <cmath>

namespace vrex::userProfile {

namespace {

void sentTabClear(QVBoxLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
}

}  // namespace

SentTab::SentTab(QString userId, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sentTab"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    watch_ = new PersonStatsWatch(this, std::move(userId), true, [this](const PersonStatsWatch::State& state) {
        // Records are dropped first, so a state without maps leaves them unset, which rebuild
        // shows as error or loader. An empty list of maps gives set but empty records, which means
        // no sends.
        records_.reset();
        if (state.maps) {
            std::vector<RouteStat> records;
            records.reserve(state.maps->size());
            for (const auto& map : *state.maps) records.push_back(RouteStat::fromMap(map));
            records_ = sortSendsNewestFirst(std::move(records));
        }
        rebuild();
    });
    Adaptive::watchViewWidth(this, [this](double width) {
        const int side = static_cast<int>(std::lround(contentSidePaddingFor(width)));
        // Widths that round to the same margin are ignored, so dragging the window edge doesn't
        // trigger needless rebuilds.
        if (side == side_) return;
        side_ = side;
        rebuild();
    });
    watchL10n(this, [this](const l10n::AppLocalizations&) { rebuild(); });
}

void SentTab::rebuild()
{
    // Covers a state delivered while the watch is still being constructed: watch_ is null then and
    // its state can't be read yet. The language watcher set up at the end of the constructor asks
    // for a rebuild later.
    if (!watch_) return;
    // A new list while sends show: the list keeps its search, sort and flash filter.
    if (list_ && records_ && !records_->empty() && side_ == builtSide_) {
        list_->setRecords(*records_);
        return;
    }
    builtSide_ = side_;
    // The old list is only scheduled for deletion, so the QPointer would still point to it until
    // the event loop runs. Without this reset, records arriving in between could go to the dying
    // list instead of a new one.
    list_ = nullptr;
    sentTabClear(layout_);
    const PersonStatsWatch::State& state = watch_->state();
    // An error takes the page only when there are no records; if the state carries both, the
    // records stay visible.
    if (state.error && !records_) {
        layout_->addStretch(1);
        layout_->addWidget(new AsyncErrorView(state.error, {}, this), 0, Qt::AlignCenter);
        layout_->addStretch(1);
        return;
    }
    if (!records_) {
        layout_->addStretch(1);
        layout_->addWidget(new ClimberLoader(ClimberLoader::defaultSize, std::nullopt, this), 0, Qt::AlignCenter);
        layout_->addStretch(1);
        return;
    }
    layout_->addWidget(new ClimbScopeBar(QMargins(side_, sentTabMetrics::topGap, side_, 0), this));
    if (records_->empty()) {
        auto* empty = new StyledText(l10nOf(this)->userNoSends(), [](const AppTheme& t) {
            return t.text.bodyMedium.withColor(t.colors.textSecondary);
        }, this);
        empty->setObjectName(QStringLiteral("userNoSends"));
        empty->setAlignment(Qt::AlignHCenter);
        layout_->addStretch(1);
        layout_->addWidget(empty);
        layout_->addStretch(1);
        return;
    }
    list_ = new FilteredSentList(*records_, QMargins(side_, sentTabMetrics::topGap, side_, sentTabMetrics::bottomGap),
                                 [](const RouteStat& record, const std::vector<RouteStat>& all) -> QWidget* {
                                     return new SentRouteListItem(record, all);
                                 },
                                 this);
    layout_->addWidget(list_, 1);
}

}  // namespace vrex::userProfile
