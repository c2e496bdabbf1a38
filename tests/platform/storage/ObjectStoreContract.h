// What every ObjectStore does, whatever keeps its objects: a test program instantiates these tests
// with a maker of its implementation (open() twice gives two handles on one store).
#pragma once

#include "platform/storage/ObjectStore.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <memory>

namespace vrex::storage::testing {

// The product repeats every 256 bytes, and the division by 257 slowly shifts that pattern. With
// seed 1, byte 1 is 18 but byte 257 is 19. Moving by 256 KiB changes the sum by 1020 or 1021,
// which is no multiple of 256, so bytes taken from a neighbouring chunk do not match. The array
// starts uninitialized and the loop fills each byte.
inline QByteArray contractBytes(qint64 size, int seed)
{
    QByteArray data(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i) data[i] = static_cast<char>((i * 13 + i / 257 + seed * 5) & 0xFF);
    return data;
}

// The digest is the Base64 text of the 16 raw bytes, not hexadecimal, and is compared as such with
// the md5Hash of a record.
inline QString contractMd5(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toBase64());
}

// Maker: default-constructible, with `QString prepare()` (empty when ready, else why the store
// cannot be had) and `std::unique_ptr<ObjectStore> open()`.
template <typename Maker>
class ObjectStoreContract : public ::testing::Test {
protected:
    // A skip or a failed assertion here keeps the test body from running, so the tests can use the
    // store without checking it again.
    void SetUp() override
    {
        const QString whyNot = maker.prepare();
        if (!whyNot.isEmpty()) GTEST_SKIP() << whyNot.toStdString();
        store = maker.open();
        ASSERT_TRUE(store);
    }

