/*
 * Carries SIGTERM from the signal handler into the event loop: the handler writes a byte to one
 * end of a socket pair, and a notifier on the other end calls drain, which emits received. The
 * descriptors and the previous action are process-wide.
 */
#include "host/TerminationSignal.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vrex::host {

namespace {

// The pipe's two ends: the handler writes to [0], the event loop reads [1].
int g_terminationPipe[2] = {-1, -1};
struct sigaction g_previousTermAction {};

void onTerminationSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    // Only async-signal-safe calls here; a full pipe already carries the news.
    [[maybe_unused]] const ssize_t written = ::write(g_terminationPipe[0], &byte, 1);
    errno = saved;
}

}  // namespace

TerminationSignal::TerminationSignal(QObject* parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_terminationPipe) != 0) return;
    for (int fd : g_terminationPipe) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    // The pair and notifier exist before the handler is installed, so it never writes to an
    // unopened descriptor.
    notifier_ = new QSocketNotifier(g_terminationPipe[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignal::drain);

    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &g_previousTermAction);
}

TerminationSignal::~TerminationSignal()
{
    // Without a notifier the set-up failed and SIGTERM was left untouched, so nothing needs
    // restoring.
    if (!notifier_) return;
    ::sigaction(SIGTERM, &g_previousTermAction, nullptr);
    delete notifier_;
    for (int& fd : g_terminationPipe) {
        ::close(fd);
        fd = -1;
    }
}

void TerminationSignal::drain()
{
    char bytes[16];
    // Signals that pile up are merged: 20 waiting bytes are read as 16 and 4, then received is
    // emitted once.
    bool any = false;
    while (::read(g_terminationPipe[1], bytes, sizeof bytes) > 0) any = true;
    if (any) Q_EMIT received();
}

}  // namespace vrex::host
