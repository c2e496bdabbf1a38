#pragma once

#include <QString>

#include <exception>

class QWidget;

namespace vrex {

// The sentence of the error note after a vote was refused or failed: already voted, an offensive
// word, no text or no option chosen each have their own; any other failure (time-out, offline, no
// permission) the kit's sentence for it.
QString pollVoteFailureText(const QWidget* context, std::exception_ptr error);

}  // namespace vrex
