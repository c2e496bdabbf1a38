/*
 * Presents the welcome guide in two forms chosen by reopened_: the notice after sign-in, and a
 * full-screen dialog opened again later. The constructor builds the content and passes it to the
 * base page; topic cards, the colour legend and the setter card share one frame and refresh their
 * own texts on a language change. The button leads to continueOn, which stores the dismissal for
 * the notice and simply closes the dialog form. openWelcomeGuide creates the dialog form,
 * makeWelcomeGuideScreen the other.
 */
#include "features/accounts/presentation/WelcomeGuideScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/routes/HoldType.h"
#include "core/services/AccountDismissals.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/TextLink.h"
#include "core/widgets/controls/VrexCheckBox.h"
#include "features/accounts/presentation/GuidePainter.h"
#include "platform/router/Modals.h"
#include "platform/router/Navigator.h"
#include "platform/router/RouteState.h"
#include "platform/router/Router.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <array>

namespace vrex {

namespace {

namespace welcomeMetrics {
// Used for the card list and for the bottom block alike, so their edges line up. With 20 of
// padding on each side, a page 800 wide leaves 760 and is cut to 640; a page 360 wide leaves 320.
constexpr int maxWidth = 640;
const QMargins listPadding(20, 20, 20, 8);
const QMargins bottomPadding(20, 8, 20, 20);
constexpr int introGap = 8;
constexpr int cardsGap = 20;
constexpr int bottomGap = 8;
constexpr int loaderSize = 56;
constexpr int backSize = 48;
constexpr int backIconSize = 24;
}  // namespace welcomeMetrics

// The frame of every card of the guide.
namespace welcomeCardMetrics {
constexpr double radius = 20;
constexpr double border = 1;
constexpr int padding = 16;
constexpr int below = 12;
}  // namespace welcomeCardMetrics

namespace welcomeTopicMetrics {
constexpr int artGap = 14;
constexpr int tile = 42;
constexpr double tileRadius = 13;
constexpr double tileTint = 0.10;
constexpr int iconSize = 22;
constexpr int tileGap = 14;
constexpr int titleGap = 4;
}  // namespace welcomeTopicMetrics

namespace welcomeColourMetrics {
constexpr int titleGap = 12;
constexpr int rowGap = 10;
constexpr int dot = 16;
constexpr double dotFill = 0.45;
constexpr double ring = 2;
constexpr int dotGap = 12;
constexpr int dotTop = 2;
}  // namespace welcomeColourMetrics

namespace welcomeSetterMetrics {
constexpr int bodyGap = 6;
constexpr int linkGap = 10;
}  // namespace welcomeSetterMetrics

// This pair belongs to the guide alone and must stay different from the trust notice's keys.
const QString kWelcomePendingKey = QStringLiteral("welcome_pending");
const QString kWelcomeDismissedKey = QStringLiteral("welcome_dismissed");

// This and the next function are passed by name to StyledText, which takes a function of the
// theme; a change here reaches the titles of all the cards.
TextStyle welcomeCardTitleStyle(const AppTheme& t)
{
    return TextStyle{.size = 16, .weight = 700, .lineHeight = 1.3, .color = t.colors.textPrimary};
}

TextStyle welcomeCardTextStyle(const AppTheme& t)
{
    return TextStyle{.size = 14, .weight = 400, .lineHeight = 1.45, .color = t.colors.textSecondary};
}

// The surface card with a thin border that every part of the guide sits in.
class WelcomeCardFrame : public QWidget {
public:
    // Takes any content widget; adding it to the layout makes it a child of the frame, so callers
    // can create it without a parent.
    WelcomeCardFrame(QWidget* content, QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        auto* box = new QVBoxLayout(this);
        // The bottom margin is 16 + 12 = 28: 16 inside the card and 12 outside it. cardRect leaves
        // out the same 12 when painting, so the two must change together.
        const int p = welcomeCardMetrics::padding;
        // The room below the card belongs to it, as its outer spacing.
        box->setContentsMargins(p, p, p, p + welcomeCardMetrics::below);
        box->addWidget(content);
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

    // The painted card, smaller than the widget. For a frame of 300 × 128 the half border is 0.5,
    // so the rectangle starts at 0.5, 0.5 and measures 299 × 115; the remaining strip at the
    // bottom is the gap to the next card.
    QRectF cardRect() const
    {
        const double half = welcomeCardMetrics::border / 2;
        return QRectF(rect()).adjusted(half, half, -half, -half - welcomeCardMetrics::below);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const AppColors& colours = colorsOf(this);
        painter.setPen(QPen(colours.border, welcomeCardMetrics::border));
        painter.setBrush(colours.surface);
        painter.drawRoundedRect(cardRect(), welcomeCardMetrics::radius, welcomeCardMetrics::radius);
    }
};

// The 42 × 42 tile of a topic's icon: the accent blue at 10 %, the icon in the accent colour.
class WelcomeIconTile : public QWidget {
public:
    // Tile and icon sizes are fixed, so the icon can be placed once without a layout: (42 - 22) /
    // 2 = 10 from the left and the top.
    WelcomeIconTile(QIcon icon, QWidget* parent) : QWidget(parent)
    {
        namespace m = welcomeTopicMetrics;
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedSize(m::tile, m::tile);
        auto* view = new IconView(std::move(icon), m::iconSize, [](const AppTheme& t) { return t.colors.accent; }, this);
        view->move((m::tile - m::iconSize) / 2, (m::tile - m::iconSize) / 2);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The fill does not come from the theme, which is why this tile, unlike the card frame,
        // registers no theme watch for repainting. The icon does take its colour from the theme.
        painter.setBrush(withOpacity(brand::blue, welcomeTopicMetrics::tileTint));
        painter.drawRoundedRect(QRectF(rect()), welcomeTopicMetrics::tileRadius, welcomeTopicMetrics::tileRadius);
    }
};

// A hold colour: a circle filled with the colour at 45 %, ringed in the full colour.
class WelcomeHoldDot : public QWidget {
public:
    // The colour is fixed at construction and does not depend on the theme, so nothing here has to
    // trigger a repaint later.
    WelcomeHoldDot(QColor colour, QWidget* parent) : QWidget(parent), colour_(colour)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedSize(welcomeColourMetrics::dot, welcomeColourMetrics::dot);
    }
    const QColor& colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The ring is 2 wide and centred on its path, so the path is moved in by 1: an ellipse 14
        // across whose stroke reaches from 12 to 16, exactly filling the widget.
        const double half = welcomeColourMetrics::ring / 2;
        painter.setPen(QPen(colour_, welcomeColourMetrics::ring));
        painter.setBrush(withOpacity(colour_, welcomeColourMetrics::dotFill));
        painter.drawEllipse(QRectF(rect()).adjusted(half, half, -half, -half));
    }

private:
    QColor colour_;
};

// Holds member function pointers in place of finished strings, so a card can ask for its title and
// body again in whichever language is current.
struct WelcomeTopic {
    QIcon icon;
    GuideArt art;
    QString (l10n::AppLocalizations::*title)() const;
    QString (l10n::AppLocalizations::*body)() const;
};

// The order here is the order of the cards on the page, and the position also ends up in their
// object names. Adding or removing a topic means changing the array size and the loop in
// buildContent too.
std::array<WelcomeTopic, 4> welcomeTopics()
{
    using L = l10n::AppLocalizations;
    return {{
        {glyphIcon(Glyph::landscape), GuideArt::walls, &L::welcomeWallsTitle, &L::welcomeWallsBody},
        {guideIcon(GuideIcon::route), GuideArt::routes, &L::welcomeRoutesTitle, &L::welcomeRoutesBody},
        {glyphIcon(Glyph::timer), GuideArt::training, &L::welcomeTrainTitle, &L::welcomeTrainBody},
        {guideIcon(GuideIcon::group), GuideArt::friends, &L::welcomeInviteTitle, &L::welcomeInviteBody},
    }};
}

// There is no default case, so compilers can warn when a new hold type is added without a text.
// The return after the switch covers a value outside the enumeration and gives an empty label.
QString welcomeColourText(const l10n::AppLocalizations& l, HoldType type)
{
    switch (type) {
    case HoldType::start: return l.welcomeColorStart();
    case HoldType::movement: return l.welcomeColorMovement();
    case HoldType::top: return l.welcomeColorTop();
    case HoldType::feet: return l.welcomeColorFeet();
    case HoldType::zone: return l.welcomeColorZone();
    case HoldType::forbidden: return l.welcomeColorForbidden();
    }
    return QString();
}

// The page about the downloadable hold-recognition module.
QCoro::Task<> openHoldModuleInfo(router::Router* router)
{
    // A lookup outside a router yields null; the tap then has no effect.
    if (!router) co_return;
    co_await router->push(QStringLiteral("/hold-module"));
}

}  // namespace

