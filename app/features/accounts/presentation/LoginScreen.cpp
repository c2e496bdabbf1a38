/*
 * Builds the sign-in page and connects its controls to LoginSignIn, which runs the sign-in itself.
 * The constructor lends that object callbacks for the repository, preferences, texts, account-link
 * question and error notes; it reports back through a listener that calls showSignInState(). Texts
 * are created empty and filled by the localization watcher, so a language change goes the same way
 * as the first fill. A separate animation value fades and raises the column: its listener calls
 * applyEntrance(), which passes opacity and shift to EntranceEffect. Listeners are removed in the
 * destructor before the objects they reach are gone.
 */
#include "features/accounts/presentation/LoginScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/config/AppConfig.h"
#include "core/config/SharedPrefsProvider.h"
#include "core/localization/LanguagePickerScreen.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/OpenLink.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/badges/AccessibleTapTarget.h"
#include "core/widgets/controls/WrapRow.h"
#include "features/accounts/data/AccountsProviders.h"
#include "features/accounts/presentation/AccountExistsDialog.h"
#include "features/accounts/presentation/BrandLogo.h"
#include "features/accounts/presentation/GoogleButton.h"
#include "features/accounts/presentation/LegalLink.h"
#include "features/accounts/presentation/LoginSignIn.h"
#include "platform/motion/Curves.h"
#include "platform/motion/MotionSettings.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Navigator.h"

#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace vrex {

// Draws the column faded and lowered while it comes in; switched off once it has arrived, so the
// column is then drawn directly.
class LoginScreen::EntranceEffect final : public QGraphicsEffect {
public:
    explicit EntranceEffect(QObject* parent) : QGraphicsEffect(parent) {}

    void set(double opacity, double shift)
    {
        if (opacity == opacity_ && shift == shift_) return;
        // Compared before shift_ is overwritten. A change of opacity alone leaves the bounding
        // rect as it is, so only a move has it worked out again.
        const bool moved = shift != shift_;
        opacity_ = opacity;
        shift_ = shift;
        if (moved) updateBoundingRect();
        update();
    }

    // Covers the column both in place and lowered, or the shifted part would be clipped: 400 high
    // with a shift of 100 gives 500.
    QRectF boundingRectFor(const QRectF& rect) const override { return rect.united(rect.translated(0, shift_)); }

protected:
    void draw(QPainter* painter) override
    {
        if (opacity_ <= 0) return;
        if (opacity_ >= 1 && shift_ == 0) {
            drawSource(painter);
            return;
        }
        // The column is rendered to one pixmap and faded as a whole. Setting the opacity on its
        // parts one by one would let overlapping parts show through each other.
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        if (pixmap.isNull()) return;
        painter->save();
        painter->setOpacity(opacity_);
        painter->drawPixmap(QPointF(offset) + QPointF(0, shift_), pixmap);
        painter->restore();
    }

private:
    double opacity_ = 1;
    double shift_ = 0;
};

namespace {

// The round button in the top-left corner: the globe on the surface colour, a thin border.
class LoginLanguageButton final : public AccessibleTapTarget {
public:
    // The button has no visible text; its accessible name and tooltip come from the screen's
    // localization watcher.
    LoginLanguageButton(std::function<void()> onTap, QWidget* parent) : AccessibleTapTarget(QAccessible::Button, parent)
    {
        namespace m = loginScreenMetrics;
        setObjectName(QStringLiteral("languageButton"));
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedSize(m::languageButtonSize, m::languageButtonSize);
        setRingRadius(m::languageButtonSize / 2.0);
        setOnTap(std::move(onTap));
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = loginScreenMetrics;
        const AppColors colours = colorsOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side, so the border of width 1 falls wholly inside the widget
        // instead of losing its outer half.
        const QRectF disc = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(colours.border, 1));
        QColor fill = colours.surface;
        if (isPressed() || isHovered()) {
            fill = lerpColor(fill, colours.accent, isPressed() ? m::languagePressTint : m::languageHoverTint);
        }
        painter.setBrush(fill);
        painter.drawEllipse(disc);
        // Centres the icon square: the space left over is split evenly between opposite sides.
        const double inset = (m::languageButtonSize - m::languageIconSize) / 2.0;
        paintGlyph(painter, QRectF(rect()).adjusted(inset, inset, -inset, -inset), Glyph::language,
                   colours.textSecondary);
    }
};

