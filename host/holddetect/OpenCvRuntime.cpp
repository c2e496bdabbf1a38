#include "host/holddetect/OpenCvRuntime.h"

#include "host/holddetect/OnnxGraphReader.h"

#include <QFile>

#include <opencv2/core/utils/logger.hpp>
#include <opencv2/dnn.hpp>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace vrex::host::inference {

namespace {

constexpr std::size_t kMaxDims = 32;  // cv::Mat's limit

// Every OpenCV call goes through here so that its errors leave this file as InferenceError with
// OpenCV's own text.
template <typename Function>
auto translatingErrors(Function&& function) -> decltype(function())
{
    try {
        return function();
    } catch (const cv::Exception& e) {
        throw InferenceError(e.what());
    }
}

std::string describeShape(const std::vector<std::int64_t>& shape)
{
    std::string text = "[";
    for (std::size_t i = 0; i < shape.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(shape[i]);
    }
    return text + "]";
}

// OpenCV has no 64-bit integer matrices: it computes INT64 outputs as floats. This does what an ONNX
// cast to INT64 does with them: drop the fraction; out-of-range values saturate, NaN becomes 0.
std::int64_t toInt64(double value)
{
    if (std::isnan(value)) return 0;
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    if (value >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (value < -kLimit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::trunc(value));
}

class OpenCvTensor final : public Tensor {
public:
    // A float tensor over a continuous CV_32F matrix.
    explicit OpenCvTensor(cv::Mat floats) : type_(ElementType::Float32), mat_(std::move(floats))
    {
        for (int i = 0; i < mat_.dims; ++i) shape_.push_back(mat_.size[i]);
    }

    // A 64-bit integer tensor with the shape of the matrix it was computed from.
    OpenCvTensor(const cv::Mat& shapeOf, std::vector<std::int64_t> ints)
        : type_(ElementType::Int64), ints_(std::move(ints))
    {
        for (int i = 0; i < shapeOf.dims; ++i) shape_.push_back(shapeOf.size[i]);
    }

    ElementType elementType() const override { return type_; }
    std::vector<std::int64_t> shape() const override { return shape_; }

    std::span<const std::byte> data() const override
    {
        if (type_ == ElementType::Int64) return std::as_bytes(std::span(ints_));
        return {reinterpret_cast<const std::byte*>(mat_.data), mat_.total() * mat_.elemSize()};
    }

    const cv::Mat& mat() const { return mat_; }

private:
    ElementType type_;
    std::vector<std::int64_t> shape_;
    cv::Mat mat_;
    std::vector<std::int64_t> ints_;
};

// Hands an output over in the element type the model declares for it.
std::unique_ptr<Tensor> outputTensor(cv::Mat mat, std::int32_t declaredType)
{
    if (!mat.isContinuous()) mat = mat.clone();
    if (declaredType == kOnnxInt64) {
        cv::Mat wide;
        mat.convertTo(wide, CV_64F);
        std::vector<std::int64_t> ints(wide.total());
        const auto* values = wide.ptr<double>();
        for (std::size_t i = 0; i < ints.size(); ++i) ints[i] = toInt64(values[i]);
        return std::make_unique<OpenCvTensor>(mat, std::move(ints));
    }
    // FLOAT, and any type OpenCV cannot produce, comes as the floats OpenCV computed.
    if (mat.depth() != CV_32F) {
        cv::Mat floats;
        mat.convertTo(floats, CV_32F);
        mat = floats;
    }
    return std::make_unique<OpenCvTensor>(std::move(mat));
}

class OpenCvEnvironment final : public Environment {
public:
    explicit OpenCvEnvironment(LogLevel level) : previous_(cv::utils::logging::getLogLevel())
    {
        cv::utils::logging::setLogLevel(toOpenCv(level));
    }
    // OpenCV's log level is process-wide: give it back when this run is over.
    ~OpenCvEnvironment() override { cv::utils::logging::setLogLevel(previous_); }

private:
    static cv::utils::logging::LogLevel toOpenCv(LogLevel level)
    {
        using cv::utils::logging::LogLevel;
        switch (level) {
        case inference::LogLevel::Verbose: return LogLevel::LOG_LEVEL_VERBOSE;
        case inference::LogLevel::Info: return LogLevel::LOG_LEVEL_INFO;
        case inference::LogLevel::Warning: return LogLevel::LOG_LEVEL_WARNING;
        case inference::LogLevel::Error: return LogLevel::LOG_LEVEL_ERROR;
        case inference::LogLevel::Fatal: return LogLevel::LOG_LEVEL_FATAL;
        }
        return LogLevel::LOG_LEVEL_WARNING;
    }

    cv::utils::logging::LogLevel previous_;
};

class OpenCvSessionOptions final : public SessionOptions {
public:
    void setIntraOpThreadCount(int count) override
    {
        if (count < 0) throw InferenceError("the intra-op thread count must not be negative");
        threads_ = count;
    }
    int threads() const { return threads_; }

private:
    int threads_ = 0;  // 0: OpenCV's own choice
};

// OpenCV's thread count is process-wide: set it for one run and give it back afterwards.
class ThreadCountScope {
public:
    explicit ThreadCountScope(int threads) : previous_(cv::getNumThreads())
    {
        if (threads > 0) cv::setNumThreads(threads);
    }
    ~ThreadCountScope() { cv::setNumThreads(previous_); }
    ThreadCountScope(const ThreadCountScope&) = delete;
    ThreadCountScope& operator=(const ThreadCountScope&) = delete;

private:
    int previous_;
};

OnnxGraphEdges readGraphEdges(const QString& modelPath)
{
    QFile file(modelPath);
    if (!file.open(QIODevice::ReadOnly)) {
        throw InferenceError("cannot open " + modelPath.toStdString() + ": " + file.errorString().toStdString());
    }
    std::optional<OnnxGraphEdges> edges;
    if (const uchar* mapped = file.map(0, file.size())) {
        edges = readOnnxGraphEdges(QByteArrayView(mapped, file.size()));
    } else {
        edges = readOnnxGraphEdges(file.readAll());
    }
    if (!edges) throw InferenceError("cannot read the graph of " + modelPath.toStdString());
    return *std::move(edges);
}

class OpenCvSession final : public Session {
public:
    OpenCvSession(const QString& modelPath, const OpenCvSessionOptions& options) : threads_(options.threads())
    {
        // OpenCV first: its error is the one to report for a file that is no model.
        net_ = translatingErrors([&] { return cv::dnn::readNetFromONNX(QFile::encodeName(modelPath).toStdString()); });
        translatingErrors([&] {
            net_.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
            net_.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
        });
        edges_ = readGraphEdges(modelPath);
    }

    std::vector<std::string> inputNames() const override { return edges_.inputNames; }

    RunOutputs run(const std::string& inputName, const Tensor& input,
                   const std::set<std::string>& outputNames) override
    {
        const auto* tensor = dynamic_cast<const OpenCvTensor*>(&input);
        if (!tensor) throw InferenceError("the input tensor was not created by the OpenCV runtime");

        // Asking OpenCV for a layer the model lacks is an error of its own; a missing output is
        // instead reported by its absence from the result.
        std::vector<cv::String> wanted;
        std::vector<std::int32_t> types;
        for (const auto& output : edges_.outputs) {
            if (!outputNames.contains(output.name)) continue;
            if (std::find(wanted.begin(), wanted.end(), output.name) != wanted.end()) continue;
            wanted.push_back(output.name);
            types.push_back(output.elementType);
        }
        RunOutputs outputs;
        if (wanted.empty()) return outputs;

        return translatingErrors([&] {
            ThreadCountScope threads(threads_);
            net_.setInput(tensor->mat(), inputName);
            std::vector<cv::Mat> mats;
            net_.forward(mats, wanted);
            for (std::size_t i = 0; i < wanted.size() && i < mats.size(); ++i) {
                outputs[wanted[i]] = outputTensor(mats[i], types[i]);
            }
            return std::move(outputs);
        });
    }

private:
    int threads_;
    cv::dnn::Net net_;
    OnnxGraphEdges edges_;
};

class OpenCvRuntime final : public Runtime {
public:
    std::unique_ptr<Environment> createEnvironment(LogLevel level) override
    {
        return translatingErrors([&] { return std::make_unique<OpenCvEnvironment>(level); });
    }

    std::unique_ptr<SessionOptions> createSessionOptions() override
    {
        return std::make_unique<OpenCvSessionOptions>();
    }

    std::unique_ptr<Session> createSession(const QString& modelPath, Environment& /*environment*/,
                                           const SessionOptions& options) override
    {
        // OpenCV keeps its settings process-wide; the environment only has to outlive the session.
        const auto* openCvOptions = dynamic_cast<const OpenCvSessionOptions*>(&options);
        if (!openCvOptions) throw InferenceError("the session options were not created by the OpenCV runtime");
        return std::make_unique<OpenCvSession>(modelPath, *openCvOptions);
    }

    std::unique_ptr<Tensor> createTensor(ElementType type, const std::vector<std::int64_t>& shape,
                                         std::span<const std::byte> bytes) override
    {
        if (type != ElementType::Float32) throw InferenceError("OpenCV takes only 32-bit float inputs");
        if (shape.empty() || shape.size() > kMaxDims) {
            throw InferenceError("a tensor of shape " + describeShape(shape) + " is not supported");
        }
        std::vector<int> sizes;
        std::int64_t count = 1;
        for (const std::int64_t extent : shape) {
            if (extent < 1 || extent > INT_MAX || __builtin_mul_overflow(count, extent, &count)) {
                throw InferenceError("a tensor of shape " + describeShape(shape) + " is not supported");
            }
            sizes.push_back(static_cast<int>(extent));
        }
        std::int64_t byteCount = 0;
        if (__builtin_mul_overflow(count, std::int64_t{sizeof(float)}, &byteCount) ||
            byteCount != static_cast<std::int64_t>(bytes.size())) {
            throw InferenceError("a float tensor of shape " + describeShape(shape) + " does not hold " +
                                 std::to_string(bytes.size()) + " bytes");
        }
        return translatingErrors([&] {
            cv::Mat mat(static_cast<int>(sizes.size()), sizes.data(), CV_32F);
            std::memcpy(mat.data, bytes.data(), bytes.size());
            return std::make_unique<OpenCvTensor>(std::move(mat));
        });
    }
};

}  // namespace

std::unique_ptr<Runtime> makeOpenCvRuntime()
{
    return std::make_unique<OpenCvRuntime>();
}

}  // namespace vrex::host::inference

// The module's entry, which the program's on-demand runtime looks up (OpenCvRuntimeModule.h).
extern "C" Q_DECL_EXPORT vrex::host::inference::Runtime* vrexCreateOpenCvRuntime()
{
    return vrex::host::inference::makeOpenCvRuntime().release();
}
