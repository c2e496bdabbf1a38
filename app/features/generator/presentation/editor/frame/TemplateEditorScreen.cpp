/*
 * Builds the template editor's page: an app bar over a stack that shows a loader, a failure text
 * or the editor itself. The constructor lays out the frame without any state; attach makes the
 * state once the repository arrives and feeds it the template, the user, the edit right and the
 * wall's map image. After that each state change runs refresh, which picks the page and the canvas
 * area and builds editor widgets when they are first needed. Those widgets work on the state by
 * reference, so the destructor removes them before the state goes.
 */
#include "features/generator/presentation/editor/frame/TemplateEditorScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/walls/WallProviders.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "features/generator/data/WallTemplateProviders.h"
#include "features/generator/presentation/editor/frame/TemplateEditorKeys.h"
#include "features/generator/presentation/editor/frame/TemplateEditorNotes.h"
#include "features/generator/presentation/editor/frame/TemplateInfoNav.h"
#include "features/generator/presentation/editor/frame/TemplateInfoStep.h"
#include "features/generator/presentation/editor/frame/TemplateReadOnlyBanner.h"
#include "features/generator/presentation/editor/frame/TemplateSaveIndicator.h"
#include "features/generator/presentation/editor/frame/TemplateStepBar.h"
#include "features/generator/presentation/editor/frame/TemplateStepSheet.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/RouteState.h"
#include "platform/router/Router.h"
#include "platform/router/SafeNavigation.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vrex {

// Runs before there is a state, so the code reachable from here, such as refresh and fitSheet,
// must cope with state_ and the editor's widgets still being null.
TemplateEditorScreen::TemplateEditorScreen(QString wallId, std::optional<QString> templateId, TemplateEditorParts parts,
                                           QWidget* parent)
    : QWidget(parent), wallId_(std::move(wallId)), templateId_(std::move(templateId)), parts_(std::move(parts))
{
    namespace m = templateEditorScreenMetrics;
    setObjectName(QStringLiteral("templateEditorScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* arrow = new IconView(glyphIcon(Glyph::arrowBack), m::backIconSize, [](const AppTheme& t) { return t.appBar.foreground; });
    back_ = new HitArea(arrow, [this] { back(); }, QString(), FrostedAppBar::leadingSize);
    back_->setObjectName(QStringLiteral("templateEditorBack"));
    title_ = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
    title_->setObjectName(QStringLiteral("templateEditorTitle"));
    title_->setMaxLines(1);
    // The save indicator needs the state, so an empty slot holds its place in the bar until attach
    // fills it.
    indicatorSlot_ = new QWidget;
    auto* slotLayout = new QHBoxLayout(indicatorSlot_);
    slotLayout->setContentsMargins(0, 0, 8, 0);
    bar_ = new FrostedAppBar({.titleWidget = title_, .actions = {indicatorSlot_}, .leading = back_,
                              .barHeight = FrostedAppBar::defaultHeight},
                             this);
    outer->addWidget(bar_);

    body_ = new QStackedWidget;
    loaderPage_ = new QWidget;
    loaderPage_->setObjectName(QStringLiteral("templateEditorLoading"));
    auto* loaderLayout = new QVBoxLayout(loaderPage_);
    loaderLayout->addWidget(new ClimberLoader(m::loaderSize), 0, Qt::AlignCenter);
    body_->addWidget(loaderPage_);
    failedPage_ = new QWidget;
    failedPage_->setObjectName(QStringLiteral("templateEditorLoadFailed"));
    auto* failedLayout = new QVBoxLayout(failedPage_);
    failedLayout->setContentsMargins(m::messageMargin, m::messageMargin, m::messageMargin, m::messageMargin);
    failedText_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyLarge.withColor(t.colors.textSecondary); });
    failedText_->setObjectName(QStringLiteral("templateEditorLoadFailedText"));
    failedText_->setAlignment(Qt::AlignHCenter);
    // Equal stretches above and below keep the text in the vertical middle.
    failedLayout->addStretch(1);
    failedLayout->addWidget(failedText_);
    failedLayout->addStretch(1);
    body_->addWidget(failedPage_);
    outer->addWidget(body_, 1);

    usePageBackground(this);
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        back_->setToolTip(l.commonBack());
        back_->setLabel(l.commonBack());
        failedText_->setText(l.tedLoadFailed());
        // The language may be reported before the state exists; attach then passes the texts on
        // itself.
        if (state_) state_->setTexts(l10nOf(this));
        refresh();
    });
    // The state needs the session's repository (and, for a new template, its new id): it is made
    // once the page is under the session.
    providers::watch(this, wallTemplateRepositoryProvider,
                     [this](const std::shared_ptr<WallTemplateRepository>& repository) { attach(repository); });
}

