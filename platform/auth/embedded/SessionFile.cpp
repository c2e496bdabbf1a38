/*
 * Keeps at most one session in memory and mirrors it to a small JSON file. load() fills memory
 * from the file; setSession() changes the file first, so session() goes on giving the old value
 * when that fails.
 */
#include "platform/auth/embedded/SessionFile.h"

#include "platform/fs/OwnerOnlyFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace vrex::auth {

namespace {

const char* const kSessionFileName = "session.json";

}  // namespace

SessionFile::SessionFile(QString folder) : folder_(std::move(folder)) {}

void SessionFile::load()
{
    session_.reset();
    QFile file(QDir(folder_).filePath(QLatin1String(kSessionFileName)));
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) return;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject()) return;
    const QJsonObject o = document.object();
    const QString uid = o.value(QStringLiteral("uid")).toString();
    const QJsonValue authTime = o.value(QStringLiteral("authTime"));
    // Half a session is not accepted: without a uid or a numeric time, session_ stays empty from
    // the reset above.
    if (uid.isEmpty() || !authTime.isDouble()) return;
    session_ = Session{uid, QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(authTime.toDouble()), Qt::UTC)};
}

bool SessionFile::setSession(std::optional<Session> session)
{
    const QString path = QDir(folder_).filePath(QLatin1String(kSessionFileName));
    if (!session) {
        // A file that is already gone counts as removed, so ending a session twice succeeds.
        if (QFile::exists(path) && !QFile::remove(path)) return false;
    } else {
        const QJsonObject o{{QStringLiteral("uid"), session->uid},
                            {QStringLiteral("authTime"), static_cast<double>(session->authTime.toMSecsSinceEpoch())}};
        // Owner-only from its first byte, not only through its folder.
        if (!fs::writeOwnerOnlyFileAtomically(path, QJsonDocument(o).toJson(QJsonDocument::Indented))) return false;
    }
    session_ = std::move(session);
    return true;
}

}  // namespace vrex::auth
