/*
 * Puts a table of Content-Range headers through parseChunkRange and checks which are accepted and
 * what the accepted ones yield. A refused header gives no value, so its row ends there.
 */
#include "server/files/ContentRange.h"

#include <gtest/gtest.h>

using vrex::server::files::ChunkRange;
using vrex::server::files::parseChunkRange;

TEST(ContentRangeTest, AChunkRangeIsReadOnlyInItsOneShape)
{
    // Rows for refused headers name only the first two members; the others are zero and are not
    // compared.
    struct Case {
        const char* header;
        bool valid;
        bool empty;
        qint64 first;
        qint64 last;
        qint64 total;
    };
    const std::vector<Case> cases{
        {"bytes 0-99/300", true, false, 0, 99, 300},
        {" bytes 200-299/300 ", true, false, 200, 299, 300},
        {"bytes */300", true, true, 0, 0, 300},
        {"bytes 0-0/1", true, false, 0, 0, 1},
        {"bytes 100-300/300", false},  // ends past the total
        {"bytes 10-9/300", false},
        {"bytes 0-99/*", false},       // an upload's size is known from its start
        {"bytes -5-99/300", false},
        {"bytes +1-99/300", false},
        {"bytes 0x1-99/300", false},
        {"bytes 0-99", false},
        {"items 0-99/300", false},
        {"bytes 0-99/9999999999999999999", false},  // would overflow
        {"", false},
    };
    for (const Case& c : cases) {
        const std::optional<ChunkRange> range = parseChunkRange(c.header);
        ASSERT_EQ(range.has_value(), c.valid) << c.header;
        if (!range) continue;
        EXPECT_EQ(range->empty, c.empty) << c.header;
        EXPECT_EQ(range->first, c.first) << c.header;
        EXPECT_EQ(range->last, c.last) << c.header;
        EXPECT_EQ(range->total, c.total) << c.header;
        // Both ends are inclusive, so 200-299 is 100 bytes. The empty form has to be told apart,
        // since its zeros would otherwise count as one byte.
        EXPECT_EQ(range->length(), c.empty ? 0 : c.last - c.first + 1) << c.header;
    }
}
