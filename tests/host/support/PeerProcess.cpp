/*
 * Carries tab-separated lines between a test and a second process over the standard streams.
 * PeerLines turns bytes into fields and back for both directions. On the parent's side collect()
 * drains the process and queues only the tagged lines as answers; on the peer's side a socket
 * notifier feeds standard input into the same kind of line buffer. Both sides depend on a running
 * event loop for their notifications.
 */
#include "tests/host/support/PeerProcess.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace vrex::host::testing {

namespace {

// The prefix ends in a tab, which splitting a line removes, so the tag to compare with the first
// field is the prefix without it.
const QString kPeerAnswerTag = QString::fromLatin1(kPeerAnswerPrefix).chopped(1);

}  // namespace

// ---- PeerLines

void PeerLines::append(const QByteArray& bytes)
{
    // A read can end inside a line or inside a UTF-8 character. The rest waits here, and text is
    // decoded only once its newline has arrived.
    partial_ += bytes;
    qsizetype end = 0;
    while ((end = partial_.indexOf('\n')) >= 0) {
        const QString text = QString::fromUtf8(partial_.left(end)).remove(QLatin1Char('\r'));
        partial_.remove(0, end + 1);
        if (!text.isEmpty()) lines_.push_back(text.split(QLatin1Char('\t')));
    }
}

std::optional<QStringList> PeerLines::take()
{
    if (lines_.empty()) return std::nullopt;
    QStringList fields = std::move(lines_.front());
    lines_.pop_front();
    return fields;
}

// The fields "say" and "a, tab, b" become "say", a tab, "a b" and a newline, so the reader still
// finds two fields. An empty list gives a bare newline, which append() skips.
QByteArray PeerLines::line(const QStringList& fields)
{
    QStringList clean;
    for (const QString& field : fields) {
        // A field never splits a line or runs into the next one.
        QString text = field;
        clean.append(text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    }
    return clean.join(QLatin1Char('\t')).toUtf8() + '\n';
}

// ---- PeerProcess

PeerProcess::PeerProcess(QString program, QStringList arguments, QProcessEnvironment environment)
    : program_(std::move(program)), arguments_(std::move(arguments))
{
    process_.setProcessEnvironment(environment);
    // Separate channels keep error output from landing in the middle of an answer line.
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, &process_, [this] { collect(); });
    QObject::connect(&process_, &QProcess::readyReadStandardError, &process_, [this] { collect(); });
}

PeerProcess::~PeerProcess()
{
    // Killing here runs the last collect() while the buffers still exist. They are declared after
    // process_ and so are destroyed before it.
    if (isRunning()) kill();
}

bool PeerProcess::start(QString* error)
{
    process_.start(program_, arguments_);
    if (!process_.waitForStarted(20000)) {
        if (error) *error = QStringLiteral("%1 did not start: %2").arg(program_, process_.errorString());
        return false;
    }
    return true;
}

void PeerProcess::send(const QStringList& command)
{
    process_.write(PeerLines::line(command));
}

// Drains both streams whichever one signalled. The raw bytes are kept for transcript(), apart from
// the parsed lines.
void PeerProcess::collect()
{
    const QByteArray output = process_.readAllStandardOutput();
    output_ += output;
    errors_ += process_.readAllStandardError();
    lines_.append(output);
    while (std::optional<QStringList> line = lines_.take()) {
        // A line needs the tag and at least one field after it; the tag is cut off. Other output,
        // such as the test framework's, is dropped here.
        if (line->size() >= 2 && line->first() == kPeerAnswerTag) answers_.push_back(line->mid(1));
    }
}

std::optional<QStringList> PeerProcess::takeAnswer()
{
    // Picks up what has already arrived without waiting for more.
    collect();
    if (answers_.empty()) return std::nullopt;
    QStringList answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
}

void PeerProcess::kill()
{
    process_.kill();
    process_.waitForFinished(20000);
    // Output written just before the end is still in the pipe, so it is read after the process has
    // gone.
    collect();
}

bool PeerProcess::endedCleanly() const
{
    return process_.state() == QProcess::NotRunning && process_.exitStatus() == QProcess::NormalExit &&
           process_.exitCode() == 0;
}

QString PeerProcess::transcript() const
{
    // The two-argument arg() replaces both places in one pass, so a "%2" inside the peer's output
    // stays as it is. Errors are cut to their last 20000 bytes.
    return QStringLiteral("---- the peer's output\n%1\n---- its errors\n%2")
        .arg(QString::fromUtf8(output_), QString::fromUtf8(errors_.right(20000)));
}

// ---- PeerCommandReader

PeerCommandReader::PeerCommandReader()
{
    ::fcntl(STDIN_FILENO, F_SETFL, ::fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
    notifier_ = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { readAvailable(); });
}

PeerCommandReader::~PeerCommandReader() = default;

void PeerCommandReader::readAvailable()
{
    char buffer[4096];
    // Standard input was made non-blocking, so reading goes on until it is drained and then
    // returns to the event loop.
    for (;;) {
        const ssize_t read = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (read > 0) {
            lines_.append(QByteArray(buffer, static_cast<qsizetype>(read)));
            continue;
        }
        if (read < 0 && (errno == EAGAIN || errno == EINTR)) return;
        // The end of the input, or an input that cannot be read: nothing more will come.
        ended_ = true;
        // A descriptor at its end stays readable, so an enabled notifier would fire again and
        // again.
        notifier_->setEnabled(false);
        return;
    }
}

void PeerCommandReader::answer(const QStringList& fields)
{
    const QByteArray line = PeerLines::line(QStringList{kPeerAnswerTag} + fields);
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    // Standard output to a pipe is usually buffered in blocks; without the flush the parent could
    // wait for an answer that is still held here.
    std::fflush(stdout);
}

}  // namespace vrex::host::testing
