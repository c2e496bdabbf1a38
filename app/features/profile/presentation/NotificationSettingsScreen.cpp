/*
 * Builds the notification settings page: an intro, the push card, one card of switches per group
 * and a reset button. The constructor creates the widgets without texts, and the localization
 * watch fills them in. Two provider watches store the user's id and the switch values in `uid_`
 * and `prefs_`, and each then calls refresh, which passes both on to the rows, the push card and
 * the reset button. A switch or the reset writes through the repository and does not touch
 * `prefs_` itself.
 */
#include "features/profile/presentation/NotificationSettingsScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/Icons.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/controls/InfoDot.h"
#include "core/widgets/layout/Adaptive.h"
#include "features/profile/data/NotificationPrefsRepository.h"
#include "features/profile/presentation/NotificationLook.h"
#include "features/profile/presentation/NotifySwitchRow.h"
#include "features/profile/presentation/PushCard.h"
#include "platform/providers/WidgetRef.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

namespace {

// The 1-px line between two rows of a card, indented past the icons.
class NotifyRowDivider : public QWidget {
public:
    explicit NotifyRowDivider(QWidget* parent) : QWidget(parent)
    {
        setFixedHeight(1);
        // The colour is looked up at paint time, so a theme change needs nothing more than a
        // repaint.
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(notificationSettingsMetrics::dividerIndent, 0, width(), 1), colorsOf(this).border);
    }
};

}  // namespace

