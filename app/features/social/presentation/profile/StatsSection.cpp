/*
 * Shows one user's climbing statistics beneath a scope bar that stays in place. PersonStatsWatch
 * hands each new state to show(), which empties the content_ column and builds it again from that
 * state; a change of grade scale or language runs the same path with the watch's last state. No
 * widget is updated in place, so stats_ and the visible tiles come from the same pass.
 */
#include "features/social/presentation/profile/StatsSection.h"

#include "app/l10n/AppLocalizations.h"
#include "core/grade/GradeFormat.h"
#include "core/grade/GradeScaleProvider.h"
#include "core/localization/Localization.h"
#include "core/profile/widgets/DifficultyBarChart.h"
#include "core/profile/widgets/MetricRow.h"
#include "core/profile/widgets/StatTile.h"
#include "core/theme/ThemeScope.h"
#include "core/walls/ClimbScopeBar.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vrex::userProfile {

StatsSection::StatsSection(QString userId, std::function<void()> onSends, QWidget* parent)
    : QWidget(parent), onSends_(std::move(onSends))
{
    namespace m = statsSectionMetrics;
    setObjectName(QStringLiteral("statsSection"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(m::topGap);
    // Sits in the outer layout, not in content_, so clearContent() leaves the bar alone while the
    // results below it are replaced.
    layout->addWidget(new ClimbScopeBar(QMargins(), this));
    // Has to exist before the watches below are made, since their callbacks end in show(), which
    // fills this layout.
    content_ = new QVBoxLayout;
    content_->setSpacing(0);
    layout->addLayout(content_);
    // Made ahead of the grade scale watch, whose callback reads watch_ without a null check.
    // show() itself works from its argument and doesn't touch watch_.
    watch_ = new PersonStatsWatch(this, std::move(userId), false, [this](const PersonStatsWatch::State& state) { show(state); });
    // The level labels follow the grade scale and the texts the language.
    gradeScaleScope.watch(this, [this](const GradeScale&) { show(watch_->state()); });
    watchL10n(this, [this](const l10n::AppLocalizations&) {
        if (watch_) show(watch_->state());
    });
}

void StatsSection::clearContent()
{
    // takeAt() hands over the layout item but not the widget in it, so both are released here: the
    // item at once, the widget through the event loop, as it may still be handling an event.
    // Spacers have no widget and go with their item. A nested layout would leave its widgets
    // behind, so everything added to content_ has to be a widget or a spacer.
    while (QLayoutItem* item = content_->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
}

void StatsSection::show(const PersonStatsWatch::State& state)
{
    namespace m = statsSectionMetrics;
    clearContent();
    // Cleared before the early returns, so stats() is empty whenever an error or no data is shown.
    stats_.reset();
    // Tested before the data: a state that carries both an error and maps shows the error alone.
    if (state.error) {
        content_->addSpacing(m::cardGap);
        content_->addWidget(new AsyncErrorView(state.error, {}, this));
        return;
    }
    // Maps that haven't arrived and an empty set end the same way, with nothing below the scope
    // bar.
    if (!state.maps || state.maps->empty()) return;
    const ProfileStats stats = computeProfileStats(*state.maps);
    stats_ = stats;
    const auto l = l10nOf(this);
    const AppColors colours = colorsOf(this);
    content_->addSpacing(m::cardGap);
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(m::tileGap);
    // onSends_ is passed on without being moved from, because the next rebuild needs it again. The
    // other two tiles get an empty callback.
    auto* sends = new StatTile(QString::number(stats.sends), l->profileSends(), Glyph::checkCircle, colours.success,
                               onSends_, this);
    sends->setObjectName(QStringLiteral("statSends"));
    auto* attempts = new StatTile(QString::number(stats.totalAttempts), l->profileAttempts(), Glyph::repeat,
                                  colours.accent, {}, this);
    attempts->setObjectName(QStringLiteral("statAttempts"));
    auto* flashes = new StatTile(QString::number(stats.flashes), l->profileFlashes(), Glyph::flash, colours.warning, {},
                                 this);
    flashes->setObjectName(QStringLiteral("statFlashes"));
    // Equal stretch factors share the row's width among the three tiles whatever the length of
    // their numbers.
    tiles->addWidget(sends, 1);
    tiles->addWidget(attempts, 1);
    tiles->addWidget(flashes, 1);
    // Wrapping the row in a widget makes it one entry of content_. Setting the layout moves the
    // tiles under tileRow, so clearContent() removes all of them by deleting that one widget.
    auto* tileRow = new QWidget(this);
    tileRow->setLayout(tiles);
    tiles->setContentsMargins(0, 0, 0, 0);
    content_->addWidget(tileRow);
    content_->addSpacing(m::cardGap);

    auto* card = new QWidget;
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    auto* title = new StyledText(l->profileStatsTitle(), [](const AppTheme& t) { return t.text.titleMedium; }, card);
    rows->addWidget(title);
    rows->addSpacing(m::titleGap);
    // Read afresh in each pass, which is why the grade scale watch can ignore its argument and
    // just call show().
    const GradeScale scale = gradeScaleScope.of(this);
    auto* flashRate = new MetricRow(l->profileFlashRate(), QString::number(stats.flashRate) + QLatin1Char('%'), card);
    flashRate->setObjectName(QStringLiteral("metricFlashRate"));
    rows->addWidget(flashRate);
    auto* average = new MetricRow(l->profileAvgAttempts(), stats.avgAttempts, card);
    average->setObjectName(QStringLiteral("metricAvgAttempts"));
    rows->addWidget(average);
    // A missing level drops the whole row, so an unknown difficulty isn't mistaken for the lowest
    // grade. The hardest level below follows the same rule.
    if (stats.avgLevel) {
        auto* level = new MetricRow(l->profileAvgDifficulty(), GradeFormat::levelLabel(*stats.avgLevel, scale), card);
        level->setObjectName(QStringLiteral("metricAvgDifficulty"));
        rows->addWidget(level);
    }
    if (stats.maxLevel) {
        auto* hardest = new MetricRow(l->profileHardest(), GradeFormat::levelLabel(*stats.maxLevel, scale), card);
        hardest->setObjectName(QStringLiteral("metricHardest"));
        rows->addWidget(hardest);
    }
    content_->addWidget(new VrexCard(card, VrexCard::Options{.padding = m::cardPadding}, this));
    // The gap is added together with the chart, so without a histogram the card ends the column
    // with no blank space after it.
    if (!stats.histogram.empty()) {
        content_->addSpacing(m::cardGap);
        content_->addWidget(new UserDifficultyBarChart(stats.histogram, this));
    }
}

}  // namespace vrex::userProfile
