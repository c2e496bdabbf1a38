// Detection end to end: the app's detector and runner talking through a channel hub to the host's
// real hold-detection channel, which runs a model answering fixed detections; and every way a
// detection call fails.
#include "core/holds/detect/DetectCall.h"
#include "core/holds/detect/DetectInput.h"
#include "core/holds/detect/DetectionOutput.h"
#include "core/holds/detect/HoldDetectErrors.h"
#include "core/holds/detect/HoldDetectNative.h"
#include "core/holds/detect/HoldDetectRunner.h"
#include "core/holds/detect/HoldDetector.h"
#include "host/holddetect/HoldDetectChannel.h"
#include "platform/channels/ChannelHub.h"
#include "platform/channels/MethodChannel.h"
#include "platform/channels/StandardMethodCodec.h"
#include "tests/support/AwaitTask.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <memory>
#include <stdexcept>

using vrex::DetectionOutput;
using vrex::HoldDetector;
using vrex::HoldDetectNative;
using vrex::HoldDetectRunner;
using vrex::ScannedHolds;
using vrex::channels::ChannelHub;
using vrex::channels::EncodableList;
using vrex::channels::EncodableMap;
using vrex::channels::EncodableValue;
using vrex::channels::MethodCall;
using vrex::channels::MethodChannel;
using vrex::channels::MethodResult;
using vrex::testing::awaitTask;

