/*
 * Shows one template's route generator: an app bar above a stack of pages, kept in step with the
 * controller that holds the routes. Template values arrive in onTemplateValue, which makes the
 * controller, saver and browser on the first value that finds a session, passes the template on
 * and picks the page. From then on the controller's changed signal runs sync, which updates the
 * pad, then the browser, then the frame. User actions travel the other way, from the bar, browser
 * and pad into the controller, the saver or the shared providers. The watched values can come
 * before the controller and browser exist, so they are also kept in members.
 */
#include "features/generator/presentation/screen/GeneratorScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/providers/AdminProviders.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/photo_look/PhotoLookButton.h"
#include "core/widgets/photo_look/PhotoLookNotifier.h"
#include "features/generator/data/GeneratorSettingsNotifier.h"
#include "features/generator/data/WallTemplateProviders.h"
#include "features/generator/domain/RouteGenerator.h"
#include "features/generator/presentation/ConfirmTemplateEdit.h"
#include "features/generator/presentation/DrawPad.h"
#include "features/generator/presentation/DrawnLine.h"
#include "features/generator/presentation/GeneratorScreenController.h"
#include "features/generator/presentation/GeneratorTexts.h"
#include "features/generator/presentation/RoutePhoto.h"
#include "features/generator/presentation/options/GeneratorOptionsScreen.h"
#include "features/generator/presentation/save/EntryNameRules.h"
#include "features/generator/presentation/save/GeneratorSaver.h"
#include "features/generator/presentation/screen/GeneratorBrowser.h"
#include "features/generator/presentation/screen/GeneratorMessage.h"
#include "features/generator/presentation/screen/GeneratorNotReady.h"
#include "features/generator/presentation/widgets/GradeBadgePick.h"
#include "platform/providers/ProviderScope.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/router/PopScope.h"
#include "platform/router/RouteState.h"
#include "platform/router/Router.h"
#include "platform/router/SafeNavigation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace vrex {

namespace {

constexpr int kGeneratorBackIconSize = 24;
// Also enters the width of lookEdge_, which copies the blank space beside this icon in its button.
constexpr int kGeneratorEditIconSize = 22;

}  // namespace

