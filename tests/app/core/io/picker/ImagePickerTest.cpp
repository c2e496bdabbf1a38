#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/io/DeviceFolders.h"
#include "core/io/picker/ImagePicker.h"
#include "core/io/picker/PreparedImage.h"
#include "core/io/picker/RefusedPhotosNote.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/PeakMemory.h"
#include "tests/host/PreparedImagePicker.h"
#include "tests/support/TemporaryFolders.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

namespace vrex {
namespace {

// Holds two separate folders, so a prepared file can be told from its original by where it lies.
// Filling in folders changes nothing by itself: a test that prepares files puts them in force with
// a ScopedDeviceFolders.
class ImagePickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sources.isValid());
        ASSERT_TRUE(temporary.isValid());
        folders.documents = sources.path();
        folders.temporary = temporary.path();
    }

    // A noisy picture (so the JPEG quality shows in the file size).
    QString picture(const QString& name, QSize size, const char* format = "PNG") const
    {
        QImage image(size, QImage::Format_RGB32);
        // A fixed seed gives the same noise on every run, so file sizes are comparable.
        quint32 seed = 7;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                // Unsigned arithmetic wraps at 32 bits by definition. The top byte is used as the
                // blue value because the low bits of such a generator repeat after short periods.
                seed = seed * 1664525u + 1013904223u;
                image.setPixel(x, y, qRgb(x % 256, y % 256, static_cast<int>(seed >> 24)));
            }
        }
        const QString path = sources.filePath(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    vrex::testing::TemporaryDir sources;
    vrex::testing::TemporaryDir temporary;
    DeviceFolders folders;
};

TEST_F(ImagePickerTest, FitsInsideTheBoxKeepingProportionsAndNeverEnlarges)
{
    struct Case {
        QSize size;
        QSize box;
        QSize fitted;
    };
    // The smaller of the two side ratios decides: 1000 × 4000 in 1800 × 1800 scales by 0.45 to 450
    // × 1800. For 5000 × 1 the height would come to 0.36 and is held at 1, as an image needs at
    // least one pixel each way. A default QSize is invalid and means no box at all.
    const std::vector<Case> cases{
        {{3600, 2400}, {1800, 1800}, {1800, 1200}},
        {{1000, 4000}, {1800, 1800}, {450, 1800}},
        {{800, 600}, {1800, 1800}, {800, 600}},
        {{1800, 1800}, {1800, 1800}, {1800, 1800}},
        {{5000, 1}, {1800, 1800}, {1800, 1}},
        {{800, 600}, {}, {800, 600}},
    };
    for (const Case& c : cases) EXPECT_EQ(fittedImageSize(c.size, c.box), c.fitted) << c.size.width() << "x" << c.size.height();
}

TEST_F(ImagePickerTest, PreparesFittedJpegsInTheTemporaryFolderAndLeavesOutUnreadableFiles)
{
    const ScopedDeviceFolders scoped(folders);
    const QString big = picture(QStringLiteral("big.png"), {900, 300});
    const QString small = picture(QStringLiteral("small.png"), {120, 80});
    const QString broken = sources.filePath(QStringLiteral("broken.jpg"));
    {
        // The inner scope closes the file, so its text is written out before the preparation reads
        // it.
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is not a picture");
    }
    // The unreadable file stands in the middle, which shows that the others keep their order when
    // it is dropped.
    const QStringList prepared =
        testing::awaitTask(prepareImageFiles({big, broken, small}, QSize(300, 300), 78)).files;
    ASSERT_EQ(prepared.size(), 2);
    for (const QString& path : prepared) {
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(temporary.path()).absoluteFilePath());
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    }
    // 900 × 300 is scaled by a third to fit the box of 300, while 120 × 80 already fits and keeps
    // its size.
    EXPECT_EQ(QImage(prepared.at(0)).size(), QSize(300, 100));
    EXPECT_EQ(QImage(prepared.at(1)).size(), QSize(120, 80));
    // The originals are untouched.
    EXPECT_EQ(QImage(big).size(), QSize(900, 300));
}