// The base receives !reopened: true for the notice after sign-in, the value the trust notice
// passes as well, and false for the dialog form. The members set below depend on reopened_, which
// is therefore initialised before any content is built.
WelcomeGuideScreen::WelcomeGuideScreen(bool reopened, QWidget* parent)
    : AccountNoticePage({.pendingKey = kWelcomePendingKey,
                         .dismissedKey = kWelcomeDismissedKey,
                         .dismissal = AccountDismissals::kWelcome},
                        !reopened, parent),
      reopened_(reopened)
{
    setObjectName(QStringLiteral("WelcomeGuideScreen"));

    if (reopened_) {
        // A page above everything has no page of its own below: it brings its own way back.
        auto* back = new HitArea(new IconView(glyphIcon(Glyph::arrowBack), welcomeMetrics::backIconSize,
                                              [](const AppTheme& t) { return t.appBar.foreground; }),
                                 [this] {
                                     // The navigator is looked up at the moment of the tap,
                                     // because the screen is not yet placed under one while its
                                     // constructor runs.
                                     if (auto* navigator = router::Navigator::maybeOf(this)) navigator->maybePop();
                                 },
                                 QString(), welcomeMetrics::backSize);
        back->setObjectName(QStringLiteral("welcomeBack"));
        auto* barTitle = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
        barTitle->setMaxLines(1);
        barTitle->setObjectName(QStringLiteral("welcomeBarTitle"));
        FrostedAppBar::Options bar;
        bar.leading = back;
        bar.titleWidget = barTitle;
        appBar_ = new FrostedAppBar(bar, this);
        // Bound to the bar, not to the screen, since the captured button and title belong to it.
        // The back button shows only an icon, so its accessible name and tooltip carry the
        // meaning.
        watchL10n(appBar_, [back, barTitle](const l10n::AppLocalizations& l) {
            barTitle->setText(l.welcomeOpenGuide());
            back->setAccessibleName(l.commonBack());
            back->setToolTip(l.commonBack());
        });
    }

    // Must come before the language watch below: labelContinueButton uses continueButton_ without
    // a null check, and buildContent is what creates it.
    content_ = buildContent();
    watchL10n(this, [this](const l10n::AppLocalizations&) { labelContinueButton(); });
    setPage(appBar_, content_);
}

