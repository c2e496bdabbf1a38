#pragma once

#include <QString>
#include <QtGlobal>

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

namespace vrex {

// An error the UI toolkit reports while building, laying out or painting, with what it knows
// about where it happened.
struct ToolkitErrorDetails {
    std::exception_ptr exception;
    std::optional<QString> stack;  // none: the reporter takes the current one
    QString library;               // the part of the toolkit: "widgets library", "image resource service", …
    QString context;               // what was being done, may be empty
    // Further diagnostics: calls `add` once per line. It may throw part-way; the lines given before
    // that are kept.
    std::function<void(const std::function<void(const QString&)>& add)> information;
};

inline const QString kImageResourceService = QStringLiteral("image resource service");

// The context and the diagnostics of the details (each trimmed, empty ones left out) on separate
// lines, with every URL token ("?token=…" or "&token=…") masked; none when there is nothing.
std::optional<QString> describeToolkitContext(const ToolkitErrorDetails& details);

// Whether "<type> <text>" of an image error names a network or background failure that is not worth
// a report ("SocketException", "Connection reset", "Timed out decoding image", …).
bool isTransientImageErrorText(const QString& typeAndText);

// The report kind of a toolkit error: "image_error" for the image service, "widget_error" for a
// library whose name contains "widgets", else "toolkit_error".
QString toolkitErrorKind(const QString& library);

// A message Qt logs as critical or fatal, as the error it reports.
class QtMessageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The details of a Qt critical or fatal message (library "Qt", "Qt <category>" for a named category,
// "Qt widgets library" for the widget categories; context: where it was logged, when known; stack:
// "<category>: <first line of the message>", then the current stack); none for lesser messages,
// which are Qt's chatter rather than faults. For the message handler of installCrashHooks().
std::optional<ToolkitErrorDetails> toolkitErrorFromQtMessage(QtMsgType type, const QMessageLogContext& context,
                                                             const QString& message);

}  // namespace vrex