TemplateEditorScreen::~TemplateEditorScreen()
{
    // The key filter goes first: it watches the whole application and calls the state, so it must
    // not outlive it.
    delete keys_;
    keys_ = nullptr;
    // An edit not yet written goes now; the widgets that show the state go before it.
    if (state_) state_->dispose();
    // Left to the QWidget destructor, these children would be deleted only after state_, because
    // members are destroyed before the base class.
    delete body_;
    delete bar_;
    body_ = nullptr;
    bar_ = nullptr;
}

void TemplateEditorScreen::attach(std::shared_ptr<WallTemplateRepository> repository)
{
    // Only the first repository that is not null counts. A later one is ignored, so the state is
    // never replaced under the widgets that refer to it and nothing is connected twice.
    if (state_ || !repository) return;
    state_ = std::make_unique<TemplateEditorState>(
        TemplateEditorState::Options{.repository = std::move(repository), .wallId = wallId_, .templateId = templateId_});
    TemplateEditorState* state = state_.get();
    // The texts are set before any listener below can deliver a value that leads to a message.
    state->setTexts(l10nOf(this));
    connect(state, &TemplateEditorState::stateChanged, this, [this] { refresh(); });
    connect(state, &TemplateEditorState::message, this, [this](const QString& text) { showTemplateEditorNote(this, text); });
    indicator_ = new TemplateSaveIndicator(*state);
    indicatorSlot_->layout()->addWidget(indicator_);
    keys_ = new TemplateEditorKeys(*state, this);

    // Read from the state rather than from templateId_, which is empty for a new template.
    const QString id = state->templateId();
    // Firing immediately hands over the present value at once instead of waiting for the next
    // change.
    providers::listen(
        this, wallTemplateProvider(id),
        [state](const providers::AsyncValue<std::optional<WallTemplate>>& value) { state->onTemplateStream(value); },
        {.fireImmediately = true});
    providers::watch(this, currentUserProvider, [state](const std::optional<AppUser>& user) {
        // Only the id and the display name are passed on; having no user becomes an empty
        // optional.
        state->setUser(user ? std::optional<TemplateEditorState::EditorUser>({user->uid, user->displayName}) : std::nullopt);
    });
    providers::watch(this, canEditTemplateProvider(id), [state](bool canEdit) { state->setCanEdit(canEdit); });
    providers::watch(
        this, wallByIdProvider(wallId_),
        [state](const providers::AsyncValue<std::optional<WallEntity>>& wall) {
            // Three cases are kept apart: no value yet or an error gives nullopt, a loaded result
            // without a wall or without a map image gives an empty string, and otherwise the
            // image's URL is passed.
            if (const std::optional<WallEntity>* loaded = wall.valueOrNull()) {
                state->setWallMapImageUrl(*loaded ? (*loaded)->mapImageUrl.value_or(QString()) : QString());
            } else {
                state->setWallMapImageUrl(std::nullopt);
            }
        },
        [state](std::exception_ptr) { state->setWallMapImageUrl(std::nullopt); });
    refresh();
}

void TemplateEditorScreen::buildEditor()
{
    // Called on each refresh that has a template, but only the first call builds; the same widgets
    // then serve until the screen is destroyed.
    if (editorPage_ || !state_) return;
    TemplateEditorState& state = *state_;
    editorPage_ = new QWidget;
    editorPage_->setObjectName(QStringLiteral("templateEditorPage"));
    editorColumn_ = new QVBoxLayout(editorPage_);
    editorColumn_->setContentsMargins(0, 0, 0, 0);
    editorColumn_->setSpacing(0);
    banner_ = new TemplateReadOnlyBanner(state);
    editorColumn_->addWidget(banner_);
    stepBar_ = new TemplateStepBar(state);
    editorColumn_->addWidget(stepBar_);
    canvasArea_ = new QStackedWidget;
    canvasArea_->setObjectName(QStringLiteral("templateCanvasArea"));
    infoStep_ = new TemplateInfoStep(state);
    canvasArea_->addWidget(infoStep_);
    editorColumn_->addWidget(canvasArea_, 1);
    infoNav_ = new TemplateInfoNav(state);
    editorColumn_->addWidget(infoNav_);
    // finish is a coroutine and the sheet takes a plain callback, so it is started here without
    // being awaited.
    sheet_ = new TemplateStepSheet(state, parts_, [this] { runUnawaited(finish()); });
    editorColumn_->addWidget(sheet_);
    body_->addWidget(editorPage_);
    // Resizes before this point found no sheet to fit, so the height is set now.
    fitSheet();
}

