// The program's runtime loads the OpenCV module on its first call, not at start.
#include "host/holddetect/OpenCvRuntimeModule.h"
#include "tests/host/holddetect/TestModels.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace vrex::host::inference {
namespace {

TEST(OnDemandRuntimeTest, theModuleBesideTheProgramRunsAModel)
{
    ASSERT_TRUE(QFileInfo::exists(openCvRuntimeModulePath()));
    const std::unique_ptr<Runtime> runtime = makeOnDemandOpenCvRuntime();
    const std::unique_ptr<Environment> environment = runtime->createEnvironment(LogLevel::Warning);
    const std::unique_ptr<SessionOptions> options = runtime->createSessionOptions();
    const std::unique_ptr<Session> session =
        runtime->createSession(vrex::testing::holddetect::modelPath("full.onnx"), *environment, *options);
    EXPECT_FALSE(session->inputNames().empty());
}

// A module that cannot be loaded fails each call with the reason, never the program's start.
TEST(OnDemandRuntimeTest, aMissingModuleFailsEveryCallWithTheReason)
{
    const std::unique_ptr<Runtime> runtime = makeOnDemandOpenCvRuntime(QStringLiteral("/nonexistent/libinference.so"));
    for (int call = 0; call < 2; ++call) {
        try {
            runtime->createSessionOptions();
            ADD_FAILURE() << "the call did not fail";
        } catch (const InferenceError& error) {
            EXPECT_NE(std::string(error.what()).find("could not be loaded"), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace vrex::host::inference
