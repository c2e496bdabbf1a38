/*
 * Builds the page in two stages: the constructor makes the bar, the loader and an empty content
 * area, and the first repository to arrive makes the state and the step widgets over it. From then
 * on the state's rebuild hook calls refresh(), which hands the state back to the indicator, steps,
 * footer and co-organiser editor. Once a competition id exists, two watches feed that competition
 * and its boulders into the state. Callbacks can come before the state does, so they check for it
 * or keep their value for start() to use.
 */
#include "features/competitions/presentation/wizard/CreateCompWizardScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/routes/widgets/CoAuthorsEditor.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/walls/WallProviders.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexNote.h"
#include "features/competitions/presentation/drafts/CompMissingText.h"
#include "features/competitions/presentation/providers/CompetitionProviders.h"
#include "features/competitions/presentation/wizard/CompWizardFrame.h"
#include "features/competitions/presentation/wizard/CompWizardSteps.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Location.h"
#include "platform/router/Modals.h"
#include "platform/router/RouteState.h"
#include "platform/router/Router.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vrex {

namespace cwm = createCompWizardMetrics;

CreateCompWizardScreen::CreateCompWizardScreen(std::optional<QString> draftId, QWidget* parent)
    : QWidget(parent), draftId_(std::move(draftId))
{
    setObjectName(QStringLiteral("createCompWizard"));
    setAutoFillBackground(true);
    usePageBackground(this);

    title_ = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
    title_->setObjectName(QStringLiteral("compWizardTitle"));
    title_->setMaxLines(1);
    indicator_ = new CompSaveIndicator;
    bar_ = new FrostedAppBar({.titleWidget = title_, .actions = {indicator_}}, this);

    loaderPage_ = new QWidget(this);
    auto* loaderLayout = new QVBoxLayout(loaderPage_);
    loader_ = new ClimberLoader(cwm::loaderSize, std::nullopt, loaderPage_);
    loaderLayout->addWidget(loader_, 0, Qt::AlignCenter);
    content_ = new QWidget(this);
    content_->hide();
    bar_->raise();

    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(draftId_ ? l.compDraftTitle() : l.compCreateTitle());
        if (dots_) dots_->setTitles({l.compStep1Title(), l.compStep2Title(), l.compStep3Title()});
        showCoAuthors();
        refresh();
    });
    // The value is replaced inside the shared holder, not the holder itself, so the signedIn
    // source made in start() reads the user of the moment and can still do so after the page is
    // gone.
    providers::watch(this, currentUserProvider, [this](const std::optional<AppUser>& user) {
        *user_ = user ? std::optional<CompWizardUser>(CompWizardUser{user->uid, user->displayName}) : std::nullopt;
        showCoAuthors();
    });
    providers::watch(this, isAdminProvider, [this](const bool& admin) {
        admin_ = admin;
        showCoAuthors();
    });
    // The walls are kept as well as passed on, since they may arrive before the first step exists;
    // start() hands them over then. Without a loaded value they are none.
    providers::watch(this, myWallsProvider, [this](const providers::AsyncValue<std::vector<WallEntity>>& walls) {
        const std::vector<WallEntity>* loaded = walls.valueOrNull();
        walls_ = loaded ? std::optional<std::vector<WallEntity>>(*loaded) : std::nullopt;
        if (stepOne_) stepOne_->setWalls(walls_);
    });
    // Only the first repository starts the wizard: a later one would build a second set of widgets
    // and drop the state being edited.
    providers::watch(this, competitionRepositoryProvider, [this](const std::shared_ptr<CompetitionRepository>& repository) {
        if (!state_ && repository) start(repository);
    });
}

CreateCompWizardScreen::~CreateCompWizardScreen()
{
    // A pending edit is written now; the draft stays for the panel.
    if (state_) state_->detach();
}

