/*
 * Shows the signed-in user's open projects as tiles that can be removed and brought back for a
 * short time. The user, the records and the removals each change on their own, and each change
 * ends in refresh, which works the list out again from records_ and the current removals. A tap on
 * a tile's removal goes to remove, which tells ProjectRemovals and offers the undo in a note; its
 * listener then reports a failure and rebuilds the tiles. The removals belong to one user and are
 * replaced when another signs in.
 */
#include "features/home/presentation/feed/HomeProjectsSection.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/ascents/AscentProviders.h"
#include "core/localization/Localization.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextRoot.h"
#include "core/widgets/VrexNote.h"
#include "features/home/data/feed/ProjectRemovals.h"
#include "features/home/domain/feed/AscentLists.h"
#include "features/home/presentation/common/HomeGrid.h"
#include "features/home/presentation/common/HomeMoreButton.h"
#include "features/home/presentation/common/HomeSectionFrame.h"
#include "features/home/presentation/feed/ProjectTile.h"
#include "platform/clock/Clock.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"

#include <QVBoxLayout>

#include <algorithm>

namespace vrex {

namespace {

// The undo of a section that has gone meanwhile: the record is marked visible all the same; a
// failure shows nothing (there is no tile left to bring back).
QCoro::Task<> bringProjectBack(std::shared_ptr<AscentRepository> repository, QString uid, QString routeId)
{
    // The repository and both ids are taken by value, so the coroutine holds its own copies while
    // it waits and doesn't depend on the section.
    try {
        co_await repository->setProjectHidden(uid, routeId, false);
    } catch (...) {
    }
}

}  // namespace

HomeProjectsSection::HomeProjectsSection(int limit, QWidget* parent) : QWidget(parent), limit_(std::max(0, limit))
{
    namespace m = homeProjectsMetrics;
    setObjectName(QStringLiteral("homeProjectsSection"));
    setAttribute(Qt::WA_TranslucentBackground);
    const HomeSectionFrame frame = buildHomeSectionFrame(this, m::spacing, [this](QWidget* body) { return buildHeading(body); }, [this] {
        // Nothing sets this back, so the full list stays open for the life of the section.
        expanded_ = true;
        refresh();
    });
    body_ = frame.body;
    grid_ = frame.grid;
    more_ = frame.more;
    body_->hide();

    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.homeMyProjects());
        hint_->setText(l.homeProjectsHint());
    });
    providers::watch(this, currentUserProvider, [this](const std::optional<AppUser>& user) {
        signedIn(user ? user->uid : QString());
    });
    // No records yet, or none readable: no projects.
    providers::watch(
        this, userRouteStatsProvider,
        [this](const providers::AsyncValue<std::vector<RouteStat>>& value) {
            const auto* records = value.valueOrNull();
            // A state without a value empties the records, so the tiles go while there is nothing
            // to show.
            records_ = records ? *records : std::vector<RouteStat>();
            refresh();
            if (value.hasValue() || value.hasError()) markFilled();
        },
        [this](std::exception_ptr) { markFilled(); });
}

void HomeProjectsSection::markFilled()
{
    if (filled_) return;
    filled_ = true;
    Q_EMIT filled();
}

QWidget* HomeProjectsSection::buildHeading(QWidget* body)
{
    heading_ = new QWidget(body);
    heading_->setAttribute(Qt::WA_TranslucentBackground);
    auto* headingColumn = new QVBoxLayout(heading_);
    headingColumn->setSpacing(2);
    title_ = new StyledText(QString(), [](const AppTheme& t) { return sectionTitleStyle(t); }, heading_);
    title_->setObjectName(QStringLiteral("homeProjectsTitle"));
    headingColumn->addWidget(title_);
    hint_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = homeProjectsMetrics::hintSize, .color = t.colors.textSecondary};
    }, heading_);
    hint_->setObjectName(QStringLiteral("homeProjectsHint"));
    headingColumn->addWidget(hint_);
    padToHomeSides(heading_, headingColumn);
    return heading_;
}

// Defined here because the header only declares ProjectRemovals, and unique_ptr needs the full
// type to delete it.
HomeProjectsSection::~HomeProjectsSection() = default;

bool HomeProjectsSection::isShowing() const { return !body_->isHidden(); }

