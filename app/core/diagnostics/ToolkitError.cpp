/*
 * Turns Qt log messages into toolkit errors and describes and classifies such errors for reports.
 * The message handler in ErrorHooks passes each message to toolkitErrorFromQtMessage(), and only
 * critical and fatal ones come back as errors to record. The library name set there is of the kind
 * toolkitErrorKind() sorts by, and the context text is one that describeToolkitContext() can
 * print. The functions share no changing state.
 */
#include "core/diagnostics/ToolkitError.h"

#include "core/diagnostics/ErrorFacts.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>

namespace vrex {

std::optional<QString> describeToolkitContext(const ToolkitErrorDetails& details)
{
    QStringList lines;
    const QString context = details.context.trimmed();
    if (!context.isEmpty()) lines << context;
    if (details.information) {
        try {
            // The collector refers to the local list, so it may be used only while this call runs.
            details.information([&lines](const QString& line) {
                const QString trimmed = line.trimmed();
                if (!trimmed.isEmpty()) lines << trimmed;
            });
        } catch (...) {
            // A collector that fails part-way still leaves what it gave.
        }
    }
    if (lines.isEmpty()) return std::nullopt;
    // "?a=1&token=abc" becomes "?a=1&token=…". The captured "?" or "&" is put back, and the match
    // stops at the next "&", blank, quote or closing bracket, so the rest of the line stays
    // readable.
    static const QRegularExpression token(QStringLiteral("([?&])token=[^&\\s\")]+"));
    // Joining comes first, so the replacement covers the context line as well as the collected
    // ones.
    QString text = lines.join(QLatin1Char('\n'));
    text.replace(token, QStringLiteral("\\1token=…"));
    return text;
}

bool isTransientImageErrorText(const QString& typeAndText)
{
    static const std::array<QLatin1String, 10> markers{
        QLatin1String("statusCode: 0"),        QLatin1String("Timed out decoding image"),
        QLatin1String("XMLHttpRequest error"), QLatin1String("SocketException"),
        QLatin1String("Network is unreachable"), QLatin1String("Failed host lookup"),
        QLatin1String("HandshakeException"),   QLatin1String("Connection closed"),
        QLatin1String("Connection reset"),     QLatin1String("Connection timed out")};
    // A plain, case-sensitive search: one marker anywhere in the text is enough.
    for (const QLatin1String& marker : markers) {
        if (typeAndText.contains(marker)) return true;
    }
    return false;
}

QString toolkitErrorKind(const QString& library)
{
    // The exact image library name is tested before the looser "widgets" search. "Qt widgets
    // library" gives "widget_error", while "Qt" falls through to "toolkit_error".
    if (library == kImageResourceService) return QStringLiteral("image_error");
    if (library.contains(QLatin1String("widgets"))) return QStringLiteral("widget_error");
    return QStringLiteral("toolkit_error");
}

std::optional<ToolkitErrorDetails> toolkitErrorFromQtMessage(QtMsgType type, const QMessageLogContext& context,
                                                             const QString& message)
{
    // For any other message type the handler records nothing and just passes the message on.
    if (type != QtCriticalMsg && type != QtFatalMsg) return std::nullopt;
    // The category pointer can be null; it then counts as Qt's "default" category.
    const QString category = QString::fromUtf8(context.category ? context.category : "default");
    ToolkitErrorDetails details;
    details.exception = std::make_exception_ptr(QtMessageError(message.toStdString()));
    if (category.startsWith(QLatin1String("qt.widgets")))
        details.library = QStringLiteral("Qt widgets library");
    else if (category == QLatin1String("default"))
        details.library = QStringLiteral("Qt");
    else
        details.library = QStringLiteral("Qt ") + category;
    // Every message passes the same logging frames, so the stack alone would give all of them one
    // signature: it starts with what was logged instead (numbers in it still count as one).
    details.stack = category + QStringLiteral(": ") + message.section(QLatin1Char('\n'), 0, 0) + QLatin1Char('\n') +
                    currentStackTrace(1);
    // Qt leaves file and function null when a build carries no message context, so each is checked
    // before use and the context may stay empty.
    if (context.file) {
        details.context = QString::fromUtf8(context.file) + QLatin1Char(':') + QString::number(context.line);
        if (context.function) details.context += QLatin1Char(' ') + QString::fromUtf8(context.function);
    }
    return details;
}

}  // namespace vrex
