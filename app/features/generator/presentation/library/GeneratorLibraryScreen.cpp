#include "features/generator/presentation/library/GeneratorLibraryScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/AsyncPageStack.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/layout/Adaptive.h"
#include "features/generator/data/WallTemplateProviders.h"
#include "features/generator/presentation/ConfirmTemplateEdit.h"
#include "features/generator/presentation/library/GeneratorLibraryIntro.h"
#include "features/generator/presentation/library/TemplateCard.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/RouteState.h"
#include "platform/router/Router.h"
#include "platform/router/SafeNavigation.h"

#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vrex {

namespace {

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

QScrollArea* generatorLibraryScroll(QWidget* content, const QString& name)
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(name);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    return scroll;
}

}  // namespace

GeneratorLibraryScreen::GeneratorLibraryScreen(QString wallId, QWidget* parent)
    : QWidget(parent), model_(std::move(wallId))
{
    namespace m = generatorLibraryMetrics;
    setObjectName(QStringLiteral("generatorLibraryScreen"));
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* arrow = new IconView(glyphIcon(Glyph::arrowBack), m::backIconSize, [](const AppTheme& t) { return t.appBar.foreground; });
    back_ = new HitArea(arrow, [this] { back(); }, QString(), FrostedAppBar::leadingSize);
    back_->setObjectName(QStringLiteral("generatorLibraryBack"));
    title_ = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
    title_->setObjectName(QStringLiteral("generatorLibraryTitle"));
    title_->setMaxLines(1);
    bar_ = new FrostedAppBar({.titleWidget = title_, .leading = back_}, this);
    outer->addWidget(bar_);

    // The list: the line that says what to pick, then the cards.
    listColumn_ = new QWidget;
    listLayout_ = new QVBoxLayout(listColumn_);
    listLayout_->setSpacing(0);
    listIntro_ = new StyledText(QString(), [](const AppTheme& t) {
        TextStyle style = t.text.bodyMedium;
        style.color = t.colors.textSecondary;
        return style;
    });
    listIntro_->setObjectName(QStringLiteral("generatorLibraryListIntro"));
    listLayout_->addWidget(listIntro_);
    listLayout_->addSpacing(m::introGap);
    listLayout_->addStretch(1);
    list_ = generatorLibraryScroll(listColumn_, QStringLiteral("generatorLibraryList"));

    intro_ = new GeneratorLibraryIntro([this] { create(); });
    QScrollArea* introScroll = generatorLibraryScroll(intro_, QStringLiteral("generatorLibraryIntroScroll"));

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

    pages_ = new AsyncPageStack({.content = list_, .empty = introScroll, .error = messagePage, .loaderSize = m::loaderSize}, this);
    outer->addWidget(pages_, 1);

    fab_ = new ActionButton(QString(), [this] { create(); }, ActionButton::StyleOf(generatorLibraryFabStyle), this);
    fab_->setObjectName(QStringLiteral("generatorLibraryCreate"));
    fab_->setIcon(glyphIcon(Glyph::add), m::fabIconSize);
    fab_->hide();

    usePageBackground(this);
    Adaptive::watchViewWidth(this, [this](double) {
        const int side = int(contentSidePadding(this, generatorLibraryMetrics::listMaxWidth));
        listLayout_->setContentsMargins(side, generatorLibraryMetrics::listTop, side, generatorLibraryMetrics::listBottom);
    });
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.genTitle());
        back_->setToolTip(l.commonBack());
        back_->setLabel(l.commonBack());
        message_->setText(l.genLibLoadFailed());
        listIntro_->setText(l.genLibIntro());
        fab_->setLabel(l.genNewTemplate());
        placeCreateButton();
    });

    providers::watch(
        this, wallTemplatesProvider(model_.wallId()),
        [this](const providers::AsyncValue<QList<WallTemplate>>& templates) {
            model_.setTemplates(templates);
            refresh();
        },
        [this](std::exception_ptr error) {
            model_.setTemplates(providers::AsyncValue<QList<WallTemplate>>::error(error));
            refresh();
        });
    providers::watch(this, currentUserProvider, [this](const std::optional<AppUser>& user) {
        model_.setUser(user ? std::optional<QString>(user->uid) : std::nullopt);
        refresh();
    });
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
        pages_->showLoading();
        break;
    case GeneratorLibraryState::error:
        pages_->showErrorPage();
        break;
    case GeneratorLibraryState::empty:
        pages_->showEmpty();
        break;
    case GeneratorLibraryState::list:
        pages_->showContent();
        break;
    }
    showCards();
    fab_->setVisible(model_.showsCreateButton());
    placeCreateButton();
}

void GeneratorLibraryScreen::showCards()
{
    const QList<TemplateCardModel> models = model_.cards();
    QHash<QString, QPointer<TemplateCard>> kept;
    QStringList order;
    for (const TemplateCardModel& card : models) {
        const QString id = card.wallTemplate.id();
        if (kept.contains(id)) continue;  // one card per id
        QPointer<TemplateCard> view = cards_.take(id);
        if (view) {
            view->setModel(card);
        } else {
            view = new TemplateCard(card, {.open = [this, id] { open(id); }, .edit = [this, id] { edit(id); }}, listColumn_);
        }
        kept.insert(id, view);
        order << id;
    }
    // Cards of templates no longer listed go (a question they had open ends unanswered).
    for (const QPointer<TemplateCard>& gone : std::as_const(cards_)) {
        if (gone) gone->deleteLater();
        if (gone) gone->hide();
    }
    cards_ = std::move(kept);
    order_ = order;
    // Lay them out in the list's order, after the intro line and its gap.
    const int first = 2;
    for (int i = 0; i < order_.size(); ++i) {
        TemplateCard* card = cards_.value(order_.at(i));
        listLayout_->removeWidget(card);
        listLayout_->insertWidget(first + i, card);
    }
}

std::vector<TemplateCard*> GeneratorLibraryScreen::cards() const
{
    std::vector<TemplateCard*> out;
    for (const QString& id : order_) {
        if (TemplateCard* card = cards_.value(id)) out.push_back(card);
    }
    return out;
}

void GeneratorLibraryScreen::create()
{
    router::Router* router = router::Router::maybeOf(this);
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

QCoro::Task<> GeneratorLibraryScreen::editAfterConfirm(QString templateId)
{
    // Only while the page is still shown after the answer.
    const bool yes = co_await whileAlive(this, confirmTemplateEdit(this));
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
    const QSize size = fab_->sizeHint();
    fab_->setGeometry(width() - size.width() - m::fabMargin, height() - size.height() - m::fabMargin, size.width(),
                      size.height());
    fab_->raise();
}

QWidget* makeGeneratorLibraryScreen(const router::RouteState& state)
{
    return new GeneratorLibraryScreen(state.param(QStringLiteral("wallId")));
}

}  // namespace vrex
