#include "features/accounts/presentation/TrustDisclaimerScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/analytics/Analytics.h"
#include "core/config/AppConfig.h"
#include "core/config/SharedPrefsProvider.h"
#include "core/localization/Localization.h"
#include "core/router/RouterSession.h"
#include "core/services/AccountDismissals.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/OpenLink.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/TextLink.h"
#include "core/widgets/controls/VrexCheckBox.h"
#include "features/accounts/presentation/SignInStateWatch.h"
#include "platform/firestore/Firestore.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/PopScope.h"
#include "platform/router/RouteState.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace vrex {

namespace {

namespace trustMetrics {
constexpr int maxWidth = 520;
const QMargins padding(24, 24, 24, 24);
constexpr int iconCircle = 72;
constexpr int iconSize = 36;
constexpr double iconTint = 0.12;
constexpr int titleGap = 24;
constexpr int bodyGap = 12;
constexpr int cardGap = 24;
constexpr double cardRadius = 12;
constexpr double cardBorder = 1;
const QMargins cardPadding(12, 6, 16, 6);
constexpr int notesGap = 16;
constexpr int noteGap = 8;
constexpr int linksGap = 10;
constexpr int linkSpacing = 20;
constexpr int dontShowGap = 14;
constexpr int buttonGap = 20;
constexpr int loaderSize = 56;
}  // namespace trustMetrics

const QString kTrustPendingKey = QStringLiteral("trust_disclaimer_pending");
const QString kTrustDismissedKey = QStringLiteral("trust_disclaimer_dismissed");

// The information icon in its tinted circle.
class TrustInfoEmblem : public QWidget {
public:
    explicit TrustInfoEmblem(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedSize(trustMetrics::iconCircle, trustMetrics::iconCircle);
        auto* icon = new IconView(glyphIcon(Glyph::info), trustMetrics::iconSize,
                                  [](const AppTheme& t) { return t.colors.accent; }, this);
        const int inset = (trustMetrics::iconCircle - trustMetrics::iconSize) / 2;
        icon->move(inset, inset);
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(colorsOf(this).accent, trustMetrics::iconTint));
        painter.drawEllipse(QRectF(rect()));
    }
};

// The bordered card around the agreement box.
class TrustAgreeCard : public QWidget {
public:
    TrustAgreeCard(QWidget* child, QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(trustMetrics::cardPadding);
        box->addWidget(child);
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const AppColors& colours = colorsOf(this);
        const double half = trustMetrics::cardBorder / 2;
        painter.setPen(QPen(colours.border, trustMetrics::cardBorder));
        painter.setBrush(colours.surface);
        painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), trustMetrics::cardRadius,
                                trustMetrics::cardRadius);
    }
};

StyledText* trustNote(QWidget* parent)
{
    auto* note = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = 12.5, .weight = 400, .lineHeight = 1.45, .color = t.colors.textMuted};
    }, parent);
    note->setAlignment(Qt::AlignHCenter);
    return note;
}

bool trustConsentOn(const std::shared_ptr<PreferencesStore>& prefs)
{
    return prefs && prefs->getBool(Analytics::kConsentKey) == std::optional<bool>(true);
}

// The platform opens the page outside the application; a failure anywhere is of no interest here.
void openTrustPage(const QString& address)
{
    try {
        const QUrl url(address, QUrl::StrictMode);
        if (!isWebLink(url)) return;
        LinkLauncher::current().launch(url, LinkLauncher::Mode::ExternalApplication);
    } catch (...) {
    }
}

}  // namespace

TrustDisclaimerScreen::TrustDisclaimerScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TrustDisclaimerScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    loader_ = new QWidget(this);
    auto* loaderLayout = new QVBoxLayout(loader_);
    loaderLayout->addWidget(new ClimberLoader(trustMetrics::loaderSize, std::nullopt, loader_), 0, Qt::AlignCenter);
    layout->addWidget(loader_, 1);

    scroll_ = buildContent();
    scroll_->hide();
    layout->addWidget(scroll_, 1);

    // The page may be left while the loader shows, never while the notice does.
    new router::PopScope(this, [this] { return checking_; });

    watchTheme(this, [this](const AppTheme&) { update(); });
    watchL10n(this, [this](const l10n::AppLocalizations&) { labelContinueButton(); });

    // The account check starts once the sign-in state is known.
    whenSignInStateKnown(this, [this](std::optional<QString> uid) {
        startCheck(uid.has_value(), uid.value_or(QString()));
    });
}

TrustDisclaimerScreen::~TrustDisclaimerScreen() = default;

