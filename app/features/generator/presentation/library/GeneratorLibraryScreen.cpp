/*
 * Connects the library model to its page. Three watchers feed templates, user and administrator
 * flag into the model, and each then calls refresh, which picks the page to show, rebuilds the
 * rows and shows or hides the floating button. Because refresh reads everything from the model,
 * the order in which the three sources first report does not matter. Taps on cards and buttons
 * come back to create, open and edit, which push a route; edit asks for confirmation first.
 */
#include "features/generator/presentation/library/GeneratorLibraryScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/AsyncPageStack.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/layout/ListPage.h"
#include "features/generator/data/WallTemplateProviders.h"
#include "features/generator/presentation/ConfirmTemplateEdit.h"
#include "features/generator/presentation/library/GeneratorLibraryIntro.h"
#include "features/generator/presentation/library/TemplateCard.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/RouteState.h"
#include "platform/router/Router.h"
#include "platform/router/SafeNavigation.h"

#include <QResizeEvent>
#include <QVBoxLayout>

namespace vrex {

namespace {

// Starts from the theme's filled button and replaces only colours, radius, minimum height and
// padding, so anything else in the style stays that of a filled button.
ButtonStyle generatorLibraryFabStyle(const AppTheme& t)
{
    ButtonStyle style = t.filledButton;
    style.background = t.floatingButton.background;
    style.foreground = t.floatingButton.foreground;
    style.radius = t.floatingButton.radius;
    style.minHeight = generatorLibraryMetrics::fabHeight;
    style.padding = QMargins(20, 0, 22, 0);
    return style;
}

}  // namespace

GeneratorLibraryScreen::GeneratorLibraryScreen(QString wallId, QWidget* parent)
    : QWidget(parent), model_(std::move(wallId))
{
    namespace m = generatorLibraryMetrics;
    setObjectName(QStringLiteral("generatorLibraryScreen"));

    // The list: the line that says what to pick, then the cards.
    listIntro_ = new StyledText(QString(), [](const AppTheme& t) {
        TextStyle style = t.text.bodyMedium;
        style.color = t.colors.textSecondary;
        return style;
    });
    listIntro_->setObjectName(QStringLiteral("generatorLibraryListIntro"));

    // The introduction's button and the floating button run the same create, so both lead to the
    // same route.
    intro_ = new GeneratorLibraryIntro([this] { create(); });
    auto* introScroll = new PlainScrollArea;
    introScroll->setObjectName(QStringLiteral("generatorLibraryIntroScroll"));
    introScroll->setWidget(intro_);

    auto* messagePage = new QWidget;
    messagePage->setObjectName(QStringLiteral("generatorLibraryMessage"));
    auto* messageLayout = new QVBoxLayout(messagePage);
    messageLayout->setContentsMargins(m::messagePadding, m::messagePadding, m::messagePadding, m::messagePadding);
    message_ = new StyledText(QString(), [](const AppTheme& t) {
        TextStyle style = t.text.bodyLarge;
        style.color = t.colors.textSecondary;
        return style;
    });
    message_->setObjectName(QStringLiteral("generatorLibraryMessageText"));
    message_->setAlignment(Qt::AlignHCenter);
    messageLayout->addStretch(1);
    messageLayout->addWidget(message_);
    messageLayout->addStretch(1);

    // The header, the introduction and the message are built before this call because they are
    // handed over in it; the page decides which of them is visible when refresh calls its show
    // methods.
    page_ = ListPage::filling(this, {.name = QStringLiteral("generatorLibrary"),
                                     .backTo = generatorLibraryPaths::back(model_.wallId()),
                                     .spacing = {.maxContentWidth = m::listMaxWidth,
                                                 .top = m::listTop,
                                                 .bottom = m::listBottom},
                                     .rowsHeader = listIntro_,
                                     .rowsHeaderGap = m::introGap,
                                     .emptyPage = introScroll,
                                     .errorPage = messagePage,
                                     .loaderSize = m::loaderSize});

    // A child of the screen and not of the page, so it floats over the list and stays put while
    // the list scrolls. It starts hidden, and refresh shows it once the model has a list that is
    // not empty.
    fab_ = new ActionButton(QString(), [this] { create(); }, ActionButton::StyleOf(generatorLibraryFabStyle), this);
    fab_->setObjectName(QStringLiteral("generatorLibraryCreate"));
    fab_->setIcon(glyphIcon(Glyph::add), m::fabIconSize);
    fab_->hide();

    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        page_->setTitle(l.genTitle());
        message_->setText(l.genLibLoadFailed());
        listIntro_->setText(l.genLibIntro());
        fab_->setLabel(l.genNewTemplate());
        // A new label changes the button's size hint, so its place has to be worked out again.
        placeCreateButton();
    });

    providers::watch(
        this, wallTemplatesProvider(model_.wallId()),
        [this](const providers::AsyncValue<QList<WallTemplate>>& templates) {
            model_.setTemplates(templates);
            refresh();
        },
        [this](std::exception_ptr error) {
            // The exception is turned into an error value and sent through the model like any
            // other state, so a list already shown stays and the message appears only when there
            // was none.
            model_.setTemplates(providers::AsyncValue<QList<WallTemplate>>::error(error));
            refresh();
        });
    providers::watch(this, currentUserProvider, [this](const std::optional<AppUser>& user) {
        model_.setUser(user ? std::optional<QString>(user->uid) : std::nullopt);
        refresh();
    });
    // The flag changes which cards may be edited and what a tap on an unfinished template does, so
    // the cards are refreshed even though the templates are the same.
    providers::watch(this, isAdminProvider, [this](bool admin) {
        model_.setAdmin(admin);
        refresh();
    });
}

