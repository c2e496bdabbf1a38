#pragma once

// STAND-INS for services of features not built yet (competitions, competing, the sponsored card's
// looks, the route generator): the walls list and the wall page need their shapes now. They give nothing (no competitions)
// and move to core/router's stand-ins when the pieces come together; tests override the providers
// to fill the list's slots.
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

