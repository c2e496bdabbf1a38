#pragma once

// The template editor's photo step and geometry panels on the whole embedded backend (the
// library fixture's: rules, file store, the sample template and an unfinished one on wall w1 in
// Alice's name, English, the manual clock): a page holding one editor state over the real
// repository and the widgets a test puts on it, the test picker installed, made JPEGs with and
// without lens data.
#include "core/io/picker/ImagePicker.h"
#include "core/localization/AppStrings.h"
#include "core/routes/RouteProviders.h"
#include "core/social/shield/ShieldProviders.h"
#include "core/providers/AdminProviders.h"
#include "core/data/WallSpaceRefs.h"
#include "features/generator/data/WallTemplateProviders.h"
#include "features/generator/presentation/editor/TemplateEditorState.h"
#include "features/routes/data/RouteRepositoryImpl.h"
#include "tests/app/features/generator/photo/MadeJpegs.h"
#include "tests/app/features/generator/presentation/library/GeneratorLibraryFixture.h"
#include "tests/host/PreparedImagePicker.h"
#include "tests/support/Pictures.h"
#include "tests/support/TemporaryFolders.h"

#include <QPointer>
#include <QThreadPool>

#include <functional>

namespace vrex::testing {

namespace made = madeJpegs;

// The page the editor's pieces live on: the state (a child, so it goes with the page) and the
// widgets the test makes over it.
class TemplatePhotoTestPage : public QWidget {
public:
    TemplatePhotoTestPage(TemplateEditorState::Options options, const WallTemplate& start, bool canEdit,
                          const std::function<QWidget*(TemplateEditorState&)>& make)
    {
        setObjectName(QStringLiteral("templatePhotoTestPage"));
        state = new TemplateEditorState(std::move(options), this);
        state->changed(start);
        state->setCanEdit(canEdit);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 16, 16, 16);
        if (make) {
            content = make(*state);
            column->addWidget(content, 1);
        }
    }

    TemplateEditorState* state = nullptr;
    QWidget* content = nullptr;
};

class TemplatePhotoTest : public GeneratorLibraryTest {
protected:
    void SetUp() override
    {
        GeneratorLibraryTest::SetUp();
        // Metres are written the way the English catalogue writes them.
        AppStrings::update(l10n::Locale(u"en"));
        // Preparing, encoding and cropping run on the pool: room for them also on two cores.
        QThreadPool::globalInstance()->setMaxThreadCount(std::max(QThreadPool::globalInstance()->maxThreadCount(), 6));
        as(alice);
        picker = std::make_shared<host::testing::PreparedImagePicker>();
        ImagePicker::install(picker);
        ASSERT_TRUE(files.isValid());
        extraOverrides.push_back(routeRepositoryProvider.overrideWith([this](providers::Ref&) -> std::shared_ptr<RouteRepository> {
            return std::make_shared<RouteRepositoryImpl>(backend->firestore(), backend->auth(), backend->storage());
        }));
        extraOverrides.push_back(adminModeEffectiveProvider.overrideWith([](providers::Ref&) { return false; }));
        extraOverrides.push_back(contentShieldProvider.overrideWith([](providers::Ref&) { return ContentShield{}; }));
    }

    void TearDown() override
    {
        ImagePicker::install(nullptr);
        GeneratorLibraryTest::TearDown();
        AppStrings::update(std::nullopt);
    }

    // The stored template, read back from the database.
    WallTemplate storedTemplate(const QString& id)
    {
        const firestore::embedded::AllowUiWaitForSetUp testsOwnRead;
        const auto document = database().document(QStringLiteral("wallTemplates/") + id);
        EXPECT_TRUE(document.has_value()) << id.toStdString();
        return WallTemplate::fromMap(id, document ? *document->data : firestore::ValueMap{});
    }

    // Opens the page on the template (as stored) with the widget the function makes.
    void openPage(const QString& templateId, bool canEdit, std::function<QWidget*(TemplateEditorState&)> make = {},
                  QSize size = QSize(560, 760))
    {
        if (!container) makeContainer();
        const WallTemplate start = storedTemplate(templateId);
        const std::shared_ptr<WallTemplateRepository> repository = container->read(wallTemplateRepositoryProvider);
        router::RouterConfig config;
        config.initialLocation = QStringLiteral("/walls/w1/generator/") + templateId + QStringLiteral("/edit");
        std::vector<router::Route> routes = {
            router::Route{.path = QStringLiteral("/walls/:wallId/generator/:templateId/edit"),
                          .builder = [=](const router::RouteState&) -> QWidget* {
                              return new TemplatePhotoTestPage({.repository = repository, .wallId = QStringLiteral("w1"), .templateId = templateId},
                                                               start, canEdit, make);
                          }},
            router::Route{.path = QStringLiteral("/walls/:wallId"), .builder = namedPage(QStringLiteral("wall"))},
        };
        showRoutes(std::move(config), routes, size);
        ASSERT_NE(page(), nullptr);
    }

    // Found by name: the page class has no meta object of its own.
    TemplatePhotoTestPage* page() const
    {
        QWidget* found = root ? root->findChild<QWidget*>(QStringLiteral("templatePhotoTestPage")) : nullptr;
        return static_cast<TemplatePhotoTestPage*>(found);
    }
    TemplateEditorState& state() const { return *page()->state; }

    // A JPEG of the given size, with lens data or without.
    QByteArray jpeg(int width, int height, bool withLens) const
    {
        const QImage picture = made::quadrants(width, height);
        if (!withLens) return made::encoded(picture, "jpeg");
        made::TiffBlock tiff(true);
        tiff.make("Google").model("Pixel 7").focal(681, 100).focal35Short(24);
        return made::jpegWith(picture, made::exifSegment(tiff.bytes()));
    }
    QString jpegFile(const QString& name, const QByteArray& bytes) const
    {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Until the state's photo work has ended and nothing is being saved.
    bool photoSettles(int timeoutMs = kConditionWaitMs)
    {
        return runUntil(
            [&] {
                settle();
                return page() && !state().photoBusy() && state().saveState() != TemplateSaveState::saving;
            },
            timeoutMs);
    }

    // Both modes of one widget, named <name>-light / <name>-dark.
    void picturesOf(const QString& templateId, bool canEdit, const std::function<QWidget*(TemplateEditorState&)>& make,
                    const QString& name, QSize size = QSize(520, 640))
    {
        for (const bool darkMode : {false, true}) {
            closeWindow();
            dark = darkMode;
            openPage(templateId, canEdit, make, size);
            settle();
            takePicture(*scope, name + (darkMode ? QStringLiteral("-dark") : QStringLiteral("-light")));
        }
        dark = false;
    }

    std::shared_ptr<host::testing::PreparedImagePicker> picker;
    vrex::testing::TemporaryDir files;
};

}  // namespace vrex::testing