// Builds the widgets first and subscribes last, because the callbacks touch the bar, the title and
// the pages, and the template listener fires at once. The browser and the controller do not exist
// yet when the pages are laid out; attach adds them.
GeneratorScreen::GeneratorScreen(QString wallId, QString templateId, GeneratorScreenOptions options, QWidget* parent)
    : QWidget(parent), wallId_(std::move(wallId)), templateId_(std::move(templateId)), options_(std::move(options))
{
    setObjectName(QStringLiteral("generatorScreen"));
    // It takes the keyboard when opened (Escape outside a router) until the pages show.
    setFocusPolicy(Qt::StrongFocus);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* arrow = new IconView(glyphIcon(Glyph::arrowBack), kGeneratorBackIconSize,
                               [](const AppTheme& t) { return t.appBar.foreground; });
    back_ = new HitArea(arrow, [this] { router::popOrGo(this, QStringLiteral("/walls/%1/generator").arg(wallId_)); },
                        QString(), FrostedAppBar::leadingSize);
    back_->setObjectName(QStringLiteral("generatorBack"));
    title_ = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
    title_->setObjectName(QStringLiteral("generatorTitle"));
    title_->setMaxLines(1);
    look_ = new PhotoLookButton();
    look_->setObjectName(QStringLiteral("generatorPhotoLook"));
    auto* pencil = new IconView(glyphIcon(Glyph::edit), kGeneratorEditIconSize,
                                [](const AppTheme& t) { return t.appBar.foreground; });
    edit_ = new HitArea(pencil, [this] { runUnawaited(openEditor()); }, QString(), FrostedAppBar::leadingSize);
    edit_->setObjectName(QStringLiteral("generatorEdit"));
    // Without the pencil the look button would sit on the bar's edge: it keeps the room the pencil's
    // button leaves there (the bar's own margin counts towards it).
    lookEdge_ = new QWidget;
    lookEdge_->setObjectName(QStringLiteral("generatorPhotoLookEdge"));
    bar_ = new FrostedAppBar({.titleWidget = title_, .actions = {look_, edit_, lookEdge_}, .leading = back_}, this);
    const int barMargin = bar_->toolbar()->layout()->contentsMargins().right();
    // The bar must exist by now, since its margin is read from the toolbar's layout. With a 48
    // pixel button and a margin of 4, for example, the width would be (48 - 22) / 2 - 4 = 9. A
    // margin wider than the blank space gives 0 instead of a negative size.
    lookEdge_->setFixedSize(std::max(0, (FrostedAppBar::leadingSize - kGeneratorEditIconSize) / 2 - barMargin), 1);
    outer->addWidget(bar_);

    pages_ = new QStackedWidget(this);
    loaderPage_ = new QWidget;
    auto* loaderLayout = new QVBoxLayout(loaderPage_);
    loader_ = new ClimberLoader();
    loaderLayout->addWidget(loader_, 0, Qt::AlignCenter);
    // The first page added becomes the current one, so the loader is what shows until showFrame
    // chooses.
    pages_->addWidget(loaderPage_);
    message_ = new GeneratorMessage;
    pages_->addWidget(message_);
    notReady_ = new GeneratorNotReady;
    pages_->addWidget(notReady_);
    outer->addWidget(pages_, 1);

    // Leaving is refused while full screen or the pad is open; the refused back closes those.
    popScope_ = new router::PopScope(
        this, [this] { return !controller_ || (!controller_->fullscreen() && !controller_->drawing()); },
        [this](bool didPop) {
            if (!didPop && controller_) controller_->handleBack();
        });

    // The frame is redone with the tooltips because the title and the messages take their words
    // from the catalogue there.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        back_->setToolTip(l.commonBack());
        back_->setAccessibleName(l.commonBack());
        edit_->setToolTip(l.genEditTemplate());
        edit_->setAccessibleName(l.genEditTemplate());
        showFrame();
    });
    usePageBackground(this);

    // The controller needs the session: it is made once the screen is under it.
    providers::listen(
        this, wallTemplateProvider(templateId_),
        [this](const providers::AsyncValue<std::optional<WallTemplate>>& next) { onTemplateValue(next); },
        {.fireImmediately = true});
    // The permission decides both the pencil in the bar and what the notice of an unfinished
    // template offers, so the whole frame is redone.
    providers::watch(this, canEditTemplateProvider(templateId_), [this](bool mayEdit) {
        mayEdit_ = mayEdit;
        showFrame();
    });
    providers::watch(this, generatorInsightsProvider, [this](bool insights) {
        insights_ = insights;
        if (browser_) browser_->setInsights(insights);
    });
    providers::watch(this, photoLookProvider, [this](const PhotoLook& look) {
        mode_ = look.view;
        if (browser_) browser_->setMode(mode_);
    });
    // Only stored: it is read when a grade pick or a save starts, so those use the user known at
    // the tap.
    providers::watch(this, currentUserProvider, [this](const std::optional<AppUser>& user) { user_ = user; });
}

// Defined here because QPointer casts from QObject to DrawPad, which needs the full type that the
// header only declares. The result is null while no pad exists.
DrawPad* GeneratorScreen::drawPad() const
{
    return pad_.data();
}

// Takes the screen apart while its members still exist. Left to the QWidget base, the browser and
// the pad would be destroyed after controller_ and saver_, though both views work with the
// controller.
GeneratorScreen::~GeneratorScreen()
{
    if (controller_) controller_->close();
    if (saver_) saver_->detach();
    // The views call the controller while they go (a page report, a name field losing focus): they
    // go first.
    GeneratorBrowser* browser = browser_;
    // Cleared before the deletion, so that a name commit or a sync arriving meanwhile finds no
    // browser to call.
    browser_ = nullptr;
    if (controller_) QObject::disconnect(controller_.get(), nullptr, this, nullptr);
    if (controller_ && browser) QObject::disconnect(controller_.get(), nullptr, browser, nullptr);
    // The keyboard leaves first: hiding the pages with it inside would hand it on to the next
    // widget of the window, which may be going down with it.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) focused->clearFocus();
    // Hidden first, so taking the shown page out of the stack shows no other page while the
    // window above is being taken down.
    pages_->hide();
    // Deleted at once, not with deleteLater, because the controller is destroyed as soon as this
    // body ends. Without an open pad the pointer is null, which delete accepts.
    delete pad_.data();
    delete browser;
}