WelcomeGuideScreen::~WelcomeGuideScreen() = default;

// Stacks a scrolling list over a fixed bottom block. The dialog form leaves out the large title,
// whose place the bar takes, and the "don't show" box, since it stores no answer; title_ and
// dontShowBox_ are then not created and have to be tested before use.
QWidget* WelcomeGuideScreen::buildContent()
{
    namespace m = welcomeMetrics;
    auto* content = new QWidget(this);
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* scroll = new PlainScrollArea(content);
    // No parent is needed, as setWidget below gives the page to the scroll area.
    auto* page = new QWidget;
    auto* centring = new QVBoxLayout(page);
    centring->setContentsMargins(m::listPadding);
    auto* column = new QWidget(page);
    column->setMaximumWidth(m::maxWidth);
    centring->addLayout(accountNoticeCentred(column));
    // Takes up the spare height below the column, so a short list stays at the top and its cards
    // are not stretched apart.
    centring->addStretch(1);
    scroll->setWidget(page);
    // The stretch factor gives all spare height to the list; the bottom block is added without one
    // and keeps its own height.
    outer->addWidget(scroll, 1);

    auto* list = new QVBoxLayout(column);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    if (!reopened_) {
        title_ = new StyledText(QString(), [](const AppTheme& t) {
            return TextStyle{.size = 26, .weight = 800, .lineHeight = 1.25, .color = t.colors.textPrimary};
        }, column);
        title_->setObjectName(QStringLiteral("welcomeTitle"));
        list->addWidget(title_);
        list->addSpacing(m::introGap);
    }
    auto* intro = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = 15, .weight = 400, .lineHeight = 1.45, .color = t.colors.textSecondary};
    }, column);
    list->addWidget(intro);
    list->addSpacing(m::cardsGap);
    // The count has to match the array returned by welcomeTopics, because guideCard indexes it
    // without a range check.
    for (int i = 0; i < 4; ++i) list->addWidget(guideCard(i, column));
    list->addWidget(colorsCard(column));
    list->addWidget(setterCard(column));

    // The bottom block stays under the list.
    auto* bottom = new QWidget(content);
    auto* bottomCentring = new QVBoxLayout(bottom);
    bottomCentring->setContentsMargins(m::bottomPadding);
    auto* bottomColumn = new QWidget(bottom);
    bottomColumn->setMaximumWidth(m::maxWidth);
    bottomCentring->addLayout(accountNoticeCentred(bottomColumn));
    auto* block = new QVBoxLayout(bottomColumn);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(m::bottomGap);
    if (!reopened_) {
        dontShowBox_ = new VrexCheckBox(QString(), false, [this](bool value) { setDontShowAgain(value); },
                                        {.compact = true}, bottomColumn);
        dontShowBox_->setObjectName(QStringLiteral("welcomeDontShow"));
        block->addWidget(dontShowBox_, 0, Qt::AlignLeft);
    }
    // The slot wraps the button without any margins, so it takes exactly the button's room in the
    // block.
    buttonSlot_ = new QWidget(bottomColumn);
    auto* slotLayout = new QVBoxLayout(buttonSlot_);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    GradientButton::Options options;
    // The forward arrow suits a step that leads on; the dialog form merely closes, so its button
    // has no icon.
    if (!reopened_) options.icon = guideIcon(GuideIcon::arrowForward);
    // Active from the start, unlike the trust notice's button, because the guide asks for no
    // agreement.
    continueButton_ = new GradientButton(QString(), [this] { runUnawaited(continueOn()); }, options, buttonSlot_);
    continueButton_->setObjectName(QStringLiteral("welcomeContinue"));
    slotLayout->addWidget(continueButton_);
    block->addWidget(buttonSlot_);
    outer->addWidget(bottom);

    // Sets just the texts created in this method. Each card watches the language for itself, and
    // the button's label is handled by labelContinueButton.
    watchL10n(content, [this, intro](const l10n::AppLocalizations& l) {
        if (title_) title_->setText(l.welcomeTitle());
        intro->setText(l.welcomeIntro());
        if (dontShowBox_) dontShowBox_->setLabel(l.welcomeDontShow());
    });
    return content;
}

