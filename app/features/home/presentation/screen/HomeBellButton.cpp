/*
 * Shows a bell with an unread count on top of it and opens the notifications on tap. Each update
 * of the notification list is reduced to a count and passed to present(), which sets the icon, the
 * badge text and the badge's size and place together. The badge is a child widget positioned by
 * hand, outside the button's layout, so that it can overlap the bell.
 */
#include "features/home/presentation/screen/HomeBellButton.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/profile/NotificationProviders.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/TapGuard.h"
#include "features/home/domain/screen/HomeScreenRules.h"
#include "features/home/presentation/screen/HomeLinks.h"
#include "platform/providers/WidgetRef.h"

#include <QPainter>

#include <cmath>

namespace vrex {

namespace {

// The red count over the bell's top right corner.
class HomeBellBadge final : public QWidget {
public:
    explicit HomeBellBadge(QWidget* parent) : QWidget(parent)
    {
        // Mouse events over the badge go through to the button, so a click on the count acts like
        // a click on the bell.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("homeBellBadge"));
    }
    void setText(const QString& text)
    {
        text_ = text;
        namespace m = homeBellMetrics;
        // Size and weight must match the font set in paintEvent(), or the measured width would not
        // fit the drawn text.
        QFont font = this->font();
        font.setPixelSize(static_cast<int>(m::badgeTextSize));
        font.setWeight(QFont::Bold);
        const int textWidth = QFontMetrics(font).horizontalAdvance(text_);
        // A text 6 pixels wide needs 6 + 2 * 4 = 14 and is raised to 16, which equals the height
        // and gives a circle; one 18 pixels wide gives a pill of 26.
        setFixedSize(std::max(m::badgeMinWidth, textWidth + 2 * m::badgePadding), m::badgeHeight);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = homeBellMetrics;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(brand::errorRed);
        const double radius = height() / 2.0;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
        QFont font = painter.font();
        font.setPixelSize(static_cast<int>(m::badgeTextSize));
        font.setWeight(QFont::Bold);
        painter.setFont(font);
        painter.setPen(brand::white);
        painter.drawText(rect(), Qt::AlignCenter, text_);
    }

private:
    QString text_;
};

}  // namespace

HomeBellButton::HomeBellButton(QWidget* parent)
    : HitArea(nullptr, {}, QString(), FrostedAppBar::leadingSize, std::nullopt, parent)
{
    namespace m = homeBellMetrics;
    setObjectName(QStringLiteral("homeBellButton"));
    icon_ = new IconView(glyphIcon(Glyph::notificationsNone), m::iconSize, [](const AppTheme& t) { return t.appBar.foreground; });
    setChild(icon_);
    // Centres the icon, which would otherwise not be held in the middle of the larger tap area by
    // an explicit alignment.
    if (layout()) layout()->setAlignment(icon_, Qt::AlignCenter);
    badge_ = new HomeBellBadge(this);
    badge_->hide();
    setOnTap(TapGuard::wrap([this] { homePushFrom(this, QStringLiteral("/notifications")); }));
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        setLabel(l.notifications());
        setToolTip(l.notifications());
    });
    providers::watch(this, userNotificationsProvider, [this](const providers::AsyncValue<std::vector<AppNotificationItem>>& items) {
        // A list without a value counts as no unread notifications. The static gives the
        // conditional below an object to refer to, so no list is copied.
        static const std::vector<AppNotificationItem> none;
        present(homeUnreadCount(items.hasValue() ? *items.valueOrNull() : none));
    });
    present(0);
}

// isHidden() reports the badge's own state, whereas isVisible() would also be false while a parent
// is not shown.
bool HomeBellButton::showsBadge() const { return !badge_->isHidden(); }

void HomeBellButton::present(int unread)
{
    namespace m = homeBellMetrics;
    // unread_ starts at -1, so the first call gets past this check even with a count of zero.
    if (unread == unread_) return;
    unread_ = unread;
    badgeText_ = homeBellBadgeText(unread);
    icon_->setIcon(glyphIcon(unread > 0 ? Glyph::notificationsActive : Glyph::notificationsNone));
    // badge_ is declared as a plain QWidget because its class is local to this source file; the
    // constructor assigns nothing but a HomeBellBadge.
    auto* badge = static_cast<HomeBellBadge*>(badge_);
    badge->setText(badgeText_);
    // The left edge lies 2 pixels right of the middle: a button 48 wide puts it at 24 + 2 = 26.
    badge->move(width() / 2 + m::badgeLeftOfCentre, m::badgeTop);
    // Visibility follows the text and not the count, so homeBellBadgeText() decides when a badge
    // appears.
    badge->setVisible(!badgeText_.isEmpty());
    badge->raise();
}

}  // namespace vrex
