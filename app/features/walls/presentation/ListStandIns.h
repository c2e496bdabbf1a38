#pragma once

// STAND-INS for services of features not built yet (competitions, competing, sponsored cards, the
// route generator): the walls list and the wall page need their shapes now. They give nothing (no competitions, the empty sponsored plan)
// and move to core/router's stand-ins when the pieces come together; tests override the providers
// to fill the list's slots.
#include "features/walls/domain/detail/SponsoredMix.h"
#include "platform/async/Stream.h"
#include "platform/providers/Providers.h"
#include "platform/providers/WidgetRef.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

namespace vrex {

enum class CompetitionStatus { scheduled, running, finished, migrated };

// What the walls list reads of a competition.
struct CompetitionEntity {
    QString id;
    QString title;
    CompetitionStatus status = CompetitionStatus::scheduled;
    bool operator==(const CompetitionEntity&) const = default;
};

// Running and scheduled competitions shown on home and walls (stand-in: none).
inline const auto activeCompetitionProvider = providers::StreamProvider<std::vector<CompetitionEntity>>(
    "activeCompetitionProvider",
    [](providers::Ref&) { return Stream<std::vector<CompetitionEntity>>::value(std::vector<CompetitionEntity>()); });

enum class SponsoredPlacement { routes, walls, home };

struct SponsoredCampaign {
    QString id;
    QString title;
    bool operator==(const SponsoredCampaign&) const = default;
};

struct SponsoredListPlan {
    SponsoredPlacement placement = SponsoredPlacement::routes;
    SponsoredListPlacement list;
    std::vector<SponsoredCampaign> campaigns;
    bool isEmpty() const { return campaigns.empty() || !list.on; }
    bool operator==(const SponsoredListPlan&) const = default;
};

// The sponsored plan of a placement (stand-in: the empty plan for every placement).
inline const auto sponsoredListPlanProvider = providers::ProviderFamily<SponsoredListPlan, int>(
    "sponsoredListPlanProvider", [](providers::Ref&, const int&) { return SponsoredListPlan{}; });
inline SponsoredListPlan watchSponsoredListPlan(providers::WidgetRef& ref, SponsoredPlacement placement)
{
    return ref.watch(sponsoredListPlanProvider(static_cast<int>(placement)));
}

// The seed of a list's sponsored cards from a text (a wall's route list: its wall id): h = (31 · h +
// code unit) mod 2^31 over the text's UTF-16 code units, from 0.
int seedOf(const QString& text);

// Whether the signed-in climber has opened the route generator (stand-in: false until marked).
inline const auto generatorTriedProvider =
    providers::StateProvider<bool>("generatorTriedProvider", [](providers::Ref&) { return false; });
// The preference that remembers it per climber.
QString generatorTriedKey(const QString& uid);
// Signed in: sets generatorTriedProvider and stores generatorTriedKey(uid) = true (a failed store
// is ignored). Signed out: nothing.
void markGeneratorTried(const QWidget* context);

// Stand-in of the pinned card of an active competition: its title and whether it runs.
class PinnedCompCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int cardHeight = 72;
    explicit PinnedCompCard(CompetitionEntity competition, QWidget* parent = nullptr);
    const CompetitionEntity& competition() const { return competition_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CompetitionEntity competition_;
};

// Stand-in of a sponsored card: the title of the campaign the slot picks; nothing without one.
class SponsoredListCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int cardHeight = 96;
    SponsoredListCard(SponsoredListPlan plan, int adIndex, int seed, bool fillsCell, QWidget* parent = nullptr);
    // The campaign picked for the slot, none when the plan has none.
    std::optional<SponsoredCampaign> campaign() const;
    int adIndex() const { return adIndex_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SponsoredListPlan plan_;
    int adIndex_;
    int seed_;
};

}  // namespace vrex

