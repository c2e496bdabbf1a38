#pragma once

// The way into a new meetup from anywhere (the meetups tab, the what's-new dialog): the editor at
// "/meetups/new" for a signed-in user who may publish and has a free slot, else a dialog saying why.
#include <qcoro/qcorotask.h>

class QWidget;

namespace vrex {

// Does nothing signed out and while another run is still under way (a second tap opens nothing
// more). Waits until the editor is closed. The slot read's failure is rethrown to the caller.
QCoro::Task<> openNewMeetup(QWidget* context);

// Whether a run of openNewMeetup is under way.
bool openingNewMeetup();

}  // namespace vrex
