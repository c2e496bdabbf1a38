#pragma once

// What the route browser's tests share: a made wall photo in the disk cache, the three kinds of
// proposal, a themed and English window in a session, the manual clock, and pointer helpers.
#include "app/l10n/Locale.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "features/generator/presentation/GeneratorEntry.h"
#include "core/widgets/images/ImageDiskCache.h"
#include "core/widgets/images/NetworkImageLoader.h"
#include "features/generator/presentation/RoutePhoto.h"
#include "features/generator/presentation/widgets/RoutePagePhoto.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/providers/ProviderScope.h"
#include "platform/clock/Clock.h"
#include "platform/motion/MotionSettings.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TemporaryFolders.h"

#include <QApplication>
#include <QBuffer>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace vrex::testing {

// The made wall photo every page shows, stored in the disk cache under its address so that it
// loads as a downloaded photo would, without a network.
inline const QString browserPhotoUrl = QStringLiteral("https://photos.invalid/generator/wall.png");

inline QByteArray madeWallPhoto(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient wall(0, 0, size.width(), size.height());
    wall.setColorAt(0, QColor(0x9E, 0x8A, 0x78));
    wall.setColorAt(1, QColor(0x5D, 0x4A, 0x3C));
    painter.fillRect(image.rect(), wall);
    painter.setPen(Qt::NoPen);
    // A few holds in bright colours, as on a real wall.
    const QColor colours[] = {QColor(0xE5, 0x39, 0x35), QColor(0xFD, 0xD8, 0x35), QColor(0x1E, 0x88, 0xE5)};
    for (int i = 0; i < 24; ++i) {
        painter.setBrush(colours[i % 3]);
        painter.drawEllipse(QPointF((37 * i % 100) / 100.0 * size.width(), (53 * i % 100) / 100.0 * size.height()), 6, 5);
    }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline GeneratorEntryPtr generatingEntry()
{
    auto entry = std::make_shared<GeneratorEntry>();
    entry->seed = 11;
    entry->name = QStringLiteral("Quiet Crimp");
    entry->grade = QStringLiteral("6A");
    return entry;
}

inline GeneratorEntryPtr usableEntry(const QString& name = QStringLiteral("Morning Dyno"))
{
    auto entry = generatingEntry();
    entry->name = name;
    GeneratedRoute route;
    route.seed = 11;
    route.points = {GenPoint{.x = 0.3, .y = 0.8}, GenPoint{.x = 0.5, .y = 0.5}, GenPoint{.x = 0.6, .y = 0.2}};
    route.score = -3;
    entry->route = route;
    entry->points = {RoutePoint{.x = 0.3, .y = 0.8, .type = HoldType::start},
                     RoutePoint{.x = 0.5, .y = 0.5},
                     RoutePoint{.x = 0.6, .y = 0.2, .type = HoldType::top}};
    return entry;
}

inline GeneratorEntryPtr failedEntry(std::optional<GenFailure> failure = GenFailure::cannotBuild)
{
    auto entry = generatingEntry();
    entry->route = failure ? GeneratedRoute::failed(*failure, 11, {}) : GeneratedRoute{};
    return entry;
}

inline const char* modeName(ThemeMode mode) { return mode == ThemeMode::dark ? "dark" : "light"; }

// A window in a theme, speaking English, on the manual clock, in a session (the photo look on a
// preferences file), with the wall photo in the disk cache.
class BrowserWindow {
public:
    explicit BrowserWindow(ThemeMode mode = ThemeMode::light, QSize size = {480, 640})
    {
        clearDecodedImageMemory();
        cacheSettings.folder = dir.filePath(QStringLiteral("images"));
        installedCache = std::make_unique<ScopedImageCacheSettings>(cacheSettings);
        imageDiskCache::store(cacheSettings, browserPhotoUrl, madeWallPhoto({800, 600}));
        container = providers::ProviderContainer::create(
            {preferences::preferencesProvider.overrideWithValue(
                preferences::PreferencesStore::open(dir.filePath(QStringLiteral("preferences.json"))))});
        root = std::make_unique<providers::ProviderScope>(container);
        root->setObjectName("browserRoot");
        theme = new ThemeHost(root.get(), false);
        theme->setMode(mode);
        localizationScope.provide(root.get(), Localization::of(l10n::Locale(u"en")));
        root->resize(size);
    }

    ~BrowserWindow()
    {
        root.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        drainEventsAndWorkers();
        clearDecodedImageMemory();
    }

    // Lets the photos load (read and decoded on workers).
    void settle() { drainEventsAndWorkers(); }

    clock::ManualClock clock;
    clock::ScopedClock scopedClock{clock};
    vrex::testing::TemporaryDir dir;
    ImageCacheSettings cacheSettings;
    std::unique_ptr<ScopedImageCacheSettings> installedCache;
    std::shared_ptr<providers::ProviderContainer> container;
    std::unique_ptr<QWidget> root;
    ThemeHost* theme = nullptr;
};

// Mouse events sent as the window would: to the widget under the pointer, handed up while unused.
inline void sendMouse(QWidget* target, QEvent::Type type, QPointF local, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, local, target->mapToGlobal(local), button, buttons, modifiers);
    QApplication::sendEvent(target, &event);
}

inline void sendWheel(QWidget* target, QPointF local, QPoint pixels, QPoint angle, Qt::ScrollPhase phase,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWheelEvent event(local, target->mapToGlobal(local), pixels, angle, Qt::NoButton, modifiers, phase, false);
    QApplication::sendEvent(target, &event);
}

}  // namespace vrex::testing
