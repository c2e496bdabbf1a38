/*
 * Shows five figures of a wall or outdoor area and keeps them live from two Firestore queries, one
 * for routes and one for ascents. Each listener replaces its own list of raw documents and calls
 * refresh(), which counts both lists again from scratch and writes the rows. The rows are
 * addressed by position, so they must be built before the first refresh().
 */
#include "features/walls/presentation/info/WallStatsSection.h"

#include "app/l10n/AppLocalizations.h"
#include "core/constants/GradeScales.h"
#include "core/data/WallSpaceRefs.h"
#include "core/grade/GradeScaleProvider.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "features/walls/presentation/info/WallInfoPieces.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/Snapshots.h"
#include "core/data/WallSpace.h"

#include <QVBoxLayout>

namespace vrex {

namespace {

// Copies the data out of the snapshot, so the lists stay valid after the listener returns.
// Documents without data are left out: three documents of which one has none give two maps.
std::vector<firestore::ValueMap> wallStatsDocuments(const firestore::QuerySnapshot& snapshot)
{
    std::vector<firestore::ValueMap> documents;
    documents.reserve(snapshot.docs().size());
    for (const firestore::DocumentSnapshot& document : snapshot.docs()) {
        if (const std::shared_ptr<const firestore::ValueMap>& data = document.rawData()) documents.push_back(*data);
    }
    return documents;
}

}  // namespace

WallStatsSection::WallStatsSection(QString wallId, QWidget* parent) : QWidget(parent), wallId_(std::move(wallId))
{
    namespace m = wallInfoMetrics;
    setObjectName(QStringLiteral("wallStatsSection"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(m::cardRowGap);
    title_ = newWallInfoCardTitle(content);
    title_->setObjectName(QStringLiteral("wallStatsTitle"));
    column->addWidget(title_);
    // The layout adds its own row gap next to this spacer, so only the difference is inserted:
    // cardRowGap + (cardTitleGap - cardRowGap) = cardTitleGap.
    column->addSpacing(m::cardTitleGap - m::cardRowGap);
    // This order fixes the indices 0 to 4 used by the label watcher below and by refresh(); a row
    // added in the middle means changing both.
    for (const char* name : {"wallStatsRoutes", "wallStatsClimbs", "wallStatsFlashes", "wallStatsAttempts", "wallStatsGrade"}) {
        auto* row = new WallInfoMetricRow(content);
        row->setObjectName(QString::fromLatin1(name));
        rows_.push_back(row);
        column->addWidget(row);
    }
    card_ = new VrexCard(content, VrexCardOptions{.padding = m::cardPadding}, this);
    outer->addWidget(card_);

    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(isOutdoorId(wallId_) ? l.areaStatistics() : l.wall_statistics());
        rows_[0]->setLabel(l.wallRouteCount());
        rows_[1]->setLabel(l.number_of_climbs());
        rows_[2]->setLabel(l.number_of_flashes_walls());
        rows_[3]->setLabel(l.number_of_attempts_walls());
        rows_[4]->setLabel(l.wallStatsAvgGrade());
    });
    // Only the average grade depends on the scale. No query has to run again, because the lists
    // are kept.
    gradeScaleScope.watch(this, [this](const GradeScale&) { refresh(); });
    // Comes before the early return below, so the rows have their values even when no query is
    // opened.
    refresh();

    if (!firestore::Firestore::isInstalled() || wallId_.isEmpty()) return;
    const firestore::Firestore db = firestore::Firestore::instance();
    // Hidden routes count too: the wall's numbers are its own, not what one viewer may see.
    routesListening_ = db.collection(WallSpaceRefs::routesOf(wallId_))
                           .snapshots()
                           .listen(
                               [this](const firestore::QuerySnapshot& snapshot) {
                                   // A snapshot holds the full result and not just the changes, so
                                   // the list is replaced and never added to.
                                   routes_ = wallStatsDocuments(snapshot);
                                   refresh();
                               },
                               [this](std::exception_ptr) {
                                   // Only the failed query's list is emptied; figures that come
                                   // from the other one stay.
                                   routes_.clear();
                                   refresh();
                               });
    // The routes are read as a whole collection, but these records are filtered by their wallId
    // field, so a record lacking that field is not counted.
    ascentsListening_ = db.collection(WallSpaceRefs::statsFor(wallId_))
                            .where(firestore::FieldPath(QStringLiteral("wallId")), firestore::FilterOperator::Equal, wallId_)
                            .snapshots()
                            .listen(
                                [this](const firestore::QuerySnapshot& snapshot) {
                                    ascents_ = wallStatsDocuments(snapshot);
                                    refresh();
                                },
                                [this](std::exception_ptr) {
                                    ascents_.clear();
                                    refresh();
                                });
}

WallStatsSection::~WallStatsSection() = default;

// False as soon as one of the two is closed, and also when the constructor returned before opening
// them.
bool WallStatsSection::listening() const
{
    return routesListening_.isActive() && ascentsListening_.isActive();
}

void WallStatsSection::refresh()
{
    figures_ = wallStatsFigures(routes_, ascents_);
    rows_[0]->setValue(QString::number(figures_.routes));
    rows_[1]->setValue(QString::number(figures_.climbs));
    rows_[2]->setValue(QString::number(figures_.flashes));
    rows_[3]->setValue(QString::number(figures_.attempts));
    // The average is kept as an index and turned into a label only here, so a change of scale
    // needs no new average.
    rows_[4]->setValue(averageGradeLabel(figures_.averageGradeIndex, gradeScaleScope.of(this)));
}

}  // namespace vrex