void CreateCompWizardScreen::start(std::shared_ptr<CompetitionRepository> repository)
{
    CompWizardState::Sources sources;
    sources.repository = std::move(repository);
    sources.signedIn = [user = user_] { return *user; };
    // The container is held weakly, so the state does not keep the session alive; once it is gone
    // a wall reads as none. The local shared pointer then keeps it in place across the co_await.
    sources.readWall = [session = providers::containerOf(this).weakHandle()](QString wallId) -> QCoro::Task<std::optional<CompWizardWall>> {
        const std::shared_ptr<providers::ProviderContainer> container = session.lock();
        if (!container) co_return std::nullopt;
        const std::optional<WallEntity> wall = co_await container->read(wallByIdProvider(wallId).future());
        if (!wall) co_return std::nullopt;
        co_return std::optional<CompWizardWall>(CompWizardWall::of(*wall));
    };
    state_ = CompWizardState::make(std::move(sources), draftId_);
    CompWizardState::Hooks hooks;
    hooks.rebuild = [this] { refresh(); };
    hooks.error = [this](std::exception_ptr error) { router::showNote(vrexNote(userErrorText(this, error), {.error = true})); };
    // After the page went, the note goes to the root navigator in the words of the page's language.
    hooks.detachedError = [l = l10nOf(this)](std::exception_ptr error) {
        router::showNote(vrexNote(userErrorText(ErrorTextsOf<l10n::AppLocalizations>(*l), error), {.error = true}));
    };
    state_->setHooks(std::move(hooks));

    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    dots_ = new CompStepDots(content_);
    column->addWidget(dots_);
    scroll_ = new PlainScrollArea(content_);
    scroll_->setObjectName(QStringLiteral("compWizardScroll"));
    auto* holder = new QWidget;
    auto* centring = new QHBoxLayout(holder);
    centring->setContentsMargins(cwm::side, cwm::top, cwm::side, cwm::bottom);
    column_ = new QWidget(holder);
    column_->setMaximumWidth(cwm::maxWidth);
    // The column takes the width first, up to its maximum, and the two zero stretches share the
    // rest. In a holder 1000 px wide, 968 stay inside the margins: 760 for the column and 104 on
    // each side.
    centring->addStretch(0);
    centring->addWidget(column_, 1);
    centring->addStretch(0);
    auto* steps = new QVBoxLayout(column_);
    steps->setContentsMargins(0, 0, 0, 0);
    stepOnePage_ = new QWidget(column_);
    auto* one = new QVBoxLayout(stepOnePage_);
    one->setContentsMargins(0, 0, 0, 0);
    one->setSpacing(cwm::sectionGap);
    stepOne_ = new CompStepOneBody(state_, stepOnePage_);
    stepOne_->setWalls(walls_);
    one->addWidget(stepOne_);
    coAuthorsPlace_ = new QWidget(stepOnePage_);
    new QVBoxLayout(coAuthorsPlace_);
    coAuthorsPlace_->layout()->setContentsMargins(0, 0, 0, 0);
    one->addWidget(coAuthorsPlace_);
    steps->addWidget(stepOnePage_);
    stepTwo_ = new CompStepTwoBody(state_, column_);
    steps->addWidget(stepTwo_);
    stepThree_ = new CompStepThreeBody(state_, column_);
    steps->addWidget(stepThree_);
    steps->addStretch(1);
    scroll_->setWidget(holder);
    column->addWidget(scroll_, 1);
    footer_ = new CompWizardFooter(content_);
    column->addWidget(footer_);
    const auto l = l10nOf(this);
    dots_->setTitles({l->compStep1Title(), l->compStep2Title(), l->compStep3Title()});

    // Comes after the widgets are built: a rebuild during loading calls refresh(), which uses the
    // dots, steps and footer without checking them.
    if (draftId_) runUnawaited(state_->load());
    showCoAuthors();
    refresh();
}

// Missing items come first, but their text needs a competition; without an id the autosave hint
// shows instead. With an id and nothing missing, or the competition not read yet, there is no
// hint.
std::optional<QString> CreateCompWizardScreen::hint() const
{
    if (!state_) return std::nullopt;
    const std::vector<CompMissing> missing = state_->missing();
    if (!missing.empty() && state_->competition()) {
        // The planned count in the form is laid over a copy of the competition, so the text
        // follows the field even before the edit has been saved.
        const std::optional<int> planned = state_->form().plannedCount();
        const CompetitionEntity shown =
            state_->competition()->copyWith(planned ? std::optional<std::int64_t>(*planned) : std::nullopt);
        return compMissingText(*l10nOf(this), missing, state_->completeBoulders(), shown);
    }
    if (!state_->competitionId()) return l10nOf(this)->compDraftAutosaveHint();
    return std::nullopt;
}

void CreateCompWizardScreen::refresh()
{
    if (!state_) return;
    const bool loading = state_->loading();
    loaderPage_->setVisible(loading);
    content_->setVisible(!loading);
    indicator_->setState(state_->saveState());
    followCompetition();
    const int step = state_->step();
    dots_->setStep(step);
    stepOnePage_->setVisible(step == 0);
    stepTwo_->setVisible(step == 1);
    stepThree_->setVisible(step == 2);
    stepOne_->refresh();
    stepTwo_->refresh();
    stepThree_->refresh();
    CompWizardFooter::Inputs inputs;
    inputs.hint = hint();
    inputs.lastStep = step == CompWizardState::kLastStep;
    // Missing items hold back only the last step: the earlier ones can be left with gaps, which
    // the hint then names.
    inputs.mayProceed = !inputs.lastStep || state_->missing().empty();
    inputs.busy = state_->busy() || state_->uploading();
    if (step > 0) inputs.back = [this] { state_->back(); };
    if (inputs.lastStep) {
        inputs.primary = [this] { runUnawaited(finishFromFooter()); };
    } else {
        inputs.primary = [this] { runUnawaited(whileAlive(this, state_->next())); };
    }
    footer_->setInputs(std::move(inputs));
    showCoAuthors();
    layOut();
}