TEST_F(ImagePickerTest, TheQualityIsTheOneAskedFor)
{
    const ScopedDeviceFolders scoped(folders);
    const QString source = picture(QStringLiteral("noise.png"), {400, 400});
    const QStringList low = testing::awaitTask(prepareImageFiles({source}, QSize(1800, 1800), 20)).files;
    const QStringList high = testing::awaitTask(prepareImageFiles({source}, QSize(1800, 1800), 95)).files;
    ASSERT_EQ(low.size(), 1);
    ASSERT_EQ(high.size(), 1);
    // Two results from one source need names of their own; otherwise the second would replace the
    // first and the size comparison would be of a file with itself.
    EXPECT_NE(low.first(), high.first());
    // The noise makes the gap large enough to ask for more than a factor of two.
    EXPECT_LT(QFileInfo(low.first()).size() * 2, QFileInfo(high.first()).size());
}

TEST_F(ImagePickerTest, ExifOrientationIsApplied)
{
    const ScopedDeviceFolders scoped(folders);
    // A 60 × 20 JPEG whose EXIF orientation 6 says "turn a quarter clockwise": upright 20 × 60.
    QImage image(60, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "JPEG"));
    // An EXIF segment right after the start marker: one IFD entry, orientation (0x0112) = 6.
    const QByteArray exif = QByteArray::fromHex("FFE10022" "457869660000" "4D4D002A00000008" "0001"
                                                "011200030000000100060000" "00000000");
    QByteArray bytes = buffer.data();
    // Offset 2 is just past the two-byte start marker, where a reader expects the segments to
    // begin.
    bytes.insert(2, exif);
    // QBuffer ignores setData while it is open, so it has to be closed first.
    buffer.close();
    buffer.setData(bytes);
    const QString path = sources.filePath(QStringLiteral("turned.jpg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(buffer.data());
    // Closed explicitly because the readers below open the same path while this object still
    // exists.
    file.close();
    // The two readers establish the starting point: the stored pixels are 60 × 20, and Qt turns
    // them when asked. Without this a fault in the hand-made segment would look like a fault in
    // the preparation.
    QImageReader plain(path);
    plain.setAutoTransform(false);
    ASSERT_EQ(plain.size(), QSize(60, 20));
    QImageReader upright(path);
    upright.setAutoTransform(true);
    ASSERT_EQ(upright.read().size(), QSize(20, 60));
    const QStringList prepared = testing::awaitTask(prepareImageFiles({path}, QSize(1800, 1800), 78)).files;
    ASSERT_EQ(prepared.size(), 1);
    EXPECT_EQ(QImage(prepared.first()).size(), QSize(20, 60));
}

TEST_F(ImagePickerTest, MoreChosenThanTheLimitKeepsTheFirstOnes)
{
    const QStringList chosen{"a.png", "b.png", "c.png"};
    // A limit above the number chosen keeps the whole list, a limit of 0 still lets one through,
    // and an empty choice stays empty.
    EXPECT_EQ(limitedImageChoice(chosen, 2), (QStringList{"a.png", "b.png"}));
    EXPECT_EQ(limitedImageChoice(chosen, 5), chosen);
    EXPECT_EQ(limitedImageChoice(chosen, 0), QStringList{"a.png"});
    EXPECT_TRUE(limitedImageChoice({}, 3).isEmpty());
}

// Camera photos: a grey ramp across, red on the left half and blue on the right, written by Qt's
// JPEG writer into a real file.
QString cameraPhoto(const QTemporaryDir& dir, const QString& name, QSize size)
{
    QByteArray jpeg;
    {
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            // Runs from 0 in the top row to 127 in the bottom one and fills the two channels other
            // than the half's own colour. The green value near the lower edge is checked against
            // it later.
            const int ramp = y * 128 / size.height();
            for (int x = 0; x < size.width(); ++x) row[x] = x < size.width() / 2 ? qRgb(255, ramp, ramp) : qRgb(ramp, ramp, 255);
        }
        // Writes straight into jpeg, which is declared outside this scope and so survives the
        // buffer and the image.
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(image.save(&buffer, "JPEG", 90));
    }  // the pixels are gone before anything decodes the file
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(jpeg);
    return path;
}

// Writes the leading part of a file beside it and returns the new path; kept is a fraction of the
// bytes, so 0.6 of 1001 bytes leaves 600. The original stays as it was.
QString cutShort(const QString& path, double kept)
{
    QFile whole(path);
    EXPECT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    const QString cut = path + QStringLiteral(".cut.jpg");
    QFile file(cut);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.left(static_cast<qsizetype>(bytes.size() * kept)));
    return cut;
}