// The single place where a body gets its frame, so the three kinds of card look alike. The result
// is the frame, and it is the frame that receives the object name.
QWidget* WelcomeGuideScreen::card(QWidget* content, QWidget* parent)
{
    return new WelcomeCardFrame(content, parent);
}

// Builds the card of one topic: the drawing on top, then the icon tile beside title and text. The
// index must lie between 0 and 3.
QWidget* WelcomeGuideScreen::guideCard(int index, QWidget* parent)
{
    namespace m = welcomeTopicMetrics;
    // welcomeTopics returns a temporary array, so the entry is copied out; a reference into it
    // would dangle after this line.
    const WelcomeTopic topic = welcomeTopics()[static_cast<std::size_t>(index)];
    auto* body = new QWidget;
    body->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* art = new GuideArtPanel(topic.art, body);
    art->setObjectName(QStringLiteral("welcomeArt") + QString::number(index));
    column->addWidget(art);
    column->addSpacing(m::artGap);
    auto* row = new QHBoxLayout;
    row->setSpacing(m::tileGap);
    // Top alignment keeps the tile level with the title when the body text wraps over several
    // lines.
    row->addWidget(new WelcomeIconTile(topic.icon, body), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(m::titleGap);
    auto* title = new StyledText(QString(), welcomeCardTitleStyle, body);
    auto* text = new StyledText(QString(), welcomeCardTextStyle, body);
    texts->addWidget(title);
    texts->addWidget(text);
    row->addLayout(texts, 1);
    column->addLayout(row);
    // topic is captured by value because the callback outlives this method. The ->* style lookup
    // is done on the AppLocalizations object passed in, so each run yields texts of the language
    // just set.
    watchL10n(body, [title, text, topic](const l10n::AppLocalizations& l) {
        title->setText((l.*topic.title)());
        text->setText((l.*topic.body)());
    });
    QWidget* frame = card(body, parent);
    frame->setObjectName(QStringLiteral("welcomeGuideCard") + QString::number(index));
    return frame;
}

// Builds the legend with one row for each entry of kHoldTypes, in that order. The dots stay as
// they are on a language change; only the texts are set again.
QWidget* WelcomeGuideScreen::colorsCard(QWidget* parent)
{
    namespace m = welcomeColourMetrics;
    auto* body = new QWidget;
    body->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* title = new StyledText(QString(), welcomeCardTitleStyle, body);
    column->addWidget(title);
    column->addSpacing(m::titleGap);
    // Remembers which label belongs to which type, so the language watch can fill them without
    // walking the layout.
    std::vector<std::pair<HoldType, StyledText*>> rows;
    for (const HoldType type : kHoldTypes) {
        // The gap goes before a row and is skipped for the first, so none is left over after the
        // last one.
        if (!rows.empty()) column->addSpacing(m::rowGap);
        auto* row = new QHBoxLayout;
        row->setSpacing(m::dotGap);
        auto* dot = new WelcomeHoldDot(argb(holdTypeArgb(type)), body);
        dot->setObjectName(QStringLiteral("welcomeHold-") + holdTypeName(type));
        // Beside the middle of the text's first line.
        auto* dotColumn = new QVBoxLayout;
        // The text is 14 high with a line height of 1.45, about 20.3 per line. A dot of 16 leaves
        // 4.3, so roughly 2 above it centres it on the first line; the stretch below keeps it
        // there when the text wraps.
        dotColumn->setContentsMargins(0, m::dotTop, 0, 0);
        dotColumn->addWidget(dot);
        dotColumn->addStretch(1);
        row->addLayout(dotColumn);
        auto* text = new StyledText(QString(), welcomeCardTextStyle, body);
        row->addWidget(text, 1);
        column->addLayout(row);
        rows.emplace_back(type, text);
    }
    // rows is copied into the callback, since the local vector is gone by the time the language
    // changes.
    watchL10n(body, [title, rows](const l10n::AppLocalizations& l) {
        title->setText(l.welcomeColorsTitle());
        for (const auto& [type, text] : rows) text->setText(welcomeColourText(l, type));
    });
    QWidget* frame = card(body, parent);
    frame->setObjectName(QStringLiteral("welcomeColorsCard"));
    return frame;
}

// Builds the last card, whose link opens the page about the hold module. The link is kept in a
// member, while title and text are needed only by the watch below.
QWidget* WelcomeGuideScreen::setterCard(QWidget* parent)
{
    namespace m = welcomeSetterMetrics;
    auto* body = new QWidget;
    body->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* title = new StyledText(QString(), welcomeCardTitleStyle, body);
    column->addWidget(title);
    column->addSpacing(m::bodyGap);
    auto* text = new StyledText(QString(), welcomeCardTextStyle, body);
    column->addWidget(text);
    column->addSpacing(m::linkGap);
    TextLink::Options linkOptions;
    linkOptions.style = TextStyle{.size = 14, .weight = 600, .lineHeight = 1.4};
    // The router is resolved on each tap, not while building, because the screen has no place in
    // the widget tree yet at that point.
    setterLink_ = new TextLink(QString(), [this] { runUnawaited(openHoldModuleInfo(router::Router::maybeOf(this))); },
                               linkOptions, body);
    setterLink_->setObjectName(QStringLiteral("welcomeSetterLink"));
    column->addWidget(setterLink_, 0, Qt::AlignLeft);
    watchL10n(body, [this, title, text](const l10n::AppLocalizations& l) {
        title->setText(l.welcomeSetterTitle());
        text->setText(l.welcomeSetterBody());
        setterLink_->setText(l.welcomeSetterLink());
    });
    QWidget* frame = card(body, parent);
    frame->setObjectName(QStringLiteral("welcomeSetterCard"));
    return frame;
}

// Picks the "done" wording for the dialog form and the "start" wording otherwise, matching what
// continueOn will do.
void WelcomeGuideScreen::labelContinueButton()
{
    const auto l = l10nOf(this);
    const QString label = reopened_ ? l->welcomeDone() : l->welcomeStart();
    continueButton_->setLabel(label);
    continueButton_->setAccessibleName(label);
}

// Stores the choice and writes it back into the box, so flag and display agree. The choice is
// saved only once continueOn runs; ticking the box alone stores nothing.
void WelcomeGuideScreen::setDontShowAgain(bool value)
{
    dontShowAgain_ = value;
    if (dontShowBox_) dontShowBox_->setValue(value);
}

void WelcomeGuideScreen::showSaving(bool saving)
{
    continueButton_->setBusy(saving);
}

// Does nothing when the screen is not under a navigator.
void WelcomeGuideScreen::closeGuide()
{
    if (auto* navigator = router::Navigator::maybeOf(this)) navigator->pop();
}

// Handles the button in both forms. A tap during a running save is dropped. The dialog form closes
// and returns before storeAndContinue, so rereading the guide leaves the stored dismissal
// unchanged; the other form passes on the current "don't show again" choice.
QCoro::Task<> WelcomeGuideScreen::continueOn()
{
    if (isSaving()) co_return;
    if (reopened_) {
        closeGuide();
        co_return;
    }
    co_await storeAndContinue(dontShowAgain_);
}

QWidget* makeWelcomeGuideScreen(const router::RouteState&)
{
    return new WelcomeGuideScreen(false);
}

// Opens the guide above everything else. The shared root navigator comes first; if there is none,
// the router found from context supplies its own, and without either the call does nothing. The
// small coroutine at the end takes the task as a parameter, not a capture, so the task lives in
// the coroutine frame until the guide closes, and its result is dropped to fit runUnawaited.
void openWelcomeGuide(const QWidget* context)
{
    router::Navigator* root = router::rootNavigator();
    if (!root && context) {
        if (router::Router* router = router::Router::maybeOf(context)) root = &router->rootNavigator();
    }
    if (!root) return;
    router::ModalRoute route;
    route.kind = router::ModalKind::Dialog;
    route.dialog.fullScreen = true;
    // Keeps a tap on the barrier from closing the guide; the back button and the "done" button
    // remain as ways out on the page itself.
    route.dialog.barrierDismissible = false;
    route.dialog.transparentBackground = true;
    // Passing true selects the dialog form, with its own bar and no stored answer. The screen is
    // created when the navigator calls the builder, not here.
    route.builder = [] { return new WelcomeGuideScreen(true); };
    // Nothing comes back from the guide; it is only closed.
    runUnawaited([](QCoro::Task<std::any> shown) -> QCoro::Task<> { co_await shown; }(root->pushModal(std::move(route))));
}

}  // namespace vrex
