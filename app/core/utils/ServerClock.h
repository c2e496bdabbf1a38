#pragma once

#include <QDateTime>

#include <chrono>

namespace vrex {

// The process's estimate of the server's clock, for competition timing across devices. It starts
// equal to the local clock and learns its offset from server timestamps.
class ServerClock {
public:
    // The local clock's time (vrex::clock::Clock) plus the learnt offset.
    static QDateTime now();

    // Learns the offset from a server time and the local time it corresponds to. A difference of more
    // than 12 hours is ignored as implausible; one under 3 seconds counts as no offset at all.
    static void observe(const QDateTime& serverTime, const QDateTime& localTime);

    static std::chrono::milliseconds offset();
};

}  // namespace vrex
