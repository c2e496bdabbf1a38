// A new route setter asks for hold detection before downloading its module, in the real window with
// the real application library: the photo route editor, opened by the app's own opener over the
// home page, has no model to run, so its detection tile opens the hold-module page, which offers
// the download.
#include "core/holds/editor/PhotoRouteEditor.h"
#include "core/holds/landscape/LandscapeHoldEditor.h"
#include "core/holds/scan_ui/HoldDetectToolButton.h"
#include "core/holds/tools/HoldToolTile.h"
#include "platform/router/Router.h"
#include "tests/host/SignedInWindowFixture.h"
#include "tests/support/TemporaryFolders.h"

#include <QImage>
#include <QPainter>

namespace vrex::host {
namespace {

using vrex::testing::runUntil;

class HoldDetectionWithoutModuleTest : public testing::SignedInWindowTest {
protected:
    // A wall photo with a few coloured holds on it.
    QString wallPhoto()
    {
        QImage image(1600, 900, QImage::Format_RGB32);
        image.fill(QColor(120, 110, 100));
        QPainter painter(&image);
        painter.setBrush(QColor(220, 60, 40));
        for (int k = 0; k < 8; ++k) painter.drawEllipse(QPointF(150 + k * 170, 300 + (k % 3) * 150), 32, 24);
        painter.end();
        const QString path = photos_.filePath(QStringLiteral("wall.jpg"));
        EXPECT_TRUE(image.save(path, "JPEG"));
        return path;
    }

    // The widget of that class inside (by its C++ type: these classes carry no meta-object).
    template <typename T>
    static T* inside(QWidget* parent)
    {
        for (QWidget* child : parent->findChildren<QWidget*>()) {
            if (auto* found = dynamic_cast<T*>(child)) return found;
        }
        return nullptr;
    }

    vrex::testing::TemporaryDir photos_;
};

TEST_F(HoldDetectionWithoutModuleTest, theDetectionTileOpensTheHoldModulePage)
{
    signInAsNewClimber();
    ASSERT_TRUE(photos_.isValid());

    // The editor over the home page, as a route screen opens it.
    QWidget* home = shown(QStringLiteral("HomeScreen"));
    ASSERT_NE(home, nullptr);
    LandscapeEditorInput input;
    input.photos = {LandscapePhoto{wallPhoto(), std::nullopt}};
    auto opened = std::make_shared<bool>(false);
    [](QWidget* context, LandscapeEditorInput in, std::shared_ptr<bool> done) -> QCoro::Task<> {
        co_await openLandscapeHoldEditor(context, std::move(in));
        *done = true;
    }(home, std::move(input), opened);
    ASSERT_TRUE(runUntil([&] { return shown(QStringLiteral("LandscapeHoldEditor")) != nullptr; }, testing::kSignedInWaitMs));
    QWidget* editor = shown(QStringLiteral("LandscapeHoldEditor"));
    ASSERT_NE(inside<PhotoRouteEditor>(editor), nullptr);
    auto* detect = inside<HoldDetectToolButton>(editor);
    ASSERT_NE(detect, nullptr);
    ASSERT_TRUE(runUntil([&] { return detect->isVisible(); }, testing::kSignedInWaitMs));
    EXPECT_EQ(shown(QStringLiteral("HoldModuleInfoScreen")), nullptr);

    // No module is installed on a fresh profile (the module is kept in the app's data folder, the
    // fixture's own): the tile opens the module's page, with its download.
    click(detect->tile());
    ASSERT_TRUE(waitFor(QStringLiteral("HoldModuleInfoScreen")));
    ASSERT_TRUE(waitFor(QStringLiteral("holdModuleDownloadButton")));
    // The page is the router's top one, over the editor.
    router::Router* router = router::Router::maybeOf(shown(QStringLiteral("HoldModuleInfoScreen")));
    ASSERT_NE(router, nullptr);
    EXPECT_EQ(router->location(), QStringLiteral("/hold-module"));
    pictureInBothModes(QStringLiteral("host-hold-detection-without-module"));
}

}  // namespace
}  // namespace vrex::host
