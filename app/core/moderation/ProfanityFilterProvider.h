#pragma once

#include "core/moderation/ProfanityFilter.h"
#include "platform/providers/Providers.h"
#include "platform/scopes/Scope.h"

#include <QString>

#include <optional>

class QWidget;

namespace vrex {

// The session's filter switch: starts from "profanity_filter_v1" in the preferences store (on when
// nothing is stored or the store cannot be read); set() stores the new value, ignoring a failed
// write. The account's display-settings sync keeps it in step with the account.
class ProfanityFilterNotifier : public providers::StateNotifier<bool> {
public:
    bool build();
    void set(bool enabled);
};

inline const providers::NotifierProvider<ProfanityFilterNotifier> profanityFilterProvider("profanityFilterProvider");

// The switch carried down the widget tree; the root places it above every page. On where no scope
// is placed.
inline const scopes::Scope<bool> profanityScope("ProfanityScope", true);

// The text censored when the filter of the widget's scope is on, else unchanged.
QString censorFor(const QWidget* widget, const QString& text);
std::optional<QString> censorOrNullFor(const QWidget* widget, const std::optional<QString>& text);

}  // namespace vrex