NotificationSettingsScreen::NotificationSettingsScreen(QWidget* parent) : QWidget(parent)
{
    namespace m = notificationSettingsMetrics;
    setObjectName(QStringLiteral("notificationSettingsScreen"));
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    title_ = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
    title_->setMaxLines(1);
    infoSlot_ = new QWidget;
    infoSlot_->setAttribute(Qt::WA_TranslucentBackground);
    // A layout constructed with a widget installs itself on it, which is why `infoSlot_->layout()`
    // works from the next line on.
    new QHBoxLayout(infoSlot_);
    infoSlot_->layout()->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new FrostedAppBar({.titleWidget = title_, .actions = {infoSlot_}}, this));

    scroll_ = new PlainScrollArea(this);
    scroll_->setObjectName(QStringLiteral("notificationSettingsScroll"));
    column_ = new QWidget;
    auto* column = new QVBoxLayout(column_);
    column->setContentsMargins(0, m::top, 0, m::bottom);
    column->setSpacing(0);

    intro_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = notificationSettingsMetrics::introSize,
                         .lineHeight = notificationSettingsMetrics::introLineHeight,
                         .color = t.colors.textSecondary};
    }, column_);
    intro_->setObjectName(QStringLiteral("notificationSettingsIntro"));
    column->addWidget(intro_);
    column->addSpacing(m::cardGap);
    pushCard_ = new PushCard;
    column->addWidget(new VrexCard(pushCard_, {.shadow = false}, column_));

    // Order on the page comes entirely from notifyGroups and notifyKeysOf; this loop only lays out
    // what they return.
    for (const NotifyGroup group : notifyGroups()) {
        auto* header = new StyledText(QString(), [](const AppTheme& t) {
            return TextStyle{.size = notificationSettingsMetrics::headerSize,
                             .weight = notificationSettingsMetrics::headerWeight,
                             .letterSpacing = notificationSettingsMetrics::headerSpacing,
                             .color = t.colors.textSecondary};
        }, column_);
        header->setContentsMargins(m::headerInset, 0, m::headerInset, 0);
        // The group is stored with its header so that the localization watch can find the title
        // again after a language change.
        headers_.emplace_back(static_cast<int>(group), header);
        column->addSpacing(m::headerTop);
        column->addWidget(header);
        column->addSpacing(m::headerBottom);
        auto* rows = new QWidget;
        rows->setAttribute(Qt::WA_TranslucentBackground);
        auto* rowsLayout = new QVBoxLayout(rows);
        rowsLayout->setContentsMargins(0, 0, 0, 0);
        rowsLayout->setSpacing(0);
        bool first = true;
        for (const notify::NotifyKey key : notifyKeysOf(group)) {
            // The line goes in front of each row but the first, so the 8 rows of myRoutes get 7
            // lines and none at the card's edges.
            if (!first) rowsLayout->addWidget(new NotifyRowDivider(rows));
            first = false;
            auto* row = new NotifySwitchRow(notifyKeyGlyph(key), rows);
            row->setObjectName(QStringLiteral("notifyRow_") + notify::notifyKeyName(key));
            // Keyed by the number of the NotifyKey; the localization watch and refresh cast it
            // back to reach the right texts and value.
            rows_.insert(static_cast<int>(key), row);
            rowsLayout->addWidget(row);
        }
        column->addWidget(new VrexCard(rows, {.shadow = false}, column_));
    }
    column->addSpacing(m::resetTop);
    // Starts without label and action: the localization watch sets the one, refresh the other.
    reset_ = new VrexSoftButton(QString(), nullptr, glyphIcon(Glyph::restartAlt), {}, column_);
    reset_->setObjectName(QStringLiteral("notificationSettingsReset"));
    column->addWidget(reset_, 0, Qt::AlignHCenter);
    column->addStretch(1);
    scroll_->setWidget(column_);
    outer->addWidget(scroll_, 1);

    usePageBackground(this);
    Adaptive::watchViewWidth(this, [this](double) {
        const int side = static_cast<int>(sideFor(this, notificationSettingsMetrics::maxWidth));
        // Starts from the current margins so that the top and bottom set at construction survive;
        // only the sides follow the view's width.
        QMargins margins = column_->layout()->contentsMargins();
        margins.setLeft(side);
        margins.setRight(side);
        column_->layout()->setContentsMargins(margins);
    });
    // Registered after all the widgets are built, because the callback uses the title, the intro,
    // the headers, the rows, the reset button and the info slot.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.notifSettingsTitle());
        intro_->setText(l.notifSettingsIntro());
        for (const auto& [group, header] : headers_) header->setText(notifyGroupTitle(l, static_cast<NotifyGroup>(group)));
        for (auto it = rows_.cbegin(); it != rows_.cend(); ++it) {
            const auto key = static_cast<notify::NotifyKey>(it.key());
            it.value()->setTexts(notifyKeyTitle(l, key), notifyKeyHint(l, key));
        }
        reset_->setLabel(l.notifSettingsReset());
        // The dot gets its texts in its constructor, so it is replaced on each call. takeAt hands
        // the item over to the caller, and deleting the item does not delete its widget; both have
        // to be released here.
        while (QLayoutItem* item = infoSlot_->layout()->takeAt(0)) {
            if (QWidget* old = item->widget()) old->deleteLater();
            delete item;
        }
        infoSlot_->layout()->addWidget(new InfoDot(l.notifInAppOnly(), l.notifSettingsTitle(), infoSlot_));
    });

    providers::watch(this, currentUserProvider, [this](const std::optional<AppUser>& user) {
        // A user with an empty uid is treated like no user, since the uid is what the writes are
        // addressed with.
        uid_ = user && !user->uid.isEmpty() ? std::optional<QString>(user->uid) : std::nullopt;
        refresh();
    });
    // While the switches load or fail, every row shows its default.
    providers::watch(
        this, notificationPrefsProvider,
        [this](const providers::AsyncValue<NotificationPrefs>& prefs) {
            prefs_ = prefs.valueOrNull() ? *prefs.valueOrNull() : NotificationPrefs{};
            refresh();
        },
        [this](std::exception_ptr) {
            // Drops values loaded earlier as well, so an error does not leave old switches on
            // show.
            prefs_ = {};
            refresh();
        });
    // Gives the rows, the push card and the reset button a defined state without depending on a
    // watch having reported yet.
    refresh();
}

NotificationSettingsScreen::~NotificationSettingsScreen() = default;

void NotificationSettingsScreen::refresh()
{
    for (auto it = rows_.cbegin(); it != rows_.cend(); ++it) {
        const auto key = static_cast<notify::NotifyKey>(it.key());
        std::function<void(bool)> change;
        if (uid_) {
            // The uid and the key are copied into the handler, which outlives this loop. A new
            // user brings a new refresh, and that replaces the handlers holding the former uid.
            change = [uid = *uid_, key](bool on) {
                runUnawaited(NotificationPrefsRepository::set(firestore::Firestore::instance(), uid, key, on));
            };
        }
        // Without a user `change` is still empty here, so the row gets its value but no write
        // behind it.
        it.value()->setValue(prefs_.inApp(key), std::move(change));
    }
    pushCard_->setUser(uid_, prefs_);
    if (uid_) {
        reset_->setAction([uid = *uid_] { runUnawaited(NotificationPrefsRepository::reset(firestore::Firestore::instance(), uid)); });
    } else {
        // Clears the action left from a former user, which would otherwise still reset that user's
        // settings.
        reset_->setAction(nullptr);
    }
}

QWidget* makeNotificationSettingsScreen(const router::RouteState&)
{
    // Created without a parent, so the caller has to take ownership; the route's state is not
    // used.
    return new NotificationSettingsScreen;
}

}  // namespace vrex
