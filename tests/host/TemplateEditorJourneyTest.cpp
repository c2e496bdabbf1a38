// A setter makes a wall template in the real window, with the real application library and its
// embedded backend: a wall with a plan seeded with the server's authority, the wall's generator
// library, "Create a template", the name typed, the plan tapped, a photo with lens data picked
// (answered untouched, so its EXIF reaches the editor), the wall's height and the arm span
// adjusted, holds clicked onto the photo, the zones passed, easy and hard holds tapped, and
// "Generate routes" opening the generator in the editor's place. The template is then read back
// from the database. Another climber's template opens read-only with its banner.
#include "core/io/picker/ImagePicker.h"
#include "features/generator/presentation/editor/TemplateEditorState.h"
#include "features/generator/presentation/editor/frame/TemplateEditorScreen.h"
#include "features/generator/presentation/editor/frame/TemplateReadOnlyBanner.h"
#include "platform/backend/EmbeddedBackend.h"
#include "platform/firestore/Write.h"
#include "platform/router/Router.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"
#include "tests/app/features/generator/photo/MadeJpegs.h"
#include "tests/host/PreparedImagePicker.h"
#include "tests/host/SignedInWindowFixture.h"
#include "tests/support/TemporaryFolders.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPainter>

#include <any>

namespace vrex::host {
namespace {

using firestore::Value;
using firestore::ValueMap;

const QString kEditorWallId = QStringLiteral("wTemplate01");

class TemplateEditorJourneyTest : public testing::SignedInWindowTest {
protected:
    void SetUp() override
    {
        SignedInWindowTest::SetUp();
        ASSERT_TRUE(files_.isValid());
        picker = std::make_shared<testing::PreparedImagePicker>();
        ImagePicker::install(picker);
    }
    void TearDown() override
    {
        pushed_.reset();
        SignedInWindowTest::TearDown();
        ImagePicker::install(nullptr);
    }

    // Before the app starts: the wall and its plan, stored by the backend itself.
    void seedDataFolder()
    {
        backend::EmbeddedBackend seeder;
        QString error;
        ASSERT_TRUE(seeder.start(&error)) << error.toStdString();
        const QString planPath = QStringLiteral("walls/") + kEditorWallId + QStringLiteral("/map.jpg");
        seeder.storageEngine().putAsServer(planPath, planJpeg(), QStringLiteral("image/jpeg"));
        const std::optional<QString> planUrl = seeder.storageEngine().downloadUrlAsServer(planPath);
        ASSERT_TRUE(planUrl.has_value());
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const firestore::embedded::AllowUiWaitForSetUp testsOwnWrite;
        seeder.firestoreEngine().backend()->commit(
            {firestore::Write::set(QStringLiteral("users/owner"), {{"displayName", "Owen Setter"}, {"createdAt", Value(now)}}),
             firestore::Write::set(QStringLiteral("walls/") + kEditorWallId, {{"name", "Boulder Bar"},
                                                                             {"location", "Bratislava"},
                                                                             {"creatorId", "owner"},
                                                                             {"creatorName", "Owen Setter"},
                                                                             {"createdAt", Value(now.addDays(-30))},
                                                                             {"routeCount", std::int64_t{0}},
                                                                             {"hidden", false},
                                                                             {"mapImageUrl", *planUrl}})},
            firestore::embedded::Auth::server());
    }

    static QByteArray planJpeg()
    {
        QImage plan(800, 400, QImage::Format_RGB32);
        plan.fill(QColor(230, 234, 240));
        QPainter p(&plan);
        p.fillRect(QRect(60, 60, 300, 120), QColor(90, 100, 120));
        p.fillRect(QRect(460, 200, 260, 140), QColor(120, 90, 80));
        p.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        plan.save(&buffer, "JPEG", 90);
        return bytes;
    }

