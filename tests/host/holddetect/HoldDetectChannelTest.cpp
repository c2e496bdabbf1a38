// The channel as the app uses it: calls from the app side of a hub to a HoldDetectChannel on the
// host side, running real models with the OpenCV runtime.
#include "host/holddetect/HoldDetectChannel.h"
#include "platform/channels/ChannelHub.h"
#include "platform/channels/MethodChannel.h"
#include "tests/host/holddetect/TestModels.h"
#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>

#include <opencv2/dnn.hpp>

#include <limits>

using namespace vrex::channels;
using vrex::host::HoldDetectChannel;
using vrex::testing::runUntil;
using vrex::testing::holddetect::expectedOutputs;
using vrex::testing::holddetect::loadFullModel;
using vrex::testing::holddetect::modelDirectory;
using vrex::testing::holddetect::modelPath;

namespace {

constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
const QString kBadArgs = QStringLiteral("modelPath, input, width and height are required");

// The input is a value of any kind, so a test can send floats, bytes or something that is no
// tensor at all.
EncodableMap detectArguments(const QString& model, EncodableValue input, std::int64_t width, std::int64_t height)
{
    return EncodableMap{{"modelPath", model}, {"input", std::move(input)}, {"width", width}, {"height", height}};
}

std::vector<std::uint8_t> zeroBytes(std::size_t count)
{
    return std::vector<std::uint8_t>(count, 0);
}

// Well-formed arguments with one entry changed, added or taken out.
EncodableMap withEntry(EncodableValue key, EncodableValue value)
{
    // The size fits the model, so only the changed entry can be at fault: 3 channels × 3 rows × 4
    // columns × 4 bytes a float = 144.
    EncodableMap arguments = detectArguments(modelPath("full.onnx"), zeroBytes(144), 4, 3);
    // Overwrites the entry if the key is there and adds it if not. The key need not be text: with
    // key 1 the four good entries stay, and the map must be refused for the extra one alone.
    arguments[std::move(key)] = std::move(value);
    return arguments;
}

EncodableMap replaced(const char* key, EncodableValue value)
{
    return withEntry(EncodableValue(key), std::move(value));
}

EncodableMap without(const char* key)
{
    EncodableMap arguments = detectArguments(modelPath("full.onnx"), zeroBytes(144), 4, 3);
    // Takes the key out altogether, which is another case than a key that is present with a null
    // value.
    arguments.erase(EncodableValue(key));
    return arguments;
}

// An image whose three channels peak at 2.75, -1.5 and 0.5, so the class output shows the
// fraction being dropped on both sides of zero.
std::vector<float> testImage(int width, int height)
{
    const int pixels = width * height;
    std::vector<float> image;
    // The channels follow one another whole, not pixel by pixel. For 4 × 3 the first climbs from
    // 2.75 - 0.25 × 11 = 0 to 2.75 at its last pixel, the second starts at its peak of -1.5 and
    // falls to -2.875, and the third jumps between -0.3 and 0.5, so each peak lies at a different
    // place.
    for (int i = 0; i < pixels; ++i) image.push_back(2.75f - 0.25f * float(pixels - 1 - i));
    for (int i = 0; i < pixels; ++i) image.push_back(-1.5f - 0.125f * float(i));
    for (int i = 0; i < pixels; ++i) image.push_back(float((i * 7) % 5) * 0.2f - 0.3f);
    return image;
}

std::vector<std::uint8_t> asBytes(const std::vector<float>& values)
{
    // Copies the floats' memory as it stands, in the machine's own byte order.
    const auto* first = reinterpret_cast<const std::uint8_t*>(values.data());
    return std::vector<std::uint8_t>(first, first + values.size() * sizeof(float));
}

// What OpenCV itself says when asked to load the file.
QString openCvImportError(const QString& path)
{
    // The wording is fetched while the test runs, so it need not be written down here. An empty
    // result means that the file loaded, which the caller has to rule out.
    try {
        cv::dnn::readNetFromONNX(QFile::encodeName(path).toStdString());
    } catch (const cv::Exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// Both ends of the channel live in this one process, joined by the hub, so an answer arrives only
// while the test runs the event loop.
class HoldDetect : public ::testing::Test {
protected:
    MethodResponse call(const QString& method, const EncodableValue& arguments)
    {
        std::optional<MethodResponse> answer;
        app_.invokeMethod(method, arguments, [&](const MethodResponse& response) { answer = response; });
        EXPECT_TRUE(runUntil([&] { return answer.has_value(); }, 30000)) << "no answer to " << method.toStdString();
        // The failed expectation above does not end the test. A made-up error stands in for the
        // answer, so that the empty optional is not read.
        return answer.value_or(MethodResponse::error(QStringLiteral("no answer")));
    }

    MethodResponse detect(const EncodableValue& arguments) { return call(QStringLiteral("detect"), arguments); }

    // The assertion leaves only this helper when the response is no error, which keeps error()
    // from being read; the calling test goes on.
    static void expectError(const MethodResponse& response, const QString& code, const QString& message)
    {
        ASSERT_TRUE(response.isError()) << describe(response.value()).toStdString();
        EXPECT_EQ(response.error().code, code);
        EXPECT_EQ(response.errorMessage(), message);
        EXPECT_TRUE(response.error().details.isNull());
    }

    // Members are destroyed in reverse order, so the two ends go before the hub they were built
    // on. The host end is held by pointer so that a test can take it away early.
    ChannelHub hub_;
    std::unique_ptr<HoldDetectChannel> host_ = std::make_unique<HoldDetectChannel>(hub_.hostSide());
    MethodChannel app_{hub_.appSide(), QStringLiteral("com.vrex.sk/holddetect")};
};

// The byte count stands apart from width and height, so a case can make them disagree.
struct SizeCase {
    const char* name;
    std::int64_t width;
    std::int64_t height;
    std::size_t bytes;
    const char* model;  // nullptr: no file at the path
    const char* message;
};

// The test framework looks this up by the type's namespace, so it has to stay beside the struct.
void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << c.name;
}

// HoldDetect is already a test class, so only the parameter interface is added; TestWithParam
// would bring in a second test base.
class HoldDetectSize : public HoldDetect, public ::testing::WithParamInterface<SizeCase> {};

struct BadArgsCase {
    const char* name;
    EncodableValue arguments;
};

void PrintTo(const BadArgsCase& c, std::ostream* os)
{
    *os << c.name;
}

class HoldDetectBadArgs : public HoldDetect, public ::testing::WithParamInterface<BadArgsCase> {};

class HoldDetectMethod : public HoldDetect, public ::testing::WithParamInterface<const char*> {};

struct RuntimeFailureCase {
    const char* name;
    QString path;
};

void PrintTo(const RuntimeFailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class HoldDetectRuntimeFailure : public HoldDetect, public ::testing::WithParamInterface<RuntimeFailureCase> {};

// Serves each case type that has a name field. The names become part of the test's name, so they
// must be unique within a suite and hold no spaces or signs.
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

}  // namespace

// The case one byte short has both faults, a wrong size and no file. That it reports the size is
// what fixes the order of the two checks.
TEST_P(HoldDetectSize, isCheckedBeforeTheModelFile)
{
    const SizeCase& c = GetParam();
    const QString model = c.model ? modelPath(c.model) : modelPath("nowhere.onnx");
    expectError(detect(detectArguments(model, zeroBytes(c.bytes), c.width, c.height)),
                QStringLiteral("detect_failed"), QString::fromUtf8(c.message));
}

// The right size for 2 × 2 is 3 × 2 × 2 × 4 = 48 bytes. The message names height before width. The
// huge sizes must not be multiplied in plain 64 bits: for the smallest ones, 12 × 2^63 wraps round
// to 0, which would match the 0 bytes sent and let the call through.
INSTANTIATE_TEST_SUITE_P(
    Inputs, HoldDetectSize,
    ::testing::Values(
        SizeCase{"rightSizeNoFile", 2, 2, 48, nullptr, "the network file is missing"},
        SizeCase{"oneByteShort", 2, 2, 47, nullptr, "the tensor has 47 bytes, expected 3 × 2 × 2 floats"},
        SizeCase{"heightNamedFirst", 4, 3, 100, "full.onnx", "the tensor has 100 bytes, expected 3 × 3 × 4 floats"},
        SizeCase{"productOverflows", std::int64_t{1} << 62, 2, 48, "full.onnx",
                 "the tensor has 48 bytes, expected 3 × 2 × 4611686018427387904 floats"},
        SizeCase{"largestSizes", kInt64Max, kInt64Max, 48, "full.onnx",
                 "the tensor has 48 bytes, expected 3 × 9223372036854775807 × 9223372036854775807 floats"},
        SizeCase{"smallestSizes", kInt64Min, -1, 0, nullptr,
                 "the tensor has 0 bytes, expected 3 × -1 × -9223372036854775808 floats"}),
    caseName<SizeCase>);

TEST_P(HoldDetectBadArgs, areRefusedWithoutRunning)
{
    expectError(detect(GetParam().arguments), QStringLiteral("bad_args"), kBadArgs);
}

// Types are taken strictly: 4.0 is refused although it is a whole number, and so is a list of
// numbers in place of a typed buffer. The list argument holds the right values, but without their
// names.
INSTANTIATE_TEST_SUITE_P(
    Arguments, HoldDetectBadArgs,
    ::testing::Values(
        BadArgsCase{"noHeight", without("height")},
        BadArgsCase{"noModelPath", without("modelPath")},
        BadArgsCase{"widthAsText", replaced("width", "4")},
        BadArgsCase{"widthAsDouble", replaced("width", 4.0)},
        BadArgsCase{"heightAsNull", replaced("height", EncodableValue())},
        BadArgsCase{"inputAsText", replaced("input", "pixels")},
        BadArgsCase{"inputAsList", replaced("input", EncodableList{1.0, 2.0})},
        BadArgsCase{"modelPathAsNumber", replaced("modelPath", 7)},
        BadArgsCase{"keyNotText", withEntry(EncodableValue(1), "one")},
        BadArgsCase{"listArgument", EncodableList{modelPath("full.onnx"), zeroBytes(144), 4, 3}},
        BadArgsCase{"noArgument", EncodableValue()}),
    caseName<BadArgsCase>);

TEST_P(HoldDetectMethod, otherThanDetectIsNotImplemented)
{
    // The arguments are good, so the name alone decides. It must match exactly, in case and
    // without a trailing space.
    EXPECT_TRUE(call(QString::fromUtf8(GetParam()), detectArguments(modelPath("full.onnx"), zeroBytes(144), 4, 3))
                    .isNotImplemented());
}

// The names are built from the index because "detect " holds a space, which a test's name may not.
INSTANTIATE_TEST_SUITE_P(Names, HoldDetectMethod, ::testing::Values("Detect", "DETECT", "detect ", "run"),
                         [](const auto& testInfo) { return "case" + std::to_string(testInfo.index); });

TEST_F(HoldDetect, runAnswersTheFourOutputsTheModelComputes)
{
    const auto model = loadFullModel();
    ASSERT_EQ(model.width, 4);
    const std::vector<float> image = testImage(model.width, model.height);
    const auto expected = expectedOutputs(model, image);
    // Checks the reference before it is used: 2.75, -1.5 and 0.5 lose their fraction towards zero.
    // Rounding down would give -2 for the second.
    ASSERT_EQ(expected.classes, (std::vector<std::int64_t>{2, -1, 0}));

    // The input's bytes count whatever element type they are sent as.
    for (const EncodableValue& input : {EncodableValue(image), EncodableValue(asBytes(image))}) {
        const MethodResponse response =
            detect(detectArguments(modelPath("full.onnx"), input, model.width, model.height));
        ASSERT_TRUE(response.isSuccess()) << response.errorMessage().toStdString();
        const EncodableValue& answer = response.value();
        ASSERT_EQ(answer.toMap()->size(), 4u);

        const auto* boxes = answer["boxes"].getIf<std::vector<float>>();
        const auto* classes = answer["classes"].getIf<std::vector<std::int64_t>>();
        const auto* masks = answer["masks"].getIf<std::vector<float>>();
        const auto* scores = answer["scores"].getIf<std::vector<float>>();
        // getIf gives null when the list has another element type, so this also proves the types
        // and guards the reads below.
        ASSERT_TRUE(boxes && classes && masks && scores) << describe(answer).toStdString();
        EXPECT_EQ(boxes->size(), model.elementCount("boxes"));
        EXPECT_EQ(classes->size(), model.elementCount("classes"));
        EXPECT_EQ(masks->size(), model.elementCount("masks"));
        EXPECT_EQ(scores->size(), model.elementCount("scores"));

        EXPECT_EQ(*classes, expected.classes);
        // Floats may differ slightly between the two computations, while the classes above are
        // whole numbers and must be equal. The size assertion leaves only the lambda and keeps the
        // loop within both lists.
        const auto expectNear = [](const std::vector<float>& actual, const std::vector<float>& wanted, const char* name) {
            ASSERT_EQ(actual.size(), wanted.size()) << name;
            for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], wanted[i], 1e-5) << name << '[' << i << ']';
        };
        expectNear(*boxes, expected.boxes, "boxes");
        expectNear(*masks, expected.masks, "masks");
        expectNear(*scores, expected.scores, "scores");
    }
}

