/*
 * Checks that seeding puts a usable hold-detection model and a matching manifest into embedded
 * storage, and that this model really finds holds. The storage tests call seedHoldModule on an
 * engine over a temporary folder, then look at the stored objects, at repeated calls and at a
 * failed write. The detection tests write seededHoldModel() to a file and send pictures through
 * rgbaToBgrPlanar, host::detect, detectionOutputOf and holdsFromDetections. For the wall tests
 * drawWall makes the picture and also returns the shapes it drew, which serve as the truth that
 * found holds are matched against.
 */
#include "platform/backend/jobs/holdmodule/HoldModuleSeed.h"

#include "core/holds/detect/DetectInput.h"
#include "core/holds/detect/DetectionOutput.h"
#include "core/holds/detect/HoldDetector.h"
#include "host/holddetect/Detect.h"
#include "host/holddetect/OpenCvRuntime.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/Pictures.h"
#include "tests/support/TemporaryFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace vrex::backend::jobs {
namespace {

using testing::awaitTask;

const QString kManifest = QStringLiteral("modules/hold-detect/manifest.json");
// The manifest's "file" field holds just the last part of this path, so the two have to change
// together.
const QString kModel = QStringLiteral("modules/hold-detect/hold-detect-colour-v1.onnx");

// Each test gets its own fixture object and so its own folder. Engines opened within one test
// share that folder, which is how a restart is played.
class HoldModuleSeedTest : public ::testing::Test {
protected:
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. On failure the
    // caller gets the empty pointer back and has to stop with its own ASSERT_TRUE before using it.
    std::shared_ptr<storage::EmbeddedStorageEngine> openStorage()
    {
        storage::EmbeddedStorageOptions options;
        options.folder = folder.path();
        options.bucket = QStringLiteral("vrex-test");
        // Modules are readable by any signed-in user.
        options.uidSource = [] { return std::optional<QString>(QStringLiteral("reader")); };
        QString error;
        auto engine = storage::EmbeddedStorageEngine::open(std::move(options), &error);
        EXPECT_TRUE(engine) << error.toStdString();
        return engine;
    }

    static QByteArray read(storage::EmbeddedStorageEngine& engine, const QString& path)
    {
        return awaitTask(engine.getData(path, qint64(64) * 1024 * 1024));
    }

