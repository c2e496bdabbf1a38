/*
 * Builds the surroundings in which a test can show one editor panel and drive it with real clicks.
 * SetUp connects both ends of the detection channel and scripts the photo; a test then calls
 * makeState, installModel if it needs detection, and open with a function that creates the panel.
 * installModel has to come before open, because opening waits until the hold module has finished
 * looking at its folder. Clicks and theme changes process pending events before they return, so a
 * test can check the result at once. TearDown takes things apart from the window inwards and
 * clears the process-wide hooks that SetUp installed.
 */
#pragma once

// The template editor's hold, grip and zone panels in a routed, themed window over one editor
// state, with the session's hold module on a folder of the test's own. Detection goes through the
// real host channel to a model that answers fixed detections; the template photo is served by a
// loopback picture server into the real image cache. English, animations off, time on the
// images fixture's manual clock.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/holds/detect/HoldDetectNative.h"
#include "core/holds/detect/HoldDetectRunner.h"
#include "core/holds/module/HoldModuleFiles.h"
#include "core/holds/module/HoldModuleNotifier.h"
#include "core/localization/AppStrings.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "features/generator/presentation/editor/TemplateEditorState.h"
#include "host/holddetect/HoldDetectChannel.h"
#include "platform/async/Completer.h"
#include "platform/channels/ChannelHub.h"
#include "platform/motion/MotionSettings.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/NavigatorView.h"
#include "platform/router/NoteMessenger.h"
#include "platform/router/PageHost.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "tests/app/core/images/ImagesFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/RouterWindow.h"
#include "tests/support/TemporaryFolders.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace vrex::testing {

// A 4:3 photo, the shape the fixed-answer model was made for: a wall with a few holds painted on.
inline QByteArray templatePanelsPhoto()
{
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(QColor(196, 184, 160));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor colours[] = {QColor(220, 60, 60), QColor(40, 90, 200), QColor(250, 200, 30), QColor(30, 150, 80)};
    for (int i = 0; i < 24; ++i) {
        painter.setBrush(colours[i % 4]);
        // The multipliers scatter the ellipses in a fixed pattern, so each run produces the same
        // wall. For i = 5 the centre is (60 + 685, 60 + 445) = (745, 505) with radii 24 and 14.
        // Centres stay within 60 to 759 and 60 to 539 and no radius exceeds 24, so no ellipse is
        // cut off at the edge.
        painter.drawEllipse(QPointF(60 + (i * 137) % 700, 60 + (i * 89) % 480), 14 + i % 3 * 5, 11 + i % 4 * 3);
    }
    painter.end();
    return fixtures::encode(image, "JPEG", 90);
}

inline TemplateHold panelHold(double x, double y, HoldGrip grip = HoldGrip::medium)
{
    return TemplateHold{.x = x, .y = y, .grip = grip, .r = 1, .outline = std::nullopt};
}

class TemplatePanelsTest : public ImagesTest, public RouterWindowFixture {
protected:
    void SetUp() override
    {
        // The detection's workers and the photo's decode share the pool with the host's queue.
        QThreadPool::globalInstance()->setMaxThreadCount(std::max(QThreadPool::globalInstance()->maxThreadCount(), 6));
        TapGuard::reset();
        AppStrings::update(l10n::Locale(u"en"), l10n::Locale(u"en"));
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        // The lookup captures this fixture and ignores the widget it is asked about. It must be
        // cleared in TearDown, or it would point to a destroyed test.
        setCatalogueLookup([this](const QWidget*) { return english; });
        HoldDetectNative::init(hub.appSide());
        host = std::make_unique<host::HoldDetectChannel>(hub.hostSide());
        moduleFolder = moduleDir.filePath(QStringLiteral("modules/hold-detect"));
        photoUrl = server_.urlOf(QStringLiteral("wall.jpg"));
        server_.script(QStringLiteral("wall.jpg"), {PictureAnswer{200, templatePanelsPhoto()}});
    }

    void TearDown() override
    {
        // The order matters: the window goes first, because its panels may still use the editor
        // state, and running workers are drained before the host side they may answer through is
        // destroyed.
        closeWindow();
        state.reset();
        drainEventsAndWorkers();
        host.reset();
        HoldDetectNative::detach();
        setCatalogueLookup({});
        AppStrings::update(std::nullopt);
    }

    // The model installed as the hold module would leave it.
    void installModel()
    {
        // An ASSERT in a helper leaves only the helper, so the test itself carries on after a
        // failure here.
        ASSERT_TRUE(holdModuleFiles::ensureFolder(moduleFolder));
        const QString model = QStringLiteral(VREX_TEMPLATE_DETECT_TEST_MODEL);
        const QString target = QDir(moduleFolder).filePath(QStringLiteral("holds-v1.onnx"));
        // QFile::copy does not overwrite, so a second call in the same test fails. The record
        // written next takes its size from the copied file and must name that same file.
        ASSERT_TRUE(QFile::copy(model, target));
        holdModuleFiles::writeInstallRecord(moduleFolder, {.version = 1, .file = QStringLiteral("holds-v1.onnx"),
                                                           .size = QFileInfo(target).size()});
    }

    // The editor state of a template on the served photo, with or without the edit right.
    void makeState(WallTemplateData data = {}, bool canEdit = true)
    {
        state = std::make_unique<TemplateEditorState>(
            TemplateEditorState::Options{.repository = nullptr, .wallId = QStringLiteral("w1"), .templateId = QStringLiteral("t1")});
        // Only a null URL is replaced, so a test can pass an empty but non-null string to get a
        // template without a photo. An empty name is always filled in, and both ids are
        // overwritten to match the options above.
        if (data.photoUrl.isNull()) data.photoUrl = photoUrl;
        if (data.name.isEmpty()) data.name = QStringLiteral("Cave");
        data.id = QStringLiteral("t1");
        data.wallId = QStringLiteral("w1");
        state->changed(WallTemplate(data));
        state->setCanEdit(canEdit);
    }

