/*
 * Supplies the sort choices of a route list and the notice for a list with no matches, both worded
 * by the localizations they are given.
 */
#include "core/profile/widgets/RouteListFilters.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"

#include <QVBoxLayout>

namespace vrex::profile {

// The labels are fetched at the time of the call, so the list has to be built again after a change
// of language.
std::vector<SortOption<RouteListSort>> routeListSorts(const l10n::AppLocalizations& l, bool includeMostAttempts)
{
    std::vector<SortOption<RouteListSort>> options{
        {RouteListSort::newest, l.sortNewest(), glyphIcon(Glyph::fiberNew)},
        {RouteListSort::oldest, l.sortOldest(), glyphIcon(Glyph::history)},
        {RouteListSort::hardest, l.sortHardest(), glyphIcon(Glyph::arrowUpward)},
        {RouteListSort::easiest, l.sortEasiest(), glyphIcon(Glyph::arrowDownward)},
    };
    // Added at the end, so the first four options keep their positions with or without it.
    if (includeMostAttempts) {
        options.push_back({RouteListSort::mostAttempts, l.wallSortMostAttempts(), glyphIcon(Glyph::repeat)});
    }
    return options;
}

NothingFound::NothingFound(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("nothingFound"));
    auto* layout = new QVBoxLayout(this);
    const int p = nothingFoundMetrics::padding;
    layout->setContentsMargins(p, p, p, p);
    text_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyMedium.withColor(t.colors.textSecondary); },
                           this);
    text_->setAlignment(Qt::AlignHCenter);
    layout->addWidget(text_);
    // The text starts empty and is set only in this callback, which uses text_, so the label has
    // to be made first.
    watchL10n(this, [this](const l10n::AppLocalizations& l) { text_->setText(l.wallSearchNoResults()); });
}

QString NothingFound::text() const
{
    return text_->text();
}

}  // namespace vrex::profile
