#pragma once

#include "platform/firestore/embedded/DocumentStore.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vrex::firestore::postgres {

// The channel every commit notifies, and the mark of a commit that recorded backend jobs.
inline constexpr const char* kCommitChannel = "vrex_documents";
inline constexpr const char* kJobsMark = " jobs";

// A document a commit wrote, as its notice tells it: the stored state after the commit, or none
// when the commit removed it.
struct NoticedWrite {
    QString path;
    std::optional<embedded::StoredDocument> after;
};

// What a commit's notification tells the other servers: its version, whether it recorded backend
// jobs, and, when they fit in one notification, every document it wrote, so that the others follow
// it without reading them back. A notice of the version alone says "read the commit's changes".
struct CommitNotice {
    std::int64_t version = 0;
    bool jobs = false;
    std::optional<std::vector<NoticedWrite>> writes;
};

// A document written, in the form the store keeps its fields (encodeDocument).
struct NoticeWrite {
    QString path;
    bool exists = false;
    Timestamp createTime;
    Timestamp updateTime;
    QByteArray fields;
};

// PostgreSQL refuses a payload of 8,000 bytes or more: past this the notice is the version alone.
inline constexpr qsizetype kMaxNoticeBytes = 7'000;

// "<version>[ jobs]", then ":" and the writes in base64 when they fit.
QByteArray encodeCommitNotice(std::int64_t version, bool jobs, const std::vector<NoticeWrite>& writes);
// Absent for a payload that is not a notice (a server then reads whatever it missed).
std::optional<CommitNotice> decodeCommitNotice(const QByteArray& payload);

}  // namespace vrex::firestore::postgres
