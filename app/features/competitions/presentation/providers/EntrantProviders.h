#pragma once

// The session's entrant names, categories and participation, as the join gate, the paper
// scorecard and the organiser screens watch them. The streams ask only while signed in; otherwise
// they stay loading.
#include "features/competitions/data/CompParticipation.h"
#include "features/competitions/data/EntrantNames.h"
#include "features/competitions/domain/CompCategory.h"
#include "platform/providers/Providers.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <compare>

namespace vrex {

// One entrant of one competition, the key of the per-entrant families.
struct CompEntrantKey {
    QString compId;
    QString uid;

    bool operator==(const CompEntrantKey&) const = default;
    std::strong_ordering operator<=>(const CompEntrantKey& other) const
    {
        if (const int byCompetition = compId.compare(other.compId)) return byCompetition <=> 0;
        return uid.compare(other.uid) <=> 0;
    }
};

// One per session, on the process's database.
extern const providers::Provider<std::shared_ptr<EntrantNames>> entrantNamesProvider;
extern const providers::Provider<std::shared_ptr<CompParticipation>> compParticipationProvider;

// Every entrant's category in a competition (EntrantNames::watchCategories).
extern const providers::StreamProviderFamily<QHash<QString, CompCategory>, QString> compCategoriesProvider;
// One entrant's category and name.
extern const providers::StreamProviderFamily<std::optional<CompCategory>, CompEntrantKey> entrantCategoryProvider;
extern const providers::StreamProviderFamily<std::optional<QString>, CompEntrantKey> entrantNameProvider;
// When the entrant joined; none while they have not.
extern const providers::StreamProviderFamily<std::optional<QDateTime>, CompEntrantKey> participantJoinedAtProvider;

}  // namespace vrex
