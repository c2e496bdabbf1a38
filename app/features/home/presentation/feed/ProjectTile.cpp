/*
 * Builds the tile of one open project and keeps it in step with its route. The constructor lays
 * out the children in the shared tile row, then starts following the route, the language and the
 * profanity setting. A change of these leads to refresh(), which sets the visibility, picture,
 * texts and grade from followed_ and record_.
 */
#include "features/home/presentation/feed/ProjectTile.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/TextFit.h"
#include "features/home/domain/feed/HomeTileFacts.h"
#include "features/home/presentation/common/GradePill.h"
#include "features/home/presentation/common/RouteThumb.h"
#include "features/home/presentation/feed/HomeTileRoute.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vrex {

ProjectTile::ProjectTile(RouteStat record, std::function<void(const RouteStat&)> onRemove, QWidget* parent)
    : QWidget(parent), record_(std::move(record))
{
    namespace m = projectTileMetrics;
    setObjectName(QStringLiteral("homeProjectTile"));
    setAttribute(Qt::WA_TranslucentBackground);

    const HomeTileRow tile = buildHomeTileRow(m::gap, m::lineGap);
    QWidget* content = tile.content;
    QHBoxLayout* row = tile.row;
    QVBoxLayout* column = tile.column;
    thumb_ = tile.thumb;
    name_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.titleMedium.withWeight(700); }, content);
    name_->setObjectName(QStringLiteral("homeProjectName"));
    allowElide(name_);  // a long route name in a tile ends in "…"
    name_->setMaxLines(1);
    // The ignored width hint lets the name become narrower than its full text, so a long name is
    // cut instead of widening the tile.
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(name_);
    auto* triesLine = new QHBoxLayout;
    triesLine->setContentsMargins(0, 0, 0, 0);
    triesLine->setSpacing(m::lineGap);
    triesLine->addWidget(new IconView(glyphIcon(Glyph::localFire), m::flameSize, [](const AppTheme& t) { return t.colors.warning; },
                                      content),
                         0, Qt::AlignVCenter);
    tries_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = projectTileMetrics::triesSize, .weight = 500, .color = t.colors.textSecondary};
    }, content);
    tries_->setObjectName(QStringLiteral("homeProjectTries"));
    tries_->setMaxLines(1);
    triesLine->addWidget(tries_, 1, Qt::AlignVCenter);
    column->addLayout(triesLine);

    grade_ = new GradePill(QString(), content);
    row->addWidget(grade_, 0, Qt::AlignVCenter);
    auto* cross = new IconView(glyphIcon(Glyph::close), m::removeIcon, [](const AppTheme& t) { return t.colors.textMuted; });
    // An empty onRemove makes the button do nothing; otherwise it gets the tile's own record.
    remove_ = new HitArea(cross, [this, onRemove = std::move(onRemove)] {
        if (onRemove) onRemove(record_);
    }, QString(), m::removeHit, std::nullopt, content);
    remove_->setObjectName(QStringLiteral("homeProjectRemove"));
    // The button's own click must not open the route as well.
    remove_->setAttribute(Qt::WA_NoMousePropagation);
    row->addWidget(remove_, 0, Qt::AlignVCenter);

    card_ = addHomeTileCard(this, content, m::padding, record_.wallId, record_.routeId);

    // The watches start after the children exist, because refresh() uses them without null checks.
    followHomeTileRoute(this, record_.wallId, record_.routeId, followed_, [this] { refresh(); });
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        remove_->setLabel(l.projectRemove());
        remove_->setToolTip(l.projectRemove());
        refresh();
    });
    profanityScope.watch(this, [this](bool) { refresh(); });
}

void ProjectTile::refresh()
{
    // followed_.route is an optional inside an optional. While the outer one is empty, nothing is
    // known yet and the tile stays visible; once it is set, the inner value, with or without a
    // route, goes to homeTileShown() to decide.
    const bool collapsed = followed_.route.has_value() && !homeTileShown(HomeTileKind::project, *followed_.route, record_, followed_.shield, {});
    if (collapsed != collapsed_) {
        collapsed_ = collapsed;
        // Only the card inside is hidden, not the tile widget, and only when the state changes. A
        // later refresh can bring it back.
        card_->setVisible(!collapsed);
    }
    // Turns both empty cases into one. The name and the grade are then worked out with record_ at
    // hand beside the missing route.
    const std::optional<firestore::ValueMap> route = followed_.route.value_or(std::nullopt);
    thumb_->setRoute(route);
    const auto l = l10nOf(this);
    const QString name = censorFor(this, homeTileRouteName(route, record_, l->routeFallbackName()));
    name_->setText(name);
    tries_->setText(l->homeProjectTries(record_.attempts));
    const std::optional<QString> grade = projectTileGrade(route, record_);
    // Without a grade the pill is hidden and its text emptied, so no earlier grade is left in it.
    grade_->setVisible(grade.has_value());
    grade_->setGrade(grade.value_or(QString()));
    // Reads the tries back from the label, so this must come after its setText() above.
    card_->setAccessibleName(name + QStringLiteral(", ") + tries_->text());
}

}  // namespace vrex