namespace {

// 800 * 4 / 3 is 1066.67, so 1067 by 800 is a 4:3 picture to the nearest pixel, the same shape as
// the photos in the runner tests.
constexpr int kInputWidth = 1067;
constexpr int kInputHeight = 800;
const QString kModel = QStringLiteral(VREX_HOLDS_DETECT_TEST_MODEL);

// The detections the model answers, as the host sends them.
DetectionOutput modelAnswer()
{
    // An answer file that cannot be opened gives an output without scores. The end-to-end test
    // asserts eight scores before it compares holds, so it stops there.
    QFile file(QStringLiteral(VREX_HOLDS_DETECT_TEST_ANSWER));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    DetectionOutput output;
    for (const auto& v : json[QStringLiteral("boxes")].toArray()) output.boxes.append(v.toDouble());
    for (const auto& v : json[QStringLiteral("classes")].toArray()) output.classes.append(v.toInteger());
    for (const auto& v : json[QStringLiteral("masks")].toArray()) output.masks.append(v.toDouble());
    for (const auto& v : json[QStringLiteral("scores")].toArray()) output.scores.append(v.toDouble());
    output.width = json[QStringLiteral("width")].toInt();
    output.height = json[QStringLiteral("height")].toInt();
    // JSON numbers do not say how wide they were on the channel, so the flag is set by hand.
    // holdsFromDetections needs it to keep the detection whose score is 0.01 as a 32-bit float.
    output.singlePrecisionScores = true;
    return output;
}

QByteArray greyRgba(int width, int height)
{
    // Four bytes a pixel, all at 0x80. Widening the first factor makes the whole product a
    // qsizetype instead of an int. The content hardly matters, as the model's detections are
    // fixed.
    return QByteArray(qsizetype(width) * height * 4, char(0x80));
}

QByteArray jpegOf(const QImage& image)
{
    QByteArray bytes;
    // The buffer writes into `bytes` through a pointer. `bytes` is declared first, so it outlives
    // the buffer.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}

// The bytes come by value because a coroutine copies its parameters into its own frame, so the
// task does not depend on the caller's array. Bytes that are no JPEG end in a null image, not an
// exception.
QCoro::Task<QImage> decodeJpeg(QByteArray bytes)
{
    co_return QImage::fromData(bytes, "JPG");
}

QCoro::Task<QImage> failToLoad()
{
    throw std::runtime_error("the file is gone");
    // Never reached, but a co_return is what makes this function a coroutine. Without it the throw
    // would leave the call itself instead of being stored in the task and raised where the task is
    // awaited.
    co_return QImage();
}

// The app side of a hub attached as at start-up; the host side gets whatever a test puts there.
class HoldDetectorTest : public ::testing::Test {
protected:
    // HoldDetectNative is reached through static calls, so its link to the hub outlasts a single
    // fixture. TearDown runs before the members are destroyed, so the link is cut while hub_ still
    // exists.
    void SetUp() override { HoldDetectNative::init(hub_.appSide()); }
    void TearDown() override { HoldDetectNative::detach(); }

    void attachRealHost() { host_ = std::make_unique<vrex::host::HoldDetectChannel>(hub_.hostSide()); }

    // A host that answers every detect call with `answer`.
    void attachHostAnswering(std::function<void(const MethodCall&, MethodResult)> answer)
    {
        // The assignment destroys an earlier fake host before the handler is set on the new one,
        // so nothing the old channel does as it goes can touch the new handler. The name must
        // match the one the app calls.
        fakeHost_ = std::make_unique<MethodChannel>(hub_.hostSide(), QStringLiteral("com.vrex.sk/holddetect"));
        fakeHost_->setMethodCallHandler(std::move(answer));
    }

    void attachHostReplying(EncodableValue reply)
    {
        // The reply is captured by copy, because the handler runs after this function has returned
        // and may be called more than once.
        attachHostAnswering([reply](const MethodCall&, MethodResult result) { result.success(reply); });
    }

    // Pixels and size agree here, so any exception comes from the channel or the answer. awaitTask
    // passes that exception on, which is what the failure tests catch.
    ScannedHolds detectGrey() { return awaitTask(HoldDetector::detect(kModel, greyRgba(kInputWidth, kInputHeight), kInputWidth, kInputHeight), 20000); }

    // Members are destroyed in reverse order, so both kinds of host go before the hub they are
    // attached to. Keep the hub first.
    ChannelHub hub_;
    std::unique_ptr<vrex::host::HoldDetectChannel> host_;
    std::unique_ptr<MethodChannel> fakeHost_;
};

// A well-formed answer of two holds, as lists of plain numbers or as typed data.
EncodableMap twoHoldAnswer(bool typed)
{
    // Each box is left, top, right, bottom in input pixels. The centres are (150, 140) and (450,
    // 350), and the tests look for the holds there.
    std::vector<double> boxes{100, 100, 200, 180, 400, 300, 500, 400};
    // The masks lie back to back, 28 * 28 = 784 values each, so the second one starts at index
    // 784. Rows and columns 6 to 21 are set, a 16 by 16 block around 13.5, the middle of the mask,
    // which puts each hold at the centre of its box.
    std::vector<double> masks(2 * DetectionOutput::maskValues, 0.0);
    for (int r = 6; r < 22; ++r) {
        for (int c = 6; c < 22; ++c) {
            masks[static_cast<std::size_t>(r * 28 + c)] = 0.9;
            masks[static_cast<std::size_t>(784 + r * 28 + c)] = 0.9;
        }
    }
    EncodableMap answer;
    if (typed) {
        answer.emplace("boxes", std::vector<float>(boxes.begin(), boxes.end()));
        answer.emplace("classes", std::vector<std::int64_t>{0, 0});
        answer.emplace("masks", std::vector<float>(masks.begin(), masks.end()));
        answer.emplace("scores", std::vector<float>{0.5f, 0.6f});
    } else {
        const auto list = [](const std::vector<double>& values) {
            EncodableList out;
            for (const double v : values) out.emplace_back(v);
            return out;
        };
        answer.emplace("boxes", list(boxes));
        // Whole numbers and doubles are mixed in one list, here and in the scores, so a reader
        // that accepts only one number type fails.
        answer.emplace("classes", EncodableList{EncodableValue(0), EncodableValue(0.0)});
        answer.emplace("masks", list(masks));
        answer.emplace("scores", EncodableList{EncodableValue(0.5), EncodableValue(1)});
    }
    return answer;
}

// ---- end to end ---------------------------------------------------------------------------------

TEST_F(HoldDetectorTest, detectsTheModelsHoldsThroughTheHostChannel)
{
    attachRealHost();
    std::vector<int> stages;
    std::vector<bool> onUiThread;
    // The callback captures local vectors by reference. That holds because the task is awaited
    // below, before they go out of scope.
    auto task = HoldDetector::detect(kModel, greyRgba(kInputWidth, kInputHeight), kInputWidth, kInputHeight,
                                     [&](int stage) {
                                         stages.push_back(stage);
                                         onUiThread.push_back(QThread::currentThread() == qApp->thread());
                                     });
    const ScannedHolds holds = awaitTask(std::move(task), 20000);

    EXPECT_EQ(stages, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(onUiThread, (std::vector<bool>{true, true, true}));
    // Of the eight fixed detections four are holds: a disk, the one of score exactly 0.01 (sent as a
    // 32-bit float), one past the photo's corner and a square. Class 1, score 0.009, a box 1.9
    // wide and an empty mask are dropped.
    const DetectionOutput answer = modelAnswer();
    ASSERT_EQ(answer.scores.size(), 8);
    // The expected holds go through the same post-processing as the received ones, so equality
    // shows that the channel changed nothing. The checks on x below pin the positions
    // independently.
    const ScannedHolds expected = holdsFromDetections(answer);
    ASSERT_EQ(expected.size(), 4);
    EXPECT_EQ(holds, expected);
    // Positions are fractions of the input size: 180 / 1067 is about 0.169, and 560 / 1067 about
    // 0.525.
    EXPECT_NEAR(holds[0].x, 180.0 / kInputWidth, 0.01);
    EXPECT_NEAR(holds[1].x, 560.0 / kInputWidth, 0.01);
    EXPECT_EQ(holds[2].outline.size() > 0, true);
    for (const auto& hold : holds) {
        for (const double v : hold.outline) {
            EXPECT_GE(v, 0.0);
            EXPECT_LE(v, 1.0);
        }
    }
    // Compared as doubles the score of 0.01 would have been lost.
    DetectionOutput asDoubles = answer;
    asDoubles.singlePrecisionScores = false;
    // The 32-bit float nearest to 0.01 is about 0.0099999998, just under the threshold as a
    // double, so three of the four holds remain.
    EXPECT_EQ(holdsFromDetections(asDoubles).size(), 3);
}

TEST_F(HoldDetectorTest, runnerTakesAJpegToHoldsAtTheInputSize)
{
    attachRealHost();
    QImage photo(400, 300, QImage::Format_RGB32);
    photo.fill(QColor(90, 120, 60));
    const QByteArray jpeg = jpegOf(photo);
    ASSERT_FALSE(jpeg.isEmpty());

    std::vector<int> stages;
    auto task = HoldDetectRunner::run(kModel, [jpeg] { return decodeJpeg(jpeg); },
                                      [&stages](int stage) { stages.push_back(stage); });
    const ScannedHolds holds = awaitTask(std::move(task), 20000);
    // One stage more than the detector reports on its own. A run whose photo fails to load stops
    // after stage 0, so that stage comes before the photo is there.
    EXPECT_EQ(stages, (std::vector<int>{0, 1, 2, 3}));
    // Outlines are fractions of the input size, so scaling the 400 by 300 photo to a size other
    // than the answer's would shift them.
    EXPECT_EQ(holds, holdsFromDetections(modelAnswer()));
}

TEST_F(HoldDetectorTest, runnerWithoutStageCallbackStillDetects)
{
    attachRealHost();
    // Larger than the input size, so this photo has to be scaled down, where the one in the
    // previous test is scaled up.
    QImage photo(4000, 3000, QImage::Format_RGB32);
    photo.fill(QColor(20, 30, 40));
    // The lambda only returns the task and is no coroutine itself. If it used co_return, its
    // captures would stay in the closure, and the task could outlive them.
    auto loader = [photo]() -> QCoro::Task<QImage> { return decodeJpeg(jpegOf(photo)); };
    EXPECT_EQ(awaitTask(HoldDetectRunner::run(kModel, loader), 20000).size(), 4);
}

TEST_F(HoldDetectorTest, typedDataAndPlainNumberListsAreBothRead)
{
    for (const bool typed : {true, false}) {
        attachHostReplying(twoHoldAnswer(typed));
        const ScannedHolds holds = detectGrey();
        // An assertion, not an expectation, because the lines below index both holds.
        ASSERT_EQ(holds.size(), 2) << typed;
        EXPECT_NEAR(holds[0].x, 150.0 / kInputWidth, 0.01) << typed;
        EXPECT_NEAR(holds[1].y, 350.0 / kInputHeight, 0.01) << typed;
    }
}

// ---- failures -----------------------------------------------------------------------------------

TEST_F(HoldDetectorTest, aHostWithoutTheChannelFailsTheCall)
{
    // SetUp has initialised the app side, but nothing listens on the host side. After the detach
    // below there is no app channel either, and both cases must give the same error. TearDown then
    // detaches a second time, so detach has to tolerate that.
    EXPECT_THROW(detectGrey(), vrex::HoldDetectChannelMissing);
    HoldDetectNative::detach();
    EXPECT_FALSE(HoldDetectNative::isInitialised());
    EXPECT_THROW(detectGrey(), vrex::HoldDetectChannelMissing);
}

TEST_F(HoldDetectorTest, theHostsErrorsFailTheCall)
{
    attachRealHost();
    // A model file that is not there.
    try {
        awaitTask(HoldDetector::detect(kModel + QStringLiteral(".missing"), greyRgba(kInputWidth, kInputHeight),
                                       kInputWidth, kInputHeight),
                  20000);
        FAIL() << "no error";
    } catch (const vrex::HoldDetectChannelError& e) {
        // The code and message must arrive just as the host gave them.
        EXPECT_EQ(e.code(), QStringLiteral("detect_failed"));
        EXPECT_EQ(e.message(), QStringLiteral("the network file is missing"));
    }
}

TEST_F(HoldDetectorTest, anyChannelErrorFailsTheCall)
{
    // "x" is a made-up code and "cancelled" might be mistaken for a quiet end. Neither gets
    // special treatment: each one surfaces with its own code.
    for (const QString& code : {QStringLiteral("bad_args"), QStringLiteral("cancelled"), QStringLiteral("x")}) {
        // The old channel goes before the next one is created on the same name.
        fakeHost_.reset();
        attachHostAnswering([code](const MethodCall&, MethodResult result) { result.error(code, QStringLiteral("no")); });
        try {
            detectGrey();
            FAIL() << "no error for " << code.toStdString();
        } catch (const vrex::HoldDetectChannelError& e) {
            EXPECT_EQ(e.code(), code);
            EXPECT_EQ(e.message(), QStringLiteral("no"));
        }
    }
}

TEST_F(HoldDetectorTest, unreadableAnswersFailTheCall)
{
    EncodableMap withoutMasks = twoHoldAnswer(true);
    withoutMasks.erase(EncodableValue("masks"));
    EncodableMap scoresAsText = twoHoldAnswer(true);
    scoresAsText[EncodableValue("scores")] = EncodableValue("0.5, 0.6");
    EncodableMap boxesOfTexts = twoHoldAnswer(false);
    boxesOfTexts[EncodableValue("boxes")] = EncodableList{EncodableValue("100"), EncodableValue("100")};
    EncodableMap classesOfBooleans = twoHoldAnswer(false);
    // A boolean is not a number here. Read as 0, false would pass for the class of a hold.
    classesOfBooleans[EncodableValue("classes")] = EncodableList{EncodableValue(false), EncodableValue(false)};
    EncodableMap shortMasks = twoHoldAnswer(true);
    // Two scores imply 2 * 784 = 1568 mask values, and this is 1567, one short. The boxes below
    // are one short as well, seven values instead of eight.
    shortMasks[EncodableValue("masks")] = std::vector<float>(784 + 783, 0.9f);
    EncodableMap shortBoxes = twoHoldAnswer(true);
    shortBoxes[EncodableValue("boxes")] = std::vector<float>{1, 2, 3, 4, 5, 6, 7};

    struct Case {
        const char* name;
        EncodableValue reply;
    };
    const Case cases[] = {
        {"a text", EncodableValue("holds")},
        {"a list", EncodableValue(EncodableList{})},
        {"no masks", withoutMasks},
        {"scores as text", scoresAsText},
        {"boxes of texts", boxesOfTexts},
        {"classes of booleans", classesOfBooleans},
        {"masks shorter than the scores imply", shortMasks},
        {"boxes shorter than the scores imply", shortBoxes},
    };
    for (const auto& c : cases) {
        fakeHost_.reset();
        attachHostReplying(c.reply);
        EXPECT_THROW(detectGrey(), vrex::HoldDetectReplyError) << c.name;
    }
}

TEST_F(HoldDetectorTest, aNullAnswerIsNoAnswerFromTheNetwork)
{
    // A default-constructed value is null, so the host reports success without a result. That is a
    // different failure from an answer of the wrong shape.
    attachHostReplying(EncodableValue());
    std::vector<int> stages;
    try {
        awaitTask(HoldDetector::detect(kModel, greyRgba(kInputWidth, kInputHeight), kInputWidth, kInputHeight,
                                       [&stages](int stage) { stages.push_back(stage); }));
        FAIL() << "no error";
    } catch (const vrex::HoldDetectNoAnswer& e) {
        EXPECT_STREQ(e.what(), "no answer from the network");
    }
    // The answer never arrived as far as the stages go.
    EXPECT_EQ(stages, (std::vector<int>{0, 1}));
}

TEST_F(HoldDetectorTest, anAnswerOfNoDetectionsIsAnEmptyList)
{
    // All four keys are present with empty lists. No scores imply no boxes, classes or masks, so
    // this is a valid answer, while a missing key is an error.
    EncodableMap empty;
    empty.emplace("boxes", std::vector<float>{});
    empty.emplace("classes", std::vector<std::int64_t>{});
    empty.emplace("masks", std::vector<float>{});
    empty.emplace("scores", std::vector<float>{});
    attachHostReplying(empty);
    EXPECT_TRUE(detectGrey().isEmpty());
}

TEST_F(HoldDetectorTest, theRequestCarriesTheTensorAndSize)
{
    EncodableValue received;
    attachHostAnswering([&received](const MethodCall& call, MethodResult result) {
        received = call.arguments;
        // The returned holds are ignored. A well-formed answer only lets the task finish without
        // throwing, so that the request can be examined.
        result.success(twoHoldAnswer(true));
    });
    // Two pixels: R 10, G 20, B 30 and R 1, G 2, B 3.
    const QByteArray rgba("\x0a\x14\x1e\xff\x01\x02\x03\xff", 8);
    awaitTask(HoldDetector::detect(QStringLiteral("/models/holds.onnx"), rgba, 2, 1));
    EXPECT_EQ(received["modelPath"].toText(), QStringLiteral("/models/holds.onnx"));
    EXPECT_EQ(received["width"].toInt(), 2);
    EXPECT_EQ(received["height"].toInt(), 1);
    // getIf gives null unless the tensor travelled as typed 32-bit floats, so a list of plain
    // numbers fails the assertion below.
    const auto* input = received["input"].getIf<std::vector<float>>();
    ASSERT_NE(input, nullptr);
    // One plane per colour in the order blue, green, red: 30 and 3, then 20 and 2, then 10 and 1.
    // Alpha is left out and the values stay in the byte range, not scaled to 0 to 1.
    EXPECT_EQ(*input, (std::vector<float>{30, 3, 20, 2, 10, 1}));
}

TEST_F(HoldDetectorTest, pixelsThatDoNotFillTheSizeAreRefusedBeforeAnythingIsSent)
{
    bool called = false;
    attachHostAnswering([&called](const MethodCall&, MethodResult result) {
        called = true;
        result.success();
    });
    // Two by two pixels need 16 bytes, so 15 is one short. The next call has 16 bytes but a width
    // of zero, which is refused too.
    EXPECT_THROW(awaitTask(HoldDetector::detect(kModel, QByteArray(15, 0), 2, 2)), std::invalid_argument);
    EXPECT_THROW(awaitTask(HoldDetector::detect(kModel, QByteArray(16, 0), 0, 2)), std::invalid_argument);
    // Lets a message that was queued by mistake reach the handler. Without this the flag could
    // still be false only because nothing had been delivered yet.
    vrex::testing::drainEvents();
    EXPECT_FALSE(called);
}

TEST_F(HoldDetectorTest, aPhotoThatCannotBeLoadedFailsTheRun)
{
    attachRealHost();
    std::vector<int> stages;
    const auto record = [&stages](int stage) { stages.push_back(stage); };
    try {
        // The loader's own exception comes out of the run with its type and text unchanged, not
        // wrapped in a detection error.
        awaitTask(HoldDetectRunner::run(kModel, [] { return failToLoad(); }, record));
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the file is gone");
    }
    EXPECT_EQ(stages, (std::vector<int>{0}));

    // Bytes that are no picture decode to an empty image.
    const QByteArray garbage("not a photo");
    EXPECT_THROW(awaitTask(HoldDetectRunner::run(kModel, [garbage] { return decodeJpeg(garbage); })),
                 vrex::HoldDetectImageError);
    // An empty loader function is reported as an image error. Calling it unchecked would throw
    // std::bad_function_call instead.
    EXPECT_THROW(awaitTask(HoldDetectRunner::run(kModel, {})), vrex::HoldDetectImageError);
}

TEST_F(HoldDetectorTest, aReplyThatCannotBeDecodedFailsTheCall)
{
    // Sits on the messenger below the method channel, so the reply skips the codec that a
    // MethodChannel would encode it with.
    hub_.hostSide().setMessageHandler(QStringLiteral("com.vrex.sk/holddetect"),
                                      [](const QByteArray&, vrex::channels::BinaryMessenger::Reply reply) {
                                          // The length is given because the first byte is zero. A
                                          // constructor that reads a C string would stop there and
                                          // make an empty reply.
                                          reply(QByteArray("\x00\x07\xff", 3));
                                      });
    EXPECT_THROW(detectGrey(), vrex::HoldDetectReplyError);
}

TEST(DetectCall, isEncodedAsTheMethodCodecEncodesTheSameCall)
{
    struct Case {
        QString modelPath;
        int width;
        int height;
    };
    const Case cases[] = {
        {QStringLiteral("/m.onnx"), 1, 1},
        {QStringLiteral("/data/modules/hold-detect/holds-v3.onnx"), 3, 2},
        // Paths of other lengths and non-ASCII text move the tensor's alignment padding.
        {QStringLiteral("/Users/Zuzana Kov\u00e1\u010dov\u00e1/holds.onnx"), 37, 11},
        {QString(300, QLatin1Char('p')), 300, 2},
    };
    for (const auto& c : cases) {
        QByteArray rgba;
        // The channels follow different patterns, so swapped planes or a wrong offset show up:
        // pixel 1 is 1, 7, 254. Red wraps after 251 pixels and the others after 256, which the
        // cases of 407 and 600 pixels reach. Alpha is a constant 1 and must not appear in the
        // tensor.
        for (int p = 0; p < c.width * c.height; ++p) {
            rgba.append(char(p % 251)).append(char((p * 7) % 256)).append(char(255 - p % 256)).append(char(1));
        }
        EncodableMap arguments;
        arguments.emplace("modelPath", c.modelPath);
        arguments.emplace("input", vrex::rgbaToBgrPlanar(rgba, c.width, c.height));
        arguments.emplace("width", c.width);
        arguments.emplace("height", c.height);
        // The general codec is the reference. encodeDetectCall takes the raw RGBA pixels and must
        // give the same bytes, so the host can decode the call like any other.
        const QByteArray expected = vrex::channels::StandardMethodCodec::instance().encodeMethodCall(
            {QStringLiteral("detect"), EncodableValue(arguments)});
        EXPECT_EQ(vrex::encodeDetectCall(c.modelPath, rgba, c.width, c.height), expected) << c.width << " x " << c.height;
    }
    // Two pixels need eight bytes, so seven are refused. Eight bytes with a width of zero are
    // refused as well.
    EXPECT_THROW(vrex::encodeDetectCall(QStringLiteral("/m"), QByteArray(7, 0), 2, 1), std::invalid_argument);
    EXPECT_THROW(vrex::encodeDetectCall(QStringLiteral("/m"), QByteArray(8, 0), 0, 1), std::invalid_argument);
}

TEST(DetectionOutputOf, readsNumbersInThePrecisionTheyCameIn)
{
    EncodableMap reply;
    reply.emplace("boxes", std::vector<std::int32_t>{1, 2, 3, 4});
    // Truncation goes towards zero, so 0.9 and -0.5 both become 0, the class of a hold. Rounding
    // down would turn -0.5 into -1.
    reply.emplace("classes", std::vector<double>{0.9, -0.5, 1.0, std::nan("")});
    // Two mask values are far fewer than the 784 that one score implies, yet the conversion
    // accepts them. Lengths are checked later, in holdsFromDetections.
    reply.emplace("masks", std::vector<std::uint8_t>{0, 1});
    reply.emplace("scores", std::vector<float>{0.01f});
    const DetectionOutput output = vrex::detectionOutputOf(reply, 640, 480);
    EXPECT_EQ(output.boxes, (QList<double>{1, 2, 3, 4}));
    // Classes are truncated like an integer conversion; a class that is no number is never a hold.
    EXPECT_EQ(output.classes, (QList<qint64>{0, 0, 1, -1}));
    EXPECT_EQ(output.masks, (QList<double>{0, 1}));
    // Widening keeps the float's exact value, about 0.0099999998, and does not restore 0.01. The
    // flag checked next records that the scores came as floats.
    EXPECT_EQ(output.scores, (QList<double>{double(0.01f)}));
    EXPECT_TRUE(output.singlePrecisionScores);
    EXPECT_EQ(output.width, 640);
    EXPECT_EQ(output.height, 480);

    reply[EncodableValue("scores")] = std::vector<double>{0.01};
    EXPECT_FALSE(vrex::detectionOutputOf(reply, 640, 480).singlePrecisionScores);
    // Plain numbers in a list are doubles, so they leave the flag unset just like a typed list of
    // doubles.
    reply[EncodableValue("scores")] = EncodableList{EncodableValue(0.01)};
    EXPECT_FALSE(vrex::detectionOutputOf(reply, 640, 480).singlePrecisionScores);
}

}  // namespace
