// The photo section's editor slot: one editor per photo key, the one it replaces going later, and
// the editor laid out at the slot's full width as high as its photo asks.
#include "tests/app/core/holds/editor/EditorFixture.h"
#include "tests/support/TemporaryFolders.h"
#include "core/holds/editor/PhotoEditorSlot.h"

namespace vrex::testing {
namespace {

class EditorSlotTest : public ::testing::Test {
protected:
    EditorSlotTest()
    {
        english = l10n::lookupAppLocalizations(l10n::Locale(QStringLiteral("en")));
        setCatalogueLookup([this](const QWidget*) { return english; });
        widePath = dir.filePath(QStringLiteral("wide.png"));
        squarePath = dir.filePath(QStringLiteral("square.png"));
        editorWallPhoto(QSize(1600, 800)).save(widePath);
        editorWallPhoto(QSize(900, 900)).save(squarePath);
        container = providers::ProviderContainer::create({});
        scope = new providers::ProviderScope(container);
        new ThemeHost(scope, false);
        page = new BackgroundPage;
        scope->setChild(page);
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        slot = new PhotoEditorSlot(QStringLiteral("testPhotoEditor"));
        column->addWidget(slot);
        column->addStretch(1);
        scope->resize(600, 900);
        scope->show();
        drainEvents();
    }
    ~EditorSlotTest() override
    {
        controller.dispose();
        delete slot->editor();
        delete scope;
        drainEvents();
        setCatalogueLookup({});
        container->dispose();
    }

    PhotoRouteEditorParams params(const QString& file)
    {
        PhotoRouteEditorParams p;
        p.file = file;
        p.controller = &controller;
        p.points = points;
        return p;
    }
    // The slot's height once the editor knows its photo and the layout settled.
    bool heightSettlesAt(int expected)
    {
        return runUntil([&] {
            drainEvents();
            return slot->height() == expected;
        });
    }

    vrex::testing::TemporaryDir dir;
    QString widePath;
    QString squarePath;
    std::shared_ptr<const l10n::AppLocalizations> english;
    std::shared_ptr<providers::ProviderContainer> container;
    providers::ProviderScope* scope = nullptr;
    BackgroundPage* page = nullptr;
    PhotoEditorSlot* slot = nullptr;
    PhotoRouteEditorController controller;
    QList<RoutePoint> points;
};

TEST_F(EditorSlotTest, theSamePhotoKeepsItsEditorAndAnotherGetsAFreshOneWhileTheOldGoesLater)
{
    EXPECT_FALSE(slot->hasHeightForWidth());
    slot->showPhoto(QStringLiteral("a"), params(widePath));
    const QPointer<PhotoRouteEditor> first = slot->editor();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->objectName(), QStringLiteral("testPhotoEditor"));
    EXPECT_EQ(first->parentWidget(), slot);
    EXPECT_TRUE(slot->hasHeightForWidth());

    // Same key, other params (a new hold, even another file): the same editor takes them.
    points = {editorHold(0.5, 0.5)};
    slot->showPhoto(QStringLiteral("a"), params(squarePath));
    EXPECT_EQ(slot->editor(), first.data());
    EXPECT_EQ(first->params().points.size(), 1);

    slot->showPhoto(QStringLiteral("b"), params(squarePath));
    const QPointer<PhotoRouteEditor> second = slot->editor();
    ASSERT_TRUE(second);
    EXPECT_NE(second.data(), first.data());
    // The replaced editor is hidden at once but deleted only later (it may be the one asking).
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);

    slot->clearPhoto();
    EXPECT_EQ(slot->editor(), nullptr);
    EXPECT_FALSE(slot->hasHeightForWidth());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(second);
    // After a clear the same key is a fresh editor again.
    slot->showPhoto(QStringLiteral("b"), params(squarePath));
    EXPECT_NE(slot->editor(), nullptr);
}

TEST_F(EditorSlotTest, theEditorFillsTheWidthAsHighAsItsPhotoAsks)
{
    const int room = 2 * photoRouteEditorMetrics::ringRoom;
    slot->showPhoto(QStringLiteral("wide"), params(widePath));
    const int width = page->width();
    ASSERT_TRUE(heightSettlesAt((width - room) / 2 + room));
    EXPECT_EQ(slot->width(), width);
    EXPECT_EQ(slot->editor()->geometry(), QRect(0, 0, width, slot->height()));

    // Another photo of other proportions: the slot grows to its square.
    slot->showPhoto(QStringLiteral("square"), params(squarePath));
    ASSERT_TRUE(heightSettlesAt(width));
    EXPECT_EQ(slot->editor()->geometry(), QRect(0, 0, width, width));

    // A narrower page narrows and lowers the editor with it.
    scope->resize(400, 900);
    ASSERT_TRUE(heightSettlesAt(400));
    EXPECT_EQ(slot->editor()->geometry(), QRect(0, 0, 400, 400));

    slot->clearPhoto();
    drainEvents();
    EXPECT_EQ(slot->heightForWidth(400), 0);
}

}  // namespace
}  // namespace vrex::testing
