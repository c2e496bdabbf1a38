#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

// The few steps one model run takes, each behind its own call, so that the inference library can
// be swapped without touching the detect routine: environment, session options, session, input
// names, input tensor, run, outputs.
namespace vrex::host::inference {

// A failure reported by the inference library; what() is the library's own text.
class InferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class LogLevel { Verbose, Info, Warning, Error, Fatal };

enum class ElementType { Float32, Int64 };

// Tensor data owned by the runtime, in the runtime's layout and the machine's byte order.
class Tensor {
public:
    virtual ~Tensor() = default;
    virtual ElementType elementType() const = 0;
    virtual std::vector<std::int64_t> shape() const = 0;
    virtual std::span<const std::byte> data() const = 0;
};

// The outputs a run produced, by name; a name asked for but not produced is absent.
using RunOutputs = std::map<std::string, std::unique_ptr<Tensor>>;

// Process-wide settings of the library (logging) for as long as it lives.
class Environment {
public:
    virtual ~Environment() = default;
};

class SessionOptions {
public:
    virtual ~SessionOptions() = default;
    virtual void setIntraOpThreadCount(int count) = 0;
};

// One loaded model.
class Session {
public:
    virtual ~Session() = default;
    // The model's declared inputs that are not fixed weights, in declaration order.
    virtual std::vector<std::string> inputNames() const = 0;
    virtual RunOutputs run(const std::string& inputName, const Tensor& input,
                           const std::set<std::string>& outputNames) = 0;
};

// Creates the objects of one run. Every call of the detect routine creates its own and drops them
// at the end. All calls may throw InferenceError.
class Runtime {
public:
    virtual ~Runtime() = default;
    virtual std::unique_ptr<Environment> createEnvironment(LogLevel level) = 0;
    virtual std::unique_ptr<SessionOptions> createSessionOptions() = 0;
    virtual std::unique_ptr<Session> createSession(const QString& modelPath, Environment& environment,
                                                   const SessionOptions& options) = 0;
    // A tensor over its own copy of the bytes.
    virtual std::unique_ptr<Tensor> createTensor(ElementType type, const std::vector<std::int64_t>& shape,
                                                 std::span<const std::byte> bytes) = 0;
};

}  // namespace vrex::host::inference