TEST_F(HoldDetect, missingOutputIsNamed)
{
    const std::vector<float> image = testImage(4, 3);
    // The size is right and the file is there, so this gets past the checks on the input and fails
    // over the model's outputs.
    expectError(detect(detectArguments(modelPath("no-masks.onnx"), image, 4, 3)), QStringLiteral("detect_failed"),
                QStringLiteral("no output masks"));
}

TEST_P(HoldDetectRuntimeFailure, carriesOpenCvsOwnText)
{
    const QString expected = openCvImportError(GetParam().path);
    // If OpenCV could load the file, there would be no text to compare with and the case would
    // prove nothing.
    ASSERT_FALSE(expected.isEmpty()) << "OpenCV loads " << GetParam().path.toStdString();
    expectError(detect(detectArguments(GetParam().path, testImage(4, 3), 4, 3)), QStringLiteral("detect_failed"),
                expected);
}

// The directory exists, so it is not reported as a missing file but goes on to OpenCV, whose
// complaint comes back instead.
INSTANTIATE_TEST_SUITE_P(Models, HoldDetectRuntimeFailure,
                         ::testing::Values(RuntimeFailureCase{"notAModel", modelPath("invalid.onnx")},
                                           RuntimeFailureCase{"directory", modelDirectory()},
                                           RuntimeFailureCase{"noDeclaredInputs", modelPath("no-inputs.onnx")}),
                         caseName<RuntimeFailureCase>);

