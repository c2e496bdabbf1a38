#pragma once

#include "platform/clock/Clock.h"

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace vrex::server {

// The options a serving process passes to the processes it starts (and only to them).
inline constexpr const char* kWorkerSocketOption = "worker-socket";  // the listening socket's descriptor
inline constexpr const char* kWorkerNumberOption = "worker";         // 2, 3, …: for the log
inline constexpr const char* kWorkerParentOption = "worker-parent";  // the starting process's id
// What a worker writes on its standard output once it serves.
inline constexpr const char* kWorkerServingLine = "serving";

struct WorkerProcessesOptions {
    QString program;
    QStringList arguments;  // the workers' own, before the options above
    qintptr listeningSocket = -1;
    int count = 0;
    // A worker that ends while the others serve is started again after this pause, doubled each
    // time one ends before it has served `steadyRun`, up to the longest.
    std::chrono::milliseconds firstRestartDelay{1000};
    std::chrono::milliseconds longestRestartDelay{30000};
    std::chrono::milliseconds steadyRun{60000};
    // How long stopping waits for a worker to end of its own before it is killed.
    std::chrono::milliseconds stopLimit{15000};
};

// Processes that serve the same listening socket as this one: each is this program again, given
// the socket's descriptor (inherited; nothing else of this process's is), and accepts connections
// on it with its own event loop, its own database connections and its own message thread, as
// servers of one database do. Whichever process accepts first takes a new connection, so clients
// spread over all of them. A worker ends when this process does, whatever the way (Linux's
// parent-death signal), and one that ends while this process serves is started again.
class WorkerProcesses final : public QObject {
public:
    explicit WorkerProcesses(WorkerProcessesOptions options, QObject* parent = nullptr);
    ~WorkerProcesses() override;

    // Starts every worker; they serve on their own once their server has started, and each says
    // so with a line `kWorkerServingLine` on its standard output.
    void start();
    // Whether every worker started by `start` has said it serves, or ended trying.
    bool allStarted() const;
    // Called once, when allStarted() becomes true.
    void setOnAllStarted(std::function<void()> callback) { onAllStarted_ = std::move(callback); }
    // Tells every worker to stop (SIGTERM, as a service manager would) and starts no more.
    void beginStop();
    // Waits until every worker has ended, killing one that outlives `stopLimit`.
    void finishStop();

private:
    struct Worker {
        int number = 0;
        std::unique_ptr<QProcess> process;
        std::int64_t startedMs = 0;
        std::chrono::milliseconds nextDelay{0};
        clock::TimerHandle restart;
        bool settled = false;  // it said it serves, or ended, since `start`
    };

    void launch(Worker& worker);
    void ended(Worker& worker, int exitCode, QProcess::ExitStatus status);
    void settle(Worker& worker);
    void announceIfAllStarted();

    WorkerProcessesOptions options_;
    std::vector<std::unique_ptr<Worker>> workers_;
    bool stopping_ = false;
    std::function<void()> onAllStarted_;
    bool announced_ = false;
};

// In a worker, first of all: ends it with SIGTERM when the process that started it ends, and
// tells whether that process (`parent`) is still the one it belongs to (false: it went already).
bool followParentProcess(qint64 parent);

}  // namespace vrex::server