// Asks whether to link the accounts. The parameters are taken by value because a coroutine
// outlives the call that starts it.
QCoro::Task<bool> confirmLoginAccountLink(std::shared_ptr<const l10n::AppLocalizations> strings, AccountLinkOffer offer)
{
    auto shown = showAccountExistsDialog(std::move(strings), std::move(offer));
    const std::optional<bool> answer = co_await shown;
    // A dialog closed without an answer counts as a no.
    co_return answer.value_or(false);
}

// Opens the picker as a full-screen page and completes when it closes. It is a free function with
// a QPointer, so it holds no bare pointer to the screen while it waits; without a screen or a
// navigator it ends at once.
QCoro::Task<> openLoginLanguagePicker(QPointer<QWidget> screen)
{
    if (!screen) co_return;
    router::Navigator* navigator = router::Navigator::maybeOf(screen);
    if (!navigator) co_return;
    router::ModalRoute page;
    page.kind = router::ModalKind::Dialog;
    page.builder = []() -> QWidget* { return new LanguagePickerScreen; };
    page.dialog.fullScreen = true;
    page.dialog.barrierDismissible = false;
    auto closed = navigator->pushModal(std::move(page));
    co_await closed;
}

// A gap of zero or less adds no item to the layout.
void addLoginGap(QVBoxLayout* layout, int gap)
{
    if (gap > 0) layout->addSpacing(gap);
}

}  // namespace

