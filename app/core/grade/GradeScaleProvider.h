#pragma once

#include "core/grade/GradeScale.h"
#include "platform/providers/Providers.h"
#include "platform/scopes/Scope.h"

namespace vrex {

// The session's display scale. It starts from the stored text under "grade_scale_v1" (nothing
// stored or an unreadable store: `font`) and changes only through set(), which the scale toggle and
// the account's display-settings sync call.
class GradeScaleNotifier : public providers::StateNotifier<GradeScale> {
public:
    GradeScale build();

    // Sets the scale and stores its id; setting the current scale does nothing. A failed write is
    // ignored: the new scale holds for the rest of the run.
    void set(GradeScale scale);
};

inline const providers::NotifierProvider<GradeScaleNotifier> gradeScaleProvider("gradeScaleProvider");

// The scale carried down the widget tree; the root places it above every page. `font` where no
// scope is placed.
inline const scopes::Scope<GradeScale> gradeScaleScope("GradeScaleScope", GradeScale::font);

}  // namespace vrex