    // A fixture member, so it outlives the engines that test bodies keep in local variables.
    vrex::testing::TemporaryDir folder;
};

// Size and digest are worked out from the model read back out of storage, so the manifest is held
// to the bytes a reader gets and not just to the seed in memory.
TEST_F(HoldModuleSeedTest, WritesTheModelAndAManifestThatDescribesIt)
{
    auto engine = openStorage();
    ASSERT_TRUE(engine);
    EXPECT_EQ(seedHoldModule(*engine), HoldModuleSeeding::seeded);

    const QByteArray model = read(*engine, kModel);
    EXPECT_EQ(model, seededHoldModel());
    // Equality alone would also hold if the seed and the stored object were both empty; this rules
    // that out.
    ASSERT_GT(model.size(), 1000);
    const QJsonObject manifest = QJsonDocument::fromJson(read(*engine, kManifest)).object();
    EXPECT_EQ(manifest.value("version").toInt(), 1);
    EXPECT_EQ(manifest.value("file").toString(), QString("hold-detect-colour-v1.onnx"));
    EXPECT_EQ(manifest.value("size").toInteger(), model.size());
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(model, QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(manifest.value("sha256").toString(), digest);
    // Together with the equality above, this pins the manifest's digest to lower-case hex, so it
    // can be compared as a plain string.
    EXPECT_EQ(digest, digest.toLower());
    EXPECT_EQ(awaitTask(engine->getMetadata(kManifest)).contentType, QString("application/json"));
}

// Compares generations and not contents: writing the same bytes again would leave the contents
// equal and go unnoticed.
TEST_F(HoldModuleSeedTest, ALaterStartChangesNothing)
{
    qint64 manifestGeneration = 0;
    qint64 modelGeneration = 0;
    {
        // Local to this block, so the test lets go of the first engine before the folder is opened
        // again.
        auto engine = openStorage();
        ASSERT_TRUE(engine);
        ASSERT_EQ(seedHoldModule(*engine), HoldModuleSeeding::seeded);
        manifestGeneration = awaitTask(engine->getMetadata(kManifest)).generation;
        modelGeneration = awaitTask(engine->getMetadata(kModel)).generation;
        // A second call on the same engine must already see the manifest; the reopened engine
        // below shows that this also holds across a restart.
        EXPECT_EQ(seedHoldModule(*engine), HoldModuleSeeding::alreadyPublished);
    }
    auto reopened = openStorage();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(seedHoldModule(*reopened), HoldModuleSeeding::alreadyPublished);
    EXPECT_EQ(awaitTask(reopened->getMetadata(kManifest)).generation, manifestGeneration);
    EXPECT_EQ(awaitTask(reopened->getMetadata(kModel)).generation, modelGeneration);
}

// The published manifest names another file, and no object exists at kModel. Seeding must still
// answer alreadyPublished, so it is the manifest that decides, not the presence of the seeded
// model.
TEST_F(HoldModuleSeedTest, AManifestAlreadyPublishedIsLeftAlone)
{
    auto engine = openStorage();
    ASSERT_TRUE(engine);
    const QByteArray trained("trained model bytes");
    engine->putAsServer("modules/hold-detect/trained-v7.onnx", trained, "application/octet-stream");
    const QByteArray manifest = holdModuleManifest(7, "trained-v7.onnx", trained);
    engine->putAsServer(kManifest, manifest, "application/json");

    EXPECT_EQ(seedHoldModule(*engine), HoldModuleSeeding::alreadyPublished);
    EXPECT_EQ(read(*engine, kManifest), manifest);
    EXPECT_FALSE(engine->holdsObject(kModel));
}

TEST_F(HoldModuleSeedTest, AFailedWriteLeavesNoManifestAndTheNextStartSeeds)
{
    auto engine = openStorage();
    ASSERT_TRUE(engine);
    // The blob folder replaced by a plain file: every object write fails, even for root.
    const QString blobs = QDir(folder.path()).filePath("blobs");
    // Done under the open engine: the folder has to go first, since a file cannot be created at a
    // path where a folder stands.
    ASSERT_TRUE(QDir(blobs).removeRecursively());
    {
        QFile blocker(blobs);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(seedHoldModule(*engine), HoldModuleSeeding::failed);
    // A manifest left behind here would make the next seeding answer alreadyPublished, and the
    // model it names would never be stored.
    EXPECT_FALSE(engine->holdsObject(kManifest));

    // Puts the folder back under the same engine, so the second attempt shows that a failure
    // leaves nothing in the way of a retry.
    ASSERT_TRUE(QFile::remove(blobs));
    ASSERT_TRUE(QDir().mkpath(blobs));
    EXPECT_EQ(seedHoldModule(*engine), HoldModuleSeeding::seeded);
    EXPECT_EQ(read(*engine, kModel), seededHoldModel());
    EXPECT_TRUE(engine->holdsObject(kManifest));
}

// ---------------------------------------------------------------------------------------------
// The seeded model on a made wall picture, through the host's real detector and the app's own
// post-processing.

struct DrawnHold {
    // In wall pixels (1600 x 1200), so found holds must be scaled to the wall before they are
    // compared with it.
    QPainterPath shape;
    QColor colour;
};

// A closed blob: a wobbly ring of `corners` points round the centre, smoothed with quadratic curves.
QPainterPath blobPath(QPointF centre, double radiusX, double radiusY, double turn, int corners, double wobble,
                      QRandomGenerator& random)
{
    QList<QPointF> points;
    for (int i = 0; i < corners; ++i) {
        // The corners are spread evenly: with 5 of them they lie 72 degrees apart. The turn enters
        // twice, here as the starting angle on the ellipse and below as the rotation of the
        // ellipse itself.
        const double angle = turn + 2 * M_PI * i / corners;
        // generateDouble() lies in [0, 1), so a wobble of 0.25 gives a factor from 0.75 up to just
        // under 1.25.
        const double r = 1.0 + wobble * (random.generateDouble() * 2 - 1);
        const double x = std::cos(angle) * radiusX * r;
        const double y = std::sin(angle) * radiusY * r;
        points.append(centre + QPointF(x * std::cos(turn) - y * std::sin(turn), x * std::sin(turn) + y * std::cos(turn)));
    }
    QPainterPath path;
    // The modulo wraps past the last corner, so middle(corners) is the same point as middle(0).
    const auto middle = [&](int i) { return (points[i % corners] + points[(i + 1) % corners]) / 2; };
    path.moveTo(middle(0));
    // Each curve runs from one edge middle to the next with the corner between them as control
    // point. Neighbouring curves meet on the straight line between their control points, so there
    // is no kink. The loop includes i == corners: with 5 corners the last curve bends round
    // points[0] and ends at middle(0), where the path began.
    for (int i = 1; i <= corners; ++i) path.quadTo(points[i % corners], middle(i));
    path.closeSubpath();
    return path;
}

// A pale plywood wall, 1600 x 1200, lit unevenly, with seams, grain, chalk smudges, the dark bolt
// holes of an empty wall and coloured holds of many shapes and sizes (some touching) with soft shadows.
QImage drawWall(QList<DrawnHold>& holds, bool withHolds = true)
{
    // The fixed seed gives the same numbers on each run. Everything random below draws from this
    // one generator, so adding, removing or moving a draw changes all that comes after it, and
    // with it the measured figures in the test.
    QRandomGenerator random(20261217);
    QImage wall(1600, 1200, QImage::Format_RGB32);
    wall.fill(QColor(226, 221, 211));
    QPainter painter(&wall);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Panel seams and wood grain.
    painter.setBrush(QColor(200, 195, 186));
    for (int x = 400; x < 1600; x += 400) painter.drawRect(x - 1, 0, 2, 1200);
    painter.drawRect(0, 599, 1600, 2);
    for (int i = 0; i < 160; ++i) {
        const int tone = 205 + random.bounded(20);
        painter.setBrush(QColor(tone + 8, tone + 4, tone - 4, 90));
        painter.drawEllipse(QPointF(random.bounded(1600), random.bounded(1200)), 20 + random.bounded(120),
                            1 + random.bounded(3));
    }
    // Bolt holes on a 100 px grid.
    painter.setBrush(QColor(70, 66, 60));
    // 12 rows of 16 holes, each 8 px across: small dark discs that the model must not take for
    // holds.
    for (int y = 50; y < 1200; y += 100) {
        for (int x = 50; x < 1600; x += 100) painter.drawEllipse(QPointF(x, y), 4, 4);
    }

    const QList<QColor> colours{QColor(215, 40, 45),  QColor(30, 90, 200),  QColor(40, 160, 70),
                                QColor(245, 200, 30), QColor(240, 120, 20), QColor(130, 60, 170),
                                QColor(235, 90, 160), QColor(30, 30, 34),   QColor(20, 160, 170)};
    // Only records the shape; nothing is painted yet. That lets all shadows and smudges go down
    // before the first hold. The corner count is 5 to 9, and the colour index wraps round the nine
    // colours.
    const auto add = [&](QPointF centre, double rx, double ry, int colourIndex) {
        const double turn = random.generateDouble() * M_PI;
        const int corners = 5 + random.bounded(5);
        holds.append({blobPath(centre, rx, ry, turn, corners, 0.25, random), colours[colourIndex % colours.size()]});
    };
    // A loose grid of single holds, 17 to 80 px across once the photo is scaled to the detector's
    // 1067 x 800.
    int index = 0;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 8; ++column) {
            // The jitter is -25 to 24 px on each axis, against a spacing of 200 by 225 px.
            const QPointF centre(100 + column * 200 + random.bounded(50) - 25, 120 + row * 225 + random.bounded(50) - 25);
            // A radius, not a width: 13 to 60 px before wobble. The stretch below then shortens
            // the second radius to between 55 % and 100 % of it.
            const double size = 13 + random.generateDouble() * 47;
            const double stretch = 0.55 + random.generateDouble() * 0.45;
            add(centre, size, size * stretch, index++);
        }
    }
    // Touching pairs of different colours and sizes along the bottom, and a cluster of three.
    add(QPointF(150, 1090), 40, 30, 0);
    add(QPointF(212, 1088), 26, 22, 1);
    add(QPointF(480, 1080), 34, 34, 3);
    add(QPointF(528, 1120), 24, 18, 2);
    add(QPointF(800, 1090), 55, 26, 5);
    add(QPointF(872, 1112), 22, 22, 4);
    add(QPointF(1130, 1070), 30, 24, 8);
    add(QPointF(1180, 1105), 28, 28, 6);
    add(QPointF(1120, 1128), 20, 16, 7);
    add(QPointF(1420, 1090), 45, 45, 2);
    add(QPointF(1480, 1040), 20, 30, 3);
    // Cleared only here, after the shapes have used their random numbers, so that the smudges and
    // noise that follow draw the same numbers with and without holds.
    if (!withHolds) holds.clear();  // the same wall, light and smudges, left bare
    // Soft shadows below and right of every hold, and chalk smudges.
    for (const DrawnHold& hold : std::as_const(holds)) {
        // From the widest layer to the narrowest. The stroke is centred on the outline, so step 3
        // (width 12) grows the shape by 6 px and step 1 (width 4) by 2 px. Each layer is faint,
        // and where they overlap they add up to a darker core with a soft edge.
        for (int step = 3; step >= 1; --step) {
            painter.setBrush(QColor(60, 50, 40, 22));
            QPainterPathStroker spread;
            spread.setWidth(4 * step);
            spread.setJoinStyle(Qt::RoundJoin);
            const QPainterPath shadow = hold.shape.united(spread.createStroke(hold.shape));
            painter.drawPath(shadow.translated(3 + step, 4 + step));
        }
    }
    for (int i = 0; i < 25; ++i) {
        painter.setBrush(QColor(250, 250, 248, 110));
        painter.drawEllipse(QPointF(random.bounded(1600), random.bounded(1200)), 8 + random.bounded(30), 5 + random.bounded(12));
    }
    // A separate loop after all shadows and smudges, so neither falls on a hold. Where holds
    // touch, the one later in the list covers the earlier.
    for (const DrawnHold& hold : std::as_const(holds)) {
        // A darker rim and a lit top, as moulded holds look.
        QLinearGradient shade(hold.shape.boundingRect().topLeft(), hold.shape.boundingRect().bottomRight());
        shade.setColorAt(0, hold.colour.lighter(125));
        shade.setColorAt(1, hold.colour.darker(135));
        painter.setBrush(shade);
        painter.drawPath(hold.shape);
    }
    // Painting must be over before the pixels are changed directly through scanLine below.
    painter.end();

    // Uneven light: bright at the top left, a third darker at the bottom right, a warm spot; grain noise.
    for (int y = 0; y < wall.height(); ++y) {
        // Format_RGB32 keeps each pixel as one 32-bit QRgb, which is what allows this cast.
        auto* line = reinterpret_cast<QRgb*>(wall.scanLine(y));
        for (int x = 0; x < wall.width(); ++x) {
            // About 1.0 at the top left and 0.67 at the bottom right. At the middle of the bright
            // spot (1100, 300) the slope gives 0.83 and the spot adds 0.08, making 0.91.
            const double light = 1.0 - 0.33 * (0.6 * x / 1600.0 + 0.4 * y / 1200.0) +
                                 0.08 * std::exp(-(std::pow(x - 1100, 2) + std::pow(y - 300, 2)) / (2 * 250.0 * 250.0));
            // One value from -7 to 7 for all three channels, so the grain changes brightness
            // rather than hue. The clamp below matters because qRgb keeps only the low 8 bits: 257
            // would come out as 1.
            const int noise = random.bounded(15) - 7;
            const auto channel = [&](int value, double warm) {
                return std::clamp(static_cast<int>(value * light * warm) + noise, 0, 255);
            };
            line[x] = qRgb(channel(qRed(line[x]), 1.0), channel(qGreen(line[x]), 0.99), channel(qBlue(line[x]), 0.96));
        }
    }
    return wall;
}

TEST_F(HoldModuleSeedTest, TheSeededModelFindsTheHoldsOfAMadeWall)
{
    QList<DrawnHold> drawn;
    const QImage wall = drawWall(drawn);
    testing::keepPicture(wall, QStringLiteral("seeded-hold-model-wall"));

    vrex::testing::TemporaryDir modelFolder;
    const QString modelPath = modelFolder.filePath("model.onnx");
    {
        // The inner block closes the file, which flushes it, before the detector opens the path.
        QFile file(modelPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(seededHoldModel());
    }
    const QSize input = detectInputSize(wall.width(), wall.height());
    // The short side is brought to 800: 1600 * 800 / 1200 = 1066.67, rounded to 1067.
    ASSERT_EQ(input, QSize(1067, 800));
    const QByteArray pixels = detectInputPixels(wall, input);
    const std::vector<float> tensor = rgbaToBgrPlanar(pixels, input.width(), input.height());
    const QByteArray tensorBytes(reinterpret_cast<const char*>(tensor.data()),
                                 static_cast<qsizetype>(tensor.size() * sizeof(float)));

    auto runtime = host::inference::makeOpenCvRuntime();
    QElapsedTimer timer;
    // Started after the runtime is made, so the time covers host::detect alone, without the
    // runtime's creation or the post-processing.
    timer.start();
    const channels::EncodableMap answer = host::detect(*runtime, modelPath, tensorBytes, input.width(), input.height());
    const qint64 elapsed = timer.elapsed();
    const ScannedHolds found = holdsFromDetections(
        detectionOutputOf(channels::EncodableValue(answer), input.width(), input.height()));

    // Match every found hold by its centre to the drawn hold under it (a few pixels of slack).
    QList<int> matches(drawn.size(), 0);
    int falsePositives = 0;
    int duplicates = 0;
    QList<double> areaRatios;
    for (const ScannedHold& hold : found) {
        // Positions are fractions of the picture, so they scale straight to the wall's 1600 x 1200
        // without passing through the 1067 x 800 input.
        const QPointF centre(hold.x * wall.width(), hold.y * wall.height());
        int under = -1;
        // Stops at the first drawn hold that contains the centre. Where the slack of two touching
        // holds overlaps, the earlier one in the list gets the match.
        for (int i = 0; i < drawn.size() && under < 0; ++i) {
            QPainterPathStroker grow;
            // The stroke is centred on the outline, so a width of 8 gives 4 px of slack outside
            // the shape.
            grow.setWidth(8);
            if ((drawn[i].shape + grow.createStroke(drawn[i].shape)).contains(centre)) under = i;
        }
        if (under < 0) {
            ++falsePositives;
            continue;
        }
        // The old count is tested: the first match sees 0 and goes on to the area check, while
        // later ones count as duplicates and add no area ratio.
        if (matches[under]++ > 0) {
            ++duplicates;
            continue;
        }
        const QRectF box = drawn[under].shape.boundingRect();
        // Exact for an upright ellipse: a box of 80 x 60 gives 80 * 60 * pi / 4 = 3770, the same
        // as pi * 40 * 30.
        const double drawnArea = box.width() * box.height() * M_PI / 4;  // near enough for a blob
        areaRatios.append(hold.area * wall.width() * wall.height() / drawnArea);
    }
    const int recalled = static_cast<int>(std::count_if(matches.begin(), matches.end(), [](int n) { return n > 0; }));
    // With 43 drawn holds, the limit of 0.9 below needs at least 39 of them found, since 38 / 43
    // is 0.88.
    const double recall = double(recalled) / drawn.size();
    std::sort(areaRatios.begin(), areaRatios.end());
    // Takes the upper of the two middle values for an even count. With no match it is 0, which
    // fails the lower bound below instead of reading past the end of an empty list.
    const double medianArea = areaRatios.isEmpty() ? 0 : areaRatios[areaRatios.size() / 2];
    std::printf("seeded model: %d drawn, %d found, recall %.2f, %d false positives, %d duplicates, median area "
                "ratio %.2f, %lld ms\n",
                int(drawn.size()), int(found.size()), recall, falsePositives, duplicates, medianArea,
                static_cast<long long>(elapsed));

    // The picture: found outlines in white over the wall, missed holds crossed in black.
    QImage picture = wall.convertToFormat(QImage::Format_ARGB32);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const ScannedHold& hold : found) {
            QPolygonF outline;
            // The outline is a flat list x0, y0, x1, y1 and so on, in fractions of the picture.
            // Testing i + 1 keeps a lone last value from being read as a point.
            for (qsizetype i = 0; i + 1 < hold.outline.size(); i += 2) {
                outline.append(QPointF(hold.outline[i] * wall.width(), hold.outline[i + 1] * wall.height()));
            }
            painter.setPen(QPen(Qt::white, 3));
            painter.setBrush(Qt::NoBrush);
            painter.drawPolygon(outline);
            painter.setPen(QPen(Qt::black, 1));
            painter.setBrush(Qt::white);
            painter.drawEllipse(QPointF(hold.x * wall.width(), hold.y * wall.height()), 4, 4);
        }
        painter.setPen(QPen(Qt::black, 3));
        for (int i = 0; i < drawn.size(); ++i) {
            if (matches[i] > 0) continue;
            const QPointF c = drawn[i].shape.boundingRect().center();
            painter.drawLine(c + QPointF(-12, -12), c + QPointF(12, 12));
            painter.drawLine(c + QPointF(-12, 12), c + QPointF(12, -12));
        }
    }
    testing::keepPicture(picture, QStringLiteral("seeded-hold-model-detections"));