LoginScreen::LoginScreen(QWidget* parent) : QWidget(parent)
{
    namespace m = loginScreenMetrics;
    setObjectName(QStringLiteral("LoginScreen"));

    // These callbacks look things up when they are called, not now, so a sign-in started after a
    // language change gets the new texts. Most capture this, which is why the destructor drops
    // run_ while the screen still exists.
    LoginSignIn::Screen lent;
    lent.repository = [this] { return providers::read(this, authRepositoryProvider); };
    lent.preferences = [this] { return providers::read(this, preferencesProvider); };
    lent.strings = [this] { return l10nOf(this); };
    lent.offerAccountLink = [this](AccountLinkOffer offer) { return confirmLoginAccountLink(l10nOf(this), std::move(offer)); };
    lent.showError = [](const QString& text) { WindowErrorNotes().showErrorNote(text); };
    run_ = std::make_unique<LoginSignIn>(std::move(lent));

    // First, so the keyboard reaches it first.
    language_ = new LoginLanguageButton([this] { runUnawaited(openLanguageMenu()); }, this);
    // Placed by hand and kept out of the layout, so it stays in the corner while the page scrolls
    // beneath it.
    language_->move(m::languageButtonInset, m::languageButtonInset);

    scroll_ = new PlainScrollArea(this);
    scroll_->setFocusPolicy(Qt::NoFocus);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll_);

    auto* page = new QWidget;
    auto* centring = new QVBoxLayout(page);
    centring->setContentsMargins(m::pagePadding);
    centring->setSpacing(0);
    // This stretch and its twin below the column centre it vertically when the window is taller
    // than the content.
    centring->addStretch(1);
    auto* across = new QHBoxLayout;
    across->setSpacing(0);
    across->addStretch(1);
    column_ = new QWidget(page);
    column_->setObjectName(QStringLiteral("loginColumn"));
    column_->setMaximumWidth(m::maxColumnWidth);
    column_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // With stretches of 1, 100 and 1 the column takes nearly the whole width: of 306 to share, 300
    // against 3 on either side. Once it reaches its maximum width the side stretches divide the
    // rest equally, which keeps it centred.
    across->addWidget(column_, 100);
    across->addStretch(1);
    centring->addLayout(across);
    centring->addStretch(1);
    scroll_->setWidget(page);

    auto* layout = new QVBoxLayout(column_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    logo_ = new BrandLogo(column_);
    layout->addWidget(logo_, 0, Qt::AlignHCenter);
    addLoginGap(layout, m::titleGap);
    title_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = m::titleSize, .weight = m::titleWeight, .letterSpacing = m::titleLetterSpacing,
                         .lineHeight = m::titleLineHeight, .color = t.colors.textPrimary};
    }, column_);
    title_->setObjectName(QStringLiteral("loginTitle"));
    title_->setAlignment(Qt::AlignHCenter);
    layout->addWidget(title_);
    addLoginGap(layout, m::subtitleGap);
    subtitle_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = m::subtitleSize, .lineHeight = m::subtitleLineHeight, .color = t.colors.textSecondary};
    }, column_);
    subtitle_->setObjectName(QStringLiteral("loginSubtitle"));
    subtitle_->setAlignment(Qt::AlignHCenter);
    layout->addWidget(subtitle_);
    addLoginGap(layout, m::buttonGap);
    google_ = new GoogleButton([this] { runUnawaited(signIn(AuthProviderKind::google)); }, column_);
    layout->addWidget(new GoogleButtonSlot(google_, column_));
    addLoginGap(layout, m::noticeGap);
    notice_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodySmall; }, column_);
    notice_->setObjectName(QStringLiteral("loginEulaNotice"));
    notice_->setAlignment(Qt::AlignHCenter);
    layout->addWidget(notice_);
    addLoginGap(layout, m::linksGap);
    terms_ = new LegalLink(QString(), [this] { openLink(termsUrl()); });
    terms_->setObjectName(QStringLiteral("termsLink"));
    privacy_ = new LegalLink(QString(), [this] { openLink(privacyPolicyUrl()); });
    privacy_->setObjectName(QStringLiteral("privacyLink"));
    links_ = new WrapRow({terms_, privacy_}, legalLinkMetrics::spacing, legalLinkMetrics::rowGap, column_);
    links_->setCentred(true);
    layout->addWidget(links_);

    // The scroll area was created later and would otherwise lie over the button and take its
    // clicks.
    language_->raise();
    // The keyboard goes through the controls in reading order.
    setTabOrder(language_, google_);
    setTabOrder(google_, terms_);
    setTabOrder(terms_, privacy_);

    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.loginTitle());
        subtitle_->setText(l.loginSubtitle());
        google_->setLabel(l.loginWithGoogle());
        notice_->setText(l.loginEulaNotice());
        terms_->setLabel(l.loginEulaLink());
        privacy_->setLabel(l.privacyPolicyTitle());
        language_->setAccessibleName(l.app_language());
        language_->setToolTip(l.app_language());
    });
    watchTheme(this, [this](const AppTheme&) { update(); });

    runListener_ = run_->addListener([this] { showSignInState(); });
    // The listener reports changes only, so the button's first state is set by hand.
    showSignInState();

    // Must exist before the listener below is added, because applyEntrance() uses it without a
    // check. The column owns it once it is set.
    entranceEffect_ = new EntranceEffect(column_);
    column_->setGraphicsEffect(entranceEffect_);
    entranceListener_ = entrance_.addListener([this] { applyEntrance(); });
    // Puts the column at the animation's current value before the first paint.
    applyEntrance();
}

LoginScreen::~LoginScreen()
{
    // The animation stops before the widgets it moves go; a sign-in still running finishes on its own.
    entranceListener_.remove();
    // The listener is already gone here, so stopping cannot call applyEntrance() on a screen that
    // is being destroyed.
    entrance_.stop();
    runListener_.remove();
    run_.reset();
}

