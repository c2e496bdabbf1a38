/*
 * Shows the user's sends within the chosen climb scope in one of three states: a loader, a
 * filterable list or an empty message. Watchers on the scope, the sends and the view width store
 * their latest value in all_, scope_ and side_, and then call rebuild, which derives the state
 * from these fields alone. Because of that, the watchers may report in any order. When a list is
 * already showing and still has records, rebuild feeds it new ones; otherwise it clears the layout
 * and starts over.
 */
#include "features/profile/presentation/sent/SentRoutesTab.h"

#include "app/l10n/AppLocalizations.h"
#include "core/ascents/AscentProviders.h"
#include "core/localization/Localization.h"
#include "core/profile/widgets/sends/FilteredSentList.h"
#include "core/profile/widgets/sends/SentRouteListItem.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/walls/ClimbScopeBar.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/layout/Adaptive.h"
#include "platform/providers/WidgetRef.h"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace vrex {

namespace sentTabSize = sentRoutesTabMetrics;

namespace {

// The flag of the empty state: brand blue at 20 % in both modes.
class SentTabFlag final : public QWidget {
public:
    explicit SentTabFlag(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("sentTabFlag"));
        setFixedSize(sentTabSize::emptyIcon, sentTabSize::emptyIcon);
    }

protected:
    // The glyph fills the whole fixed square, so emptyIcon sets both the room it takes and the
    // size it is drawn at.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintGlyph(painter, QRectF(rect()), Glyph::flag, withOpacity(brand::blue, sentTabSize::emptyIconOpacity));
    }
};

// Deletes at once, so the caller must drop its pointers to these widgets right after. Stretches
// have no widget, and deleting null does nothing.
void sentTabClear(QVBoxLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        // Rebuilds run from provider updates, never from an event of these widgets.
        delete item->widget();
        delete item;
    }
}

}  // namespace

SentRoutesTab::SentRoutesTab(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sentRoutesTab"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    providers::watch(this, effectiveClimbScopeProvider, [this](ClimbScope scope) {
        // scopeKnown_ is needed because the first scope reported may equal the initial scope_;
        // without it that report would be dropped and the loader would stay.
        if (scopeKnown_ && scope == scope_) return;
        scope_ = scope;
        scopeKnown_ = true;
        rebuild();
    });
    providers::watch(this, userSendsProvider, [this](const providers::AsyncValue<std::vector<RouteStat>>& sends) {
        // Loading with an earlier value still at hand falls to the else branch, so a refresh keeps
        // the list on screen. Only loading with no value brings the loader back, and if all_ is
        // already unset the running loader is left alone.
        if (sends.isLoading() && !sends.hasValue()) {
            if (!all_) return;
            all_.reset();
        } else {
            // An error counts as no sends: the tab shows its empty state, not an error.
            const std::vector<RouteStat>* list = sends.valueOrNull();
            all_ = list ? *list : std::vector<RouteStat>{};
        }
        rebuild();
    });
    Adaptive::watchViewWidth(this, [this](double width) {
        const int side = static_cast<int>(std::lround(contentSidePaddingFor(width)));
        // Compares rounded pixels: paddings of 15.6 and 16.3 both give 16, so resizing rebuilds
        // only when the margin really moves.
        if (side == side_) return;
        side_ = side;
        rebuild();
    });
    // Gives the tab its first content even if no watcher has reported yet; with nothing known that
    // is the loader.
    rebuild();
}

// The margins are handed to the list when it is made, so reuse also requires side_ to equal
// builtSide_; a new margin means a new list, and its search, sort and filter start afresh.
void SentRoutesTab::rebuild()
{
    // A new list of sends while the list shows: the list keeps its search, sort and filter.
    if (list_ && all_ && scopeKnown_ && side_ == builtSide_) {
        std::vector<RouteStat> kept;
        for (const RouteStat& record : *all_) {
            if (climbScopeAllows(scope_, record.wallId)) kept.push_back(record);
        }
        // If a scope leaves none of the sends, say 0 of 12, the list cannot stay and the full
        // rebuild below switches to the empty state.
        if (!kept.empty()) {
            inScope_ = kept;
            list_->setRecords(std::move(kept));
            return;
        }
    }
    builtSide_ = side_;
    sentTabClear(layout_);
    scopeBar_ = nullptr;
    list_ = nullptr;
    empty_ = nullptr;
    // Unset means not known yet, as opposed to an empty vector, which means no sends in this
    // scope.
    inScope_.reset();
    // A negative side_ is treated as no margin.
    const int side = std::max(0, side_);
    if (!all_ || !scopeKnown_) {
        showing_ = Showing::loading;
        layout_->addStretch(1);
        layout_->addWidget(new ClimberLoader(ClimberLoader::defaultSize, std::nullopt, this), 0, Qt::AlignCenter);
        layout_->addStretch(1);
        return;
    }
    std::vector<RouteStat> kept;
    for (const RouteStat& record : *all_) {
        if (climbScopeAllows(scope_, record.wallId)) kept.push_back(record);
    }
    inScope_ = kept;
    // Depends on all sends, not on those in scope: with 5 sends all on other walls the bar stays
    // above the empty message, so the user can switch back. With no sends at all there is nothing
    // to choose between.
    if (!all_->empty()) {
        scopeBar_ = new ClimbScopeBar(QMargins(side, sentTabSize::topGap, side, 0), this);
        layout_->addWidget(scopeBar_);
    }
    if (!kept.empty()) {
        showing_ = Showing::list;
        // inScope_ already holds its own copy, so the records can be moved into the list; kept
        // must not be read after this.
        list_ = new FilteredSentList(std::move(kept), QMargins(side, sentTabSize::listTop, side, sentTabSize::bottomGap),
                                     [](const RouteStat& record, const std::vector<RouteStat>& shown) -> QWidget* {
                                         return new SentRouteListItem(record, shown);
                                     },
                                     this);
        layout_->addWidget(list_, 1);
        return;
    }
    showing_ = Showing::empty;
    empty_ = new QWidget(this);
    empty_->setObjectName(QStringLiteral("sentTabEmpty"));
    auto* column = new QVBoxLayout(empty_);
    column->setContentsMargins(side, 0, side, 0);
    column->setSpacing(sentTabSize::emptyGap);
    column->addWidget(new SentTabFlag(empty_), 0, Qt::AlignHCenter);
    auto* text = new StyledText(l10nOf(this)->userNoSends(), [](const AppTheme& t) {
        return t.text.bodyMedium.withColor(t.colors.textSecondary);
    }, empty_);
    text->setObjectName(QStringLiteral("userNoSends"));
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    // Equal stretches above and below centre the message in whatever height the scope bar leaves.
    layout_->addStretch(1);
    layout_->addWidget(empty_);
    layout_->addStretch(1);
}

}  // namespace vrex
