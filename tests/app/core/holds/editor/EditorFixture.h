#pragma once

// A photo route editor on a real photo file, inside a scrolling page under a provider scope, with
// a host that keeps the holds as the route screens do (stores each new list and passes it back).
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/holds/controller/PhotoRouteEditorController.h"
#include "core/holds/editor/PhotoRouteEditor.h"
#include "core/holds/tools/PhotoCropButton.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/WidgetCatalogue.h"
#include "platform/clock/Clock.h"
#include "platform/motion/MotionSettings.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/BackgroundPage.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TemporaryFolders.h"
#include "tests/support/WallPhotoPicture.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace vrex::testing {

inline RoutePoint editorHold(double x, double y, HoldType type = HoldType::movement,
                             HoldMarkerSize size = HoldMarkerSize::medium, std::optional<QList<double>> outline = {})
{
    RoutePoint p;
    p.x = x;
    p.y = y;
    p.type = type;
    p.size = size;
    p.outline = std::move(outline);
    return p;
}

// A ring of n points round (cx, cy) with radii rx, ry (photo fractions).
inline QList<double> editorRing(double cx, double cy, double rx, double ry, int n = 16)
{
    QList<double> ring;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        ring << cx + rx * std::cos(a) << cy + ry * std::sin(a);
    }
    return ring;
}

// A wall-like photo: a beige panel with darker resin blobs.
inline QImage editorWallPhoto(QSize size)
{
    return wallPhotoPicture(size.width(), size.height(),
                            {.bottom = QColor(0x8E, 0x86, 0x7A), .holds = 30, .colours = 3, .holdWidth = 0.012, .holdHeight = 0.01});
}

class EditorFixture {
public:
    // The photo box is photoSize scaled to 800 wide (800 × 600 for 4:3).
    // With the photo later, the page is shown and settled without it; `showPhoto` gives it then.
    enum class Start { withPhoto, photoLater };
    explicit EditorFixture(QSize photoSize = QSize(1600, 1200), ThemeMode mode = ThemeMode::light,
                           Start start = Start::withPhoto)
    {
        english = l10n::lookupAppLocalizations(l10n::Locale(QStringLiteral("en")));
        setCatalogueLookup([this](const QWidget*) { return english; });
        photoPath = dir.filePath(QStringLiteral("wall.png"));
        photoGiven = start == Start::withPhoto;
        editorWallPhoto(photoSize).save(photoPath);
        container = providers::ProviderContainer::create({});
        scope = new providers::ProviderScope(container);
        theme = new ThemeHost(scope, false);
        theme->setMode(mode);
        page = new BackgroundPage;
        scope->setChild(page);
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        scroll = new QScrollArea;
        pageLayout->addWidget(scroll);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        editor = new PhotoRouteEditor(params());
        editor->setFixedSize(808, int(std::lround(800.0 * photoSize.height() / photoSize.width())) + 8);
        column->addWidget(editor);
        column->addSpacing(900);  // a page taller than the window, so it can scroll
        scroll->setWidget(content);
        scroll->setWidgetResizable(true);
        scope->resize(840, 700);
        scope->show();
        drainEvents();
    }
    ~EditorFixture()
    {
        delete scope;
        drainEvents();
        setCatalogueLookup({});
        container->dispose();
    }

    PhotoRouteEditorParams params()
    {
        PhotoRouteEditorParams p;
        if (photoGiven) p.file = photoPath;
        p.controller = &controller;
        p.editable = editable;
        p.lasso = lasso;
        p.onCrop = onCrop;
        p.points = points;
        p.holdType = type;
        p.markerSize = size;
        p.onChanged = [this](QList<RoutePoint> next) {
            ++changes;
            points = std::move(next);
            editor->setParams(params());
        };
        return p;
    }
    void pass() { editor->setParams(params()); }
    void showPhoto()
    {
        photoGiven = true;
        pass();
    }
    QCoro::Task<ScannedHolds> answerScan()
    {
        ScannedHolds answer = scanAnswer;
        co_return answer;
    }
    // Runs detection on the photo, answered with `holds`, and shows the result.
    void detect(ScannedHolds holds)
    {
        scanAnswer = std::move(holds);
        controller.setPhotos({photoPath});
        awaitTask(controller.detectHolds());
        drainEvents();
    }
    // The photo is decoded and drawn as the photo look shows it (its saturation is made on a worker).
    bool loaded()
    {
        return runUntil([this] { return editor->imageSize().has_value() && !editor->photoLookPending(); });
    }

    QWidget* stage() const { return editor->stage(); }
    // A photo fraction as a position on the unzoomed stage.
    QPointF at(double fx, double fy) const { return {fx * stage()->width(), fy * stage()->height()}; }
    void mouse(QEvent::Type type, QPointF pos, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, pos, stage()->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(stage(), &event);
    }
    void press(QPointF pos) { mouse(QEvent::MouseButtonPress, pos); }
    void move(QPointF pos) { mouse(QEvent::MouseMove, pos); }
    void release(QPointF pos) { mouse(QEvent::MouseButtonRelease, pos, Qt::NoButton); }
    void click(QPointF pos)
    {
        press(pos);
        release(pos);
    }
    // Press and hold, then drag through the positions and let go at the last.
    void holdAndDrag(QPointF from, const QList<QPointF>& through)
    {
        press(from);
        clock.advance(photoRouteEditorMetrics::longPressDelay);
        for (const QPointF& p : through) move(p);
        release(through.isEmpty() ? from : through.back());
    }
    void drag(const QList<QPointF>& path)
    {
        press(path.front());
        for (qsizetype i = 1; i < path.size(); ++i) move(path[i]);
        release(path.back());
    }
    void wheel(QPointF pos, int delta, Qt::KeyboardModifiers mods, QWidget* target = nullptr)
    {
        QWidget* to = target ? target : stage();
        QWheelEvent event(pos, to->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(to, &event);
    }

    clock::ManualClock clock;
    clock::ScopedClock installedClock{clock};
    motion::ScopedDurationScale instant{0};
    std::shared_ptr<const l10n::AppLocalizations> english;
    vrex::testing::TemporaryDir dir;
    QString photoPath;
    bool photoGiven = true;
    std::shared_ptr<providers::ProviderContainer> container;
    ScannedHolds scanAnswer;
    PhotoRouteEditorController controller{[this] {
        HoldDetectServices services;
        services.modelPath = [](providers::ProviderContainer&) -> QCoro::Task<std::optional<QString>> {
            co_return std::optional<QString>(QStringLiteral("/models/hold-detect.onnx"));
        };
        services.run = [this](QString, HoldImageLoader, std::function<void(int)>) { return answerScan(); };
        return services;
    }()};
    providers::ProviderScope* scope = nullptr;
    ThemeHost* theme = nullptr;
    BackgroundPage* page = nullptr;
    QScrollArea* scroll = nullptr;
    PhotoRouteEditor* editor = nullptr;

    bool editable = true;
    bool lasso = false;
    std::function<QCoro::Task<>()> onCrop;
    QList<RoutePoint> points;
    HoldType type = HoldType::movement;
    HoldMarkerSize size = HoldMarkerSize::medium;
    int changes = 0;
};

}  // namespace vrex::testing
