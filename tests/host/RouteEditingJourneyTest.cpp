// A new climber sets a route in the real window, with the real application library and its
// embedded backend, through the controls alone: two photos picked on the add-route page, holds
// clicked on both, a name and a tag; the page closes at once and the route arrives with its photos
// and raised counters. Then its edit page: a new name and a crop of the first stored photo, whose
// uncropped photo stays as a backup; and at last the route is deleted.
#include "core/holds/crop/PhotoCropScreen.h"
#include "core/holds/editor/PhotoRouteEditor.h"
#include "platform/firestore/QueryDefinition.h"
#include "platform/router/Router.h"
#include "tests/host/PreparedImagePicker.h"
#include "tests/host/RealAppFixture.h"
#include "tests/support/TemporaryFolders.h"

#include <QImage>
#include <QLineEdit>
#include <QPointer>

#include <any>
#include <map>

namespace vrex::host {
namespace {

using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

const QString kWallId = QStringLiteral("wJourney01");

class RouteEditingJourneyTest : public testing::RealAppFixture {
protected:
    void SetUp() override
    {
        RealAppFixture::SetUp();
        ASSERT_TRUE(files_.isValid());
        picker = std::make_shared<testing::PreparedImagePicker>();
        ImagePicker::install(picker);
    }
    void TearDown() override
    {
        pushed_.reset();
        RealAppFixture::TearDown();
        ImagePicker::install(nullptr);
    }

    // A real JPEG picture with a pattern, so a crop has something to cut.
    QString photoFile(const QString& name, QColor color) const
    {
        QImage image(QSize(1600, 2000), QImage::Format_RGB32);
        image.fill(color);
        for (int y = 0; y < image.height(); y += 200) {
            for (int x = (y / 200 % 2) * 200; x < image.width(); x += 400) {
                for (int dy = 0; dy < 100; ++dy) {
                    for (int dx = 0; dx < 100; ++dx) image.setPixel(x + dx, y + dy, qRgb(240, 240, 240));
                }
            }
        }
        const QString path = files_.filePath(name + QStringLiteral(".jpg"));
        EXPECT_TRUE(image.save(path, "JPEG"));
        return path;
    }

    router::Router* appRouter() const
    {
        QWidget* home = shown(QStringLiteral("HomeScreen"));
        return home ? router::Router::maybeOf(home) : nullptr;
    }
    void open(const QString& path)
    {
        router::Router* router = appRouter();
        ASSERT_NE(router, nullptr);
        pushed_.emplace(router->push(path));
    }
    PhotoRouteEditor* shownEditor() const
    {
        for (auto* editor : window().findChildren<PhotoRouteEditor*>()) {
            if (editor->isVisible()) return editor;
        }
        return nullptr;
    }
    // The shown photo's place in the window once the editor is laid out (its stage where its photo
    // goes); empty while there is none.
    QRect photoPlace() const
    {
        PhotoRouteEditor* editor = shownEditor();
        if (!editor || !editor->stage()->isVisible() || editor->stage()->geometry() != editor->photoRect()) return {};
        return QRect(editor->stage()->mapTo(&window(), QPoint()), editor->stage()->size());
    }
    // A click on the shown photo at a point given in fractions of it, once the photo stopped moving.
    void clickPhoto(QPointF at)
    {
        ASSERT_TRUE(waitUntil([&] { return settled([&] { return photoPlace(); }); }));
        QWidget* stage = shownEditor()->stage();
        const QPoint point(int(at.x() * stage->width()), int(at.y() * stage->height()));
        QTest::mouseClick(stage, Qt::LeftButton, Qt::NoModifier, point);
    }
    // A hold placed by one click, until the route has `holds` of them: the editor takes a tap at
    // once, and a second one on the same spot would take the hold away again.
    void placeHold(QPointF at, int holds)
    {
        const QString shows = QString::number(holds) + QLatin1Char(' ');
        const auto placed = [&] {
            // The count chip reads as its text, "<n> holds".
            QWidget* chip = shown(QStringLiteral("createRouteHoldCount"));
            return chip && chip->accessibleName().startsWith(shows);
        };
        clickPhoto(at);
        ASSERT_TRUE(waitUntil(placed)) << holds << " wanted, the chip reads "
                                       << (shown(QStringLiteral("createRouteHoldCount"))
                                               ? shown(QStringLiteral("createRouteHoldCount"))->accessibleName()
                                               : QString()).toStdString();
    }
    // Photos through the gallery entry of the sheet the add control opens.
    void addPhoto(const QString& addControl, const QString& file)
    {
        picker->answers.push_back({file});
        const std::size_t asked = picker->asked.size();
        click(addControl);
        click(QStringLiteral("routePhotoChooseFromGallery"));
        ASSERT_TRUE(waitUntil([&] { return picker->asked.size() > asked; })) << "the app's picker was not ours";
    }
    QLineEdit* lineEditOf(const QString& name) const
    {
        QWidget* field = shown(name);
        if (!field) return nullptr;
        if (auto* line = qobject_cast<QLineEdit*>(field)) return line;
        return field->findChild<QLineEdit*>();
    }
    void typeInto(const QString& name, const QString& text)
    {
        ASSERT_TRUE(waitFor(name));
        QLineEdit* line = lineEditOf(name);
        ASSERT_NE(line, nullptr);
        line->setFocus();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClicks(line, text);
    }

