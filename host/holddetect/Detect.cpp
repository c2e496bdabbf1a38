/*
 * Runs one inference from raw bytes to an answer map. The input size and the model file are
 * checked before any library object exists; then environment, options, session and tensor are
 * built in turn, the session runs, and each output is copied into the answer. Failures leave as
 * exceptions, so a partial answer is not returned.
 */
#include "host/holddetect/Detect.h"

#include "host/holddetect/DetectError.h"
#include "host/holddetect/ThreadCount.h"

#include <QFileInfo>

#include <cstring>
#include <set>

namespace vrex::host {

namespace {

const QChar kTimes(0x00D7);

// width × 3 × height × 4, or nothing when it does not fit in 64 bits (no buffer can be that large).
std::optional<std::int64_t> expectedByteCount(std::int64_t width, std::int64_t height)
{
    std::int64_t count = 0;
    // Each product is checked before the next one uses it. For 640 × 480 the steps are 1920,
    // 921600 and 3686400 bytes.
    if (__builtin_mul_overflow(width, std::int64_t{3}, &count) || __builtin_mul_overflow(count, height, &count) ||
        __builtin_mul_overflow(count, std::int64_t{4}, &count)) {
        return std::nullopt;
    }
    return count;
}

void checkByteCount(const QByteArray& input, std::int64_t width, std::int64_t height)
{
    const auto expected = expectedByteCount(width, height);
    // A size that overflowed has no expected count and is refused with the same message as a
    // mismatch.
    if (expected && *expected == input.size()) return;
    throw DetectError(QStringLiteral("the tensor has ") + QString::number(input.size()) +
                      QStringLiteral(" bytes, expected 3 ") + kTimes + QLatin1Char(' ') + QString::number(height) +
                      QLatin1Char(' ') + kTimes + QLatin1Char(' ') + QString::number(width) +
                      QStringLiteral(" floats"));
}

// The output's bytes as they are, read as elements of T.
template <typename T>
std::vector<T> typedDataOf(const inference::Tensor& tensor)
{
    // T has to be the type the tensor really holds, since only its byte count is used here.
    // Copying with memcpy avoids any demand on the alignment of the source; a remainder smaller
    // than one T is left out.
    const std::span<const std::byte> bytes = tensor.data();
    std::vector<T> values(bytes.size() / sizeof(T));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
    return values;
}

}  // namespace

std::string inputNameFor(const std::vector<std::string>& declaredInputs)
{
    return declaredInputs.empty() ? std::string("image") : declaredInputs.front();
}

channels::EncodableMap detect(inference::Runtime& runtime, const QString& modelPath, const QByteArray& input,
                              std::int64_t width, std::int64_t height)
{
    checkByteCount(input, width, height);
    if (!QFileInfo::exists(modelPath)) throw DetectError(QStringLiteral("the network file is missing"));

    // Locals are destroyed in reverse order, so the environment declared first outlives the
    // options, the session and the tensors. Keep it first.
    const auto environment = runtime.createEnvironment(inference::LogLevel::Warning);
    const auto options = runtime.createSessionOptions();
    options->setIntraOpThreadCount(intraOpThreadCount(activeProcessorCount()));
    const auto session = runtime.createSession(modelPath, *environment, *options);
    const std::string inputName = inputNameFor(session->inputNames());
    // The shape goes from the slowest to the fastest changing dimension: planes, then rows, then
    // columns.
    const auto tensor = runtime.createTensor(inference::ElementType::Float32, {3, height, width},
                                             std::as_bytes(std::span(input.constData(), input.size())));
    const inference::RunOutputs outputs =
        session->run(inputName, *tensor, std::set<std::string>{"boxes", "classes", "masks", "scores"});

    const auto output = [&](const char* name) -> const inference::Tensor& {
        const auto it = outputs.find(name);
        // A name that is absent and a name with an empty pointer count as the same failure.
        if (it == outputs.end() || !it->second) {
            throw DetectError(QStringLiteral("no output ") + QLatin1String(name));
        }
        // The reference points into outputs, which lives until detect returns; the answer holds
        // copies.
        return *it->second;
    };
    channels::EncodableMap answer;
    answer.emplace("boxes", typedDataOf<float>(output("boxes")));
    answer.emplace("classes", typedDataOf<std::int64_t>(output("classes")));
    answer.emplace("masks", typedDataOf<float>(output("masks")));
    answer.emplace("scores", typedDataOf<float>(output("scores")));
    return answer;
}

}  // namespace vrex::host