// Makes the controller, saver and browser once; later calls return at the first test. With no
// provider container above the screen it changes nothing, and the next template value tries again.
void GeneratorScreen::attach()
{
    if (controller_) return;
    providers::ProviderContainer* session = providers::findContainer(this);
    if (!session) return;
    GeneratorScreenController::Options options;
    options.session = session->shared_from_this();
    if (options_.runner) options.runner = options_.runner;
    options.randomSeed = options_.randomSeed;
    // The entry passed in is not used: the panel is asked to commit the name field it has.
    options.commitName = [this](const GeneratorEntryPtr&) {
        if (browser_) browser_->panel()->commitName();
    };
    // The catalogue is looked up at each call, so a report made after a language change uses the
    // new words.
    options.reportWords = [this] { return generationReportWords(catalogueOrFallback(this)); };
    controller_ = std::make_unique<GeneratorScreenController>(std::move(options));
    saver_ = std::make_unique<GeneratorSaver>([this] { sync(); });

    GeneratorBrowserActions actions{
        .onCycleMode = [this] { cycleMode(); },
        .onEdit = [this] { runUnawaited(openEditor()); },
        .onPickGrade = [this](const GeneratorEntryPtr& entry) { pickGrade(entry); },
    };
    // Several of these callbacks use controller_ without a test. That rests on the order kept here
    // and in the destructor: the browser is made after the controller and deleted before it.
    GeneratorPanelActions panel{
        .onToggleReport = [this] { controller_->toggleReport(); },
        .onRename = [this](const GeneratorEntryPtr&) { controller_->setEditingName(true); },
        .onNameCommit = [this](const GeneratorEntryPtr& entry, const QString& text) { commitName(entry, text); },
        .onPickGrade = [this](const GeneratorEntryPtr& entry) { pickGrade(entry); },
        .onSettings = [this] { runUnawaited(openOptions()); },
        .onSave = [this](const GeneratorEntryPtr& entry) { save(entry); },
        .onNext = [this] { controller_->nextRoute(); },
    };
    browser_ = new GeneratorBrowser(*controller_, std::move(actions), std::move(panel));
    // Insights and photo look may have been reported before there was a browser, so the stored
    // values are applied now.
    browser_->setInsights(insights_);
    browser_->setMode(mode_);
    pages_->addWidget(browser_);
    // Comes after the browser is added to the stack, as Qt requires both widgets of a tab order to
    // be in the same window.
    QWidget::setTabOrder(edit_, browser_->pager());
    connect(controller_.get(), &GeneratorScreenController::changed, this, [this] { sync(); });
    // Started after the connection above, so a change signalled during the start already reaches
    // sync.
    controller_->start();
}

void GeneratorScreen::onTemplateValue(const providers::AsyncValue<std::optional<WallTemplate>>& value)
{
    attach();
    templateValue_ = value;
    // There are two layers: a null pointer means no value yet, and a pointer to an empty optional
    // means the template does not exist. Neither case reaches the controller; they only change the
    // frame.
    if (const std::optional<WallTemplate>* loaded = value.valueOrNull(); loaded && *loaded) {
        // An unfinished snapshot leaves the accepted template, and its pages, as they are.
        if (browser_ && (*loaded)->isReady() && controller_ && controller_->isShown()) browser_->setTemplate(**loaded);
        // Unlike the browser, the controller gets unfinished templates too. It comes second, so
        // that a sync raised from this call finds the browser already holding the new template.
        if (controller_) controller_->onTemplate(*loaded);
    }
    showFrame();
}