    std::map<QString, ValueMap> routesOfWall() const
    {
        firestore::QueryDefinition query;
        query.collectionPath = QStringLiteral("walls/") + kWallId + QStringLiteral("/routes");
        std::map<QString, ValueMap> found;
        const firestore::embedded::AllowUiWaitForSetUp testsOwnRead;
        for (const auto& document : server().documentsOf(query))
            found.emplace(document.path.section(QLatin1Char('/'), -1), *document.data);
        return found;
    }
    static qsizetype listSize(const ValueMap& data, const QString& field)
    {
        const auto* list = data.value(field).getIf<ValueList>();
        return list ? list->size() : 0;
    }
    static QString text(const ValueMap& data, const QString& field)
    {
        const auto* value = data.value(field).getIf<QString>();
        return value ? *value : QString();
    }
    static std::int64_t number(const std::optional<ValueMap>& data, const QString& field)
    {
        if (!data) return -1;
        const auto* value = data->value(field).getIf<std::int64_t>();
        return value ? *value : -1;
    }

    std::shared_ptr<testing::PreparedImagePicker> picker;
    // The last page pushed, awaited by nobody.
    std::optional<QCoro::Task<std::any>> pushed_;

    // The wall the journeys set their routes on, made by someone else.
    void seedWall()
    {
        seed(QStringLiteral("walls/") + kWallId, {{"name", "Boulder Bar"},
                                                  {"creatorId", "owner"},
                                                  {"createdAt", Value(QDateTime::currentDateTimeUtc())},
                                                  {"routeCount", std::int64_t{0}},
                                                  {"hidden", false}});
    }

private:
    vrex::testing::TemporaryDir files_;
};

TEST_F(RouteEditingJourneyTest, aNewClimberSetsARouteWithPhotosThenRenamesCropsAndDeletesIt)
{
    startWindow();
    signInAsNewPerson();
    seedWall();

    // The add-route page: two photos, holds on both, a name and a tag.
    open(QStringLiteral("/walls/") + kWallId + QStringLiteral("/add-route"));
    ASSERT_TRUE(waitFor(QStringLiteral("createRouteScreen")));
    addPhoto(QStringLiteral("routePhotoPanel"), photoFile(QStringLiteral("first"), QColor(30, 90, 160)));
    ASSERT_TRUE(waitUntil([&] { return shownEditor() != nullptr; }));
    placeHold({0.3, 0.7}, 1);
    placeHold({0.6, 0.4}, 2);
    addPhoto(QStringLiteral("routeAddPhotoButton"), photoFile(QStringLiteral("second"), QColor(160, 60, 40)));
    ASSERT_TRUE(waitFor(QStringLiteral("photo_2")));
    placeHold({0.5, 0.2}, 3);
    typeInto(QStringLiteral("routeName"), QStringLiteral("Crimp line"));
    click(QStringLiteral("tag:Crimp"));
    click(QStringLiteral("createRouteSave"));

    // The page closes at once; the route arrives with its two photos and three holds.
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("createRouteScreen")) == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return routesOfWall().size() == 1; }));
    const QString routeId = routesOfWall().begin()->first;
    ASSERT_TRUE(waitUntil([&] { return listSize(routesOfWall()[routeId], QStringLiteral("imageUrls")) == 2; }));
    ValueMap route = routesOfWall()[routeId];
    EXPECT_EQ(text(route, QStringLiteral("name")), QStringLiteral("Crimp line"));
    EXPECT_EQ(text(route, QStringLiteral("creatorId")), uid);
    EXPECT_EQ(listSize(route, QStringLiteral("points")), 3);
    EXPECT_EQ(number(stored(QStringLiteral("walls/") + kWallId), QStringLiteral("routeCount")), 1);
    EXPECT_EQ(number(stored(QStringLiteral("userCounters/") + uid), QStringLiteral("routesCount")), 1);

    // Its edit page: a new name and a crop of the first photo, then Save.
    open(QStringLiteral("/walls/") + kWallId + QStringLiteral("/route/") + routeId + QStringLiteral("/edit"));
    ASSERT_TRUE(waitFor(QStringLiteral("EditRouteScreen")));
    ASSERT_TRUE(waitUntil([&] { return lineEditOf(QStringLiteral("routeName")) &&
                                       lineEditOf(QStringLiteral("routeName"))->text() == QStringLiteral("Crimp line"); }));
    typeInto(QStringLiteral("routeName"), QStringLiteral("Crimp line sit"));
    ASSERT_TRUE(waitUntil([&] { return shownEditor() != nullptr; }));
    const QPointer<PhotoRouteEditor> storedPhotoEditor = shownEditor();
    click(QStringLiteral("PhotoCropButton"));
    ASSERT_TRUE(waitFor(QStringLiteral("PhotoCropScreen")));
    auto* crop = static_cast<PhotoCropScreen*>(shown(QStringLiteral("PhotoCropScreen")));
    ASSERT_TRUE(waitUntil([&] { return crop->ready(); }));
    crop->dragSide(CropSide::top, 0.2);
    click(QStringLiteral("cropDone"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("PhotoCropScreen")) == nullptr; }));
    // The cropped photo takes the stored one's place once it is made: the editor shows a new photo.
    ASSERT_TRUE(waitUntil([&] { return shownEditor() && shownEditor() != storedPhotoEditor.data(); }));
    click(QStringLiteral("editRouteSave"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("EditRouteScreen")) == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return text(routesOfWall()[routeId], QStringLiteral("name")) == QStringLiteral("Crimp line sit"); }));
    ASSERT_TRUE(waitUntil([&] { return listSize(routesOfWall()[routeId], QStringLiteral("photoBackups")) == 1; }));
    route = routesOfWall()[routeId];
    EXPECT_EQ(listSize(route, QStringLiteral("imageUrls")), 2);
    EXPECT_EQ(listSize(route, QStringLiteral("points")), 3);

    // And deleted from its edit page after the one question.
    open(QStringLiteral("/walls/") + kWallId + QStringLiteral("/route/") + routeId + QStringLiteral("/edit"));
    ASSERT_TRUE(waitFor(QStringLiteral("EditRouteScreen")));
    click(QStringLiteral("editRouteDelete"));
    click(QStringLiteral("confirm"));
    ASSERT_TRUE(waitUntil([&] { return routesOfWall().empty(); }));
    EXPECT_TRUE(waitUntil([&] { return number(stored(QStringLiteral("walls/") + kWallId), QStringLiteral("routeCount")) == 0; }));
}

