// The wall photos editor: what it offers for 0, 3, 9 and 10 photos, the cover badge and star, the
// actions with the index of the tile used (also after the tiles moved), the keyboard, the pictures
// drawn from the files, and pictures of it in both modes.
#include "core/walls/photos/WallPhotoAddTargets.h"
#include "core/walls/photos/WallPhotoFilePicture.h"
#include "core/walls/photos/WallPhotoTile.h"
#include "core/walls/photos/WallPhotosEditor.h"
#include "core/theme/AppColors.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/images/VrexNetworkImage.h"
#include "tests/app/core/walls/photos/WallPhotosFixture.h"
#include "tests/support/Pictures.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QVBoxLayout>

namespace vrex::testing {
namespace {

class WallPhotosEditorTest : public WallPhotosViewTest {
protected:
    void TearDown() override
    {
        delete root;
        root = nullptr;
        WallPhotosViewTest::TearDown();
    }

    std::vector<WallPhotoDraft> drafts(int count)
    {
        std::vector<WallPhotoDraft> list;
        for (int i = 0; i < count; ++i) {
            const QColor colour = QColor::fromHsv((i * 36) % 360, 200, 210);
            list.push_back(WallPhotoDraft::ofFile(wallPhotoJpeg(files, QStringLiteral("photo%1").arg(i), colour)));
        }
        return list;
    }

    // The editor in a window of the width, as a form shows it, with the actions logged.
    WallPhotosEditor* show(std::vector<WallPhotoDraft> photos, ThemeMode mode = ThemeMode::light, int width = 600)
    {
        delete root;
        root = themedRoot(mode);
        auto* layout = new QVBoxLayout(root);
        layout->setContentsMargins(16, 16, 16, 16);
        WallPhotosEditor::Actions actions{
            .onAdd = [this] { log.append(QStringLiteral("add")); },
            .onRemove = [this](int i) { log.append(QStringLiteral("remove %1").arg(i)); },
            .onMakeCover = [this](int i) { log.append(QStringLiteral("cover %1").arg(i)); }};
        editor = new WallPhotosEditor(english->wallPhotosTitle(), std::move(photos), actions);
        layout->addWidget(editor);
        layout->addStretch(1);
        root->resize(width, 480);
        root->show();
        settle();
        return editor;
    }

    bool shown(QWidget* widget) const { return widget && widget->isVisibleTo(editor); }

    void click(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }

    // Every tile's picture decoded from its file.
    bool picturesReady() const
    {
        for (int i = 0; i < editor->tileCount(); ++i) {
            auto* picture = qobject_cast<WallPhotoFilePicture*>(editor->tile(i)->picture());
            if (picture && picture->phase() == WallPhotoFilePicture::Phase::loading) return false;
        }
        return true;
    }

