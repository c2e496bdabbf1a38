#pragma once

// What the host cards' buttons do with a link: open it in the browser or put it on the clipboard,
// each telling the organiser in a note while the card is still shown.
#include <QString>

class QWidget;

namespace vrex {

// Hands the link to the system's browser; when that fails and the view is still there, the error
// note "Something went wrong". Returns whether it was opened.
bool compOpenLink(QWidget* view, const QString& link);

// Puts the text on the clipboard, then, while the view is still there, the note "Link copied".
void compCopyLink(QWidget* view, const QString& text);

}  // namespace vrex