GeneratorLibraryScreen::~GeneratorLibraryScreen() = default;

void GeneratorLibraryScreen::refresh()
{
    switch (model_.state()) {
    case GeneratorLibraryState::loading:
        page_->showLoading();
        break;
    case GeneratorLibraryState::error:
        page_->showErrorPage();
        break;
    case GeneratorLibraryState::empty:
        page_->showEmpty();
        break;
    case GeneratorLibraryState::list:
        page_->showContent();
        break;
    }
    // Runs in every state. Without a list the model gives no cards, so the rows are set to an
    // empty order.
    showCards();
    fab_->setVisible(model_.showsCreateButton());
    placeCreateButton();
}

void GeneratorLibraryScreen::showCards()
{
    const QList<TemplateCardModel> models = model_.cards();
    QStringList order;
    QList<TemplateCardModel> shown;
    for (const TemplateCardModel& card : models) {
        const QString id = card.wallTemplate.id();
        // The ids serve as row keys and must be unique. The first template with an id wins: ids a,
        // b, a give two cards. Both lists grow together, so an index into order is also valid in
        // shown.
        if (order.contains(id)) continue;  // one card per id
        order << id;
        shown << card;
    }
    // A template that stays keeps its card (and any open question).
    ListPage::RowsDelegate delegate;
    // The make and refresh functions refer to the local list shown, so they may be called only
    // until this method returns. The card's own callbacks live longer and therefore capture a copy
    // of the id.
    delegate.make = [this, &shown](int index) -> QWidget* {
        const QString id = shown.at(index).wallTemplate.id();
        return new TemplateCard(shown.at(index), {.open = [this, id] { open(id); }, .edit = [this, id] { edit(id); }},
                                page_->rowsColumn());
    };
    // The cast relies on make being the only source of rows, and it creates nothing but
    // TemplateCard.
    delegate.refresh = [&shown](QWidget* row, int index) { static_cast<TemplateCard*>(row)->setModel(shown.at(index)); };
    // Cards of templates no longer listed go (a question they had open ends unanswered).
    delegate.drop = [](QWidget* row) {
        // deleteLater removes the card only when control is back in the event loop, so it is
        // hidden first to vanish at once.
        row->hide();
        row->deleteLater();
    };
    page_->setRows(order, delegate);
}

std::vector<TemplateCard*> GeneratorLibraryScreen::cards() const
{
    return page_->rowsAs<TemplateCard>();
}

StyledText* GeneratorLibraryScreen::titleText() const
{
    return page_->titleText();
}

HitArea* GeneratorLibraryScreen::backButton() const
{
    return page_->backButton();
}

AsyncPageStack* GeneratorLibraryScreen::pages() const
{
    return page_->pages();
}

void GeneratorLibraryScreen::create()
{
    router::Router* router = router::Router::maybeOf(this);
    // The tap guard is asked only after a router was found, so a call without a router never
    // reaches it.
    if (!router || !TapGuard::accept()) return;
    router->push(generatorLibraryPaths::create(model_.wallId()));
}

void GeneratorLibraryScreen::open(const QString& templateId)
{
    router::Router* router = router::Router::maybeOf(this);
    if (!router || !TapGuard::accept()) return;
    router->push(generatorLibraryPaths::open(model_.wallId(), templateId));
}

void GeneratorLibraryScreen::edit(const QString& templateId)
{
    runUnawaited(editAfterConfirm(templateId));
}

// The id is taken by value because the coroutine goes on after edit has returned, when the
// caller's reference may be gone.
QCoro::Task<> GeneratorLibraryScreen::editAfterConfirm(QString templateId)
{
    // Only while the page is still shown after the answer.
    const bool yes = co_await whileAlive(this, confirmTemplateEdit(this));
    // The page can be covered or left while the question is open; a late yes must not then push
    // the editor over another page.
    if (!yes || !isVisible()) co_return;
    if (router::Router* router = router::Router::maybeOf(this)) {
        router->push(generatorLibraryPaths::edit(model_.wallId(), templateId));
    }
}

void GeneratorLibraryScreen::back()
{
    router::popOrGo(this, generatorLibraryPaths::back(model_.wallId()));
}

void GeneratorLibraryScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCreateButton();
}

void GeneratorLibraryScreen::placeCreateButton()
{
    namespace m = generatorLibraryMetrics;
    // The button sits in the bottom right corner at its preferred size. On a screen of 800 by 600
    // with a hint of 180 by 56 it lands at x = 800 - 180 - 16 = 604 and y = 600 - 56 - 16 = 528.
    const QSize size = fab_->sizeHint();
    fab_->setGeometry(width() - size.width() - m::fabMargin, height() - size.height() - m::fabMargin, size.width(),
                      size.height());
    // The page is a sibling that fills the same area, so the button must stay on top to be seen
    // and tapped.
    fab_->raise();
}

QWidget* makeGeneratorLibraryScreen(const router::RouteState& state)
{
    return new GeneratorLibraryScreen(state.param(QStringLiteral("wallId")));
}

}  // namespace vrex