    QWidget* root = nullptr;
    WallPhotosEditor* editor = nullptr;
    QStringList log;
};

struct EditorCase {
    int photos;
    bool panel;
    bool addTile;
    bool addButton;
    const char* counter;
};

TEST_F(WallPhotosEditorTest, OffersAddingWhileFewerThanTenAndCountsThePhotos)
{
    const EditorCase cases[] = {
        {0, true, false, false, ""},
        {3, false, true, true, "3/10"},
        {9, false, true, true, "9/10"},
        {10, false, false, false, "10/10"},
    };
    for (const EditorCase& c : cases) {
        SCOPED_TRACE(c.photos);
        show(drafts(c.photos));
        EXPECT_EQ(shown(editor->addPanel()), c.panel);
        EXPECT_EQ(shown(editor->strip()), c.photos > 0);
        EXPECT_EQ(shown(editor->addTile()), c.addTile);
        EXPECT_EQ(shown(editor->addButton()), c.addButton);
        EXPECT_EQ(editor->counterShown(), c.photos > 0);
        if (c.photos > 0) {
            EXPECT_EQ(editor->counterText(), QString::fromLatin1(c.counter));
        }
        ASSERT_EQ(editor->tileCount(), c.photos);
        for (int i = 0; i < c.photos; ++i) {
            WallPhotoTile* tile = editor->tile(i);
            EXPECT_EQ(tile->showsCoverBadge(), i == 0) << i;
            EXPECT_EQ(shown(tile->coverButton()), i != 0) << i;
            EXPECT_TRUE(shown(tile->removeButton())) << i;
            EXPECT_EQ(tile->size(), QSize(136, 156));
        }
        // The hint with the limit, whatever the count.
        EXPECT_EQ(editor->findChild<StyledText*>(QStringLiteral("wallPhotosHint"))->text(), english->wallPhotosHint(10));
    }
    // The sizes the strip and its add targets take.
    show(drafts(3));
    EXPECT_EQ(editor->strip()->height(), 156);
    EXPECT_EQ(editor->addTile()->size(), QSize(112, 156));
    EXPECT_EQ(editor->tile(1)->x() - editor->tile(0)->geometry().right() - 1, 10);
    EXPECT_EQ(editor->addButton()->width(), editor->width());
    show({});
    EXPECT_EQ(editor->addPanel()->height(), 180);
}

TEST_F(WallPhotosEditorTest, TheButtonsActOnTheIndexOfTheirTileAfterTheFormReorders)
{
    std::vector<WallPhotoDraft> photos = drafts(4);
    show(photos);
    WallPhotoTile* third = editor->tile(2);
    click(third->coverButton());
    click(editor->tile(1)->removeButton());
    click(editor->addTile());
    click(editor->addButton());
    EXPECT_EQ(log, (QStringList{"cover 2", "remove 1", "add", "add"}));
    EXPECT_EQ(third->coverButton()->toolTip(), english->wallPhotosSetAsCover());
    EXPECT_EQ(third->coverButton()->accessibleName(), english->wallPhotosSetAsCover());
    EXPECT_EQ(third->removeButton()->toolTip(), english->wallPhotosRemoveTooltip());
    EXPECT_EQ(third->removeButton()->accessibleName(), english->wallPhotosRemoveTooltip());

    // The form makes the third photo the cover: the same tile moves to the front, keeps its
    // picture, takes the badge and loses its star; the old cover gets a star that names its new index.
    log.clear();
    std::rotate(photos.begin(), photos.begin() + 2, photos.begin() + 3);
    editor->setPhotos(photos);
    settle();
    EXPECT_EQ(editor->tile(0), third);
    EXPECT_TRUE(third->showsCoverBadge());
    EXPECT_FALSE(shown(third->coverButton()));
    EXPECT_FALSE(editor->tile(1)->showsCoverBadge());
    click(editor->tile(1)->coverButton());
    click(editor->tile(3)->removeButton());
    EXPECT_EQ(log, (QStringList{"cover 1", "remove 3"}));
    // The strip shows them in list order.
    for (int i = 1; i < 4; ++i) EXPECT_LT(editor->tile(i - 1)->x(), editor->tile(i)->x());
}

TEST_F(WallPhotosEditorTest, TheKeyboardAddsAndRemoves)
{
    show({});
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        editor->addPanel()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(editor->addPanel(), key);
    }
    EXPECT_EQ(log, (QStringList{"add", "add", "add"}));

    log.clear();
    std::vector<WallPhotoDraft> photos = drafts(3);
    show(photos);
    editor->addTile()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(editor->addTile(), Qt::Key_Space);
    QTest::keyClick(editor->addTile(), Qt::Key_Return);
    EXPECT_EQ(log, (QStringList{"add", "add"}));

    // Removing the last photo by the keyboard leaves the focus on its neighbour's remove button.
    log.clear();
    editor->tile(2)->removeButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(editor->tile(2)->removeButton(), Qt::Key_Space);
    ASSERT_EQ(log, QStringList{"remove 2"});
    photos.pop_back();
    editor->setPhotos(photos);
    settle();
    EXPECT_TRUE(editor->tile(1)->removeButton()->hasFocus());
    // And the last one of all: the focus goes to the add panel.
    editor->setPhotos({photos[0]});
    settle();
    editor->tile(0)->removeButton()->setFocus(Qt::TabFocusReason);
    editor->setPhotos({});
    settle();
    EXPECT_TRUE(editor->addPanel()->hasFocus());
}

TEST_F(WallPhotosEditorTest, PhotosComeFromTheirFileOrTheirAddress)
{
    const QString wide = wallPhotoJpeg(files, QStringLiteral("wide"), QColor(30, 160, 60), QSize(2400, 800));
    const QString broken = files.filePath(QStringLiteral("broken.jpg"));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    show({WallPhotoDraft::ofFile(wide), WallPhotoDraft::ofFile(broken),
          WallPhotoDraft::ofUrl(QStringLiteral("http://127.0.0.1:1/walls/w1/gallery/p.jpg"))});
    ASSERT_TRUE(runUntil([this] { return picturesReady(); }));
    auto* picture = qobject_cast<WallPhotoFilePicture*>(editor->tile(0)->picture());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->phase(), WallPhotoFilePicture::Phase::shown);
    // Decoded just large enough to cover the tile at twice its pixels, not at its own 2400 × 800.
    EXPECT_GE(picture->image().height(), 2 * 156);
    EXPECT_GE(picture->image().width(), 2 * 136);
    EXPECT_LT(picture->image().width(), 1000);
    EXPECT_EQ(qobject_cast<WallPhotoFilePicture*>(editor->tile(1)->picture())->phase(),
              WallPhotoFilePicture::Phase::failed);
    EXPECT_NE(qobject_cast<VrexNetworkImage*>(editor->tile(2)->picture()), nullptr);

