#include "tests/app/core/qr/scanner/QrScannerFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/TemporaryFolders.h"

#include "core/widgets/ActionButton.h"
#include "core/widgets/StyledText.h"

#include <QDir>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThreadPool>
#include <QTest>
#include <QFile>

#include <memory>

namespace vrex::testing {
namespace {

// Shows the code to the camera until the scanner has read it.
bool showUntilRead(QrScannerTest& test, FakeQrCamera* camera, const QImage& code, const std::function<bool()>& done)
{
    return runUntil([&] {
        if (done()) return true;
        QPointer<QObject> alive(camera);
        if (alive) camera->show(code);
        return done();
    });
    (void)test;
}

TEST_F(QrScannerTest, OwnLinksCloseTheScannerAndOpenTheirPath)
{
    struct Case {
        QString code;
        QString location;
    };
    const std::vector<Case> cases{
        {QStringLiteral("https://vrex.sk/walls/w7"), QStringLiteral("/walls/w7")},
        {QStringLiteral("https://www.vrex.sk/walls/w8?from=print"), QStringLiteral("/walls/w8")},
        {QStringLiteral("https://VREX.APP/walls/w9"), QStringLiteral("/walls/w9")},
        {QStringLiteral("https://vrex.sk/#/walls/w7"), QStringLiteral("/")},
        {QStringLiteral("https://vrex.sk/friend/abcDEF123"), QStringLiteral("/friend/abcDEF123")},
    };
    openWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        router->go(QStringLiteral("/walls/w0"));
        drainEvents();
        QPointer<QrScannerScreen> screen = openScanner();
        ASSERT_TRUE(screen);
        ASSERT_TRUE(showUntilRead(*this, camera_, codeOf(c.code), [&] { return !screen || screen->handled(); }));
        ASSERT_TRUE(runUntil([&] { return !scanner() && router->location() == c.location; }))
            << router->location().toStdString();
        drainEvents();
        // The opened page stays (a friend page too): the scanner is not around to close it.
        EXPECT_EQ(router->location(), c.location);
    }
}

TEST_F(QrScannerTest, ForeignTextShowsForThreeSecondsAndScanningGoesOn)
{
    openWindow();
    QPointer<QrScannerScreen> screen = openScanner();
    ASSERT_TRUE(screen);
    for (const QString& text : {QStringLiteral("Boulder problem #12, sit start"), QStringLiteral("https://example.com/walls/w1")}) {
        ASSERT_TRUE(showUntilRead(*this, camera_, codeOf(text), [&] { return note() && note()->message == text; }));
        EXPECT_EQ(note()->duration, std::chrono::milliseconds(3000));
        EXPECT_TRUE(screen);
        EXPECT_FALSE(screen->handled());
        router::noteMessenger()->clear();
    }
    EXPECT_EQ(router->location(), QStringLiteral("/walls/w0"));
}

TEST_F(QrScannerTest, EmptyCapturesAreIgnoredWithoutAMessage)
{
    openWindow();
    QPointer<QrScannerScreen> screen = openScanner();
    screen->handleScannedTexts({});
    screen->handleScannedTexts({QString()});
    drainEvents();
    EXPECT_EQ(note(), nullptr);
    EXPECT_TRUE(screen && screen->isVisible());
}

TEST_F(QrScannerTest, TheFirstOwnLinkOfABurstWins)
{
    openWindow();
    QPointer<QrScannerScreen> screen = openScanner();
    screen->handleScannedTexts({QStringLiteral("https://vrex.sk/walls/first")});
    if (screen) screen->handleScannedTexts({QStringLiteral("https://vrex.sk/walls/second")});
    if (screen) screen->handleScannedTexts({QStringLiteral("not a link")});
    ASSERT_TRUE(runUntil([&] { return router->location() == QStringLiteral("/walls/first"); }));
    drainEvents();
    EXPECT_EQ(router->location(), QStringLiteral("/walls/first"));
    EXPECT_EQ(note(), nullptr);
}

TEST_F(QrScannerTest, OneFrameIsDecodedAtATimeAndTheOthersAreDropped)
{
    openWindow();
    QPointer<QrScannerScreen> screen = openScanner();
    const QImage blank(QSize(320, 240), QImage::Format_RGB32);
    {
        // A task holding each worker of the pool, queued before the decode, so the decode waits
        // until they are released: a blank frame is otherwise read so fast that it may be done
        // before the next frame comes. The pool takes its tasks in order, so the test need not wait
        // for the holds to start (a worker still busy with earlier work would block that wait).
        QThreadPool* pool = QThreadPool::globalInstance();
        const int workers = pool->maxThreadCount();
        // Shared, since a hold may only start after this block has released it.
        const auto hold = std::make_shared<QSemaphore>();
        for (int i = 0; i < workers; ++i) pool->start([hold] { hold->acquire(); });
        const auto releaseWorkers = qScopeGuard([hold, workers] { hold->release(workers); });
        EXPECT_TRUE(camera_->show(blank));
        EXPECT_FALSE(camera_->show(blank));
        EXPECT_FALSE(camera_->show(blank));
        EXPECT_EQ(framesTaken, 1);
    }
    // Once the decode is back the next frame is taken again.
    ASSERT_TRUE(runUntil([&] { return camera_->show(blank); }));
    EXPECT_EQ(framesTaken, 2);
}

TEST_F(QrScannerTest, TheCameraFollowsTheApplicationLifecycle)
{
    openWindow();
    QPointer<QrScannerScreen> screen = openScanner();
    ASSERT_TRUE(runUntil([&] { return cameraLog == QStringList({"start", "started"}); }));
    lifecycle.setApplicationState(Qt::ApplicationInactive);
    lifecycle.setWindowShown(false);
    ASSERT_TRUE(runUntil([&] { return cameraLog.size() == 4; }));
    // inactive, then hidden: a stop for each
    EXPECT_EQ(cameraLog.mid(2), QStringList({"stop", "stop"}));
    lifecycle.setWindowShown(true);
    lifecycle.setApplicationState(Qt::ApplicationActive);
    // hidden, then inactive (a stop), then resumed (a start)
    ASSERT_TRUE(runUntil([&] { return cameraLog.size() == 7; }));
    EXPECT_EQ(cameraLog.mid(4), QStringList({"stop", "start", "started"}));
}

TEST_F(QrScannerTest, LifecycleStartsAndStopsWaitForEachOther)
{
    script.holdStarts = true;
    openWindow();
    QPointer<QrScannerScreen> screen = openScanner();
    ASSERT_TRUE(runUntil([&] { return cameraLog == QStringList({"start"}); }));
    // Not yet initialised: lifecycle changes do nothing.
    lifecycle.setApplicationState(Qt::ApplicationInactive);
    drainEvents();
    EXPECT_EQ(cameraLog, QStringList({"start"}));
    lifecycle.setApplicationState(Qt::ApplicationActive);
    camera_->releaseStart();
    ASSERT_TRUE(runUntil([&] { return cameraLog == QStringList({"start", "started"}); }));
    // Initialised now; a stop queued behind a held start waits for it.
    lifecycle.setApplicationState(Qt::ApplicationInactive);
    lifecycle.setApplicationState(Qt::ApplicationActive);
    lifecycle.setApplicationState(Qt::ApplicationInactive);
    ASSERT_TRUE(runUntil([&] { return cameraLog.size() == 6; }));
    EXPECT_EQ(cameraLog.mid(2), QStringList({"stop", "start", "started", "stop"}));
    // A stop never begins while a start is under way.
    for (int i = 1; i < cameraLog.size(); ++i) {
        if (cameraLog.at(i) == QStringLiteral("stop")) {
            EXPECT_NE(cameraLog.at(i - 1), QStringLiteral("start"));
        }
    }
}

TEST_F(QrScannerTest, LeavingTheWallsBranchStopsTheCameraAndClosesTheScanner)
{
    openWindow();
    QPointer<QrScannerScreen> screen = openScanner();
    ASSERT_TRUE(runUntil([&] { return cameraLog == QStringList({"start", "started"}); }));
    router->go(QStringLiteral("/walls/w2"));
    drainEvents();
    // Another walls page keeps the scanner, also after a frame.
    ASSERT_TRUE(screen);
    screen->repaint();
    drainEvents();
    EXPECT_TRUE(screen && screen->isVisible());
    EXPECT_EQ(cameraLog, QStringList({"start", "started"}));

    router->go(QStringLiteral("/home"));
    ASSERT_TRUE(runUntil([&] { return !screen || !screen->isVisible(); }));
    EXPECT_TRUE(cameraLog.contains(QStringLiteral("stop")));
    EXPECT_EQ(router->location(), QStringLiteral("/home"));
}

TEST_F(QrScannerTest, WithoutACameraAPictureIsReadInstead)
{
    script.error = QrCameraError::unavailable;
    openWindow();
    QPointer<QrScannerScreen> screen = openScanner();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->cameraMessage(), english->qrScannerNoCamera());
    auto* message = screen->findChild<StyledText*>(QStringLiteral("qrScannerMessage"));
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->text(), english->qrScannerNoCamera());
    EXPECT_TRUE(cameraLog.isEmpty());

    // A picture without a code: a message, and the scanner stays.
    vrex::testing::TemporaryDir folder;
    const QString blankPath = folder.filePath(QStringLiteral("blank.png"));
    QImage blank(400, 300, QImage::Format_RGB32);
    blank.fill(Qt::white);
    ASSERT_TRUE(blank.save(blankPath));
    picker->answer = {blankPath};
    auto* gallery = screen->findChild<ActionButton*>(QStringLiteral("chooseFromGallery"));
    ASSERT_TRUE(gallery);
    EXPECT_EQ(gallery->label(), english->chooseFromGallery());
    screen->chooseFromGallery();
    ASSERT_TRUE(runUntil([&] { return note() != nullptr; }));
    EXPECT_TRUE(note()->content || note()->message == english->qrScannerNothingFound());
    router::noteMessenger()->clear();
    EXPECT_TRUE(screen);

    // A real PNG file with a wall's code opens the wall.
    const QString codePath = folder.filePath(QStringLiteral("code.png"));
    ASSERT_TRUE(codeOf(QStringLiteral("https://vrex.sk/walls/printed")).save(codePath));
    picker->answer = {codePath};
    QTest::mouseClick(gallery, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return router->location() == QStringLiteral("/walls/printed") && !scanner(); }));
    EXPECT_EQ(picker->calls, 2);
    // The picked files are the picker's own copies; the originals stay.
    EXPECT_TRUE(QFile::exists(codePath));
}

