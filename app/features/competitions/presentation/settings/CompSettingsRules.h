#pragma once

// What the settings tab decides without widgets: the status line and the lifecycle buttons of a
// competition, who may delete it, the ranking-freeze choices and what each writes, when the
// use-the-wall buttons are offered, the new password's check and what a save of the two text
// fields writes.
#include "core/competitions/CompetitionEntity.h"
#include "features/competitions/domain/CompetitionRepository.h"
#include "features/competitions/presentation/actions/CompActionRules.h"
#include "platform/firestore/Value.h"

#include "core/theme/AppColors.h"

#include <QColor>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace vrex {

namespace l10n {
class AppLocalizations;
}

namespace compSettingsColours {
inline constexpr QColor green = brand::successGreen;
inline constexpr QColor amber = brand::warningAmber;
inline constexpr QColor danger = brand::errorRed;
}  // namespace compSettingsColours

enum class CompRunStatus { draft, scheduled, running, paused, finished, migrated };

// A draft first, whatever its status; a running competition with a pause is paused.
CompRunStatus compRunStatus(const CompetitionEntity& competition);
QString compRunStatusText(const l10n::AppLocalizations& l, CompRunStatus status);

struct CompRunButton {
    CompAction action;
    // The id handed to runCompAction.
    QString id;
    // Filled (in the colour when one is given); otherwise outlined.
    bool primary = false;
    std::optional<QColor> colour;
    bool operator==(const CompRunButton&) const = default;
};

// The button of the action, with its id and look.
CompRunButton compRunButtonFor(CompAction action);
// The lifecycle buttons in their order. The draft row, the status rows and the organiser's
// duplicate are decided independently of each other.
std::vector<CompRunButton> compRunButtons(const CompetitionEntity& competition, bool organizerRole);
QString compRunButtonLabel(const l10n::AppLocalizations& l, CompAction action);

// The creator or an administrator.
bool compMayDelete(const CompetitionEntity& competition, const std::optional<QString>& uid, bool admin);

// The freeze chips' minutes, in their order; 0 is "don't hide".
inline constexpr std::array<int, 5> kCompFreezeChoices{0, 5, 10, 15, 30};
// The update of a chosen chip: the minutes, or the field removed for 0.
firestore::ValueMap compFreezeFields(int minutes);
QString compFreezeChipText(const l10n::AppLocalizations& l, int minutes);

// The linked wall, else the routes' wall; none without either.
std::optional<QString> compSettingsWallId(const CompetitionEntity& competition);
// Whether "use the wall's photo" / "use the wall's map" is offered for the wall's image URL.
bool compOffersWallCover(const CompetitionEntity& competition, const std::optional<QString>& wallCoverUrl);
bool compOffersWallMap(const CompetitionEntity& competition, const std::optional<QString>& wallMapUrl);
firestore::ValueMap compWallCoverFields(const QString& wallCoverUrl);
firestore::ValueMap compWallMapFields(const QString& wallMapUrl);
firestore::ValueMap compUploadedImageFields(CompetitionImageKind kind, const QString& url);

inline constexpr int kCompMinPasswordLength = 3;
inline constexpr int kCompMaxPasswordLength = 32;
// The trimmed password when it is long enough; none otherwise.
std::optional<QString> compAcceptedPassword(const QString& typed);

enum class CompTextField { name, location };

struct CompTypedTexts {
    bool name = false;
    bool location = false;
};

// What one save of the text fields writes: the trimmed name when it was typed (an empty one only
// on a draft), the trimmed location when it was typed, empty or not.
firestore::ValueMap compTextFields(CompTypedTexts typed, const QString& name, const QString& location, bool draft);

}  // namespace vrex
