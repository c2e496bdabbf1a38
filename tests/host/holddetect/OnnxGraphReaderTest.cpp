/*
 * Checks which input and output names and element types the graph reader takes from serialized
 * models, and which byte sequences it refuses. Model files go through fileBytes() into
 * readOnnxGraphEdges(), whose result tests as false when the bytes are refused. Two parameterized
 * suites cover declared inputs and malformed bytes.
 */
#include "host/holddetect/OnnxGraphReader.h"
#include "tests/host/holddetect/TestModels.h"

#include <gtest/gtest.h>

#include <cctype>

using namespace vrex::host;
using vrex::testing::holddetect::modelPath;

namespace {

// A model that cannot be opened gives empty bytes, which the reader accepts as a model without
// graph. A missing file therefore shows up as absent names, not as a refusal.
QByteArray fileBytes(const char* model)
{
    QFile file(modelPath(model));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::vector<std::string> outputNames(const OnnxGraphEdges& edges)
{
    std::vector<std::string> names;
    for (const auto& output : edges.outputs) names.push_back(output.name);
    return names;
}

struct InputsCase {
    const char* model;
    std::vector<std::string> inputs;
};

// GoogleTest finds this overload through the argument's type and prints the model's name when a
// case fails.
void PrintTo(const InputsCase& c, std::ostream* os)
{
    *os << c.model;
}

class DeclaredInputs : public ::testing::TestWithParam<InputsCase> {};

struct MalformedCase {
    const char* name;
    QByteArray bytes;
};

void PrintTo(const MalformedCase& c, std::ostream* os)
{
    *os << c.name;
}

class MalformedModel : public ::testing::TestWithParam<MalformedCase> {};

// GoogleTest allows only letters, digits and underscores in a case name, so "no-inputs.onnx"
// becomes "no_inputs_onnx". The cast matters because isalnum is undefined for negative char
// values.
std::string testName(const char* text)
{
    std::string name;
    for (const char* c = text; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

}  // namespace

TEST(OnnxGraphReader, readsTheOutputsWithTheirElementTypesInOrder)
{
    const auto edges = readOnnxGraphEdges(fileBytes("full.onnx"));
    ASSERT_TRUE(edges);
    EXPECT_EQ(outputNames(*edges), (std::vector<std::string>{"boxes", "classes", "masks", "scores"}));
    std::vector<std::int32_t> types;
    for (const auto& output : edges->outputs) types.push_back(output.elementType);
    EXPECT_EQ(types, (std::vector<std::int32_t>{kOnnxFloat, kOnnxInt64, kOnnxFloat, kOnnxFloat}));
}

TEST_P(DeclaredInputs, areTheGraphInputsThatAreNotWeights)
{
    const auto edges = readOnnxGraphEdges(fileBytes(GetParam().model));
    ASSERT_TRUE(edges);
    EXPECT_EQ(edges->inputNames, GetParam().inputs);
}

INSTANTIATE_TEST_SUITE_P(Models, DeclaredInputs,
                         ::testing::Values(InputsCase{"full.onnx", {"image"}},
                                           InputsCase{"weights-as-inputs.onnx", {"image"}},
                                           InputsCase{"no-inputs.onnx", {}}),
                         [](const auto& testInfo) { return testName(testInfo.param.model); });

TEST_P(MalformedModel, isRefusedWithoutReadingPastItsEnd)
{
    EXPECT_FALSE(readOnnxGraphEdges(GetParam().bytes));
}

// The hex cases are protobuf fields broken in one place each. 3a7f announces 127 bytes where two
// follow; 08 starts a varint that runs for eleven bytes, past the limit of ten; 00 is a tag with
// field number zero; 09 announces eight bytes where four follow.
INSTANTIATE_TEST_SUITE_P(
    Bytes, MalformedModel,
    ::testing::Values(MalformedCase{"text", QByteArrayLiteral("this file holds no network\n")},
                      MalformedCase{"truncated", fileBytes("full.onnx").left(fileBytes("full.onnx").size() / 2)},
                      MalformedCase{"graphLongerThanFile", QByteArray::fromHex("3a7f0a01")},
                      MalformedCase{"endlessVarint", QByteArray::fromHex("08ffffffffffffffffffff01")},
                      MalformedCase{"fieldNumberZero", QByteArray::fromHex("0001")},
                      MalformedCase{"truncatedFixed64", QByteArray::fromHex("0901020304")}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Zero bytes are a valid protobuf message with all its fields absent, so the result must exist and
// be empty.
TEST(OnnxGraphReader, emptyBytesAreAModelWithoutGraph)
{
    const auto edges = readOnnxGraphEdges(QByteArray());
    ASSERT_TRUE(edges);
    EXPECT_TRUE(edges->inputNames.empty());
    EXPECT_TRUE(edges->outputs.empty());
}
