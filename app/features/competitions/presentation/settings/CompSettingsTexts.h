#pragma once

// The settings' name and location as typed: one pause of 800 ms on the app's clock for both
// fields (typing in either postpones the save of both), the fields typed since the last save, the
// save that writes them (a snapshot taken before it writes, so what is typed meanwhile waits for
// the next one), the save at once when the tab goes, and a new stored value that replaces only a
// field nobody typed in since the last save. No widgets here.
#include "core/competitions/CompetitionEntity.h"
#include "features/competitions/presentation/settings/CompSettingsRules.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/Value.h"

#include <QString>

#include <chrono>
#include <functional>

namespace vrex {

inline constexpr std::chrono::milliseconds kCompSettingsTextPause{800};

class CompSettingsTexts {
public:
    using Patch = std::function<void(firestore::ValueMap)>;

    CompSettingsTexts(const CompetitionEntity& competition, Patch patch);
    // The owner calls leave() first; going without it drops nothing that was saved.
    ~CompSettingsTexts();
    CompSettingsTexts(const CompSettingsTexts&) = delete;
    CompSettingsTexts& operator=(const CompSettingsTexts&) = delete;

    // The field's text as the organiser typed it; the pause starts again.
    void typed(CompTextField field, const QString& text);
    // A new value of the competition: an untyped field takes the stored text.
    void setCompetition(const CompetitionEntity& competition);
    // The tab goes: a waiting save runs now.
    void leave();

    const QString& name() const { return name_; }
    const QString& location() const { return location_; }
    bool isTyped(CompTextField field) const { return field == CompTextField::name ? typed_.name : typed_.location; }
    bool savePending() const { return timer_.isActive(); }

private:
    void save();

    Patch patch_;
    bool draft_ = false;
    QString name_;
    QString location_;
    CompTypedTexts typed_;
    clock::TimerHandle timer_;
};

}  // namespace vrex
