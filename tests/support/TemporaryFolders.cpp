#include "tests/support/TemporaryFolders.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vrex::testing {

namespace {

// Written under this name, locked, then renamed to the owner file: a folder that holds the owner
// file is locked from its first moment, so a sweep never mistakes a folder being made for an
// abandoned one.
const QString kPendingOwnerName = QStringLiteral(".vrex-owner.new");
// A folder whose maker was killed between making it and locking it is known by its pending owner
// file; it is removed once this old.
constexpr qint64 kPendingOwnerAbandonedSeconds = 60;

// Where the test support puts owned folders: the temporary folder, /tmp (sockets need a short
// path) and memory (/dev/shm).
QStringList ownedFolderBases(const QString& temporary)
{
    QStringList bases{temporary};
    for (const QString& other : {QStringLiteral("/tmp"), QStringLiteral("/dev/shm")}) {
        if (QFileInfo(other).isDir() && QDir(other).canonicalPath() != QDir(temporary).canonicalPath())
            bases.append(other);
    }
    return bases;
}

// Whether the process that made `folder` has ended: its owner file is there and can be locked.
bool ownedFolderAbandoned(const QString& folder)
{
    const QByteArray owner = QFile::encodeName(QDir(folder).filePath(OwnedTemporaryFolder::ownerFileName()));
    const int fd = ::open(owner.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        const QFileInfo pending(QDir(folder).filePath(kPendingOwnerName));
        return pending.exists()
            && pending.lastModified().secsTo(QDateTime::currentDateTime()) > kPendingOwnerAbandonedSeconds;
    }
    const bool abandoned = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return abandoned;
}

// Removes an abandoned folder with its owner file last: a process that outlived its test (a server
// the test started, still shutting down) may write into it meanwhile, and a removal that fails
// half-way leaves the owner file for the next sweep to try again.
bool removeAbandonedFolder(const QString& folder)
{
    const QDir root(folder);
    bool removedAll = true;
    for (const QFileInfo& entry :
         root.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (entry.fileName() == OwnedTemporaryFolder::ownerFileName()) continue;
        const bool removed = entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                                 : QFile::remove(entry.filePath());
        removedAll = removedAll && removed;
    }
    if (!removedAll) return false;
    return QDir(folder).removeRecursively();
}

OwnedTemporaryFolder* g_processFolder = nullptr;
bool g_keepProcessFolder = false;

void removeProcessFolderAtExit()
{
    if (g_processFolder && !g_keepProcessFolder) g_processFolder->remove();
}

}  // namespace

OwnedTemporaryFolder::OwnedTemporaryFolder(const QString& base, const QString& prefix)
{
    QByteArray name = QFile::encodeName(QDir(base).filePath(prefix + QStringLiteral("XXXXXX")));
    if (!::mkdtemp(name.data())) return;
    const QString made = QFile::decodeName(name);
    const QByteArray pending = QFile::encodeName(QDir(made).filePath(kPendingOwnerName));
    const QByteArray owner = QFile::encodeName(QDir(made).filePath(ownerFileName()));
    const int fd = ::open(pending.constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::rename(pending.constData(), owner.constData()) != 0) {
        if (fd >= 0) ::close(fd);
        QDir(made).removeRecursively();
        return;
    }
    path_ = made;
    owner_ = fd;
}

OwnedTemporaryFolder::~OwnedTemporaryFolder() { remove(); }

QString OwnedTemporaryFolder::ownerFileName() { return QStringLiteral(".vrex-owner"); }

QString OwnedTemporaryFolder::filePath(const QString& name) const { return QDir(path_).filePath(name); }

QStringList OwnedTemporaryFolder::contents(int limit, const QStringList& skipped) const
{
    QStringList found;
    if (path_.isEmpty()) return found;
    const QDir root(path_);
    const QFileInfoList top =
        root.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    const auto named = [&root](const QFileInfo& entry) -> QString {
        return root.relativeFilePath(entry.filePath()) + (entry.isDir() && !entry.isSymLink() ? QStringLiteral("/") : QString());
    };
    for (const QFileInfo& entry : top) {
        if (entry.fileName() == ownerFileName() || skipped.contains(entry.fileName())) continue;
        if (found.size() >= limit) break;
        found.append(named(entry));
        if (!entry.isDir() || entry.isSymLink()) continue;
        QStringList below;
        QDirIterator it(entry.filePath(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext() && found.size() + below.size() < limit) below.append(named(QFileInfo(it.next())));
        below.sort();
        found += below;
    }
    return found;
}

void OwnedTemporaryFolder::remove()
{
    if (path_.isEmpty()) return;
    // Still locked while it goes: no sweep takes it for abandoned half-way.
    QDir(path_).removeRecursively();
    ::close(owner_);
    owner_ = -1;
    path_.clear();
}

int removeAbandonedTemporaryFolders(const QString& base)
{
    int removed = 0;
    const QFileInfoList entries =
        QDir(base).entryInfoList({QStringLiteral("vrex-*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        if (ownedFolderAbandoned(entry.filePath()) && removeAbandonedFolder(entry.filePath())) ++removed;
    }
    return removed;
}

void ProcessTemporaryFolder::enter()
{
    if (g_processFolder) return;
    const QString base = QDir::tempPath();
    for (const QString& folder : ownedFolderBases(base)) removeAbandonedTemporaryFolders(folder);
    g_processFolder = new OwnedTemporaryFolder(base, QStringLiteral("vrex-tests-"));
    if (!g_processFolder->isValid())
        throw std::runtime_error("cannot make the test process's temporary folder in " + base.toStdString());
    // Kept for a look after the run when asked (the failure report names it).
    g_keepProcessFolder = !qEnvironmentVariableIsEmpty("VREX_TEST_KEEP_TEMPORARY");
    // Registered before anything the tests make: it runs after their process-wide objects are gone.
    std::atexit(&removeProcessFolderAtExit);
    qputenv("TMPDIR", QFile::encodeName(g_processFolder->path()));
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // Qt wants a private runtime folder; give tests their own instead of warning in every test.
        const QString runtime = g_processFolder->filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }
}

QStringList ProcessTemporaryFolder::leftovers()
{
    if (!g_processFolder) return {};
    // Test processes this one started and killed (death tests, a child killed on purpose) left
    // their own folders here: they go like any abandoned one.
    removeAbandonedTemporaryFolders(g_processFolder->path());
    QStringList left = g_processFolder->contents(30, {QStringLiteral("runtime"), QStringLiteral("kept")});
    if (left.size() == 30) left.append(QStringLiteral("..."));
    return left;
}

QString ProcessTemporaryFolder::path() { return g_processFolder ? g_processFolder->path() : QString(); }

QString processWideFolder()
{
    const QString folder = QDir(g_processFolder ? g_processFolder->path() : QDir::tempPath()).filePath(QStringLiteral("kept"));
    QDir().mkpath(folder);
    return folder;
}

}  // namespace vrex::testing
