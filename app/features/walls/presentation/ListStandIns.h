#pragma once

// STAND-IN for the sponsored card's looks, which are not built yet: the walls list and the wall page
// need its shape now.
#include "core/sponsored/SponsoredSelection.h"
#include "platform/async/Stream.h"
#include "platform/providers/Providers.h"
#include "platform/providers/WidgetRef.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

namespace vrex {

// Stand-in of a sponsored card: the title of the campaign the slot picks (pickCampaign over the
// plan's campaigns with the ad index and the list's seed); nothing without one.
class SponsoredListCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int cardHeight = 96;
    SponsoredListCard(SponsoredListPlan plan, int adIndex, std::int64_t seed, bool fillsCell, QWidget* parent = nullptr);
    // The campaign picked for the slot, none when the plan has none.
    std::optional<SponsoredCampaign> campaign() const;
    int adIndex() const { return adIndex_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SponsoredListPlan plan_;
    int adIndex_;
    std::int64_t seed_;
};

}  // namespace vrex