QWidget* TrustDisclaimerScreen::buildContent()
{
    namespace m = trustMetrics;
    auto* scroll = new PlainScrollArea(this);

    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    auto* centring = new QVBoxLayout(page);
    centring->setContentsMargins(m::padding);
    auto* column = new QWidget(page);
    column->setMaximumWidth(m::maxWidth);
    // Centred, as wide as the page allows up to its maximum.
    auto* across = new QHBoxLayout;
    across->addStretch(1);
    across->addWidget(column, 100);
    across->addStretch(1);
    centring->addLayout(across, 1);
    scroll->setWidget(page);

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Free room is shared equally above the icon and above the button.
    layout->addStretch(1);
    layout->addWidget(new TrustInfoEmblem(column), 0, Qt::AlignHCenter);
    layout->addSpacing(m::titleGap);
    auto* title = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = 24, .weight = 800, .lineHeight = 1.25, .color = t.colors.textPrimary};
    }, column);
    title->setAlignment(Qt::AlignHCenter);
    layout->addWidget(title);
    layout->addSpacing(m::bodyGap);
    auto* body = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = 15, .weight = 400, .lineHeight = 1.5, .color = t.colors.textSecondary};
    }, column);
    body->setAlignment(Qt::AlignHCenter);
    layout->addWidget(body);
    layout->addSpacing(m::cardGap);

    agreeBox_ = new VrexCheckBox(QString(), false, [this](bool value) { setAgreed(value); });
    agreeBox_->setObjectName(QStringLiteral("trustAgree"));
    layout->addWidget(new TrustAgreeCard(agreeBox_, column));
    layout->addSpacing(m::notesGap);

    auto* analyticsNote = trustNote(column);
    layout->addWidget(analyticsNote);
    layout->addSpacing(m::noteGap);
    auto* ageNote = trustNote(column);
    layout->addWidget(ageNote);
    layout->addSpacing(m::linksGap);
    auto* links = new QHBoxLayout;
    links->setSpacing(m::linkSpacing);
    links->addStretch(1);
    ageLink_ = new TextLink(QString(), [this] { openAge(); }, {.alignment = Qt::AlignHCenter}, column);
    ageLink_->setObjectName(QStringLiteral("trustAgeLink"));
    links->addWidget(ageLink_);
    privacyLink_ = new TextLink(QString(), [this] { openPrivacy(); }, {.alignment = Qt::AlignHCenter}, column);
    privacyLink_->setObjectName(QStringLiteral("trustPrivacyLink"));
    links->addWidget(privacyLink_);
    links->addStretch(1);
    layout->addLayout(links);
    layout->addSpacing(m::dontShowGap);

    dontShowBox_ = new VrexCheckBox(QString(), false, [this](bool value) { setDontShowAgain(value); },
                                    {.compact = true}, column);
    dontShowBox_->setObjectName(QStringLiteral("trustDontShowAgain"));
    layout->addWidget(dontShowBox_, 0, Qt::AlignHCenter);

    layout->addStretch(1);
    layout->addSpacing(m::buttonGap);
    buttonSlot_ = new QWidget(column);
    auto* slotLayout = new QVBoxLayout(buttonSlot_);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    // Disabled until the user agrees (setAgreed gives it its action).
    continueButton_ = new GradientButton(QString(), {}, {.icon = glyphIcon(Glyph::check)}, buttonSlot_);
    continueButton_->setObjectName(QStringLiteral("trustContinue"));
    slotLayout->addWidget(continueButton_);
    layout->addWidget(buttonSlot_);

    watchL10n(column, [=, this](const l10n::AppLocalizations& l) {
        title->setText(l.trustDisclaimerTitle());
        body->setText(l.trustDisclaimerBody());
        agreeBox_->setLabel(l.trustDisclaimerAgree());
        analyticsNote->setText(l.analyticsNotice());
        ageNote->setText(l.ageNotice());
        ageLink_->setText(l.ageNoticeLink());
        privacyLink_->setText(l.analyticsNoticeLink());
        dontShowBox_->setLabel(l.trustDontShowAgain());
    });
    return scroll;
}

void TrustDisclaimerScreen::labelContinueButton()
{
    const QString label = l10nOf(this)->trustContinue();
    continueButton_->setLabel(label);
    continueButton_->setAccessibleName(label);
}

void TrustDisclaimerScreen::setAgreed(bool agreed)
{
    agreed_ = agreed;
    agreeBox_->setValue(agreed);
    std::function<void()> action;
    if (agreed_) action = [this] { runUnawaited(confirmAndContinue()); };
    continueButton_->setAction(std::move(action));
}