    // Measured: all 43 found, none false, median area ratio 0.98.
    EXPECT_GE(recall, 0.9);
    // False finds and duplicates share one allowance of two.
    EXPECT_LE(falsePositives + duplicates, 2);
    // Outlines follow the holds: their areas are near the drawn ones.
    EXPECT_GT(medianArea, 0.7);
    EXPECT_LT(medianArea, 1.4);
    // A fresh session per call, as the host runs it: well under a second here, with room for a busy machine.
    EXPECT_LT(elapsed, 3000);
}

TEST_F(HoldModuleSeedTest, TheSeededModelFindsNothingOnABareWall)
{
    QList<DrawnHold> none;
    const QImage wall = drawWall(none, false);
    // Confirms that drawWall emptied its list and painted no holds, without which the empty result
    // expected below would mean nothing.
    ASSERT_TRUE(none.isEmpty());
    vrex::testing::TemporaryDir modelFolder;
    const QString modelPath = modelFolder.filePath("model.onnx");
    {
        QFile file(modelPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(seededHoldModel());
    }
    const QSize input = detectInputSize(wall.width(), wall.height());
    const std::vector<float> tensor = rgbaToBgrPlanar(detectInputPixels(wall, input), input.width(), input.height());
    const QByteArray bytes(reinterpret_cast<const char*>(tensor.data()),
                           static_cast<qsizetype>(tensor.size() * sizeof(float)));
    auto runtime = host::inference::makeOpenCvRuntime();
    const auto answer = host::detect(*runtime, modelPath, bytes, input.width(), input.height());
    // Bolt holes, seams, grain, chalk and the fall of the light are no holds.
    EXPECT_TRUE(holdsFromDetections(detectionOutputOf(channels::EncodableValue(answer), input.width(), input.height()))
                    .isEmpty());
}

TEST_F(HoldModuleSeedTest, TheSeededModelRunsOnEveryInputShapeTheAppSends)
{
    vrex::testing::TemporaryDir modelFolder;
    const QString modelPath = modelFolder.filePath("model.onnx");
    {
        QFile file(modelPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(seededHoldModel());
    }
    // One runtime serves all sizes, so the test also covers a change of input shape between calls.
    auto runtime = host::inference::makeOpenCvRuntime();
    // Landscape, portrait, wide, panorama, and sizes that are no multiple of the 16 px cells.
    const QList<QSize> sizes{{1067, 800}, {800, 1067}, {1333, 750}, {1333, 444}, {1001, 799}, {37, 21}};
    for (const QSize size : sizes) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        // A plain wall with one red disc in the middle.
        QImage image(size, QImage::Format_RGBA8888);
        image.fill(QColor(225, 222, 214));
        QPainter painter(&image);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(210, 35, 40));
        // 14 px for the larger sizes; for 37 x 21 it is 21 / 3 = 7, so that the disc still fits.
        const double radius = std::min(14.0, std::min(size.width(), size.height()) / 3.0);
        painter.drawEllipse(QPointF(size.width() / 2.0, size.height() / 2.0), radius, radius);
        painter.end();
        // Format_RGBA8888 lays the bytes out as R, G, B, A on any machine. Four-byte pixels need
        // no padding at the end of a row, so 37 x 21 gives exactly 3108 bytes.
        const QByteArray rgba(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
        const std::vector<float> tensor = rgbaToBgrPlanar(rgba, size.width(), size.height());
        const QByteArray bytes(reinterpret_cast<const char*>(tensor.data()),
                               static_cast<qsizetype>(tensor.size() * sizeof(float)));
        const auto answer = host::detect(*runtime, modelPath, bytes, size.width(), size.height());
        const DetectionOutput output =
            detectionOutputOf(channels::EncodableValue(answer), size.width(), size.height());
        // Rounds up, so a partly filled cell at the edge counts as a whole one: 1067 x 800 gives
        // 67 * 50 = 3350 cells, and 37 x 21 gives 3 * 2 = 6.
        const qsizetype cells = qsizetype((size.width() + 15) / 16) * ((size.height() + 15) / 16);
        EXPECT_EQ(output.scores.size(), cells);
        EXPECT_EQ(output.boxes.size(), 4 * cells);
        EXPECT_EQ(output.classes.size(), cells);
        EXPECT_EQ(output.masks.size(), DetectionOutput::maskValues * cells);
        // all_of is also true for an empty list; the size check on classes above is what makes
        // this one meaningful.
        EXPECT_TRUE(std::all_of(output.classes.begin(), output.classes.end(), [](qint64 c) { return c == 0; }));
        // Only 37 x 21 stops here, after its output sizes have been checked.
        if (std::min(size.width(), size.height()) < 64) continue;  // too small for a hold of 16 px and more
        const ScannedHolds holds = holdsFromDetections(output);
        // Has to be an ASSERT because holds[0] is read next. A failure ends the whole test,
        // including the sizes still to come.
        ASSERT_EQ(holds.size(), 1);
        // Four pixels of tolerance, turned into a fraction of the width because x is one.
        EXPECT_NEAR(holds[0].x, 0.5, 4.0 / size.width());
        EXPECT_NEAR(holds[0].y, 0.5, 4.0 / size.height());
        // For the 14 px radius the disc covers about 616 square pixels, so areas from about 431 to
        // 800 pass.
        EXPECT_NEAR(holds[0].area * size.width() * size.height(), M_PI * radius * radius, 0.3 * M_PI * radius * radius);
    }
}

}  // namespace
}  // namespace vrex::backend::jobs
