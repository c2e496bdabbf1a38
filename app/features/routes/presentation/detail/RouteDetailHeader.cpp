/*
 * Shows the route's grade, name, authors, wall line and badges in one column. The grade and the
 * authors are handed to their widgets directly, while changes of route, wall name, language or
 * profanity setting all run through showTexts. That method rebuilds the wall line and the badges
 * from scratch, but each keeps a record of what it last built and skips the work when nothing
 * shown has changed.
 */
#include "features/routes/presentation/detail/RouteDetailHeader.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/routes/RouteAuthors.h"
#include "core/routes/widgets/AuthorChipsRow.h"
#include "core/routes/widgets/TappableGrade.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/RouteTagUtils.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/badges/PrivateRouteBadge.h"
#include "core/widgets/badges/RuleBadge.h"
#include "core/widgets/controls/WrapRow.h"
#include "core/widgets/layout/WallLink.h"
#include "features/routes/presentation/detail/RouteGradePill.h"
#include "features/routes/presentation/detail/RouteTagLink.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vrex {

namespace {

// The wall's part of the line: the trimmed, censored name and the sector; empty without a name.
QString routeWallLineText(const QWidget* context, const std::optional<QString>& wallName, const ClimbingRoute& route)
{
    // Trimmed first, so a name made of blanks ends up empty and counts as no name.
    const std::optional<QString> name = censorOrNullFor(context, wallName ? std::optional<QString>(wallName->trimmed()) : std::nullopt);
    if (!name || name->isEmpty()) return QString();
    QString text = *name;
    // A wall "North" with the sector "B" gives "North · B"; a missing or blank sector adds
    // nothing.
    if (route.sectorName && !route.sectorName->trimmed().isEmpty()) text += QStringLiteral(" · ") + *route.sectorName;
    return text;
}

}  // namespace

RouteDetailHeader::RouteDetailHeader(QString wallId, ClimbingRoute route, QWidget* parent)
    : QWidget(parent), wallId_(std::move(wallId)), route_(std::move(route))
{
    namespace m = routeDetailHeaderMetrics;
    setObjectName(QStringLiteral("routeDetailHeader"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(m::rowGap);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    pill_ = new RouteGradePill(route_.grade);
    grade_ = new TappableGrade(pill_, route_.grade, wallId_, route_.id, route_.gradeSetAt, this);
    top->addWidget(grade_, 0, Qt::AlignVCenter);
    top->addSpacing(m::gradeGap);
    name_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.headlineSmall; }, this);
    name_->setObjectName(QStringLiteral("routeDetailName"));
    top->addWidget(name_, 1, Qt::AlignVCenter);
    private_ = new PrivateRouteBadge(PrivateRouteBadge::defaultIconSize, this);
    top->addWidget(private_, 0, Qt::AlignVCenter);
    column_->addLayout(top);

    authors_ = new AuthorChipsRow(authorsOf(route_), this);
    column_->addWidget(authors_);

    // A lasting holder for the line: its content is replaced on a rebuild while the holder keeps
    // its place between the authors and the badges.
    wallLine_ = new QWidget(this);
    wallLine_->setObjectName(QStringLiteral("routeDetailWallLine"));
    auto* line = new QVBoxLayout(wallLine_);
    line->setContentsMargins(0, 0, 0, 0);
    column_->addWidget(wallLine_);

    profanityScope.watch(this, [this](const bool&) { showTexts(); });
    watchL10n(this, [this](const l10n::AppLocalizations&) { showTexts(); });
    showTexts();
}

void RouteDetailHeader::setRoute(ClimbingRoute route)
{
    route_ = std::move(route);
    // The pill draws the grade and the tappable wrapper keeps its own copy with the date it was
    // set, so both have to be told.
    pill_->setGrade(route_.grade);
    grade_->setGrade(route_.grade, route_.gradeSetAt);
    authors_->setAuthors(authorsOf(route_));
    showTexts();
}

void RouteDetailHeader::setWallName(std::optional<QString> name)
{
    // The wall is watched by the page and may report again with the same name, which needs no new
    // texts.
    if (name == wallName_) return;
    wallName_ = std::move(name);
    showTexts();
}