TEST_F(QrScannerTest, ACameraErrorReplacesThePictureWithTheMessage)
{
    openWindow();
    QPointer<QrScannerScreen> screen = openScanner();
    ASSERT_TRUE(runUntil([&] { return cameraLog == QStringList({"start", "started"}); }));
    camera_->fail();
    drainEvents();
    EXPECT_EQ(screen->cameraMessage(), english->qrScannerCameraFailed());
    EXPECT_TRUE(screen->findChild<ActionButton*>(QStringLiteral("chooseFromGallery"))->isVisible());
}

TEST_F(QrScannerTest, TheCloseButtonClosesTheScanner)
{
    openWindow();
    QPointer<QrScannerScreen> screen = openScanner();
    auto* close = screen->findChild<QWidget*>(QStringLiteral("qrScannerClose"));
    ASSERT_TRUE(close);
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return !scanner(); }));
    EXPECT_EQ(router->location(), QStringLiteral("/walls/w0"));
}

class QrScannerPictures : public QrScannerTest, public ::testing::WithParamInterface<ThemeMode> {};

TEST_P(QrScannerPictures, NoCamera)
{
    script.error = QrCameraError::unavailable;
    openWindow(GetParam());
    QPointer<QrScannerScreen> screen = openScanner();
    ASSERT_TRUE(screen);
    const QImage picture = takePicture(*scope, dark() ? QStringLiteral("qr_scanner_no_camera_dark")
                                                      : QStringLiteral("qr_scanner_no_camera_light"));
    // The bar in the reverse of the theme, the body black, the message white, the button brand blue.
    const QColor bar = dark() ? QColor(Qt::white) : QColor(Qt::black);
    EXPECT_TRUE(nearColour(picture.pixel(picture.width() / 2, 4), bar));
    EXPECT_TRUE(nearColour(picture.pixel(8, picture.height() - 8), QColor(Qt::black)));
    auto* message = screen->findChild<StyledText*>(QStringLiteral("qrScannerMessage"));
    EXPECT_TRUE(showsColour(picture, QColor(Qt::white), placeOf(message, scope), 40));
    auto* gallery = screen->findChild<ActionButton*>(QStringLiteral("chooseFromGallery"));
    EXPECT_TRUE(showsColour(picture, gallery->style().background, placeOf(gallery, scope), 8));
    // No guide square without a camera picture.
    EXPECT_FALSE(showsColour(picture, QColor::fromRgba(0xFF1769CC), QRect(0, 56, 40, 40)));
}

INSTANTIATE_TEST_SUITE_P(Modes, QrScannerPictures, ::testing::Values(ThemeMode::light, ThemeMode::dark));

}  // namespace
}  // namespace vrex::testing