TEST_F(RouteEditingJourneyTest, aClimberWhoDeletesTheirRouteFromItsEditPageEndsOnTheWall)
{
    startWindow();
    signInAsNewPerson();
    router::Router* router = appRouter();
    ASSERT_NE(router, nullptr);
    seedWall();

    // A route with one photo, one hold and a tag, set on the add-route page.
    open(QStringLiteral("/walls/") + kWallId + QStringLiteral("/add-route"));
    ASSERT_TRUE(waitFor(QStringLiteral("createRouteScreen")));
    addPhoto(QStringLiteral("routePhotoPanel"), photoFile(QStringLiteral("only"), QColor(40, 120, 70)));
    ASSERT_TRUE(waitUntil([&] { return shownEditor() != nullptr; }));
    placeHold({0.4, 0.6}, 1);
    typeInto(QStringLiteral("routeName"), QStringLiteral("Short lived"));
    click(QStringLiteral("tag:Crimp"));
    click(QStringLiteral("createRouteSave"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("createRouteScreen")) == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return routesOfWall().size() == 1; }));
    const QString routeId = routesOfWall().begin()->first;

    // The wall's page, the route's page over it (as a tap on its card opens it), and its editor.
    router->go(QStringLiteral("/walls/") + kWallId);
    ASSERT_TRUE(waitFor(QStringLiteral("wallDetailScreen")));
    pushed_.emplace(router->push(QStringLiteral("/walls/") + kWallId + QStringLiteral("/route/") + routeId));
    ASSERT_TRUE(waitFor(QStringLiteral("routeDetailEdit")));
    ASSERT_TRUE(tapUntilShown(QStringLiteral("routeDetailEdit"), QStringLiteral("EditRouteScreen")));
    click(QStringLiteral("editRouteDelete"));
    click(QStringLiteral("confirm"));

    // Gone, and the climber is back on the wall, not on the route's stand-in.
    ASSERT_TRUE(waitUntil([&] { return routesOfWall().empty(); }));
    EXPECT_TRUE(waitUntil([&] {
        return shown(QStringLiteral("wallDetailScreen")) && !shown(QStringLiteral("routeDetailPage")) &&
               !shown(QStringLiteral("EditRouteScreen"));
    })) << "the route's page shows " << (shown(QStringLiteral("routeDetailGone")) ? "its stand-in" : "something else");
    EXPECT_EQ(router->location().toStdString(), QString(QStringLiteral("/walls/") + kWallId).toStdString());
    EXPECT_EQ(shown(QStringLiteral("routeDetailGone")), nullptr);
}

}  // namespace
}  // namespace vrex::host
