/*
 * Checks where saved files land and what is read back from them, inside a temporary root that
 * stands in for the device's folders. Exports go to an exports folder below the documents,
 * pictures to the downloads or else the documents, and raw bytes to new files in the temporary
 * folder. The functions under test take no folder argument: they use the DeviceFolders installed
 * by a ScopedDeviceFolders, so this has to be in place before the call. The fixture also installs
 * a clock that the tests control, because temporary file names are built from the time.
 */
#include "core/io/DeviceFolders.h"
#include "core/io/FileImage.h"
#include "core/io/LocalFiles.h"

#include "platform/clock/Clock.h"
#include "tests/app/core/FakeCatalogue.h"
#include "tests/app/core/io/ImageFixtures.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/Printers.h"
#include "tests/support/TemporaryFolders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace vrex;

namespace {

QByteArray readAll(const QString& path)
{
    // Gives no bytes both for an empty file and for one that cannot be opened, so the tests write
    // and expect content that is not empty.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class LocalFiles : public ::testing::Test {
protected:
    // The order of the members matters: the folders are built from the root, and the scoped
    // objects refer to the folders and the clock declared before them. Destruction runs backwards,
    // so the overrides end before the root goes away.
    vrex::testing::TemporaryDir root_;
    DeviceFolders folders_{root_.filePath("Documents"), root_.filePath("Downloads"), root_.filePath("tmp")};
    ScopedDeviceFolders scoped_{folders_};
    clock::ManualClock clock_;
    clock::ScopedClock scopedClock_{clock_};
    FakeCatalogue catalogue_;
    SavedFileStringsOf<FakeCatalogue> strings_{catalogue_};

    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        QDir().mkpath(folders_.documents);
        QDir().mkpath(folders_.downloads);
        QDir().mkpath(folders_.temporary);
    }

    // Every file below the root, relative to it.
    QStringList filesUnderRoot() const
    {
        QStringList files;
        QDir dir(root_.path());
        // A std::function and not a plain lambda, since the walk has to call itself by name.
        const std::function<void(const QString&)> walk = [&](const QString& path) {
            // Without NoDotAndDotDot the walk would enter "." and ".." and never come to an end.
            for (const QFileInfo& info : QDir(path).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
                if (info.isDir()) walk(info.filePath());
                else files << dir.relativeFilePath(info.filePath());
            }
        };
        walk(root_.path());
        // Directory order differs between systems, so sorting makes the list the same everywhere.
        files.sort();
        return files;
    }
};

}  // namespace

TEST_F(LocalFiles, exportsGoIntoACreatedExportsFolder)
{
    // SetUp makes the documents folder but not the exports folder in it, so the save has to create
    // that itself.
    const QString path = saveExportBytes("sheet", "results.xlsx");
    EXPECT_EQ(path, QDir(folders_.documents).filePath("exports/results.xlsx"));
    EXPECT_TRUE(QFileInfo(path).isAbsolute());
    EXPECT_EQ(readAll(path), "sheet");

    // An export of the same name replaces the earlier one at the same path, unlike the temporary
    // files, which never replace each other.
    EXPECT_EQ(saveExportBytes("newer", "results.xlsx"), path);
    EXPECT_EQ(readAll(path), "newer");
}

TEST_F(LocalFiles, hostileNamesNeverLeaveTheirFolder)
{
    // The length 8 is given for the name with a zero character inside, because otherwise the
    // string would end after "nul".
    const QString names[] = {"../escape.txt", "../../escape.txt", "/etc/passwd", "a/b/c.txt", "..", ".", "",
                             "..\\..\\win.txt", QString::fromUtf16(u"nul\0byte", 8), "new\nline", "C:evil"};
    for (const QString& name : names) {
        const QString exported = saveExportBytes("x", name);
        EXPECT_EQ(QFileInfo(exported).absolutePath(), QDir(folders_.documents).filePath("exports")) << name.toStdString();
        const QString confirmation = savePngImage("p", name, strings_);
        EXPECT_TRUE(confirmation.startsWith("routePostSavedFile(" + folders_.downloads + "/")) << name.toStdString();
        // Exactly one slash more than in the folder means that the file lies directly in it and
        // that no separator from the name survived.
        EXPECT_EQ(confirmation.count('/'), folders_.downloads.count('/') + 1) << confirmation.toStdString();
    }
    for (const QString& file : filesUnderRoot()) {
        EXPECT_TRUE(file.startsWith("Documents/exports/") || file.startsWith("Downloads/")) << file.toStdString();
    }
    // A separator becomes an underscore, so "../x" turns into the harmless single name ".._x". A
    // name that is nothing but dots gives the fallback, while spaces and accented letters stay.
    EXPECT_EQ(safeFileName("../x", "f"), ".._x");
    EXPECT_EQ(safeFileName("..", "f"), "f");
    EXPECT_EQ(safeFileName("Výsledky 2024.pdf", "f"), "Výsledky 2024.pdf");
}

