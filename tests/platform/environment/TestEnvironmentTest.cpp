// Each setting a test program's ENVIRONMENT names reaches its tests, whole: not only the first of
// several, and with the spaces and "=" of its value. The settings are made where the program is
// declared (tests/platform/CMakeLists.txt), so run it through CTest.
#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace {

TEST(TestEnvironmentTest, EverySettingOfTheProgramArrivesWhole)
{
    struct Setting {
        const char* name;
        const char* value;
    };
    for (const Setting& setting :
         {Setting{"VREX_TEST_FIRST", "first"}, Setting{"VREX_TEST_SECOND", "two words = and more"}}) {
        EXPECT_EQ(qEnvironmentVariable(setting.name).toStdString(), setting.value) << setting.name;
    }
}

}  // namespace