TEST_F(ImagePickerTest, ALargePhotoIsDecodedScaledWithinTheBudgetAndABrokenOneIsRefused)
{
    const ScopedDeviceFolders scoped(folders);
    // The sources are made before any measuring starts, so the memory for drawing and encoding
    // them is not charged to the preparation.
    const QString huge = cameraPhoto(sources, QStringLiteral("48mp.jpg"), {8000, 6000});
    const QString normal = cameraPhoto(sources, QStringLiteral("normal.jpg"), {1200, 900});
    const QString truncated = cutShort(normal, 0.6);
    // Qt alone reads the cut file as a whole picture, its lower part grey.
    ASSERT_EQ(QImage(truncated).size(), QSize(1200, 900));

    struct Case {
        QString file;
        std::optional<QSize> prepared;  // none: refused
        QList<PhotoRefusal> refused;
    };
    // 8000 × 6000 in a box of 1800 scales by 0.225 to 1800 × 1350; 1200 × 900 fits already and
    // keeps its size.
    const std::vector<Case> cases{
        {huge, QSize(1800, 1350), {}},
        {truncated, std::nullopt, {PhotoRefusal::incomplete}},
        {normal, QSize(1200, 900), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QFileInfo(c.file).fileName().toStdString());
        // Started anew for each case, and with one file per call, so that neither the memory nor
        // the refusals of one photo can be taken for another's.
        const testing::PeakMemory peak;
        const PreparedImageFiles result = testing::awaitTask(prepareImageFiles({c.file}, QSize(1800, 1800), 90), 30000);
        // Decoded whole, the 48 MP photo alone would take 183 MiB.
        EXPECT_LT(peak.riseBytes(), kPhotoDecodeBudgetBytes);
        EXPECT_EQ(result.refused, c.refused);
        // Besides the count, this guards first() below against an empty list.
        ASSERT_EQ(result.files.size(), c.prepared ? 1 : 0);
        if (!c.prepared) continue;
        // Loaded after the memory check, so the test's own decoding is not counted.
        const QImage image(result.files.first());
        ASSERT_EQ(image.size(), *c.prepared);
        // The picture itself survives the scaling: red left, blue right, the ramp downwards.
        EXPECT_GT(image.pixelColor(10, 10).red(), 230);
        EXPECT_LT(image.pixelColor(10, 10).blue(), 30);
        EXPECT_GT(image.pixelColor(image.width() - 10, image.height() - 10).blue(), 230);
        // Ten rows above the lower edge the ramp is at 126 or 127; the tolerance of 8 covers JPEG
        // loss and scaling.
        EXPECT_NEAR(image.pixelColor(10, image.height() - 10).green(), 127, 8);
    }
}

TEST_F(ImagePickerTest, AFormatThatCannotDecodeScaledIsRefusedAsTooLargeBeyondTheBudget)
{
    const ScopedDeviceFolders scoped(folders);
    // 49 MP in PNG, which Qt decodes only whole: 187 MiB at four bytes a pixel.
    QImage image(7000, 7000, QImage::Format_Grayscale8);
    image.fill(128);
    const QString path = sources.filePath(QStringLiteral("scan.png"));
    ASSERT_TRUE(image.save(path, "PNG"));
    // Releases the test's own pixels before the preparation runs.
    image = QImage();
    const PreparedImageFiles result = testing::awaitTask(prepareImageFiles({path}, QSize(1800, 1800), 78), 30000);
    EXPECT_TRUE(result.files.isEmpty());
    EXPECT_EQ(result.refused, QList<PhotoRefusal>{PhotoRefusal::tooLarge});
}

TEST_F(ImagePickerTest, TheNoteNamesEachReasonForRefusedPhotosOnce)
{
    const auto en = l10n::lookupAppLocalizations(l10n::Locale(QStringLiteral("en")));
    const QString large = en->photoTooLarge();
    const QString incomplete = en->photoIncomplete();
    EXPECT_TRUE(refusedPhotosText(*en, {}).isEmpty());
    EXPECT_EQ(refusedPhotosText(*en, {PhotoRefusal::tooLarge}), large);
    // The repeated reason appears once, and the two texts stand in the order in which their
    // reasons first occur in the list, joined by one space.
    EXPECT_EQ(refusedPhotosText(*en, {PhotoRefusal::incomplete, PhotoRefusal::tooLarge, PhotoRefusal::incomplete}),
              incomplete + QLatin1Char(' ') + large);
}

