#include "features/accounts/presentation/AccountNoticePage.h"

#include "core/account/AccountProviders.h"
#include "core/analytics/Analytics.h"
#include "core/config/SharedPrefsProvider.h"
#include "core/router/RouterSession.h"
#include "core/services/AccountDismissals.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/ClimberLoader.h"
#include "features/accounts/presentation/SignInStateWatch.h"
#include "platform/firestore/Firestore.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/PopScope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace vrex {

namespace {

constexpr int accountNoticeLoaderSize = 56;

bool accountNoticeConsentOn(const std::shared_ptr<PreferencesStore>& prefs)
{
    return prefs && prefs->getBool(Analytics::kConsentKey) == std::optional<bool>(true);
}

}  // namespace

QHBoxLayout* accountNoticeCentred(QWidget* column)
{
    auto* across = new QHBoxLayout;
    across->setContentsMargins(0, 0, 0, 0);
    across->addStretch(1);
    across->addWidget(column, 100);
    across->addStretch(1);
    return across;
}

AccountNoticePage::AccountNoticePage(AccountNotice notice, bool checks, QWidget* parent)
    : QWidget(parent), notice_(std::move(notice)), checks_(checks), checking_(checks)
{
    // The page may be left while the loader shows, never while a notice that checks does.
    new router::PopScope(this, [this] { return !checks_ || checking_; });
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void AccountNoticePage::setPage(QWidget* top, QWidget* content)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (top) layout->addWidget(top);
    loader_ = new QWidget(this);
    auto* loaderLayout = new QVBoxLayout(loader_);
    loaderLayout->addWidget(new ClimberLoader(accountNoticeLoaderSize, std::nullopt, loader_), 0, Qt::AlignCenter);
    layout->addWidget(loader_, 1);
    content_ = content;
    layout->addWidget(content_, 1);
    loader_->setVisible(checking_);
    content_->setVisible(!checking_);
    if (!checks_) return;
    // The account check starts once the sign-in state is known.
    whenSignInStateKnown(this, [this](std::optional<QString> uid) {
        runUnawaited(checkAccount(uid.has_value(), uid.value_or(QString())));
    });
}

void AccountNoticePage::showContent()
{
    checking_ = false;
    loader_->hide();
    content_->show();
}

void AccountNoticePage::setSaving(bool saving)
{
    saving_ = saving;
    showSaving(saving);
}

QCoro::Task<> AccountNoticePage::checkAccount(bool signedIn, QString uid)
{
    // The check never keeps the notice from the user: when a step fails, it is shown. A step's
    // failure is taken inside its wait, so one that arrives after the page has gone stays quiet.
    try {
        if (signedIn) {
            const std::shared_ptr<PreferencesStore> prefs = providers::read(this, preferencesProvider);
            // The read itself never fails; without a database client nothing is known of the account.
            const QSet<QString> keys =
                co_await whileAlive(this, AccountDismissals::fetch(firestore::Firestore::instance(), uid));
            if (notice_.consent && keys.contains(AccountDismissals::kConsent) && !accountNoticeConsentOn(prefs)) {
                const TaskFailure failure = co_await whileAlive(this, failureOf(Analytics::instance().grantConsent()));
                if (failure) std::rethrow_exception(failure.error);
            }
            // A notice that carries the consent takes the account's answers only once it is given.
            if (!keys.isEmpty() && (!notice_.consent || accountNoticeConsentOn(prefs))) {
                const TaskFailure failure =
                    co_await whileAlive(this, failureOf(AccountDismissals::applyToDevice(prefs, keys)));
                if (failure) std::rethrow_exception(failure.error);
                if (keys.contains(notice_.dismissal)) {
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

QCoro::Task<> AccountNoticePage::storeAndContinue(bool dontShowAgain)
{
    QPointer<AccountNoticePage> self(this);
    setSaving(true);
    // What this session holds, so the steps still reach it when the page has gone meanwhile.
    const std::weak_ptr<providers::ProviderContainer> session = providers::containerOf(this).shared_from_this();
    const std::shared_ptr<PreferencesStore> prefs = providers::read(this, preferencesProvider);
    const AccountNotice notice = notice_;
    const auto signedInUid = [session]() -> std::optional<QString> {
        const auto container = session.lock();
        if (!container || container->isDisposed()) return std::nullopt;
        const std::optional<AppUser> user = container->read(currentUserProvider);
        if (!user || user->uid.isEmpty()) return std::nullopt;
        return user->uid;
    };
    try {
        co_await prefs->setBool(notice.pendingKey, false);
        if (notice.consent) {
            co_await Analytics::instance().grantConsent();
            if (const std::optional<QString> uid = signedInUid()) {
                runUnawaited(AccountDismissals::save(firestore::Firestore::instance(), *uid, AccountDismissals::kConsent));
            }
        }
        if (dontShowAgain) {
            co_await prefs->setBool(notice.dismissedKey, true);
            if (const std::optional<QString> uid = signedInUid()) {
                runUnawaited(AccountDismissals::save(firestore::Firestore::instance(), *uid, notice.dismissal));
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

void AccountNoticePage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), colorsOf(this).background);
}

}  // namespace vrex
