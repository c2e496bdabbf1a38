#pragma once

namespace vrex::testing {

// Tests set up and check the document database with its synchronous calls (the backend's commit,
// document, documentsOf …) from their own statements. Whatever the event loop delivers meanwhile
// (the app, the loopback server, the backend's jobs) is held to the app's rule: the UI thread never
// waits on the database thread (DatabaseThread::call stops the program). The helpers that pump
// events (EventLoop.h) mark their delivery; TestMain.cpp tells the database through the
// application object.
inline int& eventDeliveriesUnderway()
{
    static int underway = 0;
    return underway;
}

// Whether the test's own statements run (no event delivered by the helpers is underway).
inline bool testStatementsRun()
{
    return eventDeliveriesUnderway() == 0;
}

// Marks the events a helper delivers as the app's work.
class DeliveringEvents {
public:
    DeliveringEvents() { ++eventDeliveriesUnderway(); }
    ~DeliveringEvents() { --eventDeliveriesUnderway(); }
    DeliveringEvents(const DeliveringEvents&) = delete;
    DeliveringEvents& operator=(const DeliveringEvents&) = delete;
};

}  // namespace vrex::testing