// Answers with a preset list whatever the limit says and keeps the options it was given, so a test
// can see both what pickImage asks for and what it makes of a longer answer.
class ChosenFilesPicker final : public ImagePicker {
public:
    QStringList files;
    ImagePickOptions seen;
    QCoro::Task<QStringList> pickImages(QWidget*, ImagePickOptions options) override
    {
        seen = options;
        co_return files;
    }
};

TEST_F(ImagePickerTest, AnInstalledPickerAnswersUntilRemoved)
{
    // Kept in a shared pointer here as well, so the files can be changed after installing and the
    // address stays valid for the last comparison.
    auto fake = std::make_shared<ChosenFilesPicker>();
    fake->files = {QStringLiteral("/tmp/one.jpg"), QStringLiteral("/tmp/two.jpg")};
    ImagePicker::install(fake);
    EXPECT_EQ(&ImagePicker::instance(), fake.get());
    ImagePickOptions options;
    options.limit = 4;
    const std::optional<QString> one = testing::awaitTask(ImagePicker::instance().pickImage(nullptr, options));
    EXPECT_EQ(one, QStringLiteral("/tmp/one.jpg"));
    // The caller asked for 4, but picking a single image passes on a limit of 1. The picker still
    // returned two files, and the first one was taken.
    EXPECT_EQ(fake->seen.limit, 1);
    fake->files.clear();
    // An empty answer, as when nothing was chosen, becomes no value rather than an empty path.
    EXPECT_EQ(testing::awaitTask(ImagePicker::instance().pickImage(nullptr)), std::nullopt);
    ImagePicker::install(nullptr);
    EXPECT_NE(&ImagePicker::instance(), fake.get());
}

// A photo whose camera data a caller reads asks for the chosen file itself: the test picker answers
// it byte for byte (EXIF block kept) and leaves out a file that is no image, as the file dialog's
// picker does; without the option the answer is a new JPEG without the block.
TEST_F(ImagePickerTest, TheUntouchedChoiceIsTheChosenFileByteForByte)
{
    const ScopedDeviceFolders scoped(folders);
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "JPEG"));
    QByteArray original = buffer.data();
    // An EXIF segment right after the start marker: one IFD entry, the camera make "Cam".
    original.insert(2, QByteArray::fromHex("FFE10022" "457869660000" "4D4D002A00000008" "0001"
                                           "010F00020000000443616D00" "00000000"));
    const QString path = sources.filePath(QStringLiteral("camera.jpg"));
    const QString text = sources.filePath(QStringLiteral("notes.jpg"));
    // The text file also carries a .jpg name, so leaving it out has to depend on its content.
    for (const auto& [file, bytes] : {std::pair{path, original}, std::pair{text, QByteArray("not a picture")}}) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    EXPECT_EQ(untouchedImageFiles({text, path}), QStringList{path});

    struct Case {
        bool untouched;
        bool samePath;
        bool exifKept;
    };
    for (const Case c : {Case{true, true, true}, Case{false, false, false}}) {
        SCOPED_TRACE(c.untouched ? "untouched" : "prepared");
        auto picker = std::make_shared<host::testing::PreparedImagePicker>();
        picker->answers.push_back({text, path});
        ImagePicker::install(picker);
        ImagePickOptions options;
        options.untouched = c.untouched;
        // Both files are within the limit, so the one missing from the answer was dropped for
        // being no image.
        options.limit = 2;
        const QStringList answered = testing::awaitTask(ImagePicker::instance().pickImages(nullptr, options));
        // Removed before the assertions, because a failing ASSERT returns at once and would leave
        // the picker installed for later tests.
        ImagePicker::install(nullptr);
        ASSERT_EQ(answered.size(), 1);
        EXPECT_EQ(answered.first() == path, c.samePath);
        QFile in(answered.first());
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray read = in.readAll();
        EXPECT_EQ(read == original, c.exifKept);
        // The explicit length of 6 takes in the two zero bytes, at which a plain C string would
        // end.
        EXPECT_EQ(read.contains(QByteArray("Exif\0\0", 6)), c.exifKept);
        EXPECT_EQ(QImage::fromData(read).size(), QSize(300, 200));
    }
}

}  // namespace
}  // namespace vrex