void RouteDetailHeader::showTexts()
{
    name_->setText(censorFor(this, route_.name));
    private_->setVisible(route_.hidden);
    // Hidden when there are no authors, so the empty row takes no gap in the column.
    authors_->setVisible(!authors_->authors().empty());
    rebuildWallLine();
    rebuildBadges();
}

// Read back from the labels on show, so it matches what was last built. Without a wall name the
// result is the date alone.
QString RouteDetailHeader::wallLineText() const
{
    const QString wall = wallText_ ? wallText_->text() + QStringLiteral("  ·  ") : QString();
    const QString date = dateText_ ? dateText_->text() : QString();
    return wall + date;
}

void RouteDetailHeader::rebuildWallLine()
{
    namespace m = routeDetailHeaderMetrics;
    const QString wall = routeWallLineText(this, wallName_, route_);
    const QString date = shortDate(this, route_.createdAt);
    const QString built = wall + QLatin1Char('\n') + date;
    // Equal text keeps the present widgets, so a snapshot that changes something else does not
    // replace the link. The count check makes sure that the first call builds the line.
    if (built == builtWallLine_ && wallLine_->layout()->count() > 0) return;
    builtWallLine_ = built;
    // A layout item taken out belongs to the caller, and deleting it does not delete its widget,
    // so both are deleted.
    while (QLayoutItem* item = wallLine_->layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // These pointed into the row just deleted. They stay null without a wall name, which
    // wallLineText relies on; dateText_ is set again below in every case.
    wallLink_ = nullptr;
    wallText_ = nullptr;
    std::vector<QWidget*> items;
    if (!wall.isEmpty()) {
        wallText_ = new StyledText(wall, [](const AppTheme& t) { return t.text.bodyMedium.withColor(t.colors.accent); });
        auto* link = new WallLink(route_.wallId, wallText_);
        link->setObjectName(QStringLiteral("routeDetailWallLink"));
        wallLink_ = link;
        items.push_back(link);
    }
    // The separator only follows a wall name.
    if (!wall.isEmpty()) items.push_back(new StyledText(QStringLiteral("·"), [](const AppTheme& t) { return t.text.bodyMedium; }));
    dateText_ = new StyledText(date, [](const AppTheme& t) { return t.text.bodyMedium; });
    dateText_->setObjectName(QStringLiteral("routeDetailDate"));
    items.push_back(dateText_);
    wallLine_->layout()->addWidget(new WrapRow(std::move(items), m::wallLineGap, 0));
}

void RouteDetailHeader::rebuildBadges()
{
    namespace m = routeDetailHeaderMetrics;
    const auto l = l10nOf(this);
    // The rules in their order, each with its icon as the route forms show it.
    std::vector<std::pair<Glyph, QString>> rules;
    if (route_.noMatching) rules.emplace_back(Glyph::panTool, l->compBoulderNoMatching());
    if (route_.campus) rules.emplace_back(Glyph::doNotStep, l->routeRuleCampus());
    if (route_.allFeet) rules.emplace_back(Glyph::directionsWalk, l->allFeetLabel());
    const QStringList tags = RouteTagUtils::ordered(route_.tags);
    QStringList built;
    for (const auto& [glyph, label] : rules) built << label;
    // The mark separates rules from tags, so a rule labelled "Campus" and a tag "Campus" give
    // different lists: "Campus", "|" against "|", "Campus". The labels are in the list too, so a
    // language change leads to a rebuild.
    built << QStringLiteral("|") << tags;
    if (built == builtBadges_) return;
    builtBadges_ = built;
    // Deleting the widget also takes it out of the column. The pointer is cleared at once because
    // the next line but one may return without making a new row.
    delete badges_;
    badges_ = nullptr;
    if (rules.empty() && tags.isEmpty()) return;
    std::vector<QWidget*> items;
    for (const auto& [glyph, label] : rules) items.push_back(new RuleBadge(glyphIcon(glyph), label));
    for (const QString& tag : tags) items.push_back(new RouteTagLink(wallId_, tag));
    badges_ = new WrapRow(std::move(items), m::badgeGap, m::badgeRunGap, this);
    badges_->setObjectName(QStringLiteral("routeDetailBadges"));
    // The other rows were added in the constructor, so appending puts the new badges back in the
    // last place.
    column_->addWidget(badges_);
}

}  // namespace vrex
