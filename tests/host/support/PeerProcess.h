#pragma once

// A second app session in a process of its own: this test program started again with a role,
// driven over its standard input and output one line at a time. The parent writes a command
// ("log-send"), the peer does it in its own window and answers ("sent"). Fields of a line are
// separated by tabs; the peer's answers carry a prefix of their own, so the test framework's
// output around them is no answer.
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <optional>

namespace vrex::host::testing {

// What starts an answer line on the peer's standard output.
inline constexpr char kPeerAnswerPrefix[] = "@vrex-peer\t";

// Splits what arrives on a stream into whole lines; a line's tab-separated fields.
class PeerLines {
public:
    void append(const QByteArray& bytes);
    // The next whole line's fields (an empty line has no fields and is skipped).
    std::optional<QStringList> take();
    bool empty() const { return lines_.empty(); }

    static QByteArray line(const QStringList& fields);

private:
    QByteArray partial_;
    std::deque<QStringList> lines_;
};

// The parent's side: starts the peer, sends it commands and collects its answers. The peer is
// killed when this ends while it still runs. Its output is read while the parent's events are
// pumped.
class PeerProcess {
public:
    // `program` started with `arguments` and `environment`.
    PeerProcess(QString program, QStringList arguments, QProcessEnvironment environment);
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // False with the reason when the program did not start.
    bool start(QString* error);
    void send(const QStringList& command);
    // The next answer, once one arrived.
    std::optional<QStringList> takeAnswer();
    bool hasAnswer() const { return !answers_.empty(); }

    bool isRunning() const { return process_.state() != QProcess::NotRunning; }
    // SIGKILL, waiting until it is gone.
    void kill();
    // Closes its input (a peer ends when its input ends).
    void closeInput() { process_.closeWriteChannel(); }
    // Whether it ended by itself, with exit code 0.
    bool endedCleanly() const;
    qint64 processId() const { return process_.processId(); }

    // Everything it wrote so far, for a failure's message.
    QString transcript() const;

private:
    void collect();

    QString program_;
    QStringList arguments_;
    QProcess process_;
    QByteArray output_;
    QByteArray errors_;
    PeerLines lines_;
    std::deque<QStringList> answers_;
};

// The peer's side: the commands arriving on standard input, read as the event loop runs.
class PeerCommandReader {
public:
    PeerCommandReader();
    ~PeerCommandReader();
    PeerCommandReader(const PeerCommandReader&) = delete;
    PeerCommandReader& operator=(const PeerCommandReader&) = delete;

    std::optional<QStringList> take() { return lines_.take(); }
    bool hasCommand() const { return !lines_.empty(); }
    // The parent closed the input (or went away): no command will come.
    bool ended() const { return ended_; }

    // Writes one answer line to standard output at once.
    static void answer(const QStringList& fields);

private:
    void readAvailable();

    std::unique_ptr<QSocketNotifier> notifier_;
    PeerLines lines_;
    bool ended_ = false;
};

}  // namespace vrex::host::testing
