#pragma once

// The organiser's page for one boulder of a competition: photos with their holds, name, grade,
// description, co-authors, tags, rules and the start pin on the map, saved on its own as it changes.
#include "features/competitions/domain/CompetitionBoulder.h"
#include "features/competitions/domain/CompetitionRepository.h"
#include "platform/providers/Providers.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace vrex {

struct BoulderSheetInputs {
    // The boulder being edited; none for a new one.
    std::optional<CompetitionBoulder> boulder;
    // A new boulder's name, also stored whenever the name field is left blank.
    QString defaultName;
    // The competition's map image as known when the page opened.
    std::optional<QString> mapImageUrl;
    QString creatorId;
    QString creatorName;
    QString competitionId;
    int order = 0;
    std::shared_ptr<CompetitionRepository> repository;
};

class BoulderSheetDrafts;

// The session's kept boulder drafts (pages whose save failed after they closed).
extern const providers::Provider<std::shared_ptr<BoulderSheetDrafts>> boulderSheetDraftsProvider;

// Pushes the page as a full page on the root navigator; completes when it closes (its last save may
// still be running then).
QCoro::Task<> openBoulderEditSheet(QWidget* context, BoulderSheetInputs inputs);

}  // namespace vrex