    // A wall photo, 1600 × 1200, from a camera that names its lens: 4.2 mm, 26 mm as on 35 mm film.
    QString lensPhoto() const
    {
        QImage image(1600, 1200, QImage::Format_RGB32);
        image.fill(QColor(150, 150, 155));
        QPainter p(&image);
        for (int y = 60; y < 1200; y += 120) {
            for (int x = 60; x < 1600; x += 160) p.fillRect(QRect(x, y, 30, 30), QColor(200, 60, 60));
        }
        p.end();
        vrex::testing::madeJpegs::TiffBlock tiff(true);
        tiff.make("Apple").model("iPhone 12").focal(42, 10).focal35Short(26);
        const QByteArray bytes =
            vrex::testing::madeJpegs::jpegWith(image, vrex::testing::madeJpegs::exifSegment(tiff.bytes()));
        const QString path = files_.filePath(QStringLiteral("wall.jpg"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    void open(const QString& path, const QString& fromPage)
    {
        QWidget* page = shown(fromPage);
        router::Router* router = page ? router::Router::maybeOf(page) : nullptr;
        ASSERT_NE(router, nullptr);
        pushed_.emplace(router->push(path));
    }

    TemplateEditorScreen* editor() const { return window().findChild<TemplateEditorScreen*>(); }
    TemplateEditorState* state() const { return editor() ? editor()->state() : nullptr; }
    QString location() const
    {
        QWidget* app = shown(QStringLiteral("HomeScreen"));
        if (!app) app = editor();
        router::Router* router = app ? router::Router::maybeOf(app) : nullptr;
        return router ? router->location() : QString();
    }

    // The photo's place in the window as the canvas draws it; empty while it is not drawn.
    QRect photoPlace() const
    {
        QWidget* canvas = shown(QStringLiteral("templateCanvas"));
        if (!canvas || !state()) return {};
        const PhotoMapping mapping = state()->mapping();
        const QRect onCanvas = QRectF(mapping.toScreen(0, 0), mapping.toScreen(1, 1)).toAlignedRect();
        return onCanvas.isEmpty() ? QRect() : onCanvas.translated(canvas->mapTo(&window(), QPoint()));
    }
    // A click on the photo at the photo point, delivered through the window as the pointer's, once
    // the photo stopped moving.
    void clickPhoto(QPointF photoPoint)
    {
        ASSERT_TRUE(waitUntil([&] { return settled([&] { return photoPlace(); }); }));
        QWidget* canvas = shown(QStringLiteral("templateCanvas"));
        const QPointF onCanvas = state()->mapping().toScreen(photoPoint);
        const QPoint inWindow = canvas->mapTo(&window(), onCanvas.toPoint());
        QTest::mouseClick(window().windowHandle(), Qt::LeftButton, {}, inWindow);
        vrex::testing::drainEvents();
    }
    // Goes to the step through its chip.
    bool toStep(TemplateStep step)
    {
        return waitUntil([&] {
            if (state()->step() == step) return true;
            if (QWidget* chip = shown(QStringLiteral("templateStepChip%1").arg(stepIndex(step)))) click(chip);
            return state()->step() == step;
        });
    }
    bool savedIdle()
    {
        return waitUntil([&] { return state()->saveState() == TemplateSaveState::saved; });
    }

    std::shared_ptr<testing::PreparedImagePicker> picker;

private:
    vrex::testing::TemporaryDir files_;
    std::optional<QCoro::Task<std::any>> pushed_;
};

TEST_F(TemplateEditorJourneyTest, aSetterMakesATemplateFromAPhotoAndGeneratesRoutes)
{
    seedDataFolder();
    signInAsNewClimber();

    // The wall's library, and its introduction's "Create a template".
    open(QStringLiteral("/walls/") + kEditorWallId + QStringLiteral("/generator"), QStringLiteral("HomeScreen"));
    ASSERT_TRUE(waitFor(QStringLiteral("generatorLibraryIntro")));
    ASSERT_TRUE(waitUntil([&] {
        if (editor()) return true;
        if (QWidget* create = shown(QStringLiteral("generatorIntroCreate"))) click(create);
        else if (QWidget* fab = shown(QStringLiteral("generatorLibraryCreate"))) click(fab);
        return editor() != nullptr;
    }));
    ASSERT_TRUE(waitUntil([&] { return state() && state()->wallTemplate().has_value(); }));
    const QString id = state()->templateId();
    EXPECT_EQ(state()->step(), TemplateStep::info);
    // The right to edit follows the template's (empty) value.
    ASSERT_TRUE(waitUntil([&] { return state()->canEdit(); }));
    EXPECT_FALSE(shown(QStringLiteral("templateReadOnlyBanner")));

    // The name, typed.
    auto* field = window().findChild<QLineEdit*>(QStringLiteral("templateNameFieldInput"));
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->isEnabled());
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("north  overhang"));
    ASSERT_TRUE(waitUntil([&] { return state()->wallTemplate()->name() == QStringLiteral("North overhang"); }));

    // The plan, tapped once it shows.
    QWidget* plan = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        plan = shown(QStringLiteral("templateMapImage"));
        return plan && plan->height() > 100 && plan->height() != 160;
    }));
    QTest::mouseClick(plan, Qt::LeftButton, {}, QPoint(plan->width() / 4, plan->height() / 2));
    ASSERT_TRUE(waitUntil([&] { return state()->wallTemplate()->mapX().has_value(); }));
    ASSERT_TRUE(savedIdle());

