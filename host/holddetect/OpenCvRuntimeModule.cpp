/*
 * Puts off loading a shared library until one of the create calls needs it, then forwards that
 * call to the Runtime the library supplies. Every override goes through loaded(), which runs
 * load() once and leaves either runtime_ or failure_ for later calls to read.
 */
#include "host/holddetect/OpenCvRuntimeModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <mutex>

namespace vrex::host::inference {

namespace {

using CreateRuntime = Runtime* (*)();
// Looked up by this exact name, so the module must export it unmangled; the cast to CreateRuntime
// is unchecked, so the signatures must match too.
constexpr const char* kCreateRuntimeSymbol = "vrexCreateOpenCvRuntime";

class OnDemandRuntime final : public Runtime {
public:
    explicit OnDemandRuntime(QString modulePath) : modulePath_(std::move(modulePath)) {}

    std::unique_ptr<Environment> createEnvironment(LogLevel level) override
    {
        return loaded().createEnvironment(level);
    }
    std::unique_ptr<SessionOptions> createSessionOptions() override { return loaded().createSessionOptions(); }
    std::unique_ptr<Session> createSession(const QString& modelPath, Environment& environment,
                                           const SessionOptions& options) override
    {
        return loaded().createSession(modelPath, environment, options);
    }
    std::unique_ptr<Tensor> createTensor(ElementType type, const std::vector<std::int64_t>& shape,
                                         std::span<const std::byte> bytes) override
    {
        return loaded().createTensor(type, shape, bytes);
    }

private:
    // Concurrent first callers wait in call_once until load() ends. A failed load returns
    // normally, which still sets the flag, so it is not retried and failure_ is thrown again.
    Runtime& loaded()
    {
        std::call_once(loading_, [this] { load(); });
        if (!runtime_) throw InferenceError(failure_);
        return *runtime_;
    }

    void load()
    {
        QLibrary module(modulePath_);
        // The module's objects and types outlive any unload: it stays for the process.
        module.setLoadHints(QLibrary::PreventUnloadHint);
        if (!module.load()) {
            failure_ = "the inference module could not be loaded: " + module.errorString().toStdString();
            return;
        }
        const auto create = reinterpret_cast<CreateRuntime>(module.resolve(kCreateRuntimeSymbol));
        if (!create) {
            failure_ = "the inference module has no runtime: " + modulePath_.toStdString();
            return;
        }
        // Takes ownership of the raw pointer the module returns.
        runtime_.reset(create());
    }

    QString modulePath_;
    std::once_flag loading_;
    std::unique_ptr<Runtime> runtime_;
    std::string failure_;
};

}  // namespace

QString openCvRuntimeModulePath()
{
    // Needs the QCoreApplication to exist already; a program in /opt/vrex gives
    // /opt/vrex/libvrex_host_holddetect_opencv.so.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libvrex_host_holddetect_opencv.so"));
}

std::unique_ptr<Runtime> makeOnDemandOpenCvRuntime(QString modulePath)
{
    // Only stores the path, so a wrong one surfaces at the first create call.
    return std::make_unique<OnDemandRuntime>(std::move(modulePath));
}

}  // namespace vrex::host::inference
