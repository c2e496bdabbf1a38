/*
 * Copies the bundled sample photo and its document into a running embedded backend, which keeps
 * the two in separate stores. Control runs through seedSampleTemplate: it settles the wall, the
 * author and the template id, then stores the photo, and commits the document last. The helpers
 * report failure through an empty optional, an empty string or an error text, which the main
 * function turns into the result's error. Because the document holds the photo's download address,
 * the photo has to be stored first, and a later failure has to remove it again.
 */
#include "tools/template-seed/TemplateSeed.h"

#include "platform/auth/embedded/JsonAccountStore.h"
#include "platform/backend/EmbeddedBackend.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/ResourcePath.h"
#include "platform/firestore/Write.h"
#include "platform/firestore/embedded/DatabaseThread.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "platform/storage/Metadata.h"
#include "platform/storage/StorageException.h"
#include "platform/storage/StorageRules.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"
#include "tools/template-seed/SampleTemplate.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <exception>
#include <optional>

namespace vrex::tools {

using firestore::FieldValue;
using firestore::Value;
using firestore::ValueMap;
namespace embedded = firestore::embedded;

namespace {

// Where the embedded backend keeps the sign-in service's accounts inside its data folder.
const char* const kSeedSignInFolder = "auth";
const char* const kSeedAccountsFile = "accounts.json";
// The name a template shows when its author has none anywhere.
const char* const kSeedFallbackAuthorName = "Vrex";
// Photos are named by the millisecond; a few taken ones in a row are skipped.
constexpr int kSeedPhotoNameTries = 1000;

// Turns the throwing check into an optional, so that callers can answer with an error text of
// their own. They go on with the returned string, not with the one they passed in.
std::optional<QString> seedSingleName(const QString& text)
{
    try {
        return firestore::resource_path::requireSegment(text);
    } catch (const firestore::FirestoreException&) {
        return std::nullopt;
    }
}

// A missing document, one without data, a missing field and a field that is not text all come back
// as an empty string. Callers take empty as "not known" and try their next source.
QString seedTextField(const std::optional<embedded::StoredDocument>& document, const char* key)
{
    if (!document || !document->data) return QString();
    const QString* text = document->data->value(QString::fromLatin1(key)).getIf<QString>();
    return text ? text->trimmed() : QString();
}

// The data folder's sign-in accounts; none when nobody signed in with it (or it cannot be read).
std::optional<auth::JsonAccountStore> seedAccounts(const QString& dataDir)
{
    const QDir folder(QDir(dataDir).filePath(QLatin1String(kSeedSignInFolder)));
    if (!QFileInfo(folder.filePath(QLatin1String(kSeedAccountsFile))).isFile()) return std::nullopt;
    auth::JsonAccountStore store(folder.path());
    // A store that fails to load ends like a missing one. An author given by uid can still be
    // seeded then, with the name taken from elsewhere, but one given by e-mail cannot.
    if (!store.load(nullptr)) return std::nullopt;
    return store;
}

// Either error is set and the other two are empty, or error is empty, uid has passed the
// single-name check and name holds some text.
struct SeedAuthor {
    QString uid;
    QString name;
    QString error;
};

// Settles the uid first and the shown name second. The uid comes from the wall's creatorId when
// nothing was named, from the accounts when the text holds an '@', and otherwise from the text
// itself. The name is the first non-empty one of the account's display name, the users document's
// displayName and the fixed fallback.
SeedAuthor seedAuthorOf(backend::EmbeddedBackend& backend, embedded::EmbeddedBackend& database,
                        const std::optional<embedded::StoredDocument>& wall, const QString& named)
{
    SeedAuthor author;
    const std::optional<auth::JsonAccountStore> accounts = seedAccounts(backend.dataDir());
    const QString wanted = named.trimmed();
    QString uid;
    if (wanted.isEmpty()) {
        uid = seedTextField(wall, "creatorId");
        if (uid.isEmpty()) {
            author.error = QStringLiteral("the wall has no creator to be the template's author; name one");
            return author;
        }
    } else if (wanted.contains(QLatin1Char('@'))) {
        const std::optional<auth::AccountStore::Account> account = accounts ? accounts->findByEmail(wanted) : std::nullopt;
        if (!account) {
            author.error = QStringLiteral("no account of this data folder has this e-mail address");
            return author;
        }
        uid = account->record.uid;
    } else {
        // A bare uid needs no account in this folder. It gets the single-name check below, and the
        // rules judge it later when the photo and the document are stored.
        uid = wanted;
    }
    // Uids read from the wall or from an account are checked as well as typed ones, since each of
    // them becomes part of the users/ path below.
    const std::optional<QString> checked = seedSingleName(uid);
    if (!checked) {
        author.error = QStringLiteral("the author's uid is not a single name");
        return author;
    }
    author.uid = *checked;
    if (const std::optional<auth::AccountStore::Account> account = accounts ? accounts->find(author.uid) : std::nullopt) {
        // The display name is optional in the record. A blank one trims to empty, so the lookup in
        // the users document still takes place.
        if (account->record.displayName) author.name = account->record.displayName->trimmed();
    }
    if (author.name.isEmpty()) author.name = seedTextField(database.document(QStringLiteral("users/") + author.uid), "displayName");
    if (author.name.isEmpty()) author.name = QString::fromLatin1(kSeedFallbackAuthorName);
    return author;
}

// The integer division drops the part below a millisecond: 1700000000123456 microseconds become
// 1700000000123.
std::int64_t seedMillis(const firestore::Timestamp& time)
{
    return time.toMicrosecondsSinceEpoch() / 1000;
}

// A new object under the wall's generator folder, as the editor's upload names one; empty when
// every name tried is taken.
QString seedFreePhotoPath(const storage::EmbeddedStorageEngine& files, const QString& wallId, std::int64_t ms)
{
    // Counts upwards from the given millisecond. If 1700000000123.jpg is taken, 1700000000124.jpg
    // is tried next, up to ms + 999.
    for (int i = 0; i < kSeedPhotoNameTries; ++i) {
        // Joined, not formatted: a wall id may hold a '%'.
        const QString path =
            QStringLiteral("walls/") + wallId + QStringLiteral("/generator/") + QString::number(ms + i) + QStringLiteral(".jpg");
        if (!files.holdsObject(path)) return path;
    }
    return QString();
}

// What the file store's rules say to the author uploading the photo from the app.
bool seedPhotoAllowed(const QString& path, const QString& uid, qint64 size, const QDateTime& at)
{
    // A path that does not parse counts as a refusal, so the caller has a single answer to test.
    const std::optional<storage::StoragePath> parsed = storage::StoragePath::parse(path);
    if (!parsed) return false;
    storage::StorageRequest upload;
    upload.access = storage::StorageAccess::Write;
    upload.path = *parsed;
    upload.uid = uid;
    upload.size = size;
    upload.contentType = QStringLiteral("image/jpeg");
    // Holds because the caller passes a path that seedFreePhotoPath has just found unused.
    upload.objectExists = false;
    upload.time = at;
    // A template photo's rules read no documents; any that did could not be answered here.
    if (!storage::storageRuleDocumentPaths(upload).isEmpty()) return false;
    return storage::storageAllows(upload);
}

}  // namespace

// The order of steps matters. Whatever can be refused without writing is checked before the photo
// is stored; from then on, each failing return calls dropPhoto first. The document is committed
// last, so it never names a photo that was not stored.
TemplateSeedResult seedSampleTemplate(backend::EmbeddedBackend& backend, const TemplateSeedRequest& request)
{
    TemplateSeedResult result;
    embedded::EmbeddedBackend& database = *backend.firestoreEngine().backend();
    storage::EmbeddedStorageEngine& files = backend.storageEngine();
    // The seeding runs before any app does; its reads and writes may wait for the database.
    const embedded::AllowUiWaitForSetUp seedingBeforeTheApp;

    const std::optional<QString> wallId = seedSingleName(request.wallId.trimmed());
    if (!wallId) {
        result.error = QStringLiteral("the wall id is not a single name");
        return result;
    }
    const std::optional<embedded::StoredDocument> wall = database.document(QStringLiteral("walls/") + *wallId);
    if (!wall || !wall->data) {
        result.error = QStringLiteral("no wall has the id ") + *wallId;
        return result;
    }
    const SeedAuthor author = seedAuthorOf(backend, database, wall, request.author);
    if (!author.error.isEmpty()) {
        result.error = author.error;
        return result;
    }

    QString templateId = request.templateId.trimmed();
    if (templateId.isEmpty()) {
        // A generated id goes through the same "already stored" test below as one that was given.
        templateId = backend.firestore().collection(QStringLiteral("wallTemplates")).doc().id();
    } else if (const std::optional<QString> checked = seedSingleName(templateId)) {
        templateId = *checked;
    } else {
        result.error = QStringLiteral("the template id is not a single name");
        return result;
    }
    const QString templatePath = QStringLiteral("wallTemplates/") + templateId;
    // An existing template is refused here because the set at the end would replace it. Testing
    // before the photo is stored also means there is nothing to clean up.
    if (database.document(templatePath)) {
        result.error = QStringLiteral("a template with the id ") + templateId + QStringLiteral(" is already stored");
        return result;
    }

    const QByteArray jpeg = sampleWallJpeg();
    // One reading of the server's clock serves both the photo's name and the time the rules are
    // asked about, so the two cannot disagree.
    const firestore::Timestamp now = database.serverNow();
    const QString photoPath = seedFreePhotoPath(files, *wallId, seedMillis(now));
    if (photoPath.isEmpty() || !seedPhotoAllowed(photoPath, author.uid, jpeg.size(), now.toDateTime())) {
        result.error = QStringLiteral("the file store's rules refuse the photo to the author");
        return result;
    }
    storage::SettableMetadata metadata;
    metadata.contentType = QStringLiteral("image/jpeg");
    // The max-age is one year (365 × 86400 seconds). Such long caching suits a photo stored under
    // a name that was free, as its address has not served another picture.
    metadata.cacheControl = QStringLiteral("public, max-age=31536000, immutable");
    try {
        files.putAsServer(photoPath, jpeg, metadata, author.uid);
    } catch (const storage::StorageException& failure) {
        result.error = QStringLiteral("the photo could not be stored: ") + QString::fromUtf8(failure.what());
        return result;
    }
    // Only this run's fresh photo goes again, and only before any document names it.
    const auto dropPhoto = [&files, &photoPath] {
        try {
            files.removeAsServer(photoPath);
        } catch (const storage::StorageException&) {
            // Left over: an unnamed file, as after an editor's abandoned upload.
        }
    };
    // Has to come after the photo is stored and before the document is built, which carries the
    // address in photoUrl.
    const std::optional<QString> photoUrl = files.downloadUrlAsServer(photoPath);
    if (!photoUrl) {
        dropPhoto();
        result.error = QStringLiteral("the photo has no download address: the backend's server is not listening");
        return result;
    }

    // Starts from the bundled fields and replaces those that depend on this wall, author and
    // photo. The remaining ones, such as the outlines, are stored as they come from the sample.
    ValueMap document = sampleTemplateDocument();
    document.insert(QStringLiteral("wallId"), *wallId);
    document.insert(QStringLiteral("authorId"), author.uid);
    document.insert(QStringLiteral("authorName"), author.name);
    document.insert(QStringLiteral("photoUrl"), *photoUrl);
    // The size is read from the very bytes that were stored, so photoW and photoH match the file.
    // If the picture cannot be decoded, the document keeps what the sample says about its size.
    const QImage picture = QImage::fromData(jpeg, "JPEG");
    if (!picture.isNull()) {
        document.insert(QStringLiteral("photoW"), static_cast<std::int64_t>(picture.width()));
        document.insert(QStringLiteral("photoH"), static_cast<std::int64_t>(picture.height()));
    }
    if (!request.name.trimmed().isEmpty()) document.insert(QStringLiteral("name"), request.name.trimmed());
    // Both times are markers that the database fills in when it commits, not the value of now read
    // above.
    document.insert(QStringLiteral("createdAt"), FieldValue::serverTimestamp());
    document.insert(QStringLiteral("updatedAt"), FieldValue::serverTimestamp());
    // Any standard exception from the commit, not just a refusal by the rules, ends in an error
    // text and the removal of the photo.
    try {
        // In the author's name: the database's rules judge it as the editor's first save.
        database.commit({firestore::Write::set(templatePath, document)}, embedded::Auth::user(author.uid));
    } catch (const std::exception& failure) {
        dropPhoto();
        result.error = QStringLiteral("the database refused the template: ") + QString::fromUtf8(failure.what());
        return result;
    }

    // Set at this one place, so every earlier return leaves done false beside its error.
    result.done = true;
    result.templateId = templateId;
    result.authorId = author.uid;
    // Read back from the document, so the result shows the sample's own name when the request gave
    // none.
    const Value name = document.value(QStringLiteral("name"));
    if (const QString* text = name.getIf<QString>()) result.name = *text;
    result.photoPath = photoPath;
    result.photoUrl = *photoUrl;
    return result;
}

}  // namespace vrex::tools
