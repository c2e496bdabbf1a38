/*
 * Runs one child process per call and suspends the caller until it ends or fails to start. Both
 * outcomes complete the same Completer; the process state afterwards tells them apart.
 */
#include "core/platform/mac/update/ToolRunner.h"

#include "platform/async/Completer.h"

#include <QProcess>

#include <memory>

namespace vrex {

QCoro::Task<ToolResult> ProcessToolRunner::run(QString program, QStringList arguments)
{
    const auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    // A tool that asks for input reads end of file at once instead of waiting forever.
    process->setStandardInputFile(QProcess::nullDevice());

    const Completer<void> ended;
    // Both signals are connected before start(), since a failed start may be reported from within
    // that call.
    QObject::connect(process.get(), &QProcess::finished, process.get(), [ended] { ended.complete(); });
    QObject::connect(process.get(), &QProcess::errorOccurred, process.get(), [ended](QProcess::ProcessError error) {
        // A started tool always ends with finished(); one that never started only reports this.
        if (error == QProcess::FailedToStart) ended.complete();
    });
    process->start();
    co_await ended.future();

    if (process->state() == QProcess::NotRunning && process->error() == QProcess::FailedToStart)
        throw ToolRunnerError("could not run " + program.toStdString() + ": " + process->errorString().toStdString());
    ToolResult result;
    // A crashed tool has no meaningful exit code, so -1 keeps it from passing for a success.
    result.exitCode = process->exitStatus() == QProcess::CrashExit ? -1 : process->exitCode();
    result.standardOutput = QString::fromUtf8(process->readAllStandardOutput());
    result.standardError = QString::fromUtf8(process->readAllStandardError());
    co_return result;
}

}  // namespace vrex
