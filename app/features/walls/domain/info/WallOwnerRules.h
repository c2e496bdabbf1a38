#pragma once

// The creator's tools of a wall, as rules apart from the section that shows them: who sees the
// section, which cards it shows at a time (publish, delete while the author still may, else the
// deletion request and its state), the time left in the delete window, and what a failed action
// tells the user.
#include "core/walls/WallEntity.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <exception>
#include <optional>

namespace vrex {

namespace l10n {
class AppLocalizations;
}

// How long after its creation the author may delete a published wall.
inline constexpr std::chrono::hours kAuthorDeleteWindow{72};

struct WallOwnerView {
    bool visible = false;         // the signed-in user is the creator
    bool showsPublish = false;    // the wall is hidden
    bool mayDelete = false;       // inside the author's delete window (a hidden wall always)
    // What is left of the window of a published wall inside it; none for a hidden wall.
    std::optional<std::chrono::milliseconds> timeLeft;

    bool operator==(const WallOwnerView&) const = default;
};

// The section's cards for the viewer at that time. Nothing shows to anyone but the creator,
// administrators included.
WallOwnerView wallOwnerView(const WallEntity& wall, const std::optional<QString>& uid, const QDateTime& now);

// The state of the deletion request card outside the delete window.
enum class DeletionRequestState {
    none,      // no request (also while the first snapshot is awaited)
    pending,   // waiting for an administrator
    rejected,  // rejected, or a status this version does not know
};
DeletionRequestState deletionRequestState(const std::optional<DeletionRequest>& request);
// The request button shows without a request and after a rejection, not for an unknown status.
bool offersDeletionRequest(const std::optional<DeletionRequest>& request);

// The text for a failed owner action: the delete window closed ("wall.delete.window"), the
// database refused ("permission-denied"), else the user's error text of the error.
QString wallOwnerErrorText(const l10n::AppLocalizations& l, std::exception_ptr error);

}  // namespace vrex
