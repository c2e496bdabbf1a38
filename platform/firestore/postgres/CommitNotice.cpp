/*
 * Turns a commit into the text of one notification and back. The encoder puts the version and the
 * jobs mark in plain text, then adds the documents as a base64 QDataStream blob if the whole stays
 * within kMaxNoticeBytes; otherwise the plain head goes out alone. The decoder reads the same
 * fields in the same order and answers nothing for a payload it cannot read to its end, so a
 * caller gets a whole notice or none.
 */
#include "platform/firestore/postgres/CommitNotice.h"

#include "platform/firestore/embedded/ValueCodec.h"

#include <QDataStream>
#include <QIODevice>

#include <exception>

namespace vrex::firestore::postgres {

namespace {

// Writer and reader both pin this format, so servers running different Qt releases still read each
// other's blobs.
constexpr QDataStream::Version kNoticeStreamVersion = QDataStream::Qt_6_0;

void writeNoticeTime(QDataStream& out, const Timestamp& t)
{
    out << qint64(t.seconds) << qint32(t.nanoseconds);
}

bool readNoticeTime(QDataStream& in, Timestamp& t)
{
    qint64 seconds = 0;
    qint32 nanos = 0;
    in >> seconds >> nanos;
    // A stream that ran out yields zeros, which pass this test, so the caller checks the stream's
    // status afterwards.
    if (nanos < 0 || nanos > 999'999'999) return false;
    t = Timestamp{seconds, nanos};
    return true;
}

}  // namespace

QByteArray encodeCommitNotice(std::int64_t version, bool jobs, const std::vector<NoticeWrite>& writes)
{
    // Version 42 with jobs gives "42 jobs"; with writes that fit, a colon and the base64 follow.
    QByteArray notice = QByteArray::number(version) + (jobs ? kJobsMark : "");
    QByteArray blob;
    {
        QDataStream out(&blob, QIODevice::WriteOnly);
        out.setVersion(kNoticeStreamVersion);
        out << quint32(writes.size());
        for (const NoticeWrite& write : writes) {
            out << write.path.toUtf8() << quint8(write.exists ? 1 : 0);
            if (!write.exists) continue;
            writeNoticeTime(out, write.createTime);
            writeNoticeTime(out, write.updateTime);
            out << write.fields;
            // Base64 takes four bytes for three: stop writing once it cannot fit.
            if (blob.size() * 4 / 3 + notice.size() + 8 > kMaxNoticeBytes) return notice;
        }
    }
    const QByteArray encoded = blob.toBase64();
    // Removed documents skip the estimate in the loop, so this exact size, with 1 for the colon,
    // decides.
    if (notice.size() + 1 + encoded.size() > kMaxNoticeBytes) return notice;
    return notice + ':' + encoded;
}

std::optional<CommitNotice> decodeCommitNotice(const QByteArray& payload)
{
    const qsizetype colon = payload.indexOf(':');
    QByteArray head = colon < 0 ? payload : payload.left(colon);
    CommitNotice notice;
    notice.jobs = head.endsWith(kJobsMark);
    if (notice.jobs) head.chop(qsizetype(qstrlen(kJobsMark)));
    bool numeric = false;
    notice.version = head.toLongLong(&numeric);
    if (!numeric || notice.version <= 0) return std::nullopt;
    // Without a colon, writes stays absent, which is not the same as an empty list: follow() then
    // reads the changes from the database.
    if (colon < 0) return notice;

    const auto decoded = QByteArray::fromBase64Encoding(payload.mid(colon + 1), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    const QByteArray& bytes = decoded.decoded;
    QDataStream in(bytes);
    in.setVersion(kNoticeStreamVersion);
    // The five bytes are four for the path's length and one for the existence flag: a blob of 104
    // bytes allows a count of at most 20.
    quint32 count = 0;
    in >> count;
    // Each write takes at least five bytes: a forged count never reserves past the payload.
    if (in.status() != QDataStream::Ok || count > static_cast<quint32>(bytes.size() / 5)) return std::nullopt;
    std::vector<NoticedWrite> writes;
    writes.reserve(count);
    try {
        for (quint32 i = 0; i < count; ++i) {
            QByteArray path;
            quint8 exists = 0;
            in >> path >> exists;
            if (in.status() != QDataStream::Ok || path.isEmpty() || exists > 1) return std::nullopt;
            NoticedWrite write{QString::fromUtf8(path), std::nullopt};
            if (exists) {
                embedded::StoredDocument document;
                document.path = write.path;
                document.version = notice.version;
                QByteArray fields;
                if (!readNoticeTime(in, document.createTime) || !readNoticeTime(in, document.updateTime)) return std::nullopt;
                in >> fields;
                if (in.status() != QDataStream::Ok) return std::nullopt;
                document.data = std::make_shared<const ValueMap>(embedded::decodeDocument(fields));
                write.after = std::move(document);
            }
            writes.push_back(std::move(write));
        }
    } catch (const std::exception&) {
        return std::nullopt;  // fields that are not a stored document
    }
    // Bytes left over mean the count and the content disagree, so the whole notice is refused.
    if (!in.atEnd()) return std::nullopt;
    notice.writes = std::move(writes);
    return notice;
}

}  // namespace vrex::firestore::postgres