    // The photo: the picker answers the chosen file untouched.
    click(QStringLiteral("templateNextButton"));
    ASSERT_TRUE(waitUntil([&] { return state()->step() == TemplateStep::photo; }));
    picker->answers.push_back({lensPhoto()});
    click(QStringLiteral("templatePickPhotoButton"));
    ASSERT_TRUE(waitUntil([&] { return state()->wallTemplate()->hasPhoto() && !state()->photoBusy(); }));
    ASSERT_FALSE(picker->asked.empty());
    EXPECT_TRUE(picker->asked.back().untouched);
    ASSERT_TRUE(waitFor(QStringLiteral("templateCanvas")));
    ASSERT_TRUE(savedIdle());

    // The wall's height one step up; the arm span one step wider.
    ASSERT_TRUE(toStep(TemplateStep::sections));
    const double totalBefore = state()->wallTemplate()->totalLengthM();
    QWidget* total = shown(QStringLiteral("templateTotalStepper"));
    ASSERT_NE(total, nullptr);
    click(total->findChild<QWidget*>(QStringLiteral("templateStepperPlus")));
    ASSERT_TRUE(waitUntil([&] { return state()->wallTemplate()->totalLengthM() > totalBefore; }));
    ASSERT_TRUE(toStep(TemplateStep::reach));
    const double reachBefore = state()->wallTemplate()->reach().r;
    QWidget* slider = shown(QStringLiteral("templateReachSlider"));
    ASSERT_NE(slider, nullptr);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    ASSERT_TRUE(waitUntil([&] { return state()->wallTemplate()->reach().r != reachBefore; }));

    // Holds, clicked onto the photo: tops near the upper edge, the rest for hands and feet.
    ASSERT_TRUE(toStep(TemplateStep::holds));
    const QList<QPointF> holds = {{0.20, 0.10}, {0.50, 0.12}, {0.80, 0.14}, {0.25, 0.35}, {0.55, 0.40}, {0.75, 0.45},
                                  {0.30, 0.55}, {0.60, 0.60}, {0.40, 0.70}, {0.70, 0.75}, {0.35, 0.90}, {0.65, 0.92}};
    for (const QPointF& point : holds) {
        const qsizetype before = state()->wallTemplate()->holds().size();
        clickPhoto(point);
        ASSERT_TRUE(waitUntil([&] { return state()->wallTemplate()->holds().size() == before + 1; }))
            << "no hold at " << point.x() << "," << point.y();
    }