TEST_F(LocalFiles, picturesGoToDownloadsOrElseDocuments)
{
    EXPECT_EQ(savePngImage("png", "route-42", strings_),
              "routePostSavedFile(" + QDir(folders_.downloads).filePath("route-42.png") + ")");
    EXPECT_EQ(readAll(QDir(folders_.downloads).filePath("route-42.png")), "png");

    // A downloads folder not made yet is made for the picture.
    DeviceFolders fresh = folders_;
    fresh.downloads = root_.filePath("fresh/Downloads");
    {
        // The inner block ends this override before the next one is installed, so the two do not
        // overlap.
        ScopedDeviceFolders scoped(fresh);
        savePngImage("png", "route-44", strings_);
    }
    EXPECT_EQ(readAll(QDir(fresh.downloads).filePath("route-44.png")), "png");

    DeviceFolders noDownloads = folders_;
    // An empty path means there is no downloads folder. The picture then goes straight into the
    // documents, not into the exports folder.
    noDownloads.downloads.clear();
    ScopedDeviceFolders scoped(noDownloads);
    EXPECT_EQ(savePngImage("png", "route-43", strings_),
              "routePostSavedFile(" + QDir(folders_.documents).filePath("route-43.png") + ")");
}

TEST_F(LocalFiles, bytesBecomeNewTemporaryFilesNeverReplacingOthers)
{
    const QString first = fileFromBytes("one");
    const QString second = fileFromBytes("two");  // the same instant
    // The clock stands still between the two calls, so both would get the same name: an instant of
    // 1234 ms gives "1234000_photo.jpg". The first file keeps that name and the second has to find
    // a free one.
    const qint64 micros = clock_.now().toMSecsSinceEpoch() * 1000;
    EXPECT_EQ(first, QDir(folders_.temporary).filePath(QString::number(micros) + "_photo.jpg"));
    EXPECT_NE(first, second);
    EXPECT_EQ(readAll(first), "one");
    EXPECT_EQ(readAll(second), "two");
}

// The system's folders keep the copies of photos in a folder of this run, below the temporary
// folder, never loose in it: the folder goes when the process ends (the test main fails a test
// program that leaves anything in its temporary folder, so this one shows it too).
TEST(DeviceFoldersSystem, photoCopiesGoIntoAFolderOfThisRunBelowTheTemporaryFolder)
{
    // A plain TEST without the fixture, so no folders are installed and the system's own are used.
    const DeviceFolders system = DeviceFolders::system();
    const QFileInfo scratch(system.temporary);
    ASSERT_TRUE(scratch.isDir());
    EXPECT_EQ(scratch.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_TRUE(scratch.fileName().startsWith("vrex-photos-")) << scratch.fileName().toStdString();
    EXPECT_EQ(DeviceFolders::system().temporary, system.temporary);  // one folder for the whole run

    const QString copy = fileFromBytes("picked");  // no folders installed: the system's
    EXPECT_EQ(QFileInfo(copy).absolutePath(), scratch.absoluteFilePath());
    EXPECT_EQ(readAll(copy), "picked");
}

TEST_F(LocalFiles, writeFailuresReachTheCaller)
{
    // Two different failures: the temporary folder does not exist and is not created for the
    // caller, and the documents path is an ordinary file, so no exports folder can be made below
    // it.
    DeviceFolders broken = folders_;
    broken.temporary = root_.filePath("missing/dir");
    broken.documents = root_.filePath("file-not-folder");
    QFile blocker(broken.documents);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ScopedDeviceFolders scoped(broken);
    EXPECT_THROW(fileFromBytes("x"), FileWriteError);
    EXPECT_THROW(saveExportBytes("x", "a.txt"), FileWriteError);
}

TEST_F(LocalFiles, pickedPhotosLoadUprightForShowing)
{
    const QString path = QDir(folders_.temporary).filePath("turned.jpg");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(fixtures::withExifOrientation(fixtures::encode(fixtures::halves(60, 40), "jpeg", 95), 6));
    // Closing writes out what is still buffered, so the loader finds the whole picture.
    f.close();
    const QImage image = vrex::testing::awaitTask(fileImage(path));
    EXPECT_EQ(image.size(), QSize(40, 60));
    EXPECT_GT(image.pixelColor(20, 2).red(), 200);
    // A file that is not there gives a null image and no exception, so callers have to check for
    // it.
    EXPECT_TRUE(vrex::testing::awaitTask(fileImage(QDir(folders_.temporary).filePath("none.jpg"))).isNull());
}