    // Size and hash are computed from the bytes themselves, so record and content agree unless the
    // store mixes them up. The accented value checks that custom metadata survives beyond ASCII.
    static ObjectRecord recordOf(const QString& path, const QByteArray& data, const std::optional<QString>& uploader,
                                 qint64 timeMs = 1'000)
    {
        SettableMetadata metadata;
        metadata.contentType = QStringLiteral("image/png");
        metadata.cacheControl = QStringLiteral("private, max-age=5");
        metadata.customMetadata = {{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QString::fromUtf8("\xC3\xA9")}};
        return newObjectRecord(path, data.size(), contractMd5(data), metadata, uploader, timeMs);
    }

    static QByteArray readAll(const ObjectStore& from, const QString& path)
    {
        auto whole = [](const ObjectRecord& record) { return SliceWanted{true, 0, record.size}; };
        const auto slice = from.read(path, whole);
        return slice ? slice->bytes : QByteArray("<none>");
    }

    // Members are destroyed in reverse order, so the store handle closes before the maker gives up
    // what lies beneath it, such as a temporary folder.
    Maker maker;
    std::unique_ptr<ObjectStore> store;
};

TYPED_TEST_SUITE_P(ObjectStoreContract);

TYPED_TEST_P(ObjectStoreContract, WhatOneHandleStoresReplacesAndRemovesAnotherSees)
{
    // Both handles stay open throughout, so each check on the other one shows that a change is
    // seen without reopening.
    const auto other = this->maker.open();
    const QString path = "users/jana/a.png";
    const QByteArray first = contractBytes(70'000, 1);
    const ObjectRecord firstRecord = this->recordOf(path, first, QString("jana"));
    this->store->put(firstRecord, first);
    ASSERT_TRUE(other->find(path));
    EXPECT_EQ(*other->find(path), firstRecord);
    EXPECT_EQ(this->readAll(*other, path), first);

    const QByteArray second = contractBytes(10, 2);
    const ObjectRecord secondRecord = this->recordOf(path, second, std::nullopt, 2'000);
    other->put(secondRecord, second);
    EXPECT_EQ(*this->store->find(path), secondRecord);
    EXPECT_EQ(this->readAll(*this->store, path), second);
    // The replaced 70,000 bytes no longer count: the total is the 10 bytes of the new version.
    EXPECT_EQ(this->store->totalSize(), 10);

    // An object without bytes is still an object: it has a record and a hash, and it stays listed
    // after the other one is removed.
    const ObjectRecord empty = this->recordOf("users/jana/empty", {}, QString("jana"));
    this->store->put(empty, {});
    EXPECT_EQ(this->readAll(*other, "users/jana/empty"), QByteArray());
    EXPECT_EQ(other->find("users/jana/empty")->md5Hash, contractMd5({}));

    EXPECT_TRUE(other->remove(path));
    EXPECT_FALSE(this->store->find(path));
    // Removing reports whether there was something to remove, so the second call returns false.
    EXPECT_FALSE(this->store->remove(path));
    EXPECT_EQ(this->readAll(*this->store, path), "<none>");
    EXPECT_EQ(this->store->totalSize(), 0);
    EXPECT_EQ(this->store->pathsUnder(""), QStringList{"users/jana/empty"});
}

TYPED_TEST_P(ObjectStoreContract, ARangeReadsExactlyItsBytes)
{
    // Edges of 256 KiB, where the database's chunks meet.
    const qint64 edge = 256 * 1024;
    // Three full chunks and 17 bytes, 786,449 in all, so that the last chunk is a short one.
    const QByteArray data = contractBytes(3 * edge + 17, 3);
    this->store->put(this->recordOf("users/jana/big.bin", data, QString("jana")), data);
    // The first pair is what the callback asks for, the second what must come back. Asking for 100
    // bytes at 3 * edge + 10 leaves 7 up to the end. A start of -5 moves to 0 and the length stays
    // 10; it is not shortened to 5.
    struct Case {
        qint64 first;
        qint64 length;
        qint64 expectedFirst;
        qint64 expectedLength;
    };
    const std::vector<Case> cases{
        {0, 10, 0, 10},
        {edge - 5, 10, edge - 5, 10},              // across one edge
        {edge - 1, edge + 2, edge - 1, edge + 2},  // across two
        {edge, edge, edge, edge},                  // exactly one chunk
        {3 * edge, 17, 3 * edge, 17},              // the short last one
        {3 * edge + 10, 100, 3 * edge + 10, 7},    // past the end: cut at it
        {0, data.size(), 0, data.size()},
        {data.size(), 5, data.size(), 0},          // nothing after the end
        {-5, 10, 0, 10},                           // before the start: from it
        {5, 0, 5, 0},
    };
    for (const Case& c : cases) {
        auto choose = [&c](const ObjectRecord&) { return SliceWanted{true, c.first, c.length}; };
        const auto slice = this->store->read("users/jana/big.bin", choose);
        ASSERT_TRUE(slice);
        EXPECT_TRUE(slice->read);
        EXPECT_EQ(slice->first, c.expectedFirst) << c.first << "+" << c.length;
        EXPECT_EQ(slice->bytes, data.mid(c.expectedFirst, c.expectedLength)) << c.first << "+" << c.length;
    }

    // The choice sees the record first and may read nothing.
    auto recordOnly = [](const ObjectRecord&) { return SliceWanted{false, 0, 0}; };
    // Choosing to read nothing still returns the record with an empty slice, whereas a path that
    // does not exist returns no slice at all.
    const auto slice = this->store->read("users/jana/big.bin", recordOnly);
    ASSERT_TRUE(slice);
    EXPECT_FALSE(slice->read);
    EXPECT_TRUE(slice->bytes.isEmpty());
    EXPECT_EQ(slice->record.size, data.size());
    EXPECT_FALSE(this->store->read("users/jana/other.bin", recordOnly));
}

TYPED_TEST_P(ObjectStoreContract, AFolderHoldsThePathsUnderItInByteOrder)
{
    // The neighbours are picked to catch a plain prefix search: "users/jana0" begins with the
    // folder's name, and "0" is the byte right after "/". In byte order "Z" comes before "a", and
    // the two-byte "ä" after both.
    for (const char* path : {"users/jana/b.jpg", "users/jana0/x.jpg", "users/jan/x.jpg", "users/jana/a/deep.jpg",
                             "users/jana/Z.jpg", "users/jana/\xC3\xA4.jpg", "walls/w1/cover.jpg"}) {
        this->store->put(this->recordOf(QString::fromUtf8(path), "x", QString("jana")), "x");
    }
    EXPECT_EQ(this->store->pathsUnder("users/jana"),
              (QStringList{"users/jana/Z.jpg", "users/jana/a/deep.jpg", "users/jana/b.jpg",
                           QString::fromUtf8("users/jana/\xC3\xA4.jpg")}));
    EXPECT_EQ(this->store->pathsUnder("users").size(), 6);
    EXPECT_EQ(this->store->pathsUnder("").size(), 7);
    // "user" is the beginning of a name but no folder, so nothing lies under it.
    EXPECT_EQ(this->store->pathsUnder("user"), QStringList());
    EXPECT_EQ(this->store->totalSize(), 7);
}

TYPED_TEST_P(ObjectStoreContract, AReadReplacedMidwayGivesOneWholeVersion)
{
    const auto other = this->maker.open();
    const QString path = "users/jana/photo.png";
    const QByteArray old = contractBytes(600'000, 4);
    const QByteArray replacement = contractBytes(300'000, 5);
    this->store->put(this->recordOf(path, old, QString("jana")), old);
    bool replaced = false;
    // The replacement goes in through the other handle after the record has been found and before
    // the bytes are returned. The flag makes it happen once, so a store that starts again with the
    // new record can finish. The size comes from the record of the current call, never from an
    // earlier one.
    auto replaceOnce = [&](const ObjectRecord& found) {
        if (!std::exchange(replaced, true)) other->put(this->recordOf(path, replacement, QString("jana"), 9'000), replacement);
        return SliceWanted{true, 0, found.size};
    };
    const auto slice = this->store->read(path, replaceOnce);
    ASSERT_TRUE(slice);
    // Either version is allowed, but bytes, hash and size must belong together. The two differ in
    // length, so a mixture cannot pass.
    EXPECT_TRUE(slice->bytes == old || slice->bytes == replacement);
    EXPECT_EQ(contractMd5(slice->bytes), slice->record.md5Hash);
    EXPECT_EQ(slice->bytes.size(), slice->record.size);
}

// Each test of the suite has to be named here as well as defined, because GoogleTest instantiates
// from this list and reports a test left out of it.
REGISTER_TYPED_TEST_SUITE_P(ObjectStoreContract, WhatOneHandleStoresReplacesAndRemovesAnotherSees,
                            ARangeReadsExactlyItsBytes, AFolderHoldsThePathsUnderItInByteOrder,
                            AReadReplacedMidwayGivesOneWholeVersion);

}  // namespace vrex::storage::testing
