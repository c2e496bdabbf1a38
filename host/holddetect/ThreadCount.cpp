#include "host/holddetect/ThreadCount.h"

#include <QThread>

#include <algorithm>

namespace vrex::host {

int intraOpThreadCount(int activeProcessors)
{
    if (activeProcessors < 3) return 2;
    return std::min(activeProcessors, 8);
}

int activeProcessorCount()
{
    // Honours the process's CPU affinity, so a container limited to a few cores is not oversubscribed.
    return QThread::idealThreadCount();
}

}  // namespace vrex::host
