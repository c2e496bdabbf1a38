#pragma once

// Telling the person which of the photos they chose could not be used, and why: a photo is never
// left out silently.
#include "core/io/PhotoDecoding.h"

#include <QList>
#include <QString>

class QWidget;

namespace vrex::l10n {
class AppLocalizations;
}

namespace vrex {

// One sentence for each reason among the refusals, in the order first met; empty for none.
QString refusedPhotosText(const l10n::AppLocalizations& strings, const QList<PhotoRefusal>& refused);

// Shows that text as an error note in the language `context` shows; nothing for no refusals.
void showRefusedPhotosNote(const QWidget* context, const QList<PhotoRefusal>& refused);

}  // namespace vrex
