/*
 * Runs the first-run introduction: sliding pages, dots, a language button, Skip, and a main button
 * that is Next or, on the last page, Start. The pager alone knows the current page; its callbacks
 * move the dots, swap the main button and start a page's growth. retranslate() sets the texts and
 * builds anew the buttons whose label is fixed at creation. Skip and Start both run finish(),
 * which stores the seen flag and then goes on to the login.
 */
#include "features/home/presentation/OnboardingScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/config/SharedPrefsProvider.h"
#include "core/localization/LanguagePickerScreen.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "features/home/presentation/HomeLogging.h"
#include "features/home/presentation/OnboardingPage.h"
#include "features/home/presentation/OnboardingPager.h"
#include "features/home/presentation/OnboardingPages.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Location.h"
#include "platform/router/Modals.h"
#include "platform/router/Router.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace vrex {

// Defines the category that HomeLogging.h declares; it may be defined only once in the program.
Q_LOGGING_CATEGORY(lcHome, "vrex.home", QtWarningMsg)

namespace {

const QString onboardingSeenKey = QStringLiteral("onboarding_seen");
// The same name is read from this page's query and written into the login's.
const QString onboardingFromKey = QStringLiteral("from");

// The language picker as a page over the introduction; it closes itself after a choice.
QCoro::Task<> showOnboardingLanguagePicker()
{
    router::ModalBuilder builder = [] { return new LanguagePickerScreen; };
    router::DialogOptions options;
    options.fullScreen = true;
    auto shown = router::showDialog<bool>(std::move(builder), options);
    // The bool result is left unread: a new language reaches the screen through watchL10n().
    co_await shown;
}

// Puts the new widget where the old one was, keeping the keyboard focus on it.
void replaceOnboardingWidget(QBoxLayout* layout, QWidget* old, QWidget* replacement)
{
    // Read before hide(), because hiding a widget takes its focus away.
    const bool focused = old && old->hasFocus();
    if (old) {
        delete layout->replaceWidget(old, replacement);  // the old widget's layout item is ours
        old->hide();
        // Later: a button may be replaced while one of its own handlers runs.
        old->deleteLater();
    }
    if (focused && replacement->isVisible()) replacement->setFocus(Qt::OtherFocusReason);
}

}  // namespace

QString onboardingExitLocation(const router::RouteState& state)
{
    router::Location login;
    login.path = QStringLiteral("/login");
    // A missing or empty value gives plain /login; any other is handed on, so the login still has
    // the place the user came from.
    const std::optional<QString> from = state.query(onboardingFromKey);
    if (from && !from->isEmpty()) login = login.withQueryParameter(onboardingFromKey, *from);
    return login.toString();
}

