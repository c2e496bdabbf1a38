/*
 * Shows the state of phone notifications and offers the action that fits it. Three inputs drive
 * the card: the push service's permission, the signed-in uid and the user's preferences. A change
 * in one of them, or in the language, ends in refresh(), which sets the texts, visibility and
 * handlers again from the current values. The switch writes to the preferences repository, while
 * the two buttons go to the push service.
 */
#include "features/profile/presentation/PushCard.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/ToggleSwitch.h"
#include "features/profile/data/NotificationPrefsRepository.h"
#include "platform/router/Modals.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vrex {

PushCard::PushCard(QWidget* parent) : QWidget(parent)
{
    namespace m = pushCardMetrics;
    setObjectName(QStringLiteral("pushCard"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(m::padding, m::padding, m::padding, m::padding);
    column->setSpacing(m::hintGap);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(m::iconGap);
    // The colour function reads the live permission and prefs_ at the time it runs, so the icon
    // needs a repaint when either changes, not only when the theme does.
    icon_ = new IconView(glyphIcon(Glyph::phone), m::iconSize, [this](const AppTheme& t) {
        const bool on = PushService::permission().value() == PushPermission::allowed && prefs_.pushAll();
        return on ? t.colors.accent : t.colors.textMuted;
    }, this);
    header->addWidget(icon_, 0, Qt::AlignVCenter);
    title_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = pushCardMetrics::titleSize, .weight = pushCardMetrics::titleWeight, .color = t.colors.textPrimary};
    }, this);
    header->addWidget(title_, 1, Qt::AlignVCenter);
    switch_ = new ToggleSwitch(true, {}, this);
    switch_->setObjectName(QStringLiteral("pushMasterSwitch"));
    header->addWidget(switch_, 0, Qt::AlignVCenter);
    column->addLayout(header);
    hint_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = pushCardMetrics::hintSize, .lineHeight = pushCardMetrics::hintLineHeight,
                         .color = t.colors.textSecondary};
    }, this);
    hint_->setObjectName(QStringLiteral("pushHint"));
    column->addWidget(hint_);
    enable_ = new VrexSoftButton(QString(), nullptr, glyphIcon(Glyph::notificationsActive), {}, this);
    enable_->setObjectName(QStringLiteral("pushEnable"));
    column->addWidget(enable_, 0, Qt::AlignLeft);
    test_ = new VrexSoftButton(QString(), nullptr, glyphIcon(Glyph::send), {}, this);
    test_->setObjectName(QStringLiteral("pushSendTest"));
    column->addWidget(test_, 0, Qt::AlignLeft);

    // The callback uses this, so its handle is kept in a member and lives as long as the card.
    permissionListener_ = PushService::permission().addListener([this] { refresh(); });
    watchL10n(this, [this](const l10n::AppLocalizations&) { refresh(); });
}

void PushCard::setUser(std::optional<QString> uid, NotificationPrefs prefs)
{
    uid_ = std::move(uid);
    prefs_ = std::move(prefs);
    refresh();
}

// Safe to repeat: it derives everything from uid_, prefs_ and the permission and keeps no state of
// its own. Signed in with permission allowed and pushAll off, for example, the switch shows as off
// and both buttons are hidden; with pushAll on, the test button appears.
void PushCard::refresh()
{
    const auto l = l10nOf(this);
    const PushPermission permission = PushService::permission().value();
    title_->setText(l->pushCardTitle());
    switch (permission) {
    case PushPermission::unsupported: hint_->setText(l->pushUnsupported()); break;
    case PushPermission::unavailable: hint_->setText(l->pushUnavailable()); break;
    case PushPermission::denied: hint_->setText(l->pushDeniedHint()); break;
    case PushPermission::notAsked:
    case PushPermission::allowed: hint_->setText(l->pushCardHint()); break;
    }
    const bool allowed = permission == PushPermission::allowed;
    switch_->setVisible(allowed);
    switch_->setValue(prefs_.pushAll());
    // The handler holds its own copy of the uid, so a toggle writes for the user it was set up
    // for. Signed out, it is replaced by an empty one, which keeps the switch from writing to the
    // previous user's record.
    if (uid_) {
        switch_->setOnChanged([uid = *uid_](bool on) {
            runUnawaited(NotificationPrefsRepository::setPush(firestore::Firestore::instance(), uid, std::nullopt, on));
        });
    } else {
        switch_->setOnChanged({});
    }
    const bool mayAsk = uid_ && (permission == PushPermission::notAsked || permission == PushPermission::denied);
    enable_->setLabel(l->pushEnable());
    enable_->setVisible(mayAsk);
    // The action dereferences uid_, which mayAsk guarantees to be set.
    if (mayAsk) {
        enable_->setAction([uid = *uid_]() -> QCoro::Task<> { co_await PushService::requestAndRegister(uid); });
    }
    const bool mayTest = uid_ && allowed && prefs_.pushAll();
    test_->setLabel(l->pushSendTest());
    test_->setVisible(mayTest);
    if (mayTest) test_->setAction([this]() -> QCoro::Task<> { co_await sendTest(); });
    // The icon's colour depends on values the icon itself does not follow, so it is repainted by
    // hand.
    icon_->update();
}

QCoro::Task<> PushCard::sendTest()
{
    // The user may be gone by the time the action runs, and the next line needs a uid.
    if (!uid_) co_return;
    QCoro::Task<> send = PushService::sendTest(*uid_);
    // failureOf turns an exception from the send into a value, so success and failure both end in
    // a note.
    const TaskFailure failure = co_await whileAlive(this, failureOf(std::move(send)));
    const auto l = l10nOf(this);
    if (failure) {
        router::showNote(vrexNote(userErrorText(this, failure.error), {.error = true}));
    } else {
        router::showNote(vrexNote(l->pushTestSent()));
    }
}

}  // namespace vrex
