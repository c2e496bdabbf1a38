#pragma once

// The comments card's words that depend on a comment or on how an action ended.
#include "features/routes/domain/comments/RouteComment.h"

#include <QString>

#include <cstdint>
#include <exception>

namespace vrex::l10n {
class AppLocalizations;
}

namespace vrex {

// The ascent badge's label: "Flash", "I sent it! (3×)" (no count below one), "I tried it", "Project".
QString commentAscentLabel(const l10n::AppLocalizations& l, CommentAscent ascent, std::int64_t attempts);

// A post that failed: a refusal by the access rules is told as such, anything else as a failure.
QString commentPostFailureText(const l10n::AppLocalizations& l, std::exception_ptr error);
// A deletion that failed, likewise.
QString commentDeleteFailureText(const l10n::AppLocalizations& l, std::exception_ptr error);

}  // namespace vrex
