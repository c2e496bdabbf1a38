/*
 * Turns the tag counts of a user's sent routes into a card that shows chips, a radar or a hint.
 * The provider's value passes through setCounts, which drops unchanged counts and otherwise calls
 * rebuild. Language and profanity filter changes call rebuild directly, because the texts differ
 * while the counts do not. Each rebuild empties the body and makes its widgets anew, so radar_ and
 * hint_ are valid only until the next one.
 */
#include "features/profile/presentation/charts/TagRadarChart.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/controls/WrapRow.h"
#include "features/profile/data/charts/SentRouteTags.h"
#include "features/profile/presentation/charts/TagCountChip.h"
#include "features/profile/presentation/charts/TagRadarPainter.h"
#include "platform/providers/WidgetRef.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace vrex {

TagRadarChart::TagRadarChart(QString uid, QWidget* parent) : QWidget(parent), uid_(std::move(uid))
{
    namespace m = tagRadarChartMetrics;
    setObjectName(QStringLiteral("tagRadarChart"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    title_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.titleMedium; }, content);
    title_->setObjectName(QStringLiteral("tagRadarChartTitle"));
    column->addWidget(title_);
    column->addSpacing(m::titleGap);
    body_ = new QWidget(content);
    bodyLayout_ = new QVBoxLayout(body_);
    bodyLayout_->setContentsMargins(0, 0, 0, 0);
    bodyLayout_->setSpacing(0);
    column->addWidget(body_);
    outer->addWidget(new VrexCard(content, VrexCard::Options{.padding = m::padding, .radius = m::radius}, this));
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.profileTagsChart());
        rebuild();
    });
    // The chip texts are censored when they are made, so a change of the filter needs new chips.
    profanityScope.watch(this, [this](const bool&) { rebuild(); });
    if (!uid_.isEmpty()) {
        watch(
            this, sentRouteTagsProvider(uid_),
            [this](const providers::AsyncValue<SentTagCounts>& value) {
                // A value that carries an error counts as no tags, even if it still holds earlier
                // data.
                const SentTagCounts* counts = value.hasError() ? nullptr : value.valueOrNull();
                setCounts(counts ? *counts : SentTagCounts());
            },
            [this](std::exception_ptr) { setCounts({}); });
    }
    // setCounts ignores counts equal to the initial empty ones, and an empty uid has no watch at
    // all, so the body is filled here in any case.
    rebuild();
}

std::vector<TagCountChip*> TagRadarChart::chips() const
{
    // Those shown: a rebuild hides the chips it replaces until they are deleted.
    std::vector<TagCountChip*> shown;
    // The search covers all descendants, as the chips are handed to a WrapRow and not put directly
    // in body_. isVisibleTo also looks at the widgets in between, so hiding the old row is enough
    // to leave out its chips.
    for (TagCountChip* chip : body_->findChildren<TagCountChip*>()) {
        if (chip->isVisibleTo(body_)) shown.push_back(chip);
    }
    return shown;
}

void TagRadarChart::setCounts(SentTagCounts counts)
{
    if (counts == counts_) return;
    counts_ = std::move(counts);
    rebuild();
}

void TagRadarChart::rebuild()
{
    namespace m = tagRadarChartMetrics;
    while (QLayoutItem* item = bodyLayout_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Gone from the picture now, deleted once the event loop gets to it.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // Cleared before the new content is chosen, since each branch sets only what it makes and the
    // old widgets are about to be deleted.
    radar_ = nullptr;
    hint_ = nullptr;
    const auto l = l10nOf(this);
    const auto hintStyle = [](const AppTheme& t) { return t.text.bodySmall.withColor(t.colors.textSecondary); };
    const std::size_t tags = counts_.size();
    // The number of tags decides here, not their counts: two tags give two chips such as "slab ·
    // 4" and "roof · 0".
    if (tags >= 1 && tags < static_cast<std::size_t>(radarMetrics::minimumAxes)) {
        std::vector<QWidget*> chips;
        for (const SentTagCount& entry : counts_)
            chips.push_back(new TagCountChip(censorFor(this, entry.tag) + QStringLiteral(" · ") + QString::number(entry.count)));
        bodyLayout_->addWidget(new WrapRow(std::move(chips), m::chipSpacing, m::chipSpacing, body_));
        bodyLayout_->addSpacing(m::hintGap);
        hint_ = new StyledText(l->profileTagsFewHint(), hintStyle, body_);
        hint_->setObjectName(QStringLiteral("tagRadarFewHint"));
        bodyLayout_->addWidget(hint_);
        return;
    }
    auto* box = new QWidget(body_);
    box->setFixedHeight(m::boxHeight);
    auto* stack = new QGridLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    // Enough tags alone do not make a radar: three tags that all have a count of 0 get the empty
    // hint, as does an empty list, for which any_of is false.
    const bool anyCount = std::any_of(counts_.begin(), counts_.end(), [](const SentTagCount& e) { return e.count > 0; });
    if (anyCount) {
        radar_ = new TagRadarView(counts_, box);
        stack->addWidget(radar_, 0, 0);
    } else {
        hint_ = new StyledText(l->profileTagsEmptyHint(), hintStyle, box);
        hint_->setObjectName(QStringLiteral("tagRadarEmptyHint"));
        hint_->setAlignment(Qt::AlignHCenter);
        stack->addWidget(hint_, 0, 0, Qt::AlignVCenter);
    }
    bodyLayout_->addWidget(box);
}

}  // namespace vrex