void HomeProjectsSection::signedIn(const QString& uid)
{
    // The same user again keeps the removals and with them a running undo. The second test lets a
    // signed-in user through who has no removals yet; an empty uid needs none.
    if (uid == uid_ && (removals_ || uid.isEmpty())) return;
    uid_ = uid;
    // The listener goes before the object it listens to, and both go before the next user's are
    // made, so one user's removals don't touch another's list.
    removalsListener_ = {};
    removals_.reset();
    if (!uid.isEmpty()) {
        removals_ = std::make_unique<ProjectRemovals>(read(this, ascentRepositoryProvider), uid);
        removalsListener_ = removals_->addListener([this] {
            // Each change of the removals comes here, not just failures; reportFailure sorts out
            // whether there is something new to tell.
            reportFailure();
            refresh();
        });
    }
    refresh();
}

std::vector<ProjectTile*> HomeProjectsSection::tiles() const
{
    std::vector<ProjectTile*> tiles;
    for (const auto& tile : shown_) {
        if (tile) tiles.push_back(tile);
    }
    return tiles;
}

void HomeProjectsSection::refresh()
{
    // The time is an input too, so the same records can give another list later.
    std::vector<RouteStat> projects = projectsOf(records_, clock::Clock::current().now());
    // Applies the removals on top of the records, so the tiles can change before the records do.
    if (removals_) projects = removals_->shown(projects);
    if (projects.empty()) {
        body_->hide();
        shown_.clear();
        grid_->setCards({});
        tilesById_.clear();
        return;
    }
    // With a limit of 3 and 5 projects this is 3, and 5 once expanded. The button below shows just
    // in the first case.
    const size_t count = expanded_ ? projects.size() : std::min(projects.size(), static_cast<size_t>(limit_));
    QHash<QString, QPointer<ProjectTile>> kept;
    std::vector<QWidget*> cards;
    shown_.clear();
    for (size_t i = 0; i < count; ++i) {
        const RouteStat& project = projects[i];
        QPointer<ProjectTile> tile = tilesById_.value(project.routeId);
        // A tile keeps the record it was made with, so a changed one needs a new tile; a route
        // listed twice gets a second tile too.
        if (!tile || !(tile->record() == project) || kept.contains(project.routeId))
            tile = new ProjectTile(project, [this](const RouteStat& record) { remove(record); }, grid_);
        kept.insert(project.routeId, tile);
        shown_.push_back(tile);
        cards.push_back(tile);
    }
    tilesById_ = std::move(kept);
    grid_->setCards(std::move(cards));
    more_->setVisible(!expanded_ && projects.size() > static_cast<size_t>(limit_));
    body_->show();
}

void HomeProjectsSection::remove(RouteStat record)
{
    // The record is a copy: the tile it came from goes when the removal rebuilds the list.
    if (!removals_) return;
    // This can call the listener, and so refresh, before it returns, which may drop the tile that
    // asked for the removal.
    removals_->remove(record.routeId);
    const auto l = l10nOf(this);
    router::hideCurrentNote();
    // The note can outlive the section, so its action holds a guarded pointer plus copies of what
    // an undo needs without it.
    QPointer<HomeProjectsSection> self(this);
    std::shared_ptr<AscentRepository> repository = read(this, ascentRepositoryProvider);
    router::Note note = vrexNote(l->projectRemoved(),
                                 {.action = router::NoteAction{l->commonUndoAction(),
                                                               [self, repository, uid = uid_, routeId = record.routeId] {
                                                                   // A living section undoes through its removals,
                                                                   // which also brings the tile back. If it is gone,
                                                                   // the record is changed directly. If it lives but
                                                                   // nobody is signed in, the tap does nothing.
                                                                   if (self && self->removals_) self->removals_->undo();
                                                                   else if (!self) runUnawaited(bringProjectBack(repository, uid, routeId));
                                                               }},
                                  .duration = ProjectRemovals::undoWindow,
                                  .icon = glyphIcon(Glyph::remove)});
    // The offer lasts 5 s: the note goes with it rather than waiting for a tap.
    note.persistent = false;
    router::showNote(std::move(note));
}

void HomeProjectsSection::reportFailure()
{
    if (!removals_) return;
    const std::optional<ProjectRemovals::Failure> failure = removals_->lastFailure();
    // lastFailure still holds a failure at later changes; the serial keeps the same one from being
    // shown twice.
    if (!failure || failure->serial == reportedFailure_) return;
    reportedFailure_ = failure->serial;
    // In place of the removal's note, which no longer holds.
    router::hideCurrentNote();
    router::showNote(vrexNote(userErrorText(this, failure->error), {.error = true}));
}

}  // namespace vrex