// Derives the title, the bar's buttons and the page from the stored template value, the edit
// permission and the controller's state. It can therefore be called after a change to any of them,
// in any order.
void GeneratorScreen::showFrame()
{
    const auto l = catalogueOrFallback(this);
    const std::optional<WallTemplate>* loaded = templateValue_.valueOrNull();
    const bool haveTemplate = loaded && loaded->has_value();
    title_->setText(haveTemplate ? GeneratorTexts(*l).templateTitle(**loaded) : l->genTitle());
    look_->setVisible(haveTemplate && (*loaded)->isReady());
    edit_->setVisible(haveTemplate && mayEdit_);
    // Uses isHidden because isVisible is also false while the screen itself is not shown yet. The
    // spacer appears only with the look button present and the pencil absent.
    lookEdge_->setVisible(!look_->isHidden() && edit_->isHidden());

    // Runs from the least known state to the most. An error counts only when there is no value at
    // all, so a failure that still carries a template keeps its pages.
    if (!loaded) {
        body_ = templateValue_.hasError() ? Body::loadFailed : Body::loading;
    } else if (!haveTemplate) {
        body_ = Body::gone;
    } else if (!(*loaded)->isReady()) {
        body_ = Body::notReady;
    } else if (controller_ && controller_->drawing()) {
        body_ = Body::drawing;
    } else {
        body_ = Body::browsing;
    }
    // While the accepted template has proposals, an unfinished snapshot leaves them on screen.
    if (body_ == Body::notReady && controller_ && controller_->wallTemplate() && !controller_->entries().isEmpty()) {
        // For example, a template that becomes unfinished while three routes are listed stays in
        // browsing, or in drawing with the pad open. With no routes listed the notice stays.
        body_ = controller_->drawing() ? Body::drawing : Body::browsing;
    }

    switch (body_) {
    case Body::loading:
        pages_->setCurrentWidget(loaderPage_);
        break;
    case Body::loadFailed:
    case Body::gone:
        message_->setText(body_ == Body::loadFailed ? l->genLoadFailed() : l->genTemplateGone());
        pages_->setCurrentWidget(message_);
        break;
    case Body::notReady:
        // Dereferencing loaded is valid here, since notReady is reached only when it holds a
        // template.
        notReady_->show(**loaded, mayEdit_, [this] { runUnawaited(openEditor()); });
        pages_->setCurrentWidget(notReady_);
        break;
    case Body::browsing:
        // Until the first route is there the loader stays up, although body() already reports
        // browsing.
        if (controller_ && controller_->entries().isEmpty()) {
            pages_->setCurrentWidget(loaderPage_);
        } else if (browser_) {
            pages_->setCurrentWidget(browser_);
            // The arrow keys page from the first sight of the routes, not only after a drag: the
            // pages take the keyboard when they first show (from wherever opening the window put
            // it), and later whenever it is nowhere on the screen.
            const QWidget* focused = QApplication::focusWidget();
            // Requires real visibility, so the one-time focus is not used up while the window is
            // still hidden.
            const bool firstSight = !browserFocused_ && browser_->isVisible();
            // After the first sight, focus inside the browser (an open name field, say) or in the
            // bar is left alone, and so is focus on a widget outside this screen.
            if (firstSight || !focused || focused == this ||
                (isAncestorOf(focused) && !browser_->isAncestorOf(focused) && !bar_->isAncestorOf(focused)))
                browser_->takeKeyboardFocus();
            if (firstSight) browserFocused_ = true;
        }
        break;
    case Body::drawing:
        // The pad can still be absent while drawing, because syncPad waits for the geometry; the
        // current page then stays.
        if (pad_) pages_->setCurrentWidget(pad_);
        break;
    }
    bar_->setVisible(!(controller_ && controller_->fullscreen()));
}

// The order matters: showFrame switches to the pad, so syncPad must have made it, and the browser
// is updated before it is shown.
void GeneratorScreen::sync()
{
    if (!controller_) return;
    syncPad();
    if (browser_) browser_->sync();
    showFrame();
}

// Keeps a pad only while the controller is drawing; the caller has checked controller_. If the
// geometry or the prepared data is not there yet it returns, and a later sync tries again. An
// existing pad is kept, so its line survives a sync.
void GeneratorScreen::syncPad()
{
    if (!controller_->drawing()) {
        // Deferred, because this may run inside one of the pad's own signals. Clearing pad_ right
        // away lets the next drawing get a new pad even if the old one has not gone yet.
        if (pad_) pad_->deleteLater();
        pad_ = nullptr;
        return;
    }
    if (pad_ || !controller_->geometry() || !controller_->prepared()) return;
    GeneratorScreenController* controller = controller_.get();
    const double reach = controller_->prepared()->reach;
    // Returns null for fewer than two points, without geometry, or when no band can be formed. The
    // reach is fixed when the pad is made, while the options are read at each call. The controller
    // is held as a plain pointer, so this must not be called after it is gone.
    auto bandFor = [controller, reach](const QList<QPointF>& drawn) -> RouteBandPtr {
        const std::shared_ptr<const WallGeometry> geometry = controller->geometry();
        if (!geometry || drawn.size() < 2) return nullptr;
        const GeneratorOptions options = controller->settings().options();
        std::optional<RouteBand> band =
            RouteBand::of(*geometry, drawnMeters(*geometry, drawn),
                          [options, reach](double p) { return RouteGenerator::bandHalf(options, reach, p); });
        return band ? std::make_shared<const RouteBand>(std::move(*band)) : nullptr;
    };
    pad_ = new DrawPad(*controller_->geometry(), std::move(bandFor));
    pad_->setObjectName(QStringLiteral("generatorDrawPad"));
    connect(pad_, &DrawPad::accepted, this, [this](const QList<QPointF>& meters) { controller_->finishDrawing(meters); });
    connect(pad_, &DrawPad::rejected, this, [this] {
        showGeneratorNote(router::Router::maybeOf(this) ? router::Router::maybeOf(this)->notesPtr() : nullptr,
                          catalogueOrFallback(this)->genDrawHint());
        controller_->rejectDrawing();
    });
    connect(pad_, &DrawPad::cancelled, this, [this] { controller_->cancelDrawing(); });
    // Adding does not show the pad; showFrame makes it the current page.
    pages_->addWidget(pad_);
}