QString LoginScreen::termsUrl()
{
    return QStringLiteral("https://") + AppConfig::siteHost() + QStringLiteral("/web/terms.html");
}

QString LoginScreen::privacyPolicyUrl()
{
    return QStringLiteral("https://") + AppConfig::siteHost() + QStringLiteral("/web/privacy-policy.html");
}

QCoro::Task<> LoginScreen::signIn(AuthProviderKind kind, std::optional<auth::AuthCredential> pendingCredential)
{
    // Not a coroutine itself: it hands back the task of run_, so the caller awaits that one
    // directly.
    return run_->signIn(kind, std::move(pendingCredential));
}

QCoro::Task<> LoginScreen::openLanguageMenu()
{
    return openLoginLanguagePicker(QPointer<QWidget>(this));
}

void LoginScreen::openLink(const QString& address)
{
    const auto strings = l10nOf(this);
    // Built from the strings object, which the shared pointer above keeps alive until the call
    // returns.
    const OpenLinkStringsOf<l10n::AppLocalizations> texts(*strings);
    WindowErrorNotes notes;
    openWebLink(texts, &notes, address);
}

void LoginScreen::showSignInState()
{
    // The spinner belongs to a Google sign-in alone, while the button is disabled during any
    // sign-in, so that two cannot overlap.
    google_->setLoading(run_->running() == AuthProviderKind::google);
    google_->setActionEnabled(!run_->busy());
}

double LoginScreen::entranceOpacity() const
{
    // Clamped so that the curve's result is a valid opacity.
    return std::clamp(motion::curves::easeOut(entrance_.value()), 0.0, 1.0);
}

double LoginScreen::entranceShift() const
{
    // Starts a quarter of the column's height down and eases to zero: a column 400 high begins 100
    // lower and is 50 lower when the curve is at one half.
    return (1 - motion::curves::easeOutCubic(entrance_.value())) * column_->height() / 4.0;
}

void LoginScreen::applyEntrance()
{
    const double opacity = entranceOpacity();
    const double shift = entranceShift();
    // A shift under half a pixel cannot be told from none, so it is set to 0 and the effect is
    // turned off. The opacity has to be full as well, or the fade would end with a jump.
    const bool arrived = opacity >= 1.0 && shift < 0.5;
    entranceEffect_->set(opacity, arrived ? 0 : shift);
    entranceEffect_->setEnabled(!arrived);
}

void LoginScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events come again, for example after the window was hidden; only the first one starts
    // the entrance.
    if (std::exchange(entered_, true)) return;
    // With reduced motion the value goes straight to its end, so the column appears in place.
    if (motion::reducedMotion()) entrance_.setValue(1);
    else entrance_.forward();
}

void LoginScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    language_->raise();
    // The shift depends on the column's height, so a resize during the entrance needs it worked
    // out again.
    applyEntrance();
}

// An opaque background, then a diagonal accent wash over it from the top left to the bottom right.
// The wash thins to nothing at 0.7 of the way and returns towards the last corner. The empty stop
// keeps the accent colour at zero opacity, so the gradient fades without shifting to another hue.
void LoginScreen::paintEvent(QPaintEvent*)
{
    namespace m = loginScreenMetrics;
    const AppColors colours = colorsOf(this);
    QPainter painter(this);
    painter.fillRect(rect(), colours.background);
    QLinearGradient wash(QPointF(0, 0), QPointF(width(), height()));
    wash.setColorAt(0, withOpacity(colours.accent, m::washStart));
    wash.setColorAt(0.45, withOpacity(colours.accent, m::washMiddle));
    wash.setColorAt(0.7, withOpacity(colours.accent, 0));
    wash.setColorAt(1, withOpacity(colours.accent, m::washEnd));
    painter.fillRect(rect(), wash);
}

// The route's state is not used. The screen is returned without a parent, so the caller has to
// place it.
QWidget* makeLoginScreen(const router::RouteState&)
{
    return new LoginScreen;
}

}  // namespace vrex
