/*
 * Keeps e-mail addresses in the owner's account record and mirrors them, normalised, into a lookup
 * document. One handler derives the lookup from the current account record, another deletes that
 * record once its profile is gone, and a batch loop moves addresses out of profiles. Each commit
 * passes the versions its decision was based on, with 0 for a document that did not exist.
 */
#include "platform/backend/jobs/AccountEmailJobs.h"

namespace vrex::backend::jobs {

using firestore::FieldPath;
using firestore::Value;
using firestore::ValueMap;
using firestore::Write;
using firestore::embedded::Auth;
using firestore::embedded::EmbeddedBackend;

namespace {

// Records moved per commit (each move is two writes).
constexpr int kEmailMovesPerBatch = 200;

QString lookupPathOf(const QString& uid)
{
    return QString::fromLatin1(kEmailLookupCollection) + QLatin1Char('/') + uid;
}

// A null record, a missing field, a value that is not text and a blank text all give an empty
// string, so callers need one test for "no address".
QString lookupAddressOf(const ValueMap* record)
{
    const QString* email = record ? record->value(QString::fromLatin1(kEmailField)).getIf<QString>() : nullptr;
    return email ? email->trimmed().toLower() : QString();
}

// users/{uid} ordered by `email`: only the records that still hold one (served by its index).
firestore::QueryDefinition profilesHoldingEmail()
{
    firestore::QueryDefinition query;
    query.collectionPath = QStringLiteral("users");
    query.orderBy.push_back(firestore::OrderBy{FieldPath(QString::fromLatin1(kEmailField))});
    query.limit = kEmailMovesPerBatch;
    return query;
}

}  // namespace

QString accountRecordPath(const QString& uid)
{
    return QStringLiteral("users/") + uid + QStringLiteral("/private/account");
}

void keepEmailLookup(EmbeddedBackend& backend, const firestore::embedded::TriggerEvent& event)
{
    const QString uid = event.params.value(QStringLiteral("uid"));
    if (uid.isEmpty()) return;
    // The record as it is now, so a quick second change is not undone by the first one's turn.
    const auto record = backend.document(event.path);
    const QString address = lookupAddressOf(record ? record->data.get() : nullptr);
    const QString lookupPath = lookupPathOf(uid);
    const auto lookup = backend.document(lookupPath);
    if (address.isEmpty()) {
        if (lookup) backend.commit({Write::remove(lookupPath)}, Auth::server(), {{lookupPath, lookup->version}});
        return;
    }
    const ValueMap wanted{{QString::fromLatin1(kLookupAddressField), address}};
    // The whole map is compared, so a lookup with an extra field is rewritten too, while an equal
    // one costs no commit.
    if (lookup && *lookup->data == wanted) return;
    backend.commit({Write::set(lookupPath, wanted)}, Auth::server(), {{lookupPath, lookup ? lookup->version : 0}});
}

void removeAccountRecordWithProfile(EmbeddedBackend& backend, const firestore::embedded::TriggerEvent& event)
{
    // A profile that still has content after the change was created or edited, not deleted.
    if (event.after) return;
    const QString recordPath = accountRecordPath(event.params.value(QStringLiteral("uid")));
    const auto record = backend.document(recordPath);
    if (!record) return;
    backend.commit({Write::remove(recordPath)}, Auth::server(), {{recordPath, record->version}});
}

int movePublicEmails(EmbeddedBackend& backend)
{
    const QString emailKey = QString::fromLatin1(kEmailField);
    int moved = 0;
    // There is no cursor: each pass strips the field from every profile it found, so the next
    // query returns the remaining ones. With 450 profiles the passes handle 200, 200 and 50, and a
    // fourth, empty query ends the loop.
    for (;;) {
        const std::vector<firestore::embedded::StoredDocument> holding = backend.query(profilesHoldingEmail());
        if (holding.empty()) return moved;
        std::vector<Write> writes;
        std::vector<firestore::embedded::ReadVersion> expected;
        for (const firestore::embedded::StoredDocument& profile : holding) {
            const QString uid = profile.path.section(QLatin1Char('/'), 1, 1);
            const QString recordPath = accountRecordPath(uid);
            const auto record = backend.document(recordPath);
            // An address the owner's record already holds is the newer one; a stored value that is
            // no address is only dropped.
            const bool movable = !lookupAddressOf(profile.data.get()).isEmpty();
            // The value is moved as stored, not lower-cased, and the merge leaves the record's
            // other fields alone.
            if (movable && (!record || lookupAddressOf(record->data.get()).isEmpty()))
                writes.push_back(Write::set(recordPath, {{emailKey, profile.data->value(emailKey)}}, firestore::SetOptions::merge()));
            // This must happen even when nothing was moved; a profile that kept its field would be
            // found again on every pass.
            writes.push_back(Write::update(profile.path, {{FieldPath(emailKey), firestore::FieldValue::deleteField()}}));
            expected.push_back({profile.path, profile.version});
            // The record's version is expected even if the record is not written, because the
            // choice to keep its address rests on what was read.
            expected.push_back({recordPath, record ? record->version : 0});
        }
        backend.commit(writes, Auth::server(), expected);
        // Counts the profiles cleared, including those whose value was dropped.
        moved += static_cast<int>(holding.size());
    }
}

}  // namespace vrex::backend::jobs
