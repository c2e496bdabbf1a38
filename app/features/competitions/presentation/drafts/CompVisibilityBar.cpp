/*
 * Lets an organiser show or hide a competition with a switch and names what a draft still lacks.
 * Providers deliver the competition, its missing list and its boulders; the callbacks store what
 * arrives and call refresh, which sets the texts, switch and missing row from the stored state.
 * Turning the switch runs set, which records the wanted state in pending_, writes one patch,
 * reports the outcome and clears pending_. Until then the bar shows the wanted state and the
 * switch has no handler, so a second change cannot start. tint_ fades the eye, border and fill
 * between the hidden and visible colours.
 */
#include "features/competitions/presentation/drafts/CompVisibilityBar.h"

#include "app/l10n/AppLocalizations.h"
#include "core/competitions/widgets/CompPanelPaths.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/controls/ToggleSwitch.h"
#include "features/competitions/presentation/drafts/CompDraftRules.h"
#include "features/competitions/presentation/drafts/CompMissingText.h"
#include "features/competitions/presentation/providers/CompDraftProviders.h"
#include "features/competitions/presentation/providers/CompetitionProviders.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/router/Router.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

namespace vm = compVisibilityBarMetrics;

CompVisibilityBar::CompVisibilityBar(CompetitionEntity competition, QWidget* parent)
    : QWidget(parent), competition_(std::move(competition))
{
    setObjectName(QStringLiteral("compVisibilityBar"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(vm::padding, vm::padding, vm::padding, vm::padding);
    column->setSpacing(vm::rowGap);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(vm::columnGap);
    eye_ = new IconView(glyphIcon(Glyph::visibility), vm::iconSize, [this](const AppTheme&) { return stateColour(); }, this);
    top->addWidget(eye_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    title_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = vm::titleSize, .weight = vm::titleWeight, .color = t.colors.textPrimary};
    });
    hint_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = vm::hintSize, .weight = 400, .color = t.colors.textSecondary};
    });
    texts->addWidget(title_);
    texts->addWidget(hint_);
    top->addLayout(texts, 1);
    // Has no handler yet; the refresh calls below attach one once localizations are there and the
    // change is allowed.
    switch_ = new ToggleSwitch(!competition_.isHiddenFromWalls, nullptr, this);
    switch_->setObjectName(QStringLiteral("compVisibilitySwitch"));
    top->addWidget(switch_, 0, Qt::AlignVCenter);
    column->addLayout(top);

    missingRow_ = new QWidget(this);
    missingRow_->setAttribute(Qt::WA_TranslucentBackground);
    auto* bottom = new QHBoxLayout(missingRow_);
    // Indented by the icon's width and the gap after it, so the missing line starts under the
    // title.
    bottom->setContentsMargins(vm::iconSize + vm::columnGap, 0, 0, 0);
    bottom->setSpacing(vm::columnGap);
    missingLine_ = new StyledText(QString(), TextStyle{.size = vm::missingSize, .weight = vm::missingWeight,
                                                       .color = vm::missingColour});
    missingLine_->setObjectName(QStringLiteral("compVisibilityMissing"));
    bottom->addWidget(missingLine_, 1);
    continue_ = new ActionButton(QString(), [this] {
        // Shown for drafts only: the creation wizard for this draft.
        if (auto* router = router::Router::maybeOf(this)) router->push(compPanelPathOf(competition_));
    }, [](const AppTheme& t) { return t.textButton; });
    continue_->setObjectName(QStringLiteral("compDraftContinue"));
    bottom->addWidget(continue_, 0, Qt::AlignVCenter);
    column->addWidget(missingRow_);
    missingRow_->hide();

    // Starts at the end that matches the competition, so the bar opens in its right colour instead
    // of fading to it. The listener is attached afterwards and does not see this step.
    tint_.setValue(competition_.isHiddenFromWalls ? 0.0 : 1.0);
    tintListener_ = tint_.addListener([this] {
        // The colour depends on tint_, so the icon is handed its colour function again on each
        // step of the fade, while update repaints the border and fill.
        eye_->setColourOf([this](const AppTheme&) { return stateColour(); });
        update();
    });

    watchL10n(this, [this](const l10n::AppLocalizations&) { refresh(); });
    watchTheme(this, [this](const AppTheme&) { update(); });
    const QString id = competition_.id;
    providers::watch(this, competitionByIdProvider(id), [this](const providers::AsyncValue<std::optional<CompetitionEntity>>& value) {
        // Loading, an error without a value and a competition that does not exist all leave the
        // last known one in place.
        if (const auto* known = value.valueOrNull(); known && known->has_value()) setCompetition(**known);
    });
    providers::watch(this, compMissingProvider(id), [this](const std::optional<std::vector<CompMissing>>& missing) {
        missing_ = missing;
        refresh();
    });
    providers::watch(this, competitionBouldersProvider(id), [this](const providers::AsyncValue<std::vector<CompetitionBoulder>>& value) {
        // 0 while they load.
        const auto* boulders = value.valueOrNull();
        completeBoulders_ = boulders ? compCompleteBoulders(*boulders) : 0;
        refresh();
    });
    refresh();
}

