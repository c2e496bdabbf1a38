/*
 * Keeps a fixed number of child processes running on one listening socket. start sends each
 * through launch, whose signal handlers lead to settle once a child reports that it serves, and to
 * ended once it exits or fails to start; ended then sets a timer that calls launch again. settle
 * records a worker's first result, and the last one to arrive sets off the callback. Stopping
 * needs its order: beginStop sets stopping_, which ends the restarts, and finishStop then waits
 * and frees the process objects.
 */
#include "server/workers/WorkerProcesses.h"

#include <QLoggingCategory>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace vrex::server {

Q_LOGGING_CATEGORY(lcServerWorkers, "vrex.server.workers", QtInfoMsg)

WorkerProcesses::WorkerProcesses(WorkerProcessesOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options))
{
}

WorkerProcesses::~WorkerProcesses()
{
    // Both may have been called already: beginStop returns on stopping_, and finishStop skips
    // workers whose process is gone. The wait belongs here, while workers_ still exists, because
    // the finished handler that runs during it uses a Worker reference.
    beginStop();
    finishStop();
}

void WorkerProcesses::start()
{
    for (int i = 0; i < options_.count; ++i) {
        // Each Worker lives on the heap because the lambdas in launch and ended keep a reference
        // to it, which has to stay valid while the vector grows.
        auto worker = std::make_unique<Worker>();
        // The starting process is the first: its workers are numbered from 2.
        worker->number = i + 2;
        worker->nextDelay = options_.firstRestartDelay;
        launch(*worker);
        workers_.push_back(std::move(worker));
    }
    // With a count of 0 nothing is launched and the callback runs from here, so it has to be set
    // before start is called.
    announceIfAllStarted();
}

void WorkerProcesses::launch(Worker& worker)
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(options_.program);
    process->setArguments(options_.arguments + QStringList{QLatin1String("--") + QLatin1String(kWorkerSocketOption),
                                                           QString::number(options_.listeningSocket),
                                                           QLatin1String("--") + QLatin1String(kWorkerNumberOption),
                                                           QString::number(worker.number),
                                                           QLatin1String("--") + QLatin1String(kWorkerParentOption),
                                                           QString::number(::getpid())});
    // Its log goes where this one's goes; its standard output only says when it serves.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const int socket = static_cast<int>(options_.listeningSocket);
    // Between fork and exec, in the child only: the listening socket survives the exec there (it
    // is close-on-exec here, so no other program this process starts gets it), and the child
    // ends with this process. Only async-signal-safe calls.
    process->setChildProcessModifier([socket] {
        ::fcntl(socket, F_SETFD, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    });
    QProcess* raw = process.get();
    connect(raw, &QProcess::readyReadStandardOutput, this, [this, &worker, raw] {
        // One signal may bring several lines or half of one; an unfinished line stays buffered
        // until its end arrives.
        while (raw->canReadLine()) {
            if (raw->readLine().trimmed() == kWorkerServingLine) settle(worker);
        }
    });
    connect(raw, &QProcess::finished, this, [this, &worker](int exitCode, QProcess::ExitStatus status) {
        ended(worker, exitCode, status);
    });
    connect(raw, &QProcess::errorOccurred, this, [this, &worker, raw](QProcess::ProcessError error) {
        // QProcess emits no finished signal for a failed start, so this case calls ended itself.
        // Other errors are left alone: a crash also emits finished, and ended would run twice.
        if (error != QProcess::FailedToStart) return;
        qCWarning(lcServerWorkers).noquote() << QStringLiteral("worker %1 did not start: %2").arg(worker.number).arg(raw->errorString());
        ended(worker, -1, QProcess::CrashExit);
    });
    worker.process = std::move(process);
    worker.startedMs = clock::Clock::current().monotonicMs();
    worker.process->start();
    qCInfo(lcServerWorkers).noquote() << QStringLiteral("worker %1 started (process %2)").arg(worker.number).arg(worker.process->processId());
}

void WorkerProcesses::ended(Worker& worker, int exitCode, QProcess::ExitStatus status)
{
    settle(worker);
    // Stopping, finishStop lets the process object go once its wait returns.
    if (!worker.process || stopping_) return;
    // The process object goes in a later turn: this runs inside its own signal.
    worker.process.release()->deleteLater();
    const std::int64_t ran = clock::Clock::current().monotonicMs() - worker.startedMs;
    // With the defaults, quick failures wait 1, 2, 4, 8, 16 and then 30 s, since 32 is capped. A
    // run of 60 s or more resets this, so the next pause is 1 s again.
    if (ran >= options_.steadyRun.count()) worker.nextDelay = options_.firstRestartDelay;
    const std::chrono::milliseconds delay = worker.nextDelay;
    worker.nextDelay = std::min(worker.nextDelay * 2, options_.longestRestartDelay);
    qCWarning(lcServerWorkers).noquote()
        << QStringLiteral("worker %1 ended (%2); starting it again in %3 s")
               .arg(worker.number)
               .arg(status == QProcess::CrashExit ? QStringLiteral("killed or crashed")
                                                  : QStringLiteral("exit code %1").arg(exitCode))
               .arg(static_cast<double>(delay.count()) / 1000.0);
    worker.restart = clock::Clock::current().singleShot(delay, [this, &worker] {
        if (stopping_) return;
        launch(worker);
    });
}

void WorkerProcesses::settle(Worker& worker)
{
    // The flag stays set across restarts. A worker that fails before it serves therefore counts as
    // answered and cannot hold back the callback.
    if (worker.settled) return;
    worker.settled = true;
    announceIfAllStarted();
}

void WorkerProcesses::announceIfAllStarted()
{
    if (announced_ || !allStarted()) return;
    announced_ = true;
    if (onAllStarted_) onAllStarted_();
}

bool WorkerProcesses::allStarted() const
{
    for (const auto& worker : workers_) {
        if (!worker->settled) return false;
    }
    // While start is still filling the list its size is below the count, so an early answer
    // announces nothing: with a count of 3 and one settled worker listed, 1 is not 3.
    return static_cast<int>(workers_.size()) == options_.count;
}

void WorkerProcesses::beginStop()
{
    if (stopping_) return;
    stopping_ = true;
    // All are signalled before finishStop waits for the first, so they wind down side by side. A
    // worker between runs has no process, only a timer to cancel.
    for (auto& worker : workers_) {
        worker->restart.cancel();
        if (worker->process && worker->process->state() != QProcess::NotRunning) worker->process->terminate();
    }
}

void WorkerProcesses::finishStop()
{
    for (auto& worker : workers_) {
        if (!worker->process) continue;
        if (worker->process->state() != QProcess::NotRunning &&
            !worker->process->waitForFinished(static_cast<int>(options_.stopLimit.count()))) {
            qCWarning(lcServerWorkers).noquote() << QStringLiteral("worker %1 did not stop in time: killed").arg(worker->number);
            worker->process->kill();
            // No time limit is needed here, as a process can neither catch nor ignore SIGKILL.
            worker->process->waitForFinished(-1);
        }
        worker->process.reset();
    }
}

bool followParentProcess(qint64 parent)
{
    // Set before the exec already; set again in case this program was started some other way.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // Checked after prctl on purpose: a parent that ended before that call sends no signal, but
    // the parent id has changed by then, so the comparison fails.
    return static_cast<qint64>(::getppid()) == parent;
}

}  // namespace vrex::server