// A new competition has no id at first, so every refresh asks again. The first one that finds an
// id sets up the watches; later ones with the same id return at once.
void CreateCompWizardScreen::followCompetition()
{
    const std::optional<QString>& id = state_->competitionId();
    if (!id || followed_ == id) return;
    // Noted before watching, so that a refresh set off by the watches themselves returns above
    // instead of watching twice.
    followed_ = id;
    const QString compId = *id;
    providers::watch(this, competitionByIdProvider(compId),
                     [this, compId](const providers::AsyncValue<std::optional<CompetitionEntity>>& competition) {
                         // Values of a watch made for another id are dropped here, so they cannot
                         // overwrite the state of the present one.
                         if (!state_ || state_->competitionId() != compId) return;
                         if (const auto* value = competition.valueOrNull()) state_->observeCompetition(*value);
                     });
    providers::watch(this, competitionBouldersProvider(compId),
                     [this, compId](const providers::AsyncValue<std::vector<CompetitionBoulder>>& boulders) {
                         if (!state_ || state_->competitionId() != compId) return;
                         if (const auto* value = boulders.valueOrNull()) state_->observeBoulders(*value);
                     });
}

void CreateCompWizardScreen::showCoAuthors()
{
    if (!state_ || !coAuthorsPlace_) return;
    const std::optional<CompetitionEntity>& competition = state_->competition();
    QString creatorId;
    QString creatorName;
    // Until a competition exists the signed-in user stands as its creator; when nobody is signed
    // in both stay empty.
    if (competition) {
        creatorId = competition->creatorId;
        creatorName = competition->creatorName;
    } else if (*user_) {
        creatorId = (*user_)->uid;
        creatorName = (*user_)->displayName;
    }
    const QStringList ids = competition ? competition->coAuthorIds : QStringList();
    const QStringList names = competition ? competition->coAuthorNames : QStringList();
    // Before there is a competition the user is its creator-to-be. Later only the creator and
    // admins may remove people; a co-organiser can still add, as editable stays true.
    const bool removable = !competition || (*user_ && (*user_)->uid == competition->creatorId) || admin_;
    const auto l = l10nOf(this);
    // The editor shows what it is given; it is made again when any of it changes.
    const QString shown = QStringList{creatorId, creatorName, ids.join(QChar(1)), names.join(QChar(1)),
                                      removable ? QStringLiteral("r") : QString(), l->compCoAuthorsTitle()}
                              .join(QChar(2));
    // refresh() comes here at each change of the state, and without this test every one of them
    // would replace the editor and lose its focus. The joins use control characters so that two
    // names "a" and "b" differ from one name "ab".
    if (coAuthors_ && shown == coAuthorsShown_) return;
    coAuthorsShown_ = shown;
    delete coAuthors_;
    CoAuthorsEditorOptions options;
    options.creatorId = creatorId;
    options.creatorName = creatorName;
    options.coAuthorIds = ids;
    options.coAuthorNames = names;
    options.onChanged = [this](const QStringList& newIds, const QStringList& newNames) {
        if (state_) runUnawaited(state_->setCoAuthors(newIds, newNames));
    };
    options.editable = true;
    options.removable = removable;
    options.usePersonPicker = true;
    options.maxCount = compWizardLimits::maxCoOrganizers;
    options.title = l->compCoAuthorsTitle();
    options.info = l->compCoAuthorsHint();
    coAuthors_ = new CoAuthorsEditor(std::move(options), coAuthorsPlace_);
    coAuthors_->setObjectName(QStringLiteral("compCoAuthorsEditor"));
    coAuthorsPlace_->layout()->addWidget(coAuthors_);
}

QCoro::Task<> CreateCompWizardScreen::finishFromFooter()
{
    // whileAlive guards the lines below, which use the page. Without an id from finish() the
    // wizard stays open.
    const std::optional<QString> id = co_await whileAlive(this, state_->finish());
    if (!id) co_return;
    router::Router* router = router::Router::maybeOf(this);
    if (!router) co_return;
    // In place of the wizard, so that going back from the competition does not return here.
    router->pushReplacement(QStringLiteral("/comp-panel/") + router::encodePathSegment(*id));
}

void CreateCompWizardScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

// Placed by hand, as the page has no layout of its own: the bar across the top at its preferred
// height, the loader and the content both in the rest, since only one of them is visible at a
// time.
void CreateCompWizardScreen::layOut()
{
    const int barHeight = bar_->preferredHeight();
    bar_->setGeometry(0, 0, width(), barHeight);
    const QRect below = rect().adjusted(0, barHeight, 0, 0);
    loaderPage_->setGeometry(below);
    content_->setGeometry(below);
    bar_->raise();
}

QWidget* makeCreateCompWizardScreen(const router::RouteState& state)
{
    std::optional<QString> draftId = state.query(QStringLiteral("id"));
    // An empty id counts as none; otherwise the page would take it for a draft, with the draft
    // title and a load.
    if (draftId && draftId->isEmpty()) draftId.reset();
    return new CreateCompWizardScreen(std::move(draftId));
}

}  // namespace vrex
