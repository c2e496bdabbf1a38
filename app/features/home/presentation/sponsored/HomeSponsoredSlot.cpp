#include "features/home/presentation/sponsored/HomeSponsoredSlot.h"

#include "core/sponsored/SponsoredProviders.h"
#include "core/sponsored/widgets/SponsoredCard.h"
#include "platform/providers/WidgetRef.h"

#include <QVBoxLayout>

namespace vrex {

namespace {
constexpr int homeSlotGapBelow = 16;
}  // namespace

HomeSponsoredSlot::HomeSponsoredSlot(QString slotName, QWidget* parent) : QWidget(parent), slot_(std::move(slotName))
{
    setObjectName(QStringLiteral("homeSponsoredSlot"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // No space until the first build; hidden only after it, since a widget hidden before it is under
    // its provider scope would never find the scope.
    setFixedHeight(0);
    new providers::Consumer(this, [this](providers::WidgetRef& ref) {
        // The context holds the app's language: a new language builds the slot again.
        const SponsoredContext context = ref.watch(sponsoredContextProvider);
        if (context.campaigns.empty()) {
            present(std::nullopt);
            return;
        }
        present(homeSlotCampaign(context, ref.read(sponsoredFrequencyProvider), slot_));
    });
}

void HomeSponsoredSlot::setHorizontalInset(int inset)
{
    layout()->setContentsMargins(inset, 0, inset, 0);
}

void HomeSponsoredSlot::present(const std::optional<SponsoredCampaign>& campaign)
{
    if (card_ && campaign && card_->campaign().id == campaign->id) return;
    if (card_) {
        card_->hide();
        card_->deleteLater();
        card_ = nullptr;
    }
    if (!campaign) {
        setVisible(false);
        return;
    }
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    card_ = new SponsoredCard(*campaign, SponsoredPlacement::home, campaign->home.style,
                              QMargins(0, 0, 0, homeSlotGapBelow), false, this);
    card_->setObjectName(QStringLiteral("home-ad-") + campaign->id + QLatin1Char('-') + slot_);
    layout()->addWidget(card_);
    setVisible(true);
}

}  // namespace vrex
