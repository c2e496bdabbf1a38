#pragma once

#include <QDateTime>

#include <chrono>

namespace vrex {

// The process's estimate of the server's clock, for timing across devices and for windows that a
// wrong computer clock must not open or close. It starts equal to the local clock and learns its
// offset from server timestamps.
class ServerClock {
public:
    // The local clock's time (vrex::clock::Clock) plus the learnt offset.
    static QDateTime now();

    // Learns the offset from a server time and the local time it corresponds to. A difference of more
    // than 12 hours is ignored as implausible; one under 3 seconds counts as no offset at all.
    static void observe(const QDateTime& serverTime, const QDateTime& localTime);

    static std::chrono::milliseconds offset();

    // Learns from the database from now on: the server's time of each commit of this process's
    // writes, against the local time its answer arrived. Calling again changes nothing.
    static void followCommits();
    // Learns from nothing any more (the offset stays).
    static void stopFollowing();
};

}  // namespace vrex
