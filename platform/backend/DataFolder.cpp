/*
 * Sets up the data folder with owner-only folders for the backend, and tells a server's data
 * folder from an app's. prepareDataFolder stops at the first folder it cannot create or restrict,
 * and reports which one. markServerDataFolder leaves a marker file that isServerDataFolder looks
 * for first, before it judges by the other files present. serverDataFolderRefusal only builds the
 * text for a tool to show.
 */
#include "platform/backend/DataFolder.h"

#include "platform/backend/BackendLogging.h"
#include "platform/fs/OwnerOnlyFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace vrex::backend {

Q_LOGGING_CATEGORY(lcBackend, "vrex.backend", QtWarningMsg)

namespace {

// The backend's own folders in the data folder (EmbeddedBackend.h describes what each holds).
constexpr const char* kBackendFolders[] = {"identity", "auth", "database", "storage", "functions"};
const char* const kBackendPortFile = "backend.json";
const char* const kServerFolderMark = "vrex-server-data";
const char* const kServerSigningKey = "identity/signing.key";
const char* const kEmbeddedDocuments = "database/documents.sqlite";

// The folder and the handful of files directly in it; folders below it belong to whoever made them.
// True when the folder itself is owner-only afterwards.
bool restrictFolderAndItsFiles(const QString& folder)
{
    if (!fs::restrictToOwner(folder)) return false;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        // Links are skipped because a permission change normally follows them to a target that may
        // lie outside this folder. The result for a single file is not checked; only the folder's
        // own decides the return value.
        if (!file.isSymLink()) fs::restrictToOwner(file.filePath());
    }
    return true;
}

}  // namespace

bool prepareDataFolder(const QString& folder, QString* error)
{
    if (folder.isEmpty() || !fs::makeOwnerOnlyPath(folder)) {
        if (error) *error = QStringLiteral("cannot create the data folder ") + folder;
        return false;
    }
    // This is a warning and not a failure, because the loop below closes the backend's own folders
    // whatever their parent allows.
    if (fs::othersMayRead(folder)) {
        qCWarning(lcBackend) << "the data folder" << folder
                             << "can be read by other users; the backend keeps its own files in it owner-only";
    }
    const QDir data(folder);
    for (const char* name : kBackendFolders) {
        const QString path = data.filePath(QLatin1String(name));
        if (!fs::makeOwnerOnlyPath(path)) {
            if (error) *error = QStringLiteral("cannot create ") + path;
            return false;
        }
        // In a folder others may write to (/tmp), someone else could have made it first.
        if (QFileInfo(path).ownerId() != ::geteuid() || !restrictFolderAndItsFiles(path)) {
            if (error) *error = QStringLiteral("%1 cannot be made owner-only: it may belong to another user").arg(path);
            return false;
        }
    }
    // This file lies directly in the data folder, which the loop above does not cover. The result
    // is ignored, as the file need not exist.
    fs::restrictToOwner(data.filePath(QLatin1String(kBackendPortFile)));
    return true;
}

void markServerDataFolder(const QString& folder)
{
    const QString path = QDir(folder).filePath(QLatin1String(kServerFolderMark));
    if (QFileInfo::exists(path)) return;
    QFile mark(path);
    // NewOnly makes the open fail if the file has appeared since the check above, so an existing
    // file is not overwritten. A failure is only logged, and the caller is not told.
    if (!mark.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        qCWarning(lcBackend) << "cannot mark the data folder as a server's:" << mark.errorString();
        return;
    }
    mark.write("This is the data folder of a vrex-server: its keys are here, its accounts, documents and files are in\n"
               "its PostgreSQL database. The app and its seeding tools do not open it.\n");
    mark.close();
    fs::restrictToOwner(path);
}

bool isServerDataFolder(const QString& folder)
{
    const QDir data(folder);
    if (QFileInfo::exists(data.filePath(QLatin1String(kServerFolderMark)))) return true;
    // Without the mark, a folder counts as a server's when it has the signing key but neither file
    // of an embedded backend. A folder with identity/signing.key alone gives true; add
    // backend.json or database/documents.sqlite and it gives false.
    return QFileInfo::exists(data.filePath(QLatin1String(kServerSigningKey))) &&
           !QFileInfo::exists(data.filePath(QLatin1String(kBackendPortFile))) &&
           !QFileInfo::exists(data.filePath(QLatin1String(kEmbeddedDocuments)));
}

// The tool's name opens the text: "seed" gives "seed: this is a vrex-server's data folder" and so
// on, ending in a line break.
QString serverDataFolderRefusal(const QString& tool)
{
    return tool + QStringLiteral(": this is a vrex-server's data folder, whose accounts, documents and files are in "
                                 "its PostgreSQL database; nothing was written. This tool works on an app's data "
                                 "folder only (VREX_DATA_DIR of the app). Give a role on a server with\n"
                                 "  vrex-server role --email <address> organizer|admin|none\n"
                                 "(with the server's settings).\n");
}

}  // namespace vrex::backend