    // The zones as they are; then an easy and a hard hold by a tap each.
    ASSERT_TRUE(toStep(TemplateStep::zones));
    ASSERT_TRUE(state()->wallTemplate()->isReady());
    ASSERT_TRUE(toStep(TemplateStep::easyHolds));
    clickPhoto(holds.at(4));
    ASSERT_TRUE(toStep(TemplateStep::hardHolds));
    clickPhoto(holds.at(7));
    ASSERT_TRUE(waitUntil([&] {
        const QList<TemplateHold>& now = state()->wallTemplate()->holds();
        return now.at(4).grip == HoldGrip::easy && now.at(7).grip == HoldGrip::hard;
    }));

    // "Generate routes": saved, and the generator in the editor's place.
    click(QStringLiteral("templateGenerateButton"));
    ASSERT_TRUE(waitFor(QStringLiteral("generatorScreen")));
    ASSERT_TRUE(waitUntil([&] { return editor() == nullptr || !editor()->isVisible(); }));

    // The template as the database holds it.
    const std::optional<ValueMap> doc = stored(QStringLiteral("wallTemplates/") + id);
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->value(QStringLiteral("name")), Value(QStringLiteral("North overhang")));
    EXPECT_EQ(doc->value(QStringLiteral("wallId")), Value(kEditorWallId));
    EXPECT_EQ(doc->value(QStringLiteral("authorId")), Value(uid));
    const double* mapX = doc->value(QStringLiteral("mapX")).getIf<double>();
    ASSERT_NE(mapX, nullptr);
    EXPECT_NEAR(*mapX, 0.25, 0.03);
    const QString* photoUrl = doc->value(QStringLiteral("photoUrl")).getIf<QString>();
    ASSERT_NE(photoUrl, nullptr);
    EXPECT_TRUE(photoUrl->startsWith(QStringLiteral("http://127.0.0.1"))) << photoUrl->toStdString();
    EXPECT_EQ(doc->value(QStringLiteral("camMake")), Value(QStringLiteral("Apple")));
    EXPECT_EQ(doc->value(QStringLiteral("camModel")), Value(QStringLiteral("iPhone 12")));
    EXPECT_TRUE(doc->value(QStringLiteral("focal35")) == Value(std::int64_t{26}) || doc->value(QStringLiteral("focal35")) == Value(26.0));
    const WallTemplate back = WallTemplate::fromMap(id, *doc);
    EXPECT_EQ(back.holds().size(), holds.size());
    EXPECT_GT(back.photoW(), 0);
    EXPECT_GT(back.photoH(), 0);
    EXPECT_EQ(back.countWhere([](const TemplateHold& h) { return h.grip == HoldGrip::easy; }), 1);
    EXPECT_EQ(back.countWhere([](const TemplateHold& h) { return h.grip == HoldGrip::hard; }), 1);
    EXPECT_GT(back.totalLengthM(), 4.5);
    EXPECT_TRUE(back.isReady());

    // Someone else's template opens read-only, with its banner naming the author.
    WallTemplateData theirs = back.data();
    theirs.authorId = QStringLiteral("owner");
    theirs.authorName = QStringLiteral("Owen Setter");
    theirs.name = QStringLiteral("Slab");
    serverWrites({firestore::Write::set(QStringLiteral("wallTemplates/tOwner"), WallTemplate(theirs).toMap())});
    open(QStringLiteral("/walls/") + kEditorWallId + QStringLiteral("/generator/tOwner/edit"), QStringLiteral("generatorScreen"));
    ASSERT_TRUE(waitFor(QStringLiteral("templateReadOnlyBanner")));
    auto* banner = static_cast<TemplateReadOnlyBanner*>(shown(QStringLiteral("templateReadOnlyBanner")));
    EXPECT_EQ(banner->text(), QStringLiteral("Only its author (Owen Setter) or an admin can edit the template. You can look "
                                             "at it and generate routes from it."));
    pictureInBothModes(QStringLiteral("template-editor-host-readonly"));
}

}  // namespace
}  // namespace vrex::host
