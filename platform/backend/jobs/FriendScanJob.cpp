/*
 * Settles a scan document by checking it against the friend code, user and block documents, then
 * writing a status back onto it. The handler collects its writes in one list; on success the
 * helpers and the handler add any missing follows, the owner's last friend and the owner's name
 * and photo for the scan. Every verdict ends in the same single commit. A missing status is what
 * marks a scan as open, so the handler's own answer does not start another round if it arrives as
 * an event.
 */
#include "platform/backend/jobs/FriendScanJob.h"

#include "platform/crypto/ConstantTime.h"

#include <vector>

namespace vrex::backend::jobs {

namespace {

using firestore::FieldPath;
using firestore::FieldValue;
using firestore::Value;
using firestore::ValueMap;
using firestore::Write;
using firestore::embedded::EmbeddedBackend;

// The text in the document's field; empty when missing or not text.
QString friendScanText(const ValueMap& document, const char* field)
{
    const auto* text = document.value(QString::fromLatin1(field)).getIf<QString>();
    return text ? *text : QString();
}

// A user's display name, trimmed (empty when the record has none).
QString friendScanName(const std::optional<firestore::embedded::StoredDocument>& user)
{
    return user ? friendScanText(*user->data, "displayName").trimmed() : QString();
}

// A user's photo address, or null when the record has none (blank counts as none).
Value friendScanPhoto(const std::optional<firestore::embedded::StoredDocument>& user)
{
    const QString url = user ? friendScanText(*user->data, "photoUrl").trimmed() : QString();
    return url.isEmpty() ? Value() : Value(url);
}

bool friendScanBlocks(EmbeddedBackend& backend, const QString& blocker, const QString& blocked)
{
    // Only the existence of the block document counts; its content is not read.
    return backend.document(QStringLiteral("users/%1/blocks/%2").arg(blocker, blocked)).has_value();
}

bool friendScanCodeMatches(EmbeddedBackend& backend, const QString& owner, const QString& code)
{
    const auto codes = backend.document(QStringLiteral("friendCodes/") + owner);
    const QString current = codes ? friendScanText(*codes->data, "code") : QString();
    // Without this test a scan without a code would match an owner without one, as both read as
    // empty text.
    if (code.isEmpty() || current.isEmpty()) return false;
    return crypto::constantTimeEquals(code.toUtf8(), current.toUtf8());
}

// Adds the follow when it does not exist yet; an existing one keeps its time.
void friendScanFollow(EmbeddedBackend& backend, std::vector<Write>& writes, const QString& follower, const QString& followed)
{
    // The order of the ids gives the direction: a_b means that a follows b.
    const QString path = QStringLiteral("follows/%1_%2").arg(follower, followed);
    if (backend.document(path)) return;
    writes.push_back(Write::set(path, ValueMap{{"followerId", follower},
                                               {"followedId", followed},
                                               {"createdAt", FieldValue::serverTimestamp()}}));
}

}  // namespace

void answerFriendScan(EmbeddedBackend& backend, const firestore::embedded::TriggerEvent& event)
{
    if (!event.after) return;
    // The scan as it is now: the scanner may have replaced or removed it since this change.
    const auto stored = backend.document(event.path);
    if (!stored) return;
    const ValueMap& scan = *stored->data;
    // Any value other than null counts as an answer, whatever its type or text.
    if (!scan.value(QStringLiteral("status")).isNull()) return;

    const QString scanner = friendScanText(scan, "scannerId");
    const QString owner = friendScanText(scan, "ownerId");
    const QString scanId = event.path.section(QLatin1Char('/'), -1);

    std::vector<Write> writes;
    std::vector<std::pair<FieldPath, Value>> answer;
    QString status;
    // For scanner a and owner b only the id a_b passes; b_a is invalid. The empty checks come
    // first, since two empty fields would otherwise fit the id "_" and be reported as "self".
    if (scanner.isEmpty() || owner.isEmpty() || scanId != scanner + QLatin1Char('_') + owner) {
        status = QStringLiteral("invalid");
    } else if (scanner == owner) {
        // Decided before the code is looked at, so scanning oneself gives "self" even with a wrong
        // code.
        status = QStringLiteral("self");
    } else if (!friendScanCodeMatches(backend, owner, friendScanText(scan, "code"))) {
        // This comes before the block checks, so a scanner without the current code gets "invalid"
        // and does not learn of a block.
        status = QStringLiteral("invalid");
    } else {
        const auto ownerRecord = backend.document(QStringLiteral("users/") + owner);
        if (!ownerRecord) {
            status = QStringLiteral("invalid");
        } else if (friendScanBlocks(backend, scanner, owner) || friendScanBlocks(backend, owner, scanner)) {
            status = QStringLiteral("banned");
        } else {
            status = QStringLiteral("ok");
            // The scanner's record may be missing: the scan still succeeds, with an empty name and
            // a null photo in lastFriend.
            const auto scannerRecord = backend.document(QStringLiteral("users/") + scanner);
            friendScanFollow(backend, writes, scanner, owner);
            friendScanFollow(backend, writes, owner, scanner);
            // The code match above has already read a code from this document, so the update has
            // an existing target. lastFriend is replaced as a whole, leaving the code itself
            // untouched.
            writes.push_back(Write::update(QStringLiteral("friendCodes/") + owner,
                                           {{FieldPath(QStringLiteral("lastFriend")),
                                             ValueMap{{"uid", scanner},
                                                      {"name", friendScanName(scannerRecord)},
                                                      {"photoUrl", friendScanPhoto(scannerRecord)},
                                                      {"at", FieldValue::serverTimestamp()}}}}));
            answer.emplace_back(FieldPath(QStringLiteral("ownerName")), friendScanName(ownerRecord));
            answer.emplace_back(FieldPath(QStringLiteral("ownerPhotoUrl")), friendScanPhoto(ownerRecord));
        }
    }
    // For every verdict but "ok" this is the only field in the answer, and the scan update is the
    // only write.
    answer.emplace_back(FieldPath(QStringLiteral("status")), status);
    writes.push_back(Write::update(event.path, std::move(answer)));
    // Guarded by the version read above, so the answer never lands on a newer request.
    backend.commit(writes, firestore::embedded::Auth::server(), {{event.path, stored->version}});
}

}  // namespace vrex::backend::jobs
