#include "features/competitions/presentation/gate/CompJoinLinkScreen.h"

#include "core/router/RouteErrorScreen.h"
#include "core/utils/VrexLink.h"
#include "features/competitions/presentation/gate/CompGateScreen.h"

#include <QVBoxLayout>

namespace vrex {

CompJoinLinkScreen::CompJoinLinkScreen(const QString& token, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("compJoinLinkScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const std::optional<CompetitionToken> parsed = VrexLink::parseCompetitionToken(token);
    if (!parsed) {
        layout->addWidget(new NotAvailableScaffold(this));
        return;
    }
    // Every navigation to a link builds its own page, so another token always starts a fresh gate.
    gate_ = new CompGateScreen(parsed->competitionId, parsed->password, true, this);
    layout->addWidget(gate_);
}

}  // namespace vrex
