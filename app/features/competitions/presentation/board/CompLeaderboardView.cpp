/*
 * Decides which single part fills the view: loader, error, message or ranking. New board values, a
 * changed competition, a new language, being shown and the gate timer can all lead to rebuild(),
 * which first asks whether results are kept back, then whether the ranking is frozen, and only
 * then looks at the stored board. showPart() carries out the choice and records it in shown_,
 * which the getters and the timer read. Loader and message live as long as the view, while the
 * error and ranking parts are made when needed and deleted when left.
 */
#include "features/competitions/presentation/board/CompLeaderboardView.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/utils/ServerClock.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/ClimberLoader.h"
#include "features/competitions/presentation/board/CompRankParts.h"
#include "features/competitions/presentation/board/CompRankingBody.h"
#include "features/competitions/presentation/providers/CompetitionProviders.h"
#include "platform/clock/Clock.h"
#include "platform/providers/WidgetRef.h"

#include <QPointer>
#include <QVBoxLayout>

namespace vrex {

// Rounds the rest of the slot up to whole seconds: 4200 ms into a slot, 15000 - 4200 = 10800 ms
// remain, and (10800 + 999) / 1000 gives 11.
int secondsToNextRefresh(const QDateTime& now)
{
    constexpr std::int64_t slot = std::int64_t(compLeaderboardMetrics::refreshSeconds) * 1000;
    const std::int64_t ms = now.toMSecsSinceEpoch();
    // The remainder of a negative number is negative in C++; adding the slot and reducing again
    // brings times before 1970 into 0 to 14999 too, so -1 ms becomes 14999.
    const std::int64_t rest = ((ms % slot) + slot) % slot;
    const std::int64_t seconds = (slot - rest + 999) / 1000;
    return int(std::clamp<std::int64_t>(seconds, 1, compLeaderboardMetrics::refreshSeconds));
}

namespace {

// A migrated competition counts as ended just like a finished one, so both lift the freeze and
// both obey showResultsAtEnd.
bool compHasEnded(const CompetitionEntity& competition)
{
    return competition.status == CompetitionStatus::finished || competition.status == CompetitionStatus::migrated;
}

// The server ranks in 15-second slots and judges the freeze at the end of the slot it ranks in, so
// its ranking is already empty in the slot before the freeze begins: the gate judges at the same
// place, never showing that empty ranking as "nobody has a result".
bool compRankingFrozen(const CompetitionEntity& competition, const QDateTime& now)
{
    constexpr std::int64_t slot = std::int64_t(compLeaderboardMetrics::refreshSeconds) * 1000;
    const std::int64_t ms = now.toMSecsSinceEpoch();
    const std::int64_t rest = ((ms % slot) + slot) % slot;
    // Asks about the end of the current slot, not about now: 4200 ms into a slot the question is
    // put for 10800 ms later, and exactly on a boundary for a full 15 s later.
    return competition.rankingFrozenAt(now.addMSecs(slot - rest));
}

}  // namespace

struct CompLeaderboardView::Parts {
    // The last value delivered, kept even while a message covers it, so that rebuild() can show it
    // when the freeze lifts without a new load.
    providers::AsyncValue<Leaderboard> board = providers::AsyncValue<Leaderboard>::loading();
    bool boardKnown = false;
    QWidget* current = nullptr;
    QWidget* loader = nullptr;
    // A QPointer turns null when its widget is deleted, so the tests for an existing part stay
    // valid after showPart() has removed it.
    QPointer<AsyncErrorView> error;
    CompRankMessage* message = nullptr;
    QPointer<CompRankingBody> body;
    clock::TimerHandle gate;
    // Set by the show and hide events; runGate() lets the timer run only while it is true.
    bool shownOnScreen = false;
};

CompLeaderboardView::CompLeaderboardView(CompetitionEntity competition, QString compId, QString viewerUid,
                                         double bottomSpace, QWidget* parent)
    : QWidget(parent), competition_(std::move(competition)), compId_(std::move(compId)),
      viewerUid_(std::move(viewerUid)), bottomSpace_(bottomSpace), parts_(std::make_unique<Parts>())
{
    setObjectName(QStringLiteral("compLeaderboardView"));
    auto* loaderPage = new QWidget(this);
    auto* loaderLayout = new QVBoxLayout(loaderPage);
    loaderLayout->addWidget(new ClimberLoader(compLeaderboardMetrics::loaderSize, std::nullopt, loaderPage), 0, Qt::AlignCenter);
    parts_->loader = loaderPage;
    parts_->message = new CompRankMessage(Glyph::leaderboard, QString(), this);
    parts_->message->hide();
    // Gives the view a current part before the watches start, so whatever they deliver replaces
    // something already in place.
    showPart(Shown::loading, loaderPage);

    providers::watch(
        this, leaderboardProvider(compId_),
        [this](const providers::AsyncValue<Leaderboard>& board) {
            parts_->board = board;
            rebuild();
        },
        [this](std::exception_ptr error) {
            // The failure is stored as a board value, so errors pass the same gates as data before
            // showContent() reports them.
            parts_->board = providers::AsyncValue<Leaderboard>::error(error);
            rebuild();
        });
    watchL10n(this, [this](const l10n::AppLocalizations&) {
        // Messages take their text when showMessage() runs, so a new language needs another pass.
        if (parts_->message->isVisible() || shown_ != Shown::loading) rebuild();
    });
}

// Defined here because the unique_ptr needs the complete Parts to delete it, and the header only
// declares that type.
CompLeaderboardView::~CompLeaderboardView() = default;

void CompLeaderboardView::setCompetition(CompetitionEntity competition)
{
    if (competition == competition_) return;
    competition_ = std::move(competition);
    rebuild();
}

void CompLeaderboardView::setViewerUid(QString viewerUid)
{
    if (viewerUid == viewerUid_) return;
    viewerUid_ = std::move(viewerUid);
    // An existing ranking is updated in place; one made later gets the stored id through its
    // constructor.
    if (parts_->body) parts_->body->setViewerUid(viewerUid_);
}

CompRankingBody* CompLeaderboardView::rankingBody() const
{
    return shown_ == Shown::ranking ? parts_->body.data() : nullptr;
}

QString CompLeaderboardView::messageText() const
{
    switch (shown_) {
    case Shown::unpublished:
    case Shown::hidden:
    case Shown::frozen:
    case Shown::empty: return parts_->message->text();
    case Shown::loading:
    case Shown::error:
    case Shown::ranking: break;
    }
    return {};
}

bool CompLeaderboardView::gated() const
{
    // A freeze below one minute counts as none, and an ended competition is not gated whatever its
    // freeze says.
    return competition_.leaderboardFreezeMinutes >= 1 && !compHasEnded(competition_);
}

bool CompLeaderboardView::gateTicking() const
{
    return parts_->gate.isActive();
}

void CompLeaderboardView::rebuild()
{
    // Comes before the early returns: a frozen view needs the running timer to notice that the
    // freeze is over.
    runGate();
    if (compHasEnded(competition_) && !competition_.showResultsAtEnd) {
        showMessage(Shown::unpublished);
        return;
    }
    if (gated() && compRankingFrozen(competition_, ServerClock::now())) {
        showMessage(Shown::frozen);
        return;
    }
    showContent();
}

void CompLeaderboardView::showContent()
{
    const providers::AsyncValue<Leaderboard>& value = parts_->board;
    if (value.hasError()) {
        // Each pass with an error builds a new view for the current error; deleting a null pointer
        // on the first one does nothing.
        delete parts_->error;
        // No retry: the stream itself recovers.
        parts_->error = new AsyncErrorView(value.error(), {}, this);
        showPart(Shown::error, parts_->error);
        return;
    }
    const Leaderboard* board = value.valueOrNull();
    if (!board) {
        showPart(Shown::loading, parts_->loader);
        return;
    }
    // Asked before the entries are counted, so a hidden board states its reason instead of
    // claiming that nobody has a result.
    if (board->hidden) {
        showMessage(board->unpublished ? Shown::unpublished : Shown::hidden);
        return;
    }
    if (board->entries.empty()) {
        showMessage(Shown::empty);
        return;
    }
    const bool chips = competition_.useCategories && board->hasCategories();
    // The body is made once and then fed with newer boards, since a new one would lose the chosen
    // chip.
    if (!parts_->body) parts_->body = new CompRankingBody(viewerUid_, bottomSpace_, this);
    parts_->body->setBoard(*board, chips);
    showPart(Shown::ranking, parts_->body);
}

void CompLeaderboardView::showMessage(Shown kind)
{
    const auto l = l10nOf(this);
    switch (kind) {
    case Shown::unpublished: parts_->message->set(Glyph::hourglass, l->compResultsUnpublished()); break;
    case Shown::hidden: parts_->message->set(Glyph::visibilityOff, l->compLeaderboardHidden()); break;
    case Shown::frozen:
        parts_->message->set(Glyph::visibilityOff, l->compRankingFrozen(int(competition_.leaderboardFreezeMinutes)));
        break;
    case Shown::empty: parts_->message->set(Glyph::leaderboard, l->compLeaderboardEmpty()); break;
    case Shown::loading:
    case Shown::error:
    case Shown::ranking: return;
    }
    showPart(kind, parts_->message);
}

void CompLeaderboardView::showPart(Shown kind, QWidget* part)
{
    shown_ = kind;
    // The chosen chip lives only as long as the ranking is shown.
    if (kind != Shown::ranking && parts_->body) {
        delete parts_->body;
    }
    if (kind != Shown::error && parts_->error) delete parts_->error;
    // These two are hidden, not deleted, because later passes use them again.
    for (QWidget* other : {parts_->loader, static_cast<QWidget*>(parts_->message)}) {
        if (other != part) other->hide();
    }
    parts_->current = part;
    // No layout manages the parts: the size is set here and followed in resizeEvent() through
    // current.
    part->setGeometry(rect());
    part->show();
}

void CompLeaderboardView::runGate()
{
    // Every 5 s while shown, the freeze is asked again on the server's clock.
    const bool wanted = gated() && parts_->shownOnScreen;
    if (!wanted) {
        parts_->gate.cancel();
        return;
    }
    // A running timer is left alone; restarting it on each rebuild would keep pushing the next
    // check back.
    if (parts_->gate.isActive()) return;
    parts_->gate = clock::Clock::current().periodic(std::chrono::milliseconds(compLeaderboardMetrics::frozenCheckMs), [this] {
        const bool frozen = compRankingFrozen(competition_, ServerClock::now());
        // Rebuilds only when the answer differs from what is shown, so ordinary ticks leave the
        // view untouched.
        if (frozen != (shown_ == Shown::frozen)) rebuild();
    });
}

void CompLeaderboardView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Must be set before rebuild(), whose runGate() reads it. The rebuild also catches up on a
    // freeze that began or ended while the timer was off.
    parts_->shownOnScreen = true;
    rebuild();
}

void CompLeaderboardView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    parts_->shownOnScreen = false;
    parts_->gate.cancel();
}

void CompLeaderboardView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (parts_->current) parts_->current->setGeometry(rect());
}

}  // namespace vrex