TEST_F(HoldDetect, sizesThatNoTensorCanHaveFailAndLeaveNothingBehind)
{
    // Both pass the byte count check: (-2) × 3 × (-2) × 4 = 48, and 0 = 0.
    expectError(detect(detectArguments(modelPath("full.onnx"), zeroBytes(48), -2, -2)),
                QStringLiteral("detect_failed"), QStringLiteral("a tensor of shape [3, -2, -2] is not supported"));
    expectError(detect(detectArguments(modelPath("full.onnx"), zeroBytes(0), 0, 0)), QStringLiteral("detect_failed"),
                QStringLiteral("a tensor of shape [3, 0, 0] is not supported"));
    // The same channel has to run a good call after both failures.
    EXPECT_TRUE(detect(detectArguments(modelPath("full.onnx"), testImage(4, 3), 4, 3)).isSuccess());
}

TEST_F(HoldDetect, callsSentAtOnceAreAnsweredInSendOrder)
{
    // A slow run, then a call that fails at once, then a quick run: each waits for the one before.
    const std::vector<EncodableMap> calls{
        detectArguments(modelPath("large.onnx"), testImage(256, 256), 256, 256),
        detectArguments(modelPath("full.onnx"), zeroBytes(47), 2, 2),
        detectArguments(modelPath("full.onnx"), testImage(4, 3), 4, 3),
    };
    std::vector<std::pair<std::size_t, MethodResponse>> answers;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        // The index is captured by value, as it changes with each round; the list is shared, so it
        // records the order in which answers come in.
        app_.invokeMethod(QStringLiteral("detect"), calls[i],
                          [&answers, i](const MethodResponse& response) { answers.emplace_back(i, response); });
    }
    ASSERT_TRUE(runUntil([&] { return answers.size() == calls.size(); }, 30000));
    // The second call fails on its size without any model run, so it could easily overtake the
    // slow first one. The app can rely on it not doing so.
    EXPECT_EQ(answers[0].first, 0u);
    EXPECT_EQ(answers[1].first, 1u);
    EXPECT_EQ(answers[2].first, 2u);
    EXPECT_TRUE(answers[0].second.isSuccess()) << answers[0].second.errorMessage().toStdString();
    EXPECT_TRUE(answers[1].second.isError());
    EXPECT_TRUE(answers[2].second.isSuccess()) << answers[2].second.errorMessage().toStdString();
}

TEST_F(HoldDetect, callAfterTheInstanceIsGoneIsAnsweredNull)
{
    // Only the host end goes; the hub and the app's end stay and can still carry a call.
    host_.reset();
    const MethodResponse response = detect(detectArguments(modelPath("full.onnx"), testImage(4, 3), 4, 3));
    // The answer counts as a success with a null value, not as an error or "not implemented", so a
    // caller must check the value before reading outputs from it.
    ASSERT_TRUE(response.isSuccess());
    EXPECT_TRUE(response.value().isNull());
}
