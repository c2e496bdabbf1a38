#pragma once

// What the shell, the router, home and the walls list read of the session's competitions. The
// bodies are the competitions feature's (competitionsSessionOverrides); read without them, the
// lists fail loudly.
#include "core/competitions/CompetitionEntity.h"
#include "platform/providers/Providers.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <vector>

class QWidget;

namespace vrex {

// The competitions the signed-in user co-organises (at most 50); one empty list while signed out
// or without a uid.
extern const providers::StreamProvider<std::vector<CompetitionEntity>> coAuthoredCompetitionsProvider;

// Running and scheduled competitions for home and the walls list, with those the user spectates:
// every competition once, at its place among the active ones; one empty list while signed out.
extern const providers::StreamProvider<std::vector<CompetitionEntity>> activeCompetitionProvider;

// How long the co-authored competitions may take before the answer counts as no.
inline constexpr std::chrono::seconds kCompPanelAnswerWait{4};

// Whether the signed-in user may open the competition panel: at once for an organiser; otherwise
// whether the first list of co-authored competitions, awaited at most kCompPanelAnswerWait on the
// app's clock, is not empty. A time-out, a failure or a container already ended gives false.
QCoro::Task<bool> mayOpenCompPanel(std::weak_ptr<providers::ProviderContainer> session);
// The same for the session of the context's provider scope; false outside a session.
QCoro::Task<bool> mayOpenCompPanel(QWidget* context);

}  // namespace vrex
