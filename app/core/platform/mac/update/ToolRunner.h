#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <stdexcept>

namespace vrex {

// What a finished system tool left behind.
struct ToolResult {
    int exitCode = 0;  // -1 when the tool crashed
    QString standardOutput;
    QString standardError;
};

// The tool could not be run at all (missing, not executable).
class ToolRunnerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs a system tool without interaction and collects its outcome. The arguments go to the program
// as a list, never through a shell. Replaceable so tests see which tools would run.
class ToolRunner {
public:
    virtual ~ToolRunner() = default;
    virtual QCoro::Task<ToolResult> run(QString program, QStringList arguments) = 0;
};

// The real one: a child process with no input, awaited on the UI thread's event loop.
class ProcessToolRunner final : public ToolRunner {
public:
    QCoro::Task<ToolResult> run(QString program, QStringList arguments) override;
};

}  // namespace vrex
