/*
 * Validates a reported event, adds time, caller and client to it, and appends it to a file as one
 * line of JSON, which events reads back. The file is rotated before a write when it has grown past
 * the limit, so events sees just what came after the last rotation. Bad input gives a 400 reply
 * and leaves the file untouched; a failed open or write gives 500.
 */
#include "platform/backend/functions/SecurityEventRecorder.h"

#include "platform/clock/Clock.h"
#include "platform/fs/OwnerOnlyFiles.h"

#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

namespace vrex::backend {

namespace {

constexpr int kMaxClientLength = 16;

FunctionReply invalid(const QString& message)
{
    return FunctionReply{400, QJsonObject{{QStringLiteral("error"),
                                           QJsonObject{{QStringLiteral("status"), QStringLiteral("INVALID_ARGUMENT")},
                                                       {QStringLiteral("message"), message}}}}};
}

// Header names compare without regard to case; the first match wins, and a missing header gives an
// empty string.
QString headerOf(const HttpHeaders& headers, const QByteArray& name)
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) return QString::fromLatin1(value);
    }
    return {};
}

}  // namespace

SecurityEventRecorder::SecurityEventRecorder(QString file) : file_(std::move(file)) {}

QCoro::Task<FunctionReply> SecurityEventRecorder::record(FunctionCall call)
{
    // Ends in \z because $ would also match before a final newline and let "type\n" through.
    static const QRegularExpression typePattern(QStringLiteral("^[a-z0-9_.-]{1,%1}\\z").arg(kMaxTypeLength));
    const QJsonValue type = call.body.value(QStringLiteral("type"));
    const QJsonValue details = call.body.value(QStringLiteral("details"));
    if (!type.isString() || !typePattern.match(type.toString()).hasMatch()) {
        co_return invalid(QStringLiteral("\"type\" must be a short lower-case name."));
    }
    if (!details.isString()) co_return invalid(QStringLiteral("\"details\" must be a text."));

    // Overlong details and client values are cut, not refused: 1200 characters of details keep the
    // first 1000. An unknown caller is written as a null uid, so the key is present in each line.
    const QJsonObject event{
        {QStringLiteral("time"), clock::Clock::current().now().toUTC().toString(Qt::ISODateWithMs)},
        {QStringLiteral("type"), type.toString()},
        {QStringLiteral("details"), details.toString().left(kMaxDetailsLength)},
        {QStringLiteral("uid"), call.callerUid ? QJsonValue(*call.callerUid) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("client"), headerOf(call.headers, "X-Vrex-Client").left(kMaxClientLength)}};

    QFile file(file_);
    // The size is tested before the append, so the file can pass the limit by one event before the
    // next call rotates it. A missing file has size 0.
    if (file.size() > kMaxFileBytes) {
        const QString old = file_ + QStringLiteral(".1");
        // QFile::rename does not overwrite an existing file, so the previous ".1" has to go first.
        QFile::remove(old);
        QFile::rename(file_, old);
    }
    // Compact JSON escapes line breaks inside strings, so the added newline is the only one and
    // each event stays on its own line.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append, fs::kOwnerOnlyFile) ||
        file.write(QJsonDocument(event).toJson(QJsonDocument::Compact) + '\n') < 0) {
        co_return FunctionReply{500, QJsonObject{{QStringLiteral("error"),
                                                  QJsonObject{{QStringLiteral("status"), QStringLiteral("INTERNAL")},
                                                              {QStringLiteral("message"),
                                                               QStringLiteral("The event could not be kept.")}}}}};
    }
    co_return FunctionReply{200, QJsonObject{{QStringLiteral("recorded"), true}}};
}

QList<QJsonObject> SecurityEventRecorder::events() const
{
    QList<QJsonObject> list;
    QFile file(file_);
    if (!file.open(QIODevice::ReadOnly)) return list;
    while (!file.atEnd()) {
        const QJsonDocument line = QJsonDocument::fromJson(file.readLine());
        // A line that is not a JSON object, such as one cut short, is skipped and the rest is
        // still read.
        if (line.isObject()) list.append(line.object());
    }
    return list;
}

}  // namespace vrex::backend