CompVisibilityBar::~CompVisibilityBar() = default;

void CompVisibilityBar::setCompetition(CompetitionEntity competition)
{
    // An equal competition arriving again causes no refresh.
    if (competition == competition_) return;
    competition_ = std::move(competition);
    refresh();
}

bool CompVisibilityBar::shownVisible() const
{
    // A change under way wins over the stored state: when a hidden competition is switched on,
    // pending_ is true while isHiddenFromWalls is still true, and the bar shows it as visible.
    return pending_.value_or(!competition_.isHiddenFromWalls);
}

bool CompVisibilityBar::blocked() const
{
    return compVisibilityBlocked(competition_, missing_);
}

QString CompVisibilityBar::titleText() const
{
    return title_->text();
}

QString CompVisibilityBar::missingText() const
{
    // missingLine_ keeps its last text while the row is hidden, so the row's own hidden flag
    // decides. That flag does not depend on the bar being on screen.
    return missingRow_->isHidden() ? QString() : missingLine_->text();
}

QColor CompVisibilityBar::stateColour() const
{
    // 0 gives the theme's secondary text colour, 1 the visible colour, and values between them a
    // mix.
    return lerpColor(themeOf(this)->colors.textSecondary, vm::visibleColour, tint_.value());
}

void CompVisibilityBar::refresh()
{
    const auto l = l10nOf(this);
    if (!l) return;
    const bool visible = shownVisible();
    eye_->setIcon(glyphIcon(visible ? Glyph::visibility : Glyph::visibilityOff));
    title_->setText(visible ? l->compVisibleAll() : l->compHiddenShort());
    hint_->setText(competition_.draft ? l->compDraftBadge() : l->compVisibilityHint());
    switch_->setValue(visible);
    switch_->setAccessibleName(title_->text());
    // With no handler the switch cannot start a change, either because the draft is held or
    // because a write is still running.
    if (blocked() || pending_) switch_->setOnChanged(nullptr);
    else switch_->setOnChanged([this](bool wanted) { runUnawaited(set(wanted)); });
    // An unknown list keeps the row hidden, although it holds a draft's switch all the same: there
    // is nothing to name yet.
    const bool showMissing = competition_.draft && missing_ && !missing_->empty();
    if (showMissing) missingLine_->setText(compMissingText(*l, *missing_, completeBoulders_, competition_));
    continue_->setLabel(l->compDraftContinue());
    missingRow_->setVisible(showMissing);
    // refresh runs for many reasons besides a change of visibility, so a fade starts only if the
    // tint is neither at the wanted end nor already on its way there. A switch back during a fade
    // turns it round.
    if (visible && tint_.status() != motion::AnimationController::Status::Completed &&
        tint_.status() != motion::AnimationController::Status::Forward)
        tint_.forward();
    else if (!visible && tint_.status() != motion::AnimationController::Status::Dismissed &&
             tint_.status() != motion::AnimationController::Status::Reverse)
        tint_.reverse();
}

QCoro::Task<> CompVisibilityBar::set(bool visible)
{
    // Repeats the test made in refresh, since the state may have moved on since the handler was
    // attached. A call during a running write is dropped, not queued.
    if (pending_ || blocked()) co_return;
    // Must be set before the wait below, so that refresh shows the wanted state at once and
    // detaches the handler.
    pending_ = visible;
    refresh();
    // Held in a local for the whole coroutine, so the repository outlives the wait even if the
    // provider lets go of it.
    const std::shared_ptr<CompetitionRepository> repository = providers::read(this, competitionRepositoryProvider);
    // The update follows the competition as the bar had it when the switch was turned.
    firestore::ValueMap change = compVisibilityChange(competition_, visible);
    // The outcome comes back as a value to test, so a failed patch also reaches the reset of
    // pending_ below.
    const TaskFailure failure = co_await whileAlive(this, failureOf(repository->patch(competition_.id, std::move(change))));
    // Looked up after the wait, so the note uses the language in force when the write ends.
    const auto l = catalogueOrFallback(this);
    if (failure) router::showNote(vrexNote(userErrorText(this, failure.error), {.error = true}));
    else router::showNote(vrexNote(visible ? l->compNowVisibleInWalls() : l->compNowHiddenFromWalls()));
    // From here the bar follows competition_ again, so after a failed write the switch returns to
    // the stored state.
    pending_.reset();
    refresh();
}

void CompVisibilityBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = stateColour();
    painter.setPen(QPen(withOpacity(colour, vm::borderOpacity), 1));
    painter.setBrush(withOpacity(colour, vm::fillOpacity));
    // The pen is 1 wide and centred on the path. With the half-pixel inset, a bar 100 wide has its
    // path from 0.5 to 99.5 and its stroke from 0 to 100, so no part of the border is cut off.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), vm::radius, vm::radius);
}

}  // namespace vrex