// Changes only the shared provider. The new look comes back through the photoLookProvider watch,
// which updates mode_ and the browser.
void GeneratorScreen::cycleMode()
{
    if (providers::ProviderContainer* session = providers::findContainer(this)) {
        session->read(photoLookProvider.notifier())->next();
    }
}

void GeneratorScreen::pickGrade(const GeneratorEntryPtr& entry)
{
    if (!controller_ || !entry) return;
    GeneratorSaveContext context = GeneratorSaveContext::of(this, wallId_, controller_->wallTemplate(), user_);
    // The coroutine takes its data as parameters, which are copied or moved into its frame.
    // Captures would belong to the temporary lambda and be gone after this statement, while the
    // task may still be suspended.
    runUnawaited([](GeneratorEntryPtr picked, GeneratorSaveContext saveContext, QPointer<const QObject> screen,
                    std::function<void()> changed) -> QCoro::Task<> {
        // Qualified because the member of the same name hides the free function.
        co_await ::vrex::pickGrade(std::move(picked), std::move(saveContext), std::move(screen), std::move(changed));
    }(entry, std::move(context), QPointer<const QObject>(this), [this] { sync(); }));
}

void GeneratorScreen::save(const GeneratorEntryPtr& entry)
{
    if (!controller_ || !saver_ || !entry) return;
    GeneratorSaveContext context = GeneratorSaveContext::of(this, wallId_, controller_->wallTemplate(), user_);
    // Lets the saver have text still standing in the name field taken into the entry.
    context.commitName = [this](const GeneratorEntryPtr&) {
        if (browser_) browser_->panel()->commitName();
    };
    saver_->tap(entry, context);
}

// The name is written before the field is closed, so a redraw caused by closing it shows the new
// name. A null entry only closes the field.
void GeneratorScreen::commitName(const GeneratorEntryPtr& entry, const QString& text)
{
    if (!controller_) return;
    if (entry) commitEntryName(*entry, text);
    controller_->setEditingName(false);
    controller_->setEntryChanged(entry);
}

QCoro::Task<> GeneratorScreen::openOptions()
{
    if (!controller_) co_return;
    GeneratorScreenController* controller = controller_.get();
    auto opened = router::openFullWindowPage<QString>(this, [controller]() -> QWidget* {
        return new GeneratorOptionsScreen([controller](GeneratorSettings settings) { controller->updateSettings(settings); });
    });
    const std::optional<QString> answer = co_await whileAlive(this, std::move(opened));
    // Settings have already gone to the controller through the page's callback, so only the draw
    // answer needs handling. controller_ is tested again because the wait lies in between.
    if (answer && *answer == kGeneratorOptionsDrawResult && controller_) controller_->startDrawing();
}

QCoro::Task<> GeneratorScreen::openEditor()
{
    auto asked = confirmTemplateEdit(this);
    const bool yes = co_await whileAlive(this, std::move(asked));
    if (!yes) co_return;
    if (router::Router* router = router::Router::maybeOf(this)) {
        // The push runs as its own task, so openEditor ends without waiting for the editor to
        // close. Router and location are parameters for the same reason as in pickGrade.
        runUnawaited([](router::Router* r, QString location) -> QCoro::Task<> {
            co_await r->push(location);
        }(router, QStringLiteral("/walls/%1/generator/%2/edit").arg(wallId_, templateId_)));
    }
}

// Escape is used up only when handleBack reports that it closed something; otherwise the base
// class lets the key travel on to the parent.
void GeneratorScreen::keyPressEvent(QKeyEvent* event)
{
    // Escape outside a router (the router's own Escape takes the guarded pop first).
    if (event->key() == Qt::Key_Escape && controller_ && controller_->handleBack()) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The two names must match the placeholders in the route's path. The screen is returned without a
// parent, so the caller takes it over.
QWidget* makeGeneratorScreen(const router::RouteState& state)
{
    return new GeneratorScreen(state.param(QStringLiteral("wallId")), state.param(QStringLiteral("templateId")));
}

}  // namespace vrex