    // The picture fills the whole tile (cropped), under the dark band at the top.
    const QImage image = takePicture(*editor->tile(0), QStringLiteral("wall_photo_tile_cropped"));
    EXPECT_TRUE(nearColour(image.pixel(68, 120), QColor(30, 160, 60), 12));
    EXPECT_TRUE(nearColour(image.pixel(68, 150), QColor(30, 160, 60), 12));
    const QColor top = image.pixel(68, 2);
    EXPECT_LT(top.green(), 120) << "the band darkens the top";
}

TEST(WallPhotoTextTest, TheAddTileLabelTakesAtMostTwoLines)
{
    const QFont font = TextStyle{.size = 13, .weight = 700}.font();
    const QFontMetricsF metrics(font);
    const double width = 92;
    struct Case {
        QString text;
        int lines;
        bool elided;
    };
    const Case cases[] = {
        {QStringLiteral("Add photo"), 1, false},
        {QStringLiteral("Pridať fotku do galérie steny"), 2, true},
        {QStringLiteral("Fotografie hinzufügenundnochmehrundnochmehr"), 2, true},
    };
    for (const Case& c : cases) {
        const QStringList lines = wallPhotoWrappedLines(c.text, metrics, width, 2);
        EXPECT_EQ(lines.size(), c.lines) << c.text.toStdString();
        EXPECT_EQ(lines.last().endsWith(QChar(0x2026)), c.elided) << c.text.toStdString();
        for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
    }
}

class WallPhotosEditorPictures : public WallPhotosEditorTest, public ::testing::WithParamInterface<ThemeMode> {};

TEST_P(WallPhotosEditorPictures, EmptyPartialAndFull)
{
    const bool dark = GetParam() == ThemeMode::dark;
    const QString mode = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
    const AppColors& colours = dark ? darkColors() : lightColors();
    struct PictureCase {
        const char* name;
        int photos;
    };
    const PictureCase cases[] = {
        {"wall_photos_editor_empty", 0},
        {"wall_photos_editor_partial", 3},
        {"wall_photos_editor_full", 10},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        show(drafts(c.photos), GetParam(), 640);
        ASSERT_TRUE(runUntil([this] { return picturesReady(); }));
        root->setAutoFillBackground(true);
        QPalette palette = root->palette();
        palette.setColor(QPalette::Window, colours.background);
        root->setPalette(palette);
        // As the form first shows it: nothing focused yet.
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        const QImage image = takePicture(*root, QString::fromLatin1(c.name) + mode);
        if (c.photos == 0) {
            // The panel: the accent over the background.
            const QRect panel = placeOf(editor->addPanel(), root);
            EXPECT_TRUE(showsColour(image, colours.accent, panel, 40));
            continue;
        }
        // The first tile's cover badge in the brand blue, its picture's own colour below the band.
        const QRect first = placeOf(editor->tile(0), root);
        EXPECT_TRUE(showsColour(image, brand::blue, first.adjusted(0, 0, 0, -first.height() + 34), 8));
        EXPECT_TRUE(nearColour(image.pixel(first.center().x(), first.bottom() - 20), QColor::fromHsv(0, 200, 210), 14));
        // The counter chip in the accent.
        EXPECT_TRUE(showsColour(image, colours.accent, {}, 30));
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, WallPhotosEditorPictures, ::testing::Values(ThemeMode::light, ThemeMode::dark));

}  // namespace
}  // namespace vrex::testing