void TrustDisclaimerScreen::setDontShowAgain(bool value)
{
    dontShowAgain_ = value;
    dontShowBox_->setValue(value);
}

void TrustDisclaimerScreen::setSaving(bool saving)
{
    saving_ = saving;
    // While saving the button shows its spinner and ignores taps.
    continueButton_->setBusy(saving);
}

void TrustDisclaimerScreen::startCheck(bool signedIn, const QString& uid)
{
    runUnawaited(checkAccount(signedIn, uid));
}

void TrustDisclaimerScreen::showContent()
{
    checking_ = false;
    loader_->hide();
    scroll_->show();
}

QCoro::Task<> TrustDisclaimerScreen::checkAccount(bool signedIn, QString uid)
{
    // The check never keeps the notice from the user: when a step fails, it is shown. A step's
    // failure is taken inside its wait, so one that arrives after the page has gone stays quiet.
    try {
        if (signedIn) {
            const std::shared_ptr<PreferencesStore> prefs = providers::read(this, preferencesProvider);
            // The read itself never fails; without a database client nothing is known of the account.
            const QSet<QString> keys =
                co_await whileAlive(this, AccountDismissals::fetch(firestore::Firestore::instance(), uid));
            if (keys.contains(AccountDismissals::kConsent) && !trustConsentOn(prefs)) {
                const TaskFailure failure = co_await whileAlive(this, failureOf(Analytics::instance().grantConsent()));
                if (failure) std::rethrow_exception(failure.error);
            }
            if (!keys.isEmpty() && trustConsentOn(prefs)) {
                const TaskFailure failure =
                    co_await whileAlive(this, failureOf(AccountDismissals::applyToDevice(prefs, keys)));
                if (failure) std::rethrow_exception(failure.error);
                if (keys.contains(AccountDismissals::kTrust)) {
                    // The router leaves this page; the loader stays until it does.
                    providers::read(this, routerSessionProvider)->notifyListeners();
                    co_return;
                }
            }
        }
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
    }
    showContent();
}

QCoro::Task<> TrustDisclaimerScreen::confirmAndContinue()
{
    if (!agreed_ || saving_) co_return;
    QPointer<TrustDisclaimerScreen> self(this);
    setSaving(true);
    // What this session holds, so the steps still reach it when the page has gone meanwhile.
    const std::weak_ptr<providers::ProviderContainer> session = providers::containerOf(this).shared_from_this();
    const std::shared_ptr<PreferencesStore> prefs = providers::read(this, preferencesProvider);
    const bool dontShowAgain = dontShowAgain_;
    const auto signedInUid = [session]() -> std::optional<QString> {
        const auto container = session.lock();
        if (!container || container->isDisposed()) return std::nullopt;
        const std::optional<AppUser> user = container->read(currentUserProvider);
        if (!user || user->uid.isEmpty()) return std::nullopt;
        return user->uid;
    };
    try {
        co_await prefs->setBool(kTrustPendingKey, false);
        co_await Analytics::instance().grantConsent();
        if (const std::optional<QString> uid = signedInUid()) {
            runUnawaited(AccountDismissals::save(firestore::Firestore::instance(), *uid, AccountDismissals::kConsent));
        }
        if (dontShowAgain) {
            co_await prefs->setBool(kTrustDismissedKey, true);
            if (const std::optional<QString> uid = signedInUid()) {
                runUnawaited(AccountDismissals::save(firestore::Firestore::instance(), *uid, AccountDismissals::kTrust));
            }
        }
        if (const auto container = session.lock(); container && !container->isDisposed()) {
            container->read(routerSessionProvider)->notifyListeners();
        }
    } catch (...) {
        if (self) self->setSaving(false);
        throw;
    }
    if (self) self->setSaving(false);
}

QString TrustDisclaimerScreen::privacyPolicyAddress()
{
    return QStringLiteral("https://") + AppConfig::siteHost() + QStringLiteral("/web/privacy-policy.html");
}

QString TrustDisclaimerScreen::ageSectionAddress()
{
    return QStringLiteral("https://") + AppConfig::siteHost() + QStringLiteral("/web/terms.html#vek");
}

void TrustDisclaimerScreen::openPrivacy()
{
    openTrustPage(privacyPolicyAddress());
}

void TrustDisclaimerScreen::openAge()
{
    openTrustPage(ageSectionAddress());
}

void TrustDisclaimerScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), colorsOf(this).background);
}

QWidget* makeTrustDisclaimerScreen(const router::RouteState&)
{
    return new TrustDisclaimerScreen;
}

}  // namespace vrex
