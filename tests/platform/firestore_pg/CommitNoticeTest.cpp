/*
 * Checks the payload that announces a commit: encodeCommitNotice builds it from a version, a jobs
 * flag and the writes, and decodeCommitNotice reads it back or returns nothing. The version comes
 * first in decimal, then " jobs" if the flag is set, then a colon and the writes in base64. Writes
 * that would make the payload too large are left out, so a reader must cope with a notice that has
 * none. Document fields travel in the stored form made by the value codec.
 */
#include "platform/firestore/embedded/ValueCodec.h"
#include "platform/firestore/postgres/CommitNotice.h"

#include <QDataStream>
#include <QIODevice>

#include <gtest/gtest.h>

using namespace vrex::firestore;
using postgres::CommitNotice;
using postgres::decodeCommitNotice;
using postgres::encodeCommitNotice;
using postgres::NoticeWrite;

namespace {

NoticeWrite noticeWriteOf(const QString& path, const ValueMap& fields)
{
    // The two times differ in both seconds and nanoseconds, so a decoder that swapped them would
    // be caught.
    return NoticeWrite{path, true, Timestamp{1'700'000'000, 5}, Timestamp{1'700'000'100, 999'999'999},
                       embedded::encodeDocument(fields)};
}

TEST(CommitNoticeTest, tellsTheWrittenDocumentsAndTheRemovedOnesWithTheVersionAndJobs)
{
    const ValueMap route{{"name", "Crimp Line"}, {"grade", 6}, {"tags", ValueList{"crimp", "slab"}}};
    // The second write has its flag off and carries neither times nor fields; it must come back as
    // a path without a document.
    const QByteArray payload =
        encodeCommitNotice(41, true, {noticeWriteOf(QStringLiteral("walls/w/routes/ü"), route), {QStringLiteral("walls/w/x"), false, {}, {}, {}}});
    EXPECT_TRUE(payload.startsWith("41 jobs:"));
    const std::optional<CommitNotice> notice = decodeCommitNotice(payload);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->version, 41);
    EXPECT_TRUE(notice->jobs);
    ASSERT_TRUE(notice->writes);
    ASSERT_EQ(notice->writes->size(), 2u);
    const auto& written = notice->writes->at(0);
    EXPECT_EQ(written.path, QStringLiteral("walls/w/routes/ü"));
    ASSERT_TRUE(written.after);
    EXPECT_EQ(*written.after->data, route);
    // NoticeWrite has no version of its own: the decoded document takes the commit's.
    EXPECT_EQ(written.after->version, 41);
    EXPECT_EQ(written.after->createTime, (Timestamp{1'700'000'000, 5}));
    EXPECT_EQ(written.after->updateTime, (Timestamp{1'700'000'100, 999'999'999}));
    EXPECT_EQ(notice->writes->at(1).path, QStringLiteral("walls/w/x"));
    EXPECT_FALSE(notice->writes->at(1).after);
}

TEST(CommitNoticeTest, aCommitTooLargeToTellIsNoticedByItsVersionAlone)
{
    // Two ways to grow too large: one document with a long text, and 400 small ones.
    const NoticeWrite large = noticeWriteOf(QStringLiteral("a/1"), {{"text", QString(9'000, QLatin1Char('x'))}});
    std::vector<NoticeWrite> many;
    for (int i = 0; i < 400; ++i) many.push_back(noticeWriteOf(QStringLiteral("a/%1").arg(i), {{"n", i}}));
    for (const auto& writes : {std::vector<NoticeWrite>{large}, many}) {
        const QByteArray payload = encodeCommitNotice(7, false, writes);
        EXPECT_EQ(payload, "7");
        const auto notice = decodeCommitNotice(payload);
        ASSERT_TRUE(notice);
        EXPECT_FALSE(notice->writes);
    }
    // The short forms every server has sent: the version, and " jobs".
    EXPECT_FALSE(decodeCommitNotice("12")->jobs);
    EXPECT_TRUE(decodeCommitNotice("12 jobs")->jobs);
    EXPECT_EQ(decodeCommitNotice("12 jobs")->version, 12);
    // Base64 makes 4 characters of every 3 bytes, so a payload is about a third larger than the
    // stored bytes in it.
    EXPECT_LT(encodeCommitNotice(7, false, {noticeWriteOf(QStringLiteral("a/1"), {{"text", QString(4'000, QLatin1Char('y'))}})}).size(),
              postgres::kMaxNoticeBytes);
}

TEST(CommitNoticeTest, aPayloadThatIsNoNoticeIsRefused)
{
    // The broken payloads below are all variations on this one or on short texts; the path "a/1"
    // also fixes the offset used further down.
    const QByteArray good = encodeCommitNotice(3, false, {noticeWriteOf(QStringLiteral("a/1"), {{"n", 1}})});
    const QByteArray blob = QByteArray::fromBase64(good.mid(good.indexOf(':') + 1));
    QByteArray forgedCount;
    {
        // The inner block ends the stream before forgedCount is used.
        QDataStream out(&forgedCount, QIODevice::WriteOnly);
        // Claims 4,294,967,295 writes with no bytes behind them, so a decoder must not make room
        // on the strength of the count alone.
        out << quint32(0xffffffff);
    }
    // The fields begin after the count, the path "a/1", the flag and the two times (and the
    // fields' length): their first byte is the stored form's version.
    QByteArray notStored = blob;
    // 4 for the count, 4 for the path's length, 3 for the path, 1 for the flag, 24 for the times
    // and 4 for the fields' length make 40, the index of the first field byte. A path of another
    // length would move it.
    notStored[4 + 4 + 3 + 1 + 24 + 4] = char(0x7f);
    const struct {
        const char* name;
        QByteArray payload;
    } cases[] = {
        {"empty", ""},
        {"no version", "jobs"},
        {"a version of zero", "0"},
        {"a negative version", "-4"},
        {"not base64", "3:!!!"},
        {"writes cut short", "3:" + blob.left(blob.size() - 3).toBase64()},
        {"bytes after the writes", "3:" + QByteArray(blob + "z").toBase64()},
        {"a forged count", "3:" + forgedCount.toBase64()},
        {"fields that are not a stored document", "3:" + notStored.toBase64()},
    };
    // A version must be above zero, and the writes must fill the payload exactly, with nothing
    // short and nothing left over.
    for (const auto& c : cases) EXPECT_FALSE(decodeCommitNotice(c.payload)) << c.name;
    // The untouched payload still decodes, so the refusals come from the damage and not from the
    // payload they started from.
    EXPECT_TRUE(decodeCommitNotice(good));
}

}  // namespace
