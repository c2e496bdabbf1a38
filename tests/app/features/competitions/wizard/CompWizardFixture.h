/*
 * Wires a wizard state to sources and hooks that a test can steer and inspect. The callbacks read
 * the fixture's fields when they are called, so a test can sign out or add a wall after the state
 * exists. What the state reports lands in the counters and error lists, while the storage helpers
 * show what the server really holds. The callbacks keep a plain pointer to the fixture, so a state
 * must not call them once the fixture is gone.
 */
#pragma once

// The creation wizard's state over the competition repository on the embedded backend (its
// database with the app's rules and its file store) on the manual clock, signed in as an organiser.
#include "features/competitions/presentation/wizard/CompWizardState.h"
#include "tests/app/features/competitions/CompetitionsRepoFixture.h"

#include <map>

namespace vrex::testing {

class CompWizardTest : public CompetitionsRepoTest {
protected:
    // Without a draftId the wizard starts as a new competition; using_ swaps in another
    // repository, such as one whose commits fail.
    std::shared_ptr<CompWizardState> makeState(std::optional<QString> draftId = std::nullopt,
                                               std::shared_ptr<CompetitionRepository> using_ = nullptr)
    {
        CompWizardState::Sources sources;
        sources.repository = using_ ? using_ : std::make_shared<CompetitionRepositoryImpl>(db(), backend->storage());
        sources.signedIn = [this]() -> std::optional<CompWizardUser> {
            if (signedOut) return std::nullopt;
            return CompWizardUser{organizer, QStringLiteral("Olga")};
        };
        sources.readWall = [this](QString wallId) -> QCoro::Task<std::optional<CompWizardWall>> {
            ++wallReads;
            const auto found = walls.find(wallId);
            // An id that is not in walls answers as a wall that does not exist, but the read is
            // still counted.
            if (found == walls.end()) co_return std::nullopt;
            co_return std::optional<CompWizardWall>(found->second);
        };
        auto state = CompWizardState::make(std::move(sources), std::move(draftId));
        CompWizardState::Hooks hooks;
        hooks.rebuild = [this] { ++rebuilds; };
        hooks.error = [this](std::exception_ptr error) { notedErrors.push_back(error); };
        hooks.detachedError = [this](std::exception_ptr error) { detachedErrors.push_back(error); };
        state->setHooks(std::move(hooks));
        return state;
    }

    // The competitions the server stores.
    std::vector<std::pair<QString, ValueMap>> competitions() { return storedIn(QStringLiteral("competitions")); }
    std::optional<ValueMap> storedCompetition(const std::shared_ptr<CompWizardState>& state)
    {
        // A new wizard has no id until its first save has created the draft.
        if (!state->competitionId()) return std::nullopt;
        return stored(QStringLiteral("competitions/") + *state->competitionId());
    }

    void typeName(CompWizardState& state, const QString& text)
    {
        // Setting the form alone is not enough: changed() marks the field for writing and starts
        // the save delay.
        state.edit().name = text;
        state.changed({QStringLiteral("name")});
    }

    bool signedOut = false;
    int wallReads = 0;
    int rebuilds = 0;
    std::map<QString, CompWizardWall> walls;
    std::vector<std::exception_ptr> notedErrors;
    std::vector<std::exception_ptr> detachedErrors;
};

}  // namespace vrex::testing