OnboardingScreen::OnboardingScreen(router::RouteState state, QWidget* parent)
    : QWidget(parent), state_(std::move(state))
{
    using namespace onboardingScreenMetrics;
    setObjectName(QStringLiteral("OnboardingScreen"));
    // The introduction is light whatever theme the user chose.
    appThemeScope.provide(this, AppTheme::lightTheme());
    // Lets the screen itself hold the focus, which keyPressEvent() needs for the arrow keys.
    setFocusPolicy(Qt::StrongFocus);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    top_ = new QWidget(this);
    auto* topRow = new QHBoxLayout(top_);
    topRow->setContentsMargins(topPaddingH, topPaddingTop, topPaddingH, 0);
    topRow->setSpacing(0);
    topRow->addStretch(1);
    skip_ = new ActionButton(QString(), [this] { runUnawaited(finish()); },
                             [](const AppTheme& t) { return t.textButton; }, top_);
    skip_->setObjectName(QStringLiteral("onboarding-skip"));
    topRow->addWidget(skip_, 0, Qt::AlignVCenter);
    column->addWidget(top_);

    pager_ = new OnboardingPager(this);
    std::vector<QWidget*> pageWidgets;
    const auto texts = onboardingPages(*l10nOf(this));
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        pages_[i] = new OnboardingPage(texts[i]);
        pageWidgets.push_back(pages_[i]);
    }
    pager_->setPages(std::move(pageWidgets));
    column->addWidget(pager_, 1);

    auto* bottom = new QWidget(this);
    // The padding is added on top, so that the content itself can reach bottomMaxWidth.
    bottom->setMaximumWidth(bottomMaxWidth + 2 * bottomPaddingH);
    auto* bottomColumn = new QVBoxLayout(bottom);
    bottomColumn->setContentsMargins(bottomPaddingH, dotsGap, bottomPaddingH, bottomPaddingBottom);
    bottomColumn->setSpacing(0);
    dots_ = new OnboardingDots(static_cast<int>(pages_.size()), bottom);
    bottomColumn->addWidget(dots_, 0, Qt::AlignHCenter);
    bottomColumn->addSpacing(buttonGap);
    buttonSlot_ = new QWidget(bottom);
    auto* slot = new QVBoxLayout(buttonSlot_);
    slot->setContentsMargins(0, 0, 0, 0);
    slot->setSpacing(0);
    bottomColumn->addWidget(buttonSlot_);
    // As wide as the window up to its limit, centred beyond it.
    auto* bottomRow = new QHBoxLayout;
    bottomRow->setContentsMargins(0, 0, 0, 0);
    bottomRow->addStretch(1);
    // This large stretch factor against 1 on either side gives the middle nearly all the width
    // until its maximum is reached.
    bottomRow->addWidget(bottom, bottomMaxWidth);
    bottomRow->addStretch(1);
    column->addLayout(bottomRow);

    pager_->setOnMoved([this] { dots_->setPosition(pager_->position()); });
    pager_->setOnPageChanged([this](int) { showCurrentButton(); });
    // The pager is not on show yet, so the first page's entry is still to come and reaches this
    // callback.
    pager_->setOnPageEntered([this](int index) { pages_.at(static_cast<std::size_t>(index))->grow(); });

    // Registered last, because retranslate() uses the pages, the pager, skip_ and the button slot
    // made above.
    watchL10n(this, [this](const l10n::AppLocalizations&) { retranslate(); });
}

void OnboardingScreen::retranslate()
{
    using namespace onboardingScreenMetrics;
    // Held for the whole method, as `l` refers to the object it owns.
    const std::shared_ptr<const l10n::AppLocalizations> strings = l10nOf(this);
    const l10n::AppLocalizations& l = *strings;
    const auto texts = onboardingPages(l);
    for (std::size_t i = 0; i < pages_.size(); ++i) pages_[i]->setTexts(texts[i].title, texts[i].description);
    skip_->setLabel(l.onboardingSkip());

    // The kit's buttons take their label when made: new ones in the old ones' places.
    auto* globe = new IconView(glyphIcon(Glyph::language), languageIconSize,
                               [](const AppTheme& t) { return t.colors.textPrimary; });
    auto* language = new HitArea(globe, [this] { openLanguagePicker(); }, l.app_language(), languageButtonSize,
                                 std::nullopt, top_);
    language->setObjectName(QStringLiteral("onboarding-language"));
    language->setToolTip(l.app_language());
    auto* topRow = static_cast<QBoxLayout*>(top_->layout());
    if (language_) {
        replaceOnboardingWidget(topRow, language_, language);
    } else {
        // Index 0 puts the button before the stretch, at the opposite end from Skip.
        topRow->insertWidget(0, language, 0, Qt::AlignVCenter);
    }
    language_ = language;

    auto* slot = static_cast<QBoxLayout*>(buttonSlot_->layout());
    auto* next = new GradientButton(l.onboardingNext(), [this] { goToPage(currentPage() + 1); }, {}, buttonSlot_);
    next->setObjectName(QStringLiteral("onboarding-next"));
    next->setAccessibleName(l.onboardingNext());
    GradientButtonOptions startOptions;
    startOptions.icon = glyphIcon(Glyph::rocketLaunch);
    auto* start = new GradientButton(l.onboardingStart(), [this] { runUnawaited(finish()); }, startOptions, buttonSlot_);
    start->setObjectName(QStringLiteral("onboarding-start"));
    start->setAccessibleName(l.onboardingStart());
    // Visibility is set before the swap below, since replaceOnboardingWidget() hands the focus
    // only to a widget that is visible.
    const bool last = currentPage() == onboardingPageCount - 1;
    next->setVisible(!last);
    start->setVisible(last);
    // next_ and start_ are made together, so one check covers both.
    if (next_) {
        replaceOnboardingWidget(slot, next_, next);
        replaceOnboardingWidget(slot, start_, start);
    } else {
        slot->addWidget(next);
        slot->addWidget(start);
    }
    next_ = next;
    start_ = start;
    // Tab runs from the top row down to the main button.
    setTabOrder(language_, skip_);
    setTabOrder(skip_, next_);
    setTabOrder(next_, start_);
}

