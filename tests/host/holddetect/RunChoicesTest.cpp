// The two choices a run makes before the model sees the image: how many threads it gets and the
// input name the image is fed under.
#include "host/holddetect/Detect.h"
#include "host/holddetect/ThreadCount.h"

#include <gtest/gtest.h>

using vrex::host::inputNameFor;
using vrex::host::intraOpThreadCount;

namespace {

// One processor count and the thread count expected for it.
struct ThreadCase {
    int activeProcessors;
    int threads;
};

void PrintTo(const ThreadCase& c, std::ostream* os)
{
    *os << c.activeProcessors << " processors";
}

class IntraOpThreads : public ::testing::TestWithParam<ThreadCase> {};

// The declared input names of a model and the one name the image must be fed under.
struct InputNameCase {
    const char* name;
    std::vector<std::string> declared;
    std::string fedAs;
};

void PrintTo(const InputNameCase& c, std::ostream* os)
{
    *os << c.name;
}

class InputName : public ::testing::TestWithParam<InputNameCase> {};

}  // namespace

TEST_P(IntraOpThreads, areAtLeastTwoAndAtMostEight)
{
    EXPECT_EQ(intraOpThreadCount(GetParam().activeProcessors), GetParam().threads);
}

// The cases sit on both limits: 0 and 1 are raised to 2, the counts tested from 2 to 8 pass
// unchanged, and 16 is cut to 8. Zero matters because a processor count may be unknown.
INSTANTIATE_TEST_SUITE_P(Processors, IntraOpThreads,
                         ::testing::Values(ThreadCase{0, 2}, ThreadCase{1, 2}, ThreadCase{2, 2}, ThreadCase{3, 3},
                                           ThreadCase{6, 6}, ThreadCase{8, 8}, ThreadCase{16, 8}),
                         [](const auto& testInfo) { return "n" + std::to_string(testInfo.param.activeProcessors); });

TEST_P(InputName, isTheFirstDeclaredInputOrImage)
{
    EXPECT_EQ(inputNameFor(GetParam().declared), GetParam().fedAs);
}

// In "several" the name "image" is declared last and "rgb" still wins, so position decides and not
// the name. "image" is only the fallback for an empty list.
INSTANTIATE_TEST_SUITE_P(Models, InputName,
                         ::testing::Values(InputNameCase{"none", {}, "image"},
                                           InputNameCase{"one", {"pixels"}, "pixels"},
                                           InputNameCase{"several", {"rgb", "mask", "image"}, "rgb"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });
