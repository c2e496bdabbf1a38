/*
 * Checks, with tables of cases and no store behind them, how text becomes a storage path and who
 * may then read or write it. Parsing returns either a path with its text unchanged or nothing and
 * a reason, and the steps to parents and children start from a parsed path or the root. The access
 * rules take such a path with the kind of access and an optional user id, so the rule cases are
 * parsed first.
 */
#include "platform/storage/StoragePath.h"
#include "platform/storage/StorageRules.h"

#include <gtest/gtest.h>

using namespace vrex::storage;

TEST(StoragePath, AcceptsOrdinaryPathsAndRefusesEveryEscape)
{
    struct Case {
        QString path;
        const char* refusal;  // nullptr: accepted
    };
    // The length limit of a segment counts UTF-8 bytes: 255 letters pass and 256 do not, and 128
    // two-byte characters also make 256. The path that is too long has 5 + 6 * 201 = 1211
    // characters in segments of at most 200, so its total alone refuses it. Half a surrogate pair
    // has no UTF-8 form.
    const std::vector<Case> cases{
        {"users/abc/avatar_1700000000000.jpg", nullptr},
        {"walls/w1/routes/r1/photo_0.jpg", nullptr},
        {"competitions/c1/boulders/b1/1_0.jpg", nullptr},
        {QString::fromUtf8("feedback/fotka žltá 1.jpg"), nullptr},
        {"a/.hidden", nullptr},
        {"a/..b", nullptr},
        {"", nullptr},  // the root
        {"../etc/passwd", "relative path segment"},
        {"users/../../etc/passwd", "relative path segment"},
        {"users/./x", "relative path segment"},
        {"..", "relative path segment"},
        {"/etc/passwd", "absolute path"},
        {"users//avatar.jpg", "empty path segment"},
        {"users/abc/", "empty path segment"},
        {"users\\abc", "backslash in path"},
        {"..\\..\\x", "backslash in path"},
        {QString("users/a") + QChar(0) + "b", "control character in path"},
        {"users/a\nb", "control character in path"},
        {"users/a\x7f", "control character in path"},
        {"users/" + QString(256, 'a'), "path segment too long"},
        {"users/" + QString(255, 'a'), nullptr},
        {"users/" + QString(128, QChar(0x017E)), "path segment too long"},  // 256 bytes of UTF-8
        {QString(5, 'a') + QString("/" + QString(200, 'b')).repeated(6), "path too long"},
        {QString("users/") + QChar(0xD800), "invalid Unicode in path"},
    };
    for (const Case& c : cases) {
        QString why;
        const auto parsed = StoragePath::parse(c.path, &why);
        if (c.refusal) {
            // Only the first 40 characters go into the message, which keeps the very long paths
            // readable.
            EXPECT_FALSE(parsed) << c.path.left(40).toStdString();
            EXPECT_EQ(why, QString::fromLatin1(c.refusal)) << c.path.left(40).toStdString();
        } else {
            ASSERT_TRUE(parsed) << c.path.left(40).toStdString() << ": " << why.toStdString();
            // An accepted path is kept exactly as given, with no tidying.
            EXPECT_EQ(parsed->text(), c.path);
        }
    }
}

TEST(StoragePath, NamesParentsAndChildren)
{
    const auto path = StoragePath::parse("walls/w1/cover.jpg");
    ASSERT_TRUE(path);
    EXPECT_EQ(path->name(), "cover.jpg");
    EXPECT_EQ(path->parent().text(), "walls/w1");
    EXPECT_TRUE(StoragePath().child("walls")->contains(*path));
    // Containment goes by whole segments: "wall" is the beginning of "walls" but does not contain
    // it.
    EXPECT_FALSE(StoragePath::parse("wall")->contains(*path));
    EXPECT_EQ(path->parent().child("routes/r1")->text(), "walls/w1/routes/r1");
    // A child may add several segments at once, but it is refused when it would climb out of its
    // folder. The parent of the root is the root itself.
    EXPECT_FALSE(path->parent().child("../w2"));
    EXPECT_TRUE(StoragePath().parent().isRoot());
}

TEST(StorageRules, UsersWriteOnlyTheirOwnFolderAndNobodyWritesSignedOut)
{
    // The empty optional stands for a signed-out user.
    const std::optional<QString> jana = QString("jana"), nobody;
    struct Case {
        const char* path;
        StorageAccess access;
        std::optional<QString> uid;
        bool allowed;
    };
    // Reading a file and listing a folder are separate rights: jana may read petr's avatar but not
    // his folder. Writing needs a path below the user's own folder, at any depth.
    const std::vector<Case> cases{
        {"users/jana/avatar.jpg", StorageAccess::Write, jana, true},
        {"users/jana/sub/x.jpg", StorageAccess::Write, jana, true},
        {"users/petr/avatar.jpg", StorageAccess::Write, jana, false},
        {"users/petr/avatar.jpg", StorageAccess::Read, jana, true},
        // The folder itself is listed by its owner, and is no file of anybody's.
        {"users/jana", StorageAccess::Write, jana, false},
        {"users/jana", StorageAccess::Read, jana, true},
        {"users/petr", StorageAccess::Read, jana, false},
        {"users", StorageAccess::Write, jana, false},
        {"users/jana/avatar.jpg", StorageAccess::Write, nobody, false},
        {"users/jana/avatar.jpg", StorageAccess::Read, nobody, false},
        // A wall's files need the database to tell who made the wall: without it nobody writes them.
        {"walls/w1/cover.jpg", StorageAccess::Write, jana, false},
        {"walls/w1/cover.jpg", StorageAccess::Write, nobody, false},
        {"walls/w1/cover.jpg", StorageAccess::Read, jana, true},
        // Paths the app never writes are refused, reads included.
        {"", StorageAccess::Read, jana, false},
        {"walls/w1/notes.txt", StorageAccess::Read, jana, false},
        {"feedback/f1.png", StorageAccess::Write, jana, false},
    };
    for (const Case& c : cases) {
        // The parsed path is used without a check, so each path in the table must be one that
        // parses; the empty one is the root.
        EXPECT_EQ(storageAllows(c.access, *StoragePath::parse(c.path), c.uid), c.allowed)
            << c.path << (c.access == StorageAccess::Write ? " write " : " read ") << (c.uid ? "signed in" : "signed out");
    }
}
