// One route or boulder photo from the installed image picker: what the picker is asked for and
// what the caller gets back.
#include "core/io/picker/ImagePicker.h"
#include "core/routes/widgets/RoutePhotoPick.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/ScriptedImagePicker.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

namespace vrex::testing {
namespace {

// Runs pickRoutePhoto against a scripted picker that hands out prepared answers and keeps a record
// of what it was asked. The picker is shared through a static install, so the destructor puts null
// back and no test leaves its picker to the next one.
class RoutePhotoPickTest : public ::testing::Test {
protected:
    RoutePhotoPickTest() { ImagePicker::install(picker); }
    ~RoutePhotoPickTest() override { ImagePicker::install(nullptr); }

    std::shared_ptr<ScriptedImagePicker> picker = std::make_shared<ScriptedImagePicker>();
    QWidget owner;
};

TEST_F(RoutePhotoPickTest, asksForOnePhotoFittedTo2400AtQuality88AndGivesItsFile)
{
    // The outer list is the queue of answers, the inner one the files of a single pick.
    picker->answers = {{QStringLiteral("/tmp/picked.jpg")}};
    const std::optional<QString> file = awaitTask(pickRoutePhoto(&owner));
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, QStringLiteral("/tmp/picked.jpg"));
    ASSERT_EQ(picker->asked.size(), 1u);
    EXPECT_EQ(picker->asked[0].maxSize, QSize(2400, 2400));
    EXPECT_EQ(picker->asked[0].jpegQuality, 88);
    EXPECT_EQ(picker->asked[0].limit, 1);
}

TEST_F(RoutePhotoPickTest, aCancelledPickGivesNothing)
{
    // An empty file list plays the cancel, and one request shows that nobody asks again.
    picker->answers = {QStringList()};
    EXPECT_FALSE(awaitTask(pickRoutePhoto(&owner)));
    EXPECT_EQ(picker->asked.size(), 1u);
}

}  // namespace
}  // namespace vrex::testing