int OnboardingScreen::currentPage() const
{
    return pager_->currentPage();
}

void OnboardingScreen::goToPage(int index)
{
    pager_->animateTo(index);
}

GradientButton* OnboardingScreen::mainButton() const
{
    return currentPage() == onboardingPageCount - 1 ? start_ : next_;
}

void OnboardingScreen::showCurrentButton()
{
    GradientButton* shown = mainButton();
    GradientButton* hidden = shown == start_ ? next_ : start_;
    // Read before hide(), which takes the focus away; the other button is shown first so that it
    // can receive it. Otherwise a keyboard user who pressed Next would lose the focus halfway to
    // the last page.
    const bool focused = hidden->hasFocus();
    shown->show();
    hidden->hide();
    if (focused) shown->setFocus(Qt::OtherFocusReason);
}

void OnboardingScreen::openLanguagePicker()
{
    runUnawaited(showOnboardingLanguagePicker());
}

namespace {

// Stores that the introduction was seen. A write that fails is logged: the flag holds in memory
// for this run, so the way on stays open; the next start shows the pages again.
QCoro::Task<> storeOnboardingSeen(std::shared_ptr<PreferencesStore> store)
{
    // Only a failed write is caught; other exceptions go on to the caller. The coroutine holds its
    // own share of the store, so the write does not depend on the screen.
    try {
        co_await store->setBool(onboardingSeenKey, true);
    } catch (const preferences::PreferencesWriteError& error) {
        qCWarning(lcHome) << "the first-run flag could not be stored:" << error.what();
    }
}

}  // namespace

QCoro::Task<> OnboardingScreen::finish()
{
    // A second press on Skip or Start while the write is pending does nothing.
    if (finishing_) co_return;
    finishing_ = true;
    std::shared_ptr<PreferencesStore> store;
    try {
        store = providers::read(this, preferencesProvider);
    } catch (...) {
        // Nothing was started yet, so a later press may try again.
        finishing_ = false;
        throw;
    }
    // The write is awaited before leaving, so the flag is dealt with by the time the login opens.
    // Members are used again after this wait, hence whileAlive().
    co_await whileAlive(this, storeOnboardingSeen(std::move(store)));
    // May be null, and then the page stays. The check below compares paths only, so a different
    // query still counts as this page.
    router::Router* router = router::Router::maybeOf(this);
    // Going on may close this page at once.
    const QPointer<OnboardingScreen> self(this);
    // Only while this page is still the one on show: the user may have gone elsewhere meanwhile.
    if (router && router::Location::parse(router->location()).path == state_.uri.path) {
        router->go(onboardingExitLocation(state_));
    }
    // go() may have deleted the screen; if it is still there, finishing becomes possible again.
    if (self) self->finishing_ = false;
}

void OnboardingScreen::paintEvent(QPaintEvent*)
{
    const QColor accent = colorsOf(this).accent;
    QPainter painter(this);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0, brand::white);
    background.setColorAt(1, lerpColor(brand::white, accent, onboardingScreenMetrics::backgroundTint));
    painter.fillRect(rect(), background);
}

void OnboardingScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Left) {
        // currentPage() changes only halfway through a slide, so a second quick press of the same
        // key aims at the same page again. At either end animateTo() clamps the step away.
        const int step = event->key() == Qt::Key_Right ? 1 : -1;
        // In a right-to-left layout the keys swap: Left on page 0 goes to 0 - (-1) = 1.
        if (layoutDirection() == Qt::RightToLeft) goToPage(currentPage() - step);
        else goToPage(currentPage() + step);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Focus already inside the screen stays where it is. With no focus widget at all, isAncestorOf()
// gets null and answers false, so the screen takes the focus.
void OnboardingScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The arrow keys work at once; Tab goes on to the buttons.
    if (!isAncestorOf(QApplication::focusWidget())) setFocus(Qt::OtherFocusReason);
}

// The widget is made without a parent, so the caller has to take it over.
QWidget* makeOnboardingScreen(const router::RouteState& state)
{
    return new OnboardingScreen(state);
}

}  // namespace vrex