void TemplateEditorScreen::refresh()
{
    const auto l = l10nOf(this);
    const std::optional<WallTemplate> t = state_ ? state_->wallTemplate() : std::nullopt;
    // A template without a name, or none loaded yet, shows the text for a new template.
    title_->setText(t && !t->name().isEmpty() ? t->name() : l->genNewTemplate());
    // No template means either a failed load or one still running, and a missing state counts as
    // running. If an editor page was already built, it stays in the stack unseen.
    if (!t) {
        body_->setCurrentWidget(state_ && state_->loadFailed() ? failedPage_ : loaderPage_);
        return;
    }
    buildEditor();
    TemplateEditorState& state = *state_;
    const TemplateStep step = state.step();
    banner_->setVisible(!state.canEdit());

    const bool zones = step == TemplateStep::zones && t->hasPhoto();
    // The bar is made on the first visit to the zones step with a photo and later only shown or
    // hidden. It takes the canvas area's place in the column: after the banner at 0 and the step
    // bar at 1, the bar gets 2 and the canvas area moves to 3.
    if (zones && !zonesBar_ && parts_.zonesBar) {
        zonesBar_ = parts_.zonesBar(state);
        editorColumn_->insertWidget(editorColumn_->indexOf(canvasArea_), zonesBar_);
    }
    if (zonesBar_) zonesBar_->setVisible(zones);

    // The canvas area: the info step, the how-to card while there is no photo, else the photo.
    QWidget* area = infoStep_;
    if (step != TemplateStep::info) {
        if (!t->hasPhoto()) {
            // Made once and kept in the stack, so a return to this area finds the same widget. If
            // parts_ has no maker for it, the info step is shown instead.
            if (!photoIntro_ && parts_.photoIntro) {
                photoIntro_ = parts_.photoIntro(state);
                canvasArea_->addWidget(photoIntro_);
            }
            area = photoIntro_ ? photoIntro_ : infoStep_;
        } else {
            // The canvas waits until there is a photo, and is kept afterwards even while another
            // area is shown.
            if (!canvas_ && parts_.canvas) {
                canvas_ = parts_.canvas(state);
                canvasArea_->addWidget(canvas_);
            }
            area = canvas_ ? canvas_ : infoStep_;
        }
    }
    canvasArea_->setCurrentWidget(area);
    infoNav_->setVisible(step == TemplateStep::info);
    // The sheet needs both a step after the info step and a photo; the info step has infoNav_ for
    // its navigation instead.
    sheet_->setVisible(step != TemplateStep::info && t->hasPhoto());
    body_->setCurrentWidget(editorPage_);
}

QCoro::Task<> TemplateEditorScreen::finish()
{
    if (!state_) co_return;
    // The save is awaited before the page is left; a user without the right to edit goes on
    // without one.
    if (state_->canEdit()) co_await whileAlive(this, state_->saveNow());
    const QString path = state_->generatorPath();
    // The page may have been left or covered during the save, and navigating now would then act on
    // whatever the user has opened since.
    if (!isVisible()) co_return;
    router::Router* router = router::Router::maybeOf(this);
    if (state_->openedNew() && router) {
        // Going back from the generator then skips the editor.
        (void)router->pushReplacement(path);
    } else {
        // Reached for a template that was not opened as new, and also when no router was found.
        router::popOrGo(this, path);
    }
}

void TemplateEditorScreen::back()
{
    // Nothing is saved here: an edit still unwritten goes when the destructor disposes of the
    // state. For a wall with the id 7 the path is /walls/7/generator.
    router::popOrGo(this, QStringLiteral("/walls/%1/generator").arg(wallId_));
}

void TemplateEditorScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitSheet();
}

void TemplateEditorScreen::fitSheet()
{
    // The sheet is fitted to the height of the whole window, not of this page. Until buildEditor
    // has made the sheet, this does nothing.
    if (sheet_) sheet_->fitWindowHeight(window() ? window()->height() : height());
}

QWidget* makeTemplateEditorScreen(const router::RouteState& state)
{
    // An empty templateId is turned into no id at all, which is how the screen is told to start a
    // new template.
    const QString templateId = state.param(QStringLiteral("templateId"));
    return new TemplateEditorScreen(state.param(QStringLiteral("wallId")),
                                    templateId.isEmpty() ? std::nullopt : std::optional<QString>(templateId));
}

}  // namespace vrex
