/*
 * Issues friend codes and redeems scanned friend links through two kinds of Firestore document,
 * one per user for the code and one per scanner and owner for the scan. myCode() and linkFor()
 * produce the link, and parseToken() takes its token apart again. redeem() starts a deadline,
 * writes the scan, listens until the backend adds a status, then stops both and removes the scan.
 * The answer, an error and the deadline end that wait through one completer held in ScanWait.
 * watchLastFriend() listens on the same document that myCode() writes.
 */
#include "core/social/friends/FriendQrRepository.h"

#include "core/analytics/Analytics.h"
#include "core/config/AppConfig.h"
#include "core/social/friends/FriendsLogging.h"
#include "core/utils/ErrorText.h"
#include "core/utils/FsParse.h"
#include "platform/async/Completer.h"
#include "platform/async/Timeout.h"
#include "platform/clock/Clock.h"
#include "platform/crypto/SecureRandom.h"
#include "platform/firestore/ResourcePath.h"
#include "platform/firestore/Snapshots.h"

#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcFriends, "vrex.friends", QtWarningMsg)

namespace vrex {

using firestore::FieldValue;
using firestore::ValueMap;

namespace friendQrStore {

const QString codesCollection = QStringLiteral("friendCodes");
const QString scansCollection = QStringLiteral("friendScans");
const QString codeField = QStringLiteral("code");
const QString statusField = QStringLiteral("status");
constexpr int codeBytes = 16;

// Compiled once, on first use. Neither character class contains a dot, so the dot splits a token
// in one way only.
const QRegularExpression& tokenPattern()
{
    // Anchored at the very end: "$" alone would also take a token followed by a line break.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("([A-Za-z0-9_-]{6,128})\\.([A-Za-z0-9]{16,64})")));
    return pattern;
}

// One redeem's wait for the backend: the answer (or the error that ends the wait), the listener on
// the scan document and the deadline. Shared with the step that writes the scan, which may finish
// after the wait has already given up.
struct ScanWait {
    // Copies of this completer share one future, so the callbacks hold a copy of it and not the
    // ScanWait, which would otherwise own callbacks that own it.
    Completer<firestore::DocumentSnapshot> answer;
    StreamSubscription listening;
    clock::TimerHandle deadline;
};

// A scan document that carries the backend's answer.
bool isAnswered(const firestore::DocumentSnapshot& snapshot)
{
    // The scanner's own write comes back through the listener without a status and must not end
    // the wait.
    return snapshot.exists() && !snapshot.get(statusField).isNull();
}

// Writes the scan, then listens for the answer; runs on its own so the deadline can end the wait
// while the write is still pending.
QCoro::Task<> writeScanThenListen(firestore::DocumentReference scan, ValueMap data, std::shared_ptr<ScanWait> wait)
{
    try {
        co_await scan.set(data);
    } catch (...) {
        wait->answer.completeError(std::current_exception());
        co_return;
    }
    // The deadline may have passed during the write. redeem() has then already cancelled the still
    // empty listening, so a listener started now would miss that cancel.
    if (wait->answer.isCompleted()) co_return;
    const Completer<firestore::DocumentSnapshot> answer = wait->answer;
    wait->listening = scan.snapshots().listen(
        [answer](const firestore::DocumentSnapshot& snapshot) {
            if (isAnswered(snapshot)) answer.complete(snapshot);
        },
        [answer](std::exception_ptr error) { answer.completeError(error); });
}

QString textField(const firestore::DocumentSnapshot& snapshot, const QString& field)
{
    // A missing field or one that is not text reads as an empty string, which the callers treat as
    // no code, an unknown status, no name or no photo.
    const firestore::Value value = snapshot.get(field);
    const QString* text = value.getIf<QString>();
    return text ? *text : QString();
}

}  // namespace friendQrStore

FriendQrRepository::FriendQrRepository(firestore::Firestore db, EventRecorder recordEvent)
    : db_(std::move(db)), recordEvent_(std::move(recordEvent))
{
    if (!recordEvent_) recordEvent_ = [](const QString& name) { Analytics::instance().track(name); };
}

std::optional<FriendToken> FriendQrRepository::parseToken(const QString& token)
{
    const QRegularExpressionMatch match = friendQrStore::tokenPattern().match(token);
    if (!match.hasMatch()) return std::nullopt;
    return FriendToken{match.captured(1), match.captured(2)};
}

QString FriendQrRepository::linkFor(const QString& uid, const QString& code)
{
    return QStringLiteral("https://") + AppConfig::siteHost() + QStringLiteral("/friend/") + uid + QLatin1Char('.') + code;
}

QString FriendQrRepository::newCode()
{
    return QString::fromLatin1(crypto::randomBytes(friendQrStore::codeBytes).toHex());
}

QString FriendQrRepository::codePath(const QString& uid)
{
    return friendQrStore::codesCollection + QLatin1Char('/') + firestore::resource_path::requireSegment(uid);
}

QString FriendQrRepository::scanPath(const QString& scannerUid, const QString& ownerUid)
{
    // The two ids are checked as one path segment, after joining. One pair has one document, so a
    // repeated scan by the same user goes to the same path.
    return friendQrStore::scansCollection + QLatin1Char('/') +
           firestore::resource_path::requireSegment(scannerUid + QLatin1Char('_') + ownerUid);
}

QCoro::Task<QString> FriendQrRepository::myCode(QString uid, bool renew) const
{
    // Copied before the first suspension, so the coroutine does not read the repository's members
    // after it resumes.
    const firestore::Firestore db = db_;
    const firestore::DocumentReference document = db.doc(codePath(uid));
    if (!renew) {
        const firestore::DocumentSnapshot stored = co_await document.get();
        const QString code = friendQrStore::textField(stored, friendQrStore::codeField);
        // With the limit at 15, a stored code of 16 characters is reused, while one of 15, or none
        // at all, is replaced below.
        if (code.size() > minStoredCodeLength) co_return code;
    }
    const QString code = newCode();
    const ValueMap data{{friendQrStore::codeField, code}, {QStringLiteral("updatedAt"), FieldValue::serverTimestamp()}};
    co_await document.set(data);
    co_return code;
}

QCoro::Task<FriendScanResult> FriendQrRepository::redeem(QString code, QString ownerUid, QString scannerUid) const
{
    const firestore::Firestore db = db_;
    const EventRecorder recordEvent = recordEvent_;
    std::optional<firestore::DocumentReference> scan;
    FriendScanResult result = FriendScanResult::failed();
    try {
        scan = db.doc(scanPath(scannerUid, ownerUid));
        const ValueMap data{{QStringLiteral("scannerId"), scannerUid},
                            {QStringLiteral("ownerId"), ownerUid},
                            {friendQrStore::codeField, code},
                            {QStringLiteral("createdAt"), FieldValue::serverTimestamp()}};
        auto wait = std::make_shared<friendQrStore::ScanWait>();
        const Completer<firestore::DocumentSnapshot> answer = wait->answer;
        // Runs from before the write, so the 25 seconds cover both steps: a write that takes 10
        // leaves 15 for the answer.
        wait->deadline = clock::Clock::current().singleShot(answerTimeout, [answer] {
            answer.completeError(std::make_exception_ptr(TimeoutError(answerTimeout)));
        });
        // Not awaited: it runs up to its first suspension and goes on by itself, while the shared
        // ScanWait keeps its state alive.
        friendQrStore::writeScanThenListen(*scan, data, wait);
        std::exception_ptr failure;
        firestore::DocumentSnapshot snapshot;
        try {
            snapshot = co_await answer.future();
        } catch (...) {
            // Kept and rethrown below, so that the listener and the timer are cancelled on success
            // and failure alike.
            failure = std::current_exception();
        }
        wait->listening.cancel();
        wait->deadline.cancel();
        if (failure) std::rethrow_exception(failure);

        result.status = friendScanStatusFromWord(friendQrStore::textField(snapshot, friendQrStore::statusField));
        result.ownerName = friendQrStore::textField(snapshot, QStringLiteral("ownerName"));
        const QString photo = friendQrStore::textField(snapshot, QStringLiteral("ownerPhotoUrl"));
        if (!photo.isEmpty()) result.ownerPhotoUrl = photo;
        if (result.status == FriendScanStatus::ok) recordEvent(QStringLiteral("friend_scan"));
    } catch (...) {
        result = FriendScanResult::failed();
        // The kind only: the error's text could name the scan's contents.
        qCWarning(lcFriends) << "a friend link could not be redeemed:" << errorTypeName(std::current_exception());
    }
    // Placed after the handler, since co_await is not allowed inside a catch block, and so reached
    // on both outcomes.
    if (scan) {
        try {
            co_await withTimeout(scan->remove(), removeTimeout);
        } catch (...) {
            // The scan is the backend's to clean up as well; the answer stands.
        }
    }
    co_return result;
}

Stream<std::optional<FriendNotice>> FriendQrRepository::watchLastFriend(const QString& uid) const
{
    firestore::DocumentReference document;
    try {
        document = db_.doc(codePath(uid));
    } catch (const std::exception&) {
        return Stream<std::optional<FriendNotice>>::value(std::nullopt);
    }
    return document.snapshots()
        .map([](const firestore::DocumentSnapshot& snapshot) -> std::optional<FriendNotice> {
            const std::optional<ValueMap> last = FsParse::mapOrNull(snapshot.get(QStringLiteral("lastFriend")));
            if (!snapshot.exists() || !last) return std::nullopt;
            const auto field = [&last](const char* name) { return last->value(QString::fromLatin1(name)); };
            return FriendNotice{FsParse::string(field("name")), FsParse::nonEmpty(field("photoUrl")),
                                FsParse::dateOrNull(field("at"))};
        })
        .handleError([](std::exception_ptr) -> std::optional<std::optional<FriendNotice>> {
            // The outer optional holds a value and the inner one is empty: the error turns into
            // the event none.
            return std::optional<FriendNotice>();
        });
}

}  // namespace vrex