    // The page holding what `content` makes, in a window over a session with the hold module.
    void open(std::function<QWidget*()> build, QSize size = QSize(460, 360))
    {
        // Kept as a member because the route's builder calls it later, when the page is made,
        // after this function's parameter has been moved from.
        makeContent = std::move(build);
        std::vector<providers::Override> overrides;
        overrides.push_back(holdModuleFolderProvider.overrideWithValue(moduleFolder));
        overrides.push_back(holdModuleSignedInProvider.overrideWithValue(false));
        container = providers::ProviderContainer::create(std::move(overrides));
        // The module looks at its folder once; detection then asks it for the model.
        container->read(holdModuleProvider.notifier());
        // Waits until the first look at the folder is over, so a test never starts with the module
        // still checking. A model installed after this point would not be part of that look.
        EXPECT_TRUE(runUntil([&] { return container->read(holdModuleProvider).status != HoldModuleStatus::checking; }));

        router::RouterConfig config;
        config.initialLocation = QStringLiteral("/editor");
        config.routes = router::RouteList{
            router::Route{.path = QStringLiteral("/editor"),
                          .builder = [this](const router::RouteState&) -> QWidget* {
                              auto* page = new QWidget;
                              page->setObjectName(QStringLiteral("editorPage"));
                              page->setAutoFillBackground(true);
                              usePageBackground(page);
                              auto* layout = new QVBoxLayout(page);
                              layout->setContentsMargins(16, 12, 16, 12);
                              this->content = makeContent();
                              layout->addWidget(this->content);
                              // The stretch takes up the spare height, so the panel sits at the
                              // top of the page at its own height.
                              layout->addStretch(1);
                              return page;
                          }},
            router::Route{.path = QStringLiteral("/hold-module"),
                          .builder = [this](const router::RouteState& route) -> QWidget* {
                              // The target page is empty; the recorded address is what lets a test
                              // check that a panel led here, and with which parameters.
                              opened.push_back(route.uri.toString());
                              auto* page = new QWidget;
                              page->setObjectName(QStringLiteral("holdModulePage"));
                              return page;
                          }},
        };
        showPages(container, std::move(config),
                   {.mode = themeMode(dark), .size = size, .guardTaps = false, .escapeGoesBack = false});
        settle();
    }

    void closeWindow()
    {
        // Widgets are removed before the container they read from is disposed. The check on the
        // container allows a call when nothing was opened, and a second one from TearDown after a
        // test has closed the window itself.
        resetWindow();
        content = nullptr;
        if (container) container->dispose();
        container.reset();
        settle();
    }

    void setDark(bool on)
    {
        // Before open this only stores the choice, which open then uses for the first theme;
        // afterwards it also switches the live one.
        dark = on;
        if (theme) theme->setMode(on ? ThemeMode::dark : ThemeMode::light);
        settle();
    }

    static void settle()
    {
        // Handling one event can post others, such as a layout followed by a repaint, so the queue
        // is emptied several times over.
        for (int i = 0; i < 10; ++i) drainEvents();
    }

    void click(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        // Moves the manual clock on before the click, so successive clicks lie at least two
        // seconds apart for anything that measures on it.
        clock_.advance(std::chrono::seconds(2));
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }

    template <typename T = QWidget>
    T* named(const QString& name) const
    {
        // Gives null before open, and also when the name exists on a widget of another type than
        // T.
        return root ? root->findChild<T*>(name) : nullptr;
    }

    QWidget* topModal() const { return window->topModal(); }
    QString dialogTitle() const
    {
        auto* dialog = qobject_cast<VrexDialogFrame*>(topModal());
        return dialog && dialog->title() ? dialog->title()->text() : QString();
    }
    void pressDialogButton(const char* name)
    {
        auto* dialog = qobject_cast<VrexDialogFrame*>(topModal());
        ASSERT_NE(dialog, nullptr);
        // Searches only inside the topmost dialog, so a button of the same name on the page or in
        // a dialog underneath cannot be pressed by mistake.
        auto* button = dialog->findChild<ActionButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        click(button);
    }

    QList<TemplateHold> holds() const { return state->wallTemplate()->holds(); }

    // The first detection's holds, as the model answers them for the served photo.
    ScannedHolds modelHolds()
    {
        // Runs the detector straight on the test model and not on the installed copy, so the
        // expected holds can be had without installModel. The photo is still fetched through its
        // served URL.
        HoldImageLoader image = [this] { return loadNetworkImage(photoUrl, 0); };
        return awaitTask(HoldDetectRunner::run(QStringLiteral(VREX_TEMPLATE_DETECT_TEST_MODEL), image), 20000);
    }

    // Set for the whole life of the fixture: a duration scale of 0 lets animations finish at once,
    // so settle needs no real waiting.
    motion::ScopedDurationScale instant{0};
    channels::ChannelHub hub;
    std::unique_ptr<host::HoldDetectChannel> host;
    vrex::testing::TemporaryDir moduleDir;
    QString moduleFolder;
    QString photoUrl;
    std::shared_ptr<const l10n::AppLocalizations> english;
    std::unique_ptr<TemplateEditorState> state;
    std::function<QWidget*()> makeContent;
    std::vector<QString> opened;
    bool dark = false;

    std::shared_ptr<providers::ProviderContainer> container;
    // Not owned: the page's layout makes the panel a child of the page, which deletes it.
    // closeWindow therefore sets this back to null.
    QWidget* content = nullptr;
};

}  // namespace vrex::testing
